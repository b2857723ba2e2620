// Bounds the end of the program. Once the run has been told to end (after a
// log-out, a restart or a quit), the managers, their threads and the IM SDK
// are taken down in order; should any of them never return (a thread stuck
// in a request, a call that waits for an answer that does not come), the
// program would stay with dead windows and, after a log-out, no login window
// would come. Armed when the end begins, the watchdog runs its action (the
// restart the end would have made, then the end of the process) on a thread
// of its own once the bound has passed without the end being reached.
//
// One process-wide watchdog; arm, disarm and the action may meet on any
// threads: a mutex guards the state, and the action runs outside it.
#pragma once

#include <functional>

namespace os {

// Runs `onExpiry` once, `timeoutMs` from now, unless disarm() or another
// arm() comes first (a later arm replaces the earlier one).
void armEndWatchdog(int timeoutMs, std::function<void()> onExpiry);

// The end was reached: the armed action never runs.
void disarmEndWatchdog();

} // namespace os
