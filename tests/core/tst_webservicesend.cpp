// Sending requests with CWebService against the loopback server: headers as
// they go out on the wire, bodies, many callers at once, and log lines that
// keep secrets out.
#include "tst_webservicefixture.h"

#include <core/methodtype.h>
#include <support/loopbackserver.h>
#include <support/testregistry.h>

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QtTest>

#include <atomic>
#include <thread>

using orvtest::Answer;
using orvtest::callTag;
using orvtest::LoopbackServer;
using orvtest::RecordedRequest;
using orvtest::ResponseRecorder;
using orvtest::ServiceThread;

namespace {

// The header lines of a request without those the network layer adds itself.
QList<QPair<QByteArray, QByteArray>> ownHeaderLines(const RecordedRequest &request)
{
    // Entries must be lower case, because the name of each received line is lowered before the
    // lookup.
    static const QList<QByteArray> added
        = {"host", "content-length", "connection", "accept-encoding", "accept-language", "user-agent"};
    // A list of pairs, not a map, keeps the order on the wire and repeated names such as the two
    // "ids" lines.
    QList<QPair<QByteArray, QByteArray>> lines;
    for (const auto &line : request.headerLines) {
        if (!added.contains(line.first.toLower()))
            lines.append(line);
    }
    return lines;
}

// Handler that was active before captureLog() was installed; secretsStayOutOfTheLog() puts it back
// when its calls are done.
QtMessageHandler g_previousHandler = nullptr;
// Guards g_logLines, since Qt calls a message handler on whichever thread logs, and the service
// logs from other threads than the test.
QMutex g_logLock;
QStringList g_logLines;

// Collects messages without passing them on. It must not log anything while it holds the lock: the
// mutex is not recursive, so a nested call would deadlock.
void captureLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker locker(&g_logLock);
        g_logLines << message;
    }
    Q_UNUSED(type)
    Q_UNUSED(context)
}

} // namespace

class TestWebServiceSend : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void headersOnTheWire_data();
    void headersOnTheWire();
    void body_data();
    void body();
    void manyThreadsAtOnce();
    void instanceRunsOnItsOwnThread();
    void secretsStayOutOfTheLog();

private:
    // Plain pointer to the server owned by m_serverHolder, valid only as long as the holder keeps
    // that object.
    LoopbackServer *m_server = nullptr;
    std::unique_ptr<LoopbackServer> m_serverHolder;
};

// Qt Test runs this before every test function and every data row, so each starts with a new
// server that has no routes or recorded requests.
void TestWebServiceSend::init()
{
    m_serverHolder = std::make_unique<LoopbackServer>();
    m_server = m_serverHolder.get();
    QVERIFY(!m_server->listen().isEmpty());
}

void TestWebServiceSend::headersOnTheWire_data()
{
    QTest::addColumn<bool>("post");
    QTest::newRow("POST") << true;
    QTest::newRow("GET") << false;
}

// Sends one map with many value types through callService() or callGetService() and compares the
// exact header lines received. Both calls must produce the same lines.
void TestWebServiceSend::headersOnTheWire()
{
    QFETCH(bool, post);
    m_server->route("", "/api/h", Answer::envelope("200"));
    ServiceThread st;
    ResponseRecorder recorder(st.service);

    // QVariantMap iterates in key order, not insertion order. That is why the expected list runs
    // from "big" to "taskId", with the non-ASCII name last.
    QVariantMap headers;
    headers.insert(QStringLiteral("proxyUserToken"), QStringLiteral("tok-1"));
    headers.insert(QStringLiteral("taskId"), QStringLiteral("42"));
    headers.insert(QStringLiteral("name"), QStringLiteral("中 a/b"));
    headers.insert(QStringLiteral("ids"), QStringList {QStringLiteral("7"), QStringLiteral("8")});
    // Only the string entries of a list go out, one line each: this one yields just "x", and
    // "noStrings" yields no line at all.
    headers.insert(QStringLiteral("mixed"), QVariantList {QStringLiteral("x"), qlonglong(3), 4});
    headers.insert(QStringLiteral("noStrings"), QVariantList {1, 2});
    // A qlonglong is sent as decimal text, whereas the int, bool, double and map values below are
    // left out of the request.
    headers.insert(QStringLiteral("big"), qlonglong(1234567890123456789LL));
    headers.insert(QStringLiteral("plainInt"), 5);
    headers.insert(QStringLiteral("flag"), true);
    headers.insert(QStringLiteral("ratio"), 1.5);
    headers.insert(QStringLiteral("map"), QVariantMap {{QStringLiteral("a"), QStringLiteral("b")}});
    headers.insert(QStringLiteral("名"), QStringLiteral("值"));
    // A caller's line break must not start a header line of its own.
    headers.insert(QStringLiteral("evil"), QStringLiteral("a\r\nX-Injected: 1"));

    const QString url = m_server->baseUrl() + QStringLiteral("/api/h");
    if (post)
        st.service->callService(callTag(MethodType_GetProjects, 1), url, headers);
    else
        st.service->callGetService(callTag(MethodType_GetProjects, 1), url, headers);
    QVERIFY(m_server->waitForRequestsTo(QStringLiteral("/api/h")));
    QTRY_COMPARE(recorder.count(), 1);

    const RecordedRequest request = m_server->lastRequestTo(QStringLiteral("/api/h"));
    QCOMPARE(request.method, post ? QByteArray("POST") : QByteArray("GET"));
    // Names and values are percent-encoded as UTF-8: "中 a/b" becomes %E4%B8%AD, %20, a, %2F, b.
    // The line break in "evil" turns into %0D%0A and so stays inside one value.
    const QList<QPair<QByteArray, QByteArray>> expected = {
        {"Content-Type", "application/json;charset=UTF-8"},
        {"Equipment-Type", "1"},
        {"big", "1234567890123456789"},
        {"evil", "a%0D%0AX-Injected%3A%201"},
        {"ids", "7"},
        {"ids", "8"},
        {"mixed", "x"},
        {"name", "%E4%B8%AD%20a%2Fb"},
        {"proxyUserToken", "tok-1"},
        {"taskId", "42"},
        {"%E5%90%8D", "%E5%80%BC"},
    };
    QCOMPARE(ownHeaderLines(request), expected);
}

void TestWebServiceSend::body_data()
{
    QTest::addColumn<QVariant>("body");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("map") << QVariant(
        QVariantMap {{QStringLiteral("a"), 1}, {QStringLiteral("b"), QStringLiteral("中")}})
                         << QByteArray(R"({"a":1,"b":"中"})");
    QTest::newRow("list") << QVariant(QVariantList {1, QStringLiteral("x")}) << QByteArray(R"([1,"x"])");
    // A body that is neither map nor list is sent as no bytes, the same as when no body is given.
    QTest::newRow("text") << QVariant(QStringLiteral("not json")) << QByteArray();
    QTest::newRow("none") << QVariant() << QByteArray();
}

void TestWebServiceSend::body()
{
    QFETCH(QVariant, body);
    QFETCH(QByteArray, expected);
    m_server->route("POST", "/api/b", Answer::envelope("200"));
    ServiceThread st;
    ResponseRecorder recorder(st.service);
    st.service->callService(
        callTag(MethodType_GetProjects, 1), m_server->baseUrl() + QStringLiteral("/api/b"), {}, body);
    QTRY_COMPARE(recorder.count(), 1);
    const QByteArray sent = m_server->lastRequestTo(QStringLiteral("/api/b")).body;
    // An empty body is compared as bytes, because unparsable text also yields a null QJsonDocument
    // and would count as equal. The other bodies are compared parsed, so key order and spacing do
    // not matter.
    if (expected.isEmpty())
        QCOMPARE(sent, QByteArray());
    else
        QCOMPARE(QJsonDocument::fromJson(sent), QJsonDocument::fromJson(expected));
}

// Four threads call at once; every request is sent and answered exactly once.
void TestWebServiceSend::manyThreadsAtOnce()
{
    // Drops the server from init(), which this test replaces with its own; m_server must not be
    // used in the rest of this function.
    m_serverHolder.reset();
    LoopbackServer server;
    // The server needs its own thread, since the test thread blocks in join() below and runs no
    // event loop meanwhile.
    QVERIFY(!server.listen(LoopbackServer::Threading::OwnThread).isEmpty());
    // The answer echoes the request's "n" header as its data, so the receiver can tell whether a
    // reply was matched with the right tag.
    server.route("POST", "/api/s",
        [](const RecordedRequest &r) { return Answer::envelope("200", QString::fromLatin1(r.header("n"))); });
    ServiceThread st;

    constexpr int kThreads = 4;
    constexpr int kPerThread = 750;
    QMutex lock;
    QSet<QString> answered;
    int duplicates = 0;
    int mismatched = 0;
    // Context object living in the test thread. Signals emitted on another thread are queued to
    // it, and the lambda runs once QTRY_COMPARE_WITH_TIMEOUT processes events.
    QObject receiver;
    connect(st.service, &CWebService::signal_response_getprojects, &receiver,
        [&](const QVariant &tag, const QVariantMap &map) {
            QMutexLocker locker(&lock);
            if (answered.contains(tag.toString()))
                ++duplicates;
            if (map.value(QStringLiteral("data")).toString() != tag.toString())
                ++mismatched;
            answered.insert(tag.toString());
        });

    // Thousands of debug lines would only hide the result.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.core.webservice.debug=false"));
    const QString url = server.baseUrl() + QStringLiteral("/api/s");
    std::vector<std::thread> callers;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop changes it while callers are
        // already running. Everything else is captured by reference and outlives the threads,
        // which are joined below.
        callers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // Unique per call, for example "2-17" for the eighteenth call of the third thread;
                // it serves as both tag and header.
                const QString n = QStringLiteral("%1-%2").arg(t).arg(i);
                st.service->callService(callTag(MethodType_GetProjects, n), url, {{QStringLiteral("n"), n}});
            }
        });
    }
    // Join before any check that can leave the function early, because destroying a joinable
    // std::thread terminates the program.
    for (std::thread &caller : callers)
        caller.join();

    // Waits for 4 * 750 = 3000 different tags. The lambda takes the lock anew on each poll and
    // releases it before events are processed.
    QTRY_COMPARE_WITH_TIMEOUT(
        [&] {
            QMutexLocker locker(&lock);
            return answered.size();
        }(),
        kThreads * kPerThread, 60000);
    QLoggingCategory::setFilterRules(QString());
    // The set ignores repeats, so its size alone would not reveal a reply delivered twice; the
    // server's count likewise shows requests sent more than once.
    QCOMPARE(duplicates, 0);
    QCOMPARE(mismatched, 0);
    QCOMPARE(server.requestCount(), kThreads * kPerThread);
}

// The process-wide service is made once, even when first asked for by several
// threads at once, and serves from a thread of its own.
void TestWebServiceSend::instanceRunsOnItsOwnThread()
{
    // Four threads race for the first call of instance(), and the set must end up holding a single
    // pointer.
    std::vector<std::thread> askers;
    QMutex lock;
    QSet<CWebService *> seen;
    for (int i = 0; i < 4; ++i) {
        askers.emplace_back([&] {
            CWebService *service = CWebService::instance();
            QMutexLocker locker(&lock);
            seen.insert(service);
        });
    }
    for (std::thread &asker : askers)
        asker.join();
    QCOMPARE(seen.size(), 1);
    CWebService *service = CWebService::instance();
    QVERIFY(seen.contains(service));
    // The service object must belong to another thread, and that thread must be running, or queued
    // work would never be handled.
    QVERIFY(service->thread() != QThread::currentThread());
    QVERIFY(service->thread()->isRunning());

    m_server->route("POST", "/api/i", Answer::envelope("200"));
    ResponseRecorder recorder(service);
    service->callService(
        callTag(MethodType_GetUserInfo, 3), m_server->baseUrl() + QStringLiteral("/api/i"), {});
    QTRY_COMPARE(recorder.count(), 1);
    QCOMPARE(recorder.names(), QStringList {QStringLiteral("signal_response_getuserinfo")});
}

// Neither the token, a password nor the header map reaches a log line, on
// the success path or on the error paths.
void TestWebServiceSend::secretsStayOutOfTheLog()
{
    const QString token = QStringLiteral("TOKEN-7f3a9c");
    const QString password = QStringLiteral("PASSWORD-51d2e0");
    m_server->route("POST", "/api/ok", Answer::envelope("200"));
    // An HTTP success whose envelope reports code 500, unlike the next route, which fails with
    // HTTP status 500 itself. Together with the refused connection below they cover three
    // different error paths.
    m_server->route("POST", "/api/fail", Answer::envelope("500", QVariant(), QStringLiteral("失败")));
    m_server->route("POST", "/api/http", Answer::httpStatus(500));
    ServiceThread st;
    ResponseRecorder recorder(st.service);

    QVariantMap headers {{QStringLiteral("proxyUserToken"), token}, {QStringLiteral("passWord"), password}};
    // The tags carry the same secrets as the headers and bodies, so a log line that printed a tag
    // would be caught too.
    QVariantMap tagWithHeaders = headers;

    // Debug output must be on, otherwise the lines most likely to contain request details would
    // never be produced.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.core.webservice.debug=true"));
    {
        QMutexLocker locker(&g_logLock);
        g_logLines.clear();
    }
    g_previousHandler = qInstallMessageHandler(captureLog);
    QSignalSpy errors(st.service, &CWebService::signal_network_errormsg);
    const QString base = m_server->baseUrl();
    st.service->callService(
        callTag(MethodType_Login, tagWithHeaders), base + QStringLiteral("/api/ok"), headers, headers);
    st.service->callService(callTag(MethodType_GetProjects, tagWithHeaders),
        base + QStringLiteral("/api/fail"), headers, headers);
    st.service->callGetService(
        callTag(MethodType_GetGsXms, tagWithHeaders), base + QStringLiteral("/api/http"), headers);
    st.service->callService(callTag(MethodType_DownLoadDocument, tagWithHeaders, tagWithHeaders),
        LoopbackServer::refusedUrl(), headers);
    // The result is kept instead of verified at once, because a failing QVERIFY returns
    // immediately and would leave captureLog() and the filter rule in place for later tests.
    const bool done = QTest::qWaitFor([&] { return recorder.count() >= 3 && errors.count() >= 3; }, 10000);
    qInstallMessageHandler(g_previousHandler);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(done);

    QMutexLocker locker(&g_logLock);
    // With no captured line the loop below would pass without having checked anything.
    QVERIFY(!g_logLines.isEmpty());
    for (const QString &line : qAsConst(g_logLines)) {
        QVERIFY2(!line.contains(token), qPrintable(line));
        QVERIFY2(!line.contains(password), qPrintable(line));
    }
}

ORV_TEST_CLASS(TestWebServiceSend, "net");
#include "tst_webservicesend.moc"
