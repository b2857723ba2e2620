// The base view of the Gantt charts: snapping a moved bar to whole days, the
// 200 ms quiet time before a commit, rows that send nothing (an untouched
// end without a date, a bar turned inside out), the header scales by day
// width with labels kept in view, and commits that reach the service
// through the task manager.
#include "../summaryfixture.h"
#include "ganttfixture.h"

#include <projects/gantt/datetimegrid.h>
#include <support/machinezone.h>
#include <support/testregistry.h>

#include <QImage>
#include <QPainter>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTreeView>
#include <QtTest>

using namespace gantttest;

namespace {

const qint64 kProject = 801;
// Both numbers are spelled out again in the JSON of loadPlan (801 as the group's resourceId,
// 4200001 as its id), so a change here must be made there too, or findItem no longer finds the
// group.
const qint64 kGroup = 4200001;

// A moment of March 2026 in this machine's local time. The dates put into the chart and those read
// back are both made this way, so the comparisons need no zone.
QDateTime at(int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second));
}

// A body that is not a JSON object gives an empty object, so a check on one of its fields fails
// instead of crashing.
QJsonObject bodyOf(const orvtest::RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

// QtTest calls init and cleanup around each test function and each data row, so no chart is
// carried from one to the next. The commit tests call loadPlan first, then edit date cells of the
// model as a dragged bar would, and look at datesCommitted and the recorded requests. The two
// painting tests leave m_chart alone and draw with a grid of their own.
class TestGanttBase : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void snapping_data();
    void snapping();
    void movedTaskIsStoredThroughTheService();
    void movedGroupIsStoredThroughTheService();
    void twoQuickEditsCommitOnceForTheLater();
    void untouchedOpenEndSendsNothing();
    void insideOutBarIsRestoredAndSendsNothing();
    void scalesFollowDayWidth_data();
    void scalesFollowDayWidth();
    void headerModes();
    void monthLabelsStayInView_data();
    void monthLabelsStayInView();
    void nowLineStandsInTheServicesDay_data();
    void nowLineStandsInTheServicesDay();

private:
    void loadPlan();
    // Needs loadPlan first: on an empty model item(0, 0) is null. Column 0 of a row carries its id
    // and type, the dates lie in columns 2 and 3.
    QStandardItem *taskRow(int child) { return m_chart->model()->item(0, 0)->child(child, 0); }
    void setTaskDates(int child, const QDateTime &start, const QDateTime &end);
    servicetest::ServiceFixture m_service;
    BareChart *m_chart = nullptr;
};

// The chart starts without rows. A commit delay of 20 ms keeps the tests that wait for a commit
// short; the one about the quiet time sets a longer delay itself.
void TestGanttBase::init()
{
    QVERIFY(m_service.start());
    gantt::setTodayForTesting(QDate(2026, 3, 10));
    m_chart = new BareChart;
    m_chart->setCommitDelay(20);
}

void TestGanttBase::cleanup()
{
    // Setting the pointer to null after the delete keeps another cleanup harmless if the next init
    // stops before it has made a chart.
    delete m_chart;
    m_chart = nullptr;
    gantt::setTodayForTesting(QDate());
}

// The plan goes through the task manager's cache rather than straight into the model, because a
// commit is stored through that same manager. The rows are then built by hand from the cached
// group.
void TestGanttBase::loadPlan()
{
    // Group 4200001 (3–20 March) with task 4300001 (4–12 March) and task
    // 4300002 without an end date; the test user manages everything.
    m_service.answer(summarytest::groupPath("findAllBoListByResource"),
        R"([{"summaryBean":{"id":4200001,"title":"第一阶段","resourceId":801,"creatorId":1001,)"
        R"("startDate":"2026-03-03 00:00:00+08:00","endDate":"2026-03-20 00:00:00+08:00"},)"
        R"("itemList":[{"id":4300001,"title":"原型","resourceId":4200001,"taskId":801,"manager":1001,)"
        R"("startDate":"2026-03-04 00:00:00+08:00","endDate":"2026-03-12 00:00:00+08:00"},)"
        R"({"id":4300002,"title":"评审","resourceId":4200001,"taskId":801,"manager":1001,)"
        R"("startDate":"2026-03-05 00:00:00+08:00"}],"memberList":[]}])");
    // The spy has to exist before the request goes out, or an early reply would be missed and the
    // wait would run into its 5 seconds.
    QSignalSpy lists(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhlist);
    CSummaryManager::instance()->findSummaryList(kProject, gantt::kProjectOwner);
    QVERIFY(lists.wait(5000));
    ScheduleSummaryBo group;
    QVERIFY(CSummaryManager::instance()->findItem(kGroup, group));
    // Shows that a date text with an offset was understood; the tests below compare against the
    // days of this plan.
    QVERIFY(group.summaryBean.endDate.isValid());
    QList<QStandardItem *> row = gantt::makeGroupRow(group);
    // Tasks hang under the group's first item, where taskRow and setTaskDates look for them. They
    // are attached before the group enters the model, so the model sees one insertion of a
    // finished group.
    for (const ScheduleItemBean &task : group.items)
        row.first()->appendRow(gantt::makeTaskRow(task, gantt::kProjectOwner));
    m_chart->model()->appendRow(row);
}

// These are two separate model changes, the first of which still pairs the new start with the old
// end. Nothing returns to the event loop between them here, so a commit run by the timer finds
// both.
void TestGanttBase::setTaskDates(int child, const QDateTime &start, const QDateTime &end)
{
    QStandardItem *group = m_chart->model()->item(0, 0);
    group->child(child, 2)->setData(start, KGantt::StartTimeRole);
    group->child(child, 3)->setData(end, KGantt::EndTimeRole);
}

void TestGanttBase::snapping_data()
{
    QTest::addColumn<QDateTime>("s");
    QTest::addColumn<QDateTime>("e");
    QTest::addColumn<int>("result");
    // The two snapped columns are compared for Changed rows only; in the others they merely fill
    // the table.
    QTest::addColumn<QDateTime>("snappedStart");
    QTest::addColumn<QDateTime>("snappedEnd");
    const QDateTime s0 = at(4, 0);
    const QDateTime e0 = at(12, 0);
    // The start goes to the nearest midnight, with noon as the border: 11:59 on the 5th falls back
    // to the 5th, 12:00 in the next row goes on to the 6th. The end comes out as the stored 12th,
    // so the start alone makes the result Changed.
    QTest::newRow("start 11:59 stays")
        << at(5, 11, 59) << at(12, 23, 59, 59) << int(CGanttBase::Changed) << at(5, 0) << at(12, 0);
    QTest::newRow("start 12:00 next day")
        << at(5, 12) << at(12, 23, 59, 59) << int(CGanttBase::Changed) << at(6, 0) << at(12, 0);
    // An end that is not the last second of a day moves back a whole day and keeps its time: 08:00
    // on the 14th becomes 08:00 on the 13th.
    QTest::newRow("end 08:00 back a day") << s0 << at(14, 8) << int(CGanttBase::Changed) << s0 << at(13, 8);
    QTest::newRow("end 23:59:59 keeps its day")
        << s0 << at(15, 23, 59, 59) << int(CGanttBase::Changed) << s0 << at(15, 0);
    QTest::newRow("same as stored") << s0 << e0 << int(CGanttBase::Unchanged) << s0 << e0;
    // Moved by 11 hours only, the start returns to midnight of the 4th, which is the stored value,
    // so there is nothing to send.
    QTest::newRow("snaps back onto the stored")
        << at(4, 11) << at(12, 23, 59, 59) << int(CGanttBase::Unchanged) << s0 << e0;
    QTest::newRow("end before start")
        << at(9, 0) << at(8, 0) << int(CGanttBase::Restore) << at(9, 0) << at(8, 0);
}

void TestGanttBase::snapping()
{
    QFETCH(QDateTime, s);
    QFETCH(QDateTime, e);
    QFETCH(int, result);
    QFETCH(QDateTime, snappedStart);
    QFETCH(QDateTime, snappedEnd);
    // snapDates changes s and e in place, which is why they are compared afterwards. The last two
    // arguments are the stored dates, the 4th and the 12th in every row.
    QCOMPARE(int(CGanttBase::snapDates(s, e, at(4, 0), at(12, 0))), result);
    if (result == CGanttBase::Changed) {
        QCOMPARE(s, snappedStart);
        QCOMPARE(e, snappedEnd);
    }
}

void TestGanttBase::movedTaskIsStoredThroughTheService()
{
    loadPlan();
    QSignalSpy committed(m_chart, &CGanttBase::datesCommitted);
    // 13:00 on the 6th is past noon and snaps to the 7th; the last second of the 15th stays on the
    // 15th. Those are the days expected in the request.
    setTaskDates(0, at(6, 13), at(15, 23, 59, 59));
    QVERIFY(committed.wait(5000));
    QCOMPARE(committed.first().first().toLongLong(), qint64(4300001));
    const auto requests = m_service.requestsTo(summarytest::itemPath("update"));
    // Two cells changed, yet they make a single request.
    QCOMPARE(requests.size(), 1);
    const QJsonObject body = bodyOf(requests.first());
    QVERIFY(body.value(QStringLiteral("startDate")).toString().startsWith(QLatin1String("2026-03-07")));
    QVERIFY(body.value(QStringLiteral("endDate")).toString().startsWith(QLatin1String("2026-03-15")));
}

void TestGanttBase::movedGroupIsStoredThroughTheService()
{
    loadPlan();
    QSignalSpy committed(m_chart, &CGanttBase::datesCommitted);
    // Only the start is edited. 03:00 is before noon, so it snaps back to midnight of the 2nd.
    m_chart->model()->item(0, 2)->setData(at(2, 3), KGantt::StartTimeRole);
    QVERIFY(committed.wait(5000));
    QCOMPARE(committed.first().first().toLongLong(), kGroup);
    const auto requests = m_service.requestsTo(summarytest::groupPath("update"));
    QCOMPARE(requests.size(), 1);
    QVERIFY(requests.first().body.contains("2026-03-02"));
}

void TestGanttBase::twoQuickEditsCommitOnceForTheLater()
{
    loadPlan();
    // Set after loading, and long enough that both edits fall into one quiet time.
    m_chart->setCommitDelay(200);
    QSignalSpy committed(m_chart, &CGanttBase::datesCommitted);
    // Both land before the quiet time ends: only the later row is sent.
    m_chart->model()->item(0, 2)->setData(at(2, 3), KGantt::StartTimeRole);
    setTaskDates(0, at(6, 1), at(15, 23, 59, 59));
    QVERIFY(committed.wait(5000));
    // The count is taken only after this, so that a second commit, for the group, would have shown
    // up in it.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(committed.size(), 1);
    QCOMPARE(committed.first().first().toLongLong(), qint64(4300001));
    QVERIFY(!servicetest::sentPaths(m_service).contains(summarytest::groupPath("update")));
}

void TestGanttBase::untouchedOpenEndSendsNothing()
{
    loadPlan();
    QStandardItem *open = taskRow(1);
    QCOMPARE(open->data(gantt::RowTypeRole).toInt(), gantt::TypeUserTask);
    QSignalSpy committed(m_chart, &CGanttBase::datesCommitted);
    // The start moved, the end still sits at the end of its day.
    m_chart->model()->item(0, 0)->child(1, 2)->setData(at(7, 0), KGantt::StartTimeRole);
    // Called directly instead of waiting for the timer, since a signal that must not come cannot
    // be waited for.
    m_chart->onTimeOut();
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(committed.size(), 0);
    QVERIFY(!servicetest::sentPaths(m_service).contains(summarytest::itemPath("update")));
}

void TestGanttBase::insideOutBarIsRestoredAndSendsNothing()
{
    loadPlan();
    QSignalSpy committed(m_chart, &CGanttBase::datesCommitted);
    // From the 14th to the 8th: the end lies before the start, the case for which snapDates
    // answers Restore.
    setTaskDates(0, at(14, 0), at(8, 23, 59, 59));
    m_chart->onTimeOut();
    QVERIFY(servicetest::flushRequests(m_service));
    QCOMPARE(committed.size(), 0);
    QStandardItem *group = m_chart->model()->item(0, 0);
    QCOMPARE(group->child(0, 2)->data(KGantt::StartTimeRole).toDateTime(), at(4, 0));
    // The service sent midnight of the 12th, but the cell holds the last second of that day, so
    // that the bar covers its last day.
    QCOMPARE(group->child(0, 3)->data(KGantt::EndTimeRole).toDateTime(), at(12, 23, 59, 59));
}

void TestGanttBase::scalesFollowDayWidth_data()
{
    QTest::addColumn<qreal>("dayWidth");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");
    // 20 px a day is the border between the two pairs of scales, and it already belongs to months
    // over days.
    QTest::newRow("19.9: years over months") << 19.9 << "2016"
                                             << "3月";
    QTest::newRow("20: months over days") << 20.0 << "2016年3月"
                                          << "01";
}

void TestGanttBase::scalesFollowDayWidth()
{
    QFETCH(qreal, dayWidth);
    QFETCH(QString, upper);
    QFETCH(QString, lower);
    // From the other pair, so that the switch is seen.
    m_chart->grid()->setDayWidth(dayWidth < 20 ? 30 : 10);
    m_chart->updateScale();
    // The width now crosses the border: 19.9 comes from 30, 20 comes from 10.
    m_chart->grid()->setDayWidth(dayWidth);
    m_chart->updateScale();
    const QDateTime march(QDate(2016, 3, 1), QTime(0, 0));
    QCOMPARE(m_chart->grid()->userDefinedUpperScale()->text(march), upper);
    QCOMPARE(m_chart->grid()->userDefinedLowerScale()->text(march), lower);
}

void TestGanttBase::headerModes()
{
    QTreeView *tree = m_chart->treeView();
    m_chart->setupTreeView(tree, m_chart->model(), 1);
    QCOMPARE(m_chart->model()->horizontalHeaderItem(0)->text(), QStringLiteral("测试Item"));
    // The second call works on the same tree and model, so it also shows that the headers of mode
    // 1 are replaced.
    m_chart->setupTreeView(tree, m_chart->model(), 0);
    QCOMPARE(m_chart->model()->horizontalHeaderItem(4)->text(), QStringLiteral("完成度"));
    QVERIFY(tree->isColumnHidden(1) && tree->isColumnHidden(4));
}

void TestGanttBase::monthLabelsStayInView_data()
{
    QTest::addColumn<QDate>("firstDay");
    QTest::addColumn<int>("months");
    // The header is 20 days wide. From 19 December it shows 13 days of December and 7 of January,
    // hence two labels; from 3 December it ends on the 22nd, hence one.
    QTest::newRow("the view starts late in a month and ends early in the next") << QDate(2026, 12, 19) << 2;
    QTest::newRow("the view lies inside one month") << QDate(2026, 12, 3) << 1;
}

// The month row above the day numbers names every month the view shows,
// also when the middle of the month lies out of sight.
void TestGanttBase::monthLabelsStayInView()
{
    QFETCH(QDate, firstDay);
    QFETCH(int, months);
    DateTimeGrid grid;
    grid.setScale(KGantt::DateTimeGrid::ScaleUserDefined);
    grid.setUserDefinedUpperScale(new YmDateTimeScaleFormatter);
    grid.setUserDefinedLowerScale(new KGantt::DateTimeScaleFormatter(
        KGantt::DateTimeScaleFormatter::Day, QStringLiteral("dd"), QStringLiteral("%1"), Qt::AlignHCenter));
    grid.setDayWidth(26);
    grid.setStartDateTime(QDateTime(QDate(2026, 11, 1), QTime(0, 0)));
    const QRectF header(0, 0, 26 * 20, 40);
    QImage image(header.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&image);
        // The last argument is the scroll offset: the first day's place on the grid becomes the
        // left edge of the picture.
        grid.paintHeader(&painter, header, header, grid.mapFromDateTime(QDateTime(firstDay, QTime(0, 0))));
    }
    // The upper row: the columns where text is drawn, in runs.
    auto inked = [&image](int x) {
        // Rows 2 to 17 lie within the upper half of the 40 px header, so the day numbers below do
        // not count. The grey limit leaves out lines lighter than the text.
        for (int y = 2; y < 18; ++y) {
            if (qGray(image.pixel(x, y)) < 110)
                return true;
        }
        return false;
    };
    int runs = 0;
    // Starts above the limit of 12, so that the first inked column opens a run.
    int gap = 100;
    for (int x = 0; x < image.width(); ++x) {
        if (inked(x)) {
            // Up to 12 blank columns count as space inside one label. Five blank columns between
            // two characters continue the run, 13 begin a new one.
            if (gap > 12)
                ++runs;
            gap = 0;
        } else {
            ++gap;
        }
    }
    QCOMPARE(runs, months);
}

void TestGanttBase::nowLineStandsInTheServicesDay_data()
{
    QTest::addColumn<QByteArray>("zone");
    // In a POSIX zone string the sign is reversed: "XXX-8" is eight hours ahead of UTC.
    QTest::newRow("a machine at UTC+8") << QByteArray("XXX-8");
    QTest::newRow("a machine at UTC") << QByteArray("UTC0");
    QTest::newRow("a machine a day behind the service") << QByteArray(orvtest::kDayBehindZone);
    QTest::newRow("New York") << QByteArray("America/New_York");
}

// The rows' days are the service's: the red line of the present moment
// stands in the service's today, at its time of day, in any zone.
void TestGanttBase::nowLineStandsInTheServicesDay()
{
    QFETCH(QByteArray, zone);
    // Comes before any QDateTime of the test, because the clock's moment and the grid's days are
    // local times of this zone.
    const orvtest::MachineZone machine(zone);
    // The using line makes drawBackground callable from the test, so the line can be painted
    // without a view.
    struct ShownGrid : DateTimeGrid
    {
        using DateTimeGrid::drawBackground;
    } grid;
    // 01:30 of the 21st at the service: still the 20th at UTC and behind.
    // The clock gives this machine's time, as the system clock does.
    const QDateTime moment
        = QDateTime::fromString(QStringLiteral("2026-12-21T01:30:00+08:00"), Qt::ISODate).toLocalTime();
    // At UTC this clock reads 17:30 on the 20th, in New York 12:30 on the 20th, and the line still
    // has to stand on the 21st.
    grid.setClock([moment] { return moment; });
    grid.setScale(KGantt::DateTimeGrid::ScaleDay);
    grid.setDayWidth(48);
    grid.setStartDateTime(QDateTime(QDate(2026, 12, 18), QTime(0, 0)));
    const QRectF area(0, 0, 48 * 6, 20);
    QImage image(area.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        grid.drawBackground(&painter, area);
    }
    // Stays -1 when no red is found, which is too far from the expected place to pass. One pixel
    // row is enough for an upright line.
    int redAt = -1;
    for (int x = 0; x < image.width() && redAt < 0; ++x) {
        const QColor c = image.pixelColor(x, 10);
        if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
            redAt = x;
    }
    // A day is 48 px, an hour 2 px: three days after the 18th and 1.5 hours make 144 + 3 = 147 px
    // from the left. A line at the UTC clock's 17:30 on the 20th would stand at 131, far outside
    // the 2 px allowed.
    const qreal expected = grid.mapFromDateTime(QDateTime(QDate(2026, 12, 21), QTime(1, 30)));
    QVERIFY2(qAbs(redAt - expected) <= 2,
        qPrintable(
            QStringLiteral("line at %1, the service's 01:30 of the 21st at %2").arg(redAt).arg(expected)));
}

ORV_TEST_CLASS(TestGanttBase, "net");
#include "tst_cganttbase.moc"
