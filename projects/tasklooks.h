// What the task rows and cards of every page show the same way, read from a
// task alone: the due badge, the urgency stripe's status and whether the
// logged-in user may change the task. Widget-free; the rows apply the
// results to their own labels.
//
// GUI thread only (the rights read the user, project and company managers).
#pragma once

#include <QDate>
#include <QString>

struct ScheduleItemBean;
struct ScheduleSummaryBean;

namespace tasklooks {

// The badge of a due date: hidden without a date; "M月d日截止" in grey
// ("finished") for a finished task, in red ("outTime", with a warning as
// tool tip) when the day has passed, else in blue ("normal").
struct DueBadge
{
    bool shown = false;
    QString text;
    QString toolTip;
    QString status;
};
DueBadge dueBadge(const QDate &due, bool finished, const QDate &today);

// The stripe's status of an urgency (0 "normal", 1 "general", 2
// "exigence"); empty for any other value, which keeps the stripe as it is.
QString urgencyStatus(int grade);

// "已完成" for a finished task (any status but 0), else "未完成".
QString statusText(int status);

// The logged-in user administers the owner: ownerKind 10010001 looks the id
// up as a project (joinedOnly: among the projects the user joined or
// manages), 40010001 as a company, 0 first as a project and then as a
// company. False when the owner is not known.
bool currentUserAdministers(int ownerKind, qint64 ownerId, bool joinedOnly);

// The user manages the task or administers its owner as above.
bool currentUserMayChange(const ScheduleItemBean &task, int ownerKind, qint64 ownerId, bool joinedOnly);

// Who sees a task on a board or in a list: everyone when its visibility
// type is 0; otherwise its manager, its participants and the
// administrators of its project (ownerKind 10010001) or company
// (40010001); nobody for any other owner kind.
bool currentUserSeesTask(const ScheduleItemBean &task, int ownerKind);

// May the user manage a task group (drag its column, open its statistics):
// its creator, or an administrator of the owner (a project for 10010001, a
// company for 40010001, nobody for any other kind).
bool currentUserManagesGroup(const ScheduleSummaryBean &group, int ownerKind, qint64 ownerId);

// Is the group's menu offered: its creator, or an administrator of the
// group's own project (or company for 40010001).
bool currentUserMayEditGroup(const ScheduleSummaryBean &group);

} // namespace tasklooks
