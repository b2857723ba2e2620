// Task queues of the kit's framework threads.
//
// MessageLoop is what a thread registered under an IM thread id offers to the
// rest of the process: tasks posted to it run on its thread, in posting order;
// a delayed task runs no earlier than its delay (given in microseconds, as the
// kit gives them). Once the loop has been asked to quit, or its thread is
// gone, new tasks are refused (the post returns false) and dropped.
//
// DefaultMessageLoop is the loop of a worker thread: Run() serves the queue
// until a quit posted behind the waiting tasks is reached. UiMessageLoop
// (uimessageloop.h) hands the tasks of the GUI thread to the Qt event loop.
//
// Threads: Post* and Quit may be called from any thread; the queues are
// guarded by the loop's mutex. Run() is called by the loop's own thread.
#pragma once

#include <platform/kitbase/weakcallback.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <queue>
#include <vector>

namespace kitbase {

class MessageLoop : public std::enable_shared_from_this<MessageLoop>
{
public:
    virtual ~MessageLoop() = default;

    virtual bool PostTask(Closure task) = 0;
    virtual bool PostDelayedTask(Closure task, int64_t delayMicros) = 0;
    // Asks the loop to end once the tasks posted before have run; later posts are refused.
    virtual void Quit() = 0;
    virtual bool IsQuitting() const = 0;

    // The loop of the calling thread, null when it has none.
    static MessageLoop *Current();

protected:
    friend class FrameworkThread;
    // Marks this loop as the calling thread's (null clears it).
    static void SetCurrent(MessageLoop *loop);
};

class DefaultMessageLoop final : public MessageLoop
{
public:
    bool PostTask(Closure task) override;
    bool PostDelayedTask(Closure task, int64_t delayMicros) override;
    void Quit() override;
    bool IsQuitting() const override;

    // Serves the queue on the calling thread until the quit is reached. Tasks
    // still waiting for their delay then are dropped.
    void Run();

private:
    using Clock = std::chrono::steady_clock;
    struct Delayed
    {
        Clock::time_point due;
        uint64_t sequence;
        Closure task;
        bool operator>(const Delayed &other) const
        {
            return due != other.due ? due > other.due : sequence > other.sequence;
        }
    };
    struct Entry
    {
        Closure task;
        bool quit = false;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Entry> m_ready;
    std::priority_queue<Delayed, std::vector<Delayed>, std::greater<Delayed>> m_delayed;
    uint64_t m_sequence = 0;
    bool m_quitPosted = false;
    bool m_finished = false;
};

} // namespace kitbase
