#include "configlocation.h"

#include <QDir>
#include <QFileInfo>

namespace configlocation {

QString findConfigFile(const QString &workingFolder, const QString &programFolder)
{
    for (const QString &folder : {workingFolder, programFolder}) {
        if (folder.isEmpty())
            continue;
        const QFileInfo file(QDir(folder).filePath(QStringLiteral("config.ini")));
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return QString();
}

} // namespace configlocation
