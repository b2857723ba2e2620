// The home page through the real managers against the loopback service: the
// first requests, the task list reconciled by id in the mode's order, paging
// from the counters, the attendance card, the recent projects and what their
// rows open, and the speed of a long list.
#include "homefixture.h"

#include <core/formathelpers.h>

#include <app/guide/cbubguidmanager.h>
#include <app/guide/cbubguidwidget.h>
#include <app/guide/cbubwidget.h>
#include <app/home/chomepagewidget.h>
#include <app/home/cwdrwitemwidget.h>
#include <app/home/czjxmitemwidget.h>
#include <app/imhost/imcalls.h>
#include <app/mainpages/cmainpageregistry.h>
#include <app/mainwindow/cmainwindow.h>
#include <core/cconfigmanager.h>
#include <core/cuserdata.h>
#include <core/records/activityrecords.h>
#include <data/cdatasyncmanager.h>
#include <data/projects/cprojectmanager.h>
#include <projects/csummarymanager.h>
#include <support/machinezone.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/cloadingbasewidget.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace hometest;
using servicetest::headerText;

namespace {

// A fixed day handed to the page by shownPage(), so which tasks are overdue does not depend on
// when the tests run. The tests with a whole main window use the machine's current date.
const QDate kToday(2026, 3, 10);

// That hour of a day from kToday at the service's zone, as the service keeps a task's dates.
QDateTime at(int days, int hour = 18)
{
    // The hours are counted from the start of the service's day and only then turned into local
    // time. at(-1, 20) is 9 March 2026, 20:00 on the service's clock, whatever zone the machine is
    // in.
    return serviceDayStart(kToday.addDays(days)).addSecs(hour * 3600).toLocalTime();
}

// The ids in the order of the rows. The loading row is an item of the same list but no task, so it
// is left out.
QList<qint64> rowIds(CHomePageWidget &page)
{
    QList<qint64> ids;
    CListWidget *list = page.taskList();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i) != list->loadingRow())
            ids << list->item(i)->data(CListWidget::RecordIdRole).toLongLong();
    return ids;
}

// A page of the main window that records the navigation it is asked for.
class ProjectsPage : public QWidget, public IMainPage
{
public:
    explicit ProjectsPage(QWidget *parent)
        : QWidget(parent)
    {
    }
    // The main window makes this page itself, so a test has no pointer to it; the parameters are
    // kept in a static list that can be read without one.
    void navigate(NavigateParam &param) override { requests().append(param); }
    static QList<NavigateParam> &requests()
    {
        // The list lives until the program ends and so carries over between tests, which is why
        // shownMainWindow() empties it.
        static QList<NavigateParam> list;
        return list;
    }
};

} // namespace

// Most tests script the service, show the page with shownPage() or inside shownMainWindow(), and
// wait with the QTRY macros for the rows to follow the answers. The managers are singletons shared
// with the page, so a test can also emit their signals itself to play an answer or a push.
class TestHomePageWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsLoadingAndAsksCompaniesRecentDefaultThenTheFirstTasks();
    void waitingTasksSortOverdueTodayLaterNoneAndVanishedRowsGo();
    void aListOfTheOtherModeIsNotShown();
    void allTasksPageInTwentyAtATimeUntilTheCounterIsReached();
    void listsThatDoNotComeEndTheirWaitAndComeOnRetry_data();
    void listsThatDoNotComeEndTheirWaitAndComeOnRetry();
    void attendanceCardFollowsTheRecord_data();
    void attendanceCardFollowsTheRecord();
    void updatingTheClockOutTellsTheUpdatesLeft();
    void onlyLaterProjectListsAskForRecentProjects();
    void recentRowGrowsWithItsSubProjectsAndOpensOnlyItsOwnAnswer();
    void theAttendanceCardStaysWholeInTheSmallestWindow();
    void tenThousandTasksShowWithRowWidgetsOnlyNearTheView();
    void theHomeGuideEndsWhenAnotherPageOpens();
    void projectFilterShowsItsPictureOnTheHeader();

private:
    std::unique_ptr<CHomePageWidget> shownPage();
    // A main window on the home page whose projects page records what it is
    // asked to open; null when it did not come up.
    std::unique_ptr<CMainWindow> shownMainWindow();
    void routeTasks(const QString &path, const QVariantList &tasks);

    // Routes may be scripted again in the middle of a test, so a later request to the same path
    // gets a different answer.
    servicetest::ServiceFixture m_service;
};

void TestHomePageWidget::init()
{
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    // The summary manager is a singleton that outlives each test, so what it holds from the
    // previous one is reset before the next page is made.
    CSummaryManager::instance()->resetForTesting();
}

void TestHomePageWidget::cleanup()
{
    // The manager lets go of the window before the deferred deletions run, so it holds no pointer
    // to something being deleted.
    CWidgetManager::instance()->setMainWindow(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<CHomePageWidget> TestHomePageWidget::shownPage()
{
    auto page = std::make_unique<CHomePageWidget>();
    // The day is set before the page is shown and before the first answers can come, so no list is
    // sorted by the real date.
    page->setToday([] { return kToday; });
    page->resize(1035, 641);
    page->show();
    if (!QTest::qWaitForWindowExposed(page.get()))
        return nullptr;
    return page;
}

// The task list answers its "start" and "pageSize" from the given tasks.
void TestHomePageWidget::routeTasks(const QString &path, const QVariantList &tasks)
{
    // The tasks are captured by value, since the route outlives this call. Calling routeTasks()
    // again for a path gives later requests the new list.
    m_service.server.route("POST", path, [tasks](const orvtest::RecordedRequest &request) {
        const int start = headerText(request, "start").toInt();
        const int size = headerText(request, "pageSize").toInt();
        // QList::mid() cuts the page and gives less at the end: of 45 tasks, start 40 with size 20
        // yields 5, and a start past the end yields an empty list, not an error.
        return orvtest::Answer::envelopeRaw(200, taskPage(tasks.mid(start, size)));
    });
}

void TestHomePageWidget::startsLoadingAndAsksCompaniesRecentDefaultThenTheFirstTasks()
{
    // The page is never shown here, so the requests that follow come from its construction.
    CHomePageWidget page;
    QCOMPARE(page.mode(), 0);
    QVERIFY(servicetest::settleReplies(m_service));
    QStringList asked {kCompaniesPath, kRecentPath, kDefaultCompanyPath, kStatisticsPath, kManagedTasksPath};
    asked.sort();
    // Both lists are sorted before they are compared, because the requests may arrive in any
    // order. The comparison covers the whole list, so one request too many fails as well.
    QCOMPARE(servicetest::sortedSentPaths(m_service), asked);
    const auto recent = m_service.requestsTo(kRecentPath);
    // The key must be absent altogether, not merely empty.
    QVERIFY(!servicetest::requestKeys(recent.at(0)).contains(QStringLiteral("recentCount")));
    const auto list = m_service.requestsTo(kManagedTasksPath);
    QCOMPARE(headerText(list.at(0), "start"), QStringLiteral("0"));
    QCOMPARE(headerText(list.at(0), "pageSize"), QStringLiteral("20"));
    // No counters were scripted, so the labels have to stay at 0 when that request fails.
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("label_myNum"))->text(), QStringLiteral("0"));
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("label_allNum"))->text(), QStringLiteral("0"));

    // A second press on the card of the current mode sends nothing more.
    page.setMode(1);
    page.setMode(1);
    QVERIFY(m_service.server.waitForRequestsTo(kAllTasksPath));
    // Settling gives a second request, if the second call had caused one, the time to be recorded
    // before the count is taken.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kAllTasksPath).size(), 1);
}

void TestHomePageWidget::waitingTasksSortOverdueTodayLaterNoneAndVanishedRowsGo()
{
    m_service.answer(kStatisticsPath, counters(4, 4));
    // The tasks come in an order that is not the expected one. 4 ended yesterday at 20:00, 3 ends
    // today, 1 in seven days, and 2 has no end date, so the rows must read 4, 3, 1, 2.
    routeTasks(kManagedTasksPath,
        {task(1, 0, at(7)), task(2, 0, QDateTime()), task(3, 0, at(0, 9)), task(4, 0, at(-1, 20))});
    auto page = shownPage();
    QVERIFY(page);
    QTRY_COMPARE(rowIds(*page), (QList<qint64> {4, 3, 1, 2}));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("label_myNum"))->text(), QStringLiteral("4"));
    QCOMPARE(page->taskList()->item(0)->sizeHint().height(), CHomePageWidget::kTaskRowHeight);

    // A task push reloads the first page; tasks no longer listed lose their rows.
    routeTasks(kManagedTasksPath, {task(1, 0, at(7)), task(3, 0, at(0, 9))});
    BehSummaryBean push;
    push.tCategory = 0;
    push.itemId = 3;
    // The push is emitted from the manager as if it had arrived from outside; the page answers it
    // by asking for its list again.
    emit CDataSyncManager::instance()->signal_syncTask(push);
    // Tasks 4 and 2 are not in the new list, so their rows go, while 3 and 1 stay in their order.
    QTRY_COMPARE(rowIds(*page), (QList<qint64> {3, 1}));
    QCOMPARE(page->taskRowCount(), 2);

    // A list that moves a shown row (1 is overdue now) and brings a new one
    // comes in the order of a whole sort, not only with the new row placed.
    routeTasks(kManagedTasksPath, {task(3, 0, at(0, 9)), task(8, 0, at(3)), task(1, 0, at(-2))});
    emit CDataSyncManager::instance()->signal_syncTask(push);
    // Task 1 moved from seven days ahead to two days ago and so passes from the last place to the
    // first; 3 is still due today, and the new 8 follows in three days.
    QTRY_COMPARE(rowIds(*page), (QList<qint64> {1, 3, 8}));
}

void TestHomePageWidget::aListOfTheOtherModeIsNotShown()
{
    // Three tasks in all, of which one is managed, matching the two routed lists.
    m_service.answer(kStatisticsPath, counters(3, 1));
    routeTasks(kManagedTasksPath, {task(1, 0, at(2))});
    routeTasks(kAllTasksPath, {task(1, 0, at(2)), task(5, 1, at(-3)), task(6, 0, at(4))});
    auto page = shownPage();
    QVERIFY(page);
    QTRY_COMPARE(rowIds(*page), QList<qint64> {1});
    // The "所有任务" list arrives while "待我处理" is shown.
    QSignalSpy lists(CSummaryManager::instance(), &CSummaryManager::signal_response_wdrwlist);
    MyItemQuery query;
    query.pageSize = 20;
    // The query goes through the manager directly and not through setMode(), so the page receives
    // a list for a mode it is not in.
    CSummaryManager::instance()->findMyItemList(query);
    QVERIFY(lists.wait());
    QTest::qWait(0);
    // The rows are compared only after the page's timer has stopped, so that an update it had put
    // off would be visible by then.
    QTRY_VERIFY(!page->findChild<QTimer *>()->isActive());
    QCOMPARE(rowIds(*page), QList<qint64> {1});
    // In mode 1, unfinished ones by creation, then finished ones.
    page->setMode(1);
    // Task 5 ended three days ago and would lead an order by end date. Its status of 1 makes it a
    // finished one here, so it comes last.
    QTRY_COMPARE(rowIds(*page), (QList<qint64> {1, 6, 5}));
}

// With 45 tasks and pages of 20 the list takes three requests: 20 rows, then 40, then a short page
// of 5. The counter, not a short or empty page, tells the page that nothing is left.
void TestHomePageWidget::allTasksPageInTwentyAtATimeUntilTheCounterIsReached()
{
    QVariantList tasks;
    for (int i = 1; i <= 45; ++i)
        tasks << task(i, 0, at(i), at(-100 + i));
    // This mode pages up to the total of 45; the managed count is 0 and must not end the paging
    // early.
    m_service.answer(kStatisticsPath, counters(45, 0));
    routeTasks(kManagedTasksPath, {});
    routeTasks(kAllTasksPath, tasks);
    auto page = shownPage();
    QVERIFY(page);
    page->setMode(1);
    QTRY_COMPARE(page->taskRowCount(), 20);
    for (int expected : {40, 45}) {
        // The loading row and the signal are produced by hand, in the place of a person scrolling
        // to the end of the list.
        page->taskList()->showLoadingRow();
        emit page->taskList()->reachedBottom();
        QTRY_COMPARE(page->taskRowCount(), expected);
        // The row count can reach its value before the loading row is removed, so both are awaited
        // before the next round begins.
        QTRY_VERIFY(!page->taskList()->loadingRow());
    }
    const QStringList starts = [&] {
        QStringList out;
        for (const auto &request : m_service.requestsTo(kAllTasksPath, 3))
            out << headerText(request, "start");
        return out;
    }();
    // Each start equals the number of rows already loaded, so no task is asked for twice and none
    // is left out.
    QCOMPARE(starts, (QStringList {QStringLiteral("0"), QStringLiteral("20"), QStringLiteral("40")}));

    // Everything counted is loaded: only the loading row goes.
    page->taskList()->showLoadingRow();
    emit page->taskList()->reachedBottom();
    // Checked without waiting: with nothing to load there is no answer that could remove the row
    // later, so the page has to do it at once.
    QVERIFY(!page->taskList()->loadingRow());
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kAllTasksPath).size(), 3);
    QCOMPARE(page->taskRowCount(), 45);
}

// Three ways to fail: the service refuses with a reason, HTTP itself fails, or the envelope says
// 200 but lacks "list". The last must not be taken for an empty list, which would tell the user
// there are no tasks.
void TestHomePageWidget::listsThatDoNotComeEndTheirWaitAndComeOnRetry_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("refused") << 0;
    QTest::newRow("no answer") << 1;
    QTest::newRow("accepted without the list") << 2;
}

void TestHomePageWidget::listsThatDoNotComeEndTheirWaitAndComeOnRetry()
{
    QFETCH(int, answer);
    const orvtest::Answer failure = answer == 0
        ? orvtest::Answer::envelope(500, QVariant(), QStringLiteral("忙"))
        : answer == 1 ? orvtest::Answer::httpStatus(502)
                      : orvtest::Answer::envelope(200, QVariantMap());
    QVariantList tasks;
    for (int i = 1; i <= 25; ++i)
        tasks << task(i, 0, at(i));
    // In this mode the paging goes by the managed count. With 25 of them a further page is due
    // after the first 20 rows, which the second half of the test needs.
    m_service.answer(kStatisticsPath, counters(0, 25));
    m_service.server.route("POST", kManagedTasksPath, failure);
    m_service.server.route("POST", kRecentPath, failure);
    auto page = shownPage();
    QVERIFY(page);
    auto *recent = page->findChild<CLoadingBaseWidget *>(QStringLiteral("zjxmWidget"));
    auto *taskText = page->findChild<QLabel *>(QStringLiteral("label_rwnodatainfo"));
    auto *taskRetry = page->findChild<QPushButton *>(QStringLiteral("taskRetryButton"));
    auto *taskLoading = page->findChild<QLabel *>(QStringLiteral("label_rwloading"));
    // findChild() gives null for a name it cannot find, so a renamed widget stops the test here
    // and not with a crash further down.
    QVERIFY(recent && taskText && taskRetry && taskLoading);
    QTRY_VERIFY(recent->failurePageShown());
    QCOMPARE(
        recent->findChild<QLabel *>(QStringLiteral("labelinfo"))->text(), QStringLiteral("最近项目加载失败"));
    QTRY_VERIFY(taskRetry->isVisible());
    QVERIFY(!taskLoading->isVisible());
    QCOMPARE(taskText->text(), QStringLiteral("任务加载失败"));
    QVERIFY(orvtest::saveWindowShot(page.get(), QStringLiteral("home_lists_failed")));

    // The service answers again: each retry brings its own list.
    routeTasks(kManagedTasksPath, tasks);
    m_service.answer(
        kRecentPath, recentProjects(QVariantList {project(4000001, QStringLiteral("智能网关 V3.0 研发"))}));
    QTest::mouseClick(taskRetry, Qt::LeftButton);
    // Looked at right after the click, before any answer can be handled: the press itself has to
    // replace the retry button with the loading sign.
    QVERIFY(taskLoading->isVisible() && !taskRetry->isVisible());
    QTRY_COMPARE(page->taskRowCount(), 20);
    QTest::mouseClick(recent->retryButton(), Qt::LeftButton);
    QTRY_COMPARE(page->recentList()->count(), 1);
    QVERIFY(!recent->failurePageShown());

    // A further page that does not come keeps the rows and offers itself again.
    m_service.server.route("POST", kManagedTasksPath, failure);
    page->taskList()->showLoadingRow();
    emit page->taskList()->reachedBottom();
    // A failed further page shows as a row at the end of the list and not as the failure text over
    // the whole card, since the 20 rows already there remain useful.
    QTRY_VERIFY(page->taskList()->failureRow());
    QCOMPARE(page->taskRowCount(), 20);
    QVERIFY(page->taskList()->isVisible());
    routeTasks(kManagedTasksPath, tasks);
    emit page->taskList()->retryRequested();
    // The retry asks for the missing page again and adds its 5 tasks; starting over would leave 20
    // rows.
    QTRY_COMPARE(page->taskRowCount(), 25);

    // A refresh of the recent projects that fails keeps the rows shown.
    m_service.server.route("POST", kRecentPath, failure);
    // With rows on show the failure leaves no visible trace to wait for, so the manager's own
    // signal tells that the answer has come.
    QSignalSpy failed(CProjectManager::instance(), &CProjectManager::signal_response_getzjxmsFailed);
    CProjectManager::instance()->GetZjxms(0);
    QVERIFY(failed.wait());
    QVERIFY(!recent->failurePageShown());
    QCOMPARE(page->recentList()->count(), 1);
}

// Each row pairs an attendance record with the whole card expected from it. Clocking in hides the
// first button; the second is hidden once workCount has reached 3. The last rows repeat one record
// on machines in other zones.
void TestHomePageWidget::attendanceCardFollowsTheRecord_data()
{
    QTest::addColumn<QVariantMap>("record");
    QTest::addColumn<QString>("clockInCaption");
    QTest::addColumn<QString>("clockInTime");
    QTest::addColumn<bool>("clockInShown");
    QTest::addColumn<bool>("clockOutShown");
    QTest::addColumn<bool>("clockOutEnabled");
    QTest::addColumn<QString>("clockOutText");
    QTest::addColumn<QString>("clockOutTime");
    QTest::addColumn<QByteArray>("zone");

    // The service's day and its clock: the card shows both on that clock.
    const QDateTime nine(serviceToday(), QTime(8, 52), Qt::OffsetFromUTC, 8 * 3600);
    const QDateTime six(serviceToday(), QTime(18, 5), Qt::OffsetFromUTC, 8 * 3600);
    const auto record = [](int workType, const QDateTime &in, const QDateTime &out, int count) {
        return QVariantMap {{QStringLiteral("id"), 77}, {QStringLiteral("taskId"), kCompanyId},
            {QStringLiteral("workType"), workType}, {QStringLiteral("workCount"), count},
            {QStringLiteral("workShift"), ms(in)}, {QStringLiteral("closingTime"), ms(out)}};
    };
    QTest::newRow("not clocked in") << record(0, {}, {}, 0) << QStringLiteral("上班时间")
                                    << QStringLiteral("--:--") << true << true << false
                                    << QStringLiteral("下班打卡") << QStringLiteral("--:--") << QByteArray();
    // The clock-in was missed: there is no time to show, so the label says so, the first button
    // goes, and clocking out is still possible.
    QTest::newRow("clock-in missed") << record(3, {}, {}, 0) << QStringLiteral("上班打卡时间")
                                     << QStringLiteral("缺卡") << false << true << true
                                     << QStringLiteral("下班打卡") << QStringLiteral("--:--") << QByteArray();
    QTest::newRow("clocked in") << record(1, nine, {}, 0) << QStringLiteral("上班打卡时间")
                                << QStringLiteral("08:52") << false << true << true
                                << QStringLiteral("下班打卡") << QStringLiteral("--:--") << QByteArray();
    QTest::newRow("clocked out once")
        << record(1, nine, six, 1) << QStringLiteral("上班打卡时间") << QStringLiteral("08:52") << false
        << true << true << QStringLiteral("更新打卡  1/3") << QStringLiteral("18:05") << QByteArray();
    // Only workCount differs from the row before, so it alone takes the button away. It stays
    // enabled although hidden, which the test checks separately.
    QTest::newRow("third clock-out") << record(1, nine, six, 3) << QStringLiteral("上班打卡时间")
                                     << QStringLiteral("08:52") << false << false << true
                                     << QStringLiteral("更新打卡  3/3") << QStringLiteral("18:05")
                                     << QByteArray();
    // On a machine in another zone the times stay those of the card's day:
    // in before out.
    for (const char *zone : {"America/New_York", orvtest::kDayBehindZone})
        QTest::addRow("clocked out once, in %s", zone)
            << record(1, nine, six, 1) << QStringLiteral("上班打卡时间") << QStringLiteral("08:52") << false
            << true << true << QStringLiteral("更新打卡  1/3") << QStringLiteral("18:05") << QByteArray(zone);
}

void TestHomePageWidget::attendanceCardFollowsTheRecord()
{
    QFETCH(QVariantMap, record);
    QFETCH(QByteArray, zone);
    // Declared outside the if, so that the changed zone lasts until the end of the test. Inside
    // the block it would end before the page is even made.
    std::optional<orvtest::MachineZone> machine;
    if (!zone.isEmpty())
        machine.emplace(zone);
    m_service.answer(kCompaniesPath, company(kCompanyId, QStringLiteral("星河智造科技有限公司")));
    // The default company's id must match one in the companies list; the title set there is what
    // the card's label shows.
    m_service.answer(kDefaultCompanyPath, QByteArray::number(kCompanyId));
    m_service.answer(kAttendancePath, servicetest::ServiceFixture::json(record));
    auto page = shownPage();
    QVERIFY(page);
    auto *card = page->findChild<QWidget *>(QStringLiteral("widget_7"));
    auto *clockOutLabel = page->findChild<QLabel *>(QStringLiteral("label_xbtime"));
    auto *caption = page->findChild<QLabel *>(QStringLiteral("sbTimeShowLabel"));
    QTRY_VERIFY(card->isVisible());
    QCOMPARE(
        page->findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("星河智造科技有限公司"));
    QFETCH(QString, clockInCaption);
    // The card may already be visible with its initial captions before the record arrives, hence
    // the wait for the text.
    QTRY_COMPARE(caption->text(), clockInCaption);
    QFETCH(QString, clockInTime);
    QTRY_COMPARE(page->findChild<QLabel *>(QStringLiteral("label_sbtime"))->text(), clockInTime);
    auto *clockIn = page->findChild<QPushButton *>(QStringLiteral("btnSbdk"));
    auto *clockOut = page->findChild<QPushButton *>(QStringLiteral("btnXbdk"));
    // A record that leaves the caption as it was may still be on its way:
    // wait for each part of the card rather than take the first look.
    QFETCH(bool, clockInShown);
    QFETCH(bool, clockOutShown);
    QFETCH(bool, clockOutEnabled);
    QFETCH(QString, clockOutText);
    QFETCH(QString, clockOutTime);
    QTRY_COMPARE(clockIn->isVisible(), clockInShown);
    QTRY_COMPARE(clockOut->isVisible(), clockOutShown);
    QTRY_COMPARE(clockOut->isEnabled(), clockOutEnabled);
    QTRY_COMPARE(clockOut->text(), clockOutText);
    QTRY_COMPARE(clockOutLabel->text(), clockOutTime);

    // The times and their captions stand where they stand with both buttons
    // shown: a button that hides leaves its place to the layout untouched.
    auto *clockInLabel = page->findChild<QLabel *>(QStringLiteral("label_sbtime"));
    auto *clockOutCaption = page->findChild<QLabel *>(QStringLiteral("xbTimeShowLabel"));
    const QList<QLabel *> labels {caption, clockInLabel, clockOutCaption, clockOutLabel};
    // The positions are measured relative to the card, so a shift of the card itself within the
    // page does not count as a difference.
    const auto places = [&] {
        QList<QPoint> out;
        for (QLabel *label : labels)
            out << label->mapTo(card, QPoint(0, 0));
        return out;
    };
    const QList<QPoint> asTheRecordLeavesThem = places();
    clockIn->show();
    clockOut->show();
    // Showing the buttons only posts the request for a new layout. It is delivered here, since the
    // positions would otherwise be compared before anything could have moved.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(places(), asTheRecordLeavesThem);
    // 上班打卡 stands under the captions, 下班打卡 under the times.
    QVERIFY(clockIn->mapTo(card, QPoint(0, 0)).x() < clockOut->mapTo(card, QPoint(0, 0)).x());
    QCOMPARE(clockOut->mapTo(card, QPoint(0, 0)).x(), clockInLabel->mapTo(card, QPoint(0, 0)).x());
}

// The record has one clock-out of three used, shown as 1/3. The press uses the second, so the tip
// has to say 3 - 2 = 1 left, not the 2 that were left before it.
void TestHomePageWidget::updatingTheClockOutTellsTheUpdatesLeft()
{
    const QDateTime nine(serviceToday(), QTime(8, 52), Qt::OffsetFromUTC, 8 * 3600);
    const QVariantMap record {{QStringLiteral("id"), 77}, {QStringLiteral("taskId"), kCompanyId},
        {QStringLiteral("workType"), 1}, {QStringLiteral("workCount"), 1},
        {QStringLiteral("workShift"), ms(nine)}, {QStringLiteral("closingTime"), ms(nine.addSecs(9 * 3600))}};
    m_service.answer(kCompaniesPath, company(kCompanyId, QStringLiteral("星河智造科技有限公司")));
    m_service.answer(kDefaultCompanyPath, QByteArray::number(kCompanyId));
    m_service.answer(kAttendancePath, servicetest::ServiceFixture::json(record));
    auto page = shownPage();
    QVERIFY(page);
    auto *clockOut = page->findChild<QPushButton *>(QStringLiteral("btnXbdk"));
    QTRY_COMPARE(clockOut->text(), QStringLiteral("更新打卡  1/3"));
    clockOut->click();
    // The tip is there directly after the click, before the answer to the request is handled.
    QVERIFY(CTools::currentTip());
    QCOMPARE(CTools::currentTip()->text(), QStringLiteral("下班时间已更新，剩余更新次数 1 次"));
    const auto clocks = m_service.requestsTo(kClockPath);
    QCOMPARE(clocks.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(clocks.at(0).body).object();
    QCOMPARE(body.value(QStringLiteral("type")).toString(), QStringLiteral("1"));
    // The id goes back as text although the record gave it as a number.
    QCOMPARE(body.value(QStringLiteral("id")).toString(), QStringLiteral("77"));
}

void TestHomePageWidget::onlyLaterProjectListsAskForRecentProjects()
{
    CHomePageWidget page;
    CProjectManager *projects = CProjectManager::instance();
    // The page has already asked for recent projects when it was made, so the first project list
    // must not cause a second request. The lists after it do.
    emit projects->signal_response_getprojects();
    QVERIFY(m_service.server.waitForRequestsTo(kRecentPath));
    // Waiting for the expected request is not enough, as a surplus one might follow it; settling
    // lets that arrive before the count.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kRecentPath).size(), 1);
    emit projects->signal_response_getprojects();
    QVERIFY(m_service.server.waitForRequestsTo(kRecentPath, 2));
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kRecentPath).size(), 2);
}

std::unique_ptr<CMainWindow> TestHomePageWidget::shownMainWindow()
{
    // A main window that records what the project page is asked to open.
    static QTemporaryDir folder;
    CUserData::setDataFolder(folder.path());
    UserData data;
    CUserData::read(data);
    // Written before the window is made, with the running version as the last one seen, so the
    // start does not look like the first after an update.
    data.lastVersion = g_versionNumber;
    CUserData::write(data);
    imcalls::Handlers handlers;
    // The handlers do nothing, so the window can call into the messenger without a real one being
    // started.
    handlers.loginIm = [](const QString &, const QString &) {};
    handlers.showSessionWindow = [](bool) {};
    handlers.setPromptTone = [](bool) {};
    handlers.quitIm = [](bool) {};
    handlers.endRun = [](bool) {};
    handlers.previewImage = [](const QString &) {};
    imcalls::setHandlers(handlers);
    CMainWindow::Timing timing;
    // Twenty-four hours, 86,400,000 ms, which still fits an int: the login timer does not run out
    // during a test.
    timing.imLoginMs = 24 * 3600 * 1000;
    CMainWindow::setTiming(timing);
    // A refused registration ends in null. Tests that got a window unregister the page at their
    // end, so the next one can register it again.
    if (!CMainPageRegistry::registerPage<ProjectsPage>(NavigateParam::kProjects))
        return nullptr;
    ProjectsPage::requests().clear();
    m_service.answer(kStatisticsPath, counters(12, 3));
    routeTasks(kManagedTasksPath,
        {task(1, 0, QDateTime::currentDateTime().addDays(-1)), task(2, 0, QDateTime::currentDateTime()),
            task(3, 0, QDateTime::currentDateTime().addDays(5))});
    m_service.answer(kCompaniesPath, company(kCompanyId, QStringLiteral("星河智造科技有限公司")));
    m_service.answer(kDefaultCompanyPath, QByteArray::number(kCompanyId));
    m_service.answer(kAttendancePath,
        servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("id"), 77},
            {QStringLiteral("taskId"), kCompanyId}, {QStringLiteral("workType"), 1},
            {QStringLiteral("workShift"), ms(QDateTime(QDate::currentDate(), QTime(8, 52)))}}));
    auto window = std::make_unique<CMainWindow>();
    CWidgetManager::instance()->setMainWindow(window.get());
    window->show();
    // Being exposed is not enough: the callers cast the shown page to the home page, so the window
    // must also have reached it.
    if (!QTest::qWaitForWindowExposed(window.get())
        || !QTest::qWaitFor([&window] { return window->currentNavId() == NavigateParam::kHome; }))
        return nullptr;
    return window;
}

// Restored and made as small as it goes (1200 x 500), the main window
// still shows the whole attendance card, its buttons clear of the recent
// projects under it; the recent list gives up its height first.
void TestHomePageWidget::theAttendanceCardStaysWholeInTheSmallestWindow()
{
    auto window = shownMainWindow();
    QVERIFY(window);
    auto *page = qobject_cast<CHomePageWidget *>(window->shownPage());
    QVERIFY(page);
    auto *card = page->findChild<QWidget *>(QStringLiteral("widget_7"));
    QTRY_VERIFY(card->isVisible());
    window->findChild<QPushButton *>(QStringLiteral("btnMax"))->click();
    // Its least size on a tall screen (the test's screen is 600 high, which
    // raises the window's least height to it).
    window->setMinimumSize(1200, 500);
    window->resize(1200, 500);
    QTRY_COMPARE(window->size(), QSize(1200, 500));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto *recent = page->findChild<QWidget *>(QStringLiteral("widget_11"));
    // Gives a widget's rectangle in the page's coordinates, so that widgets with different parents
    // can be compared.
    const auto place = [page](QWidget *w) { return QRect(w->mapTo(page, QPoint()), w->size()); };
    QCOMPARE(card->height(), 220);
    QVERIFY(page->rect().contains(place(recent)));
    for (const char *name : {"btnSbdk", "btnXbdk"}) {
        auto *button = page->findChild<QPushButton *>(QLatin1String(name));
        // The button's parent is measured, not the button: the record of this window has a
        // clock-in, which hides btnSbdk, while its place still has to be there.
        const QRect at = place(button->parentWidget());
        QVERIFY2(place(card).contains(at), name);
        QVERIFY2(!place(recent).intersects(at), name);
    }
    QVERIFY(orvtest::saveWindowShot(window.get(), QStringLiteral("home_smallest_window")));
    // The window goes first, because it holds a page made from the registration that is removed
    // next.
    window.reset();
    CMainPageRegistry::unregisterPage(NavigateParam::kProjects);
}

void TestHomePageWidget::recentRowGrowsWithItsSubProjectsAndOpensOnlyItsOwnAnswer()
{
    auto window = shownMainWindow();
    QVERIFY(window);

    // Scripted only after the window has come up: its first request for recent projects was not,
    // so the page takes these rows from a later answer.
    m_service.answer(kRecentPath,
        recentProjects(QVariantList {project(4000001, QStringLiteral("智能网关 V3.0 研发"),
                                         {project(4000011, QStringLiteral("OTA 升级模块")),
                                             project(4000012, QStringLiteral("安全加固")),
                                             project(4000013, QStringLiteral("运维看板"))}),
            project(4000002, QStringLiteral("设备管理平台升级"))}));
    auto *page = qobject_cast<CHomePageWidget *>(window->shownPage());
    QVERIFY(page);
    QTRY_COMPARE(page->taskRowCount(), 3);
    QTRY_VERIFY(page->findChild<QWidget *>(QStringLiteral("widget_7"))->isVisible());
    // Lists the main window asked for at start may rebuild the recent rows:
    // the rows are taken after the last rebuild.
    QVERIFY(servicetest::flushRequests(m_service));
    QSignalSpy recent(CProjectManager::instance(), &CProjectManager::signal_response_getzjxms);
    CProjectManager::instance()->GetZjxms(0);
    QVERIFY(recent.wait());
    page->repaint(); // the rebuild runs at the paint
    QCOMPARE(page->recentList()->count(), 2);
    QListWidgetItem *item = page->recentItem(4000001);
    auto *row = qobject_cast<CZJXMItemWidget *>(page->recentList()->itemWidget(item));
    // Only the project with sub-projects gets a fold button; the plain one must not offer to
    // unfold nothing.
    QVERIFY(row && row->foldButton()->isVisibleTo(row));
    auto *plain = qobject_cast<CZJXMItemWidget *>(page->recentList()->itemWidget(page->recentItem(4000002)));
    QVERIFY(!plain->foldButton()->isVisibleTo(plain));
    row->foldButton()->click();
    // The row grows from 72 to 216, that is by 144 for its three sub-projects. The item's size
    // hint has to change with it, as the list places the rows by the hint and not by the widget.
    QCOMPARE(item->sizeHint().height(), 216);
    QVERIFY(row->childList()->isVisibleTo(row));
    QVERIFY(orvtest::saveWindowShot(window.get(), QStringLiteral("home_page")));
    row->foldButton()->click();
    QCOMPARE(item->sizeHint().height(), 72);

    // A press on a sub-project asks for that sub-project.
    auto *sub = qobject_cast<CZJXMCItemWidget *>(row->childList()->itemWidget(row->childList()->item(1)));
    QVERIFY(sub);
    QTest::mousePress(sub, Qt::LeftButton);
    const auto asked = m_service.requestsTo(kGoIntoProjectPath);
    QCOMPARE(headerText(asked.at(0), "taskId"), QStringLiteral("4000012"));
    // A press on a project's row asks for that project.
    QTest::mousePress(plain, Qt::LeftButton);
    const auto both = m_service.requestsTo(kGoIntoProjectPath, 2);
    QCOMPARE(both.size(), 2);
    // Compared as a set, since which of the two requests is listed first does not matter here.
    QSet<QString> askedIds {headerText(both.at(0), "taskId"), headerText(both.at(1), "taskId")};
    QCOMPARE(askedIds, (QSet<QString> {QStringLiteral("4000012"), QStringLiteral("4000002")}));
    // Only (id, 0) opens, and only the row of that id: a refusal opens
    // nothing, an acceptance for the other project opens that project (and
    // comes after anything the refusal could have opened), then the
    // sub-project's acceptance opens the sub-project.
    emit CProjectManager::instance()->signal_response_isgointoxm(4000012, 3);
    emit CProjectManager::instance()->signal_response_isgointoxm(4000002, 0);
    // One request with the id 4000002 covers both signals: had the refusal opened anything, it
    // would stand first in the list or make the count 2.
    QTRY_COMPARE(ProjectsPage::requests().size(), 1);
    QCOMPARE(ProjectsPage::requests().first().objectId, qint64(4000002));
    emit CProjectManager::instance()->signal_response_isgointoxm(4000012, 0);
    QTRY_COMPARE(ProjectsPage::requests().size(), 2);
    // Copied out of the static list, so the checks do not depend on the list staying as it is.
    const NavigateParam opened = ProjectsPage::requests().last();
    QCOMPARE(opened.navId, NavigateParam::kProjects);
    QCOMPARE(opened.subId, -1);
    QCOMPARE(opened.objectId, qint64(4000012));
    QCOMPARE(opened.payload[0], qint64(1));
    QCOMPARE(opened.payload[1], qint64(0));

    window.reset();
    CMainPageRegistry::unregisterPage(NavigateParam::kProjects);
}

void TestHomePageWidget::tenThousandTasksShowWithRowWidgetsOnlyNearTheView()
{
    QList<ScheduleItemBean> tasks;
    for (int i = 1; i <= 10000; ++i) {
        ScheduleItemBean bean;
        bean.id = i;
        bean.title = QStringLiteral("任务 %1").arg(i);
        // i % 60 - 30 runs from -30 to 29, so the 10000 tasks mix overdue, current and later ones,
        // and each day occurs many times.
        bean.endDate = at(i % 60 - 30);
        tasks << bean;
    }
    routeTasks(kManagedTasksPath, {});
    auto page = shownPage();
    QVERIFY(page);
    // The time it takes is measured in bench/bench_home_tasks.
    page->showTasks(tasks);
    QCOMPARE(page->taskRowCount(), 10000);
    QVERIFY(page->rowWidgetCount() > 0);
    // The bound depends on the height of the view, not on the number of tasks: a widget for each
    // row would give 10000 here.
    QVERIFY(page->rowWidgetCount() < 60);
    // Half way down: the rows there get widgets, the first rows give theirs back.
    CListWidget *list = page->taskList();
    QListWidgetItem *middle = list->item(5000);
    list->scrollToItem(middle, QAbstractItemView::PositionAtTop);
    QTRY_VERIFY(page->rowWidget(middle));
    // The first row has scrolled out of reach, so its widget must have been given up. Otherwise
    // the number would grow with the distance scrolled.
    QVERIFY(!page->rowWidget(list->item(0)));
    QVERIFY(page->rowWidgetCount() < 60);
    // The rows there show their own tasks, in widgets kept from the top
    // rather than made anew.
    for (int row = 5000; row < 5005; ++row) {
        CWdRwItemWidget *widget = page->rowWidget(list->item(row));
        QVERIFY(widget && widget->isVisible());
        // The widgets are placed by hand over their items, so each has to sit exactly where the
        // list draws its row.
        QCOMPARE(widget->geometry().top(), list->visualItemRect(list->item(row)).top());
        // A widget taken over from another row could still hold that row's task. The id is
        // compared with the item's and the title with the id, so neither can be stale.
        QCOMPARE(widget->task().id, list->item(row)->data(CListWidget::RecordIdRole).toLongLong());
        QCOMPARE(widget->shown().title, QStringLiteral("任务 %1").arg(widget->task().id));
    }
    // Counts the widgets that exist, hidden spares included, where rowWidgetCount() above might
    // leave those out.
    QVERIFY(list->viewport()->findChildren<CWdRwItemWidget *>().size() < 60);
}

void TestHomePageWidget::theHomeGuideEndsWhenAnotherPageOpens()
{
    // Set before the window is made, since the home page decides whether to start its guide while
    // it loads.
    CBubGuidManager::instance()->setHomeGuide(true);
    auto window = shownMainWindow();
    QVERIFY(window);
    auto *page = qobject_cast<CHomePageWidget *>(window->shownPage());
    QVERIFY(page);
    // The guide starts once the tasks are in.
    QTRY_VERIFY(page->guide());
    // QPointers, because leaving the page deletes the guide, and perhaps its overlay, while the
    // test still asks about them.
    QPointer<CBubGuidWidget> guide = page->guide();
    QPointer<CBubWidget> overlay = guide->overlay();
    QVERIFY(overlay && overlay->isVisible());
    // The guide counts as shown from the moment it starts, so leaving it halfway does not bring it
    // back later.
    QVERIFY(!CBubGuidManager::instance()->needsHomeGuide());

    NavigateParam projects;
    projects.navId = NavigateParam::kProjects;
    CMainWindow::navigateTo(projects);
    QTRY_COMPARE(window->currentNavId(), NavigateParam::kProjects);
    QVERIFY(!overlay || !overlay->isVisible());
    QTRY_VERIFY(!guide);

    // Back home the guide, already shown, does not start again.
    NavigateParam home;
    home.navId = NavigateParam::kHome;
    CMainWindow::navigateTo(home);
    QTRY_COMPARE(window->currentNavId(), NavigateParam::kHome);
    page->repaint();
    QVERIFY(!page->guide());
    // The overlays are searched in the whole window, so one left behind by the first guide is
    // found even when the page no longer knows of it.
    for (CBubWidget *left : window->findChildren<CBubWidget *>())
        QVERIFY(!left->isVisible());

    window.reset();
    CMainPageRegistry::unregisterPage(NavigateParam::kProjects);
}

// The project filter of the task card is a bare field whose face is its
// picture: white on the grey header, where nothing else is drawn.
void TestHomePageWidget::projectFilterShowsItsPictureOnTheHeader()
{
    auto page = shownPage();
    QVERIFY(page);
    auto *filter = page->findChild<QWidget *>(QStringLiteral("xmFliterWidget"));
    QVERIFY(filter && filter->isVisible());
    QCOMPARE(filter->size(), QSize(24, 24));
    // The page is grabbed at the filter's place and not the filter alone, so the picture is judged
    // on the header it really stands on.
    const QImage face = page->grab(QRect(filter->mapTo(page.get(), QPoint(0, 0)), filter->size())).toImage();
    int white = 0;
    // Counts nearly white pixels, those with a grey value above 230. More than 20 of the 24 x 24 =
    // 576 must be so: enough for a thin picture, while an empty field on the grey header gives
    // none.
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            white += qGray(face.pixel(x, y)) > 230 ? 1 : 0;
    QVERIFY2(white > 20, qPrintable(QStringLiteral("%1 white pixels").arg(white)));
}

ORV_TEST_CLASS(TestHomePageWidget, "net");

#include "tst_chomepagewidget.moc"
