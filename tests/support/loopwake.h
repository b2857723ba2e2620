// Lets a test's thread run its event loop until something that other threads
// change under a standard mutex holds, or until a time-out.
//
// A thread that changed it calls wake() with the mutex held, which queues a
// call by name to the waiting loop: nothing made by the test travels through
// Qt's event queue, whose ordering ThreadSanitizer cannot see, and the state
// itself is handed over by the mutex, which it sees. The call is queued
// behind whatever the same thread queued to the test's thread before, so
// when the wait ends those queued calls have been delivered.
//
//     std::unique_lock<std::mutex> lock(m_mutex);
//     m_wake.waitUntil(lock, [&] { return m_count >= 2; }, 5000);
//
// Threads: waitUntil on the thread whose loop is to run; wake on any thread.
#pragma once

#include <functional>
#include <mutex>

class QEventLoop;

namespace orvtest {

class LoopWake
{
public:
    // Any thread, with the mutex of the waiting side held.
    void wake();

    // `lock` holds the mutex on entry and on return; ready() is called with
    // it held. True when ready() held before the time was up. The loop runs
    // at least once, even when ready() holds from the start.
    bool waitUntil(std::unique_lock<std::mutex> &lock, const std::function<bool()> &ready, int timeoutMs);

private:
    QEventLoop *m_loop = nullptr; // guarded by the caller's mutex
};

} // namespace orvtest
