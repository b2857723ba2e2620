#include "ganttmodel.h"

#include <core/formathelpers.h>
#include <core/processobjects.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>

#include <QHash>
#include <QSize>
#include <QTime>

#include <array>
#include <cmath>

namespace gantt {

namespace {

    QDate g_today;

    const QTime kDayEnd(23, 59, 59);

    // The charts' scale runs in this machine's zone, and a local date-time
    // built from a day asks the C library for the zone's offset each time:
    // a plan of thousands of rows paid that three times a row, for the few
    // days its rows share. A local date-time is its day and time of day, and
    // the summer or winter time the zone had when it was built: in another
    // zone a kept one can stand an hour off one built anew. So the kept days
    // go at every reset (a new login, a test that changes the zone); a plan
    // of more distinct days than kKeptDays starts the keeping again.
    constexpr int kKeptDays = 4096;

    QDateTime keptTime(QHash<qint64, QDateTime> &kept, const QDate &day, const QTime &time)
    {
        const auto found = kept.constFind(day.toJulianDay());
        if (found != kept.constEnd())
            return found.value();
        if (kept.size() >= kKeptDays)
            kept.clear();
        const QDateTime made(day, time);
        kept.insert(day.toJulianDay(), made);
        return made;
    }

    QDateTime dayStart(const QDate &day)
    {
        static processobjects::Kept<QHash<qint64, QDateTime>> kept("gantt day starts");
        return day.isValid() ? keptTime(kept.get(), day, QTime(0, 0)) : QDateTime();
    }

    QDateTime dayEnd(const QDate &day)
    {
        static processobjects::Kept<QHash<qint64, QDateTime>> kept("gantt day ends");
        return day.isValid() ? keptTime(kept.get(), day, kDayEnd) : QDateTime();
    }

    // Today's first and last moment on the chart, taken once for a scan.
    struct TodayBounds
    {
        const QDateTime first = dayStart(today());
        const QDateTime last = dayEnd(today());

        bool within(const QDateTime &start, const QDateTime &end) const
        {
            return start.isValid() && end.isValid() && start <= last && end >= first;
        }
    };

    QStandardItem *rowItem(const QString &kind, qint64 id, const QString &title, int height)
    {
        auto *item = new MyStandardItem(kind, RowKindRole);
        item->setData(title, TitleRole);
        item->setData(id, IdRole);
        item->setData(title, TipTitleRole);
        item->setSizeHint(QSize(0, height));
        return item;
    }

    QList<QStandardItem *> spanRow(QStandardItem *item, const RowSpan &span)
    {
        QList<QStandardItem *> row {item, new MyStandardItem(span.type, Qt::DisplayRole),
            new MyStandardItem(span.start, KGantt::StartTimeRole),
            new MyStandardItem(span.end, KGantt::EndTimeRole),
            new MyStandardItem(span.completion, Qt::DisplayRole)};
        return row;
    }

    // A row of copies of kept items: a copy shares its values and flags
    // until one is written, so a new row costs only the values that differ
    // from row to row. Made one role at a time, each new item grew its
    // values with every role and flag set.
    QList<QStandardItem *> copyOf(const QList<QStandardItem *> &kept)
    {
        QList<QStandardItem *> row;
        row.reserve(kept.size());
        for (const QStandardItem *item : kept)
            row.append(item->clone());
        return row;
    }

    // The kept items of a row: a row's own values are written over these.
    QList<QStandardItem *> keptRow(QStandardItem *item, bool movable)
    {
        QList<QStandardItem *> row = spanRow(item, RowSpan());
        setRowMovable(row, movable);
        return row;
    }

    void writeRowOwnValues(QStandardItem *item, qint64 id, const QString &title)
    {
        item->setData(title, TitleRole);
        item->setData(id, IdRole);
        item->setData(title, TipTitleRole);
    }

} // namespace

MyStandardItem::MyStandardItem(const QVariant &value, int role)
{
    setData(value, role);
}

RowSpan rowSpan(const QDate &start, const QDate &end, const QDate &day)
{
    RowSpan span;
    span.type = end.isValid() ? KGantt::TypeTask : TypeUserTask;
    const QDate last = end.isValid() ? end : start.addDays(5);
    span.start = dayStart(start);
    span.end = dayEnd(last);
    if (!start.isValid() || !last.isValid())
        return span;
    const qint64 total = start.daysTo(last);
    const qint64 elapsed = day >= last ? total : start.daysTo(day);
    if (total == 0)
        span.completion = day >= last ? 100.0 : 0.0;
    else
        span.completion = double(elapsed) / double(total) * 100.0;
    return span;
}

QDateTime chartDay(const QDateTime &instant)
{
    return dayStart(serviceDay(instant));
}

QDate today()
{
    if (g_today.isValid())
        return g_today;
    // Asked for every row a chart fills: the service's day is worked out
    // again only once the clock passed its next midnight (or went back).
    static QDate day;
    static qint64 from = 0;
    static qint64 until = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!day.isValid() || now < from || now >= until) {
        day = serviceToday();
        from = serviceDayStart(day).toMSecsSinceEpoch();
        until = serviceDayStart(day.addDays(1)).toMSecsSinceEpoch();
    }
    return day;
}

void setTodayForTesting(const QDate &day)
{
    g_today = day;
}

QDateTime todayStart()
{
    return dayStart(today());
}

bool runsThroughToday(const QDateTime &start, const QDateTime &end)
{
    return TodayBounds().within(start, end);
}

void addRowSpans(const QStandardItem *parent, RowSpans &spans)
{
    const TodayBounds day;
    for (int row = 0; row < parent->rowCount(); ++row) {
        const QDateTime start = parent->child(row, 2)->data(KGantt::StartTimeRole).toDateTime();
        const QDateTime end = parent->child(row, 3)->data(KGantt::EndTimeRole).toDateTime();
        if (start.isValid() && (!spans.firstStart.isValid() || start < spans.firstStart))
            spans.firstStart = start;
        if (end.isValid() && (!spans.lastEnd.isValid() || end > spans.lastEnd))
            spans.lastEnd = end;
        if (day.within(start, end))
            spans.oneRunsToday = true;
    }
}

QColor groupColour()
{
    return QColor(64, 156, 242);
}

QColor taskColour(int status)
{
    return status != 0 ? QColor(199, 199, 199) : QColor(249, 171, 82);
}

void setBarColour(QStandardItem *item, const QColor &colour)
{
    item->setData(colour.red(), BarRedRole);
    item->setData(colour.green(), BarGreenRole);
    item->setData(colour.blue(), BarBlueRole);
}

int doneCount(const ScheduleSummaryBo &group)
{
    int done = 0;
    for (const ScheduleItemBean &task : group.items) {
        if (task.status == 1)
            ++done;
    }
    return done;
}

bool mayGoIntoGroup(const ScheduleSummaryBean &group)
{
    const CUserManager *users = CUserManager::instance();
    return (group.creatorId != 0 && users->isCurrentUser(group.creatorId))
        || (group.manager != 0 && users->isCurrentUser(group.manager));
}

bool mayGoIntoTask(qint64 manager, qint64 ownerId, int ownerKind)
{
    if (manager != 0 && CUserManager::instance()->isCurrentUser(manager))
        return true;
    TaskBo owner;
    bool found = false;
    if (ownerKind == kProjectOwner)
        found = CProjectManager::instance()->projectById(owner, ownerId, false);
    else if (ownerKind == kCompanyOwner)
        found = CTeamManager::instance()->teamById(owner, ownerId);
    return found && owner.isCurrentUserAdmin();
}

void setRowMovable(const QList<QStandardItem *> &row, bool movable)
{
    // Items start editable: a movable row of new items needs no write.
    for (QStandardItem *item : row) {
        if (item->isEditable() != movable)
            item->setEditable(movable);
    }
}

void writeSpan(QStandardItem *type, QStandardItem *start, QStandardItem *end, QStandardItem *completion,
    const RowSpan &span)
{
    if (type)
        type->setData(span.type, Qt::DisplayRole);
    if (start)
        start->setData(span.start, KGantt::StartTimeRole);
    if (end)
        end->setData(span.end, KGantt::EndTimeRole);
    if (completion)
        completion->setData(span.completion, Qt::DisplayRole);
}

QList<QStandardItem *> makeGroupRow(const ScheduleSummaryBo &group)
{
    // Groups differ in flags only by who may move them.
    static const std::array<QList<QStandardItem *>, 2> shapes = [] {
        std::array<QList<QStandardItem *>, 2> made;
        for (int goInto = 0; goInto < 2; ++goInto) {
            QStandardItem *item = rowItem(QStringLiteral("0"), 0, QString(), kGroupRowHeight);
            // A group row starts as a plain task bar; the first refresh
            // gives it the type of its dates.
            item->setData(int(KGantt::TypeTask), RowTypeRole);
            setBarColour(item, groupColour());
            item->setData(goInto == 1, GoIntoRole);
            item->setData(0, TaskCountRole);
            item->setData(QDateTime(), OwnEndDateRole);
            item->setData(0, DoneCountRole);
            made[goInto] = keptRow(item, goInto == 1);
        }
        return made;
    }();
    const ScheduleSummaryBean &g = group.summaryBean;
    const QList<QStandardItem *> row = copyOf(shapes[mayGoIntoGroup(g) ? 1 : 0]);
    QStandardItem *item = row.first();
    writeRowOwnValues(item, g.id, g.title);
    item->setData(group.items.size(), TaskCountRole);
    item->setData(chartDay(g.endDate), OwnEndDateRole);
    item->setData(doneCount(group), DoneCountRole);
    writeSpan(row.at(1), row.at(2), row.at(3), row.at(4),
        rowSpan(serviceDay(g.startDate), serviceDay(g.endDate), today()));
    return row;
}

QList<QStandardItem *> makeTaskRow(const ScheduleItemBean &task, int ownerKind)
{
    // Tasks differ in flags and fixed roles only by their bar colour (open
    // or not) and by who may move them.
    static const std::array<QList<QStandardItem *>, 4> shapes = [] {
        std::array<QList<QStandardItem *>, 4> made;
        for (int shape = 0; shape < 4; ++shape) {
            const bool goInto = (shape & 1) != 0;
            QStandardItem *item = rowItem(QStringLiteral("1"), 0, QString(), kTaskRowHeight);
            item->setData(0, OwnerKindRole);
            item->setData(int(KGantt::TypeTask), RowTypeRole);
            setBarColour(item, taskColour(shape >> 1));
            item->setData(goInto, GoIntoRole);
            item->setData(-1, TaskCountRole);
            item->setData(QDateTime(), OwnEndDateRole);
            made[shape] = keptRow(item, goInto);
        }
        return made;
    }();
    const bool goInto = mayGoIntoTask(task.manager, task.taskId, ownerKind);
    const QList<QStandardItem *> row = copyOf(shapes[(task.status != 0 ? 2 : 0) + (goInto ? 1 : 0)]);
    QStandardItem *item = row.first();
    writeRowOwnValues(item, task.id, task.title);
    item->setData(ownerKind, OwnerKindRole);
    const QDate endDay = serviceDay(task.endDate);
    const RowSpan span = rowSpan(serviceDay(task.startDate), endDay, today());
    item->setData(span.type, RowTypeRole);
    item->setData(dayStart(endDay), OwnEndDateRole);
    writeSpan(row.at(1), row.at(2), row.at(3), row.at(4), span);
    return row;
}

QList<QStandardItem *> makeProjectRow(const TaskBo &project)
{
    // Company projects are not moved from the chart, and a project's bar
    // colour follows its archived value alone: every row of one archived
    // value holds the same roles and flags.
    enum Shape { Open, Archived, Uncoloured, ShapeCount };
    static const std::array<QList<QStandardItem *>, ShapeCount> shapes = [] {
        std::array<QList<QStandardItem *>, ShapeCount> made;
        for (int shape = 0; shape < ShapeCount; ++shape) {
            auto *item = new MyStandardItem(QStringLiteral("0"), RowKindRole);
            item->setData(QString(), TitleRole);
            item->setData(qint64(0), IdRole);
            item->setData(0, OwnerKindRole);
            item->setSizeHint(QSize(0, kGroupRowHeight));
            if (shape == Open)
                setBarColour(item, QColor(249, 171, 82));
            else if (shape == Archived)
                setBarColour(item, QColor(255, 0, 0));
            item->setData(false, GoIntoRole);
            made[shape] = keptRow(item, false);
        }
        return made;
    }();
    const TaskSummaryBean &p = project.summaryBean;
    const QList<QStandardItem *> &shape
        = shapes[p.archived == 0 ? Open : (p.archived == 1 ? Archived : Uncoloured)];
    const QList<QStandardItem *> row = copyOf(shape);
    QStandardItem *item = row.first();
    item->setData(p.title, TitleRole);
    item->setData(p.id, IdRole);
    item->setData(p.tstate, OwnerKindRole);
    writeSpan(row.at(1), row.at(2), row.at(3), row.at(4), rowSpan(p.startDate, p.endDate, today()));
    return row;
}

QList<QStandardItem *> makeStateRow(const QList<const QStandardItem *> &project)
{
    // Every row a state button shows holds the same roles and flags.
    static const QList<QStandardItem *> shape = [] {
        auto *item = new MyStandardItem(QStringLiteral("0"), RowKindRole);
        item->setData(QString(), TitleRole);
        item->setData(qint64(0), IdRole);
        item->setData(0, OwnerKindRole);
        item->setSizeHint(QSize(0, kGroupRowHeight));
        setBarColour(item, QColor(255, 0, 0));
        item->setData(false, GoIntoRole);
        QList<QStandardItem *> row {item, new MyStandardItem(int(KGantt::TypeTask), Qt::DisplayRole),
            new MyStandardItem(QDateTime(), KGantt::StartTimeRole),
            new MyStandardItem(QDateTime(), KGantt::EndTimeRole), new MyStandardItem(0, Qt::DisplayRole)};
        setRowMovable(row, false);
        return row;
    }();
    const QList<QStandardItem *> row = copyOf(shape);
    QStandardItem *item = row.first();
    for (int role : {int(TitleRole), int(IdRole), int(OwnerKindRole)})
        item->setData(project.at(0)->data(role), role);
    row.at(2)->setData(project.at(2)->data(KGantt::StartTimeRole), KGantt::StartTimeRole);
    row.at(3)->setData(project.at(3)->data(KGantt::EndTimeRole), KGantt::EndTimeRole);
    row.at(4)->setData(int(std::lround(project.at(4)->data(Qt::DisplayRole).toDouble())), Qt::DisplayRole);
    return row;
}

} // namespace gantt
