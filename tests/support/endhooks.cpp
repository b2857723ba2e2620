// The start, end and exit hooks of testregistry.h. Kept apart from the
// shared main: a benchmark links the fixtures (which add a hook) with a main
// of its own.
#include "testregistry.h"

#include <vector>

namespace orvtest {

namespace {
    std::vector<void (*)()> &endHooks()
    {
        static std::vector<void (*)()> hooks;
        return hooks;
    }

    std::vector<bool (*)()> &startHooks()
    {
        static std::vector<bool (*)()> hooks;
        return hooks;
    }

    std::vector<void (*)()> &exitHooks()
    {
        static std::vector<void (*)()> hooks;
        return hooks;
    }
} // namespace

bool addEndHook(void (*hook)())
{
    endHooks().push_back(hook);
    return true;
}

void runEndHooks()
{
    for (void (*hook)() : endHooks())
        hook();
}

bool addStartHook(bool (*hook)())
{
    startHooks().push_back(hook);
    return true;
}

bool runStartHooks()
{
    for (bool (*hook)() : startHooks()) {
        if (!hook())
            return false;
    }
    return true;
}

bool addExitHook(void (*hook)())
{
    exitHooks().push_back(hook);
    return true;
}

void runExitHooks()
{
    // In reverse: what started last ends first.
    for (auto it = exitHooks().rbegin(); it != exitHooks().rend(); ++it)
        (*it)();
}

} // namespace orvtest
