/*
 * Forwards the Qt client's login calls to LoginCallback and keeps its link-state callback in
 * HostCallbacks; the controller itself holds no state.
 */
#include <app/imhost/callback/login/login_controller.h>

#include <app/imhost/callback/login/login_callback.h>
#include <app/imhost/imsdk/host_callbacks.h>
#include <core/processobjects.h>

namespace dvz_ui {

LoginController *LoginController::GetInstance()
{
    static processobjects::Owned<LoginController> controller(
        "LoginController", [] { return new LoginController; });
    return controller.get();
}

void LoginController::DoLogin(std::string account, std::string password)
{
    dvz_comp::LoginCallback::DoLogin(std::move(account), std::move(password));
}

void LoginController::DoLogout(bool over, int type)
{
    dvz_comp::LoginCallback::DoLogout(over, type);
}

// Takes effect from the next report on; the current link state is not reported here.
void LoginController::SetLinkStateCallback(std::function<void(int)> callback)
{
    HostCallbacks::Get().linkState = std::move(callback);
}

} // namespace dvz_ui
