// CProjectMembersWidget: the dialog "转让项目" that hands a project to
// another of its members, who becomes its person in charge; the former
// manager stays a member. The more-operations dialog opens it for the
// project the project page shows.
//
// The candidates are the project's member entries except those in charge
// (relation type 1). Confirming without a candidate sends nothing; with one
// it sends the hand-over, reports back through signal_selectok(false) and
// closes; the tip "你已转让项目给（%1）！" shows when the service accepts,
// the service's message when it refuses.
//
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

class QComboBox;

class CProjectMembersWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CProjectMembersWidget(QWidget *parent = nullptr);

    void setProject(qint64 projectId);
    QComboBox *candidates() const { return m_combo; }

signals:
    void signal_selectok(bool quit);

public slots:
    void onBtnOkClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fillCandidates();

    qint64 m_projectId = 0;
    QComboBox *m_combo;
};
