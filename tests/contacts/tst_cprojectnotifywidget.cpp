// The project and company notices: rows from the message store, newest
// first and never twice, paged in from the bottom, one rebuild per paint;
// the unread count; the entry check that answers only its own request; the
// record kinds and what they open; clearing; row widgets only near the view;
// the review decision offered on a notice whose review awaits the user.
#include "notifyfixture.h"

#include <contacts/cnewsitemwidget.h>
#include <contacts/cprojectnotifywidget.h>
#include <core/cwebservice.h>
#include <data/im/cmessagedb.h>
#include <data/projects/cprojectmanager.h>
#include <documents/documentopeners.h>
#include <documents/drive/cjudgewindow.h>
#include <support/failedanswers.h>
#include <support/testregistry.h>
#include <widgets/lists/clistwidget.h>

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

using namespace notifytest;
using servicetest::headerText;

namespace {

// The role under which a row keeps its notice id.
constexpr int kId = CProjectNotifyWidget::kRecordIdRole;

// Counts the rebuilds of the list and otherwise leaves the page as it is. loadedPage waits on this
// count, and the case about several reports before one paint compares it.
class CountingPage : public CProjectNotifyWidget
{
public:
    void reloadPage(int a, int b) override
    {
        // Raised before the real rebuild runs, but both happen in one call on one thread. Code
        // that sees the new count from the event loop therefore finds the rows already built.
        ++reloads;
        CProjectNotifyWidget::reloadPage(a, b);
    }
    int reloads = 0;
};

} // namespace

// Makes the type usable in a QVariant. The macro has to stand outside every namespace and before
// the first use that needs it.
Q_DECLARE_METATYPE(NavigateParam)

class TestProjectNotifyWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void rowsComeNewestFirstOnceEachAndPageInFromTheBottom();
    void severalReportsBeforeOnePaintRebuildOnce();
    void firstNoticesThatDoNotComeSayWhy_data();
    void firstNoticesThatDoNotComeSayWhy();
    void aFurtherPageThatDoesNotComeOffersItselfAgain_data();
    void aFurtherPageThatDoesNotComeOffersItselfAgain();
    void noNoticesAtAllSayThereAreNone();
    void anEmptyFurtherPageEndsTheListWithoutAFailure();
    void unreadCountIsTheUnreadRowsUntilAllAreMarkedRead();
    void recordKindsOpenTheirPages_data();
    void recordKindsOpenTheirPages();
    void allowedEntryOpensTheRecordsPage_data();
    void allowedEntryOpensTheRecordsPage();
    void entryCheckAnswersOnlyItsOwnRequest();
    void aFailedEntryCheckLetsTheRowBeClickedAgain_data();
    void aFailedEntryCheckLetsTheRowBeClickedAgain();
    void clearingEmptiesTheListAndTheService();
    void onlyRowsNearTheViewHaveWidgets();
    void aSelectedRowStaysReadable();
    void rowWidgetsScrolledAwayShowTheRowsComingIntoView();
    void pendingReviewOpensTheDecisionUntilItIsSent_data();
    void pendingReviewOpensTheDecisionUntilItIsSent();

private:
    // The total is what the service claims to hold altogether. A total above the number of rows,
    // such as 25 for 20 rows, leaves a further page to ask for.
    std::unique_ptr<CountingPage> loadedPage(const QList<Record> &rows, int total = -1);

    servicetest::ServiceFixture m_service;
    // Empty in most cases; only those that follow a click to another page or open a dialog create
    // a main window.
    std::unique_ptr<CMainWindow> m_window;
};

void TestProjectNotifyWidget::initTestCase()
{
    // The program installs the documents' openers (the review decision) at its start.
    documentopeners::install();
    // Puts recording pages in place of the projects and company pages. A navigation that gets
    // through is then seen as an entry in RecordingPage::requests(), with its parameters, and
    // nothing real has to load.
    QVERIFY(CMainPageRegistry::registerPage<ProjectsPage>(NavigateParam::kProjects));
    QVERIFY(CMainPageRegistry::registerPage<CompanyPage>(NavigateParam::kCompany));
}

void TestProjectNotifyWidget::init()
{
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    CMessageDB::instance()->resetForTesting();
    // The list of recorded requests is shared by all recording pages and outlives a case, so it is
    // emptied here; the cases compare its exact size.
    RecordingPage::requests().clear();
}

void TestProjectNotifyWidget::cleanup()
{
    m_window.reset();
    closeWindows();
}

// The registry is not owned by this class. Without taking the pages out again, test classes
// running later in the same program would get the recording pages.
void TestProjectNotifyWidget::cleanupTestCase()
{
    CMainPageRegistry::unregisterPage(NavigateParam::kProjects);
    CMainPageRegistry::unregisterPage(NavigateParam::kCompany);
}

// Scripts the answer, shows the page and returns it once its rows are built. Two waits are needed:
// the store reports that the data is there, but the page rebuilds its list only with a later
// paint. Returns null if either does not happen, because QVERIFY cannot be used in a function that
// returns a value; the callers check for it.
std::unique_ptr<CountingPage> TestProjectNotifyWidget::loadedPage(const QList<Record> &rows, int total)
{
    m_service.answer(kFindPath, page(rows, total));
    auto view = std::make_unique<CountingPage>();
    view->resize(450, 559);
    // The page has to be visible, since a hidden widget gets no paint and would never rebuild its
    // rows.
    view->show();
    QSignalSpy loaded(CMessageDB::instance(), &CMessageDB::signal_getprojectmessage);
    view->activatePage(1);
    if (!loaded.wait())
        return nullptr;
    if (!QTest::qWaitFor([&] { return view->reloads > 0; }))
        return nullptr;
    return view;
}

void TestProjectNotifyWidget::rowsComeNewestFirstOnceEachAndPageInFromTheBottom()
{
    // The service sends the page out of order; the list shows newest first.
    QList<Record> first = records(1, 20);
    // Moves two records of the page out of their place, so the order expected below can only come
    // from sorting and not from the order of the answer.
    std::swap(first[3], first[15]);
    auto view = loadedPage(first, 25);
    QVERIFY(view);
    QVERIFY(!view->showsEmptyPage());
    QList<qint64> expected;
    for (qint64 id = 20; id >= 1; --id)
        expected << id;
    QCOMPARE(rowIds(*view, kId), expected);
    // The first request starts at 0 and the next one at the number of records loaded so far, here
    // 20.
    QCOMPARE(headerText(m_service.requestsTo(kFindPath).at(0), "start"), QStringLiteral("0"));

    // The next page repeats a record already shown: it gets no second row.
    m_service.answer(kFindPath, page(records(19, 7), 25));
    QSignalSpy loaded(CMessageDB::instance(), &CMessageDB::signal_getprojectmessage);
    // The signal stands for scrolling to the end of the list. The answer holds the ids 19 to 25,
    // of which 19 and 20 are already there, so 20 rows grow to 25 and not to 27.
    emit view->listWidget()->reachedBottom();
    QVERIFY(loaded.wait());
    QTRY_COMPARE(rowIds(*view, kId).size(), 25);
    QCOMPARE(rowIds(*view, kId).first(), qint64(25));
    expected.clear();
    for (qint64 id = 25; id >= 1; --id)
        expected << id;
    QCOMPARE(rowIds(*view, kId), expected);
    QCOMPARE(headerText(m_service.requestsTo(kFindPath, 2).at(1), "start"), QStringLiteral("20"));

    // Everything is loaded: reaching the bottom only takes the loading row away.
    view->listWidget()->showLoadingRow();
    // All 25 of the promised 25 are loaded, so this must not ask again. The flush below gives a
    // stray request time to arrive before the requests are counted.
    emit view->listWidget()->reachedBottom();
    QVERIFY(!view->listWidget()->loadingRow());
    QVERIFY(servicetest::flushRequests(m_service));
    QCOMPARE(m_service.server.requestsTo(kFindPath).size(), 2);
}

void TestProjectNotifyWidget::firstNoticesThatDoNotComeSayWhy_data()
{
    orvtest::addFailedAnswerRows(QStringLiteral("通知加载失败"));
}

// The first notices that do not come: the empty page says why (not that
// there are none) and 重新加载 asks again.
void TestProjectNotifyWidget::firstNoticesThatDoNotComeSayWhy()
{
    QFETCH(int, answer);
    QFETCH(QString, reason);
    // A named local, so that it lasts to the end of the case and covers both failing requests, the
    // first load and the later reload.
    const orvtest::FailedAnswerTimeout timeout(answer);
    m_service.server.route("POST", kFindPath, orvtest::failedAnswer(answer));
    CProjectNotifyWidget view;
    view.resize(400, 570);
    view.show();
    view.activatePage(1);
    auto *text = view.findChild<QLabel *>(QStringLiteral("label_2"));
    auto *retry = view.findChild<QPushButton *>(QStringLiteral("retryButton"));
    QVERIFY(retry);
    // The button exists from the start and is only made visible by a failure, which is why it is
    // found first and then waited for.
    QTRY_VERIFY(retry->isVisible());
    QVERIFY(view.showsEmptyPage());
    QCOMPARE(text->text(), reason);

    // The good answer has to replace the failing one before the click, since the click sends the
    // request.
    m_service.answer(kFindPath, page(records(1, 6), 6));
    retry->click();
    QTRY_COMPARE(rowIds(view, kId).size(), 6);
    QVERIFY(!view.showsEmptyPage());
    QVERIFY(!retry->isVisible());
    // The label goes back to its usual text when rows arrive. Otherwise a list that is emptied
    // later would still give the old reason.
    QCOMPARE(text->text(), QStringLiteral("你当前没有消息"));

    // Over the rows shown, a reload that does not come leaves them.
    m_service.server.route("POST", kFindPath, orvtest::failedAnswer(answer));
    // The sorts of failure behind this case do not all come through the same signal, so both are
    // watched and either one ends the wait.
    QSignalSpy refused(CMessageDB::instance(), &CMessageDB::signal_request_refused);
    QSignalSpy failed(CMessageDB::instance(), &CMessageDB::signal_request_failed);
    view.activatePage(1);
    QTRY_VERIFY(refused.count() + failed.count() > 0);
    // Lets the page handle whatever the failure has queued. The checks after it expect no change,
    // and without this they could pass simply by being too early.
    QCoreApplication::processEvents();
    QVERIFY(!view.showsEmptyPage());
    QCOMPARE(rowIds(view, kId).size(), 6);
}

void TestProjectNotifyWidget::aFurtherPageThatDoesNotComeOffersItselfAgain_data()
{
    orvtest::addFailedAnswerRows(QStringLiteral("通知加载失败"));
}

// The loading row of a further page gives way to the reason and 重试 (the
// rows stay); 重试 asks for the same page again.
void TestProjectNotifyWidget::aFurtherPageThatDoesNotComeOffersItselfAgain()
{
    QFETCH(int, answer);
    QFETCH(QString, reason);
    // 20 rows of a promised 25, so reaching the bottom asks for a second page.
    auto view = loadedPage(records(1, 20), 25);
    QVERIFY(view);
    const orvtest::FailedAnswerTimeout timeout(answer);
    m_service.server.route("POST", kFindPath, orvtest::failedAnswer(answer));
    view->listWidget()->showLoadingRow();
    emit view->listWidget()->reachedBottom();
    // The failure row takes the place of the loading row; both are rows of the list but not
    // notices, and the 20 notices above stay as they are.
    QTRY_VERIFY(view->listWidget()->failureRow());
    QVERIFY(!view->listWidget()->loadingRow());
    auto *row = view->listWidget()->itemWidget(view->listWidget()->failureRow());
    QCOMPARE(row->findChild<QLabel *>(QStringLiteral("failureText"))->text(), reason);
    QCOMPARE(rowIds(*view, kId).size(), 20);

    m_service.answer(kFindPath, page(records(21, 5), 25));
    row->findChild<QPushButton *>(QStringLiteral("btnRetry"))->click();
    QTRY_COMPARE(rowIds(*view, kId).size(), 25);
    QTRY_VERIFY(!view->listWidget()->loadingRow() && !view->listWidget()->failureRow());
    // The requests so far started at 0, 20 and 20. The page that failed must not move the start
    // on, or the records 21 to 25 would be skipped.
    QCOMPARE(headerText(m_service.requestsTo(kFindPath, 3).at(2), "start"), QStringLiteral("20"));
}

// A service that has no notices for the user answers an empty list: the
// page says there are none, and offers no reload.
void TestProjectNotifyWidget::noNoticesAtAllSayThereAreNone()
{
    // An empty answer is still a finished load: the store reports it and the page rebuilds, so
    // loadedPage returns a page here and not null.
    auto view = loadedPage({});
    QVERIFY(view);
    QVERIFY(view->showsEmptyPage());
    QCOMPARE(view->findChild<QLabel *>(QStringLiteral("label_2"))->text(), QStringLiteral("你当前没有消息"));
    QVERIFY(!view->findChild<QPushButton *>(QStringLiteral("retryButton"))->isVisible());
    QCOMPARE(rowIds(*view, kId).size(), 0);
}

// The service's total promised more, the next page came empty: the loading
// row goes and no failure is shown under the rows.
void TestProjectNotifyWidget::anEmptyFurtherPageEndsTheListWithoutAFailure()
{
    auto view = loadedPage(records(1, 20), 25);
    QVERIFY(view);
    m_service.answer(kFindPath, page({}, 25));
    QSignalSpy loaded(CMessageDB::instance(), &CMessageDB::signal_getprojectmessage);
    view->listWidget()->showLoadingRow();
    emit view->listWidget()->reachedBottom();
    QVERIFY(loaded.wait());
    QTRY_VERIFY(!view->listWidget()->loadingRow());
    QVERIFY(!view->listWidget()->failureRow());
    QCOMPARE(rowIds(*view, kId).size(), 20);
    // 20 rows are fewer than the promised 25, but an empty page ends the list all the same. If the
    // store went by the total alone, each arrival at the bottom would ask for the same empty page
    // again.
    QVERIFY(!CMessageDB::instance()->hasMoreProjectMessages(CMessageDB::MessageKind_Project));
}

void TestProjectNotifyWidget::severalReportsBeforeOnePaintRebuildOnce()
{
    auto view = loadedPage(records(1, 3));
    QVERIFY(view);
    // The count is compared with its value at this point, not with a fixed number, as loading may
    // have taken more than one rebuild.
    const int before = view->reloads;
    emit CMessageDB::instance()->signal_getprojectmessage();
    emit CMessageDB::instance()->signal_getprojectmessage();
    view->repaint();
    // Two reports lead to one rebuild at the next paint. The second repaint then adds none, so the
    // request to rebuild is used up and not repeated with every paint.
    QCOMPARE(view->reloads, before + 1);
    view->repaint();
    QCOMPARE(view->reloads, before + 1);
}

void TestProjectNotifyWidget::unreadCountIsTheUnreadRowsUntilAllAreMarkedRead()
{
    // Every third record unread: 1, 4, 7, 10 of ten rows.
    QList<Record> rows = records(1, 10);
    for (Record &r : rows)
        r.readFlag = (r.id - 1) % 3 == 0 ? 0 : 1;
    auto view = loadedPage(rows);
    QVERIFY(view);
    QCOMPARE(rowIds(*view, kId).size(), 10);
    QCOMPARE(view->unreadCount(), 4);
    view->markAllRead();
    QCOMPARE(view->unreadCount(), 0);
    // One request marks the whole list as read; it is not sent once for each of the four unread
    // rows.
    QCOMPARE(m_service.requestsTo(kReadPath).size(), 1);
}

// The column tab is expected in payload[1] and second in payload[2]. Category 0 leads to page 0,
// sub-page 1, and category 5 to page 13, sub-page 12, while the kind picks the tab. In the rows
// that open nothing the remaining numbers are placeholders that are not compared.
void TestProjectNotifyWidget::recordKindsOpenTheirPages_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("navId");
    QTest::addColumn<int>("subId");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("second");

    QTest::newRow("project activity") << 0 << 101101100 << true << 0 << 1 << 6 << 0;
    QTest::newRow("company activity") << 5 << 101101102 << true << 13 << 12 << 2 << 0;
    QTest::newRow("project, 101105007") << 0 << 101105007 << true << 0 << 1 << 15 << 1;
    QTest::newRow("project, 101105008") << 0 << 101105008 << true << 0 << 1 << 15 << 0;
    QTest::newRow("project, 101105009") << 0 << 101105009 << true << 0 << 1 << 14 << 0;
    QTest::newRow("joined a company") << 5 << 101110001 << true << 13 << 12 << 5 << 0;
    QTest::newRow("left a company") << 5 << 101110002 << true << 13 << 12 << 5 << 0;
    // A kind without a tab of its own still opens the project, on tab 0, and is not turned away.
    QTest::newRow("another kind") << 0 << 42 << true << 0 << 1 << 0 << 0;
    QTest::newRow("project deleted by an administrator") << 0 << 101100102 << false << -1 << -1 << 0 << 0;
    QTest::newRow("a category without a page") << 1 << 101101100 << false << -1 << -1 << 0 << 0;
}

void TestProjectNotifyWidget::recordKindsOpenTheirPages()
{
    QFETCH(int, category);
    QFETCH(int, kind);
    QFETCH(bool, opens);
    QFETCH(int, navId);
    QFETCH(int, subId);
    QFETCH(int, tab);
    QFETCH(int, second);

    NavigateParam param;
    // The mapping needs no page, window or service: it fills the parameter and its result says
    // whether there is anything to open.
    QCOMPARE(CProjectNotifyWidget::navigationFor(category, 7001, kind, param), opens);
    if (!opens)
        return;
    QCOMPARE(param.navId, navId);
    QCOMPARE(param.subId, subId);
    QCOMPARE(param.objectId, qint64(7001));
    // payload[0] is 1 for every record that opens something, whatever its kind, and the tab
    // follows in payload[1].
    QCOMPARE(param.payload[0], qint64(1));
    QCOMPARE(param.payload[1], qint64(tab));
    QCOMPARE(param.payload[2], qint64(second));
}

// Each row gives the record, the service's answer, the id that must be asked about and the page
// that must open. The id asked about is the record's own task id, 8001 for record 1, unless a
// child task or a company kind puts another in its place.
void TestProjectNotifyWidget::allowedEntryOpensTheRecordsPage_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("category");
    QTest::addColumn<qint64>("childTaskId");
    QTest::addColumn<QString>("ext1");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<qint64>("askedId");
    QTest::addColumn<int>("openedNavId"); // -1: nothing opened

    const QByteArray allowed = R"({"taskId":8001,"state":2,"isGetInto":1})";
    QTest::newRow("project, its task id")
        << 101101100 << 0 << qint64(0) << QString() << allowed << qint64(8001) << 0;
    // A child task id other than 0 goes before the record's own: 9123 is asked about and opened,
    // although the answer still names 8001.
    QTest::newRow("a sub-project opens the child")
        << 101101100 << 0 << qint64(9123) << QString() << allowed << qint64(9123) << 0;
    // The category is 0 as in the project rows, so it is the kind that leads to the company page
    // here and makes ext1 the id.
    QTest::newRow("company kinds open ext1")
        << 101110001 << 0 << qint64(0) << QStringLiteral("7001") << allowed << qint64(7001) << 13;
    QTest::newRow("entry refused") << 101101100 << 0 << qint64(0) << QString()
                                   << QByteArray(R"({"taskId":8001,"state":2,"isGetInto":0})") << qint64(8001)
                                   << -1;
    // The service is asked in this case too and says yes; the kind alone keeps the page from
    // opening.
    QTest::newRow("deleted project, even when allowed")
        << 101100102 << 0 << qint64(0) << QString() << allowed << qint64(8001) << -1;
    QTest::newRow("no data") << 101101100 << 0 << qint64(0) << QString() << QByteArray("null") << qint64(8001)
                             << -1;
}

// A click does not open anything by itself. It asks the service whether the user may enter, and
// only a positive answer leads to a navigation in the main window, which the recording page notes
// down.
void TestProjectNotifyWidget::allowedEntryOpensTheRecordsPage()
{
    QFETCH(int, kind);
    QFETCH(int, category);
    QFETCH(qint64, childTaskId);
    QFETCH(QString, ext1);
    QFETCH(QByteArray, answer);
    QFETCH(qint64, askedId);
    QFETCH(int, openedNavId);

    // The window has to exist before the click, since the navigation is carried out there.
    m_window = shownMainWindow();
    QVERIFY(m_window);
    Record record;
    record.id = 1;
    record.kind = kind;
    record.category = category;
    record.childTaskId = childTaskId;
    record.ext1 = ext1;
    auto view = loadedPage({record});
    QVERIFY(view);
    m_service.answer(kGoIntoPath, answer);
    QSignalSpy answered(CWebService::instance(), &CWebService::signal_isGoIntoTask);
    view->onListWidgetItemClicked(itemOf(*view, 1, kId));
    QVERIFY(answered.wait());
    QCOMPARE(headerText(m_service.requestsTo(kGoIntoPath).at(0), "taskId"), QString::number(askedId));
    if (openedNavId < 0) {
        // Gives a navigation that was posted by mistake the chance to be carried out. Without it
        // the count of zero would prove nothing.
        m_window->repaint();
        QCOMPARE(RecordingPage::requests().size(), 0);
        return;
    }
    QTRY_COMPARE(m_window->currentNavId(), openedNavId);
    QCOMPARE(RecordingPage::requests().size(), 1);
    // What is opened has to be the same id that was asked about, including the child task and the
    // company.
    QCOMPARE(RecordingPage::requests().at(0).objectId, askedId);
}

void TestProjectNotifyWidget::entryCheckAnswersOnlyItsOwnRequest()
{
    m_window = shownMainWindow();
    QVERIFY(m_window);
    auto view = loadedPage(records(1, 2));
    QVERIFY(view);
    // The page's own check is never answered; another caller asks about the
    // same project and is allowed in.
    m_service.server.route("POST", kGoIntoPath,
        {orvtest::Answer::never(),
            orvtest::Answer::envelopeRaw(200, R"({"taskId":8002,"state":2,"isGetInto":1})")});
    // This signal reaches everyone who listens, the page included, and the answer carries the same
    // project id as the page's own pending check. Only the request tells them apart, so a page
    // that compared ids would wrongly open the project here.
    QSignalSpy answered(CProjectManager::instance(), &CProjectManager::signal_response_isgointoxm);
    view->onListWidgetItemClicked(itemOf(*view, 2, kId));
    // A second click on the same row while its check is pending asks nothing.
    view->onListWidgetItemClicked(itemOf(*view, 2, kId));
    // Two clicks but one request: the pending check makes the second click do nothing.
    QCOMPARE(m_service.requestsTo(kGoIntoPath).size(), 1);
    CProjectManager::instance()->IsGoIntoXm(8002, 0, false);
    QVERIFY(answered.wait());
    m_window->repaint();
    QCOMPARE(RecordingPage::requests().size(), 0);
    // One request from the page and one from the other caller. The page has not taken the other
    // answer as a reason to ask again.
    QCOMPARE(m_service.requestsTo(kGoIntoPath, 2).size(), 2);
}

void TestProjectNotifyWidget::aFailedEntryCheckLetsTheRowBeClickedAgain_data()
{
    orvtest::addFailedAnswerRows(QString());
}

// An entry check that ends without its answer does not leave the row deaf:
// the next click asks again, and an allowed entry opens the project.
void TestProjectNotifyWidget::aFailedEntryCheckLetsTheRowBeClickedAgain()
{
    QFETCH(int, answer);
    m_window = shownMainWindow();
    QVERIFY(m_window);
    auto view = loadedPage(records(1, 2));
    QVERIFY(view);
    const orvtest::FailedAnswerTimeout timeout(answer);
    m_service.server.route("POST", kGoIntoPath, orvtest::failedAnswer(answer));
    QSignalSpy answered(CWebService::instance(), &CWebService::signal_isGoIntoTask);
    // Some failures come as an answer without permission, others as a failed request, so both
    // signals are watched and the first to come ends the wait.
    QSignalSpy failed(CProjectManager::instance(), &CProjectManager::signal_request_failed);
    view->onListWidgetItemClicked(itemOf(*view, 2, kId));
    // Allows ten seconds, longer than the usual wait of QTRY_VERIFY, because some of these answers
    // end only when a time limit runs out.
    QTRY_VERIFY_WITH_TIMEOUT(answered.count() + failed.count() > 0, 10000);
    // The page has to learn of the failure as well before it accepts the row again, so queued
    // events are delivered before the second click.
    QCoreApplication::processEvents();
    QCOMPARE(RecordingPage::requests().size(), 0);

    m_service.answer(kGoIntoPath, R"({"taskId":8002,"state":2,"isGetInto":1})");
    view->onListWidgetItemClicked(itemOf(*view, 2, kId));
    QTRY_COMPARE(m_window->currentNavId(), int(NavigateParam::kProjects));
    QCOMPARE(RecordingPage::requests().size(), 1);
    QCOMPARE(RecordingPage::requests().at(0).objectId, qint64(8002));
}

void TestProjectNotifyWidget::clearingEmptiesTheListAndTheService()
{
    auto view = loadedPage(records(1, 5));
    QVERIFY(view);
    view->clearAll();
    QCOMPARE(view->listWidget()->count(), 0);
    QVERIFY(view->showsEmptyPage());
    QCOMPARE(view->unreadCount(), 0);
    QCOMPARE(m_service.requestsTo(kDeletePath).size(), 1);
    // The store is emptied together with the list. If it kept the records, the next rebuild would
    // bring the cleared rows back.
    QVERIFY(CMessageDB::instance()->projectBehaviours().isEmpty());
    // The same records again come back as new rows.
    m_service.answer(kFindPath, page(records(1, 5)));
    QSignalSpy loaded(CMessageDB::instance(), &CMessageDB::signal_getprojectmessage);
    // The check that keeps a record from getting two rows must forget the cleared ids, or these
    // five would be taken for duplicates and left out.
    view->activatePage(1);
    QVERIFY(loaded.wait());
    QTRY_COMPARE(rowIds(*view, kId).size(), 5);
}

void TestProjectNotifyWidget::aSelectedRowStaysReadable()
{
    auto view = loadedPage(records(1, 3));
    QVERIFY(view);
    QListWidgetItem *item = itemOf(*view, 2, kId);
    QVERIFY(item);
    // Lightness runs from 0 to 255, so above 230 means an almost white background behind the
    // selected row.
    QVERIFY2(selectedRowBackground(*view, item).lightness() > 230,
        "the clicked row turns dark under its blue name");
}

void TestProjectNotifyWidget::onlyRowsNearTheViewHaveWidgets()
{
    auto view = loadedPage(records(1, 300));
    QVERIFY(view);
    QCOMPARE(rowIds(*view, kId).size(), 300);
    // The whole rows that fit, plus 2 for rows cut off at the top and bottom. The limit below adds
    // the margin once above and once below the view: with a view of 560, rows of 70 and a margin
    // of 5 this would be 560 / 70 + 2 = 10, and 20 widgets at the most.
    const int visibleRows = view->listWidget()->viewport()->height() / CProjectNotifyWidget::kRowHeight + 2;
    QVERIFY2(view->rowWidgetCount() <= visibleRows + CProjectNotifyWidget::kRowMargin * 2,
        qPrintable(QString::number(view->rowWidgetCount())));
    // The newest notice is at the top and has its widget; the oldest, 299 rows further down, has
    // none yet.
    QVERIFY(view->rowWidget(300));
    QVERIFY(!view->rowWidget(1));
    QCOMPARE(view->rowWidget(300)->findChild<QLabel *>(QStringLiteral("labelName"))->text(),
        QStringLiteral("王磊"));

    QScrollBar *bar = view->listWidget()->verticalScrollBar();
    bar->setValue(bar->maximum());
    // Widgets for the new position are made after the scrolling, so they are waited for. Those at
    // the top must be gone from their rows by then, or the number would grow with every scroll.
    QTRY_VERIFY(view->rowWidget(1));
    QVERIFY(!view->rowWidget(300));
    QVERIFY(view->rowWidgetCount() <= visibleRows + CProjectNotifyWidget::kRowMargin * 2);
}

void TestProjectNotifyWidget::rowWidgetsScrolledAwayShowTheRowsComingIntoView()
{
    auto view = loadedPage(records(1, 300));
    QVERIFY(view);
    CListWidget *list = view->listWidget();
    QTRY_VERIFY(view->rowWidget(300));
    // Remembers the widgets of the first screen, to show at the end that scrolling made no new
    // ones.
    const QList<CNewsItemWidget *> madeFirst = list->viewport()->findChildren<CNewsItemWidget *>();
    QScrollBar *bar = list->verticalScrollBar();
    // Jumps that leave no row in common with the position before, in both directions, so that
    // every widget has to take over another row.
    for (const int value : {bar->maximum() / 2, bar->maximum(), bar->maximum() / 3, 0}) {
        bar->setValue(value);
        QTRY_VERIFY(view->rowWidgetCount() > 0);
        int shown = 0;
        for (int i = 0; i < list->count(); ++i) {
            Record record;
            record.id = list->item(i)->data(kId).toLongLong();
            CNewsItemWidget *row = view->rowWidget(record.id);
            if (!row)
                continue;
            ++shown;
            // A widget that was moved to another row must also have taken over its id, or its
            // delete action would report the wrong notice.
            QCOMPARE(row->id(), record.id);
            QVERIFY(row->isVisible());
            // The name expected for a row is worked out from its id with the same helper that
            // built the answer, so a widget still showing its former row's name is found out.
            QCOMPARE(row->findChild<QLabel *>(QStringLiteral("labelName"))->toolTip(),
                wire(record).value(QStringLiteral("personName")).toString());
        }
        // Every widget the page counts belongs to a row of the list; none is left over from an
        // earlier position.
        QCOMPARE(shown, view->rowWidgetCount());
    }
    // The widgets made for the first screen served every other.
    for (CNewsItemWidget *row : list->viewport()->findChildren<CNewsItemWidget *>())
        QVERIFY(madeFirst.contains(row));
}

void TestProjectNotifyWidget::pendingReviewOpensTheDecisionUntilItIsSent_data()
{
    // The mode is the number the decision is sent with: 2 for approving, 3 for rejecting.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::newRow("approve") << QStringLiteral("btnApprove") << 2 << QStringLiteral("同意审核");
    QTest::newRow("reject") << QStringLiteral("btnReject") << 3 << QStringLiteral("拒绝审核");
}

void TestProjectNotifyWidget::pendingReviewOpensTheDecisionUntilItIsSent()
{
    QFETCH(QString, button);
    QFETCH(int, mode);
    QFETCH(QString, title);
    m_window = shownMainWindow();
    QVERIFY(m_window);
    // Notice 2 carries a review waiting for the user, notice 3 one already
    // approved, notice 1 none.
    auto review = [](qint64 id, qint64 arcId, int status) {
        // The id ties the review to the notice with the same number, while arcId names what is
        // reviewed. Status 1 is a review still waiting and 2 one that is approved, so only notice
        // 2 may offer the buttons.
        return QVariantMap {{QStringLiteral("id"), id}, {QStringLiteral("arcId"), arcId},
            {QStringLiteral("fileName"), QStringLiteral("预算.xlsx")}, {QStringLiteral("arcStatus"), status}};
    };
    m_service.answer(kFindPath, page(records(1, 3), -1, {review(2, 9102, 1), review(3, 9103, 2)}));
    auto view = std::make_unique<CProjectNotifyWidget>();
    view->resize(450, 559);
    view->show();
    view->activatePage(1);
    QTRY_COMPARE(rowIds(*view, kId).size(), 3);
    // The row widget can come a little later than the rows, so it is waited for before the other
    // two are looked at.
    QTRY_VERIFY(view->rowWidget(2) && view->rowWidget(2)->hasReviewControls());
    QVERIFY(!view->rowWidget(1)->hasReviewControls());
    QVERIFY(!view->rowWidget(3)->hasReviewControls());
    QVERIFY(view->rowWidget(2)->findChild<QWidget *>(QStringLiteral("reviewWidget"))->isVisible());

    view->rowWidget(2)->findChild<QPushButton *>(button)->click();
    // The decision opens as the current popup. The cast gives null if the click opened nothing or
    // some other dialog.
    auto *judge = qobject_cast<CJudgeWindow *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(judge);
    QVERIFY(judge->isVisible());
    QCOMPARE(judge->findChild<QLabel *>(QStringLiteral("label"))->text(), title);
    const QString statusPath = QStringLiteral("/tc/taskService/updateTaskArcStatus");
    // The answer is scripted before the confirmation, since that sends the request and an
    // unscripted one would be refused.
    m_service.answer(statusPath, "true");
    judge->findChild<QTextEdit *>(QStringLiteral("messageTextEdit"))->setPlainText(QStringLiteral("请补充"));
    judge->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    const auto sent = m_service.requestsTo(statusPath);
    QCOMPARE(sent.size(), 1);
    // The request has to name the reviewed document, 9102, and not the notice, 2.
    QCOMPARE(sent.first().header("arcId"), QByteArray("9102"));
    QCOMPARE(sent.first().header("arcStatus"), QByteArray::number(mode));
    // Once the decision is sent the notice stops offering it, in the row as well as in the page's
    // own record, so it cannot be decided twice.
    QVERIFY(!view->rowWidget(2)->hasReviewControls());
    QVERIFY(!view->isPendingReview(2));

    // The controls of a notice that carries no review open nothing.
    view->rowWidget(1)->onControlClicked(mode);
    QVERIFY(!qobject_cast<CJudgeWindow *>(CWidgetManager::instance()->currentPopup())
        || !CWidgetManager::instance()->currentPopup()->isVisible());
}

ORV_TEST_CLASS(TestProjectNotifyWidget);

#include "tst_cprojectnotifywidget.moc"
