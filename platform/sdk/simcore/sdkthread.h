// SdkThread: the one thread on which the stand-in SDK delivers its callbacks.
//
// Tasks run one at a time in the order of their due time, ties in posting
// order, so callbacks arrive as the real SDK's would: in order, never on the
// caller's thread. Delays are real time (milliseconds); tests set them to 0.
// Flush waits until every task posted before (delayed ones included) ran.
//
// Threads: Post and Flush from any thread; the queue is guarded by m_mutex,
// which is never held while a task runs. Flush called from a task on the
// thread itself returns false at once (it would wait for itself).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace dvzsim {

class SdkThread
{
public:
    using Task = std::function<void()>;

    SdkThread();
    ~SdkThread();
    SdkThread(const SdkThread &) = delete;
    SdkThread &operator=(const SdkThread &) = delete;

    void Post(Task task, int delayMs = 0);
    bool Flush(int timeoutMs);
    // Drops every task not yet started.
    void Clear();
    bool IsCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    using Clock = std::chrono::steady_clock;
    using Key = std::pair<Clock::time_point, uint64_t>;

    void Main();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::map<Key, Task> m_tasks;
    uint64_t m_seq = 0;
    bool m_running = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace dvzsim
