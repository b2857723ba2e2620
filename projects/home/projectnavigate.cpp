/*
 * Builds navigation requests for the projects page and hands each one, unchanged, to a single
 * process-wide navigator, or to the main window while that navigator is empty.
 */
#include <projects/home/projectnavigate.h>

#include <app/mainwindow/cmainwindow.h>

namespace projectnavigate {

namespace {
    // Made on first use and starts empty, so a post before any setNavigator goes to the main
    // window.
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
        CMainWindow::navigateTo(param);
}

void setNavigator(Navigator value)
{
    navigator() = std::move(value);
}

NavigateParam companyWorkspace(qint64 companyId)
{
    NavigateParam param;
    param.navId = NavigateParam::kCompany;
    param.subId = 12;
    param.objectId = companyId;
    param.payload[0] = 1;
    return param;
}

NavigateParam personChat(qint64 personId)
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
    // Only the project id is set; the other fields keep the defaults of NavigateParam.
    NavigateParam param;
    param.objectId = projectId;
    return param;
}

} // namespace projectnavigate
