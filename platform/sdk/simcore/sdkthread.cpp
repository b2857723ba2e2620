/*
 * Runs posted closures on one worker thread, from a map sorted by due time, then sequence number.
 * Post and the destructor wake the worker through m_wake. Flush sleeps on m_idle until the map is
 * empty and no task runs.
 */
#include <platform/sdk/simcore/sdkthread.h>

namespace dvzsim {

// m_thread is declared last, so the mutex, map and flags exist before Main starts.
SdkThread::SdkThread()
    : m_thread([this] { Main(); })
{
}

SdkThread::~SdkThread()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_tasks.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void SdkThread::Post(Task task, int delayMs)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop)
            return;
        const auto due = Clock::now() + std::chrono::milliseconds(delayMs > 0 ? delayMs : 0);
        // Without the sequence number, emplace would discard a second task with the same due time.
        m_tasks.emplace(Key(due, m_seq++), std::move(task));
    }
    m_wake.notify_all();
}

bool SdkThread::Flush(int timeoutMs)
{
    if (IsCurrent())
        return false;
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_idle.wait_for(
        lock, std::chrono::milliseconds(timeoutMs), [this] { return m_tasks.empty() && !m_running; });
}

void SdkThread::Clear()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.clear();
    }
    // The worker may sleep on until a dropped task's due time, so Flush is woken from here.
    m_idle.notify_all();
}

void SdkThread::Main()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        if (m_tasks.empty()) {
            m_idle.notify_all();
            m_wake.wait(lock);
            continue;
        }
        auto first = m_tasks.begin();
        if (first->first.first > Clock::now()) {
            // A copy: Clear or the destructor may free the task's node while we wait.
            const Clock::time_point due = first->first.first;
            m_wake.wait_until(lock, due);
            continue;
        }
        Task task = std::move(first->second);
        m_tasks.erase(first);
        m_running = true;
        lock.unlock();
        task();
        // Destroys the captures while unlocked, so their destructors can call Post without
        // deadlock.
        task = nullptr;
        lock.lock();
        m_running = false;
        if (m_tasks.empty())
            m_idle.notify_all();
    }
    m_idle.notify_all();
}

} // namespace dvzsim
