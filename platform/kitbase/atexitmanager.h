// AtExitManager: runs the clean-ups that the kit's singletons register, in
// reverse order of registration, when the manager is destroyed.
//
// The program creates one first thing in main and keeps it to the end; a
// manager created while another exists shadows it (tests), and the previous
// one is current again after it. Registering while no manager exists is
// refused (false): nothing would run the clean-up.
//
// Threads: any thread may register; the list is guarded by a mutex, which is
// not held while the clean-ups run (a clean-up may register another one; it
// runs in the same pass).
#pragma once

#include <platform/kitbase/weakcallback.h>

#include <mutex>
#include <vector>

namespace kitbase {

class AtExitManager
{
public:
    AtExitManager();
    AtExitManager(const AtExitManager &) = delete;
    AtExitManager &operator=(const AtExitManager &) = delete;
    ~AtExitManager();

    static bool RegisterCallback(Closure callback);
    // Runs the registered clean-ups now (newest first) and forgets them.
    static void ProcessCallbacksNow();

private:
    void RunCallbacks();

    std::mutex m_mutex;
    std::vector<Closure> m_callbacks;
    AtExitManager *m_previous = nullptr;
};

} // namespace kitbase
