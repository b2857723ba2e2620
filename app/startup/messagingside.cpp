/*
 * Forwards the process frame's calls to the messaging SDK, its window toolkit and its login
 * controller. The one path back is the hook set in startSdk, through which a log-out writes into
 * SwitchTable. It is set before the SDK starts, so the SDK never runs without it.
 */
#include "messagingside.h"

#include "switchtable.h"

#include <app/imhost/callback/login/login_callback.h>
#include <app/imhost/callback/login/login_controller.h>
#include <app/imhost/imframe/util/windows_controller.h>
#include <app/imhost/imsdk/im_sdk_start.h>
#include <platform/ui/globalmanager.h>

#include <QString>

namespace messagingside {

namespace {
    constexpr int kLogoutBeforeRestart = 4;
    constexpr int kLogoutAppExit = 3;
} // namespace

void startSdk()
{
    // The IM log-out writes the restart switches into the process's table.
    dvz_comp::LoginCallback::Hooks().setSwitch = [](const std::wstring &name, const std::wstring &value) {
        // An empty value removes the switch, so it leaves no entry in values(); get returns an
        // empty string either way.
        if (value.empty())
            SwitchTable::instance().remove(QString::fromStdWString(name));
        else
            SwitchTable::instance().set(QString::fromStdWString(name), QString::fromStdWString(value));
    };
    dvz_comp::StartImSdk();
}

void shutdownSdk()
{
    dvz_comp::ShutdownImSdk();
}

void startWindowToolkit()
{
    // Its skins come from <program folder>/themes/default, else the compiled-in ones.
    if (!ui::GlobalManager::IsStarted())
        ui::GlobalManager::Startup();
}

void stopWindowToolkit()
{
    // Makes the call harmless when the toolkit never started, as when MainThread runs without the
    // Qt client.
    if (ui::GlobalManager::IsStarted())
        ui::GlobalManager::Shutdown();
}

void destroyWindows()
{
    dvz_ui::WindowsController::GetInstance()->DestroyAllWindows();
}

void logout(bool restart)
{
    dvz_ui::LoginController::GetInstance()->DoLogout(
        restart, restart ? kLogoutBeforeRestart : kLogoutAppExit);
}

} // namespace messagingside
