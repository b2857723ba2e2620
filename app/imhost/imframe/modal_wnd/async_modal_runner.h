// AsyncModalRunner and AsyncModalRunnerManager: each modal window (the IM
// file dialogs) runs on a thread of its own; the GUI thread goes on at once.
//
// AsyncModalRunnerManager::StartModal(window) takes the window (heap object)
// and returns as soon as its runner thread is up, while the window is still
// open. When the window's RunModal returns, the runner is released on the
// GUI thread (a posted task bound weakly to the manager): unlisted, its
// thread awaited, its window deleted. CancelAll (at exit, and by the
// manager's destructor) asks every window to quit and waits for every
// thread, each wait bounded by kJoinTimeoutMs; a thread that does not end in
// time is never killed: its runner and window are kept (not freed) so the
// thread can finish alone, and it no longer reports to the manager.
//
// Threads: GetInstance, StartModal, ReleaseRunner and CancelAll on the GUI
// thread; RunModal and OnRunnerFinished on runner threads. m_mutex guards the
// list only and is never held while a thread starts, ends or is awaited.
#pragma once

#include <app/imhost/imframe/modal_wnd/modal_wnd_base.h>
#include <platform/kitbase/thread.h>
#include <platform/kitbase/weakcallback.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

class AsyncModalRunner : public kitbase::Thread
{
public:
    class Delegate
    {
    public:
        virtual void OnRunnerFinished(AsyncModalRunner *runner) = 0;

    protected:
        ~Delegate() = default;
    };

    explicit AsyncModalRunner(Delegate *delegate);
    ~AsyncModalRunner() override;

    // Takes the window and starts the thread; true once the thread runs.
    bool StartModal(ModalWndBase *window);
    bool IsRunning() const { return m_isRunning; }
    // Asks the window to quit (at most once).
    void PostQuit();
    // Waits for the thread's end; false when it did not end within timeoutMs.
    bool WaitForEnd(int64_t timeoutMs);
    // The thread will not report its end any more.
    void ForgetDelegate() { m_delegate = nullptr; }

protected:
    void ThreadMain() override;

private:
    bool m_isRunning = false;
    bool m_quitPosted = false;
    std::atomic<Delegate *> m_delegate;
    std::mutex m_startedMutex;
    std::condition_variable m_startedCondition;
    bool m_started = false;
    std::unique_ptr<ModalWndBase> m_window;
};

class AsyncModalRunnerManager : public AsyncModalRunner::Delegate, public kitbase::SupportWeakCallback
{
public:
    static constexpr int64_t kJoinTimeoutMs = 3000;

    static AsyncModalRunnerManager *GetInstance();
    // The bound of each wait for a runner thread (kJoinTimeoutMs by default).
    static int64_t JoinTimeoutMs();
    static void SetJoinTimeoutMs(int64_t ms);
    ~AsyncModalRunnerManager() override;

    bool StartModal(ModalWndBase *window);
    void CancelAll();
    void OnRunnerFinished(AsyncModalRunner *runner) override;
    void ReleaseRunner(AsyncModalRunner *runner);
    int RunnerCount() const;

private:
    AsyncModalRunnerManager() = default;

    mutable std::mutex m_mutex;
    std::list<std::shared_ptr<AsyncModalRunner>> m_runners;
};
