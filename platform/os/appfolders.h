// The folders the messaging kit keeps its local data in, and the program's
// own path, where Linux differs from the platform the client was made for.
//
// localAppDataFolder is the user's local application-data folder (Qt's
// generic data location, ~/.local/share); the kit adds "Darivaz/..." below it.
// Any thread; the values are read, nothing is cached.
#pragma once

#include <QString>

namespace os {

QString localAppDataFolder();

// The folder crash dumps are written to: <local app data>/Darivaz/DVZ/.
QString crashDumpFolder();

// The full path of the running program (/proc/self/exe), empty when unknown.
QString programPath();

} // namespace os
