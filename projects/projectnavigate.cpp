/*
 * Sends each request to the navigator set at that moment, or to navigate::to when there is none.
 */
#include <projects/projectnavigate.h>

namespace projectnavigate {

namespace {
    Navigator &navigator()
    {
        static Navigator current;
        return current;
    }
} // namespace

void post(const NavigateParam &param)
{
    if (navigator())
        navigator()(param);
    else
        navigate::to(param);
}

void setNavigator(Navigator value)
{
    navigator() = std::move(value);
}

NavigateParam openProject(qint64 projectId)
{
    NavigateParam param;
    // Only the object id is filled; the other fields keep NavigateParam's defaults.
    param.objectId = projectId;
    return param;
}

} // namespace projectnavigate
