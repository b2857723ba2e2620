// CSummaryManager's own task lists against the loopback service: the request
// keys as sent (filters left out at their empty values), a first page that
// replaces everything, a later page that skips a repeated task, the kinds
// kept apart, the counters, and failed replies that change nothing.
#include <core/cwebservice.h>
#include <core/serviceurls.h>
#include <data/organisation/cusermanager.h>
#include <projects/csummarymanager.h>
#include <support/loopbackserver.h>
#include <support/testregistry.h>

#include <QSignalSpy>
#include <QUrl>
#include <QtTest>

namespace {

// Answers are routed and requests counted under these exact paths, so a path that differs from the
// one CSummaryManager posts to leaves a test waiting until it times out.
const QString kMyItems = QStringLiteral("/tc/schedule/itemService/findMyItemList");
const QString kManaged = QStringLiteral("/tc/schedule/itemService/findMyManageItemList");
const QString kStatistics = QStringLiteral("/tc/schedule/itemService/findMyItemStaticticsBo");

// Builds the data part of a list reply, one row per id in the given order. page({3, 4}) has the
// rows 3 and 4 and then a bare 7; page({}) gives {"list":[7]}, which still carries a list array
// and so counts as an empty page, not as a failed reply.
QByteArray page(const QList<qint64> &ids)
{
    QByteArray rows;
    for (qint64 id : ids) {
        if (!rows.isEmpty())
            rows += ',';
        // One arg() call fills both %1 markers, so id 3 gets the title 任务3.
        rows += QStringLiteral("{\"id\":%1,\"title\":\"任务%1\",\"status\":1}").arg(id).toUtf8();
    }
    // A row that is no object is skipped.
    return "{\"list\":[" + rows + (rows.isEmpty() ? "" : ",") + "7]}";
}

// Keeps the order and any repeats of the items, so one comparison of ids checks content, order and
// duplicates together.
QList<qint64> ids(const QList<ScheduleItemBean> &items)
{
    QList<qint64> out;
    for (const auto &item : items)
        out << item.id;
    return out;
}

// Header values are percent-decoded before comparing; a null value gives a null string, so an
// absent header never equals a non-empty expected text.
QString header(const orvtest::RecordedRequest &request, const char *name)
{
    const QByteArray value = request.header(name);
    return value.isNull() ? QString() : QUrl::fromPercentEncoding(value);
}

// Sets only the paging and leaves each filter at its MyItemQuery default. With 20 rows a page,
// start 0 asks for the first page and start 20 for the second.
MyItemQuery pageQuery(int start)
{
    MyItemQuery query;
    query.start = start;
    query.pageSize = 20;
    return query;
}

} // namespace

class TestSummaryManager : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void requestKeysLeaveEmptyFiltersOut_data();
    void requestKeysLeaveEmptyFiltersOut();
    void firstPageReplacesLaterPageSkipsRepeats();
    void kindsStayApart();
    void countersStayZeroUntilTheirReply();
    void failedReplyChangesNothing_data();
    void failedReplyChangesNothing();
    void countersWithoutTheirRecordStay();

private:
    void answerNext(const QString &path, const QByteArray &dataJson, int code = 200);
    QList<qint64> listAfter(
        void (CSummaryManager::*request)(const MyItemQuery &), const MyItemQuery &query, int kind);

    // One server serves the whole class; init() closes it and listens again, so its address may
    // change from test to test.
    orvtest::LoopbackServer m_server;
};

// Qt Test runs this before each test function and each data row. The managers are singletons that
// outlive a test, so without the resets a list or counter filled by one test would be seen by the
// next.
void TestSummaryManager::init()
{
    m_server.close();
    m_server.clearRoutes();
    m_server.clearRequests();
    // The address is known only once the server listens, so the service URLs are built after it
    // and before any request goes out.
    const QString base = m_server.listen();
    QVERIFY(!base.isEmpty());
    ServiceUrls::build(base);
    CUserManager::instance()->resetForTesting();
    UserInfo user;
    // The key test expects this token in the proxyUserToken header.
    user.proxyUserToken = QStringLiteral("tok-summary");
    user.curUser.id = 3001;
    CUserManager::instance()->setUserInfo(user);
    CSummaryManager::instance()->resetForTesting();
}

// Sets the answer for later POSTs to the path; calling it again for the same path changes the
// answer, which the paging and failure tests rely on. The data goes in as raw JSON, so it can also
// be null or an object without a list.
void TestSummaryManager::answerNext(const QString &path, const QByteArray &dataJson, int code)
{
    m_server.route("POST", path, orvtest::Answer::envelopeRaw(code, dataJson));
}

// Sends one request and returns the manager's list of that kind once the list signal has come. On
// a timeout, or when the first signal names another kind, it returns {-1}: no test uses that id,
// so the comparison fails, whereas an empty list could pass for a real result.
QList<qint64> TestSummaryManager::listAfter(
    void (CSummaryManager::*request)(const MyItemQuery &), const MyItemQuery &query, int kind)
{
    QSignalSpy lists(CSummaryManager::instance(), &CSummaryManager::signal_response_wdrwlist);
    (CSummaryManager::instance()->*request)(query);
    if (!lists.wait(5000) || lists.first().at(0).toInt() != kind)
        return {-1};
    return ids(CSummaryManager::instance()->myTasks(kind));
}

// Each expected entry is name=value, and nothing after the sign means the header must be absent,
// not sent empty. Unset is 0 for the two ids but -1 for status and timeType, where 0 is a real
// value: the second row expects status=0 to be sent.
void TestSummaryManager::requestKeysLeaveEmptyFiltersOut_data()
{
    QTest::addColumn<qint64>("taskId");
    QTest::addColumn<qint64>("teamId");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("timeType");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no filter") << qint64(0) << qint64(0) << -1 << -1
                               << QStringList {"start=40", "pageSize=20",
                                      "taskId=", "taskTeamId=", "status=", "timeType="};
    // The task id is 2^53 + 1, the first whole number a double can't hold; a detour through double
    // would send 9007199254740992.
    QTest::newRow("every filter") << qint64(9007199254740993LL) << qint64(12) << 0 << 2
                                  << QStringList {"start=40", "pageSize=20", "taskId=9007199254740993",
                                         "taskTeamId=12", "status=0", "timeType=2"};
}

void TestSummaryManager::requestKeysLeaveEmptyFiltersOut()
{
    QFETCH(qint64, taskId);
    QFETCH(qint64, teamId);
    QFETCH(int, status);
    QFETCH(int, timeType);
    QFETCH(QStringList, expected);
    answerNext(kMyItems, page({}));
    MyItemQuery query = pageQuery(40);
    query.taskId = taskId;
    query.taskTeamId = teamId;
    query.status = status;
    query.timeType = timeType;
    CSummaryManager::instance()->findMyItemList(query);
    // Only the arrival of the request matters here, so the test doesn't wait for the manager to
    // handle the reply.
    QVERIFY(m_server.waitForRequestsTo(kMyItems));
    const orvtest::RecordedRequest sent = m_server.requestsTo(kMyItems).value(0);
    QCOMPARE(header(sent, "proxyUserToken"), QStringLiteral("tok-summary"));
    for (const QString &pair : expected) {
        // "taskId=" splits into taskId and an empty value, "status=0" into status and "0", which
        // isn't empty and so must have been sent.
        const QString name = pair.section('=', 0, 0);
        const QString value = pair.section('=', 1);
        if (value.isEmpty())
            QVERIFY2(!sent.hasHeader(name.toLatin1()), qPrintable(name));
        else
            QCOMPARE(header(sent, name.toLatin1().constData()), value);
    }
}

// The start of the query decides between replacing and appending: start 0 gives 1, 2, 3; start 20
// with rows 3 and 4 adds only the 4; start 0 with row 8 drops all of them.
void TestSummaryManager::firstPageReplacesLaterPageSkipsRepeats()
{
    answerNext(kMyItems, page({1, 2, 3}));
    QCOMPARE(listAfter(&CSummaryManager::findMyItemList, pageQuery(0), 0), (QList<qint64> {1, 2, 3}));
    answerNext(kMyItems, page({3, 4}));
    // Has to be set before the request. It also checks that the repeat is reported, since Qt Test
    // fails a test whose announced message never comes.
    QTest::ignoreMessage(QtDebugMsg, "所有任务-重复任务id：3");
    QCOMPARE(listAfter(&CSummaryManager::findMyItemList, pageQuery(20), 0), (QList<qint64> {1, 2, 3, 4}));
    answerNext(kMyItems, page({8}));
    QCOMPARE(listAfter(&CSummaryManager::findMyItemList, pageQuery(0), 0), (QList<qint64> {8}));
}

void TestSummaryManager::kindsStayApart()
{
    answerNext(kMyItems, page({1, 2}));
    answerNext(kManaged, page({5}));
    QCOMPARE(listAfter(&CSummaryManager::findMyItemList, pageQuery(0), 0), (QList<qint64> {1, 2}));
    QCOMPARE(listAfter(&CSummaryManager::findMyManageItemList, pageQuery(0), 1), (QList<qint64> {5}));
    // Kind 0 is read again after the managed list has arrived, to show that filling kind 1 left it
    // alone; kind 2, which neither request fills, stays empty.
    QCOMPARE(ids(CSummaryManager::instance()->myTasks(0)), (QList<qint64> {1, 2}));
    QVERIFY(CSummaryManager::instance()->myTasks(2).isEmpty());
}

void TestSummaryManager::countersStayZeroUntilTheirReply()
{
    CSummaryManager *manager = CSummaryManager::instance();
    QCOMPARE(manager->myTaskStatistics().totalNum, 0);
    // Three different numbers, so a counter read from the wrong key would show.
    answerNext(kStatistics, "{\"totalNum\":12,\"manageNum\":4,\"participantNum\":8}");
    QSignalSpy counters(manager, &CSummaryManager::signal_response_getwdrwstjxx);
    manager->findMyItemStatistics(0, 0, -1, -1);
    QVERIFY(counters.wait(5000));
    QCOMPARE(manager->myTaskStatistics().totalNum, 12);
    QCOMPARE(manager->myTaskStatistics().manageNum, 4);
    QCOMPARE(manager->myTaskStatistics().participantNum, 8);
}

// The first row fails by its code although its page is good; the others say 200 but hold no list
// array. The path picks the answer and the kind picks the request and the list read, so the two
// must agree in each row.
void TestSummaryManager::failedReplyChangesNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("code");
    QTest::newRow("all tasks, refused") << kMyItems << 0 << page({9}) << 500;
    // An answer that says OK but carries no list is no empty page.
    QTest::newRow("all tasks, no list") << kMyItems << 0 << QByteArray(R"({"count":3})") << 200;
    QTest::newRow("all tasks, no data") << kMyItems << 0 << QByteArray("null") << 200;
    QTest::newRow("managed tasks, list no array") << kManaged << 1 << QByteArray(R"({"list":{}})") << 200;
}

void TestSummaryManager::failedReplyChangesNothing()
{
    QFETCH(QString, path);
    QFETCH(int, kind);
    QFETCH(QByteArray, data);
    QFETCH(int, code);
    auto request = kind == 0 ? &CSummaryManager::findMyItemList : &CSummaryManager::findMyManageItemList;
    // A good page fills the list first: an untouched list then reads {1}, while one wrongly
    // emptied or replaced by page({9}) would differ.
    answerNext(path, page({1}));
    QCOMPARE(listAfter(request, pageQuery(0), kind), (QList<qint64> {1}));
    answerNext(path, data, code);
    // Both spies start after the good page, so the zero count of list signals covers the failing
    // request alone.
    QSignalSpy lists(CSummaryManager::instance(), &CSummaryManager::signal_response_wdrwlist);
    QSignalSpy failed(CSummaryManager::instance(), &CSummaryManager::signal_response_listfailed);
    (CSummaryManager::instance()->*request)(pageQuery(0));
    QVERIFY(failed.wait(5000));
    QCOMPARE(failed.first().at(0).toString(),
        kind == 0 ? QStringLiteral("findMyItemList") : QStringLiteral("findMyManageItemList"));
    QCOMPARE(lists.size(), 0);
    QCOMPARE(ids(CSummaryManager::instance()->myTasks(kind)), (QList<qint64> {1}));
}

// The counters are first set to 12, since a reset to zero couldn't be told from untouched counters
// otherwise.
void TestSummaryManager::countersWithoutTheirRecordStay()
{
    CSummaryManager *manager = CSummaryManager::instance();
    answerNext(kStatistics, "{\"totalNum\":12,\"manageNum\":4,\"participantNum\":8}");
    QSignalSpy counters(manager, &CSummaryManager::signal_response_getwdrwstjxx);
    manager->findMyItemStatistics(0, 0, -1, -1);
    QVERIFY(counters.wait(5000));
    answerNext(kStatistics, "null");
    // A reply without a record makes the manager emit nothing, so the test waits on the web
    // service's own signal instead.
    QSignalSpy replies(CWebService::instance(), &CWebService::signal_response_getwdrwstjxx);
    manager->findMyItemStatistics(0, 0, -1, -1);
    QVERIFY(replies.wait(5000));
    // Lets queued events run before counting, so that a late signal from the manager would still
    // be caught; the one counted belongs to the first reply.
    QCoreApplication::processEvents();
    QCOMPARE(counters.size(), 1);
    QCOMPARE(manager->myTaskStatistics().totalNum, 12);
}

ORV_TEST_CLASS(TestSummaryManager);

#include "tst_csummarymanager.moc"
