// CWebService: creation, the call operations, sending JSON requests and
// routing replies. Reply handlers: cwebservicereplies.cpp; transfers:
// cwebservicetransfers.cpp; the reply table: cwebserviceresponses.cpp.
#include <core/cwebservice.h>

#include <core/cheaderwatch.h>
#include <core/cjsonhelper.h>
#include <core/creplytimeout.h>
#include <core/methodtype.h>
#include <core/processobjects.h>

#include <QBuffer>
#include <QDateTime>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSslError>
#include <QThread>
#include <QUrl>

// Gives every thread the same service: creationLock covers both the null test and the creation, so
// two first callers cannot make two. The functions handed to join() take the same lock, which is
// not recursive and is still held here, so join() must only keep them for later and not run them
// during this call.
CWebService *CWebService::instance()
{
    static QMutex creationLock;
    static CWebService *service = nullptr;
    QMutexLocker locker(&creationLock);
    if (!service) {
        service = new CWebService;
        processobjects::startOwnThread(service, "WebService");
        // Reset: the time-outs a test may have changed. Ended at quit:
        // deleted on its thread, the thread quit and waited for.
        processobjects::join(
            "CWebService",
            [] {
                // instance() locks creationLock only while it looks up the pointer, so the setters
                // run without it. They change what later requests get; a reply already sent keeps
                // the time-out it was armed with.
                CWebService *current = instance();
                current->setRequestTimeout(kDefaultRequestTimeoutMs);
                current->setTransferTimeout(kDefaultTransferTimeoutMs);
                current->setReplyTimeoutFactory({});
            },
            [] {
                CWebService *doomed = nullptr;
                {
                    // The lock covers the swap alone. Deleting waits for the network thread, and
                    // that thread could be inside instance() waiting for this very lock. The swap
                    // leaves service null, so a later instance() would build a new one.
                    QMutexLocker locker(&creationLock);
                    std::swap(doomed, service);
                }
                processobjects::deleteWithThread(doomed);
            });
    }
    return service;
}

CWebService::CWebService(QObject *parent)
    : QObject(parent)
{
    // Automatic connections: queued from other threads, direct on the
    // network thread itself.
    connect(this, &CWebService::signal_callservice, this, &CWebService::slotCallService);
    connect(this, &CWebService::signal_callGetService, this, &CWebService::slotCallGetService);
    connect(this, &CWebService::signal_callgetbitmap, this, &CWebService::slotGetBitMap);
    connect(this, &CWebService::signal_calluploadfile, this, &CWebService::slotUpLoadFile);
    buildResponseTable();
}

// The network access managers are children of the service, so QObject deletes them with it; the
// raw pointers need no delete here.
CWebService::~CWebService() = default;

// The managers are made on first use, on the network thread, so that they
// and every reply belong to it from the start.
QNetworkAccessManager *CWebService::requestManager()
{
    if (!m_requestManager)
        m_requestManager = new QNetworkAccessManager(this);
    return m_requestManager;
}

QNetworkAccessManager *CWebService::pictureManager()
{
    if (!m_pictureManager) {
        m_pictureManager = new QNetworkAccessManager(this);
        // The finished signal of this manager covers all its replies, so slotFinished sees every
        // picture fetch sent through it. Replies of requestManager() are connected one by one in
        // watchReply() instead.
        connect(m_pictureManager, &QNetworkAccessManager::finished, this,
            qOverload<QNetworkReply *>(&CWebService::slotFinished));
    }
    return m_pictureManager;
}

// On the network thread the connection is direct: slotCallService runs before emit returns. The
// call lock is left alone there, because code reached from that slot that makes another call would
// wait for a lock its own thread holds. From other threads emit only queues the arguments, so the
// lock is held briefly.
void CWebService::callService(
    const QVariant &tag, const QString &strUrl, const QVariantMap &headerMap, const QVariant &varBody)
{
    if (QThread::currentThread() == thread()) {
        emit signal_callservice(tag, strUrl, headerMap, varBody);
        return;
    }
    QMutexLocker locker(&m_callLock);
    emit signal_callservice(tag, strUrl, headerMap, varBody);
}

// Uses the same lock as the other call operations, so the calls of several threads are queued one
// at a time, whatever mix of POST, GET and transfers they are.
void CWebService::callGetService(
    const QVariant &tag, const QString &strUrl, const QVariantMap &headerMap, const QVariant &varBody)
{
    if (QThread::currentThread() == thread()) {
        emit signal_callGetService(tag, strUrl, headerMap, varBody);
        return;
    }
    QMutexLocker locker(&m_callLock);
    emit signal_callGetService(tag, strUrl, headerMap, varBody);
}

void CWebService::callGetBitMap(
    const QVariant &eMethodType, const QString &strUrl, const QVariant &strId, const QVariantMap &headerMap)
{
    if (QThread::currentThread() == thread()) {
        emit signal_callgetbitmap(eMethodType, strUrl, strId, headerMap);
        return;
    }
    QMutexLocker locker(&m_callLock);
    emit signal_callgetbitmap(eMethodType, strUrl, strId, headerMap);
}

void CWebService::callUploadFile(
    const QVariant &tag, const QString &strUrl, const QVariant &headerMap, const QVariant &varBody)
{
    if (QThread::currentThread() == thread()) {
        emit signal_calluploadfile(tag, strUrl, headerMap, varBody);
        return;
    }
    QMutexLocker locker(&m_callLock);
    emit signal_calluploadfile(tag, strUrl, headerMap, varBody);
}

void CWebService::setDownloadSink(IDownloadSink *sink)
{
    // A sink may call this while it is being handed a chunk, when the network thread already holds
    // the transfer lock; TransferLocker then does not lock again. Other threads must take the
    // mutex directly, since m_transferLockHeld speaks for the network thread only. They wait for a
    // chunk in progress, so the old sink gets nothing more once this returns.
    if (QThread::currentThread() == thread()) {
        TransferLocker locker(this);
        m_downloadSink = sink;
        return;
    }
    QMutexLocker locker(&m_transferLock);
    m_downloadSink = sink;
}

void CWebService::setRequestTimeout(int ms)
{
    // A negative value becomes 0, which armTimeout() takes as no time-out. The value is read when
    // the network thread sends, so a call still queued at this moment already gets the new one.
    // Relaxed order is enough because no other data is published with it.
    m_requestTimeoutMs.storeRelaxed(qMax(0, ms));
}

int CWebService::requestTimeout() const
{
    return m_requestTimeoutMs.loadRelaxed();
}

void CWebService::setTransferTimeout(int ms)
{
    m_transferTimeoutMs.storeRelaxed(qMax(0, ms));
}

int CWebService::transferTimeout() const
{
    return m_transferTimeoutMs.loadRelaxed();
}

void CWebService::setRequestHeaders(QNetworkRequest &request, const QVariantMap &headerMap)
{
    // The fixed headers go in first, so an entry of headerMap with the same name replaces them.
    request.setHeader(
        QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json;charset=UTF-8"));
    request.setRawHeader(QUrl::toPercentEncoding(QStringLiteral("Equipment-Type")),
        QUrl::toPercentEncoding(QStringLiteral("1")));

    for (auto it = headerMap.constBegin(); it != headerMap.constEnd(); ++it) {
        // Names and texts are both percent-encoded: "a b" is sent as "a%20b". Letters, digits and
        // "-", ".", "_", "~" stay as they are, so an ordinary header name is unchanged.
        const QByteArray name = QUrl::toPercentEncoding(it.key());
        const QVariant &value = it.value();
        switch (value.userType()) {
        case QMetaType::QString:
            request.setRawHeader(name, QUrl::toPercentEncoding(value.toString()));
            break;
        case QMetaType::LongLong:
            request.setRawHeader(name, QUrl::toPercentEncoding(QString::number(value.toLongLong())));
            break;
        case QMetaType::QVariantList:
        case QMetaType::QStringList: {
            // The network layer keeps one value per name; further lines of the
            // same name travel inside that value. Percent-encoding keeps any
            // line break of the caller's text out of it.
            QByteArray joined;
            // Tells whether an element has been written. Testing joined for emptiness would not
            // do, as an empty first text adds no bytes. For the name "X" and the list "a", "b" the
            // value becomes "a", a line break, then "X: b", which goes out as two X lines.
            // Elements that are not strings are skipped.
            bool first = true;
            const QVariantList elements = value.toList();
            for (const QVariant &element : elements) {
                if (element.userType() != QMetaType::QString)
                    continue;
                if (!first)
                    joined += "\r\n" + name + ": ";
                joined += QUrl::toPercentEncoding(element.toString());
                first = false;
            }
            // A list without any string sends no header at all, rather than one with an empty
            // value.
            if (!first)
                request.setRawHeader(name, joined);
            break;
        }
        default:
            // Plain ints, bools, doubles, maps: callers send numbers as text
            // or as 64-bit integers.
            break;
        }
    }
}

// Turns a map or a list into JSON; a body of another type, or none, gives an empty buffer. The
// buffer has no parent, so the caller must take ownership.
QBuffer *CWebService::makeBodyBuffer(const QVariant &varBody)
{
    QByteArray bytes;
    if (varBody.userType() == QMetaType::QVariantMap)
        bytes = CJsonHelper::mapToJson(varBody.toMap());
    else if (varBody.userType() == QMetaType::QVariantList)
        bytes = CJsonHelper::listToJson(varBody.toList());
    auto *buffer = new QBuffer;
    buffer->setData(bytes);
    return buffer;
}

void CWebService::slotCallService(
    const QVariant &varTag, const QString &strUrl, const QVariant &headerMap, const QVariant &varBody)
{
    sendJsonRequest(true, varTag, strUrl, headerMap, varBody);
}

void CWebService::slotCallGetService(
    const QVariant &varTag, const QString &strUrl, const QVariant &headerMap, const QVariant &varBody)
{
    sendJsonRequest(false, varTag, strUrl, headerMap, varBody);
}

void CWebService::sendJsonRequest(bool post, const QVariant &varTag, const QString &strUrl,
    const QVariant &headerMap, const QVariant &varBody)
{
    // A tag that is not a map converts to an empty one: the kind is then 0 and the caller's tag an
    // invalid QVariant.
    const QVariantMap callTag = varTag.toMap();
    const QVariant typeValue = callTag.value(QStringLiteral("type"));
    const int type = typeValue.toInt();
    if (post)
        qCDebug(lcWebService, "start CallPostService type:%d", type);
    else
        qCDebug(lcWebService, "start CallGetService type:%d", type);

    QNetworkRequest request(QUrl(strUrl, QUrl::TolerantMode));
    setRequestHeaders(request, headerMap.toMap());
    // The reply carries its request, so these attributes bring the kind and the caller's tag back
    // when it ends: onReplyTimedOut() reads User, dispatchResponse() reads User + 1.
    request.setAttribute(QNetworkRequest::User, typeValue);
    request.setAttribute(
        QNetworkRequest::Attribute(QNetworkRequest::User + 1), callTag.value(QStringLiteral("tag")));
    const bool download = type == MethodType_DownLoadDocument;
    request.setAttribute(
        QNetworkRequest::Attribute(QNetworkRequest::User + 2), QDateTime::currentMSecsSinceEpoch());

    QNetworkReply *reply = nullptr;
    if (post) {
        QBuffer *body = makeBodyBuffer(varBody);
        reply = requestManager()->post(request, body);
        // The network layer reads the body while it sends, so the buffer must live as long as the
        // reply. As its child it is deleted along with it.
        body->setParent(reply);
    } else {
        // A GET sends no body; varBody is ignored.
        reply = requestManager()->get(request);
    }
    // Entered before the handlers are connected, so that they find the transfer key from the first
    // signal on.
    if (download)
        enterTransfer(callTag.value(QStringLiteral("attach")), reply);
    // Downloads may run for long; they only time out while no data flows.
    watchReply(reply, type, download ? transferTimeout() : requestTimeout(), false, download);
}

void CWebService::watchReply(QNetworkReply *reply, int type, int timeoutMs, bool upload, bool download)
{
    // Comes first: the trace reports the size of this list, and the handlers below end a reply
    // only if unwatch() finds it here. The time-out is armed before the handlers are connected, so
    // for one signal it restarts before the handler runs.
    m_watchList.insert(reply, type);
    publishInFlight();
    traceReply(reply, type);
    armTimeout(reply, timeoutMs);
    // The handlers get the reply from the connection: QObject::sender() walks
    // every connection made to the service, which grows with the number of
    // replies in flight.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onReplyFinished(reply); });
    connect(reply, &QNetworkReply::errorOccurred, this,
        [this, reply](QNetworkReply::NetworkError code) { onReplyError(reply, code); });
    connect(reply, &QNetworkReply::sslErrors, this, [this, reply] { onReplySslErrors(reply); });
    if (upload)
        connect(reply, &QNetworkReply::uploadProgress, this,
            [this, reply](qint64 sent, qint64 total) { onUploadProgress(reply, sent, total); });
    if (download) {
        connect(reply, &QNetworkReply::readyRead, this, [this, reply] { onReadyRead(reply); });
        connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply](qint64 received, qint64 total) { onDownloadProgress(reply, received, total); });
    }
}

void CWebService::traceReply(QNetworkReply *reply, int type)
{
    // Checked once for each reply: switching the category on later does not trace replies already
    // sent.
    if (!lcReplyTrace().isDebugEnabled())
        return;
    // A bare address, because the last lines are logged when the reply is being destroyed and must
    // not use the object.
    const void *id = reply;
    qCDebug(lcReplyTrace, "reply %p type:%d handed to the network layer, port %d, %d in flight", id, type,
        reply->url().port(), m_watchList.size());
    // Only the first of each kind of signal: enough to see how far a reply got.
    auto once = [reply, id](const char *what) {
        // The mark is kept on the reply because each connection below holds its own copy of the
        // lambda, and copies could not share a flag.
        const QByteArray seen = QByteArrayLiteral("orvTraced_") + what;
        if (reply->property(seen.constData()).toBool())
            return;
        reply->setProperty(seen.constData(), true);
        qCDebug(lcReplyTrace, "reply %p %s", id, what);
    };
    connect(reply, &QNetworkReply::uploadProgress, this, [once] { once("uploadProgress"); });
    connect(reply, &QNetworkReply::metaDataChanged, this, [once] { once("metaDataChanged"); });
    connect(reply, &QNetworkReply::readyRead, this, [once] { once("readyRead"); });
    connect(reply, &QNetworkReply::redirected, this, [once] { once("redirected"); });
    connect(reply, &QNetworkReply::errorOccurred, this, [id](QNetworkReply::NetworkError code) {
        qCDebug(lcReplyTrace, "reply %p errorOccurred %d", id, int(code));
    });
    connect(reply, &QNetworkReply::finished, this, [id] { qCDebug(lcReplyTrace, "reply %p finished", id); });
    connect(reply, &QObject::destroyed, this, [id] { qCDebug(lcReplyTrace, "reply %p destroyed", id); });
}

void CWebService::setReplyTimeoutFactory(ReplyTimeoutFactory factory)
{
    std::lock_guard<std::mutex> locker(m_timeoutFactoryLock);
    m_timeoutFactory = std::move(factory);
}

void CWebService::armTimeout(QNetworkReply *reply, int timeoutMs)
{
    // Without a time-out the reply is not given to the header watch either.
    if (timeoutMs <= 0)
        return;
    CReplyTimeout *timeout = nullptr;
    {
        // The factory runs under the lock, so it must not call setReplyTimeoutFactory(). If it
        // returns null, the ordinary timer is used.
        std::lock_guard<std::mutex> locker(m_timeoutFactoryLock);
        if (m_timeoutFactory)
            timeout = m_timeoutFactory(timeoutMs, reply);
    }
    if (!timeout)
        timeout = new CReplyTimeout(timeoutMs, reply);
    // The header block is a sign of life like any body byte: a service that
    // answers late and then sends is still talking. Bytes of a header block
    // that is still arriving the network layer does not tell: the header
    // watch sees them on the connections.
    if (!m_headerWatch)
        m_headerWatch = new CHeaderWatch(this);
    // Set again for each reply, so a changed interval takes effect with the next request.
    m_headerWatch->setPollInterval(m_headerPollMs.loadAcquire());
    CHeaderWatch *watch = m_headerWatch;
    auto alive = [timeout, watch, reply] {
        timeout->restart();
        watch->sign(reply, false);
    };
    // Apart from alive because this signal passes true to sign(), the body and progress signals
    // false. The time-out is the context object of these connections, so they end with it.
    connect(reply, &QNetworkReply::metaDataChanged, timeout, [timeout, watch, reply] {
        timeout->restart();
        watch->sign(reply, true);
    });
    connect(reply, &QNetworkReply::readyRead, timeout, alive);
    connect(reply, &QNetworkReply::downloadProgress, timeout, alive);
    connect(reply, &QNetworkReply::uploadProgress, timeout, alive);
    connect(timeout, &CReplyTimeout::expired, this, [this, reply] { onReplyTimedOut(reply); });
    // The time-out is a child of the reply and usually dies within the reply's own destruction.
    // The pointer is then good only as a key; forget() must not call the reply through it.
    connect(timeout, &QObject::destroyed, watch, [watch, reply] { watch->forget(reply); });
    // The watch first, so that bytes arriving once the time-out runs are
    // news to it.
    watch->watch(reply, timeoutMs, [timeout = QPointer<CReplyTimeout>(timeout)] {
        if (timeout)
            timeout->restart();
    });
    timeout->restart();
}

void CWebService::onReplyTimedOut(QNetworkReply *reply)
{
    // The time-out lives until the reply is deleted, which deleteLater() puts off, so it can still
    // expire after the end.
    if (reply->isFinished())
        return;
    qCDebug(lcWebService, "time-out type:%d", reply->request().attribute(QNetworkRequest::User).toInt());
    qCDebug(lcReplyTrace, "reply %p timed out", static_cast<const void *>(reply));
    // The abort runs the reply's error handler at once, which reports the time-out.
    reply->setProperty(kTimedOutProperty, true);
    reply->abort();
}

// Takes the reply off the list, so only the first handler gets a true result. Keep the result in a
// named variable for the whole handler: a discarded one ends at once. On failure type is not
// written.
CWebService::Handling CWebService::unwatch(QNetworkReply *reply, int *type)
{
    const auto watched = m_watchList.find(reply);
    if (watched == m_watchList.end())
        return Handling(nullptr);
    if (type)
        *type = watched.value();
    m_watchList.erase(watched);
    // Nothing is published here since the sum is unchanged: 3 watched and 0 handled become 2 and
    // 1. The count drops to 2 when the Handling ends.
    ++m_handling;
    return Handling(this);
}

CWebService::Handling::~Handling()
{
    if (!m_service)
        return;
    --m_service->m_handling;
    m_service->publishInFlight();
}

void CWebService::publishInFlight()
{
    // The release store pairs with the acquire load in repliesInFlight(). The list and the counter
    // are plain members, so this belongs on the network thread.
    m_inFlight.storeRelease(m_watchList.size() + m_handling);
}

void CWebService::releaseReply(QNetworkReply *reply)
{
    if (!reply)
        return;
    {
        TransferLocker locker(this);
        const auto keyIt = m_transferKeyByReply.find(reply);
        if (keyIt != m_transferKeyByReply.end()) {
            for (int i = 0; i < m_transferByKey.size(); ++i) {
                // Searched by reply, not by key: if a newer transfer has taken over the key, its
                // entry points to another reply and must stay.
                if (m_transferByKey.at(i).second == reply) {
                    m_transferByKey.remove(i);
                    break;
                }
            }
            m_transferKeyByReply.erase(keyIt);
        }
    }
    // Deferred because this may be called from within one of the reply's own signals.
    reply->deleteLater();
}

void CWebService::enterTransfer(const QVariant &key, QNetworkReply *reply)
{
    TransferLocker locker(this);
    bool replaced = false;
    // A key already in use is pointed at the new reply, so takeTransfer() finds the latest one.
    // The earlier reply is not aborted and keeps its own entry in the other table until it is
    // released.
    for (auto &entry : m_transferByKey) {
        if (entry.first == key) {
            entry.second = reply;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_transferByKey.append(qMakePair(key, reply));
    m_transferKeyByReply.insert(reply, key);
}

// Removes the entry in both directions, so a second call with the same key returns null. The reply
// itself is neither aborted nor deleted; that is left to the caller.
QNetworkReply *CWebService::takeTransfer(const QVariant &key)
{
    TransferLocker locker(this);
    for (int i = 0; i < m_transferByKey.size(); ++i) {
        if (m_transferByKey.at(i).first == key) {
            QNetworkReply *reply = m_transferByKey.at(i).second;
            m_transferByKey.remove(i);
            m_transferKeyByReply.remove(reply);
            return reply;
        }
    }
    return nullptr;
}

bool CWebService::hasTransferKey(QNetworkReply *reply, QVariant *key)
{
    TransferLocker locker(this);
    const auto it = m_transferKeyByReply.constFind(reply);
    if (it == m_transferKeyByReply.constEnd())
        return false;
    if (key)
        *key = it.value();
    return true;
}

void CWebService::dispatchResponse(const QVariantMap &dataMap, int type, const QNetworkRequest &request)
{
    const QVariant tag = request.attribute(QNetworkRequest::Attribute(QNetworkRequest::User + 1));
    // These kinds need more than one signal or another signature, so they return before the table
    // is consulted. A picture's tag must convert to a number; one that does not gives the id 0.
    switch (type) {
    case MethodType_GetBitMap:
        emit signal_response_getbitmap(tag.toLongLong(), dataMap);
        return;
    case MethodType_AgreeFriendRequestMessage:
        emit signal_response_agreeaddfriend(tag, dataMap);
        emit signal_response_jumpToFriend();
        return;
    case MethodType_AddFriendForce:
        emit signal_response_addfriend(tag, dataMap);
        emit signal_response_jumpToFriend();
        return;
    case MethodType_DeleteFriend:
        emit signal_response_addfriend(tag, dataMap);
        emit signal_response_delfriend(tag, dataMap);
        return;
    default:
        break;
    }
    // A kind without a row in the table emits nothing.
    const auto it = m_responseTable.constFind(type);
    if (it != m_responseTable.constEnd())
        emit(this->*it.value())(tag, dataMap);
}
