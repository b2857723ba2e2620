#include <company/organization/orgnavigate.h>

#include <app/mainwindow/cmainwindow.h>

namespace {

orgnavigate::Navigator &navigator()
{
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
        CMainWindow::navigateTo(param);
}

NavigateParam chatWith(qint64 personId)
{
    NavigateParam param;
    param.navId = NavigateParam::kChat;
    param.subId = 0;
    param.objectId = personId;
    param.payload[0] = 1;
    return param;
}

NavigateParam openProject(qint64 projectId)
{
    NavigateParam param;
    param.navId = NavigateParam::kProjects;
    param.objectId = projectId;
    param.payload[0] = 1;
    return param;
}

} // namespace orgnavigate
