/*
 * Turns the SDK's C-style calls into static C++ methods. A call looks its entry up through the
 * loader, passes strings as C strings and settings as JSON text, and, where an answer is expected,
 * hands over a trampoline plus a user-data pointer standing for the caller's handler. When the SDK
 * calls the trampoline, it recovers the handler from that pointer, copies the arguments into C++
 * values and posts the handler to the GUI thread. One-time answers use Hold and Take, while
 * registered handlers use Keep and Kept because they are called again.
 */
#include <platform/sdk/wrapper/dvzclient.h>

#include <platform/sdk/api/dvzapi.h>
#include <platform/sdk/wrapper/dvzcallback.h>
#include <platform/sdk/wrapper/dvzloader.h>

using namespace dvz::detail;

namespace dvz {

namespace {
    void OnLogin(const char *json, const void *ud)
    {
        // Login steps come several times for one call; the last one frees the handler.
        const LoginRes res = LoginRes::FromJson(ParseJsonObject(Text(json)));
        // A failure ends the login at whichever step it occurs; success ends it only at
        // kDVZLoginStepLogin. A successful earlier step therefore reads the handler with Kept, so
        // the next step can still find it. Taking it too early would leave later steps with a dead
        // pointer.
        const bool last = res.res_code != kDVZResSuccess || res.login_step == kDVZLoginStepLogin;
        const Client::LoginCallback cb
            = last ? Take<Client::LoginCallback>(ud) : Kept<Client::LoginCallback>(ud);
        if (cb)
            PostToUi([cb, res] { cb(res); });
    }

    // Leaves the handler in place, unlike OnLogin, because a registration outlives any single
    // result. No empty test is needed: RegReloginCb registers non-empty handlers only.
    void OnRelogin(const char *json, const void *ud)
    {
        const LoginRes res = LoginRes::FromJson(ParseJsonObject(Text(json)));
        const auto &cb = Kept<Client::LoginCallback>(ud);
        PostToUi([cb, res] { cb(res); });
    }

    // Logout is answered once, so the handler is taken. It may be empty, since Logout passes it on
    // unchecked.
    void OnLogout(int code, const void *ud)
    {
        const auto cb = Take<Client::LogoutCallback>(ud);
        if (cb)
            PostToUi([cb, code] { cb(code); });
    }

    void OnKickout(const char *json, const void *ud)
    {
        const KickoutRes res = KickoutRes::FromJson(ParseJsonObject(Text(json)));
        const auto &cb = Kept<Client::KickoutCallback>(ud);
        PostToUi([cb, res] { cb(res); });
    }

    void OnDisconnect(const void *ud)
    {
        // The name is a reference, but the lambda's capture copies the function object itself, so
        // the posted task does not depend on the kept one.
        const auto &cb = Kept<Client::DisconnectCallback>(ud);
        PostToUi([cb] { cb(); });
    }

    void OnMultispot(const char *json, const void *ud)
    {
        const MultiSpotLoginRes res = MultiSpotLoginRes::FromJson(ParseJsonObject(Text(json)));
        const auto &cb = Kept<Client::MultiSpotLoginCallback>(ud);
        PostToUi([cb, res] { cb(res); });
    }

    void OnKickOther(const char *json, const void *ud)
    {
        const KickOtherRes res = KickOtherRes::FromJson(ParseJsonObject(Text(json)));
        const auto &cb = Kept<Client::KickOtherCallback>(ud);
        PostToUi([cb, res] { cb(res); });
    }

    // The text becomes a std::string before posting, so the GUI task never reads the SDK's pointer
    // after this function has returned.
    void OnAudioText(int code, const char *text, const void *ud)
    {
        const auto cb = Take<Tool::AudioTextCallback>(ud);
        const std::string value = Text(text);
        if (cb)
            PostToUi([cb, code, value] { cb(code, value); });
    }

    // Registered once and called for each report, so the handler is only read here, never taken.
    void OnDataSync(int type, int status, const char *data, const void *ud)
    {
        const auto &cb = Kept<DataSync::CompleteCallback>(ud);
        const std::string value = Text(data);
        PostToUi([cb, type, status, value] { cb(type, status, value); });
    }
} // namespace

// False means either that the entry was not found or that the SDK's own initialisation returned
// false. The temporary JSON string lives until the call returns, which is as long as its c_str()
// may be used.
bool Client::Init(const std::string &appKey, const std::string &appDataDir, const std::string &appInstallDir,
    const SDKConfig &config)
{
    auto fn = DVZ_ENTRY(dvz_client_init);
    if (!fn)
        return false;
    return fn(appKey.c_str(), appDataDir.c_str(), appInstallDir.c_str(), ToJsonText(config.ToJson()).c_str());
}

// The order matters: looking up the cleanup entry stores its address, so releasing first would
// leave that address in the cache afterwards.
void Client::Cleanup(const std::string &ext)
{
    if (auto fn = DVZ_ENTRY(dvz_client_cleanup))
        fn(ext.c_str());
    Loader::Release();
}

// True means only that the request was handed over; the outcome comes through cb, possibly in
// several steps. Keep runs after the entry check, so a missing entry leaves no handler behind.
bool Client::Login(const std::string &appKey, const std::string &account, const std::string &password,
    const LoginCallback &cb, const std::string &ext)
{
    auto fn = DVZ_ENTRY(dvz_client_login);
    if (!fn)
        return false;
    // Kept until the final step: every step reaches the same handler.
    fn(appKey.c_str(), account.c_str(), password.c_str(), ext.c_str(), &OnLogin, Keep(cb));
    return true;
}

void Client::Relogin(const std::string &ext)
{
    if (auto fn = DVZ_ENTRY(dvz_client_relogin))
        fn(ext.c_str());
}

// DVZ_CALL also supplies the return value, which is why no return statement follows it.
bool Client::Logout(int logoutType, const LogoutCallback &cb, const std::string &ext)
{
    DVZ_CALL(dvz_client_logout, logoutType, ext.c_str(), &OnLogout, Hold(cb));
}

// An empty handler is ignored, so passing one does not remove an earlier registration. Nothing is
// returned, so the caller cannot tell that a registration was skipped. The other Reg methods here
// work alike.
void Client::RegReloginCb(const LoginCallback &cb, const std::string &ext)
{
    if (auto fn = DVZ_ENTRY(dvz_client_reg_auto_relogin_cb); fn && cb)
        fn(ext.c_str(), &OnRelogin, Keep(cb));
}

void Client::RegKickoutCb(const KickoutCallback &cb, const std::string &ext)
{
    if (auto fn = DVZ_ENTRY(dvz_client_reg_kickout_cb); fn && cb)
        fn(ext.c_str(), &OnKickout, Keep(cb));
}

void Client::RegDisconnectCb(const DisconnectCallback &cb, const std::string &ext)
{
    if (auto fn = DVZ_ENTRY(dvz_client_reg_disconnect_cb); fn && cb)
        fn(ext.c_str(), &OnDisconnect, Keep(cb));
}

void Client::RegMultispotLoginCb(const MultiSpotLoginCallback &cb, const std::string &ext)
{
    if (auto fn = DVZ_ENTRY(dvz_client_reg_multispot_login_notify_cb); fn && cb)
        fn(ext.c_str(), &OnMultispot, Keep(cb));
}

void Client::RegKickOtherClientCb(const KickOtherCallback &cb, const std::string &ext)
{
    if (auto fn = DVZ_ENTRY(dvz_client_reg_kickout_other_client_cb); fn && cb)
        fn(ext.c_str(), &OnKickOther, Keep(cb));
}

std::string Tool::GetUuid()
{
    auto fn = DVZ_ENTRY(dvz_tool_get_uuid);
    return fn ? Text(fn()) : std::string();
}

// Only a C string is passed, without a length, so text must not contain a zero byte.
std::string Tool::GetMd5(const std::string &text)
{
    auto fn = DVZ_ENTRY(dvz_tool_get_md5);
    return fn ? Text(fn(text.c_str())) : std::string();
}

std::string Tool::GetFileMd5(const std::string &filePath)
{
    auto fn = DVZ_ENTRY(dvz_tool_get_file_md5);
    return fn ? Text(fn(filePath.c_str())) : std::string();
}

std::string Tool::GetUserAppdataDir(const std::string &account)
{
    auto fn = DVZ_ENTRY(dvz_tool_get_user_appdata_dir);
    return fn ? Text(fn(account.c_str())) : std::string();
}

std::string Tool::GetLocalAppdataDir()
{
    auto fn = DVZ_ENTRY(dvz_tool_get_local_appdata_dir);
    return fn ? Text(fn()) : std::string();
}

bool Tool::GetAudioTextAsync(const QJsonObject &json, const AudioTextCallback &cb, const std::string &ext)
{
    DVZ_CALL(dvz_tool_get_audio_text_async, ToJsonText(json).c_str(), ext.c_str(), &OnAudioText, Hold(cb));
}

void DataSync::RegCompleteCb(const CompleteCallback &cb)
{
    if (auto fn = DVZ_ENTRY(dvz_data_sync_reg_complete_cb); fn && cb)
        fn(&OnDataSync, Keep(cb));
}

// The lookup goes to the HTTP library instead of the main one, and the first use loads it. A
// missing entry and a failed initialisation both give false.
bool Http::Init()
{
    auto fn = DVZ_HTTP_ENTRY(dvz_http_init);
    return fn && fn();
}

} // namespace dvz
