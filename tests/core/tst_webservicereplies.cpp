// Reply handling of CWebService against the loopback server: envelope codes
// and their quiet rules, forced logout, network failures and their texts,
// and the inactivity time-out.
#include "tst_webservicefixture.h"

#include <core/creplytimeout.h>
#include <core/methodtype.h>
#include <support/loopbackserver.h>
#include <support/service/manualtimeouts.h>
#include <support/testregistry.h>

#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using orvtest::Answer;
using orvtest::callTag;
using orvtest::LoopbackServer;
using orvtest::ResponseRecorder;
using orvtest::ServiceThread;
using servicetest::ManualTimeout;
using servicetest::ManualTimeouts;

class TestWebServiceReplies : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void envelopeCodes_data();
    void envelopeCodes();
    void callTagWithoutType();
    void networkFailures_data();
    void networkFailures();
    void timeOut_data();
    void timeOut();
    void slowButFlowingIsNoTimeOut();
    void headerBlockRestartsTheTimeOut_data();
    void headerBlockRestartsTheTimeOut();
    void headerBlockThatTricklesInKeepsTheReplyAlive();
    void otherRepliesBytesKeepNoSilentReplyAlive();
    void aReplyCountsUntilItsSignalsAreOut_data();
    void aReplyCountsUntilItsSignalsAreOut();
    void everyRequestEndsWhenItsServerGoes_data();
    void everyRequestEndsWhenItsServerGoes();

private:
    std::unique_ptr<LoopbackServer> m_server;
};

void TestWebServiceReplies::init()
{
    m_server = std::make_unique<LoopbackServer>();
    QVERIFY(!m_server->listen().isEmpty());
}

void TestWebServiceReplies::cleanup()
{
    m_server.reset();
}

void TestWebServiceReplies::envelopeCodes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("routedTo"); // empty: no response signal for the kind
    QTest::addColumn<QString>("reported"); // the error text, empty for none
    QTest::addColumn<bool>("restart");

    const QString msg = QStringLiteral("出错了");
    const QString offline = QStringLiteral("您已下线，请重新登录");
    const QString projects = QStringLiteral("signal_response_getprojects");
    QTest::newRow("200") << 44 << QVariant("200") << msg << projects << QString() << false;
    QTest::newRow("200 as number") << 44 << QVariant(200) << msg << projects << QString() << false;
    QTest::newRow("500 with message") << 44 << QVariant("500") << msg << projects << msg << false;
    QTest::newRow("500 as number") << 44 << QVariant(500) << msg << projects << msg << false;
    QTest::newRow("500 without message")
        << 44 << QVariant("500") << QString() << projects << QString() << false;
    QTest::newRow("402") << 44 << QVariant("402") << msg << projects << offline << true;
    QTest::newRow("402 kind 184") << 184 << QVariant("402") << msg << "signal_checkCopyFiles" << QString()
                                  << false;
    QTest::newRow("402 kind 156") << 156 << QVariant("402") << msg << "signal_isGoIntoTask" << QString()
                                  << false;
    QTest::newRow("402 kind 186") << 186 << QVariant("402") << msg << "signal_response_createsharelink"
                                  << QString() << false;
    QTest::newRow("402 kind without signal") << 62 << QVariant("402") << msg << QString() << offline << true;
    QTest::newRow("404") << 44 << QVariant("404") << msg << projects << QString() << false;
    QTest::newRow("414 kind 299") << 299 << QVariant("414") << msg << "signal_response_clearrecyclebin" << msg
                                  << false;
    QTest::newRow("414 kind 298") << 298 << QVariant("414") << msg << "signal_response_clearrecyclebin"
                                  << QString() << false;
    QTest::newRow("414 kind 44") << 44 << QVariant("414") << msg << projects << QString() << false;
    QTest::newRow("417 kind 239") << 239 << QVariant("417") << msg << "signal_response_sqbxxmzm" << QString()
                                  << false;
    QTest::newRow("417 kind 132") << 132 << QVariant("417") << msg << "signal_response_updatedepartmentmember"
                                  << QString() << false;
    QTest::newRow("417 kind 252") << 252 << QVariant("417") << msg << "signal_response_uploadExcel"
                                  << QString() << false;
    QTest::newRow("417 kind 44") << 44 << QVariant("417") << msg << projects << msg << false;
    QTest::newRow("411 kind 132") << 132 << QVariant(411) << msg << "signal_response_updatedepartmentmember"
                                  << QString() << false;
    QTest::newRow("411 kind 44") << 44 << QVariant("411") << msg << projects << msg << false;
    QTest::newRow("403 kind 252") << 252 << QVariant("403") << msg << "signal_response_uploadExcel"
                                  << QString() << false;
    QTest::newRow("403 kind 44") << 44 << QVariant("403") << msg << projects << msg << false;
}

void TestWebServiceReplies::envelopeCodes()
{
    QFETCH(int, type);
    QFETCH(QVariant, code);
    QFETCH(QString, message);
    QFETCH(QString, routedTo);
    QFETCH(QString, reported);
    QFETCH(bool, restart);

    m_server->route("POST", "/api/e", Answer::envelope(code, QVariantMap {{"x", 1}}, message));
    ServiceThread st;
    ResponseRecorder recorder(st.service);
    QSignalSpy errors(st.service, &CWebService::signal_network_errormsg);
    QSignalSpy restarts(st.service, &CWebService::signal_restartLogin);

    st.service->callService(
        callTag(type, QStringLiteral("t")), m_server->baseUrl() + QStringLiteral("/api/e"), {});
    const QString restartName = QStringLiteral("signal_restartLogin");
    if (routedTo.isEmpty()) {
        QVERIFY(restarts.wait());
        QCOMPARE(recorder.count() - recorder.count(restartName), 0);
    } else {
        QTRY_COMPARE(recorder.count() - recorder.count(restartName), 1);
        QStringList expected {routedTo};
        if (restart)
            expected.prepend(restartName);
        QCOMPARE(recorder.names(), expected);
        const auto routed = recorder.emissions().constLast();
        QCOMPARE(routed.args.at(1).toMap().value(QStringLiteral("code")).toString(), code.toString());
        QCOMPARE(routed.args.at(0), QVariant(QStringLiteral("t")));
    }
    // Texts and the restart are emitted before the routing, so all is in.
    if (reported.isEmpty()) {
        QCOMPARE(errors.count(), 0);
    } else {
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0), QVariant(type));
        QCOMPARE(errors.at(0).at(1).toString(), reported);
    }
    QCOMPARE(restarts.count(), restart ? 1 : 0);
}

// A call tag without "type" is sent and routed as a login.
void TestWebServiceReplies::callTagWithoutType()
{
    m_server->route("POST", "/api/e", Answer::raw("not json at all", "text/plain"));
    ServiceThread st;
    ResponseRecorder recorder(st.service);
    QSignalSpy errors(st.service, &CWebService::signal_network_errormsg);
    st.service->callService(
        QVariantMap {{QStringLiteral("tag"), 9}}, m_server->baseUrl() + QStringLiteral("/api/e"), {});
    QTRY_COMPARE(recorder.count(), 1);
    QCOMPARE(recorder.names(), QStringList {QStringLiteral("signal_response_login")});
    // A body that is no JSON object arrives as an empty map, and is not reported.
    QCOMPARE(recorder.emissions().at(0).args.at(1).toMap(), QVariantMap());
    QCOMPARE(errors.count(), 0);
}

void TestWebServiceReplies::networkFailures_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("failure"); // "refused", "http500", "drop"
    QTest::addColumn<QString>("routedTo"); // a response or exception signal, or empty
    QTest::addColumn<QString>("reported"); // a regular expression, or empty

    const QString refused = QStringLiteral("^链接被拒绝$");
    QTest::newRow("login refused") << 0 << "refused"
                                   << "signal_response_login"
                                   << "^网络错误，请重试$";
    QTest::newRow("login http 500") << 0 << "http500"
                                    << "signal_response_login"
                                    << "^网络错误，请重试$";
    QTest::newRow("projects refused") << 44 << "refused" << QString() << refused;
    QTest::newRow("download refused") << 13 << "refused"
                                      << "signal_response_downloadexception" << refused;
    QTest::newRow("download http 500") << 13 << "http500"
                                       << "signal_response_downloadexception" << QString();
    QTest::newRow("kind 45 http 500")
        << 45 << "http500" << QString() << "^服务器响应失败 接口号:45 错误码:401 网络访问码:-?[01]$";
    QTest::newRow("kind 45 dropped") << 45 << "drop" << QString()
                                     << "^服务器响应失败 接口号:45 错误码:2 网络访问码:-?[01]$";
    QTest::newRow("send to friend") << 170 << "http500" << QString() << "^发送失败$";
    QTest::newRow("delete record") << 176 << "refused" << QString() << "^删除记录失败$";
}

void TestWebServiceReplies::networkFailures()
{
    QFETCH(int, type);
    QFETCH(QString, failure);
    QFETCH(QString, routedTo);
    QFETCH(QString, reported);

    m_server->route("", "/api/http500", Answer::envelope("200").withStatus(500));
    m_server->route("", "/api/drop", Answer::drop());
    const QString url = failure == QLatin1String("refused") ? LoopbackServer::refusedUrl()
                                                            : m_server->baseUrl() + "/api/" + failure;
    ServiceThread st;
    ResponseRecorder recorder(st.service);
    QSignalSpy errors(st.service, &CWebService::signal_network_errormsg);
    QSignalSpy failed(st.service, &CWebService::signal_request_failed);
    st.service->callService(callTag(type, QStringLiteral("t"), QStringLiteral("key")), url, {});

    if (!reported.isEmpty()) {
        QVERIFY(errors.wait());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0), QVariant(1));
        QVERIFY2(QRegularExpression(reported).match(errors.at(0).at(1).toString()).hasMatch(),
            qPrintable(errors.at(0).at(1).toString()));
    }
    if (!routedTo.isEmpty()) {
        QTRY_COMPARE(recorder.count(), 1);
        QCOMPARE(recorder.names(), QStringList {routedTo});
    } else {
        QCOMPARE(recorder.count(), 0);
    }
    if (type == MethodType_Login) {
        const QVariantMap expected {
            {QStringLiteral("code"), QStringLiteral("499")}, {QStringLiteral("result"), false}};
        QCOMPARE(recorder.emissions().at(0).args.at(1).toMap(), expected);
        QCOMPARE(recorder.emissions().at(0).args.at(0), QVariant(QStringLiteral("t")));
    }
    if (reported.isEmpty()) {
        // The exception signal comes after the text would have been emitted.
        QCOMPARE(errors.count(), 0);
    }
    // Whoever sent it learns that this request of theirs failed.
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toInt(), type);
    QCOMPARE(failed.at(0).at(1), QVariant(QStringLiteral("t")));
    QVERIFY(failed.at(0).at(2).toInt() != QNetworkReply::NoError);
}

void TestWebServiceReplies::timeOut_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("routedTo");
    QTest::addColumn<QString>("reported");
    QTest::newRow("projects") << 44 << QString() << QStringLiteral("获取项目列表超时，请检查网络后重试");
    QTest::newRow("unnamed kind") << 105 << QString() << QStringLiteral("未知请求超时，请检查网络后重试");
    QTest::newRow("login") << 0 << "signal_response_login" << QStringLiteral("网络错误，请重试");
    QTest::newRow("download") << 13 << "signal_response_downloadexception"
                              << QStringLiteral("下载文件超时，请检查网络后重试");
}

// A service that never answers no longer leaves the caller waiting for ever.
void TestWebServiceReplies::timeOut()
{
    QFETCH(int, type);
    QFETCH(QString, routedTo);
    QFETCH(QString, reported);

    m_server->route("", "/api/never", Answer::never());
    ServiceThread st;
    st.service->setRequestTimeout(300);
    st.service->setTransferTimeout(300);
    ResponseRecorder recorder(st.service);
    QSignalSpy errors(st.service, &CWebService::signal_network_errormsg);
    QSignalSpy failed(st.service, &CWebService::signal_request_failed);
    st.service->callGetService(callTag(type, QStringLiteral("t"), QStringLiteral("key")),
        m_server->baseUrl() + QStringLiteral("/api/never"), {});
    QVERIFY(errors.wait(5000));
    QCOMPARE(errors.at(0).at(1).toString(), reported);
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0), (QVariantList {type, QStringLiteral("t"), int(QNetworkReply::TimeoutError)}));
    if (routedTo.isEmpty()) {
        QCOMPARE(recorder.count(), 0);
    } else {
        QTRY_COMPARE(recorder.count(), 1);
        QCOMPARE(recorder.names(), QStringList {routedTo});
    }
}

// The time-out counts only time without data: a slow download that keeps
// sending, and a reply that comes within the time-out, both succeed.
void TestWebServiceReplies::slowButFlowingIsNoTimeOut()
{
    QList<QByteArray> pieces;
    // 24 pieces 100 ms apart take well over the 1.5 s time-out in all, while
    // no gap comes near it even on a busy machine.
    for (int i = 0; i < 24; ++i)
        pieces << QByteArray(1000, char('a' + i));
    m_server->route("GET", "/api/slow", Answer::chunks(pieces, 100));
    m_server->route("POST", "/api/late", Answer::envelope("200").withDelay(300));
    ServiceThread st;
    st.service->setRequestTimeout(1500);
    st.service->setTransferTimeout(1500);
    ResponseRecorder recorder(st.service);
    QSignalSpy errors(st.service, &CWebService::signal_network_errormsg);

    st.service->callGetService(callTag(MethodType_DownLoadDocument, 1, QStringLiteral("k")),
        m_server->baseUrl() + QStringLiteral("/api/slow"), {});
    st.service->callService(
        callTag(MethodType_GetProjects, 2), m_server->baseUrl() + QStringLiteral("/api/late"), {});
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count(), 2, 10000);
    QCOMPARE(errors.count(), 0);
    QStringList names = recorder.names();
    names.sort();
    QCOMPARE(names,
        (QStringList {QStringLiteral("signal_response_downloaddocment"),
            QStringLiteral("signal_response_getprojects")}));
    for (const auto &emission : recorder.emissions()) {
        if (emission.name == QLatin1String("signal_response_downloaddocment"))
            QCOMPARE(emission.args.at(1).toMap().value(QStringLiteral("data")).toByteArray(), pieces.join());
    }
}

void TestWebServiceReplies::headerBlockRestartsTheTimeOut_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("routedTo");
    QTest::addColumn<QString>("reported");
    QTest::newRow("request") << int(MethodType_GetProjects) << 30000 << QString()
                             << QStringLiteral("获取项目列表超时，请检查网络后重试");
    QTest::newRow("download") << int(MethodType_DownLoadDocument) << 60000
                              << "signal_response_downloadexception"
                              << QStringLiteral("下载文件超时，请检查网络后重试");
}

// A service that sends its header block and then falls silent has shown a
// sign of life: the time-out starts anew then, and when it runs out the
// request fails as timed out. The time-outs run out when the test says.
void TestWebServiceReplies::headerBlockRestartsTheTimeOut()
{
    QFETCH(int, type);
    QFETCH(int, interval);
    QFETCH(QString, routedTo);
    QFETCH(QString, reported);

    // The body would come long after the test has ended.
    m_server->route("GET", "/api/headers", Answer::envelope("200").withHeadPause(600000));
    m_server->route("GET", "/api/never", Answer::never());
    ServiceThread st;
    st.service->setRequestTimeout(30000);
    st.service->setTransferTimeout(60000);
    ManualTimeouts timeouts;
    st.service->setReplyTimeoutFactory(timeouts.factory());
    ResponseRecorder recorder(st.service);
    QSignalSpy errors(st.service, &CWebService::signal_network_errormsg);

    st.service->callGetService(
        callTag(type, 1, QStringLiteral("a")), m_server->baseUrl() + QStringLiteral("/api/never"), {});
    st.service->callGetService(
        callTag(type, 2, QStringLiteral("b")), m_server->baseUrl() + QStringLiteral("/api/headers"), {});
    QTRY_COMPARE(timeouts.count(), 2);
    ManualTimeout *silent = timeouts.at(0);
    ManualTimeout *headersOnly = timeouts.at(1);
    QCOMPARE(headersOnly->interval(), interval);
    // Each was started when its request went out; only the header block restarts one.
    QTRY_VERIFY(headersOnly->restarts() >= 2);
    QCOMPARE(silent->restarts(), 1);
    QCOMPARE(errors.count(), 0);

    // The web service runs on its own thread: the error may be reported
    // before a wait would begin, so count it instead of waiting for a new one.
    QMetaObject::invokeMethod(headersOnly, &CReplyTimeout::expire, Qt::QueuedConnection);
    QTRY_COMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(1).toString(), reported);
    QMetaObject::invokeMethod(silent, &CReplyTimeout::expire, Qt::QueuedConnection);
    QTRY_COMPARE(errors.count(), 2);
    QCOMPARE(errors.at(1).at(1).toString(), reported);
    if (routedTo.isEmpty()) {
        QCOMPARE(recorder.count(), 0);
    } else {
        QTRY_COMPARE(recorder.count(), 2);
        QCOMPARE(recorder.names(), QStringList({routedTo, routedTo}));
    }
}

// A service that sends its header block a line at a time: every line that
// arrives restarts the time-out, and the reply ends as answered, never as
// timed out. The server here writes each line when the test says.
void TestWebServiceReplies::headerBlockThatTricklesInKeepsTheReplyAlive()
{
    QTcpServer raw;
    QVERIFY(raw.listen(QHostAddress::LocalHost));
    QPointer<QTcpSocket> peer;
    connect(&raw, &QTcpServer::newConnection, this, [&] { peer = raw.nextPendingConnection(); });
    ServiceThread st;
    st.service->setRequestTimeout(30000);
    st.service->setHeaderPollInterval(20);
    ManualTimeouts timeouts;
    st.service->setReplyTimeoutFactory(timeouts.factory());
    ResponseRecorder recorder(st.service);
    QSignalSpy errors(st.service, &CWebService::signal_network_errormsg);
    st.service->callGetService(callTag(MethodType_GetProjects, 1, QStringLiteral("a")),
        QStringLiteral("http://127.0.0.1:%1/api/slow").arg(raw.serverPort()), {});
    QTRY_VERIFY(peer);
    QTRY_VERIFY(peer->readAll().contains("\r\n\r\n") || peer->bytesAvailable() == 0);
    QTRY_COMPARE(timeouts.count(), 1);
    ManualTimeout *timeout = timeouts.at(0);
    // Its first start comes once the header watch follows the reply: bytes
    // written before could pass for what the connection held already.
    QTRY_VERIFY(timeout->restarts() >= 1);
    const QByteArray body = R"({"code":"200","data":[],"message":"ok"})";
    const QList<QByteArray> lines {"HTTP/1.1 200 OK\r\n", "Content-Type: application/json\r\n",
        "X-Slow: ", "1\r\n", "Content-Length: " + QByteArray::number(body.size()) + "\r\n"};
    for (const QByteArray &line : lines) {
        const int before = timeout->restarts();
        peer->write(line);
        QTRY_VERIFY2(timeout->restarts() > before, line.constData());
    }
    QCOMPARE(recorder.count(), 0);
    peer->write("\r\n" + body);
    QTRY_COMPARE(recorder.count(), 1);
    QCOMPARE(recorder.names(), QStringList {QStringLiteral("signal_response_getprojects")});
    QCOMPARE(errors.count(), 0);
}

// A silent reply is not kept alive by bytes that are not a header block of
// its own host: a whole header block of another reply to its host (which the
// network layer reports), nor a header block trickling in from another host.
void TestWebServiceReplies::otherRepliesBytesKeepNoSilentReplyAlive()
{
    m_server->route("GET", "/api/headers", Answer::envelope("200").withHeadPause(600000));
    m_server->route("GET", "/api/never", Answer::never());
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::LocalHost));
    QPointer<QTcpSocket> peer;
    connect(&other, &QTcpServer::newConnection, this, [&] { peer = other.nextPendingConnection(); });
    ServiceThread st;
    st.service->setHeaderPollInterval(20);
    ManualTimeouts timeouts;
    st.service->setReplyTimeoutFactory(timeouts.factory());
    st.service->callGetService(
        callTag(MethodType_GetProjects, 1, QStringLiteral("a")), m_server->baseUrl() + "/api/never", {});
    QTRY_COMPARE(timeouts.count(), 1);
    st.service->callGetService(
        callTag(MethodType_GetProjects, 2, QStringLiteral("b")), m_server->baseUrl() + "/api/headers", {});
    QTRY_COMPARE(timeouts.count(), 2);
    ManualTimeout *silent = timeouts.at(0);
    QTRY_VERIFY(timeouts.at(1)->restarts() >= 2); // its header block came whole
    // On a loaded machine the network layer may tell of that header block
    // later than two looks at the connections, which restarts the silent reply
    // once as a trickle would; what counts is the trickle to the other port.
    const int silentBefore = silent->restarts();
    st.service->callGetService(callTag(MethodType_GetProjects, 3, QStringLiteral("c")),
        QStringLiteral("http://127.0.0.1:%1/api/slow").arg(other.serverPort()), {});
    QTRY_COMPARE(timeouts.count(), 3);
    QTRY_VERIFY(peer);
    ManualTimeout *trickling = timeouts.at(2);
    // Each line seen arriving takes two looks at the connections: by the
    // end, many have gone by since the whole header block came.
    for (const QByteArray &line :
        {QByteArray("HTTP/1.1 200 OK\r\n"), QByteArray("X-A: 1\r\n"), QByteArray("X-B: 2\r\n")}) {
        const int before = trickling->restarts();
        peer->write(line);
        QTRY_VERIFY(trickling->restarts() > before);
    }
    QCOMPARE(silent->restarts(), silentBefore);
}

void TestWebServiceReplies::aReplyCountsUntilItsSignalsAreOut_data()
{
    QTest::addColumn<QString>("failure"); // "", "http500", "drop", "refused", "timeout"
    QTest::addColumn<int>("ends"); // signals of the end, each reading the count
    QTest::newRow("answered") << QString() << 1;
    QTest::newRow("http 500") << "http500" << 2;
    QTest::newRow("dropped") << "drop" << 2;
    QTest::newRow("refused") << "refused" << 2;
    QTest::newRow("timed out") << "timeout" << 2;
}

// A thread that waits until no reply is in flight must find every signal of
// their ends already queued for it: a reply still counts while its handler
// emits them.
void TestWebServiceReplies::aReplyCountsUntilItsSignalsAreOut()
{
    QFETCH(QString, failure);
    QFETCH(int, ends);
    m_server->route("", "/api/", Answer::envelope("200", QVariantList()));
    m_server->route("", "/api/http500", Answer::envelope("200").withStatus(500));
    m_server->route("", "/api/drop", Answer::drop());
    m_server->route("", "/api/timeout", Answer::never());
    const QString url = failure == QLatin1String("refused") ? LoopbackServer::refusedUrl()
                                                            : m_server->baseUrl() + "/api/" + failure;
    ServiceThread st;
    ManualTimeouts timeouts;
    st.service->setReplyTimeoutFactory(timeouts.factory());
    CWebService *service = st.service;
    QMutex lock;
    QStringList seen; // guarded by lock: each signal with the count it read
    auto reader = [&lock, &seen, service](const char *name) {
        return [&lock, &seen, service, name] {
            QMutexLocker locker(&lock);
            seen << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(service->repliesInFlight());
        };
    };
    // Direct: they run on the network thread while the handler emits.
    connect(
        service, &CWebService::signal_response_getprojects, service, reader("answer"), Qt::DirectConnection);
    connect(service, &CWebService::signal_network_errormsg, service, reader("text"), Qt::DirectConnection);
    connect(service, &CWebService::signal_request_failed, service, reader("failed"), Qt::DirectConnection);
    service->callService(callTag(MethodType_GetProjects, QStringLiteral("t")), url, {});
    if (failure == QLatin1String("timeout")) {
        QVERIFY(m_server->waitForRequests(1));
        timeouts.expireRequestsTo(QStringLiteral("/api/timeout"));
    }
    auto seenNow = [&lock, &seen] {
        QMutexLocker locker(&lock);
        return seen;
    };
    QTRY_COMPARE(seenNow().size(), ends);
    QTRY_COMPARE(service->repliesInFlight(), 0);
    for (const QString &one : seenNow())
        QVERIFY2(one.endsWith(QLatin1String(" 1")), qPrintable(seenNow().join(QLatin1String(", "))));
}

void TestWebServiceReplies::everyRequestEndsWhenItsServerGoes_data()
{
    QTest::addColumn<QString>("when"); // "held", "cut", "asked", "between"
    QTest::addColumn<int>("requests");
    QTest::newRow("one held when the server closes") << "held" << 1;
    // More than the network layer opens connections to one host: the last
    // ones wait inside it, on no connection yet.
    QTest::newRow("nine held when the server closes") << "held" << 9;
    QTest::newRow("cut off in the middle of the answer") << "cut" << 3;
    QTest::newRow("asked as the server closes") << "asked" << 4;
    QTest::newRow("asked after the server closed its kept connections") << "between" << 4;
}

// A request whose server goes away ends with a failure of its own, whether
// it was on a connection, waiting for one, or asked as the server went; none
// waits for its time-out (here a time-out never runs out by itself).
void TestWebServiceReplies::everyRequestEndsWhenItsServerGoes()
{
    QFETCH(QString, when);
    QFETCH(int, requests);
    m_server->route("", "/api/held", Answer::never());
    m_server->route("", "/api/cut", Answer::cutShort(QByteArray(4096, 'x'), 100));
    m_server->route("", "/api/ok", Answer::envelope("200", QVariantList()));
    ServiceThread st;
    ManualTimeouts timeouts;
    st.service->setReplyTimeoutFactory(timeouts.factory());
    QSignalSpy failed(st.service, &CWebService::signal_request_failed);
    QSignalSpy answered(st.service, &CWebService::signal_response_getprojects);
    auto ask = [&](const QString &path, int count) {
        for (int i = 0; i < count; ++i)
            st.service->callService(
                callTag(MethodType_GetProjects, i), m_server->baseUrl() + QStringLiteral("/api/") + path, {});
    };
    if (when == QLatin1String("held")) {
        ask(QStringLiteral("held"), requests);
        QVERIFY(m_server->waitForRequests(qMin(requests, 6)));
        m_server->close();
    } else if (when == QLatin1String("cut")) {
        ask(QStringLiteral("cut"), requests);
    } else if (when == QLatin1String("asked")) {
        ask(QStringLiteral("held"), requests);
        m_server->close();
    } else {
        ask(QStringLiteral("ok"), requests);
        QTRY_COMPARE(answered.count(), requests);
        const QString url = m_server->baseUrl();
        m_server->close();
        for (int i = 0; i < requests; ++i)
            st.service->callService(callTag(MethodType_GetProjects, i), url + QStringLiteral("/api/ok"), {});
    }
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), requests, 10000);
    for (const QList<QVariant> &one : qAsConst(failed))
        QVERIFY(one.at(2).toInt() != int(QNetworkReply::TimeoutError));
    QTRY_COMPARE(st.service->repliesInFlight(), 0);
}

ORV_TEST_CLASS(TestWebServiceReplies, "net");
#include "tst_webservicereplies.moc"
