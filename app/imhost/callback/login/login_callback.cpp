/*
 * Drives the IM session through the phases of LoginManager: DoLogin goes from Idle to LoggingIn,
 * HandleLoginResult ends in LoggedIn or back in Idle, and DoLogout enters LoggingOut. The SDK's
 * login answers are filtered by step, then posted to the UI thread with just their code. A restart
 * is requested through switch entries, while the Qt side hears of the link through
 * NotifyLinkState. The account must be set before folders or log file are touched, since their
 * path is derived from it.
 */
#include <app/imhost/callback/login/login_callback.h>

#include <app/imhost/callback/login/app_version.h>

#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <app/imhost/imsdk/host_callbacks.h>
#include <app/imhost/imsdk/im_keys.h>
#include <app/imhost/imsdk/server_conf.h>
#include <platform/kitbase/fileutil.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/threadmanager.h>
#include <platform/sdk/wrapper/dvzclient.h>
#include <platform/sdk/wrapper/dvzvchat.h>

#include <QString>
#include <QThread>

namespace dvz_comp {

namespace {
    // In microseconds: the first trim comes 60 seconds after a login, later ones 600 seconds
    // apart.
    const int64_t kFirstTrimDelayMicros = 60LL * 1000 * 1000;
    const int64_t kTrimIntervalMicros = 600LL * 1000 * 1000;
    // A code of our own for a login the SDK could not even start (library missing).
    const int kLoginNotStarted = 0;

    // A failed automatic re-login asked for a restart at the next end of the
    // process; a plain quit afterwards withdraws it (the user chose to quit).
    bool g_restartAfterFailedRelogin = false;

    std::wstring Wide(const std::string &utf8)
    {
        return QString::fromStdString(utf8).toStdWString();
    }
    std::wstring Wide(int number)
    {
        return std::to_wstring(number);
    }
} // namespace

LoginHooks &LoginCallback::Hooks()
{
    static LoginHooks hooks;
    return hooks;
}

void LoginCallback::SetSwitch(const std::wstring &name, const std::wstring &value)
{
    if (Hooks().setSwitch)
        Hooks().setSwitch(name, value);
}

std::string LoginCallback::UserDataFolder()
{
    const std::string account = LoginManager::GetInstance()->GetAccount();
    return account.empty() ? std::string() : dvz::Tool::GetUserAppdataDir(account);
}

// A phase other than Idle makes this a no-op, so a second call cannot start a parallel login. The
// account is stored first because CreateUserFolders and SetUpUserLog find the folder through it;
// the lines logged after them are then meant for that user's log.txt.
void LoginCallback::DoLogin(std::string account, std::string password)
{
    LoginManager *manager = LoginManager::GetInstance();
    if (manager->m_phase != LoginPhase::Idle)
        return;
    manager->m_phase = LoginPhase::LoggingIn;
    manager->m_account = AsciiLower(account);
    manager->m_password = dvz::Tool::GetMd5(password);

    CreateUserFolders();
    SetUpUserLog();
    int32_t version = 0;
    std::u16string versionFlag;
    // The return value is not needed: on failure the outputs stay untouched and version 0 is
    // logged.
    ReadAppVersion(version, versionFlag);
    KITLOG_APP("App Version {0}") << version;
    KITLOG_APP("Account {0}") << manager->m_account;
    KITLOG_APP("UI ThreadId {0}") << quintptr(QThread::currentThreadId());
    KITLOG_APP("-----login begin-----");

    std::string appKey = GetServerConfigValue("kAppKey");
    if (appKey.empty())
        appKey = ImKeys::Get().appKey;
    const bool started = dvz::Client::Login(
        appKey, manager->m_account, manager->m_password, &LoginCallback::OnLoginCallback);
    KITLOG_APP("-----login begin----- end");
    if (!started) // without an SDK no answer comes: end the attempt as a failed login
        kitbase::ThreadManager::PostTask(
            kitbase::kThreadUI, [] { HandleLoginResult(kLoginNotStarted, false); });
}

// A success counts only at the login step; one from another step is dropped, or the phase would
// become LoggedIn too soon. A failure at any step ends the attempt. The code is copied into the
// task because result is only a reference, which the task may outlive.
void LoginCallback::OnLoginCallback(const dvz::LoginRes &result)
{
    KITLOG_APP("OnLoginCallback: {0} - {1}") << result.login_step << result.res_code;
    const int code = result.res_code;
    if (code == dvz::kDVZResSuccess && result.login_step != dvz::kDVZLoginStepLogin)
        return;
    kitbase::ThreadManager::PostTask(kitbase::kThreadUI, [code] { HandleLoginResult(code, false); });
}

void LoginCallback::OnReLoginCallback(const dvz::LoginRes &result)
{
    KITLOG_APP("OnReLoginCallback: {0} - {1}") << result.login_step << result.res_code;
    const int code = result.res_code;
    if (code == dvz::kDVZResSuccess && result.login_step != dvz::kDVZLoginStepLogin)
        return;
    kitbase::ThreadManager::PostTask(kitbase::kThreadUI, [code] { HandleLoginResult(code, true); });
}

// A first login either sets the session up or returns to Idle. A re-login has three outcomes:
// success, a timeout or connection error that brings up the reconnection window, and any other
// code, which asks for a restart.
void LoginCallback::HandleLoginResult(int code, bool relogin)
{
    LoginManager *manager = LoginManager::GetInstance();
    if (!relogin) {
        KITLOG_APP("-----login end {0}-----") << code;
        if (code == dvz::kDVZResSuccess) {
            manager->m_phase = LoginPhase::LoggedIn;
            CreateUserFolders();
            AfterLoginSetup();
            return;
        }
        manager->m_phase = LoginPhase::Idle;
        // The Qt side hears of a failed first login: it shows no IM link.
        KITLOG_APP("IM login failed: {0}") << code;
        dvz_ui::HostCallbacks::NotifyLinkState(0);
        return;
    }
    KITLOG_APP("-----relogin end {0}-----") << code;
    if (code == dvz::kDVZResSuccess) {
        manager->m_phase = LoginPhase::LoggedIn;
        manager->SetLinkActive(true);
        dvz_ui::HostCallbacks::NotifyLinkState(dvz::kDVZResSuccess);
    } else if (code == dvz::kDVZResTimeoutError || code == dvz::kDVZResConnectionError) {
        manager->m_phase = LoginPhase::Idle;
        manager->SetLinkActive(false);
        if (Hooks().showLinkForm)
            Hooks().showLinkForm();
    } else {
        // Idle is set before DoLogout, which therefore contacts no server and finishes at once,
        // leaving the phase at LoggingOut. A later DoLogout(false, kDVZLogoutAppExit) then lands
        // in the branch for repeated calls and, because of the flag, removes the Restart entry.
        manager->m_phase = LoginPhase::Idle;
        SetSwitch(L"Restart", L"true");
        SetSwitch(L"Account", Wide(manager->m_account));
        SetSwitch(L"ExitWhy", Wide(code));
        g_restartAfterFailedRelogin = true;
        DoLogout(false, dvz::kDVZLogoutChangeAccout);
    }
}

void LoginCallback::StartReLogin()
{
    LoginManager::GetInstance()->m_phase = LoginPhase::LoggingIn;
    KITLOG_APP("-----relogin begin-----");
    dvz::Client::Relogin();
}

// With over set the process is about to end, so the server is not contacted and switch entries
// carry the reason onwards; otherwise a running session is logged out at the server and
// OnLogoutCallback finishes the work.
void LoginCallback::DoLogout(bool over, int type)
{
    LoginManager *manager = LoginManager::GetInstance();
    KITLOG_APP("DoLogout: {0} {1}") << over << type;
    const LoginPhase previous = manager->m_phase;
    if (previous == LoginPhase::LoggingOut) {
        // A repeated call neither destroys the windows nor logs out again; it only adjusts the
        // switch entries.
        if (over) {
            SetSwitch(L"Account", Wide(manager->m_account));
            SetSwitch(L"Restart", L"true");
            SetSwitch(L"ExitWhy", Wide(type));
        } else if (type == dvz::kDVZLogoutAppExit && g_restartAfterFailedRelogin) {
            SetSwitch(L"Restart", std::wstring());
            g_restartAfterFailedRelogin = false;
        }
        return;
    }
    // Set before the windows go, so that a DoLogout called during their destruction takes the
    // branch above instead of starting over.
    manager->m_phase = LoginPhase::LoggingOut;
    WindowsManager::GetInstance()->SetClosing();
    WindowsManager::GetInstance()->DestroyWindows();
    if (previous == LoginPhase::Idle) {
        FinishLogout(type);
        return;
    }
    if (!over) {
        LogoutFromServer(type);
        return;
    }
    // A kick-out leaves ExitWhy 2 and writes no Restart; a log-out before a restart leaves 4
    // together with Restart.
    if (type == dvz::kDVZLogoutKickout) {
        SetSwitch(L"Account", Wide(manager->m_account));
        SetSwitch(L"ExitWhy", L"2");
    } else if (type == dvz::kDVZLogoutRelogin) {
        SetSwitch(L"Account", Wide(manager->m_account));
        SetSwitch(L"Restart", L"true");
        SetSwitch(L"ExitWhy", L"4");
    }
    FinishLogout(type);
}

void LoginCallback::LogoutFromServer(int type)
{
    KITLOG_APP("-----logout begin {0}-----") << type;
    if (!dvz::Client::Logout(type, &LoginCallback::OnLogoutCallback))
        FinishLogout(dvz::kDVZLogoutChangeAccout); // no SDK: nothing to wait for
}

void LoginCallback::OnLogoutCallback(int code)
{
    KITLOG_APP("OnLogoutCallback: {0}") << code;
    KITLOG_APP("-----logout end-----");
    // The type only has to differ from a kick-out here, since FinishLogout reports 1 for that and
    // 0 for everything else.
    FinishLogout(dvz::kDVZLogoutChangeAccout);
}

void LoginCallback::FinishLogout(int type)
{
    dvz_ui::HostCallbacks::NotifyLinkState(type == dvz::kDVZLogoutKickout ? 1 : 0);
}

void LoginCallback::OnKickoutCallback(const dvz::KickoutRes &result)
{
    KITLOG_APP("OnKickoutCallback: {0} - {1}") << result.client_type << result.kick_reason;
    DoLogout(true, dvz::kDVZLogoutKickout);
}

// Only reports the loss. The phase is left alone, and the outcome of an automatic re-login arrives
// through OnReLoginCallback.
void LoginCallback::OnDisconnectCallback()
{
    KITLOG_APP("OnDisconnectCallback");
    dvz_ui::HostCallbacks::NotifyLinkState(0);
}

void LoginCallback::OnMultispotLoginCallback(const dvz::MultiSpotLoginRes &result)
{
    KITLOG_APP("OnMultispotLoginCallback: {0} - {1}") << result.notify_type << result.other_clients.size();
}

void LoginCallback::CreateUserFolders()
{
    // Empty without an account, and then nothing is created. The subfolder names are simply
    // appended, which relies on the folder ending in a slash.
    const std::string folder = UserDataFolder();
    if (folder.empty())
        return;
    kitbase::CreateDirectoryRecursively(folder);
    kitbase::CreateDirectoryRecursively(folder + "image/");
    kitbase::CreateDirectoryRecursively(folder + "audio/");
}

void LoginCallback::SetUpUserLog()
{
    kitbase::Logger::GetInstance()->SetLogLevel(kitbase::LV_APP);
    const std::string folder = UserDataFolder();
    if (!folder.empty())
        kitbase::Logger::GetInstance()->SetLogFile(folder + "log.txt");
}

void LoginCallback::AfterLoginSetup()
{
    const std::string folder = UserDataFolder();
    if (Hooks().initAudio)
        Hooks().initAudio(folder);
    else
        dvz::Audio::InitModule(folder);
    if (Hooks().loadMyTeams)
        Hooks().loadMyTeams();
    kitbase::ThreadManager::PostDelayedTask(
        kitbase::kThreadGlobalMisc, &LoginCallback::TrimUserLog, kFirstTrimDelayMicros);
}

// Posts itself again after each trim, so the next run is scheduled only once this one is over; the
// chain has no end of its own.
void LoginCallback::TrimUserLog()
{
    kitbase::Logger::GetInstance()->Trim();
    kitbase::ThreadManager::PostDelayedTask(
        kitbase::kThreadGlobalMisc, &LoginCallback::TrimUserLog, kTrimIntervalMicros);
}

void LoginCallback::Reset()
{
    LoginManager::GetInstance()->Reset();
    g_restartAfterFailedRelogin = false;
}

} // namespace dvz_comp
