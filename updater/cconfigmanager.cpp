/*
 * Fills the shared strings below from one ini file and derives the query URL from the first.
 * loadConfig() only picks the path and hands it to the overload that reads, so the strings mean
 * something only after one of the two has run.
 */
#include "cconfigmanager.h"

#include <core/configlocation.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace updater {

QString g_servicesUrl;
QString g_versionNumber;
QString g_versionQueryUrl;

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
    loadConfig(findConfigFile(QDir::currentPath(), QCoreApplication::applicationDirPath()));
}

void CConfigManager::loadConfig(const QString &iniFilePath)
{
    // Cleared first, so that a second load from a missing file keeps nothing of the earlier one.
    g_servicesUrl.clear();
    g_versionNumber.clear();
    if (!iniFilePath.isEmpty() && QFileInfo(iniFilePath).isFile()) {
        QSettings settings(iniFilePath, QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        g_servicesUrl = settings.value(QStringLiteral("ServerIP/services_url")).toString();
        g_versionNumber = settings.value(QStringLiteral("VersionNumber/VN")).toString();
    }
    // An empty base leaves just the path, starting with "/tc".
    g_versionQueryUrl
        = QStringLiteral("%1/tc/clientVersionService/findVersionByClientType").arg(g_servicesUrl);
}

} // namespace updater
