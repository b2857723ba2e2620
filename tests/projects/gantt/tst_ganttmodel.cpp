// The rows the Gantt charts write, without a view: dates and completion of a
// bar (a missing end, a span of zero days, a start in the future), bar
// colours by status, the done count and who may move a row.
#include "ganttfixture.h"

#include <core/formathelpers.h>
#include <support/machinezone.h>
#include <support/testregistry.h>

#include <QtTest>

using namespace gantttest;

namespace {

// The fixed day that the expected completions are worked out from. A bar from 6 to 22 March has 4
// of its 16 days behind it on this date, hence 25 per cent. Changing it means working out again
// every percentage in the data tables below.
const QDate kToday(2026, 3, 10);

using Roles = QMap<int, QVariant>;

// Every role an item holds, read through a model as a view reads it; the
// item is given back as it was.
Roles rolesOf(QStandardItem *item)
{
    // The model owns the item while it is in it, and its destructor would delete it. takeRow()
    // hands the item back before that happens, so the caller still has to delete it. The item must
    // not sit in another model when it comes in, and its index is valid only between the two
    // calls.
    QStandardItemModel model;
    model.appendRow(item);
    const Roles roles = model.itemData(item->index());
    model.takeRow(0);
    return roles;
}

// A plan row as the chart gets it: a group of `tasks` tasks (`done` of them
// done) or a task, its days picked at UTC+8.
QList<QStandardItem *> planRow(bool group, qint64 id, const QString &title, int status, bool goInto,
    const QDate &start, const QDate &end, int tasks = 0, int done = 0)
{
    // Whether the row may be moved is decided here by the person alone: the test user, or 2004 for
    // somebody else. That person becomes the manager of a task or the creator of a group.
    const qint64 mover = goInto ? servicetest::kUserId : 2004;
    const QDateTime from = serviceDayStart(start);
    const QDateTime until = serviceDayStart(end);
    if (!group) {
        // Project 803 is the one goIntoRule() uses as not cached, so project rights cannot make a
        // task movable that its manager may not move. The two dates are then set again as the day
        // starts that the group branch uses too, so both kinds get the same input.
        ScheduleItemBean t = task(id, 9, 803, start, end, status, mover);
        t.title = title;
        t.startDate = from;
        t.endDate = until;
        return gantt::makeTaskRow(t, gantt::kProjectOwner);
    }
    // For a group, status is not used: it only concerns tasks. An invalid start or end goes
    // through serviceDayStart() like a real one, which is how the rows without days are made.
    ScheduleSummaryBo g;
    g.summaryBean.id = id;
    g.summaryBean.title = title;
    g.summaryBean.creatorId = mover;
    g.summaryBean.startDate = from;
    g.summaryBean.endDate = until;
    // Task ids are built from the group's id so that they are unique keys in the map: group 5001
    // with four tasks gets 500100 to 500103. The first `done` of them have status 1, the others 0,
    // so 4 and 1 give one done task and three open ones.
    for (int i = 0; i < tasks; ++i)
        g.items.insert(id * 100 + i, task(id * 100 + i, id, 803, start, end, i < done ? 1 : 0));
    return gantt::makeGroupRow(g);
}

} // namespace

// QtTest runs init() and cleanup() around each test function and around each row of its data
// table, so no row sees the fixed day of the one before. A slot named with _data fills the table
// for the slot of the same name. As the class is declared in a .cpp file, its .moc file has to be
// included after it.
class TestGanttModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void spanOfRow_data();
    void spanOfRow();
    void barDaysFollowTheZoneAfterAReset_data();
    void barDaysFollowTheZoneAfterAReset();
    void todayIsTheServicesUnlessFixed();
    void groupWithoutEndKeepsType2UntilRefresh();
    void taskColourFollowsStatusAndOnlyStatus1CountsAsDone();
    void goIntoRule_data();
    void goIntoRule();
    void groupRowCarriesNoOwnerKind();
    void projectRowCarriesItsOwnValues_data();
    void projectRowCarriesItsOwnValues();
    void planRowCarriesItsOwnValues_data();
    void planRowCarriesItsOwnValues();

private:
    servicetest::ServiceFixture m_service;
};

// The service is started first, and a failed start ends the set-up there, so the test itself is
// not run. Fixing the day afterwards makes completions independent of the date the tests run on.
void TestGanttModel::init()
{
    QVERIFY(m_service.start());
    gantt::setTodayForTesting(kToday);
}

// An invalid date takes the fixed day away again, so that tests run later in the same process get
// the service's own day.
void TestGanttModel::cleanup()
{
    gantt::setTodayForTesting(QDate());
}

void TestGanttModel::spanOfRow_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QDateTime>("expectedEnd");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("completion");
    // A bar covers its last day whole, so the expected ends are at 23:59:59 of the end date and
    // not at its midnight.
    const QTime last(23, 59, 59);
    // A missing end is taken as start plus 5 days, here 6 March, and the row gets the other type.
    // Nine days have passed of those five, which would be 180 per cent; the result stops at 100.
    QTest::newRow("no end: start + 5 days")
        << QDate(2026, 3, 1) << QDate() << QDateTime(QDate(2026, 3, 6), last) << gantt::TypeUserTask << 100.0;
    QTest::newRow("a quarter passed") << QDate(2026, 3, 6) << QDate(2026, 3, 22)
                                      << QDateTime(QDate(2026, 3, 22), last) << int(KGantt::TypeTask) << 25.0;
    QTest::newRow("ended before today")
        << QDate(2026, 1, 1) << QDate(2026, 2, 1) << QDateTime(QDate(2026, 2, 1), last)
        << int(KGantt::TypeTask) << 100.0;
    // There is a ceiling but no floor at zero: one day still to go out of ten gives -10. Clamping
    // at zero would break this row.
    QTest::newRow("starts tomorrow: negative")
        << QDate(2026, 3, 11) << QDate(2026, 3, 21) << QDateTime(QDate(2026, 3, 21), last)
        << int(KGantt::TypeTask) << -10.0;
    // A span of zero days would mean dividing by zero, so completion is all or nothing: 100 once
    // the day has come, today included, and 0 while it is still ahead, as in the next row.
    QTest::newRow("zero days, its day came")
        << kToday << kToday << QDateTime(kToday, last) << int(KGantt::TypeTask) << 100.0;
    QTest::newRow("zero days, ahead") << QDate(2026, 3, 12) << QDate(2026, 3, 12)
                                      << QDateTime(QDate(2026, 3, 12), last) << int(KGantt::TypeTask) << 0.0;
    // With no start there is nothing to add the five days to, so the end stays null and completion
    // is 0.
    QTest::newRow("no dates at all") << QDate() << QDate() << QDateTime() << gantt::TypeUserTask << 0.0;
}

void TestGanttModel::spanOfRow()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QDateTime, expectedEnd);
    QFETCH(int, type);
    QFETCH(double, completion);
    const gantt::RowSpan span = gantt::rowSpan(start, end, kToday);
    QCOMPARE(span.end, expectedEnd);
    QCOMPARE(span.type, type);
    // Checked apart from the value, so that a division by a zero-day span shows up plainly as
    // infinite or not a number.
    QVERIFY(qIsFinite(span.completion));
    QCOMPARE(span.completion, completion);
    // The start is compared only where there is one; the row without dates says nothing of
    // span.start.
    if (start.isValid())
        QCOMPARE(span.start, QDateTime(start, QTime(0, 0)));
}

void TestGanttModel::barDaysFollowTheZoneAfterAReset_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QDate>("day");
    // The two midnights are far apart: 1 July begins at 16:00 UTC on 30 June in Shanghai and at
    // 04:00 UTC on 1 July in New York. A day boundary kept from the first zone would therefore be
    // 12 hours off in the second.
    QTest::newRow("Shanghai, then New York in summer")
        << QByteArray("Asia/Shanghai") << QByteArray("America/New_York") << QDate(2026, 7, 1);
    QTest::newRow("New York in summer, then Shanghai")
        << QByteArray("America/New_York") << QByteArray("Asia/Shanghai") << QDate(2026, 7, 1);
    QTest::newRow("New York in winter, then London in summer")
        << QByteArray("America/New_York") << QByteArray("Europe/London") << QDate(2026, 1, 15);
}

// A bar starts at the machine's midnight of its first day and ends at the
// last second of its last: after a reset, in the zone the machine has now,
// not in the one its days were first worked out in.
void TestGanttModel::barDaysFollowTheZoneAfterAReset()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QDate, day);
    {
        // The inner block ends the first zone before the second is set. The same days are worked
        // out here once, so that a value remembered from this zone would be found out by the
        // comparisons after the reset.
        const orvtest::MachineZone machine(before);
        const gantt::RowSpan first = gantt::rowSpan(day, day.addDays(1), kToday);
        QCOMPARE(first.start.toMSecsSinceEpoch(), QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch());
    }
    const orvtest::MachineZone machine(after);
    // The reset has to come after the change of zone and before rowSpan() is asked again, as it is
    // the reset that lets go of days worked out earlier.
    servicetest::resetEverything();
    const gantt::RowSpan span = gantt::rowSpan(day, day.addDays(1), kToday);
    // Milliseconds since the epoch are compared because they name one instant whatever the zone.
    // The expected values are built after the change, so they use the machine's present zone.
    QCOMPARE(span.start.toMSecsSinceEpoch(), QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch());
    QCOMPARE(span.end.toMSecsSinceEpoch(), QDateTime(day.addDays(1), QTime(23, 59, 59)).toMSecsSinceEpoch());
    // A moment given at UTC+8 becomes the machine's midnight of its day. Noon there is 04:00 UTC,
    // which in New York in summer is 00:00 of the same date, so the day is the same in the zones
    // used here.
    QCOMPARE(gantt::chartDay(QDateTime(day, QTime(12, 0), Qt::OffsetFromUTC, 8 * 3600)).toMSecsSinceEpoch(),
        QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch());
}

void TestGanttModel::todayIsTheServicesUnlessFixed()
{
    QCOMPARE(gantt::today(), kToday);
    gantt::setTodayForTesting(QDate());
    // Asked again and again (once a row), the same service's day.
    QCOMPARE(gantt::today(), serviceToday());
    QCOMPARE(gantt::today(), serviceToday());
    // Fixing a day must still work after the service's day has been read, and taking it away must
    // work a second time: neither answer may stick.
    gantt::setTodayForTesting(kToday.addDays(1));
    QCOMPARE(gantt::today(), kToday.addDays(1));
    gantt::setTodayForTesting(QDate());
    QCOMPARE(gantt::today(), serviceToday());
}

// The type stands in two places that differ for a group without an end: column 1 has the type
// worked out from the dates, while RowTypeRole on column 0 is still that of a plain bar.
void TestGanttModel::groupWithoutEndKeepsType2UntilRefresh()
{
    ScheduleSummaryBo group;
    group.summaryBean.id = 7;
    // The start is deliberately not a midnight: only its day counts. 1 March at 09:30 still gives
    // 6 March, 23:59:59, as the end.
    group.summaryBean.startDate = QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::OffsetFromUTC, 8 * 3600);
    const QList<QStandardItem *> row = gantt::makeGroupRow(group);
    QCOMPARE(row.size(), gantt::kColumnCount);
    QCOMPARE(row.at(1)->data(Qt::DisplayRole).toInt(), gantt::TypeUserTask);
    QCOMPARE(row.at(0)->data(gantt::RowTypeRole).toInt(), int(KGantt::TypeTask));
    QCOMPARE(
        row.at(3)->data(KGantt::EndTimeRole).toDateTime(), QDateTime(QDate(2026, 3, 6), QTime(23, 59, 59)));
    // The assumed end is only for drawing. The group's own end stays null, so a reader of this
    // role can tell an assumed end from a real one.
    QVERIFY(row.at(0)->data(gantt::OwnEndDateRole).toDateTime().isNull());
    // The row was never put into a model, so nobody else owns its items and the test deletes them.
    qDeleteAll(row);
}

void TestGanttModel::taskColourFollowsStatusAndOnlyStatus1CountsAsDone()
{
    ScheduleSummaryBo group;
    // The tasks get ids 1 to 4 in this order. Those with status 1 are ids 2 and 4, so two count as
    // done; status 2 does not count although its bar is grey too.
    const QList<int> statuses {0, 1, 2, 1};
    for (int i = 0; i < statuses.size(); ++i)
        group.items.insert(i + 1, task(i + 1, 9, 801, kToday, kToday, statuses.at(i)));
    QCOMPARE(gantt::doneCount(group), 2);
    // Id 1 has status 0 and gets the open colour (249, 171, 82). Id 3 has status 2 and gets the
    // grey whose parts are all 199.
    const QList<QStandardItem *> open = gantt::makeTaskRow(group.items.value(1), gantt::kProjectOwner);
    const QList<QStandardItem *> other = gantt::makeTaskRow(group.items.value(3), gantt::kProjectOwner);
    QCOMPARE(open.at(0)->data(gantt::BarRedRole).toInt(), 249);
    QCOMPARE(open.at(0)->data(gantt::BarBlueRole).toInt(), 82);
    QCOMPARE(other.at(0)->data(gantt::BarGreenRole).toInt(), 199);
    // A task has no tasks of its own, and -1 tells it from a group, for which 0 would be a real
    // count.
    QCOMPARE(open.at(0)->data(gantt::TaskCountRole).toInt(), -1);
    qDeleteAll(open);
    qDeleteAll(other);
}

void TestGanttModel::goIntoRule_data()
{
    QTest::addColumn<qint64>("manager");
    QTest::addColumn<qint64>("project");
    QTest::addColumn<int>("ownerKind");
    QTest::addColumn<bool>("goInto");
    // Being the task's manager is enough by itself: the project here is 999 and the owner kind 0,
    // so neither can be what grants the move.
    QTest::newRow("manages the task") << qint64(servicetest::kUserId) << qint64(999) << 0 << true;
    QTest::newRow("administers the project") << qint64(2004) << qint64(801) << gantt::kProjectOwner << true;
    // These three rows keep the manager at 2004, so only the project can grant the move. Each
    // differs from the row above it in one thing, the project or the owner kind, and that alone
    // has to turn the answer to false.
    QTest::newRow("member only") << qint64(2004) << qint64(802) << gantt::kProjectOwner << false;
    QTest::newRow("project not cached") << qint64(2004) << qint64(803) << gantt::kProjectOwner << false;
    QTest::newRow("unknown owner kind") << qint64(2004) << qint64(801) << 5 << false;
}

void TestGanttModel::goIntoRule()
{
    QFETCH(qint64, manager);
    QFETCH(qint64, project);
    QFETCH(int, ownerKind);
    QFETCH(bool, goInto);
    // The projects have to be loaded before the row is made, because the right to move is settled
    // while makeTaskRow() runs and is then stored in the row.
    QVERIFY(loadProjects(m_service));
    const QList<QStandardItem *> row
        = gantt::makeTaskRow(task(5, 9, project, kToday, kToday, 0, manager), ownerKind);
    QCOMPARE(row.at(0)->data(gantt::GoIntoRole).toBool(), goInto);
    // A row that may not change offers no edit to the chart.
    for (QStandardItem *item : row)
        QCOMPARE(item->isEditable(), goInto);
    qDeleteAll(row);
}

void TestGanttModel::groupRowCarriesNoOwnerKind()
{
    ScheduleSummaryBo group;
    group.summaryBean.id = 3;
    // The creator is the test user, and that is enough for a group to be movable; no projects are
    // loaded here.
    group.summaryBean.creatorId = servicetest::kUserId;
    const QList<QStandardItem *> row = gantt::makeGroupRow(group);
    // A role that was never set reads as 0 through toInt(), so this holds for a group that simply
    // leaves the role out.
    QCOMPARE(row.at(0)->data(gantt::OwnerKindRole).toInt(), 0);
    QVERIFY(row.at(0)->data(gantt::GoIntoRole).toBool());
    QCOMPARE(row.at(0)->sizeHint().height(), gantt::kGroupRowHeight);
    qDeleteAll(row);
}

void TestGanttModel::projectRowCarriesItsOwnValues_data()
{
    QTest::addColumn<int>("archived");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QColor>("colour"); // invalid: the row carries none
    QTest::addColumn<int>("type");
    QTest::addColumn<QDateTime>("shownEnd");
    QTest::addColumn<double>("completion");
    const QTime last(23, 59, 59);
    // The archived value picks the colour: 0 gives orange, 1 gives red, and another value such as
    // 2 gives none. Dates and completion follow the same rules as in spanOfRow().
    QTest::newRow("open, a quarter passed")
        << 0 << QDate(2026, 3, 6) << QDate(2026, 3, 22) << QColor(249, 171, 82) << int(KGantt::TypeTask)
        << QDateTime(QDate(2026, 3, 22), last) << 25.0;
    QTest::newRow("archived, ended") << 1 << QDate(2026, 1, 1) << QDate(2026, 2, 1) << QColor(255, 0, 0)
                                     << int(KGantt::TypeTask) << QDateTime(QDate(2026, 2, 1), last) << 100.0;
    QTest::newRow("another archived value, no end")
        << 2 << QDate(2026, 3, 1) << QDate() << QColor() << gantt::TypeUserTask
        << QDateTime(QDate(2026, 3, 6), last) << 100.0;
    QTest::newRow("no dates at all") << 0 << QDate() << QDate() << QColor(249, 171, 82) << gantt::TypeUserTask
                                     << QDateTime() << 0.0;
}

void TestGanttModel::projectRowCarriesItsOwnValues()
{
    QFETCH(int, archived);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QColor, colour);
    QFETCH(int, type);
    QFETCH(QDateTime, shownEnd);
    QFETCH(double, completion);
    // Another project's row made first, of another archived value and other
    // days: making the second changes nothing of it.
    TaskBo other;
    other.summaryBean.id = 4999;
    other.summaryBean.title = QStringLiteral("前一个项目");
    other.summaryBean.tstate = 4;
    // The first row gets a colour unlike the one under test: archived 0 when this row has 1,
    // otherwise 1. A colour shared between rows would then show in one of them.
    other.summaryBean.archived = archived == 1 ? 0 : 1;
    other.summaryBean.startDate = QDate(2025, 12, 1);
    other.summaryBean.endDate = QDate(2025, 12, 31);
    const QList<QStandardItem *> before = gantt::makeProjectRow(other);
    TaskBo project;
    project.summaryBean.id = 5001;
    project.summaryBean.title = QStringLiteral("<b>x</b> 智能网关 🚀");
    project.summaryBean.tstate = 3;
    project.summaryBean.archived = archived;
    project.summaryBean.startDate = start;
    project.summaryBean.endDate = end;
    const QList<QStandardItem *> row = gantt::makeProjectRow(project);
    QCOMPARE(row.size(), gantt::kColumnCount);
    const QStandardItem *item = row.at(0);
    QCOMPARE(item->data(gantt::RowKindRole).toString(), QStringLiteral("0"));
    QCOMPARE(item->data(gantt::TitleRole).toString(), project.summaryBean.title);
    QCOMPARE(item->data(gantt::IdRole).toLongLong(), qint64(5001));
    // For a project this role holds its tstate, here 3, and not an owner kind as it does for a
    // task.
    QCOMPARE(item->data(gantt::OwnerKindRole).toInt(), 3);
    QCOMPARE(item->sizeHint().height(), gantt::kGroupRowHeight);
    QCOMPARE(item->data(gantt::GoIntoRole).toBool(), false);
    QCOMPARE(item->data(gantt::BarRedRole).isValid(), colour.isValid());
    // Without this condition, unset parts would read as 0, 0, 0, which is a valid black and not
    // the absence of a colour.
    if (colour.isValid()) {
        QCOMPARE(QColor(item->data(gantt::BarRedRole).toInt(), item->data(gantt::BarGreenRole).toInt(),
                     item->data(gantt::BarBlueRole).toInt()),
            colour);
    }
    // The columns after the first carry one value each: type in 1, start in 2, end in 3 and
    // completion in 4. Type and completion are under the display role, the two times under the
    // chart's own roles.
    QCOMPARE(row.at(1)->data(Qt::DisplayRole).toInt(), type);
    QCOMPARE(row.at(2)->data(KGantt::StartTimeRole).toDateTime(),
        start.isValid() ? QDateTime(start, QTime(0, 0)) : QDateTime());
    QCOMPARE(row.at(3)->data(KGantt::EndTimeRole).toDateTime(), shownEnd);
    QCOMPARE(row.at(4)->data(Qt::DisplayRole).toDouble(), completion);
    // Company projects are not moved from the chart.
    for (const QStandardItem *cell : row)
        QVERIFY(!cell->isEditable());
    // Read again only now, after the second row was made, so a value shared between the rows and
    // overwritten by it would show. December 2025 is over on the fixed day, hence 100.
    QCOMPARE(before.at(0)->data(gantt::TitleRole).toString(), other.summaryBean.title);
    QCOMPARE(before.at(0)->data(gantt::IdRole).toLongLong(), qint64(4999));
    QCOMPARE(before.at(0)->data(gantt::OwnerKindRole).toInt(), 4);
    QCOMPARE(before.at(0)->data(gantt::BarRedRole).toInt(), other.summaryBean.archived == 1 ? 255 : 249);
    QCOMPARE(
        before.at(2)->data(KGantt::StartTimeRole).toDateTime(), QDateTime(QDate(2025, 12, 1), QTime(0, 0)));
    QCOMPARE(before.at(3)->data(KGantt::EndTimeRole).toDateTime(),
        QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
    QCOMPARE(before.at(4)->data(Qt::DisplayRole).toDouble(), 100.0);
    qDeleteAll(before);
    qDeleteAll(row);
}

void TestGanttModel::planRowCarriesItsOwnValues_data()
{
    QTest::addColumn<bool>("group");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("goInto");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("completion");
    const QColor open(249, 171, 82);
    const QColor grey(199, 199, 199);
    const QColor blue(64, 156, 242);
    const int bar = KGantt::TypeTask;
    QTest::newRow("open task, movable")
        << false << 0 << true << QDate(2026, 3, 6) << QDate(2026, 3, 22) << open << bar << 25.0;
    // The same as the row above but for the right to move: colour, type and completion must not
    // depend on it.
    QTest::newRow("open task, fixed")
        << false << 0 << false << QDate(2026, 3, 6) << QDate(2026, 3, 22) << open << bar << 25.0;
    QTest::newRow("done task, movable")
        << false << 1 << true << QDate(2026, 1, 1) << QDate(2026, 2, 1) << grey << bar << 100.0;
    QTest::newRow("another status, fixed, no end")
        << false << 2 << false << QDate(2026, 3, 1) << QDate() << grey << gantt::TypeUserTask << 100.0;
    QTest::newRow("task without days")
        << false << 0 << true << QDate() << QDate() << open << gantt::TypeUserTask << 0.0;
    QTest::newRow("group, movable") << true << 0 << true << QDate(2026, 3, 6) << QDate(2026, 3, 22) << blue
                                    << bar << 25.0;
    QTest::newRow("group, fixed, no end")
        << true << 0 << false << QDate(2026, 3, 1) << QDate() << blue << gantt::TypeUserTask << 100.0;
}

void TestGanttModel::planRowCarriesItsOwnValues()
{
    QFETCH(bool, group);
    QFETCH(int, status);
    QFETCH(bool, goInto);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QColor, colour);
    QFETCH(int, type);
    QFETCH(double, completion);
    // Rows of the other kind and of every other shape made first, with other
    // values: making this one changes nothing of them, and nothing of theirs
    // shows in it.
    const QString otherTitle = QStringLiteral("前一行");
    QList<QList<QStandardItem *>> before;
    // Shapes 0 and 2 are of the other kind, 1 and 3 of this one. Statuses run 0, 0, 2, 2 and only
    // shapes 0 and 3 are movable, so each kind is made once movable and once fixed before the row
    // under test.
    for (int shape = 0; shape < 4; ++shape) {
        before.append(planRow(shape % 2 == 0 ? !group : group, 4000 + shape, otherTitle, (shape >> 1) * 2,
            shape % 3 == 0, QDate(2025, 12, 1), QDate(2025, 12, 31), 3, 2));
    }
    // The title holds a byte order mark, markup and a character outside the basic plane. It has to
    // reach both title roles unchanged, neither trimmed nor escaped.
    const QString title = QString(QChar(0xFEFF)) + QStringLiteral("<b>x</b> 智能网关 🚀");
    // Four tasks with one done, against three with two done in the rows before, so counts taken
    // over from those would be noticed.
    const QList<QStandardItem *> row = planRow(group, 5001, title, status, goInto, start, end, 4, 1);
    QCOMPARE(row.size(), gantt::kColumnCount);

    // This is the full set of roles of column 0 and is compared as a whole: a role too many fails
    // just like one missing. A new role in the row makers has to be added here. The own end is the
    // plain midnight of the end day, unlike the last second shown in column 3.
    Roles first {{gantt::RowKindRole, group ? QStringLiteral("0") : QStringLiteral("1")},
        {gantt::TitleRole, title}, {gantt::IdRole, qint64(5001)}, {gantt::TipTitleRole, title},
        {Qt::SizeHintRole, QSize(0, group ? gantt::kGroupRowHeight : gantt::kTaskRowHeight)},
        {gantt::BarRedRole, colour.red()}, {gantt::BarGreenRole, colour.green()},
        {gantt::BarBlueRole, colour.blue()}, {gantt::GoIntoRole, goInto},
        {gantt::OwnEndDateRole, end.isValid() ? QDateTime(end, QTime(0, 0)) : QDateTime()}};
    if (group) {
        // A group starts as a plain bar until the first refresh.
        first.insert(gantt::RowTypeRole, int(KGantt::TypeTask));
        first.insert(gantt::TaskCountRole, 4);
        first.insert(gantt::DoneCountRole, 1);
    } else {
        first.insert(gantt::RowTypeRole, type);
        first.insert(gantt::OwnerKindRole, gantt::kProjectOwner);
        first.insert(gantt::TaskCountRole, -1);
    }
    QCOMPARE(rolesOf(row.at(0)), first);
    QCOMPARE(rolesOf(row.at(1)), Roles({{Qt::DisplayRole, type}}));
    QCOMPARE(rolesOf(row.at(2)),
        Roles({{KGantt::StartTimeRole, start.isValid() ? QDateTime(start, QTime(0, 0)) : QDateTime()}}));
    // Adding days to an invalid date gives an invalid date again, so a task without days falls
    // through to the null end in the next comparison.
    const QDate last = end.isValid() ? end : start.addDays(5);
    QCOMPARE(rolesOf(row.at(3)),
        Roles({{KGantt::EndTimeRole, last.isValid() ? QDateTime(last, QTime(23, 59, 59)) : QDateTime()}}));
    QCOMPARE(rolesOf(row.at(4)), Roles({{Qt::DisplayRole, completion}}));
    // Starting from a default item's flags shows that only the editable flag is touched. It is
    // checked on all five cells, since each is an item with flags of its own.
    Qt::ItemFlags flags = QStandardItem().flags();
    flags.setFlag(Qt::ItemIsEditable, goInto);
    for (const QStandardItem *cell : row)
        QCOMPARE(cell->flags(), flags);

    // The conditions repeat those the four rows were made with: shapes 0 and 3 were movable, and
    // the ids run from 4000 to 4003.
    for (int shape = 0; shape < 4; ++shape) {
        const QList<QStandardItem *> &other = before.at(shape);
        QCOMPARE(other.at(0)->data(gantt::TitleRole).toString(), otherTitle);
        QCOMPARE(other.at(0)->data(gantt::IdRole).toLongLong(), qint64(4000 + shape));
        QCOMPARE(other.at(0)->data(gantt::GoIntoRole).toBool(), shape % 3 == 0);
        QCOMPARE(other.at(0)->isEditable(), shape % 3 == 0);
        QCOMPARE(other.at(2)->data(KGantt::StartTimeRole).toDateTime(),
            QDateTime(QDate(2025, 12, 1), QTime(0, 0)));
        QCOMPARE(other.at(4)->data(Qt::DisplayRole).toDouble(), 100.0);
        qDeleteAll(other);
    }
    qDeleteAll(row);
}

ORV_TEST_CLASS(TestGanttModel, "net");
#include "tst_ganttmodel.moc"
