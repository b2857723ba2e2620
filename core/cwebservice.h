// CWebService: the one HTTP client through which the program talks to the
// service's JSON interface, and its transfers (pictures, uploads, streamed
// downloads).
//
// Threads: the service lives on a thread of its own, the network thread.
// The call operations (callService, callGetService, callGetBitMap,
// callUploadFile, requestLookPicture, abortRequest) and the setters may be
// called from any thread; the calls cross to the network thread as queued
// signals, so the requests of one thread are sent in the order they were
// called. Everything else runs on the network thread: the two network access
// managers and every reply belong to it, as do the watch list, the transfer
// table and the reply table. Every response signal is emitted there; receivers
// on other threads get queued copies of the tag and the map.
//
// Locks: the call lock is held by the call operations while they emit. The
// transfer lock guards the transfer table and the download sink; the network
// thread holds it while it hands a chunk to the sink. abortRequest from
// another thread waits until the network thread has carried the abort out.
//
// Replies: every request carries a kind (MethodType, call tag "type") and the
// caller's tag (call tag "tag"). When it ends, the reply map (the JSON
// envelope "code", "data", "message"; {"data": bytes} for pictures and
// downloads) is emitted through the response signal that the reply table
// assigns to the kind (dispatchResponse). Error codes of the envelope and
// network failures are reported as texts through signal_network_errormsg; a
// "402" code also raises signal_restartLogin. The GUI side turns these into
// tips and the return to the login window. A request that got no answer at
// all also ends with signal_request_failed, which names its kind and tag.
//
// Time-outs: every request fails when no data moves for its time-out (30 s
// for JSON requests, 60 s for transfers). Every byte that arrives counts,
// the header block included, as does upload progress (CReplyTimeout); bytes
// of a header block that is still arriving, which the network layer does not
// report, are seen on the connections themselves (CHeaderWatch). The
// failure takes the network error path and its text names the request
// ("获取项目列表超时，请检查网络后重试").
//
// Logging (category "orv.core.webservice"): kinds, durations and byte counts
// only; never header values, bodies or tags, which carry tokens and passwords.
// The trace category "orv.core.webservice.trace", off unless asked for, follows
// each reply by its address from its hand-over to the network layer through
// its first signals to its end.
#pragma once

#include <core/cwebservicereplysignals.h>
#include <core/idownloadsink.h>
#include <core/logcategories.h>

#include <QAtomicInt>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QMutex>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <functional>
#include <mutex>

class CHeaderWatch;
class CReplyTimeout;
class QBuffer;
class QNetworkAccessManager;

class CWebService : public QObject
{
    Q_OBJECT
public:
    // A response signal: (the caller's tag, the reply map).
    using ResponseSignal = void (CWebService::*)(const QVariant &, const QVariantMap &);
    // Makes the inactivity time-out (interval in ms) of one reply, its parent.
    using ReplyTimeoutFactory = std::function<CReplyTimeout *(int ms, QObject *parent)>;

    static constexpr int kDefaultRequestTimeoutMs = 30000;
    static constexpr int kDefaultTransferTimeoutMs = 60000;
    // A picture reply (by id, for the viewer) beyond this many bytes is
    // stopped and fails: pictures are held whole in memory before decoding.
    static constexpr qint64 kMaxPictureBytes = 32LL * 1024 * 1024;

    // The process-wide service, created with its network thread on the first call.
    static CWebService *instance();

    // Requests sent whose replies have not been handled yet (any thread). A
    // reply counts until its handler has emitted every signal of its end, so
    // a thread that sees 0 finds those signals already queued for it.
    int repliesInFlight() const { return m_inFlight.loadAcquire(); }

    // A service without a thread of its own; the caller moves it to one
    // (instance() does this). Tests make their own.
    explicit CWebService(QObject *parent = nullptr);
    ~CWebService() override;

    // POST (callService) or GET (callGetService) of a JSON request. `tag` is
    // the call tag {"type": kind, "tag": caller's value, "attach": transfer key
    // of a streamed download}; `headerMap` is sent as headers (strings, 64-bit
    // integers and lists of strings only); `varBody`, a map or a list, as the
    // JSON body. Return at once.
    void callService(const QVariant &tag, const QString &strUrl, const QVariantMap &headerMap,
        const QVariant &varBody = QVariant());
    void callGetService(const QVariant &tag, const QString &strUrl, const QVariantMap &headerMap,
        const QVariant &varBody = QVariant());
    // GET of a picture by id; answered by signal_response_getbitmap(id, {"data": bytes}).
    void callGetBitMap(const QVariant &eMethodType, const QString &strUrl, const QVariant &strId,
        const QVariantMap &headerMap);
    // Multipart upload of each local file in `varBody` (a list of paths), one
    // request per file; the transfer key is the text of the call tag's "tag".
    void callUploadFile(
        const QVariant &tag, const QString &strUrl, const QVariant &headerMap, const QVariant &varBody);

    // Aborts the download or upload entered under `key`. Returns after the
    // abort has been carried out; no byte of that download reaches the sink
    // afterwards. Does nothing for an unknown key.
    void abortRequest(const QVariant &key);

    // Fetches the bytes at `url` for the picture viewer: signal_lookPicture,
    // with no bytes when the fetch failed.
    void requestLookPicture(const QString &url);
    // The same for the picture of stored file `fileId`: the answer names the
    // file it belongs to (signal_pictureLoaded), so overlapping requests can
    // never be mixed up; ok is false for a network error, an HTTP error, an
    // empty body or the service's JSON error envelope.
    void requestPicture(const QString &url, qint64 fileId);

    // The downloader that receives the chunks of streamed downloads; may be
    // null. Without a sink the whole body arrives with the final reply.
    void setDownloadSink(IDownloadSink *sink);

    // Inactivity time-outs in milliseconds for requests sent from now on:
    // JSON requests, and transfers (pictures, uploads, downloads), which only
    // time out while no data flows. 0 disables the time-out.
    void setRequestTimeout(int ms);
    int requestTimeout() const;
    void setTransferTimeout(int ms);
    int transferTimeout() const;
    // Makes the time-outs of requests sent from now on; tests pass one whose
    // time-outs run out when they say. An empty factory restores the timers.
    void setReplyTimeoutFactory(ReplyTimeoutFactory factory);
    // How often the connections are looked at while a header block is
    // awaited (CHeaderWatch); 0: the default. For tests.
    void setHeaderPollInterval(int ms) { m_headerPollMs.storeRelease(ms); }

    // Sets Content-Type, "Equipment-Type" and one percent-encoded header per
    // entry of `headerMap` (a list value becomes one header line per string).
    static void setRequestHeaders(QNetworkRequest &request, const QVariantMap &headerMap);

    // Emits the response signal of kind `type` with the caller's tag taken
    // from `request`. Network thread only.
    void dispatchResponse(const QVariantMap &dataMap, int type, const QNetworkRequest &request);

signals:
    // Call signals, queued to the network thread.
    void signal_callservice(
        const QVariant &tag, const QString &strUrl, const QVariant &headerMap, const QVariant &varBody);
    void signal_callGetService(
        const QVariant &tag, const QString &strUrl, const QVariant &headerMap, const QVariant &varBody);
    void signal_callgetbitmap(
        const QVariant &eMethodType, const QString &strUrl, const QVariant &strId, const QVariant &headerMap);
    void signal_calluploadfile(
        const QVariant &tag, const QString &strUrl, const QVariant &headerMap, const QVariant &varBody);

    void signal_response_uploadprogress(const QVariant &tag, qlonglong bytesSent, qlonglong bytesTotal);
    void signal_response_downloadprogress(const QVariant &tag, qlonglong bytesReceived, qlonglong bytesTotal);
    void signal_response_downloadexception();
    void signal_response_uploadexception(const QVariant &tag);
    void signal_lookPicture(const QByteArray &data);
    void signal_pictureLoaded(qlonglong fileId, const QByteArray &data, bool ok);
    void signal_restartLogin();
    void signal_response_jumpToFriend();
    void signal_network_errormsg(const QVariant &tag, const QString &strMsg);
    // A request that ended without the service's answer (a network or SSL
    // failure, or its time-out): its kind, the caller's tag and the
    // QNetworkReply::NetworkError (TimeoutError for a time-out). Emitted
    // after the failure's other signals, for every kind; the managers pass
    // on those of the kinds they send, so that a waiting page can end its wait.
    void signal_request_failed(int type, const QVariant &tag, int code);

    // Declared for other parts of the program; the service never emits them.
    void signal_response_uploade_filenotexist_exception(const QString &tag);
    void signal_response_downloading(const QVariant &tag, const QVariantMap &dataMap);
    void signal_response_savespacedocument(const QVariant &tag, const QVariantMap &dataMap);

    // Picture replies carry the picture's id instead of a tag.
    void signal_response_getbitmap(qlonglong id, const QVariantMap &dataMap);

    // The response signals of the reply table (core/cwebserviceresponses.cpp),
    // one per signal named in the kinds' rows: a new reply kind edits its row
    // only.
    ORV_WEBSERVICE_REPLY_SIGNALS

private slots:
    void slotCallService(
        const QVariant &varTag, const QString &strUrl, const QVariant &headerMap, const QVariant &varBody);
    void slotCallGetService(
        const QVariant &varTag, const QString &strUrl, const QVariant &headerMap, const QVariant &varBody);
    void slotGetBitMap(
        const QVariant &eMethodType, const QString &strUrl, const QVariant &strId, const QVariant &headerMap);
    void slotUpLoadFile(
        const QVariant &varTag, const QString &strUrl, const QVariant &headerMap, const QVariant &varBody);

    // The picture viewer's fetch has ended.
    void slotFinished(QNetworkReply *reply);

private:
    // Holds the transfer lock on the network thread. Nested use on that thread
    // (a chunk receiver that aborts, an abort that ends a reply) does not
    // lock again.
    class TransferLocker
    {
    public:
        explicit TransferLocker(CWebService *service)
            : m_service(service)
            , m_owner(!service->m_transferLockHeld)
        {
            if (m_owner) {
                m_service->m_transferLock.lock();
                m_service->m_transferLockHeld = true;
            }
        }
        ~TransferLocker()
        {
            if (m_owner) {
                m_service->m_transferLockHeld = false;
                m_service->m_transferLock.unlock();
            }
        }
        TransferLocker(const TransferLocker &) = delete;
        TransferLocker &operator=(const TransferLocker &) = delete;

    private:
        CWebService *m_service;
        bool m_owner;
    };

    // Set on a reply that abortRequest cancelled.
    static constexpr const char *kAbortedProperty = "orvAborted";
    // Set on a reply that its inactivity time-out cancelled; the network
    // layer reports both cancellations alike.
    static constexpr const char *kTimedOutProperty = "orvTimedOut";

    // Handlers of a watched reply; the first of finished, error and SSL
    // failure that sees it ends it, the later ones find nothing to do.
    void onReplyFinished(QNetworkReply *reply);
    void onReplyError(QNetworkReply *reply, QNetworkReply::NetworkError code);
    void onReplySslErrors(QNetworkReply *reply);
    void onUploadProgress(QNetworkReply *reply, qint64 bytesSent, qint64 bytesTotal);
    void onReadyRead(QNetworkReply *reply);
    void onDownloadProgress(QNetworkReply *reply, qint64 bytesReceived, qint64 bytesTotal);

    void buildResponseTable();
    QNetworkAccessManager *requestManager();
    QNetworkAccessManager *pictureManager();
    void sendJsonRequest(bool post, const QVariant &varTag, const QString &strUrl, const QVariant &headerMap,
        const QVariant &varBody);
    static QBuffer *makeBodyBuffer(const QVariant &varBody);
    void watchReply(QNetworkReply *reply, int type, int timeoutMs, bool upload, bool download);
    // Logs the reply's hand-over and first signals when lcReplyTrace is on.
    void traceReply(QNetworkReply *reply, int type);
    // Starts the inactivity time-out of a reply; 0 ms: none.
    void armTimeout(QNetworkReply *reply, int timeoutMs);
    // Stops a picture reply that grows beyond kMaxPictureBytes.
    void capPicture(QNetworkReply *reply);
    void onReplyTimedOut(QNetworkReply *reply);
    void releaseReply(QNetworkReply *reply);
    // Ends an upload whose file changed while it was sent as failed; false
    // when the reply is no such upload.
    bool failChangedUpload(QNetworkReply *reply);
    void enterTransfer(const QVariant &key, QNetworkReply *reply);
    QNetworkReply *takeTransfer(const QVariant &key);
    bool hasTransferKey(QNetworkReply *reply, QVariant *key = nullptr);
    void abortOnNetworkThread(const QVariant &key);
    QString networkErrorText(int type, QNetworkReply::NetworkError code, bool timedOut) const;

    QMutex m_callLock;
    QMutex m_transferLock;
    // Set on the network thread while it holds the transfer lock, so that an
    // abort asked for from inside a chunk or progress receiver does not wait
    // on a lock its own thread holds.
    bool m_transferLockHeld = false;

    QNetworkAccessManager *m_requestManager = nullptr;
    QNetworkAccessManager *m_pictureManager = nullptr;

    // Replies sent and not yet handled, with their kind; with the replies
    // being handled, mirrored for other threads.
    QHash<QNetworkReply *, int> m_watchList;
    int m_handling = 0;
    QAtomicInt m_inFlight {0};
    void publishInFlight();

    // A reply taken off the watch list by a handler: it counts as in flight
    // until the handler's scope ends, so every signal of its end is out
    // before a thread waiting for none in flight goes on. False when the
    // reply was not on the list (another handler ended it).
    class Handling
    {
    public:
        explicit Handling(CWebService *service)
            : m_service(service)
        {
        }
        ~Handling();
        Handling(const Handling &) = delete;
        Handling &operator=(const Handling &) = delete;
        explicit operator bool() const { return m_service != nullptr; }

    private:
        CWebService *const m_service;
    };
    [[nodiscard]] Handling unwatch(QNetworkReply *reply, int *type = nullptr);

    // The transfer table in both directions; keys compare as QVariant values.
    QVector<QPair<QVariant, QNetworkReply *>> m_transferByKey;
    QHash<QNetworkReply *, QVariant> m_transferKeyByReply;

    IDownloadSink *m_downloadSink = nullptr;

    QHash<int, ResponseSignal> m_responseTable;

    QAtomicInt m_requestTimeoutMs {kDefaultRequestTimeoutMs};
    QAtomicInt m_transferTimeoutMs {kDefaultTransferTimeoutMs};
    // A standard mutex: a test's factory is set on its thread and called on
    // the network thread, a hand-over ThreadSanitizer sees only under it.
    std::mutex m_timeoutFactoryLock;
    ReplyTimeoutFactory m_timeoutFactory; // guarded by m_timeoutFactoryLock
    QAtomicInt m_headerPollMs {0};
    CHeaderWatch *m_headerWatch = nullptr; // made on the network thread at first use
};
