/*
 * Carries a signal out of its handler, where hardly any call is allowed, into the event loop,
 * where quit can run ordinary code.
 */
#include "terminationrequest.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace os {

namespace {

    int g_pipe[2] = {-1, -1};

    void onSignal(int)
    {
        const char byte = 1;
        // Nothing to do when the pipe is full: a request is waiting already.
        [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    }

} // namespace

bool onTerminationRequest(std::function<void()> quit)
{
    // An open pipe marks the installation as done.
    if (g_pipe[0] >= 0)
        return false;
    // Non-blocking at both ends: the handler must not wait on a full pipe, and the draining loop
    // must end on an empty one.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [quit = std::move(quit)] {
        char buffer[16];
        // Empties the pipe first, so several signals waiting together cause one quit call.
        while (::read(g_pipe[0], buffer, sizeof buffer) > 0) { }
        quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
    return true;
}

} // namespace os
