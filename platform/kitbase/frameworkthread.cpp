/*
 * Runs a message loop on a new thread or on the caller's, between Init and Cleanup. For a worker,
 * Start waits on m_started until ThreadMain has published the loop and run Init; Stop asks the
 * loop to quit and joins with a time limit. Loop and flags live in Shared, which the thread body
 * holds through its own shared_ptr, so they outlast the object when Stop gives up. Attaching and
 * detaching do the same set-up and tear-down on the calling thread.
 */
#include <platform/kitbase/frameworkthread.h>

#include <platform/kitbase/logger.h>
#include <platform/kitbase/messageloop.h>
#include <platform/kitbase/threadmanager.h>
#include <platform/kitbase/uimessageloop.h>

#include <QCoreApplication>

namespace kitbase {

namespace {
    thread_local FrameworkThread *t_currentThread = nullptr;
}

FrameworkThread::FrameworkThread(const std::string &name)
    : Thread(name)
    , m_shared(std::make_shared<Shared>())
{
}

FrameworkThread::~FrameworkThread()
{
    Stop();
    // An attached object has no thread to join, so Stop returned at once and the tear-down is left
    // to this call.
    if (m_attached)
        DetachCurrentThread();
}

FrameworkThread *FrameworkThread::current()
{
    return t_currentThread;
}

std::shared_ptr<MessageLoop> FrameworkThread::message_loop() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->loop;
}

std::shared_ptr<MessageLoop> FrameworkThread::CreateLoop(LoopType type)
{
    if (type == LoopType::UI)
        return std::make_shared<UiMessageLoop>();
    return std::make_shared<DefaultMessageLoop>();
}

bool FrameworkThread::Start()
{
    if (IsStarted() || m_attached)
        return false;
    {
        // Cleared before the new thread exists, or the wait below could pass on the flag of an
        // earlier run.
        std::lock_guard<std::mutex> lock(m_startMutex);
        m_startedFlag = false;
    }
    // A new block for each run: a thread given up on earlier keeps the old one, and its flags do
    // not reach this run.
    m_shared = std::make_shared<Shared>();
    if (!Thread::Start())
        return false;
    std::unique_lock<std::mutex> lock(m_startMutex);
    // The predicate covers a notify that came before the wait as well as a spurious wake-up.
    m_started.wait(lock, [this] { return m_startedFlag; });
    return true;
}

void FrameworkThread::ThreadMain()
{
    // Everything after the loop reads this copy: once Stop has given up on the
    // thread, the object may be gone.
    const std::shared_ptr<Shared> shared = m_shared;
    auto loop = std::static_pointer_cast<DefaultMessageLoop>(CreateLoop(LoopType::Default));
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->loop = loop;
    }
    t_currentThread = this;
    // Init runs with the loop current, so that it can register the thread.
    MessageLoop::SetCurrent(loop.get());
    Init();
    {
        std::lock_guard<std::mutex> lock(m_startMutex);
        m_startedFlag = true;
        m_started.notify_all();
    }
    loop->Run();
    {
        // Stop takes the same lock for its decision. Either abandoned is set first and the thread
        // leaves without touching the object, or cleaningUp is set first and Stop no longer marks
        // the run abandoned.
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (shared->abandoned) {
            MessageLoop::SetCurrent(nullptr);
            t_currentThread = nullptr;
            return;
        }
        shared->cleaningUp = true;
    }
    Cleanup();
    ThreadManager::UnregisterLoop(loop.get());
    MessageLoop::SetCurrent(nullptr);
    t_currentThread = nullptr;
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->loop.reset();
}

void FrameworkThread::RunOnCurrentThreadWithLoop(LoopType type)
{
    AttachCurrentThreadWithLoop(type);
    std::shared_ptr<MessageLoop> loop = message_loop();
    if (type == LoopType::UI)
        Run();
    else
        std::static_pointer_cast<DefaultMessageLoop>(loop)->Run();
    DetachCurrentThread();
}

void FrameworkThread::AttachCurrentThreadWithLoop(LoopType type)
{
    if (m_attached || IsStarted())
        return;
    m_attached = true;
    std::shared_ptr<MessageLoop> loop = CreateLoop(type);
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->loop = loop;
    }
    t_currentThread = this;
    MessageLoop::SetCurrent(loop.get());
    Init();
}

void FrameworkThread::DetachCurrentThread()
{
    if (!m_attached)
        return;
    // The local pointer keeps the loop alive through Cleanup, the unregistering and the quit.
    std::shared_ptr<MessageLoop> loop = message_loop();
    Cleanup();
    ThreadManager::UnregisterLoop(loop.get());
    loop->Quit();
    MessageLoop::SetCurrent(nullptr);
    t_currentThread = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->loop.reset();
    }
    m_attached = false;
}

int FrameworkThread::Run()
{
    // Without an application object there is no Qt event loop to enter, so the body ends at once
    // with 0.
    return QCoreApplication::instance() ? QCoreApplication::exec() : 0;
}

bool FrameworkThread::Stop()
{
    if (!IsStarted())
        return true;
    std::shared_ptr<MessageLoop> loop = message_loop();
    if (loop)
        loop->Quit();
    // A thread cannot wait for its own end, so the posted quit has to do.
    if (current() == this)
        return false; // asked from its own thread: it ends after this task
    if (TryJoin(m_stopTimeoutMs))
        return true;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        if (!m_shared->cleaningUp)
            m_shared->abandoned = true;
    }
    KITLOG_WAR("thread \"{0}\" did not end within {1} ms; no longer waiting for it")
        << thread_name() << m_stopTimeoutMs;
    // Withdrawn here because an abandoned thread returns before its own UnregisterLoop call.
    if (loop)
        ThreadManager::UnregisterLoop(loop.get());
    Detach();
    return false;
}

} // namespace kitbase
