// Brings up the walk's own desktop before the test's QApplication exists and
// ends it after the application is gone (hooks of the shared test main).
// ORV_DESKTOP_DISPLAY=:N runs the walk on a display that already has a
// window manager instead (to watch it).
#include "xsession.h"

#include <support/testregistry.h>

#include <cstdio>
#include <cstdlib>

namespace {

desk::XSession &session()
{
    static desk::XSession desktop;
    return desktop;
}

bool startDesktop()
{
    const char *given = std::getenv("ORV_DESKTOP_DISPLAY");
    if (given && *given) {
        setenv("DISPLAY", given, 1);
    } else if (!session().start()) {
        std::fprintf(stderr, "the walk's desktop did not start: %s\n", session().error().c_str());
        return false;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

void stopDesktop()
{
    session().stop();
}

const bool registered = orvtest::addStartHook(&startDesktop) && orvtest::addExitHook(&stopDesktop);

} // namespace
