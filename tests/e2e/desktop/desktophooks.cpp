// Brings up the walk's own desktop before the test's QApplication exists and
// ends it after the application is gone (hooks of the shared test main).
// ORV_DESKTOP_DISPLAY=:N runs the walk on a display that already has a
// window manager instead (to watch it). The class that runs the client at
// twice the scale (TestDesktopAtTwiceTheScale) gets a screen of 3200 x 2000
// and QT_SCALE_FACTOR=2, which Qt reads as the application starts. The
// client's drawing is chosen here too, before the application exists.
#include "xsession.h"

#include <app/startup/softwaredrawing.h>

#include <support/testregistry.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

desk::XSession &session()
{
    static desk::XSession desktop;
    return desktop;
}

// Whether this process runs the class at twice the scale (the command line,
// read before Qt parses it).
bool runsAtTwiceTheScale()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return line.find(std::string("-class") + '\0' + "TestDesktopAtTwiceTheScale" + '\0') != std::string::npos;
}

bool startDesktop()
{
    const bool twice = runsAtTwiceTheScale();
    if (twice)
        setenv("QT_SCALE_FACTOR", "2", 1);
    const char *given = std::getenv("ORV_DESKTOP_DISPLAY");
    if (given && *given) {
        setenv("DISPLAY", given, 1);
    } else if (!session().start(twice ? "3200x2000x24" : "1600x1000x24")) {
        std::fprintf(stderr, "the walk's desktop did not start: %s\n", session().error().c_str());
        return false;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Drawn as the client draws: no OpenGL driver in the process.
    startup::drawInSoftwareOnly();
    return true;
}

void stopDesktop()
{
    session().stop();
}

const bool registered = orvtest::addStartHook(&startDesktop) && orvtest::addExitHook(&stopDesktop);

} // namespace
