// Shows a downloaded file in the desktop's file manager: the file manager's
// ShowItems over the session message bus (org.freedesktop.FileManager1),
// which opens the folder with the file selected; where no file manager
// answers there, the folder is opened with QDesktopServices. No shell and
// no command line is ever built from the path. GUI thread only.
#pragma once

#include <QString>

namespace showinfolder {

// True when the file manager took the request (false: the folder was
// opened instead, or could not be).
bool show(const QString &filePath);

} // namespace showinfolder
