/*
 * Derives folder paths without creating them, and finds the program by letting canonicalFilePath
 * follow the /proc/self/exe link to its target.
 */
#include "appfolders.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace os {

QString localAppDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString crashDumpFolder()
{
    return localAppDataFolder() + QStringLiteral("/Darivaz/DVZ/");
}

QString programPath()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace os
