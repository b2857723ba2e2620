// Hands a company to another member ("转让公司"), leaving the company at the
// same time or not. The candidates are the company's cached member entries
// but the user; OK stays disabled while there is none. signal_selectok
// reports the choice once the request is sent.
//
// GUI thread only.
#pragma once

#include <core/records/taskbo.h>
#include <widgets/dialogs/cuserdialog.h>

#include <memory>

class QComboBox;

namespace Ui {
class CTeamDeedWidget;
}

class CTeamDeedWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CTeamDeedWidget(QWidget *parent = nullptr);
    ~CTeamDeedWidget() override;

    void setTeamId(qint64 teamId);
    QComboBox *ownerBox() const;

signals:
    void signal_selectok(bool quit);

private slots:
    void onOkBtnClicked();
    void onResponseGetProjectDetial(qlonglong teamId);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fillMembers();

    std::unique_ptr<Ui::CTeamDeedWidget> ui;
    qint64 m_teamId = 0;
    TaskBo m_company;
    bool m_fillPending = false;
};
