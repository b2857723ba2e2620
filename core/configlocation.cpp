/*
 * Picks an INI file from two candidate folders, the working folder first, and flattens the text of
 * such a file into one hash. The two functions share no state, and a missing file shows up as an
 * empty result.
 */
#include "configlocation.h"

#include <QDir>
#include <QFile>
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

QHash<QString, QString> readIniValues(const QString &path)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    QString group;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        QString value = line.mid(equals + 1).trimmed();
        // The size test keeps a value that is one lone quote, which would otherwise count as both
        // the opening and the closing one.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // The first '=' splits the line: "a=b=c" under [net] is stored as "net/a" with the value
        // "b=c". A repeated key replaces the earlier value, and a key above the first section
        // starts with "/".
        values.insert(group + QLatin1Char('/') + line.left(equals).trimmed(), value);
    }
    return values;
}

} // namespace configlocation
