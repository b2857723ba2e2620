// Where config.ini is looked for, shared by the client and the updater so that
// both programs of one run folder read the same file.
#pragma once

#include <QHash>
#include <QString>

namespace configlocation {

// The config.ini of the working folder, else the one beside the program;
// an empty text when neither exists.
QString findConfigFile(const QString &workingFolder, const QString &programFolder);

// The values of an INI file (UTF-8) by "group/key"; values in double quotes
// lose them; lines starting with ';' or '#' are comments. Empty when the
// file cannot be read.
QHash<QString, QString> readIniValues(const QString &path);

} // namespace configlocation
