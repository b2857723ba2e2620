/*
 * Maps integer ids to message loops so that code on one thread can post work to another by id. A
 * loop's own thread registers it; posting looks the loop up under the registry mutex, takes a
 * shared reference and posts after that mutex is released. Overloads without an id use the calling
 * thread's loop. Repeated tasks are built from single delayed posts, each run scheduling the next.
 */
#include <platform/kitbase/threadmanager.h>

#include <platform/kitbase/messageloop.h>

#include <map>
#include <mutex>

namespace kitbase {

namespace {

    struct Registry
    {
        std::mutex mutex;
        std::map<int, std::shared_ptr<MessageLoop>> loops;
    };

    Registry &registry()
    {
        // Never destroyed: threads may post while static destructors run.
        static Registry *instance = new Registry;
        return *instance;
    }

    struct RepeatState
    {
        // Weak, because this state sits inside closures in the loop's own queue; a strong
        // reference would make the loop keep itself alive.
        std::weak_ptr<MessageLoop> loop;
        WeakCallback<Closure> task;
        int64_t delayMicros = 0;
        int timesLeft = ThreadManager::kForever;
    };

    // One run and, if more are due, the post of the next. The delay counts from the end of a run,
    // so with a delay of 100000 and a task taking 30 ms the starts are at least 130 ms apart. The
    // state needs no lock: once posted, it is used only by the one run pending or in progress.
    void RunRepeated(const std::shared_ptr<RepeatState> &state)
    {
        if (state->task.Expired())
            return;
        state->task();
        // With times 3 the count goes 3, 2, 1, 0 and the third run returns here without posting
        // again.
        if (state->timesLeft > 0 && --state->timesLeft == 0)
            return;
        // Asked again because the task may have ended its own owner while it ran.
        if (state->task.Expired())
            return;
        // A loop that is gone or refuses the post ends the repetition silently.
        if (std::shared_ptr<MessageLoop> loop = state->loop.lock())
            loop->PostDelayedTask([state] { RunRepeated(state); }, state->delayMicros);
    }

    bool PostRepeatedTo(const std::shared_ptr<MessageLoop> &loop, const WeakCallback<Closure> &task,
        int64_t delayMicros, int times)
    {
        if (!loop || times == 0 || task.Expired())
            return false;
        auto state = std::make_shared<RepeatState>();
        state->loop = loop;
        state->task = task;
        state->delayMicros = delayMicros;
        state->timesLeft = times < 0 ? ThreadManager::kForever : times;
        // The first run also waits for the delay. False means the loop refused it and nothing will
        // run.
        return loop->PostDelayedTask([state] { RunRepeated(state); }, delayMicros);
    }

    // shared_from_this needs a loop already owned by a shared_ptr; for one that is not, it throws
    // std::bad_weak_ptr.
    std::shared_ptr<MessageLoop> currentLoop()
    {
        MessageLoop *loop = MessageLoop::Current();
        return loop ? loop->shared_from_this() : nullptr;
    }

} // namespace

bool ThreadManager::RegisterThread(int id)
{
    std::shared_ptr<MessageLoop> loop = currentLoop();
    if (!loop)
        return false;
    Registry &reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    auto it = reg.loops.find(id);
    // An id held by another live loop is refused, but a quitting loop may be replaced, so a
    // restarted thread can take its id back. Registering the same loop again succeeds.
    // IsQuitting() takes the loop's mutex inside the registry's, so code holding a loop's mutex
    // must not call in here.
    if (it != reg.loops.end() && it->second != loop && !it->second->IsQuitting())
        return false;
    reg.loops[id] = loop;
    return true;
}

bool ThreadManager::UnregisterThread()
{
    MessageLoop *loop = MessageLoop::Current();
    if (!loop)
        return false;
    UnregisterLoop(loop);
    return true;
}

void ThreadManager::UnregisterLoop(const MessageLoop *loop)
{
    // Declared before the lock guard and therefore destroyed after it: if this is the last
    // reference, the loop's destructor runs with the registry unlocked.
    std::shared_ptr<MessageLoop> released; // dropped outside the lock
    Registry &reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    // Goes through the whole map, since one loop may be registered under several ids.
    for (auto it = reg.loops.begin(); it != reg.loops.end();) {
        if (it->second.get() == loop) {
            released = std::move(it->second);
            it = reg.loops.erase(it);
        } else {
            ++it;
        }
    }
}

int ThreadManager::CurrentThreadId()
{
    MessageLoop *loop = MessageLoop::Current();
    if (!loop)
        return -1;
    Registry &reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    // The map is sorted, so a loop with several ids reports the lowest.
    for (const auto &entry : reg.loops) {
        if (entry.second.get() == loop)
            return entry.first;
    }
    return -1;
}

bool ThreadManager::IsRegistered(int id)
{
    return LoopOf(id) != nullptr;
}

// Returns a shared reference, so the loop stays alive for the caller even if it is unregistered
// right afterwards. Its answer may be out of date by then; a post to a loop that has since quit is
// refused by the loop.
std::shared_ptr<MessageLoop> ThreadManager::LoopOf(int id)
{
    Registry &reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    auto it = reg.loops.find(id);
    return it == reg.loops.end() ? nullptr : it->second;
}

// False covers both an unknown id and a refusing loop; the task is then dropped.
bool ThreadManager::PostTask(int id, Closure task)
{
    std::shared_ptr<MessageLoop> loop = LoopOf(id);
    return loop && loop->PostTask(std::move(task));
}

bool ThreadManager::PostDelayedTask(int id, Closure task, int64_t delayMicros)
{
    std::shared_ptr<MessageLoop> loop = LoopOf(id);
    return loop && loop->PostDelayedTask(std::move(task), delayMicros);
}

bool ThreadManager::PostRepeatedTask(
    int id, const WeakCallback<Closure> &task, int64_t delayMicros, int times)
{
    return PostRepeatedTo(LoopOf(id), task, delayMicros, times);
}

bool ThreadManager::PostTask(Closure task)
{
    std::shared_ptr<MessageLoop> loop = currentLoop();
    return loop && loop->PostTask(std::move(task));
}

bool ThreadManager::PostDelayedTask(Closure task, int64_t delayMicros)
{
    std::shared_ptr<MessageLoop> loop = currentLoop();
    return loop && loop->PostDelayedTask(std::move(task), delayMicros);
}

bool ThreadManager::PostRepeatedTask(const WeakCallback<Closure> &task, int64_t delayMicros, int times)
{
    return PostRepeatedTo(currentLoop(), task, delayMicros, times);
}

} // namespace kitbase
