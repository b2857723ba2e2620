// The end hooks of testregistry.h. Kept apart from the shared main: a
// benchmark links the fixtures (which add a hook) with a main of its own.
#include "testregistry.h"

#include <vector>

namespace orvtest {

namespace {
    std::vector<void (*)()> &endHooks()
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

} // namespace orvtest
