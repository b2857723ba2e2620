/*
 * Runs a virtual thread body on a std::thread and lets the owner observe it. Each Start() makes a
 * fresh State block, held by both the object and the new thread; the thread writes its id there,
 * and on ending clears it and signals the condition that TryJoin() waits on. A detached thread
 * keeps its own reference to the block.
 */
#include <platform/kitbase/thread.h>

#include <chrono>
#include <pthread.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>

namespace kitbase {

Thread::Thread(std::string name)
    : m_name(std::move(name))
{
}

Thread::~Thread()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool Thread::Start()
{
    if (m_thread.joinable())
        return false;
    auto state = std::make_shared<State>();
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        // Set before the thread exists, so IsRunning() and TryJoin() do not take a thread not yet
        // scheduled for one that has ended. The id stays 0 until the thread itself writes it.
        state->running = true;
    }
    m_state = state;
    try {
        // The name is copied into the closure, so a later set_thread_name() cannot race with the
        // new thread reading it.
        m_thread = std::thread([this, state, name = m_name] {
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                state->id = CurrentId();
            }
            if (!name.empty())
                SetCurrentName(name);
            ThreadMain();
            // From here on only the shared block: the object may be gone.
            std::lock_guard<std::mutex> lock(state->mutex);
            state->running = false;
            state->id = 0;
            state->ended.notify_all();
        });
    } catch (const std::system_error &) {
        // Without the block IsRunning() reports false again, and Start() can be retried.
        m_state.reset();
        return false;
    }
    return true;
}

void Thread::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool Thread::TryJoin(int64_t timeoutMs)
{
    if (!m_thread.joinable())
        return true;
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        if (!m_state->ended.wait_for(
                lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_state->running; }))
            return false;
    }
    // The body has already ended, so this waits only for the last steps of the thread's exit.
    m_thread.join();
    return true;
}

void Thread::Detach()
{
    if (m_thread.joinable())
        m_thread.detach();
}

bool Thread::IsRunning() const
{
    if (!m_state)
        return false;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->running;
}

int64_t Thread::thread_id() const
{
    if (!m_state)
        return 0;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->id;
}

int64_t Thread::CurrentId()
{
    return static_cast<int64_t>(::syscall(SYS_gettid));
}

// pthread_setname_np refuses a longer name outright instead of cutting it, so
// "framework-message-loop" is passed as "framework-messa".
void Thread::SetCurrentName(const std::string &name)
{
    // The kernel keeps 15 bytes of a thread name.
    ::pthread_setname_np(::pthread_self(), name.substr(0, 15).c_str());
}

} // namespace kitbase
