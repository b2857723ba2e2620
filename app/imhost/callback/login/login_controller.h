// dvz_ui::LoginController: the Qt client's entry to the IM login. It logs the
// IM side in with the user's numeric id once the client's own login is done,
// logs it out before a restart (DoLogout(true, 4)) or an exit
// (DoLogout(false, 3)), and holds the one callback that hears the IM link
// state: 200 connected (an automatic re-login succeeded), 0 disconnected (the
// link was lost or a log-out ended), 1 logged out by the server (kicked out).
// The callback lives in dvz_ui::HostCallbacks::linkState, which the login
// routines call.
//
// Threads: GUI thread only; the SDK's notices are posted there.
#pragma once

#include <functional>
#include <string>

namespace dvz_ui {

class LoginController
{
public:
    static LoginController *GetInstance();

    // Both UTF-8; does nothing while a login runs or the account is logged in.
    void DoLogin(std::string account, std::string password);
    // over: the process ends afterwards; type: the SDK's log-out type.
    void DoLogout(bool over, int type);
    // Replaces the link-state callback; an empty one silences the reports.
    void SetLinkStateCallback(std::function<void(int)> callback);

private:
    LoginController() = default;
};

} // namespace dvz_ui
