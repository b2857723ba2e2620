// CGanttTaskItem: the left-tree editor of a task row of the project Gantt:
// priority bar, state icon (a press switches the task between open and
// done when the user may change it), title, due box and the person in
// charge. It follows the task manager's update answers so the row shows
// what the service stored. The tree's delegate keeps the rows that scroll
// away and fills them again (setTask): the looks are one sheet matched by a
// "status" property, and a row shows nothing of the task it showed before.
#pragma once

#include <core/records/schedulerecords.h>

#include <QWidget>

class CLabel;
class QLabel;

class CGanttTaskItem : public QWidget
{
    Q_OBJECT
public:
    explicit CGanttTaskItem(QWidget *parent = nullptr);

    void setText(const QString &text);
    void setTask(qint64 taskId, int ownerKind);
    // How many of its labels would be styled anew to show the task (0: it
    // shows a task of the same looks): the tree's delegate fills the kept
    // editor that costs least, a restyle being most of a refill.
    int restylesFor(const ScheduleItemBean &task) const;
    void refreshTask(qint64 taskId);
    bool canChangeState() const;

    const ScheduleItemBean &task() const { return m_task; }
    qint64 taskId() const { return m_taskId; }
    QLabel *stateLabel() const { return m_state; }
    QLabel *titleLabel() const { return m_title; }
    QWidget *dueBox() const { return m_dueBox; }
    QLabel *dueLabel() const { return m_due; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *priorityLabel() const { return m_priority; }

public slots:
    void onResponseUpdateSummaryItem(qlonglong summaryId, qlonglong taskId, bool ok);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFinished(bool finished);
    void showNoTask();
    void showNoPerson();
    void setDueDate(const QDate &date, bool finished);
    // The due box's look for the day (empty: no day, the box is hidden).
    static QString dueLook(const QDate &date, bool finished);
    void setEmergencyGrade(int grade);
    void switchState();

    qint64 m_taskId = 0;
    int m_ownerKind = 0;
    ScheduleItemBean m_task;
    bool m_waitingForState = false;
    QLabel *m_priority = nullptr;
    QLabel *m_state = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_dueBox = nullptr;
    QLabel *m_due = nullptr;
    CLabel *m_head = nullptr;
    QLabel *m_name = nullptr;
};
