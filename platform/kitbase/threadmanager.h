// ThreadManager: the registry of the IM kit's threads and the posting of
// tasks to a thread by its IM thread id.
//
// Ids: 0 the GUI thread (its tasks run in the Qt event loop), 1 the
// "Database Thread", 2 the "Global Misc Thread"; other ids are free. A
// framework thread registers itself (the calling thread's message loop) under
// its id in Init and unregisters in Cleanup. A task posted to an id that has
// no registered thread, or whose thread is ending, is dropped and the post
// returns false. Delays are in microseconds.
//
// A repeated task is a weak callback: it runs every delay until its owner or
// flag is gone (or `times` runs are done); it stops as soon as it finds its
// flag expired, before or after a run.
//
// Threads: every operation may be called from any thread; the registry is
// guarded by one mutex, never held while a task runs or is posted.
#pragma once

#include <platform/kitbase/weakcallback.h>

#include <cstdint>
#include <memory>

namespace kitbase {

class FrameworkThread;
class MessageLoop;

enum ThreadIds { kThreadUI = 0, kThreadDatabase = 1, kThreadGlobalMisc = 2 };

class ThreadManager
{
public:
    static constexpr int kForever = -1;

    // Registers the calling thread's loop under id; false when the thread has
    // no loop or the id is held by another thread that still runs.
    static bool RegisterThread(int id);
    // Withdraws every id of the calling thread.
    static bool UnregisterThread();
    // Withdraws every id under which loop is registered (a thread given up on).
    static void UnregisterLoop(const MessageLoop *loop);

    // Id of the calling thread, -1 when it has none.
    static int CurrentThreadId();
    static bool IsRegistered(int id);

    static bool PostTask(int id, Closure task);
    static bool PostDelayedTask(int id, Closure task, int64_t delayMicros);
    static bool PostRepeatedTask(
        int id, const WeakCallback<Closure> &task, int64_t delayMicros, int times = kForever);
    // The same for the calling thread's own loop.
    static bool PostTask(Closure task);
    static bool PostDelayedTask(Closure task, int64_t delayMicros);
    static bool PostRepeatedTask(
        const WeakCallback<Closure> &task, int64_t delayMicros, int times = kForever);

    // The loop registered under id, null when none.
    static std::shared_ptr<MessageLoop> LoopOf(int id);
};

} // namespace kitbase
