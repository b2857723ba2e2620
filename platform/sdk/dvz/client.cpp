// Entry points of the client and tool families.
#include <platform/sdk/dvz/server.h>

#include <platform/kitbase/digest.h>
#include <platform/kitbase/fileutil.h>

using namespace dvzsim;

namespace {
// The login steps are all reported in this one shape. "other_clients" stays an empty array, so a
// client that reads the list finds the key present and nobody in it.
QJsonObject LoginResult(int code, int step)
{
    QJsonObject result;
    result.insert(QStringLiteral("code"), code);
    result.insert(QStringLiteral("step"), step);
    result.insert(QStringLiteral("other_clients"), QJsonArray());
    return result;
}

// The text is a local of this call, so the pointer handed to cb is good only until cb returns; a
// client that needs it longer must copy it. A null cb is skipped.
void SendJson(dvz_json_cb_func cb, const QJsonObject &object, const void *ud)
{
    if (!cb)
        return;
    const std::string text = ToText(object);
    cb(text.c_str(), ud);
}
} // namespace

extern "C" {

DVZ_EXPORT bool dvz_client_init(
    const char *app_key, const char *app_data_dir, const char *app_install_dir, const char *config_json)
{
    Server &s = Server::Get();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    QJsonObject args;
    args.insert(QStringLiteral("app_key"), Str(app_key));
    args.insert(QStringLiteral("app_data_dir"), Str(app_data_dir));
    args.insert(QStringLiteral("app_install_dir"), Str(app_install_dir));
    s.Record("dvz_client_init", args); // the configuration is read back through "config"
    s.config = ParseObject(config_json);
    // A null or empty directory keeps the name that was set before.
    if (app_data_dir && *app_data_dir)
        s.appDataName = Str(app_data_dir);
    s.initialised = true;
    return true;
}

DVZ_EXPORT void dvz_client_cleanup(const char *)
{
    Server &s = Server::Get();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.Record("dvz_client_cleanup", {});
    // Nothing is delivered after the clean-up: the process may be ending.
    s.thread.Clear();
    s.loggedIn = false;
    s.initialised = false;
    s.CloseLog();
}

// Only the recording and the choice of the result happen in the call itself; the steps run in a
// posted task. A success reports steps 1, 2 and 3 with kOk. A failure reports step 1 with kOk,
// then step 2 with the error, and stops there without touching the login state.
DVZ_EXPORT void dvz_client_login(const char *app_key, const char *account, const char *password, const char *,
    dvz_json_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    QJsonObject args;
    args.insert(QStringLiteral("app_key"), Str(app_key));
    args.insert(QStringLiteral("account"), Str(account));
    // The password is never recorded, only whether one came.
    args.insert(QStringLiteral("has_password"), password && *password);
    s.Record("dvz_client_login", args);
    // Fixed at the call, not when the task runs.
    const int set = s.TakeResult("dvz_client_login");
    // Copied out now, because the caller's pointers may no longer be valid when the task runs.
    const QString accid = Str(account);
    const bool hasPassword = password && *password;
    s.Post("dvz_client_login", [&s, cb, ud, set, accid, hasPassword] {
        // The seed file is read only while no accounts are known, so later logins keep the
        // accounts already in memory.
        if (s.accounts.isEmpty())
            s.LoadSeedFile();
        SendJson(cb, LoginResult(kOk, 1), ud);
        // A set error wins over the account check. Only a kOk is tested further: an account absent
        // from s.accounts, or a missing password, turns it into kUidPassError.
        int code = set;
        if (code == kOk && (!s.accounts.contains(accid) || !hasPassword))
            code = kUidPassError;
        if (code != kOk) {
            SendJson(cb, LoginResult(code, 2), ud);
            return;
        }
        SendJson(cb, LoginResult(kOk, 2), ud);
        // Step 2 has gone out before the state changes; the account, the flag and the log are in
        // place before step 3, so code that reads them at step 3 finds the login complete. The
        // friends and the peers' doings come last, once the client knows it is logged in.
        s.account = accid;
        s.loggedIn = true;
        s.OpenLog();
        SendJson(cb, LoginResult(kOk, 3), ud);
        s.SyncFriends();
        s.PeerApplications();
        s.PeerSays();
        PeerCallsIn(s);
    });
}

// Logs in again with the account left by the last login. The outcome goes to the registered
// re-login callback, since this entry takes none.
DVZ_EXPORT void dvz_client_relogin(const char *)
{
    Server &s = Server::Get();
    s.Record("dvz_client_relogin", {});
    const int set = s.TakeResult("dvz_client_relogin");
    s.Post("dvz_client_relogin", [&s, set] {
        int code = set;
        if (code == kOk && !s.accounts.contains(s.account))
            code = kUidPassError;
        // Follows the result both ways: a refused re-login also ends a login that still stood.
        s.loggedIn = code == kOk;
        const std::string text = ToText(LoginResult(code, 3));
        s.Fire<dvz_json_cb_func>("dvz_client_reg_auto_relogin_cb", text.c_str());
        if (s.loggedIn)
            s.SyncFriends();
    });
}

DVZ_EXPORT void dvz_client_logout(int type, const char *, dvz_code_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    QJsonObject args;
    args.insert(QStringLiteral("type"), type);
    s.Record("dvz_client_logout", args);
    const int code = s.TakeResult("dvz_client_logout");
    s.Post("dvz_client_logout", [&s, cb, ud, code] {
        if (code == kOk) {
            s.loggedIn = false;
            s.CloseLog();
        }
        if (cb)
            cb(code, ud);
    });
}

// The entry's own name is the key, and Fire names the callback by the same text. The cast drops
// the function type, so the type given to Fire must be the one in this signature.
DVZ_EXPORT void dvz_client_reg_auto_relogin_cb(const char *, dvz_json_cb_func cb, const void *ud)
{
    Server::Get().Register("dvz_client_reg_auto_relogin_cb", reinterpret_cast<void *>(cb), ud);
}

DVZ_EXPORT void dvz_client_reg_kickout_cb(const char *, dvz_json_cb_func cb, const void *ud)
{
    Server::Get().Register("dvz_client_reg_kickout_cb", reinterpret_cast<void *>(cb), ud);
}

DVZ_EXPORT void dvz_client_reg_disconnect_cb(const char *, dvz_void_cb_func cb, const void *ud)
{
    Server::Get().Register("dvz_client_reg_disconnect_cb", reinterpret_cast<void *>(cb), ud);
}

DVZ_EXPORT void dvz_client_reg_multispot_login_notify_cb(const char *, dvz_json_cb_func cb, const void *ud)
{
    Server::Get().Register("dvz_client_reg_multispot_login_notify_cb", reinterpret_cast<void *>(cb), ud);
}

DVZ_EXPORT void dvz_client_reg_kickout_other_client_cb(const char *, dvz_json_cb_func cb, const void *ud)
{
    Server::Get().Register("dvz_client_reg_kickout_other_client_cb", reinterpret_cast<void *>(cb), ud);
}

DVZ_EXPORT void dvz_data_sync_reg_complete_cb(dvz_data_sync_cb_func cb, const void *ud)
{
    Server::Get().Register("dvz_data_sync_reg_complete_cb", reinterpret_cast<void *>(cb), ud);
}

// ---- tool ----

DVZ_EXPORT const char *dvz_tool_get_uuid(void)
{
    return ReturnText(kitbase::CreateUuid());
}

// A null text is hashed as the empty one.
DVZ_EXPORT const char *dvz_tool_get_md5(const char *text)
{
    return ReturnText(kitbase::GetMd5(text ? text : ""));
}

DVZ_EXPORT const char *dvz_tool_get_file_md5(const char *path)
{
    return ReturnText(kitbase::GetFileMd5(path ? path : ""));
}

// Creates the account's folder as well as naming it. A name that fails the check gets empty text
// back, and no folder is made.
DVZ_EXPORT const char *dvz_tool_get_user_appdata_dir(const char *account)
{
    Server &s = Server::Get();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    const QString name = Str(account);
    // An account is one folder name: separators and parent references never reach the path.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..")
        || name == QLatin1String("."))
        return ReturnText(std::string());
    const QString folder = s.UserAppDataDir(name);
    // The account's messages and files are the user's alone.
    kitbase::CreatePrivateDirectory(Std(s.LocalAppDataDir() + s.appDataName));
    kitbase::CreatePrivateDirectory(Std(folder));
    return ReturnText(Std(folder));
}

DVZ_EXPORT const char *dvz_tool_get_local_appdata_dir(void)
{
    Server &s = Server::Get();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    return ReturnText(Std(s.LocalAppDataDir()));
}

DVZ_EXPORT void dvz_tool_get_audio_text_async(
    const char *json, const char *, dvz_code_str_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    s.Record("dvz_tool_get_audio_text_async", ParseObject(json));
    const int code = s.TakeResult("dvz_tool_get_audio_text_async");
    s.Post("dvz_tool_get_audio_text_async", [&s, cb, ud, code] {
        if (!cb)
            return;
        // Read when the task runs, while the code was fixed at the call: a text changed in between
        // is the one delivered. With an error the client gets empty text, not null.
        const std::string text = code == kOk ? Std(s.audioText) : std::string();
        cb(code, text.c_str(), ud);
    });
}

} // extern "C"
