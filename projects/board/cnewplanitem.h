// CNewPlanItem: the "新建任务组" row after the last group column of a task
// board. Its one button opens the task-group dialog for the board's project
// or company, through the frame's opener (the dialog's library installs it).
// GUI thread only.
#pragma once

#include <QWidget>

namespace Ui {
class CNewPlanItem;
}

class CNewPlanItem : public QWidget
{
    Q_OBJECT
public:
    explicit CNewPlanItem(QWidget *parent = nullptr);
    ~CNewPlanItem() override;

    // The board's owner: a project (10010001) or a company (40010001).
    void setProjectId(qint64 ownerId, int ownerKind);

private slots:
    void on_pushButton_clicked();

private:
    Ui::CNewPlanItem *ui;
    qint64 m_ownerId = 0;
    int m_ownerKind = 0;
};
