#include "cconfigmanager.h"

#include <core/cconfigdb.h>
#include <core/configlocation.h>
#include <core/serviceurls.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

// A deployment whose agreement page lives elsewhere names it with
// -DORV_AGREEMENT_PAGE_URL=...; otherwise it is the page under web_url.
#ifndef ORV_AGREEMENT_PAGE_URL
#define ORV_AGREEMENT_PAGE_URL ""
#endif

QString g_webUrl;
QString g_dlwebUrl;
QString g_servicesUrl;
QString g_versionNumber;
QString g_versionText;
bool g_lookTip = false;

QString g_officeEditUrl;
QString g_officeReadUrl;
QString g_officeEditByFileIdUrl;
QString g_officeCompareUrl;
QString g_officeReadByArcUrl;
QString g_officeMergeUrl;
QString g_pdfPreviewUrl;
QString g_helpCenterUrl;
QString g_shopIndexUrl;
QString g_shopMallUrl;
QString g_agreementPageUrl;

namespace {

struct WebPage
{
    QString *value;
    const char *literal;
};

const WebPage kWebPages[] = {
    {&g_officeEditUrl, "/tc_web/tc/office/open?m=edit&proxyUserToken=%1&arcId=%2"},
    {&g_officeReadUrl, "/tc_web/tc/office/open?m=readOnly&proxyUserToken=%1&arcId=%2"},
    {&g_officeEditByFileIdUrl, "/tc_web/tc/office/open?m=edit&proxyUserToken=%1&fileId=%2"},
    {&g_officeCompareUrl, "/tc_web/tc/office/compare?fileId1=%1&fileId2=%2&proxyUserToken=%3"},
    {&g_officeReadByArcUrl, "/tc_web/tc/office/open?m=readOnly&arcId=%1&proxyUserToken=%2"},
    {&g_officeMergeUrl, "/tc_web/tc/office/merge?proxyUserToken=%1"},
    {&g_pdfPreviewUrl, "/tc_web/tc/knowledge/previewPdf/?arcId=%1&title="},
    {&g_helpCenterUrl, "/helpCenter.html"},
    {&g_shopIndexUrl, "/saas/index?phone=%1&pname=%2&source=1"},
    {&g_shopMallUrl, "/saasmall#/index/%1"},
};

// The values of an INI file by "group/key", each read whole: the settings
// reader would split a value at its commas into a list and cut it at a
// semicolon, and an address may hold both. Comment lines start with ';' or
// '#'; a value in double quotes loses its quotes.
} // namespace

CConfigManager::CConfigManager(QObject *parent)
    : QObject(parent)
{
}

QString CConfigManager::findConfigFile(const QString &workingFolder, const QString &programFolder)
{
    return configlocation::findConfigFile(workingFolder, programFolder);
}

void CConfigManager::loadConfig()
{
    loadConfig(
        findConfigFile(QDir::currentPath(), QCoreApplication::applicationDirPath()), CConfigDB::instance());
}

void CConfigManager::loadConfig(const QString &iniFilePath, CConfigDB *preferences)
{
    g_webUrl.clear();
    g_dlwebUrl.clear();
    g_servicesUrl.clear();
    g_versionNumber.clear();
    g_versionText.clear();
    if (!iniFilePath.isEmpty()) {
        const QHash<QString, QString> values = configlocation::readIniValues(iniFilePath);
        g_webUrl = values.value(QStringLiteral("ServerIP/web_url"));
        g_dlwebUrl = values.value(QStringLiteral("ServerIP/dlweb_url"));
        g_servicesUrl = values.value(QStringLiteral("ServerIP/services_url"));
        g_versionNumber = values.value(QStringLiteral("VersionNumber/VN"));
        g_versionText = values.value(QStringLiteral("VersionNumber/STR_VN"));
    }

    g_lookTip = preferences ? preferences->lookTip() : true;

    ServiceUrls::build(g_servicesUrl);
    for (const WebPage &page : kWebPages)
        *page.value = g_webUrl + QLatin1String(page.literal);

    g_agreementPageUrl = QStringLiteral(ORV_AGREEMENT_PAGE_URL);
    if (g_agreementPageUrl.isEmpty())
        g_agreementPageUrl = g_webUrl + QLatin1String("/document.html");
}

QString CConfigManager::urlForType(int type)
{
    const auto found = g_typeUrls.constFind(type);
    return found != g_typeUrls.constEnd() ? *found : QStringLiteral("");
}
