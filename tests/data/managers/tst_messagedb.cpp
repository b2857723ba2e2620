// CMessageDB end to end against the loopback service: the four lists with
// their reply shapes, the automatic paging of the audit and share lists (and
// its end when a page brings nothing new), the paging the pages drive, mark
// read, delete, and answering friend requests.
#include <data/im/cmessagedb.h>
#include <support/failedanswers.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>

#include <core/methodtype.h>
#include <data/datarequest.h>
#include <data/organisation/cusermanager.h>

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace servicetest;

namespace {

// The paths serve twice: to set the answer of the service and to look up what the store sent. They
// must match the store's requests exactly. kFlushPath is the exception, used by flush() alone.
const QString kFriendsPath = QStringLiteral("/tc/userContactService/findContactApply");
const QString kProjectPath = QStringLiteral("/tc/systemMessageService/findTaskMessage");
const QString kSharePath = QStringLiteral("/tc/systemMessageService/findShareMessage");
const QString kDynamicsPath = QStringLiteral("/tc/systemMessageService/findScheduleActionMessage");
const QString kAnswerPath = QStringLiteral("/tc/userContactService/addPersonToTeam");
const QString kDeleteOnePath = QStringLiteral("/tc/userContactService/deleteContactApply");
const QString kContactsPath = QStringLiteral("/tc/userContactService/getPersonContacts");
const QString kFlushPath = QStringLiteral("/flush");

// The one instance shared by all tests. Expectations such as an empty list after a refused answer
// hold only if the store is empty when a row begins.
CMessageDB *store()
{
    return CMessageDB::instance();
}

// A page of ids first..last under the list object of the kind (3: audits,
// 4: shares), with the service's total.
QByteArray pageJson(int kind, int first, int last, int count)
{
    // The count is written as given and need not match the ids, which lets a test claim more
    // messages than it delivers. With first above last the list is empty: pageJson(4, 1, 0, 3)
    // gives a count of 3 and no entries.
    QByteArray list;
    for (int id = first; id <= last; ++id) {
        if (!list.isEmpty())
            list += ',';
        list += "{\"id\":" + QByteArray::number(id) + ",\"title\":\"t\",\"fileName\":\"f\"}";
    }
    // Any kind other than the project one gets the share object, so callers should pass only these
    // two.
    const QByteArray object = kind == CMessageDB::MessageKind_Project ? "arcAuditBeanListObj" : "sharListObj";
    return "{\"" + object + "\":{\"count\":" + QByteArray::number(count) + ",\"list\":[" + list + "]}}";
}

// The request's parameters travel as headers, and the pair is compared as text. What "range" holds
// depends on the list: the automatic paging sends start plus 20, the paging driven by a page sends
// the page size 20.
QPair<QString, QString> startAndRange(const orvtest::RecordedRequest &request)
{
    return qMakePair(headerText(request, "start"), headerText(request, "range"));
}

} // namespace

// Most tests follow one pattern: set the answer of a path, put a spy on the store's signal, call
// the store, wait, then compare the cached lists and the recorded requests. Where the store is
// expected to stay silent, the test waits for the reply at CWebService instead, since there is no
// store signal to wait for.
class TestMessageDB : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void friendRequests();
    void friendRequestFailures_data();
    void friendRequestFailures();
    void projectMessageShapes_data();
    void projectMessageShapes();
    void automaticPaging_data();
    void automaticPaging();
    void pagingStopsWhenAPageAddsNothing_data();
    void pagingStopsWhenAPageAddsNothing();
    void activityPagingByThePage();
    void shareListAlwaysStartsAgain();
    void failedReloadKeepsTheMessages_data();
    void failedReloadKeepsTheMessages();
    void taskDynamics();
    void markRead_data();
    void markRead();
    void clearMessages();
    void answersOfReadAndClearAll_data();
    void answersOfReadAndClearAll();
    void removeMessage();
    void answerFriendRequest_data();
    void answerFriendRequest();
    void otherKindsAreIgnored();

private:
    // Waits until a request sent after everything before it was answered,
    // so that a request the store might still send has arrived too.
    void flush();
    void loadFriendRequests();
    ServiceFixture m_service;
};

// Runs before each test and each data row. The flush route is set here so that any test can call
// flush(); its code 500 does no harm, because flush() only counts the reply and never looks at the
// result.
void TestMessageDB::init()
{
    QVERIFY(m_service.start());
    m_service.server.route("POST", kFlushPath, orvtest::Answer::envelope(500));
}

void TestMessageDB::flush()
{
    // The request goes out through datarequest and not through the store, so it leaves the lists
    // under test alone. The watcher comes first, so the reply cannot be missed.
    ReplyWatcher reply(&CWebService::signal_response_gettlzdetail);
    datarequest::post(
        MethodType_GetTlzDetail, 0, m_service.server.url(kFlushPath).toString(), datarequest::tokenHeaders());
    QTRY_COMPARE(reply.count, 1);
}

void TestMessageDB::loadFriendRequests()
{
    // The start for several tests: requests 71 and 72, with a string between them that must be
    // skipped without losing the entry after it. Request 71 has a sender and a nick to compare, 72
    // has no nick until a later reply brings one.
    m_service.answer(kFriendsPath,
        R"([{"id":71,"fromId":3001,"fromNick":"小李","message":"加个好友"},"junk",{"id":72,"fromId":3002}])");
    QSignalSpy spy(store(), &CMessageDB::signal_getfriendrequestmessage);
    store()->GetMessages(CMessageDB::MessageKind_FriendRequest, false);
    QVERIFY(spy.wait());
}

void TestMessageDB::friendRequests()
{
    loadFriendRequests();
    const auto requests = m_service.requestsTo(kFriendsPath);
    QCOMPARE(headerText(requests.at(0), "proxyUserToken"), kToken);
    // The token is not counted among the request keys. None are left, so this list is asked for
    // without start or range: it is not paged.
    QVERIFY(requestKeys(requests.at(0)).isEmpty());
    QCOMPARE(store()->friendRequests().keys(), (QList<qint64> {71, 72}));
    FriendRequestRecord request;
    QVERIFY(store()->friendRequestById(2, 71, request));
    QCOMPARE(request.fromNick, QStringLiteral("小李"));
    // The lookup needs both the right kind and a known id: 71 exists but not under kind 3, and 73
    // does not exist under kind 2.
    QVERIFY(!store()->friendRequestById(3, 71, request));
    QVERIFY(!store()->friendRequestById(2, 73, request));

    // Replies add to the list; a known id is replaced.
    m_service.answer(kFriendsPath, R"([{"id":72,"fromId":3002,"fromNick":"新名字"}])");
    QSignalSpy spy(store(), &CMessageDB::signal_getfriendrequestmessage);
    // The reply holds only 72. Request 71 stays although it is missing from it, so the size
    // remains 2, and the nick of 72 shows that the newer entry won.
    store()->GetMessages(2, true);
    QVERIFY(spy.wait());
    QCOMPARE(store()->friendRequests().size(), 2);
    QCOMPARE(store()->friendRequests().value(72).fromNick, QStringLiteral("新名字"));

    // An empty list still tells the page.
    m_service.answer(kFriendsPath, "[]");
    // Even a load that is no continuation does not clear this list: both requests survive the
    // empty reply. The signal still comes, unlike for the share list, where an empty page is
    // silent.
    store()->GetMessages(2, false);
    QVERIFY(spy.wait());
    QCOMPARE(store()->friendRequests().size(), 2);
}

// The code is a QVariant because the service may send it as text or as a number, and the rows use
// both. Id 99 is in both bodies, so it would show up in the list if a failed reply were stored.
void TestMessageDB::friendRequestFailures_data()
{
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("error code") << QVariant(QStringLiteral("500")) << QByteArray(R"([{"id":99}])");
    QTest::newRow("data is an object") << QVariant(200) << QByteArray(R"({"id":99})");
}

void TestMessageDB::friendRequestFailures()
{
    QFETCH(QVariant, code);
    QFETCH(QByteArray, data);
    loadFriendRequests();
    m_service.answer(kFriendsPath, data, code);
    QSignalSpy spy(store(), &CMessageDB::signal_getfriendrequestmessage);
    // The store must emit nothing here, so the test needs another sign that the reply has come.
    // The watcher counts it at the web service whatever its code or data, and only then does a spy
    // count of 0 mean something.
    ReplyWatcher reply(&CWebService::signal_response_getfriendrequestmessage);
    store()->GetMessages(2, false);
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(store()->friendRequests().keys(), (QList<qint64> {71, 72}));
}

void TestMessageDB::projectMessageShapes_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QList<qint64>>("audits");
    QTest::addColumn<QList<qint64>>("behaviours");
    QTest::addColumn<int>("total");
    // A fragment without outer braces, so that it can follow an audit object or stand alone in a
    // row. Its count of 30 against two entries shows that the total is the service's number and
    // not the length of the list.
    const QByteArray behaviours
        = R"("taskBehListObj":{"count":30,"list":[{"id":501,"descript":"改了"},{"id":502}]})";
    QTest::newRow("audits and behaviours both kept")
        << QByteArray(R"({"arcAuditBeanListObj":{"count":2,"list":[{"id":1},{"id":2}]},)" + behaviours + "}")
        << true << false << QList<qint64> {1, 2} << QList<qint64> {501, 502} << 30;
    QTest::newRow("audits alone") << QByteArray(
        R"({"arcAuditBeanListObj":{"count":2,"list":[{"id":1},{"id":2}]},"taskBehListObj":{"count":0,"list":[]}})")
                                  << true << false << QList<qint64> {1, 2} << QList<qint64>() << 0;
    // An empty audit list must not hide the activity messages that come in the same reply.
    QTest::newRow("behaviours when no audits")
        << QByteArray(R"({"arcAuditBeanListObj":{"count":0,"list":[]},)" + behaviours + "}") << true << false
        << QList<qint64>() << QList<qint64> {501, 502} << 30;
    QTest::newRow("behaviours without audit object") << QByteArray("{" + behaviours + "}") << true << false
                                                     << QList<qint64>() << QList<qint64> {501, 502} << 30;
    // Nothing to show is an answer: the page says so instead of a failure.
    QTest::newRow("both empty") << QByteArray(
        R"({"arcAuditBeanListObj":{"count":0,"list":[]},"taskBehListObj":{"count":0,"list":[]}})")
                                << true << false << QList<qint64>() << QList<qint64>() << 0;
    // Differs from the row above only in the missing notice object. Empty audits alone are
    // refused, while an empty notice list that is present counts as an answer.
    QTest::newRow("empty audits without a notice list")
        << QByteArray(R"({"arcAuditBeanListObj":{"count":0,"list":[]}})") << false << true << QList<qint64>()
        << QList<qint64>() << 0;
    // The count of 3 must not be taken over when the list itself cannot be read: the expected
    // total stays 0.
    QTest::newRow("behaviour list not an array")
        << QByteArray(R"({"taskBehListObj":{"count":3,"list":{"id":1}}})") << false << true << QList<qint64>()
        << QList<qint64>() << 0;
    QTest::newRow("data is an array")
        << QByteArray(R"([{"id":1}])") << false << true << QList<qint64>() << QList<qint64>() << 0;
}

// In each row exactly one of the two signals is expected, so a page that waits always learns how
// its request ended. Both are counted only after the reply is in, since one of them has to be 0.
void TestMessageDB::projectMessageShapes()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, emitted);
    QFETCH(bool, refused);
    QFETCH(QList<qint64>, audits);
    QFETCH(QList<qint64>, behaviours);
    QFETCH(int, total);
    m_service.answer(kProjectPath, data);
    QSignalSpy spy(store(), &CMessageDB::signal_getprojectmessage);
    QSignalSpy refusals(store(), &CMessageDB::signal_request_refused);
    ReplyWatcher reply(&CWebService::signal_response_getprojectmessage);
    store()->GetMessages(CMessageDB::MessageKind_Project, false);
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(spy.count(), emitted ? 1 : 0);
    QCOMPARE(refusals.count(), refused ? 1 : 0);
    // Compared as lists, so the order counts too: the rows name the ids in ascending order.
    QCOMPARE(store()->projectAudits().keys(), audits);
    QCOMPARE(store()->projectBehaviours().keys(), behaviours);
    QCOMPARE(store()->projectBehaviourTotal(), total);
    const auto requests = m_service.requestsTo(kProjectPath);
    // The request is the same for each row, whatever the answer: the first page, with start and
    // range as its only parameters besides the token.
    QCOMPARE(startAndRange(requests.at(0)), qMakePair(QStringLiteral("0"), QStringLiteral("20")));
    QCOMPARE(requestKeys(requests.at(0)), (QSet<QString> {QStringLiteral("start"), QStringLiteral("range")}));
}

// These rows also feed the test of a service that repeats its first page.
void TestMessageDB::automaticPaging_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path");
    QTest::newRow("project audits") << int(CMessageDB::MessageKind_Project) << kProjectPath;
    QTest::newRow("shares") << int(CMessageDB::MessageKind_Share) << kSharePath;
}

void TestMessageDB::automaticPaging()
{
    QFETCH(int, kind);
    QFETCH(QString, path);
    // The service holds 45 messages and answers a page of at most 20 from
    // "start".
    m_service.server.route("POST", path, [kind](const orvtest::RecordedRequest &request) {
        // The header value arrives percent-encoded and has to be decoded before it is read as a
        // number. The range header is ignored here: the page size of 20 is fixed in the answer.
        const int start = QUrl::fromPercentEncoding(request.header("start")).toInt();
        // Start 0 gives ids 1 to 20, start 20 gives 21 to 40, and start 40 gives 41 to 45, cut off
        // by qMin. That makes three pages, with the same total of 45 in each.
        return orvtest::Answer::envelopeRaw(200, pageJson(kind, start + 1, qMin(start + 20, 45), 45));
    });
    // One counter for both signals, so the same body serves both rows. The lambdas refer to this
    // local variable while the store and the test object outlive the function, which is why the
    // connections are cut again below.
    int listSignals = 0;
    auto count = [&listSignals] { ++listSignals; };
    connect(store(), &CMessageDB::signal_getprojectmessage, this, count);
    connect(store(), &CMessageDB::signal_getsharemessage, this, count);
    store()->GetMessages(kind, false);
    // A single call to GetMessages leads to three signals: the store asks for the next page by
    // itself after each page that leaves the list short of the total.
    QTRY_COMPARE(listSignals, 3);
    disconnect(store(), nullptr, this, nullptr);
    // A fourth request would be sent only after the third reply was handled. Flushing gives it
    // time to arrive, so that the exact count below is meaningful.
    flush();

    const auto requests = m_service.server.requestsTo(path);
    QCOMPARE(requests.size(), 3);
    QCOMPARE(startAndRange(requests.at(0)), qMakePair(QStringLiteral("0"), QStringLiteral("20")));
    // Here the range is the end of the page and not its size: 20 to 40, then 40 to 60.
    QCOMPARE(startAndRange(requests.at(1)), qMakePair(QStringLiteral("20"), QStringLiteral("40")));
    QCOMPARE(startAndRange(requests.at(2)), qMakePair(QStringLiteral("40"), QStringLiteral("60")));
    // The last request reached up to 60, which covers the total of 45, so nothing is left to ask
    // for.
    QVERIFY(store()->lastPageRequested(kind));
    const int cached = kind == CMessageDB::MessageKind_Project ? store()->projectAudits().size()
                                                               : store()->shareMessages().size();
    QCOMPARE(cached, 45);
    DocumentRecord share;
    FileAuditRecord audit;
    // Id 45 comes from the last page. Each lookup answers only for its own kind, so for each row
    // one finds the message and the other does not.
    QCOMPARE(store()->shareMessageById(kind, 45, share), kind == CMessageDB::MessageKind_Share);
    QCOMPARE(store()->messageById(kind, 45, audit), kind == CMessageDB::MessageKind_Project);
}

void TestMessageDB::pagingStopsWhenAPageAddsNothing_data()
{
    automaticPaging_data();
}

void TestMessageDB::pagingStopsWhenAPageAddsNothing()
{
    QFETCH(int, kind);
    QFETCH(QString, path);
    // A service that answers every page with the first 20 of its 45.
    m_service.answer(path, pageJson(kind, 1, 20, 45));
    int listSignals = 0;
    auto count = [&listSignals] { ++listSignals; };
    connect(store(), &CMessageDB::signal_getprojectmessage, this, count);
    connect(store(), &CMessageDB::signal_getsharemessage, this, count);
    store()->GetMessages(kind, false);
    // The second page still sends the signal although it changes nothing, hence two signals for
    // two requests.
    QTRY_COMPARE(listSignals, 2);
    // Done before the connections are cut, because the signal count is checked once more
    // afterwards: a third page would show up both there and in the requests.
    flush();
    disconnect(store(), nullptr, this, nullptr);
    QCOMPARE(listSignals, 2);
    const auto requests = m_service.server.requestsTo(path);
    QCOMPARE(requests.size(), 2);
    QCOMPARE(startAndRange(requests.at(1)), qMakePair(QStringLiteral("20"), QStringLiteral("40")));
    // The paging ended without reaching the total: the last request went up to 40, short of 45.
    QVERIFY(!store()->lastPageRequested(kind));
}

void TestMessageDB::activityPagingByThePage()
{
    // For a kind that has no project list the answer is true, even before anything is loaded.
    QVERIFY(store()->hasMoreProjectMessages(CMessageDB::MessageKind_FriendRequest));
    // The service claims 45 messages but holds 25. Start 0 gives ids 1 to 20, start 20 gives 21 to
    // 25, and start 25 gives an empty list because the loop begins at 26.
    m_service.server.route("POST", kProjectPath, [](const orvtest::RecordedRequest &request) {
        const int start = QUrl::fromPercentEncoding(request.header("start")).toInt();
        QByteArray list;
        for (int id = start + 1; id <= qMin(start + 20, 25); ++id)
            list += (list.isEmpty() ? "" : ",") + QByteArray("{\"id\":") + QByteArray::number(id) + "}";
        return orvtest::Answer::envelopeRaw(200, R"({"taskBehListObj":{"count":45,"list":[)" + list + "]}}");
    });
    QSignalSpy spy(store(), &CMessageDB::signal_getprojectmessage);
    store()->GetMessages(3, false);
    QVERIFY(spy.wait());
    flush();
    // No automatic next page for activity messages: the page asks.
    QCOMPARE(m_service.server.requestsTo(kProjectPath).size(), 1);
    QCOMPARE(store()->projectBehaviours().size(), 20);
    QCOMPARE(store()->projectBehaviourTotal(), 45);
    // 20 of the claimed 45 are cached, so the page may ask for more.
    QVERIFY(store()->hasMoreProjectMessages(3));

    store()->GetMessages(3, true);
    QVERIFY(spy.wait());
    // The start is the number of cached messages, and the range is the page size, so the second
    // page asks for 20 and 20 where the audits would send 20 and 40.
    QCOMPARE(startAndRange(m_service.requestsTo(kProjectPath, 2).at(1)),
        qMakePair(QStringLiteral("20"), QStringLiteral("20")));
    QCOMPARE(store()->projectBehaviours().size(), 25);
    // A short page does not end the paging. Five new messages came and 25 is still below 45, so
    // only the next, empty page can tell that there is no more.
    QVERIFY(store()->hasMoreProjectMessages(3));

    // The service has no more although its total says so: the page stops
    // asking instead of asking for the same page on every scroll.
    store()->GetMessages(3, true);
    ReplyWatcher reply(&CWebService::signal_response_getprojectmessage);
    // Waits for the reply itself, since what matters is the state after an empty page and not
    // whether the page was told.
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(store()->projectBehaviours().size(), 25);
    QVERIFY(!store()->hasMoreProjectMessages(3));

    // A first page starts over.
    store()->GetMessages(3, false);
    QVERIFY(spy.wait());
    QCOMPARE(store()->projectBehaviours().size(), 20);
    QVERIFY(store()->hasMoreProjectMessages(3));

    // A total that is reached ends it too.
    m_service.answer(kProjectPath, R"({"taskBehListObj":{"count":2,"list":[{"id":1},{"id":2}]}})");
    store()->GetMessages(3, false);
    QVERIFY(spy.wait());
    // Two messages of a total of 2: the end is known from the first page, without asking for an
    // empty one.
    QVERIFY(!store()->hasMoreProjectMessages(3));
}

void TestMessageDB::shareListAlwaysStartsAgain()
{
    m_service.answer(kSharePath, pageJson(CMessageDB::MessageKind_Share, 1, 3, 3));
    QSignalSpy spy(store(), &CMessageDB::signal_getsharemessage);
    store()->GetMessages(CMessageDB::MessageKind_Share, false);
    QVERIFY(spy.wait());
    QCOMPARE(store()->shareMessages().size(), 3);

    // First 1 and last 0 make an empty page that still claims a total of 3.
    m_service.answer(kSharePath, pageJson(CMessageDB::MessageKind_Share, 1, 0, 3));
    ReplyWatcher reply(&CWebService::signal_response_getsharemessage);
    // For shares the second argument makes no difference: true would mean the next page for other
    // lists, but here the first one is asked for again, as the start of 0 below shows.
    store()->GetMessages(CMessageDB::MessageKind_Share, true);
    // The messages stay until the first page comes; the (empty) page then
    // replaces them, like a first load.
    QCOMPARE(store()->shareMessages().size(), 3);
    QTRY_COMPARE(reply.count, 1);
    QVERIFY(store()->shareMessages().isEmpty());
    QCOMPARE(startAndRange(m_service.requestsTo(kSharePath, 2).at(1)),
        qMakePair(QStringLiteral("0"), QStringLiteral("20")));
    // An empty page tells nobody.
    QCOMPARE(spy.count(), 1);
}

// The kinds of failure come from a shared helper. A row carries only a number, which
// failedAnswer() turns into the behaviour of the service.
void TestMessageDB::failedReloadKeepsTheMessages_data()
{
    orvtest::addFailedAnswerRows(QString());
}

// A reload that fails (refused, broken, dropped, never answered) leaves the
// lists as they were: the first page replaces a list only once it arrives.
void TestMessageDB::failedReloadKeepsTheMessages()
{
    QFETCH(int, answer);
    // Fills four lists with three requests, since the project reply carries audits and activity
    // messages together. The counts equal the entries, so no automatic next page mixes with the
    // signals counted below.
    m_service.answer(kProjectPath,
        R"({"arcAuditBeanListObj":{"count":2,"list":[{"id":1},{"id":2}]},)"
        R"("taskBehListObj":{"count":2,"list":[{"id":11},{"id":12}]}})");
    m_service.answer(kSharePath, pageJson(CMessageDB::MessageKind_Share, 1, 2, 2));
    m_service.answer(kDynamicsPath, R"({"list":[{"id":801},{"id":802}]})");
    QSignalSpy project(store(), &CMessageDB::signal_getprojectmessage);
    QSignalSpy shares(store(), &CMessageDB::signal_getsharemessage);
    QSignalSpy dynamics(store(), &CMessageDB::signal_gettaskdynamicmessage);
    for (const int kind :
        {CMessageDB::MessageKind_Project, CMessageDB::MessageKind_Share, CMessageDB::MessageKind_TaskDynamic})
        store()->GetMessages(kind, false);
    // The three replies may come in any order, so the counts are checked together instead of
    // waiting for one spy after the other.
    QTRY_VERIFY(project.count() == 1 && shares.count() == 1 && dynamics.count() == 1);
    QVERIFY(settleReplies(m_service));
    // The same check runs three times: after the good load, right after the reload was sent, and
    // once all three requests have ended.
    auto loaded = [] {
        return store()->projectAudits().keys() == QList<qint64>({1, 2})
            && store()->projectBehaviours().keys() == QList<qint64>({11, 12})
            && store()->shareMessages().keys() == QList<qint64>({1, 2})
            && store()->taskDynamics().keys() == QList<qint64>({801, 802});
    };
    QVERIFY(loaded());

    // A named local, so it lives until the end of the function and covers the whole wait for the
    // failures.
    const orvtest::FailedAnswerTimeout timeout(answer);
    for (const QString &path : {kProjectPath, kSharePath, kDynamicsPath})
        m_service.server.route("POST", path, orvtest::failedAnswer(answer));
    QSignalSpy failed(store(), &CMessageDB::signal_request_failed);
    ReplyWatcher projectReply(&CWebService::signal_response_getprojectmessage);
    ReplyWatcher shareReply(&CWebService::signal_response_getsharemessage);
    ReplyWatcher dynamicsReply(&CWebService::signal_response_gettaskdynamicmessage);
    for (const int kind :
        {CMessageDB::MessageKind_Project, CMessageDB::MessageKind_Share, CMessageDB::MessageKind_TaskDynamic})
        store()->GetMessages(kind, false);
    // Checked before the event loop runs again, so it shows that sending a reload does not clear
    // the lists.
    QVERIFY(loaded());
    // A request ends either with a reply at the web service or with signal_request_failed,
    // depending on the row. The sum reaches 3 in both cases. The longer limit leaves room for
    // requests that end only by running out of time.
    QTRY_COMPARE_WITH_TIMEOUT(
        projectReply.count + shareReply.count + dynamicsReply.count + failed.count(), 3, 15000);
    QVERIFY(loaded());
    // These three signals belong to the first load: a failed reload must not tell a page that its
    // list has changed.
    QCOMPARE(project.count() + shares.count() + dynamics.count(), 3);
}

void TestMessageDB::taskDynamics()
{
    // This reply has neither a total nor a named list object. The string between the two entries
    // must be skipped.
    m_service.answer(kDynamicsPath, R"({"list":[{"id":801,"resourceType":1},"x",{"id":802}]})");
    QSignalSpy spy(store(), &CMessageDB::signal_gettaskdynamicmessage);
    store()->GetMessages(CMessageDB::MessageKind_TaskDynamic, false);
    QVERIFY(spy.wait());
    QCOMPARE(store()->taskDynamics().keys(), (QList<qint64> {801, 802}));
    QCOMPARE(startAndRange(m_service.requestsTo(kDynamicsPath).at(0)),
        qMakePair(QStringLiteral("0"), QStringLiteral("20")));

    m_service.answer(kDynamicsPath, R"({"list":[]})");
    ReplyWatcher reply(&CWebService::signal_response_gettaskdynamicmessage);
    store()->GetMessages(11, true);
    QTRY_COMPARE(reply.count, 1);
    // The next page starts at the number of cached messages. That is 2 and not 3, because the
    // skipped entry does not count.
    QCOMPARE(startAndRange(m_service.requestsTo(kDynamicsPath, 2).at(1)),
        qMakePair(QStringLiteral("2"), QStringLiteral("20")));
    // The empty page sends no signal and leaves the list alone, and so does the reply below, whose
    // data is an array instead of an object.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(store()->taskDynamics().size(), 2);

    m_service.answer(kDynamicsPath, R"([{"id":1}])");
    store()->GetMessages(11, true);
    QTRY_COMPARE(reply.count, 2);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(store()->taskDynamics().size(), 2);
}

void TestMessageDB::markRead_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path");
    QTest::newRow("friend requests") << 2
                                     << QStringLiteral("/tc/systemMessageService/updateReadedMyContactApps");
    QTest::newRow("project") << 3 << QStringLiteral("/tc/systemMessageService/updateReadedMyTaskBehavoirs");
    QTest::newRow("task dynamics") << 11
                                   << QStringLiteral(
                                          "/tc/systemMessageService/updateReadedMyScheduleActions");
    // The empty path stands for no request: shares have no mark read at the service.
    QTest::newRow("shares") << 4 << QString();
}

void TestMessageDB::markRead()
{
    QFETCH(int, kind);
    QFETCH(QString, path);
    // Any path is answered, so a request to a wrong path would also get its reply and then appear
    // in the list of sent paths.
    m_service.server.setDefaultAnswer(orvtest::Answer::envelope(200));
    store()->SetMessagesRead(kind);
    // Once every reply is in, every request has arrived, whatever
    // connection it took: the mark is the only one (or there is none).
    QVERIFY(settleReplies(m_service));
    QCOMPARE(sentPaths(m_service), path.isEmpty() ? QStringList() : QStringList {path});
    if (!path.isEmpty()) {
        const auto requests = m_service.server.requestsTo(path);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(headerText(requests.at(0), "proxyUserToken"), kToken);
        // The mark names no message: it covers the whole kind for the user of the token.
        QVERIFY(requestKeys(requests.at(0)).isEmpty());
    }
}

void TestMessageDB::clearMessages()
{
    m_service.server.setDefaultAnswer(orvtest::Answer::envelope(200));
    // Two loads fill the two lists separately. The second reply has only audits and is asked for
    // as a continuation, so the activity total of 5 from the first one stays. The single call
    // below can then show which list goes and which stays.
    m_service.answer(kProjectPath, R"({"taskBehListObj":{"count":5,"list":[{"id":9}]}})");
    QSignalSpy spy(store(), &CMessageDB::signal_getprojectmessage);
    store()->GetMessages(3, false);
    QVERIFY(spy.wait());
    m_service.answer(kProjectPath, R"({"arcAuditBeanListObj":{"count":1,"list":[{"id":1}]}})");
    store()->GetMessages(3, true);
    QVERIFY(spy.wait());
    QCOMPARE(store()->projectAudits().size(), 1);
    QCOMPARE(store()->projectBehaviourTotal(), 5);

    // Kind 3: the activity messages go, the audits stay.
    QVERIFY(store()->clearMessages(3));
    // Checked right after the call, without waiting for the service: the activity messages and
    // their total go at once. The friend requests further down behave differently and wait for the
    // answer.
    QVERIFY(store()->projectBehaviours().isEmpty());
    QCOMPARE(store()->projectBehaviourTotal(), 0);
    QCOMPARE(store()->projectAudits().size(), 1);
    QVERIFY(
        m_service.requestsTo(QStringLiteral("/tc/systemMessageService/deleteMyTaskBehavoirs")).size() == 1);

    loadFriendRequests();
    // Must exist before the call, since the signal comes with the reply to the deletion.
    QSignalSpy cleared(store(), &CMessageDB::signal_friendrequestscleared);
    QVERIFY(store()->clearMessages(2));
    QCOMPARE(m_service.requestsTo(QStringLiteral("/tc/systemMessageService/deleteMyContactApps")).size(), 1);
    // The requests go once the service confirmed their deletion.
    QVERIFY(cleared.wait());
    QCOMPARE(cleared.at(0).at(0).toBool(), true);
    QVERIFY(store()->friendRequests().isEmpty());

    QVERIFY(store()->clearMessages(11));
    QCOMPARE(
        m_service.requestsTo(QStringLiteral("/tc/systemMessageService/deleteMyScheduleActions")).size(), 1);

    // Kind 4: nothing at all.
    m_service.answer(kSharePath, pageJson(4, 1, 2, 2));
    QSignalSpy shares(store(), &CMessageDB::signal_getsharemessage);
    store()->GetMessages(4, false);
    QVERIFY(shares.wait());
    // The snapshot of sent paths is taken only when nothing is under way, otherwise a late request
    // of the load could be mistaken for one of the clearing.
    QVERIFY(settleReplies(m_service));
    const QStringList before = sentPaths(m_service);
    // The result is true although nothing is sent and both shares stay, so it does not tell
    // whether anything was cleared.
    QVERIFY(store()->clearMessages(4));
    QCOMPARE(store()->shareMessages().size(), 2);
    QVERIFY(settleReplies(m_service));
    QCOMPARE(sentPaths(m_service), before);
}

// The rows mix both actions, both kinds and the three endings: accepted, refused with a text, and
// no answer. The expected message is the service's own text for a refusal and empty otherwise.
void TestMessageDB::answersOfReadAndClearAll_data()
{
    QTest::addColumn<bool>("clear");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("code"); // 0: the connection drops, no answer
    QTest::addColumn<QString>("message");
    const QString readProject = QStringLiteral("/tc/systemMessageService/updateReadedMyTaskBehavoirs");
    const QString readTasks = QStringLiteral("/tc/systemMessageService/updateReadedMyScheduleActions");
    const QString clearProject = QStringLiteral("/tc/systemMessageService/deleteMyTaskBehavoirs");
    const QString clearTasks = QStringLiteral("/tc/systemMessageService/deleteMyScheduleActions");
    const QString busy = QStringLiteral("服务繁忙，请稍后再试");
    QTest::newRow("read project, accepted") << false << 3 << readProject << 200 << QString();
    QTest::newRow("read tasks, accepted") << false << 11 << readTasks << 200 << QString();
    QTest::newRow("read project, refused") << false << 3 << readProject << 500 << busy;
    QTest::newRow("read tasks, no answer") << false << 11 << readTasks << 0 << QString();
    QTest::newRow("clear project, accepted") << true << 3 << clearProject << 200 << QString();
    QTest::newRow("clear tasks, refused") << true << 11 << clearTasks << 500 << busy;
    QTest::newRow("clear project, no answer") << true << 3 << clearProject << 0 << QString();
}

// Each answer names its kind; the friend requests' signal stays silent,
// although the deletions share its request kind.
void TestMessageDB::answersOfReadAndClearAll()
{
    QFETCH(bool, clear);
    QFETCH(int, kind);
    QFETCH(QString, path);
    QFETCH(int, code);
    QFETCH(QString, message);
    if (code == 0)
        m_service.server.route("POST", path, orvtest::Answer::drop());
    else
        m_service.answer(path, "true", code, message);
    // The choice between the two signals works because they have the same parameters and so the
    // same pointer type: kind, success and message.
    QSignalSpy answered(
        store(), clear ? &CMessageDB::signal_messagescleared : &CMessageDB::signal_messagesread);
    QSignalSpy other(store(), clear ? &CMessageDB::signal_messagesread : &CMessageDB::signal_messagescleared);
    QSignalSpy friends(store(), &CMessageDB::signal_friendrequestscleared);
    if (clear)
        store()->clearMessages(kind);
    else
        store()->SetMessagesRead(kind);
    QVERIFY(answered.wait());
    QCOMPARE(answered.count(), 1);
    QCOMPARE(answered.at(0).at(0).toInt(), kind);
    // Only code 200 counts as success. A dropped connection also reaches the page through this
    // signal, with false and an empty message, so the page need not listen elsewhere for it.
    QCOMPARE(answered.at(0).at(1).toBool(), code == 200);
    QCOMPARE(answered.at(0).at(2).toString(), message);
    QCOMPARE(other.count(), 0);
    QCOMPARE(friends.count(), 0);
}

// Removing works in two ways. A share is dropped from the cache alone, and the list of sent paths
// stays as it was. A friend request is dropped from the cache and also deleted at the service,
// named by its id.
void TestMessageDB::removeMessage()
{
    m_service.server.setDefaultAnswer(orvtest::Answer::envelope(200));
    m_service.answer(kSharePath, pageJson(4, 1, 2, 2));
    QSignalSpy shares(store(), &CMessageDB::signal_getsharemessage);
    store()->GetMessages(4, false);
    QVERIFY(shares.wait());
    QVERIFY(settleReplies(m_service));
    const QStringList before = sentPaths(m_service);
    store()->removeMessage(4, 1);
    QCOMPARE(store()->shareMessages().keys(), QList<qint64> {2});
    QVERIFY(settleReplies(m_service));
    QCOMPARE(sentPaths(m_service), before);

    loadFriendRequests();
    store()->removeMessage(2, 71);
    // Checked before the reply is waited for: a single request leaves the cache at once, while
    // clearing all of them waits for the service to confirm.
    QCOMPARE(store()->friendRequests().keys(), QList<qint64> {72});
    const auto requests = m_service.requestsTo(kDeleteOnePath);
    QCOMPARE(requestKeys(requests.at(0)), QSet<QString> {QStringLiteral("applyId")});
    QCOMPARE(headerText(requests.at(0), "applyId"), QStringLiteral("71"));
}

// The team id -1 stands for no choice and is replaced by the default group, 11 in this test. Any
// agree value but 0 is an acceptance here: 1 and 2 end at the same signal and differ only in the
// value sent.
void TestMessageDB::answerFriendRequest_data()
{
    QTest::addColumn<int>("agree");
    QTest::addColumn<qint64>("teamId");
    QTest::addColumn<QString>("sentTeam");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accept into the default group") << 1 << qint64(-1) << QStringLiteral("11") << true;
    QTest::newRow("accept into a group") << 2 << qint64(12) << QStringLiteral("12") << true;
    QTest::newRow("refuse") << 0 << qint64(12) << QStringLiteral("12") << false;
}

void TestMessageDB::answerFriendRequest()
{
    QFETCH(int, agree);
    QFETCH(qint64, teamId);
    QFETCH(QString, sentTeam);
    QFETCH(bool, accepted);
    // The contacts have to be loaded first, because the default group comes from them. Without it
    // the first row would have no 11 to send in place of -1.
    m_service.answer(kContactsPath, R"([{"team":{"id":11,"tname":"我的好友","ttype":2}}])");
    QSignalSpy contacts(CUserManager::instance(), &CUserManager::signal_response_getcontacts);
    CUserManager::instance()->GetContacts();
    QVERIFY(contacts.wait());
    QCOMPARE(CUserManager::instance()->defaultGroupId(), Q_INT64_C(11));
    loadFriendRequests();

    m_service.answer(kAnswerPath, "true");
    // Acceptance and refusal go to the same path but come back through different signals. Both are
    // collected, so an answer at the wrong one is seen too and does not just run into the time
    // limit.
    QVariantList agreedTags;
    QVariantList refusedTags;
    connect(CWebService::instance(), &CWebService::signal_response_agreeaddfriend, this,
        [&agreedTags](const QVariant &tag, const QVariantMap &) { agreedTags.append(tag); });
    connect(CWebService::instance(), &CWebService::signal_response_addfriend, this,
        [&refusedTags](const QVariant &tag, const QVariantMap &) { refusedTags.append(tag); });
    store()->answerFriendRequest(2, 71, agree, teamId);
    QTRY_COMPARE(agreedTags.size() + refusedTags.size(), 1);
    disconnect(CWebService::instance(), nullptr, this, nullptr);
    const QVariantList &tags = accepted ? agreedTags : refusedTags;
    QCOMPARE(tags.size(), 1);
    // The tag is the sender's id, 3001 from the fromId of request 71, and not the id of the
    // request. The store has to look it up in its list, which is why the friend requests are
    // loaded first.
    QCOMPARE(tags.at(0).toLongLong(), Q_INT64_C(3001));

    const auto requests = m_service.requestsTo(kAnswerPath);
    QCOMPARE(requestKeys(requests.at(0)),
        (QSet<QString> {QStringLiteral("applyId"), QStringLiteral("agree"), QStringLiteral("teamId")}));
    QCOMPARE(headerText(requests.at(0), "applyId"), QStringLiteral("71"));
    QCOMPARE(headerText(requests.at(0), "agree"), QString::number(agree));
    QCOMPARE(headerText(requests.at(0), "teamId"), sentTeam);
    // The request stays until the list is loaded again.
    QCOMPARE(store()->friendRequests().size(), 2);

    // Unknown requests and other kinds send nothing.
    store()->answerFriendRequest(2, 99, 1, 12);
    store()->answerFriendRequest(3, 71, 1, 12);
    flush();
    QCOMPARE(m_service.server.requestsTo(kAnswerPath).size(), 1);
}

// Each public call is made with kinds the store does not handle, among them 0 and a negative one.
// Loading, marking and removing do nothing, clearing reports true as it does for shares, and the
// last page is never marked as requested.
void TestMessageDB::otherKindsAreIgnored()
{
    m_service.server.setDefaultAnswer(orvtest::Answer::envelope(200));
    for (int kind : {0, 1, 5, 14, 15, -1}) {
        store()->GetMessages(kind, false);
        store()->GetMessages(kind, true);
        store()->SetMessagesRead(kind);
        QVERIFY(store()->clearMessages(kind));
        store()->removeMessage(kind, 1);
        QVERIFY(!store()->lastPageRequested(kind));
    }
    QVERIFY(settleReplies(m_service));
    // The list of sent paths covers every path, so not a single request may have left the store
    // during the whole loop.
    QCOMPARE(sentPaths(m_service), QStringList());
}

ORV_TEST_CLASS(TestMessageDB, "net");
#include "tst_messagedb.moc"
