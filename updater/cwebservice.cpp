/*
 * Sends requests through one shared network manager and turns each outcome into a signal.
 * callService tags the request with its type, watchReply pairs the reply with a single-shot timer,
 * and the slots find their reply or timer through sender(), so they do nothing when called
 * directly. The timer table doubles as the list of requests in flight: a reply leaves it in
 * slotFinished or failReply, which also disconnect and release it before they report. Download
 * bytes pass through in chunks as they arrive, while a version answer is read whole at the end.
 */
#include "cwebservice.h"

#include <core/cjsonhelper.h>

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace updater {

Q_LOGGING_CATEGORY(lcUpdaterWeb, "orv.updater.web")

namespace {

    constexpr QNetworkRequest::Attribute kTypeAttribute = QNetworkRequest::User;
    constexpr QNetworkRequest::Attribute kParamsAttribute
        = QNetworkRequest::Attribute(QNetworkRequest::User + 1);

    // Reads back the type that callService stored on the request. An attribute that was never set
    // converts to 0, which is Download, so each request has to be tagged before it is sent.
    int replyType(const QNetworkReply *reply)
    {
        return reply->request().attribute(kTypeAttribute).toInt();
    }

    // QUrl lower-cases the scheme when parsing, so "HTTP" passes as well. A file location fails on
    // its scheme, and an http one without a host fails on the empty host.
    bool isFetchable(const QUrl &url)
    {
        const QString scheme = url.scheme();
        return url.isValid() && !url.host().isEmpty()
            && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    }

} // namespace

CWebService *CWebService::instance()
{
    static CWebService *service = new CWebService;
    return service;
}

CWebService::CWebService()
    : m_manager(new QNetworkAccessManager)
{
}

void CWebService::callService(
    int type, const QString &url, const QVariant &params, const QMap<QString, QString> &headers)
{
    const QUrl target(url);
    if (!isFetchable(target)) {
        // Only http and https are fetched; anything else fails as a network
        // error would, after the caller has returned.
        qCWarning(lcUpdaterWeb) << "refused to fetch a location that is not http or https:"
                                << target.scheme();
        // No reply or timer exists yet, so this reports through emitResponse directly instead of
        // failReply.
        QMetaObject::invokeMethod(
            this, [this, type]() { emitResponse(type, QVariantMap()); }, Qt::QueuedConnection);
        return;
    }

    QNetworkRequest request(target);
    request.setAttribute(kTypeAttribute, type);
    request.setAttribute(kParamsAttribute, params);
    QNetworkReply *reply = nullptr;
    if (type == Download) {
        // A neutral agent naming the updater, and the bytes as stored: an
        // encoded body would be handed on undecoded and fail every check.
        request.setRawHeader("User-Agent", "orv-updater/1.0");
        request.setRawHeader("Accept", "*/*");
        request.setRawHeader("Accept-Encoding", "identity");
        request.setRawHeader("Accept-Language", "zh-CN,zh;q=0.8");
        reply = m_manager->get(request);
        connect(reply, &QNetworkReply::readyRead, this, &CWebService::slotReadyRead);
        connect(reply, &QNetworkReply::downloadProgress, this, &CWebService::slotUpdateDataReadProgress);
    } else {
        setRequestHeaders(request, headers);
        reply = m_manager->post(request, QByteArray());
    }
    watchReply(reply);
}

// Encoding leaves only letters, digits and "-._~" as they are: "a b/c" is sent as "a%20b%2Fc". A
// line break in a value therefore cannot start another header, but the receiver has to decode both
// names and values.
void CWebService::setRequestHeaders(QNetworkRequest &request, const QMap<QString, QString> &headers) const
{
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json;charset=UTF-8"));
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(QUrl::toPercentEncoding(it.key()), QUrl::toPercentEncoding(it.value()));
}

// The timer has no parent; the table holds it until removeReplyTimer releases it. An error is
// signalled before finished, and failReply disconnects the reply on the first of them, so a
// request fails once only.
void CWebService::watchReply(QNetworkReply *reply)
{
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    m_timers.insert(timer, reply);
    connect(timer, &QTimer::timeout, this, &CWebService::onTimeOut);
    connect(reply, &QNetworkReply::finished, this, &CWebService::slotFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &CWebService::slotError);
    connect(reply, &QNetworkReply::sslErrors, this, &CWebService::slotSslErrors);
    timer->start(m_timeoutMs);
}

// Starting a running timer gives it the full limit again: with 30000 ms, data arriving after 29 s
// moves the deadline to 59 s. The slots calling this are connected for downloads only, so other
// requests keep their first deadline. A reply no longer in the table is ignored.
void CWebService::restartWatch(QNetworkReply *reply)
{
    for (auto it = m_timers.cbegin(); it != m_timers.cend(); ++it) {
        if (it.value() == reply) {
            it.key()->start(m_timeoutMs);
            return;
        }
    }
}

void CWebService::abortDownloads()
{
    // Collected first because failReply erases entries from m_timers, which would break a loop
    // running over that table.
    QList<QNetworkReply *> downloads;
    for (QNetworkReply *reply : qAsConst(m_timers)) {
        if (replyType(reply) == Download)
            downloads.append(reply);
    }
    for (QNetworkReply *reply : qAsConst(downloads)) {
        failReply(reply);
        // The reply is already disconnected, so the signals that abort() raises are not reported a
        // second time. The object still exists here, since deleteLater waits for the event loop.
        reply->abort();
    }
}

void CWebService::removeReplyTimer(QNetworkReply *reply)
{
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it.value() == reply) {
            QTimer *timer = it.key();
            m_timers.erase(it);
            timer->stop();
            // Deleted later because this timer may be the sender whose timeout signal is still
            // being delivered.
            timer->deleteLater();
            return;
        }
    }
}

void CWebService::slotReadyRead()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    // Data is flowing: the time limit starts again.
    restartWatch(reply);
    const int type = replyType(reply);
    qCDebug(lcUpdaterWeb, "slotReadyRead MethodType: type:%d curId:%p", type,
        static_cast<void *>(QThread::currentThreadId()));
    if (type != Download)
        return;
    // Reading takes the bytes out of the reply, so slotFinished finds only what came after the
    // last chunk. Chunks and end marker joined in order give each byte once.
    const QByteArray bytes = reply->readAll();
    if (!bytes.isEmpty())
        emit signal_response_downloaddocment({{QStringLiteral("data"), bytes}});
}

// Progress also counts as a sign of life. The total is passed on as it comes, and it is -1 when
// the server announces no length.
void CWebService::slotUpdateDataReadProgress(qint64 received, qint64 total)
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    restartWatch(reply);
    qCDebug(lcUpdaterWeb) << "Total: " << total << " current received :" << received;
    if (replyType(reply) == Download)
        emit signal_response_downloadprogress(received, total);
}

void CWebService::slotFinished()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    if (reply->error() != QNetworkReply::NoError) {
        failReply(reply);
        return;
    }
    removeReplyTimer(reply);
    const int type = replyType(reply);
    qCDebug(lcUpdaterWeb, "slotFinished MethodType: type:%d curId:%p", type,
        static_cast<void *>(QThread::currentThreadId()));
    const QByteArray bytes = reply->readAll();
    reply->disconnect(this);
    reply->deleteLater();
    QVariantMap map;
    if (type == Download) {
        map.insert(QStringLiteral("data"), bytes);
        map.insert(QStringLiteral("Finished"), true);
    } else if (!CJsonHelper::parseJson(map, bytes)) {
        // An unreadable answer looks to receivers like a failed request; clearing removes entries
        // that parsing could have left behind.
        map.clear();
    }
    // Emitted last, when the reply is out of the table: a receiver that calls abortDownloads or
    // callService from here does not meet it again.
    emitResponse(type, map);
}

void CWebService::slotError(QNetworkReply::NetworkError code)
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    qCWarning(lcUpdaterWeb) << "request failed:" << code << reply->errorString();
    failReply(reply);
}

void CWebService::slotSslErrors(const QList<QSslError> &errors)
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    qCWarning(lcUpdaterWeb) << "TLS errors, request refused:" << errors.size();
    failReply(reply);
}

void CWebService::onTimeOut()
{
    auto *timer = qobject_cast<QTimer *>(sender());
    if (!timer)
        return;
    QNetworkReply *reply = m_timers.value(timer);
    if (!reply) {
        m_timers.remove(timer);
        timer->deleteLater();
        return;
    }
    qCWarning(lcUpdaterWeb) << "no answer within" << m_timeoutMs << "ms";
    failReply(reply);
}

void CWebService::failReply(QNetworkReply *reply)
{
    removeReplyTimer(reply);
    const int type = replyType(reply);
    // Whatever the reply still reports (a late answer, the finish after an
    // error) is dropped with it.
    reply->disconnect(this);
    reply->deleteLater();
    emitResponse(type, QVariantMap());
}

// A type other than these two is sent as a POST by callService, but its outcome reaches no signal.
void CWebService::emitResponse(int type, const QVariantMap &reply)
{
    if (type == Download)
        emit signal_response_downloaddocment(reply);
    else if (type == VersionQuery)
        emit signal_response_getpackageversion(reply);
}

} // namespace updater
