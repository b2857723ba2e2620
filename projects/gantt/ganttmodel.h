// The rows of the Gantt charts: the roles every chart writes and the bar
// painting, bar moves and left-tree editors read, the two item types the
// charts add beside the Gantt library's own, and the one function per row
// kind that turns a task group, task or company project into the five items
// of a row (row item, type, start, end, completion).
//
// The chart reads columns 1 to 4 through the library's default column
// mapping; every other role lives on the row's column-0 item.
#pragma once

#include <core/records/schedulerecords.h>
#include <core/records/taskbo.h>

#include <KGantt/KGanttGlobal>

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStandardItem>

namespace gantt {

enum Role {
    RowKindRole = Qt::UserRole, // "0" task group (or project), "1" task
    TitleRole, // 257
    IdRole, // 258
    OwnerKindRole, // 259; on a company project row its state (tstate)
    RowTypeRole, // 260
    BarRedRole = 1438,
    BarGreenRole,
    BarBlueRole,
    GoIntoRole, // 1441: the row may be opened and changed (its bar moves)
    TipTitleRole,
    TaskCountRole, // -1 on a task row
    OwnEndDateRole, // the record's own end date, null when it has none
    DoneCountRole,
};

// Item types the charts add to the library's: plain values above TypeUser.
constexpr int TypeUserSummary = KGantt::TypeUser + 1; // 1001
constexpr int TypeUserTask = KGantt::TypeUser + 2; // 1002

constexpr int kProjectOwner = 10010001;
constexpr int kCompanyOwner = 40010001;

constexpr int kColumnCount = 5;
constexpr int kGroupRowHeight = 50;
constexpr int kTaskRowHeight = 72;

// A standard item that carries one value under one role from its creation.
class MyStandardItem : public QStandardItem
{
public:
    MyStandardItem(const QVariant &value, int role);
};

// The dates and completion of one bar.
struct RowSpan
{
    QDateTime start; // the start day at 00:00:00
    QDateTime end; // the end day (start + 5 days without one) at 23:59:59
    int type = KGantt::TypeTask; // TypeUserTask without an end date
    double completion = 0.0; // elapsed share of the span in percent
};

// today: the day the completion is measured on. A span of zero days is
// complete (100) from its day on and 0 before it, instead of a division by
// zero; a span without a valid start has 0.
RowSpan rowSpan(const QDate &start, const QDate &end, const QDate &today);

// The day a person picked, as the service keeps it (an instant at the start
// of that day at UTC+8), at the start of the same day on the chart, whose
// scale runs in this machine's zone; null for a null instant. Bars, their
// tool tips and the dates a drag is compared with all take it, so that a
// bar shows and sends the picked day whatever the zone.
QDateTime chartDay(const QDateTime &instant);

// Today as the charts see it; tests fix it.
QDate today();
void setTodayForTesting(const QDate &day);
// The start of today on the chart, where a chart opening at today scrolls.
QDateTime todayStart();
// Both ends set and today within them, either end on today included.
bool runsThroughToday(const QDateTime &start, const QDateTime &end);

// What the charts open at, gathered over the bars of rows: the earliest
// start, the latest end (each from the rows that have one), and whether a
// single row runs through today.
struct RowSpans
{
    QDateTime firstStart;
    QDateTime lastEnd;
    bool oneRunsToday = false;
};
// Adds the bars of the rows right below parent (the model's invisible root
// item for its top rows): start in column 2, end in column 3.
void addRowSpans(const QStandardItem *parent, RowSpans &spans);

QColor groupColour();
// Grey once the task's status is not 0, else orange.
QColor taskColour(int status);
void setBarColour(QStandardItem *item, const QColor &colour);

// Tasks of the group whose status is exactly 1.
int doneCount(const ScheduleSummaryBo &group);

// The current user created or manages the group.
bool mayGoIntoGroup(const ScheduleSummaryBean &group);
// The current user manages the task, or administers its project (owner kind
// 10010001) or company (40010001).
bool mayGoIntoTask(qint64 manager, qint64 ownerId, int ownerKind);

// Marks the row's items movable or not: a row the user may not change keeps
// its bar where it is (its items are not editable, and the delegate answers
// no interaction for it).
void setRowMovable(const QList<QStandardItem *> &row, bool movable);

// Rows of the project chart: [row item, type, start, end, completion].
QList<QStandardItem *> makeGroupRow(const ScheduleSummaryBo &group);
QList<QStandardItem *> makeTaskRow(const ScheduleItemBean &task, int ownerKind);
// A row of the company chart for one project, coloured by its archived value.
QList<QStandardItem *> makeProjectRow(const TaskBo &project);
// The row a state button shows for a company project row (its five items):
// the project's title, id, state and days, a red plain task bar and the
// completion rounded to a whole number.
QList<QStandardItem *> makeStateRow(const QList<const QStandardItem *> &project);

// Writes a span into columns 1 to 4 of a row (row item in column 0).
void writeSpan(QStandardItem *type, QStandardItem *start, QStandardItem *end, QStandardItem *completion,
    const RowSpan &span);

} // namespace gantt
