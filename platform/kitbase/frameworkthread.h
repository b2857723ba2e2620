// FrameworkThread: a thread of the IM kit with a message loop.
//
// The thread body runs, in this order: create the loop, Init(), tell Start()
// that the thread runs, serve the loop (a worker) or Run() (the GUI thread,
// whose loop is the Qt event loop), Cleanup(), destroy the loop. Init and
// Cleanup are where a subclass registers its thread with ThreadManager under
// its IM thread id and unregisters it.
//
// Worker threads: Start() starts the thread with its own DefaultMessageLoop
// and returns once Init has run and the loop serves tasks; Stop() posts the
// quit behind the waiting tasks and waits for the end, at most
// stop_timeout_ms(). When the wait gives up (a task hangs), Stop logs it,
// withdraws the thread's registrations and lets the thread go: it never
// touches this object again.
//
// The GUI thread: RunOnCurrentThreadWithLoop(LoopType::UI) runs the body on
// the calling thread (Run() defaults to QCoreApplication::exec()).
// AttachCurrentThreadWithLoop / DetachCurrentThread give the calling thread a
// UI loop and run Init / Cleanup without taking over the thread (tests, and
// programs whose main runs the Qt loop itself).
//
// Threads: Start, Stop and the destructor are called by the owning thread;
// Init, Run and Cleanup run on the framework thread. A subclass must be
// stopped before its destructor runs (Stop in the owner, or in the subclass's
// own destructor), so that Cleanup is still its own.
#pragma once

#include <platform/kitbase/thread.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace kitbase {

class MessageLoop;

class FrameworkThread : public Thread
{
public:
    enum class LoopType { Default, UI };

    explicit FrameworkThread(const std::string &name);
    ~FrameworkThread() override;

    // Starts a worker thread; returns after Init, with the loop serving tasks.
    bool Start();
    // Posts the quit and waits, bounded; true when the thread ended in time.
    // Called on the thread itself it only posts the quit and returns false.
    bool Stop();
    void RunOnCurrentThreadWithLoop(LoopType type);
    void AttachCurrentThreadWithLoop(LoopType type);
    void DetachCurrentThread();

    int64_t stop_timeout_ms() const { return m_stopTimeoutMs; }
    void set_stop_timeout_ms(int64_t ms) { m_stopTimeoutMs = ms; }
    // The loop while the thread runs (or is attached), null otherwise.
    std::shared_ptr<MessageLoop> message_loop() const;

    // The framework thread the caller runs on, null when none.
    static FrameworkThread *current();

protected:
    virtual void Init() { }
    // The GUI thread's body between Init and Cleanup; returns the Qt loop's result.
    virtual int Run();
    virtual void Cleanup() { }

private:
    struct Shared
    {
        std::mutex mutex;
        std::shared_ptr<MessageLoop> loop;
        bool abandoned = false;
        bool cleaningUp = false;
    };

    void ThreadMain() override;
    std::shared_ptr<MessageLoop> CreateLoop(LoopType type);

    std::shared_ptr<Shared> m_shared;
    std::mutex m_startMutex;
    std::condition_variable m_started;
    bool m_startedFlag = false;
    bool m_attached = false;
    int64_t m_stopTimeoutMs = 10000;
};

} // namespace kitbase
