/*
 * Keeps a stack of managers linked through m_previous and headed by g_top: registering adds to the
 * head's list, and RunCallbacks drains the list of one manager. Where both locks are needed,
 * g_topMutex is taken before m_mutex.
 */
#include <platform/kitbase/atexitmanager.h>

namespace kitbase {

namespace {
    std::mutex g_topMutex;
    AtExitManager *g_top = nullptr;
} // namespace

AtExitManager::AtExitManager()
{
    std::lock_guard<std::mutex> lock(g_topMutex);
    m_previous = g_top;
    g_top = this;
}

AtExitManager::~AtExitManager()
{
    // Runs before the unlinking, so a clean-up that registers another one finds this manager still
    // linked.
    RunCallbacks();
    std::lock_guard<std::mutex> lock(g_topMutex);
    if (g_top == this)
        g_top = m_previous;
}

bool AtExitManager::RegisterCallback(Closure callback)
{
    if (!callback)
        return false;
    std::lock_guard<std::mutex> topLock(g_topMutex);
    if (!g_top)
        return false;
    std::lock_guard<std::mutex> lock(g_top->m_mutex);
    g_top->m_callbacks.push_back(std::move(callback));
    return true;
}

void AtExitManager::ProcessCallbacksNow()
{
    AtExitManager *manager = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_topMutex);
        manager = g_top;
    }
    if (manager)
        manager->RunCallbacks();
}

void AtExitManager::RunCallbacks()
{
    for (;;) {
        Closure callback;
        {
            // The lock covers one pop only; held through callback(), it would deadlock a clean-up
            // that registers, as std::mutex is not recursive.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_callbacks.empty())
                return;
            callback = std::move(m_callbacks.back());
            m_callbacks.pop_back();
        }
        callback();
    }
}

} // namespace kitbase
