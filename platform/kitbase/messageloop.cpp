/*
 * Posting threads put closures under m_mutex into either the ready queue or a heap ordered by due
 * time. The thread inside Run() moves due tasks across and executes from the front of the ready
 * queue with the mutex released, so a task may itself post. Quit() adds a marker entry to the same
 * ready queue, which lets the entries ahead of it run first. The current loop is a thread-local
 * pointer that Run() sets on entry and restores on leaving.
 */
#include <platform/kitbase/messageloop.h>

namespace kitbase {

namespace {
    thread_local MessageLoop *t_currentLoop = nullptr;
}

MessageLoop *MessageLoop::Current()
{
    return t_currentLoop;
}

void MessageLoop::SetCurrent(MessageLoop *loop)
{
    t_currentLoop = loop;
}

bool DefaultMessageLoop::PostTask(Closure task)
{
    if (!task)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_quitPosted)
            return false;
        m_ready.push_back({std::move(task), false});
    }
    m_wake.notify_one();
    return true;
}

bool DefaultMessageLoop::PostDelayedTask(Closure task, int64_t delayMicros)
{
    if (delayMicros <= 0)
        return PostTask(std::move(task));
    if (!task)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_quitPosted)
            return false;
        m_delayed.push(
            {Clock::now() + std::chrono::microseconds(delayMicros), m_sequence++, std::move(task)});
    }
    // The new task may be due before the one Run() is waiting for, so Run() must wake and work out
    // its deadline again.
    m_wake.notify_one();
    return true;
}

void DefaultMessageLoop::Quit()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_quitPosted)
            return;
        // From here on posts are refused and due tasks no longer move over, so the marker stays
        // the last entry of m_ready.
        m_quitPosted = true;
        m_ready.push_back({Closure(), true});
    }
    m_wake.notify_one();
}

bool DefaultMessageLoop::IsQuitting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_quitPosted || m_finished;
}

void DefaultMessageLoop::Run()
{
    MessageLoop *previous = Current();
    SetCurrent(this);
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        const Clock::time_point now = Clock::now();
        // Delayed tasks that are due join the ready queue behind what waits there.
        while (!m_delayed.empty() && m_delayed.top().due <= now && !m_quitPosted) {
            // top() is const, but moving out only the closure leaves due and sequence intact, and
            // those are what pop() compares.
            m_ready.push_back({std::move(const_cast<Delayed &>(m_delayed.top()).task), false});
            m_delayed.pop();
        }
        if (!m_ready.empty()) {
            Entry entry = std::move(m_ready.front());
            m_ready.pop_front();
            if (entry.quit)
                break;
            lock.unlock();
            entry.task();
            // Cleared before the lock is retaken: a capture whose destructor posts here would
            // otherwise block on m_mutex.
            entry.task = nullptr; // whatever the task held goes on this thread
            lock.lock();
            continue;
        }
        if (m_delayed.empty()) {
            m_wake.wait(lock);
        } else {
            // A copy: a post while we wait may move the queue's elements.
            const Clock::time_point due = m_delayed.top().due;
            m_wake.wait_until(lock, due);
        }
    }
    m_finished = true;
    // Dropped tasks are destroyed outside the lock: their captures may post.
    std::deque<Entry> droppedReady;
    droppedReady.swap(m_ready);
    decltype(m_delayed) droppedDelayed;
    droppedDelayed.swap(m_delayed);
    lock.unlock();
    SetCurrent(previous);
}

} // namespace kitbase
