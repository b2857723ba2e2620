/*
 * Holds the single shared set of callbacks and guards the link-state call against an empty slot.
 */
#include <app/imhost/imsdk/host_callbacks.h>

namespace dvz_ui {

HostCallbacks &HostCallbacks::Get()
{
    static HostCallbacks callbacks;
    return callbacks;
}

void HostCallbacks::NotifyLinkState(int state)
{
    if (Get().linkState)
        Get().linkState(state);
}

} // namespace dvz_ui
