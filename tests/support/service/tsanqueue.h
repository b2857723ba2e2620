// Under ThreadSanitizer, lets it see the ordering that Qt's event queue gives
// a queued signal. Qt is not instrumented, so the lock inside its event queue
// is invisible and every argument handed from the emitting thread to the
// receiving one looks like a race. This marks each signal emission as a
// release and each event delivery as an acquire of one shared token. A thread
// without an event loop (such as a test's reader thread) acquires nothing,
// so its unguarded accesses are still reported. Does nothing in other builds.
#pragma once

namespace servicetest {

// Installs the marks once; later calls do nothing.
void orderQueuedSignalsForTsan();

} // namespace servicetest
