// CCopyTaskWidget: the small dialog "复制任务" that copies one task into a
// task group of the same project. It lists the project's cached groups (the
// task's own included); "确定" sends the copy and, once the service accepted
// it, tells the user and closes with the task window. A refusal shows the
// service's message and keeps the dialog; with no group listed nothing is
// sent. GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <memory>

namespace Ui {
class CCopyTaskWidget;
}

class CCopyTaskWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CCopyTaskWidget(QWidget *parent = nullptr);
    ~CCopyTaskWidget() override;

    void setSource(qint64 taskId, qint64 groupId);
    void refreshGroups();

signals:
    void signal_close();

public slots:
    void on_apply_clicked();
    void on_cancelBtn_clicked();
    void on_btnClose_2_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<Ui::CCopyTaskWidget> ui;
    qint64 m_taskId = 0;
    qint64 m_groupId = 0;
    bool m_sending = false;
};
