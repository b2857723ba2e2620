// Where config.ini is looked for, shared by the client and the updater so that
// both programs of one run folder read the same file.
#pragma once

#include <QString>

namespace configlocation {

// The config.ini of the working folder, else the one beside the program;
// an empty text when neither exists.
QString findConfigFile(const QString &workingFolder, const QString &programFolder);

} // namespace configlocation
