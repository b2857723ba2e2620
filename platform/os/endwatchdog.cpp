#include "endwatchdog.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct State
{
    std::mutex lock;
    std::condition_variable changed;
    // Each arm() is one generation; a disarm() or a later arm() moves it on,
    // which ends the waiting thread of the earlier one without its action.
    unsigned long long generation = 0;
};

State &state()
{
    // Never destroyed: a waiting thread may still look at it while the
    // process ends.
    static State *instance = new State;
    return *instance;
}

} // namespace

namespace os {

void armEndWatchdog(int timeoutMs, std::function<void()> onExpiry)
{
    State &s = state();
    unsigned long long generation = 0;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        generation = ++s.generation;
    }
    s.changed.notify_all();
    std::thread([generation, timeoutMs, action = std::move(onExpiry)] {
        State &s = state();
        std::unique_lock<std::mutex> guard(s.lock);
        const bool moved = s.changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
            [&s, generation] { return s.generation != generation; });
        if (moved)
            return;
        // Expired: no later arm or disarm can undo it now.
        ++s.generation;
        guard.unlock();
        if (action)
            action();
    }).detach();
}

void disarmEndWatchdog()
{
    State &s = state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        ++s.generation;
    }
    s.changed.notify_all();
}

} // namespace os
