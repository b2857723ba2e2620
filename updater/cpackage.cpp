/*
 * Decides between updating and starting the client. getPackageVersion sends the query, and the
 * answer comes back through the service's signal to onResponseGetPackageVersion, which has
 * checkNewVersion judge it. The configuration must be loaded before, since both the URL and the
 * installed number are read from its shared strings.
 */
#include "cpackage.h"

#include <updater/cconfigmanager.h>
#include <updater/cpackagewidget.h>
#include <updater/cwebservice.h>
#include <updater/startprogram.h>

#include <core/responsecheck.h>

#include <QLoggingCategory>

namespace updater {

Q_LOGGING_CATEGORY(lcPackage, "orv.updater.package")

CPackage::CPackage(QObject *parent, const QString &downloadFolder, const QString &publicKeyPath)
    : QObject(parent)
    , m_downloadFolder(downloadFolder)
    , m_publicKeyPath(publicKeyPath)
{
    connect(CWebService::instance(), &CWebService::signal_response_getpackageversion, this,
        &CPackage::onResponseGetPackageVersion);
}

CPackage::~CPackage()
{
    // The window is created without a parent, so it is deleted here. The QPointer is null if the
    // window has already gone, and deleting null does nothing.
    delete m_window.data();
}

void CPackage::getPackageVersion()
{
    const QVariantMap params {{QStringLiteral("clientType"), 1}};
    const QMap<QString, QString> headers {{QStringLiteral("clientType"), QStringLiteral("1")}};
    CWebService::instance()->callService(CWebService::VersionQuery, g_versionQueryUrl, params, headers);
}

bool CPackage::checkNewVersion(const QVariantMap &reply, ClientVersionBean &bean)
{
    if (!IsResponseOk(reply)) {
        qCDebug(lcPackage) << "version reply not ok:" << reply.value(QStringLiteral("code"));
        return false;
    }
    const QVariant data = reply.value(QStringLiteral("data"));
    if (data.type() != QVariant::Map) {
        qCDebug(lcPackage) << "version reply without a data object";
        return false;
    }
    const QVariantMap version = data.toMap();
    if (!version.contains(QStringLiteral("versionNo")))
        return false;
    // A VN that is empty or no whole number, such as "1.2", counts as 0, so an offered number
    // above 0 is then newer. Installed 12 against offered 12 is no update.
    const int installed = g_versionNumber.toInt(nullptr, 10);
    const int offered = version.value(QStringLiteral("versionNo")).toInt();
    if (installed >= offered)
        return false;
    bean = ClientVersionBean::fromMap(version);
    return true;
}

void CPackage::onResponseGetPackageVersion(const QVariantMap &reply)
{
    ClientVersionBean bean;
    if (!checkNewVersion(reply, bean)) {
        startProgram(clientProgramPath());
        return;
    }
    if (m_window) // a repeated answer does not open a second window
        return;
    m_window = new CPackageWidget(nullptr, m_downloadFolder, m_publicKeyPath);
    m_window->show();
    m_window->setPackageInfo(bean);
}

} // namespace updater
