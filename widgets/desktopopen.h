// Opens a web page, a local file or a folder with the desktop's program for
// it (QDesktopServices): the browser, the file's program, the file manager.
//
// A Linux desktop may have none of them (a container, a bare window
// manager), and then the desktop opens nothing and says nothing. Instead of
// a click that does nothing, the client then says what it could not open and
// offers the address (or the path) to copy, so that it can be opened
// elsewhere. GUI thread only.
#pragma once

#include <functional>

class QUrl;

namespace desktopopen {

// Opens `url` (http, https or a local file or folder). False when the
// desktop could not, after the notice has been shown.
bool open(const QUrl &url);

// Tests stand in for the desktop: the function gets the address and answers
// whether it was opened. An empty function puts the desktop back.
void setOpenerForTesting(std::function<bool(const QUrl &)> opener);

} // namespace desktopopen
