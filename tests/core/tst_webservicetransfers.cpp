// Transfers of CWebService against the loopback server: streamed downloads
// into the download sink, aborts from other threads and from the sink,
// multipart uploads, pictures by id and the picture viewer's fetch.
#include "tst_webservicefixture.h"

#include <core/methodtype.h>
#include <support/loopbackserver.h>
#include <support/testregistry.h>

#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <future>

using orvtest::Answer;
using orvtest::callTag;
using orvtest::LoopbackServer;
using orvtest::RecordedRequest;
using orvtest::ResponseRecorder;
using orvtest::ServiceThread;

namespace {

// Collects the chunks handed over by the web service, checking that they
// come on the network thread. Optionally aborts its download on a chunk.
class RecordingSink : public IDownloadSink
{
public:
    // Counts breaches instead of asserting, because the Qt Test check macros only return from the
    // function they stand in, and this one is called by the service. The test reads the counters
    // once the transfer has ended.
    void onResponseDownLoading(const QVariant &tag, const QVariantMap &dataMap) override
    {
        // Chunks arrive while the test thread may be polling chunkCount(), so everything below up
        // to the abort works under the lock.
        QMutexLocker locker(&lock);
        if (QThread::currentThread() != expectedThread)
            ++wrongThread;
        // The caller's tag is not expected here: a chunk must carry a tag that converts to an
        // empty string. The tag itself returns with the final response.
        if (!tag.toString().isEmpty())
            ++badTags;
        bytes += dataMap.value(QStringLiteral("data")).toByteArray();
        ++chunks;
        // closed is set only after abortRequest() has returned, so a chunk that was being handed
        // over while the abort was still running is not counted as late.
        if (closed)
            ++afterAbort;
        // The counter passes each value once, so the abort is issued a single time. With
        // abortOnChunk left at 0 the sink only collects.
        if (abortOnChunk > 0 && chunks == abortOnChunk && service) {
            // QMutex is not recursive. Releasing it first means that nothing abortRequest() sets
            // off, on this thread or another, can block on a lock held here.
            locker.unlock();
            service->abortRequest(abortKey);
        }
    }

    int chunkCount()
    {
        QMutexLocker locker(&lock);
        return chunks;
    }
    void markClosed()
    {
        QMutexLocker locker(&lock);
        closed = true;
    }

    QMutex lock;
    // Set before the sink is handed to the service. If left null, every chunk would count as
    // coming from the wrong thread.
    QThread *expectedThread = nullptr;
    QByteArray bytes;
    int chunks = 0;
    int wrongThread = 0;
    int badTags = 0;
    int afterAbort = 0;
    bool closed = false;
    int abortOnChunk = 0;
    CWebService *service = nullptr;
    QVariant abortKey;
};

// Atomic because the message handler runs on whichever thread logs, while the test thread polls
// the value.
QAtomicInt g_pictureFinishedLines = 0;
QtMessageHandler g_previousHandler = nullptr;

// Passes every message on to the handler that was installed before, so the test log keeps its
// usual output while the lines are counted.
void countPictureFinished(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // This text has to match the line the web service logs for a finished picture request. If the
    // wording there changes, emptyPictureIsSilent() runs into its timeout although the service
    // works.
    if (message.contains(QLatin1String("finished MethodType: type:MethodType_GetBitMap")))
        g_pictureFinishedLines.fetchAndAddOrdered(1);
    // The pointer is null until qInstallMessageHandler() has returned the earlier handler and the
    // test has stored it.
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

// The slots share nothing but the server, which init() and cleanup() replace around every data
// row. Each test sets its routes first, then starts its own ServiceThread, and attaches sink,
// recorder and spies before it makes the call, so that no early signal is missed.
class TestWebServiceTransfers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void streamedDownload_data();
    void streamedDownload();
    void downloadWithoutSink();
    void abortFromAnotherThread_data();
    void abortFromAnotherThread();
    void abortFromTheSink();
    void abortUpload_data();
    void abortUpload();
    void upload();
    void uploadOfAFileThatCannotBeOpened();
    void uploadOfAFileThatChangesFails_data();
    void uploadOfAFileThatChangesFails();
    void pictureById();
    void emptyPictureIsSilent();
    void lookPicture_data();
    void lookPicture();
    void pictureBelowTheCapArrivesWhole();
    void pictureBeyondTheCapIsNotWaitedFor_data();
    void pictureBeyondTheCapIsNotWaitedFor();

private:
    std::unique_ptr<LoopbackServer> m_server;
};

void TestWebServiceTransfers::init()
{
    m_server = std::make_unique<LoopbackServer>();
    // The server answers from its own thread, so it goes on serving while a test blocks the test
    // thread, as abortFromAnotherThread() does when it waits on its future.
    QVERIFY(!m_server->listen(LoopbackServer::Threading::OwnThread).isEmpty());
}

void TestWebServiceTransfers::cleanup()
{
    // By now the test function has returned and its local ServiceThread is gone, so the server
    // goes down after the client that used it.
    m_server.reset();
}

void TestWebServiceTransfers::streamedDownload_data()
{
    QTest::addColumn<bool>("post");
    QTest::newRow("GET") << false;
    QTest::newRow("POST") << true;
}

// The chunks reach the sink in order on the network thread, progress carries
// the transfer key, and the end comes as the response of kind 13 with the tag.
void TestWebServiceTransfers::streamedDownload()
{
    QFETCH(bool, post);
    // 3,145,745 bytes: twelve times 262,144, the pause step of the route below, plus 17. The odd
    // tail shows whether a short last piece gets lost.
    constexpr qint64 kSize = 3 * 1024 * 1024 + 17;
    // The route names no method, so it serves both the GET and the POST row.
    m_server->route("", "/dl", Answer::pattern(kSize).withPauses(256 * 1024, 5));
    ServiceThread st;
    RecordingSink sink;
    sink.expectedThread = st.thread();
    st.service->setDownloadSink(&sink);
    ResponseRecorder recorder(st.service);
    QSignalSpy progress(st.service, &CWebService::signal_response_downloadprogress);

    // Tag and key differ on purpose: the response must bring back the tag, while the progress
    // reports must carry the key. Equal values would hide a mix-up.
    const QVariant tag = QStringLiteral("caller");
    const QVariant key = 4242;
    const QString url = m_server->baseUrl() + QStringLiteral("/dl");
    if (post)
        st.service->callService(callTag(MethodType_DownLoadDocument, tag, key), url, {});
    else
        st.service->callGetService(callTag(MethodType_DownLoadDocument, tag, key), url, {});
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count(), 1, 20000);

    QCOMPARE(recorder.names(), QStringList {QStringLiteral("signal_response_downloaddocment")});
    QCOMPARE(recorder.emissions().at(0).args.at(0), tag);
    // Bytes that did not pass through the sink come with the final response. Only the sink's bytes
    // followed by this rest make up the body, so size and content are compared on the two joined
    // in that order.
    const QByteArray rest
        = recorder.emissions().at(0).args.at(1).toMap().value(QStringLiteral("data")).toByteArray();
    QMutexLocker locker(&sink.lock);
    QVERIFY(sink.chunks > 1);
    QCOMPARE(sink.wrongThread, 0);
    QCOMPARE(sink.badTags, 0);
    QCOMPARE(sink.bytes.size() + rest.size(), kSize);
    QVERIFY((sink.bytes + rest) == Answer::patternBytes(0, kSize));

    // The network layer reports progress at most every so often; the last report is the whole.
    QVERIFY(!progress.isEmpty());
    // Starting at -1 lets a first report of 0 pass, and the comparison with >= allows the same
    // count to be reported twice. Only a step backwards fails.
    qlonglong last = -1;
    for (const QList<QVariant> &report : qAsConst(progress)) {
        QCOMPARE(report.at(0), key);
        QVERIFY(report.at(1).toLongLong() >= last);
        last = report.at(1).toLongLong();
    }
    QCOMPARE(progress.last().at(1).toLongLong(), kSize);
    QCOMPARE(progress.last().at(2).toLongLong(), kSize);
}

// Without a sink nothing is lost: the whole body comes with the response.
void TestWebServiceTransfers::downloadWithoutSink()
{
    // 200,000 bytes with a pause every 30,000 come as six full pieces and one of 20,000, so the
    // service has to gather several reads before it responds.
    m_server->route("GET", "/dl", Answer::pattern(200000).withPauses(30000, 2));
    ServiceThread st;
    ResponseRecorder recorder(st.service);
    st.service->callGetService(callTag(MethodType_DownLoadDocument, 1, 2), m_server->baseUrl() + "/dl", {});
    QTRY_COMPARE(recorder.count(), 1);
    QCOMPARE(recorder.emissions().at(0).args.at(1).toMap().value(QStringLiteral("data")).toByteArray(),
        Answer::patternBytes(0, 200000));
}

void TestWebServiceTransfers::abortFromAnotherThread_data()
{
    // The test never fetches this column. The rows only repeat the same race twenty times, as the
    // abort may meet the transfer at a different point in each run.
    QTest::addColumn<int>("round");
    for (int i = 1; i <= 20; ++i)
        QTest::addRow("round %d", i) << i;
}

// An abort from another thread ends the download exactly once, without a
// text and without a deadlock, and no byte reaches the sink after it returned.
void TestWebServiceTransfers::abortFromAnotherThread()
{
    // 512 MiB in steps of 16 KiB makes 32,768 pauses of a millisecond, over half a minute in all,
    // so the body cannot complete before the abort.
    m_server->route("GET", "/dl", Answer::pattern(512LL * 1024 * 1024).withPauses(16 * 1024, 1));
    ServiceThread st;
    RecordingSink sink;
    sink.expectedThread = st.thread();
    st.service->setDownloadSink(&sink);
    ResponseRecorder recorder(st.service);
    QSignalSpy errors(st.service, &CWebService::signal_network_errormsg);
    QSignalSpy progress(st.service, &CWebService::signal_response_downloadprogress);

    const QVariant key = QStringLiteral("download-key");
    st.service->callGetService(callTag(MethodType_DownLoadDocument, 1, key), m_server->baseUrl() + "/dl", {});
    // Three chunks prove that the transfer is running and the sink is in use; an earlier abort
    // might only cancel a request that had not begun to deliver.
    QTRY_VERIFY(sink.chunkCount() >= 3);

    CWebService *service = st.service;
    // markClosed() follows in the same thread directly after the abort returns. Closing the sink
    // from the test thread would leave a gap in which a late chunk went unnoticed.
    std::future<void> aborted = std::async(std::launch::async, [&] {
        service->abortRequest(key);
        sink.markClosed();
    });
    // The test thread handles no events while it waits here, so abortRequest() has to finish
    // without help from this thread's event loop.
    QVERIFY2(
        aborted.wait_for(std::chrono::seconds(10)) == std::future_status::ready, "abortRequest deadlocked");
    // Taken once the abort has returned; any progress report after this point changes the count
    // and fails the comparison below.
    const int progressAtAbort = progress.count();

    QTRY_COMPARE(recorder.count(), 1);
    QCOMPARE(recorder.names(), QStringList {QStringLiteral("signal_response_downloadexception")});
    // A second abort of the same key finds nothing.
    service->abortRequest(key);
    // Let anything still queued arrive: a round trip through the network thread.
    QMetaObject::invokeMethod(
        service, [] {}, Qt::BlockingQueuedConnection);
    // Delivers what the network thread posted to this thread before the round trip ended. Without
    // it a second, surplus signal could still sit in the queue and the counts would pass wrongly.
    QCoreApplication::processEvents();
    QCOMPARE(recorder.count(), 1);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(progress.count(), progressAtAbort);
    QMutexLocker locker(&sink.lock);
    QCOMPARE(sink.afterAbort, 0);
    QCOMPARE(sink.wrongThread, 0);
    // What did arrive must be an unbroken beginning of the body: no gap, no repeat and no swapped
    // chunks before the abort.
    QVERIFY(sink.bytes == Answer::patternBytes(0, sink.bytes.size()));
}

// The sink itself may abort its download from inside the hand-over.
void TestWebServiceTransfers::abortFromTheSink()
{
    m_server->route("GET", "/dl", Answer::pattern(64LL * 1024 * 1024).withPauses(16 * 1024, 1));
    ServiceThread st;
    RecordingSink sink;
    sink.expectedThread = st.thread();
    sink.service = st.service;
    // Must equal the key given to callTag() below, since abortRequest() finds the transfer by it.
    sink.abortKey = 77;
    sink.abortOnChunk = 2;
    st.service->setDownloadSink(&sink);
    ResponseRecorder recorder(st.service);
    st.service->callGetService(callTag(MethodType_DownLoadDocument, 1, 77), m_server->baseUrl() + "/dl", {});
    QTRY_COMPARE(recorder.count(), 1);
    QCOMPARE(recorder.names(), QStringList {QStringLiteral("signal_response_downloadexception")});
    QMetaObject::invokeMethod(
        st.service, [] {}, Qt::BlockingQueuedConnection);
    // Exactly two: the chunk that triggered the abort is the last one, even though the server
    // still had most of the 64 MiB to send.
    QCOMPARE(sink.chunkCount(), 2);
}

void TestWebServiceTransfers::abortUpload_data()
{
    QTest::addColumn<int>("type");
    // Tells which signal reports the abort: true for the upload exception with the caller's tag,
    // false for the general network error message. The test also checks that the other one stays
    // silent.
    QTest::addColumn<bool>("exception");
    QTest::newRow("document upload") << int(MethodType_UpLoadDocument) << true;
    QTest::newRow("send file") << int(MethodType_UpLoadSendFile) << true;
    QTest::newRow("excel") << int(MethodType_UpLoadExcel) << false;
}

void TestWebServiceTransfers::abortUpload()
{
    QFETCH(int, type);
    QFETCH(bool, exception);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("a.bin")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100000, 'u'));
    file.close();
    // The request is accepted but never answered, so the upload is still pending when the abort
    // comes.
    m_server->route("POST", "/up", Answer::never());
    ServiceThread st;
    QSignalSpy exceptions(st.service, &CWebService::signal_response_uploadexception);
    QSignalSpy errors(st.service, &CWebService::signal_network_errormsg);
    // No separate key is given here, and the abort below finds the upload by its tag.
    st.service->callUploadFile(callTag(type, QStringLiteral("up-1")), m_server->baseUrl() + "/up",
        QVariantMap(), QStringList {file.fileName()});
    // The abort must meet a request that has reached the server, not one still waiting to be sent.
    QVERIFY(m_server->waitForRequestsTo(QStringLiteral("/up")));
    st.service->abortRequest(QStringLiteral("up-1"));
    if (exception) {
        QTRY_COMPARE(exceptions.count(), 1);
        QCOMPARE(exceptions.at(0).at(0), QVariant(QStringLiteral("up-1")));
        QCOMPARE(errors.count(), 0);
    } else {
        QTRY_COMPARE(errors.count(), 1);
        // Only the beginning of the message is fixed; the text after the error code may vary.
        QVERIFY(
            errors.at(0).at(1).toString().startsWith(QStringLiteral("服务器响应失败 接口号:252 错误码:5 ")));
        QCOMPARE(exceptions.count(), 0);
    }
}

// One request per file, one well-formed part each; the file name travels
// percent-encoded, and content that holds the boundary's text stays intact.
void TestWebServiceTransfers::upload()
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("报告 1.pdf"));
    const QString second = dir.filePath(QStringLiteral("plain.txt"));
    // The service's boundary text as a line of its own, as a file may hold it.
    const QByteArray tricky = QByteArray("head\r\n----------httppost\r\n----------httppost--\r\ntail\r\n")
        + QByteArray(300000, 'z');
    for (const auto &pair : {qMakePair(first, tricky), qMakePair(second, QByteArray("second file"))}) {
        QFile file(pair.first);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pair.second);
    }
    m_server->route("POST", "/up", Answer::envelope("200", QStringLiteral("stored")));
    ServiceThread st;
    ResponseRecorder recorder(st.service);
    QSignalSpy progress(st.service, &CWebService::signal_response_uploadprogress);

    // The files go in as a QVariantList here, while the other upload tests pass a QStringList, so
    // both forms are covered.
    st.service->callUploadFile(callTag(MethodType_UpLoadDocument, QStringLiteral("u")),
        m_server->baseUrl() + "/up", QVariantMap {{QStringLiteral("proxyUserToken"), QStringLiteral("tok")}},
        QVariantList {first, second});
    QTRY_COMPARE(recorder.count(), 2);
    QCOMPARE(recorder.names(),
        (QStringList {QStringLiteral("signal_response_uploadprojectdoc"),
            QStringLiteral("signal_response_uploadprojectdoc")}));
    QCOMPARE(recorder.emissions().at(0).args.at(0), QVariant(QStringLiteral("u")));
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().at(0), QVariant(QStringLiteral("u")));

    const QList<RecordedRequest> requests = m_server->requestsTo(QStringLiteral("/up"));
    QCOMPARE(requests.size(), 2);
    // Keyed by file name because the two requests may reach the server in either order.
    QHash<QByteArray, QByteArray> contentByName;
    for (const RecordedRequest &request : requests) {
        const QByteArray contentType = request.header("Content-Type");
        QVERIFY2(contentType.startsWith("multipart/form-data; boundary=--------httppost"), contentType);
        // The boundary must be longer than its fixed beginning. A delimiter line is two dashes
        // plus the boundary, so the bare "--------httppost" would give "----------httppost",
        // exactly the line inside the tricky content, and the part would be cut there.
        QVERIFY(contentType.size() > QByteArray("multipart/form-data; boundary=--------httppost").size());
        QCOMPARE(request.header("proxyUserToken"), QByteArray("tok"));
        QCOMPARE(request.header("Equipment-Type"), QByteArray("1"));
        const QList<orvtest::MultipartPart> parts = request.multipartParts();
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts.at(0).name, QByteArray("xls"));
        const QByteArray disposition = parts.at(0).header("Content-Disposition");
        QVERIFY2(disposition.startsWith("form-data; name=\"xls\";filename=\""), disposition);
        contentByName.insert(parts.at(0).fileName, parts.at(0).data);
    }
    // The name is percent-encoded UTF-8: the two Chinese characters take three bytes each, E6 8A
    // A5 and E5 91 8A, the space becomes %20, and digits, letters and the dot stay as they are.
    QCOMPARE(contentByName.value("%E6%8A%A5%E5%91%8A%201.pdf"), tricky);
    QCOMPARE(contentByName.value("plain.txt"), QByteArray("second file"));
}

// A file that cannot be opened is reported with the caller's tag; the
// other files of the call still go.
void TestWebServiceTransfers::uploadOfAFileThatCannotBeOpened()
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.txt"));
    QFile file(good);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("ok");
    file.close();
    m_server->route("POST", "/up", Answer::envelope("200"));
    ServiceThread st;
    ResponseRecorder recorder(st.service);
    QSignalSpy exceptions(st.service, &CWebService::signal_response_uploadexception);
    QSignalSpy errors(st.service, &CWebService::signal_network_errormsg);
    st.service->callUploadFile(callTag(MethodType_UpLoadDocument, QStringLiteral("mine")),
        m_server->baseUrl() + "/up", QVariantMap(),
        QStringList {dir.filePath(QStringLiteral("missing.txt")), good});
    QTRY_COMPARE(recorder.count(), 1);
    QCOMPARE(exceptions.count(), 1);
    QCOMPARE(exceptions.at(0).at(0), QVariant(QStringLiteral("mine")));
    QCOMPARE(errors.count(), 1);
    QVERIFY(errors.at(0).at(1).toString().contains(QStringLiteral("missing.txt")));
    // One request in total: nothing was sent for the file that could not be opened.
    QCOMPARE(m_server->requestCount(), 1);
}

void TestWebServiceTransfers::uploadOfAFileThatChangesFails_data()
{
    // The file starts at 48 MiB. At 1000 bytes the body ends long before its announced length; at
    // 64 MiB the file holds more than was announced.
    QTest::addColumn<qint64>("newSize");
    QTest::newRow("shrinks") << qint64(1000);
    QTest::newRow("grows") << qint64(64 << 20);
}

// The file changes while its body is on the way: that upload fails with its
// tag, the process lives on and the next upload goes through.
void TestWebServiceTransfers::uploadOfAFileThatChangesFails()
{
    QFETCH(qint64, newSize);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("big.bin")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Far more than the socket buffers hold, so the upload stalls half-way
    // while the receiver does not take its connection.
    QVERIFY(file.resize(48 << 20));
    file.close();
    QTcpServer stalled;
    QVERIFY(stalled.listen(QHostAddress::LocalHost));
    // The system still completes connections into the listen queue while accepting is paused, so
    // the client connects and sends until the socket buffers are full.
    stalled.pauseAccepting();
    // Reads and discards whatever comes once accepting resumes, or the upload would stall again.
    // No reply is ever written, so this upload cannot end in success.
    QObject::connect(&stalled, &QTcpServer::newConnection, &stalled, [&stalled] {
        while (QTcpSocket *socket = stalled.nextPendingConnection())
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    });

    ServiceThread st;
    ResponseRecorder recorder(st.service);
    QSignalSpy exceptions(st.service, &CWebService::signal_response_uploadexception);
    QSignalSpy errors(st.service, &CWebService::signal_network_errormsg);
    QSignalSpy progress(st.service, &CWebService::signal_response_uploadprogress);
    st.service->callUploadFile(callTag(MethodType_UpLoadDocument, QStringLiteral("big")),
        QStringLiteral("http://127.0.0.1:%1/up").arg(stalled.serverPort()), QVariantMap(),
        QStringList {file.fileName()});
    // Some of the body must have gone out before the file is resized. Changed any earlier, it
    // would just be a file of another size and the upload could succeed.
    QTRY_VERIFY(!progress.isEmpty() && progress.last().at(1).toLongLong() > 0);
    QVERIFY(file.resize(newSize));
    stalled.resumeAccepting();

    QTRY_COMPARE_WITH_TIMEOUT(exceptions.count(), 1, 60000);
    QCOMPARE(exceptions.at(0).at(0), QVariant(QStringLiteral("big")));
    QCOMPARE(errors.count(), 1);
    QVERIFY(errors.at(0).at(1).toString().contains(QStringLiteral("big.bin")));
    // The recorder stays empty: this failure shows only in the exception and the error message.
    QCOMPARE(recorder.count(), 0);

    m_server->route("POST", "/up", Answer::envelope("200"));
    const QString small = dir.filePath(QStringLiteral("small.txt"));
    QFile smallFile(small);
    QVERIFY(smallFile.open(QIODevice::WriteOnly));
    smallFile.write("next");
    smallFile.close();
    // Uses the same service object as the failed upload, now against the loopback server, to show
    // that the failure left it usable.
    st.service->callUploadFile(callTag(MethodType_UpLoadDocument, QStringLiteral("next")),
        m_server->baseUrl() + "/up", QVariantMap(), QStringList {small});
    QTRY_COMPARE(recorder.count(), 1);
    QCOMPARE(recorder.emissions().at(0).args.at(0), QVariant(QStringLiteral("next")));
    // Still the one exception from the big file; the second upload added none.
    QCOMPARE(exceptions.count(), 1);
    QCOMPARE(
        m_server->lastRequestTo(QStringLiteral("/up")).multipartParts().value(0).data, QByteArray("next"));
}

void TestWebServiceTransfers::pictureById()
{
    m_server->route("GET", "/pic", Answer::raw("PNGDATA", "image/png"));
    ServiceThread st;
    QSignalSpy pictures(st.service, &CWebService::signal_response_getbitmap);
    // The id is passed as text and must come back as a number. 123456789012 is above
    // 4,294,967,295, so a 32-bit step on the way would alter it. The map's entry travels as a
    // request header, which the last check confirms.
    st.service->callGetBitMap(MethodType_GetBitMap, m_server->baseUrl() + "/pic",
        QStringLiteral("123456789012"),
        QVariantMap {{QStringLiteral("pid"), QStringLiteral("123456789012")}});
    QVERIFY(pictures.wait());
    QCOMPARE(pictures.at(0).at(0).toLongLong(), 123456789012LL);
    QCOMPARE(pictures.at(0).at(1).toMap().value(QStringLiteral("data")).toByteArray(), QByteArray("PNGDATA"));
    QCOMPARE(m_server->lastRequestTo(QStringLiteral("/pic")).header("pid"), QByteArray("123456789012"));
}

// A picture without bytes ends without a signal: the finished handler has
// logged the reply and returned, and nothing was emitted.
void TestWebServiceTransfers::emptyPictureIsSilent()
{
    m_server->route("GET", "/pic", Answer::raw(QByteArray(), "image/png"));
    ServiceThread st;
    ResponseRecorder recorder(st.service);
    QSignalSpy errors(st.service, &CWebService::signal_network_errormsg);
    // The finished line is a debug message of this category, so it has to be enabled or the
    // handler never sees it.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.core.webservice.debug=true"));
    g_pictureFinishedLines.storeRelaxed(0);
    g_previousHandler = qInstallMessageHandler(countPictureFinished);
    st.service->callGetBitMap(MethodType_GetBitMap, m_server->baseUrl() + "/pic", 5, QVariantMap());
    // The result is kept rather than checked at once: a failing QVERIFY returns from the function
    // and would leave the handler and the logging rules in place for the tests that follow.
    const bool finished = QTest::qWaitFor([] { return g_pictureFinishedLines.loadRelaxed() > 0; }, 10000);
    qInstallMessageHandler(g_previousHandler);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(finished);
    // A round trip through the network thread: the handler has returned, and
    // whatever it emitted is queued here.
    QMetaObject::invokeMethod(
        st.service, [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::processEvents();
    QCOMPARE(recorder.count(), 0);
    QCOMPARE(errors.count(), 0);
}

void TestWebServiceTransfers::lookPicture_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QByteArray>("bytes"); // empty: the viewer hears of a failure
    QTest::newRow("a picture") << Answer::raw("JPEG", "image/jpeg") << QByteArray("JPEG");
    QTest::newRow("HTTP 404") << Answer::httpStatus(404, "gone") << QByteArray();
    // The server does send a body here, but it is an error envelope and must not be handed to the
    // viewer as picture data.
    QTest::newRow("the service's refusal")
        << Answer::envelope(500, QVariant(), QStringLiteral("文件不存在")) << QByteArray();
    QTest::newRow("the connection dropped") << Answer::drop() << QByteArray();
}

// The viewer's fetch always ends: the picture's bytes, or none when it failed.
void TestWebServiceTransfers::lookPicture()
{
    QFETCH(Answer, answer);
    QFETCH(QByteArray, bytes);
    m_server->route("GET", "/look", answer);
    ServiceThread st;
    QSignalSpy looked(st.service, &CWebService::signal_lookPicture);
    st.service->requestLookPicture(m_server->baseUrl() + "/look");
    // wait() gives up after its default five seconds, so a fetch that ends without a signal fails
    // here, also in the rows where an error is expected.
    QVERIFY(looked.wait());
    QCOMPARE(looked.at(0).at(0).toByteArray(), bytes);
    // Uploads carry this header, as upload() checks; the viewer's plain fetch must go without it.
    QVERIFY(!m_server->lastRequestTo(QStringLiteral("/look")).hasHeader("Equipment-Type"));
}

// A large picture within the cap, arriving in pieces, is not cut.
void TestWebServiceTransfers::pictureBelowTheCapArrivesWhole()
{
    QList<QByteArray> pieces;
    // Eight pieces of 256 KiB, filled with the letters a to h, give 2 MiB. As each piece has its
    // own letter, a lost or swapped one changes the joined result.
    for (int i = 0; i < 8; ++i)
        pieces << QByteArray(256 * 1024, char('a' + i));
    m_server->route("GET", "/pic", Answer::chunks(pieces, 20));
    ServiceThread st;
    QSignalSpy pictures(st.service, &CWebService::signal_response_getbitmap);
    st.service->callGetBitMap(MethodType_GetBitMap, m_server->baseUrl() + "/pic", 9, QVariantMap());
    QVERIFY(pictures.wait(20000));
    QCOMPARE(pictures.at(0).at(1).toMap().value(QStringLiteral("data")).toByteArray(), pieces.join());
}

// A picture of more than 32 MB, announced or not, is stopped and fails at
// once; the rest of the body would take a minute to come.
void TestWebServiceTransfers::pictureBeyondTheCapIsNotWaitedFor_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("announced");
    QTest::newRow("by id, announced") << "id" << true;
    QTest::newRow("by id, unannounced") << "id" << false;
    QTest::newRow("for the viewer, announced") << "viewer" << true;
    QTest::newRow("for the viewer, unannounced") << "viewer" << false;
}

void TestWebServiceTransfers::pictureBeyondTheCapIsNotWaitedFor()
{
    QFETCH(QString, how);
    QFETCH(bool, announced);
    // Taken from the service, so the sizes below move along when the cap is changed.
    const qint64 cap = CWebService::kMaxPictureBytes;
    // Past the cap the rest waits a minute.
    const Answer answer = announced
        ? Answer::pattern(cap + 2 * 1024 * 1024).withPauses(cap + 1024 * 1024, 60000)
        : Answer::chunks({QByteArray(int(cap) + 1024 * 1024, 'p'), QByteArray(1, 'q')}, 60000)
              .withChunkedEncoding();
    m_server->route("GET", "/big", answer);
    ServiceThread st;
    if (how == QLatin1String("id")) {
        QSignalSpy failed(st.service, &CWebService::signal_request_failed);
        QSignalSpy pictures(st.service, &CWebService::signal_response_getbitmap);
        st.service->callGetBitMap(MethodType_GetBitMap, m_server->baseUrl() + "/big", 7, QVariantMap());
        // Twenty seconds is well below the server's sixty-second pause, so a service that waits
        // for the rest of the body fails here.
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 20000);
        QCOMPARE(failed.at(0).at(0).toInt(), int(MethodType_GetBitMap));
        QCOMPARE(pictures.count(), 0);
    } else {
        QSignalSpy loaded(st.service, &CWebService::signal_pictureLoaded);
        st.service->requestPicture(m_server->baseUrl() + "/big", 8);
        QVERIFY(loaded.wait(20000));
        QCOMPARE(loaded.at(0).at(0).toLongLong(), 8);
        // The failure is reported through the same signal as a loaded picture, with the caller's
        // id and false as the third argument.
        QCOMPARE(loaded.at(0).at(2).toBool(), false);
    }
}

ORV_TEST_CLASS(TestWebServiceTransfers, "net");
#include "tst_webservicetransfers.moc"
