/*
 * Passes each request to the stored function, or to navigate::to while that is empty.
 */
#include <company/organization/orgnavigate.h>

namespace {

orgnavigate::Navigator &navigator()
{
    // Made empty at first use, whatever the order of static initialisation.
    static orgnavigate::Navigator function;
    return function;
}

} // namespace

namespace orgnavigate {

void setNavigator(Navigator function)
{
    navigator() = std::move(function);
}

void post(const NavigateParam &param)
{
    if (navigator())
        navigator()(param);
    else
        navigate::to(param);
}

} // namespace orgnavigate
