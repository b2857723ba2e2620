/*
 * Runs a DevService inside the test process and talks to it over HTTP, blocking until each answer
 * is in. A test calls start() first, since the request methods build their address from the
 * running service. The post, get and login calls all end in send(), which returns status, raw body
 * and parsed envelope together. The data directory belongs to the fixture, not to the service, so
 * it outlives a stop.
 */
#include "devservicefixture.h"

#include <core/cwebservice.h>
#include <devservice/server/devseed.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSignalSpy>

namespace devtest {

const QString kAccount = QStringLiteral("13800000001");
const QString kPassword = QStringLiteral("orv12345");

QString digest(const QString &password)
{
    return devseed::clientDigest(password);
}

ServiceFixture::ServiceFixture() = default;

ServiceFixture::~ServiceFixture()
{
    stop();
}

bool ServiceFixture::start(bool reset)
{
    // Calling start() again is a restart on the same directory; the reset option is passed on to
    // the service.
    stop();
    m_service = std::make_unique<DevService>();
    DevServiceOptions options;
    options.dataDir = m_dir.path();
    options.seedDir = QStringLiteral(ORV_DEVSERVICE_SEED_DIR);
    options.reset = reset;
    options.echoLog = false;
    QString error;
    if (!m_service->start(options, &error)) {
        qWarning("service did not start: %s", qPrintable(error));
        return false;
    }
    return true;
}

void ServiceFixture::stop()
{
    // Drops kept-alive connections first, so that a request after a restart cannot pick up a
    // socket to the old service.
    m_network.clearConnectionCache();
    m_service.reset();
}

QString ServiceFixture::url(const QString &path) const
{
    return m_service->baseUrl() + path;
}

HttpResult ServiceFixture::post(const QString &path, const QVariantMap &headers, const QByteArray &body)
{
    return send(true, path, headers, body);
}

HttpResult ServiceFixture::get(const QString &path, const QVariantMap &headers)
{
    return send(false, path, headers, QByteArray());
}

HttpResult ServiceFixture::send(
    bool post, const QString &path, const QVariantMap &headers, const QByteArray &body)
{
    QNetworkRequest request(QUrl(url(path)));
    CWebService::setRequestHeaders(request, headers);
    QNetworkReply *reply = post ? m_network.post(request, body) : m_network.get(request);
    // The spy is attached before the event loop runs again, so the signal cannot slip past it.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    HttpResult result;
    // Long: it costs nothing when the answer comes, and a workbook built
    // under a sanitizer on a loaded machine takes more than ten seconds.
    if (!reply->isFinished() && !finished.wait(60000)) {
        reply->abort();
        reply->deleteLater();
        return result;
    }
    // Without an HTTP answer, such as a refused connection, the attribute is empty and status
    // becomes 0.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    // A body that is not a JSON object, such as a workbook, leaves the envelope empty; body still
    // has the bytes.
    result.envelope = QJsonDocument::fromJson(result.body).object().toVariantMap();
    reply->deleteLater();
    return result;
}

QString ServiceFixture::login(const QString &account, const QString &password)
{
    const HttpResult result = post(QStringLiteral("/tw/userService/login"),
        {{QStringLiteral("userName"), account}, {QStringLiteral("passWord"), digest(password)},
            {QStringLiteral("versionNo"), QStringLiteral("1.0.0")}});
    // A missing data or token entry falls through as an empty string, which is how a failed login
    // shows.
    return result.envelope.value(QStringLiteral("data"))
        .toMap()
        .value(QStringLiteral("proxyUserToken"))
        .toString();
}

} // namespace devtest
