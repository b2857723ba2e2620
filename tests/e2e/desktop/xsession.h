// The desktop the walk runs on: an X server of its own (Xvfb on a free
// display, found with -displayfd) with the openbox window manager and no
// compositing manager, as a plain X desktop is. Started before the test's
// QApplication (a start hook of the shared test main), which then connects
// to it through DISPLAY with QT_QPA_PLATFORM=xcb, and ended after the
// application is gone. Both programs end with the test process even when it
// crashes (they get SIGTERM when their parent dies).
#pragma once

#include <string>
#include <sys/types.h>

namespace desk {

class XSession
{
public:
    ~XSession();

    // Starts both and waits (bounded) until the window manager owns the
    // screen of `size` ("WxHxDEPTH"); sets DISPLAY. False with the reason in
    // error().
    bool start(const std::string &size = "1600x1000x24");
    void stop();

    int displayNumber() const { return m_display; }
    const std::string &error() const { return m_error; }

private:
    bool startServer(const std::string &size);
    bool startWindowManager();
    std::string logTail() const;

    pid_t m_server = -1;
    pid_t m_windowManager = -1;
    int m_display = -1;
    std::string m_folder;
    std::string m_error;
};

} // namespace desk
