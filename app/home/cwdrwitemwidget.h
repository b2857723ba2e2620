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
// task but what it waits for, which a new task clears. The rows' looks are
// one sheet (rowStyleSheet) matched by object names and a "status" property;
// the list sets it once on the widget its rows are made in.
//
// GUI thread only.
#pragma once

#include <core/records/schedulerecords.h>

#include <QWidget>

class CElidedLabel;
class CLabel;
class QLabel;

class CWdRwItemWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 72;

    // Made inside a widget that carries rowStyleSheet(), the row takes its
    // looks from there; elsewhere it carries the sheet itself.
    explicit CWdRwItemWidget(QWidget *parent = nullptr);

    static const QString &rowStyleSheet();

    void setTaskInfo(const ScheduleItemBean &task);
    const ScheduleItemBean &task() const { return m_task; }
    bool isFinished() const { return m_task.status != 0; }

    // The logged-in user manages the task or administers its project or,
    // failing that, its company.
    bool canEditTask() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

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

    ScheduleItemBean m_task;
    qint64 m_shownId = 0;
    bool m_statusPending = false;
    int m_requestedStatus = 0;
    bool m_openPending = false;

    QLabel *m_stripe;
    QWidget *m_body;
    QLabel *m_statusIcon;
    CElidedLabel *m_title;
    QWidget *m_badge;
    QLabel *m_time;
    CLabel *m_head;
    CElidedLabel *m_name;
};
