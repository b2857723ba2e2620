// How the client draws: every window in raster and the web pages in
// software, so that no OpenGL driver is ever loaded into the process.
//
// Qt would otherwise give every window an OpenGL visual and load the driver
// at start, and the web engine, once its first page shows, makes a shared
// OpenGL context and asks the X server for its configurations: with the
// software driver that is some 50 MiB of the process (the driver and LLVM)
// for pages that are drawn in software all the same. Unless the user's
// environment names an OpenGL integration of its own
// (QT_XCB_GL_INTEGRATION), the X server's is left out.
//
// Call before the QApplication is made.
#pragma once

namespace startup {

void drawInSoftwareOnly();

} // namespace startup
