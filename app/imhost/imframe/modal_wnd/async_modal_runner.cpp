#include <app/imhost/imframe/modal_wnd/async_modal_runner.h>
#include <app/imhost/imframe/util/post_task_to_ui.h>
#include <core/processobjects.h>
#include <platform/kitbase/logger.h>

#include <chrono>

namespace {

// A new thread says it runs at once; this only guards against a system that never starts it.
const int64_t kStartTimeoutMs = 30000;

using Runners = std::list<std::shared_ptr<AsyncModalRunner>>;

// Lets go of the runners whose thread has ended since it was left.
void releaseEnded(Runners &runners)
{
    runners.remove_if([](const std::shared_ptr<AsyncModalRunner> &runner) { return runner->WaitForEnd(0); });
}

// Runners whose thread did not end in time: kept, so that the thread never
// touches freed memory, and never destroyed (its destructor would wait for
// such a thread as the process ends). A reset and the end let go of those
// whose thread has ended meanwhile. GUI thread only.
Runners &abandonedRunners()
{
    static auto *runners = new Runners;
    static bool joined = false;
    if (!joined) {
        joined = true;
        processobjects::join(
            "abandoned modal runners", [] { releaseEnded(*runners); },
            [] {
                releaseEnded(*runners);
                joined = false;
            });
    }
    return *runners;
}

// Ends a runner on the GUI thread: quit, then a bounded wait.
void EndRunner(const std::shared_ptr<AsyncModalRunner> &runner)
{
    runner->PostQuit();
    if (runner->WaitForEnd(AsyncModalRunnerManager::JoinTimeoutMs()))
        return;
    KITLOG_ERR("AsyncModalRunner: a modal window did not end in time; its thread is left to end alone");
    runner->ForgetDelegate();
    abandonedRunners().push_back(runner);
}

} // namespace

AsyncModalRunner::AsyncModalRunner(Delegate *delegate)
    : kitbase::Thread("AsyncModalRunner")
    , m_delegate(delegate)
{
}

AsyncModalRunner::~AsyncModalRunner()
{
    // The last reference goes once the thread has finished its window (its
    // release is posted after RunModal returned) or after CancelAll waited.
    PostQuit();
    Join();
}

bool AsyncModalRunner::StartModal(ModalWndBase *window)
{
    Q_ASSERT(!m_isRunning);
    m_window.reset(window);
    if (!Start())
        return false;
    std::unique_lock<std::mutex> lock(m_startedMutex);
    m_isRunning = m_startedCondition.wait_for(
        lock, std::chrono::milliseconds(kStartTimeoutMs), [this] { return m_started; });
    return m_isRunning;
}

void AsyncModalRunner::PostQuit()
{
    if (!m_isRunning || m_quitPosted)
        return;
    m_quitPosted = true;
    if (m_window)
        m_window->QuitModal();
}

bool AsyncModalRunner::WaitForEnd(int64_t timeoutMs)
{
    if (!IsStarted())
        return true;
    return TryJoin(timeoutMs);
}

void AsyncModalRunner::ThreadMain()
{
    kitbase::Thread::SetCurrentName("AsyncModalRunner");
    {
        std::lock_guard<std::mutex> lock(m_startedMutex);
        m_started = true;
    }
    m_startedCondition.notify_all();
    if (m_window)
        m_window->RunModal();
    if (Delegate *delegate = m_delegate.load())
        delegate->OnRunnerFinished(this);
}

namespace {
std::atomic<int64_t> s_joinTimeoutMs {AsyncModalRunnerManager::kJoinTimeoutMs};
} // namespace

int64_t AsyncModalRunnerManager::JoinTimeoutMs()
{
    return s_joinTimeoutMs.load();
}

void AsyncModalRunnerManager::SetJoinTimeoutMs(int64_t ms)
{
    s_joinTimeoutMs = ms;
}

AsyncModalRunnerManager *AsyncModalRunnerManager::GetInstance()
{
    // A new session ends the file dialogs of the last one.
    static processobjects::Owned<AsyncModalRunnerManager> instance(
        "AsyncModalRunnerManager", [] { return new AsyncModalRunnerManager; },
        &AsyncModalRunnerManager::CancelAll);
    return instance.get();
}

AsyncModalRunnerManager::~AsyncModalRunnerManager()
{
    CancelAll();
}

bool AsyncModalRunnerManager::StartModal(ModalWndBase *window)
{
    if (!window)
        return false;
    auto runner = std::make_shared<AsyncModalRunner>(this);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_runners.push_back(runner);
    }
    return runner->StartModal(window);
}

void AsyncModalRunnerManager::CancelAll()
{
    std::list<std::shared_ptr<AsyncModalRunner>> runners;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        runners.swap(m_runners);
    }
    for (const auto &runner : runners)
        runner->PostQuit();
    for (const auto &runner : runners)
        EndRunner(runner);
    // Dropping the list destroys the runners and their windows.
}

void AsyncModalRunnerManager::OnRunnerFinished(AsyncModalRunner *runner)
{
    dvz_comp::PostTaskToUi(ToWeakCallback([this, runner] { ReleaseRunner(runner); }));
}

void AsyncModalRunnerManager::ReleaseRunner(AsyncModalRunner *runner)
{
    std::shared_ptr<AsyncModalRunner> released;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_runners.begin(); it != m_runners.end(); ++it) {
            if (it->get() == runner) {
                released = *it;
                m_runners.erase(it);
                break;
            }
        }
    }
    // The last reference goes here, outside the lock.
}

int AsyncModalRunnerManager::RunnerCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_runners.size());
}
