// A polite request to end the program from outside (SIGTERM from the session
// or a `kill`, SIGINT from a terminal's Ctrl+C, SIGHUP when the terminal
// goes) becomes a call on the GUI thread, so the program quits through its
// normal path instead of being cut off.
//
// The signal handler only writes one byte to a pipe; a socket notifier on the
// GUI thread reads it and calls the function. Install once, after the
// QCoreApplication exists, on the GUI thread.
#pragma once

#include <functional>

namespace os {

// False when the pipe or the handlers could not be set up.
bool onTerminationRequest(std::function<void()> quit);

} // namespace os
