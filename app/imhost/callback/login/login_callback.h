// The IM side's login routines: start the IM login with the account the Qt
// client hands over, handle the SDK's answers (login, automatic re-login,
// kick-out, disconnect, other clients of the account) and carry out the IM
// log-out, which is also how a restart of the program is requested. The
// log-out closes the IM window registry (WindowsManager) and destroys every
// IM window.
//
// What these routines need of other parts of the client comes in through
// LoginHooks, which the application frame fills at start-up (before the
// first login): the switch table of the process, the reconnection window,
// the link notice of the chat windows, the team cache and the audio module.
// An empty hook is skipped.
//
// Towards the Qt client the only channel is the link-state slot of
// dvz_ui::HostCallbacks: 200 after a successful re-login, 0 when the
// connection is lost, a log-out ended or the first login failed, 1 after a
// kick-out.
//
// Threads: everything runs on the GUI thread (the SDK wrapper posts every
// handler there); TrimUserLog runs on the "Global Misc Thread".
#pragma once

#include <platform/sdk/wrapper/dvztypes.h>

#include <functional>
#include <string>

namespace dvz_comp {

struct LoginHooks
{
    // Writes a switch-table entry ("Account", "Restart", "ExitWhy"); an empty
    // value removes the entry.
    std::function<void(const std::wstring &name, const std::wstring &value)> setSwitch;
    // Shows (or raises) the reconnection window.
    std::function<void()> showLinkForm;
    // Tells the chat windows and the reconnection window about the link ({"link": bool}).
    std::function<void(bool)> linkNotice;
    // Loads every team of the user into the team cache.
    std::function<void()> loadMyTeams;
    // Initialises the voice-message module with the user's data folder
    // (default: the SDK's audio module directly).
    std::function<bool(const std::string &userDataDir)> initAudio;
};

class LoginCallback
{
public:
    static LoginHooks &Hooks();

    // Starts the IM login when none runs (phase Idle); account and password
    // as the Qt side gives them (the password is digested here).
    static void DoLogin(std::string account, std::string password);
    // The reconnection window's manual re-login.
    static void StartReLogin();
    // over: the process ends afterwards; type: 1 failed re-login, 2 kicked
    // out, 3 exit, 4 before a restart.
    static void DoLogout(bool over, int type);

    // SDK handlers (registered at SDK start-up, or given to a single call).
    static void OnLoginCallback(const dvz::LoginRes &result);
    static void OnReLoginCallback(const dvz::LoginRes &result);
    static void OnLogoutCallback(int code);
    static void OnKickoutCallback(const dvz::KickoutRes &result);
    static void OnDisconnectCallback();
    static void OnMultispotLoginCallback(const dvz::MultiSpotLoginRes &result);

    // The user's data folder of the current account ("" before a login), ending in "/".
    static std::string UserDataFolder();
    // Back to a fresh process (tests).
    static void Reset();

private:
    static void HandleLoginResult(int code, bool relogin);
    static void LogoutFromServer(int type);
    static void FinishLogout(int type);
    static void CreateUserFolders();
    static void SetUpUserLog();
    static void AfterLoginSetup();
    static void TrimUserLog();
    static void SetSwitch(const std::wstring &name, const std::wstring &value);
};

} // namespace dvz_comp
