/*
 * Runs a private X server and a window manager as child processes and points DISPLAY at them.
 * start() makes a temporary folder for their shared log, then brings up the server and after it
 * the window manager, which finds the server through the DISPLAY just set. Both startup waits poll
 * the awaited news together with the child's end, against one deadline. On failure the log's tail
 * joins the error before stop() deletes the log. stop() resets what it has ended, so a second call
 * does nothing.
 */
#include "xsession.h"

#include <support/testregistry.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace desk {

namespace {

    using Clock = std::chrono::steady_clock;

    // How long the server and the window manager may take to come up on a
    // loaded machine.
    constexpr std::chrono::seconds kStartBound {30};
    constexpr int kStopBoundMs = 5000;

    // A descriptor that becomes readable when the process ends (-1 where
    // the kernel has none; the waits then end at their bound only).
    int processDescriptor(pid_t pid)
    {
#ifdef SYS_pidfd_open
        // A failed call also gives -1, so callers test for >= 0 before they poll or close the
        // result.
        return int(syscall(SYS_pidfd_open, pid, 0));
#else
        (void)pid;
        return -1;
#endif
    }

    int millisecondsLeft(Clock::time_point deadline)
    {
        // Past the deadline this gives 0, as poll() would take a negative timeout as no limit.
        // With 12.5 s of 30 s gone it gives 17500.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        return left.count() > 0 ? int(left.count()) : 0;
    }

    // Starts `args` with its output in `log`; `keepOpen` (if not -1) is
    // inherited by the program. The child gets SIGTERM when the test dies.
    pid_t spawn(const std::vector<std::string> &args, const std::string &log, int keepOpen)
    {
        // Built before the fork, because the child may not allocate memory. The pointers lead into
        // `args`, which must stay unchanged until execvp.
        std::vector<char *> argv;
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        const pid_t pid = fork();
        // The parent gets the child's pid, or -1 when the fork failed.
        if (pid != 0)
            return pid;
        // The child: only async-signal-safe calls from here on.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have died before prctl took effect, and then no signal would come. A
        // changed parent pid shows that.
        if (getppid() != parent)
            _exit(127);
        // O_APPEND lets both programs share one log without overwriting each other. The descriptor
        // itself closes at exec, while its dup2 copies stay open.
        const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (output >= 0) {
            dup2(output, STDOUT_FILENO);
            dup2(output, STDERR_FILENO);
        }
        const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (input >= 0)
            dup2(input, STDIN_FILENO);
        // Clears close-on-exec for this one descriptor, and only in the child.
        if (keepOpen >= 0)
            fcntl(keepOpen, F_SETFD, 0);
        execvp(argv[0], argv.data());
        // Reached only when execvp failed. _exit skips the exit handlers and buffered output
        // copied from the parent.
        _exit(127);
    }

    // Ends a child: SIGTERM, then SIGKILL when it has not ended within the bound.
    void end(pid_t pid)
    {
        // A pid of -1 would make kill() signal every process it may reach, and 0 the caller's own
        // process group.
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        // The pid still names this child even if it has already ended, since it is not reaped
        // before waitpid.
        const int descriptor = processDescriptor(pid);
        if (descriptor >= 0) {
            pollfd ended {descriptor, POLLIN, 0};
            if (poll(&ended, 1, kStopBoundMs) <= 0)
                kill(pid, SIGKILL);
            close(descriptor);
        } else if (waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
        }
        waitpid(pid, nullptr, 0);
    }

    // Reading a property that is not set also returns Success, so the type decides: None means the
    // window does not have it.
    bool hasProperty(Display *display, Window window, Atom property)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        const bool found = XGetWindowProperty(display, window, property, 0, 1, False, AnyPropertyType, &type,
                               &format, &count, &after, &data)
                == Success
            && type != None;
        if (data)
            XFree(data);
        return found;
    }

} // namespace

XSession::~XSession()
{
    stop();
}

bool XSession::start(const std::string &size)
{
    const char *temp = std::getenv("TMPDIR");
    // mkdtemp replaces the X's in place, so it needs a writable string. An empty TMPDIR counts as
    // unset.
    std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/orv-desktop-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        m_error = "cannot make a folder for the display's logs";
        return false;
    }
    m_folder = pattern;
    if (!startServer(size) || !startWindowManager()) {
        m_error += logTail();
        stop();
        return false;
    }
    return true;
}

bool XSession::startServer(const std::string &size)
{
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        m_error = "no pipe for the server's display number";
        return false;
    }
    // -noreset keeps the server from resetting when its last client disconnects. The pipe's write
    // end is passed by number, and the child inherits it under that number.
    m_server = spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", size, "-nolisten",
                         "tcp", "-noreset"},
        m_folder + "/desktop.log", ready[1]);
    // With the parent's copy closed, the pipe reports its end once the server is gone.
    close(ready[1]);
    if (m_server < 0) {
        close(ready[0]);
        m_error = "cannot start Xvfb";
        return false;
    }
    // Xvfb writes the display number it took once it accepts connections.
    const int ended = processDescriptor(m_server);
    const Clock::time_point deadline = Clock::now() + kStartBound;
    std::string line;
    // The number may arrive in pieces, so only the newline completes it: "9" followed by "9\n" is
    // display 99.
    while (line.find('\n') == std::string::npos) {
        pollfd fds[2] = {{ready[0], POLLIN, 0}, {ended, POLLIN, 0}};
        const int count = poll(fds, ended >= 0 ? 2 : 1, millisecondsLeft(deadline));
        if (count <= 0 || (fds[0].revents & POLLIN) == 0) {
            m_error = count == 0 ? "Xvfb gave no display number in time"
                                 : "Xvfb ended before it accepted connections (is it installed?)";
            break;
        }
        char buffer[32];
        const ssize_t got = read(ready[0], buffer, sizeof buffer);
        if (got <= 0) {
            m_error = "Xvfb ended before it accepted connections (is it installed?)";
            break;
        }
        line.append(buffer, size_t(got));
    }
    close(ready[0]);
    if (ended >= 0)
        close(ended);
    if (line.find('\n') == std::string::npos)
        return false;
    m_display = std::atoi(line.c_str());
    const std::string name = ":" + std::to_string(m_display);
    setenv("DISPLAY", name.c_str(), 1);
    return true;
}

bool XSession::startWindowManager()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        m_error = "cannot connect to the new X server";
        return false;
    }
    const Window root = DefaultRootWindow(display);
    // Selected, and synced below, before openbox starts, so that its changes to the root are
    // reported from the first one on.
    XSelectInput(display, root, StructureNotifyMask | PropertyChangeMask);
    const Atom manager = XInternAtom(display, "WM_S0", False);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    XSync(display, False);

    m_windowManager = spawn({"openbox", "--sm-disable"}, m_folder + "/desktop.log", -1);
    const int ended = processDescriptor(m_windowManager);
    const Clock::time_point deadline = Clock::now() + kStartBound;
    // The window manager owns the screen once it holds WM_S0 and has set
    // its check window on the root; both changes wake this wait.
    bool owned = false;
    while (!(owned = XGetSelectionOwner(display, manager) != None && hasProperty(display, root, check))) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
        }
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {ended, POLLIN, 0}};
        const int count = poll(fds, ended >= 0 ? 2 : 1, millisecondsLeft(deadline));
        if (count <= 0) {
            m_error = "openbox did not take the screen in time";
            break;
        }
        if (ended >= 0 && (fds[1].revents & POLLIN)) {
            m_error = "openbox ended before it took the screen (is it installed?)";
            break;
        }
    }
    if (ended >= 0)
        close(ended);
    if (owned) {
        // A desktop of a colour no window of the client uses: a black band
        // around a window is then the window's own.
        XSetWindowBackground(display, root, 0x5d6d7e);
        // A new background shows only once the window is cleared or exposed.
        XClearWindow(display, root);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return owned;
}

void XSession::stop()
{
    // The window manager goes first, while its server still runs.
    end(m_windowManager);
    m_windowManager = -1;
    end(m_server);
    m_server = -1;
    if (!m_folder.empty()) {
        // rmdir removes only an empty folder, so the log has to go first.
        std::remove((m_folder + "/desktop.log").c_str());
        rmdir(m_folder.c_str());
        m_folder.clear();
    }
}

std::string XSession::logTail() const
{
    std::ifstream file(m_folder + "/desktop.log");
    std::stringstream text;
    text << file.rdbuf();
    std::string log = text.str();
    // Keeps the end, where the last messages are: of 2500 bytes, the last 2000.
    if (log.size() > 2000)
        log = log.substr(log.size() - 2000);
    return log.empty() ? std::string() : "; its output:\n" + log;
}

} // namespace desk
