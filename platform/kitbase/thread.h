// kitbase::Thread: a plain thread of the IM kit.
//
// A subclass overrides ThreadMain; Start() runs it on a new thread, Join()
// waits for its end (TryJoin with a bound). The thread keeps its id (the
// kernel thread id, 0 while not running), a name for debuggers and a
// priority, which is recorded only (the kit's priorities have no meaning on
// this platform).
//
// Threads: Start, Join, TryJoin and Detach are called by the owning thread.
// The bookkeeping that the running thread writes when it ends lives in a
// shared block guarded by its own mutex, so a detached thread never touches
// the Thread object after ThreadMain returns.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kitbase {

enum ThreadPriority { kThreadPriorityLow = -1, kThreadPriorityDefault = 0, kThreadPriorityHigh = 1 };

class Thread
{
public:
    explicit Thread(std::string name = std::string());
    Thread(const Thread &) = delete;
    Thread &operator=(const Thread &) = delete;
    // Waits for a thread that is still running (without a bound); call Join,
    // TryJoin or Detach first where a wait is unwanted.
    virtual ~Thread();

    // Starts ThreadMain on a new thread; false when it is already running or
    // the system refused a new thread.
    bool Start();
    // Waits for the end of ThreadMain; no-op when not started.
    void Join();
    // Waits at most timeoutMs for the end; true when the thread has ended.
    bool TryJoin(int64_t timeoutMs);
    // Gives up on the thread: it goes on alone and is no longer waited for.
    void Detach();

    bool IsRunning() const;
    bool IsStarted() const { return m_thread.joinable(); }
    // Kernel id of the running thread, 0 when none.
    int64_t thread_id() const;
    const std::string &thread_name() const { return m_name; }
    void set_thread_name(const std::string &name) { m_name = name; }
    ThreadPriority thread_priority() const { return m_priority; }
    void set_thread_priority(ThreadPriority priority) { m_priority = priority; }

    static int64_t CurrentId();
    static void SetCurrentName(const std::string &name);
    static void YieldThread() { std::this_thread::yield(); }

protected:
    // The thread body; the default does nothing.
    virtual void ThreadMain() { }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable ended;
        bool running = false;
        int64_t id = 0;
    };

    std::string m_name;
    ThreadPriority m_priority = kThreadPriorityDefault;
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace kitbase
