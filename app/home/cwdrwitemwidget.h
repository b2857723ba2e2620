// One task of the home page's list: an urgency stripe at the left edge, a
// status icon that finishes or reopens the task, the title (grey and struck
// through once finished), a due-date badge and the avatar and name of the
// person in charge. A press on the icon asks the task manager to flip the
// status, when the user may change the task; a press elsewhere on the row
// asks whether the user may still open the task and, when the answer for
// this row's task allows it, shows the task's details. The row follows the
// task manager's updates of its task and the user manager's person records.
//
// The home page keeps a few rows and fills them again with the tasks that
// scroll into view (setTaskInfo), so a row holds nothing that outlives its
// task but what it waits for, which a new task clears. A row is one painted
// widget (the task rows' shared drawing, projects/looks/taskrowdrawing.h),
// so a refill polishes and lays out nothing; the list sets the tool tips'
// look (rowStyleSheet) once on the widget its rows are made in.
//
// GUI thread only.
#pragma once

#include <core/records/schedulerecords.h>
#include <projects/looks/taskrowdrawing.h>

#include <QWidget>

class CWdRwItemWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 72;

    explicit CWdRwItemWidget(QWidget *parent = nullptr);

    static const QString &rowStyleSheet();

    void setTaskInfo(const ScheduleItemBean &task);
    const ScheduleItemBean &task() const { return m_task; }
    bool isFinished() const { return m_task.status != 0; }

    // The logged-in user manages the task or administers its project or,
    // failing that, its company.
    bool canEditTask() const;

    // What the row shows and where its parts lie; the pointer's place.
    const taskrow::Shown &shown() const { return m_shown; }
    taskrow::Places places() const;
    taskrow::Hover hover() const { return m_hover; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private slots:
    void onResponseUpdateSummary(qlonglong summaryId);
    void onResponseUpdateSummaryItem(qlonglong summaryId, qlonglong itemId, bool ok);
    void onResponseGetTeamDetial(qlonglong itemId, int code);
    void onResponseGetPersonInfo(qlonglong personId);

private:
    void setDueDate(const QDate &date, bool finished);
    void setEmergencyStyle(int grade);
    void toggleStatus();
    void openTask();
    void setHover(taskrow::Hover hover);

    ScheduleItemBean m_task;
    qint64 m_shownId = 0;
    bool m_statusPending = false;
    int m_requestedStatus = 0;
    bool m_openPending = false;

    taskrow::Shown m_shown;
    taskrow::Hover m_hover = taskrow::Hover::None;
};
