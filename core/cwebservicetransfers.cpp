// CWebService: transfers whose payload is not a JSON envelope: pictures by id,
// multipart uploads, streamed downloads into the download sink, aborts and
// the picture viewer's fetch. Network thread, except where a function says.
#include <core/cwebservice.h>

#include <core/cuploadfiledevice.h>
#include <core/methodtype.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QThread>
#include <QUrl>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// The stored-file id a picture request was made for.
const char kPictureIdProperty[] = "orvPictureId";

// The service answers a refused picture with its JSON envelope; a picture
// never starts with a brace.
bool looksLikeErrorEnvelope(const QByteArray &body)
{
    return body.trimmed().startsWith('{');
}

QNetworkRequest::Attribute tagAttribute()
{
    return QNetworkRequest::Attribute(QNetworkRequest::User + 1);
}

// The boundary keeps the service's fixed text as its start; the random tail
// makes sure that no line of an uploaded file can end the part early.
QByteArray makeBoundary()
{
    quint32 random[4];
    QRandomGenerator::system()->fillRange(random);
    return QByteArrayLiteral("--------httppost")
        + QByteArray(reinterpret_cast<const char *>(random), sizeof(random)).toHex();
}

} // namespace

void CWebService::slotGetBitMap(
    const QVariant &eMethodType, const QString &strUrl, const QVariant &strId, const QVariant &headerMap)
{
    const int type = eMethodType.toInt();
    qCDebug(lcWebService, "start GetBitMap type:%d", type);
    QNetworkRequest request(QUrl(strUrl, QUrl::TolerantMode));
    setRequestHeaders(request, headerMap.toMap());
    request.setAttribute(QNetworkRequest::User, eMethodType);
    request.setAttribute(tagAttribute(), strId);
    request.setAttribute(
        QNetworkRequest::Attribute(QNetworkRequest::User + 2), QDateTime::currentMSecsSinceEpoch());
    QNetworkReply *reply = requestManager()->get(request);
    watchReply(reply, type, transferTimeout(), false, false);
    capPicture(reply);
}

void CWebService::capPicture(QNetworkReply *reply)
{
    // A picture is held whole before it is read: one that announces or sends
    // more than any picture needs is no picture, and is not waited for. The
    // bytes stay unread in the reply until it ends, so what it holds counts.
    auto refuse = [reply] {
        qCWarning(lcWebService, "a picture of more than %lld bytes, refused", kMaxPictureBytes);
        reply->abort();
    };
    connect(reply, &QNetworkReply::downloadProgress, this, [reply, refuse](qint64, qint64 total) {
        if (total > kMaxPictureBytes && reply->isRunning())
            refuse();
    });
    connect(reply, &QNetworkReply::readyRead, this, [reply, refuse] {
        if (reply->bytesAvailable() > kMaxPictureBytes && reply->isRunning())
            refuse();
    });
}

void CWebService::slotUpLoadFile(
    const QVariant &varTag, const QString &strUrl, const QVariant &headerMap, const QVariant &varBody)
{
    const QVariantMap callTag = varTag.toMap();
    const int type = callTag.value(QStringLiteral("type")).toInt();
    const QVariant callerTag = callTag.value(QStringLiteral("tag"));
    qCDebug(lcWebService, "start UpLoadFile type:%d", type);

    QNetworkRequest request(QUrl(strUrl, QUrl::TolerantMode));
    setRequestHeaders(request, headerMap.toMap());
    request.setAttribute(QNetworkRequest::User, type);
    request.setAttribute(tagAttribute(), callerTag);
    const QString key = callerTag.toString();

    const QVariantList paths = varBody.toList();
    for (const QVariant &pathValue : paths) {
        const QString path = pathValue.toString();
        auto file = std::make_unique<CUploadFileDevice>(path);
        if (!file->open(QIODevice::ReadOnly)) {
            // Tell the caller instead of leaving its upload waiting for ever.
            qCWarning(lcWebService, "UpLoadFile type:%d cannot open the file", type);
            emit signal_response_uploadexception(callerTag);
            emit signal_network_errormsg(
                QVariant(1), QStringLiteral("无法读取文件：%1").arg(QFileInfo(path).fileName()));
            continue;
        }

        const QByteArray boundary = makeBoundary();
        request.setHeader(
            QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=" + boundary));
        request.setAttribute(
            QNetworkRequest::Attribute(QNetworkRequest::User + 2), QDateTime::currentMSecsSinceEpoch());

        auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        multiPart->setBoundary(boundary);
        QHttpPart part;
        part.setRawHeader("Content-Disposition",
            "form-data; name=\"xls\";filename=\"" + QUrl::toPercentEncoding(QFileInfo(path).fileName())
                + '"');
        part.setBodyDevice(file.get());
        CUploadFileDevice *device = file.release();
        device->setParent(multiPart);
        multiPart->append(part);

        QNetworkReply *reply = requestManager()->post(request, multiPart);
        multiPart->setParent(reply);
        enterTransfer(key, reply);
        watchReply(reply, type, transferTimeout(), true, false);
        // Queued: the change is seen inside the reply's own read, where it
        // cannot be aborted.
        connect(
            device, &CUploadFileDevice::fileChanged, this, [this, reply] { failChangedUpload(reply); },
            Qt::QueuedConnection);
    }
}

bool CWebService::failChangedUpload(QNetworkReply *reply)
{
    if (!m_watchList.contains(reply))
        return false;
    const CUploadFileDevice *device = reply->findChild<CUploadFileDevice *>();
    if (!device || !device->hasChanged())
        return false;
    int type = 0;
    const Handling handling = unwatch(reply, &type);
    qCWarning(lcWebService, "UpLoadFile type:%d the file changed while it was sent", type);
    const QVariant callerTag = reply->request().attribute(tagAttribute());
    const QString name = QFileInfo(device->fileName()).fileName();
    reply->setProperty(kAbortedProperty, true);
    reply->abort();
    releaseReply(reply);
    emit signal_response_uploadexception(callerTag);
    emit signal_network_errormsg(QVariant(1), QStringLiteral("文件在上传时被修改，请重新上传：%1").arg(name));
    return true;
}

void CWebService::onUploadProgress(QNetworkReply *reply, qint64 bytesSent, qint64 bytesTotal)
{
    qCDebug(lcWebService) << "Total:  " << bytesTotal << "  current sent : " << bytesSent;
    if (hasTransferKey(reply))
        emit signal_response_uploadprogress(
            reply->request().attribute(tagAttribute()), bytesSent, bytesTotal);
}

void CWebService::onReadyRead(QNetworkReply *reply)
{
    TransferLocker locker(this);
    qCDebug(lcWebService, "reading MethodType: type:%d",
        reply->request().attribute(QNetworkRequest::User).toInt());
    // An aborted download has left the transfer table: none of its bytes may
    // reach the sink any more. Without a sink the bytes stay in the reply and
    // arrive with the final response.
    if (!m_downloadSink || !m_transferKeyByReply.contains(reply))
        return;
    const QByteArray bytes = reply->readAll();
    if (bytes.isEmpty())
        return;
    QVariantMap chunk;
    chunk.insert(QStringLiteral("data"), bytes);
    m_downloadSink->onResponseDownLoading(QString(), chunk);
}

void CWebService::onDownloadProgress(QNetworkReply *reply, qint64 bytesReceived, qint64 bytesTotal)
{
    TransferLocker locker(this);
    qCDebug(lcWebService) << "Total:  " << bytesTotal << "  current received : " << bytesReceived;
    QVariant key;
    if (hasTransferKey(reply, &key))
        emit signal_response_downloadprogress(key, bytesReceived, bytesTotal);
}

void CWebService::abortRequest(const QVariant &key)
{
    if (QThread::currentThread() == thread() || !thread()->isRunning()) {
        abortOnNetworkThread(key);
        return;
    }
    // A blocking queued call would do, but the network thread would then
    // read Qt's argument array on this thread's stack, ordered only by a
    // wait inside Qt that the thread checker cannot see.
    // Waiting on our own lock keeps the hand-over in its sight. The call's
    // last copy marks it done as it goes, so the wait also ends when the
    // network thread stops before it ran the call.
    struct Done
    {
        std::mutex lock;
        std::condition_variable changed;
        bool done = false;
    };
    const auto state = std::make_shared<Done>();
    {
        const std::shared_ptr<void> markDone(nullptr, [state](void *) {
            std::lock_guard<std::mutex> guard(state->lock);
            state->done = true;
            state->changed.notify_all();
        });
        QMetaObject::invokeMethod(
            this, [this, key, markDone] { abortOnNetworkThread(key); }, Qt::QueuedConnection);
    }
    std::unique_lock<std::mutex> guard(state->lock);
    state->changed.wait(guard, [&state] { return state->done; });
}

void CWebService::abortOnNetworkThread(const QVariant &key)
{
    // takeTransfer holds the transfer lock only for the look-up: the abort
    // below runs the reply's handlers at once, and they take it again.
    QNetworkReply *reply = takeTransfer(key);
    if (!reply)
        return;
    reply->setProperty(kAbortedProperty, true);
    reply->abort();
    releaseReply(reply);
}

void CWebService::requestLookPicture(const QString &url)
{
    QMetaObject::invokeMethod(this, [this, url] {
        QNetworkRequest request {QUrl(url)};
        QNetworkReply *reply = pictureManager()->get(request);
        armTimeout(reply, transferTimeout());
        capPicture(reply);
    });
}

void CWebService::requestPicture(const QString &url, qint64 fileId)
{
    QMetaObject::invokeMethod(this, [this, url, fileId] {
        QNetworkRequest request {QUrl(url)};
        QNetworkReply *reply = pictureManager()->get(request);
        reply->setProperty(kPictureIdProperty, fileId);
        armTimeout(reply, transferTimeout());
        capPicture(reply);
    });
}

void CWebService::slotFinished(QNetworkReply *reply)
{
    if (!reply)
        return;
    const QVariant pictureId = reply->property(kPictureIdProperty);
    if (pictureId.isValid()) {
        const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        const bool ok = !body.isEmpty() && !looksLikeErrorEnvelope(body);
        emit signal_pictureLoaded(pictureId.toLongLong(), ok ? body : QByteArray(), ok);
    } else {
        // The viewer waits on its loading picture: a failed fetch (no answer,
        // an HTTP error, the service's refusal instead of a picture) ends that
        // wait with no bytes, so that it can say so.
        const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        emit signal_lookPicture(looksLikeErrorEnvelope(body) ? QByteArray() : body);
    }
    releaseReply(reply);
}
