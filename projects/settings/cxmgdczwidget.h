// CXmGdczWidget: the dialog "更多操作" that the settings panel opens for the
// project's person in charge and its team manager: finish, stop (each after
// a confirmation), transfer to another member and delete (after a
// confirmation). A finished or stopped project offers "重启项目" on its row
// instead, which restarts it at once; a sub-project offers only transfer and
// delete; only the person in charge may transfer.
//
// Each operation sends its request and closes the dialog; its tip shows
// when the service accepts, the service's message when it refuses.
// Cancelling a confirmation keeps the dialog.
//
// GUI thread only.
#pragma once

#include <core/records/taskbo.h>
#include <widgets/dialogs/cuserdialog.h>

class QLabel;
class QPushButton;

class CXmGdczWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kInProgress = 2;
    static constexpr int kFinished = 3;
    static constexpr int kStopped = 4;

    explicit CXmGdczWidget(QWidget *parent = nullptr);

    void setProjectId(qint64 projectId);

    QPushButton *finishButton() const { return m_finish; }
    QPushButton *stopButton() const { return m_stop; }
    QPushButton *transferButton() const { return m_transfer; }
    QPushButton *deleteButton() const { return m_delete; }
    QWidget *row(const QString &name) const;

public slots:
    void onBtnWjxmClicked();
    void onWjxmSelected();
    void onBtnZzxmClicked();
    void onZzxmSelected();
    void onBtnZrxmClicked();
    void onZrxmSelected(bool quit);
    void onBtnDeleteClicked();
    void onDeleteSelected();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *addRow(QWidget *parent, const char *name, const char *iconName, const QString &icon,
        const char *textName, const QString &text, QPushButton *button);
    void setRestart(QPushButton *button);
    void changeState(int state, const QString &tip);
    void confirm(const QString &title, const QString &message, void (CXmGdczWidget::*slot)());

    qint64 m_projectId = 0;
    TaskBo m_project;
    QLabel *m_finishText = nullptr;
    QLabel *m_stopText = nullptr;
    QPushButton *m_finish;
    QPushButton *m_stop;
    QPushButton *m_transfer;
    QPushButton *m_delete;
};
