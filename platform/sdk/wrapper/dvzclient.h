// dvz wrapper: the client, tool, data-sync and HTTP families of the SDK.
// Each static method calls the SDK entry of the same meaning (looked up by
// name at call time); a method returns false, or an empty value, when its
// entry cannot be found. Handlers run on kit thread 0 (the GUI thread).
#pragma once

#include <platform/sdk/wrapper/dvztypes.h>

#include <functional>
#include <string>

namespace dvz {

class Client
{
public:
    using LoginCallback = std::function<void(const LoginRes &)>;
    using LogoutCallback = std::function<void(int code)>;
    using KickoutCallback = std::function<void(const KickoutRes &)>;
    using DisconnectCallback = std::function<void()>;
    using MultiSpotLoginCallback = std::function<void(const MultiSpotLoginRes &)>;
    using KickOtherCallback = std::function<void(const KickOtherRes &)>;

    // Loads the SDK and initialises it.
    static bool Init(const std::string &appKey, const std::string &appDataDir,
        const std::string &appInstallDir, const SDKConfig &config);
    // Cleans the SDK up and releases the wrapper's hold on it.
    static void Cleanup(const std::string &ext = "");
    static bool Login(const std::string &appKey, const std::string &account, const std::string &password,
        const LoginCallback &cb, const std::string &ext = "");
    static void Relogin(const std::string &ext = "");
    static bool Logout(int logoutType, const LogoutCallback &cb, const std::string &ext = "");
    static void RegReloginCb(const LoginCallback &cb, const std::string &ext = "");
    static void RegKickoutCb(const KickoutCallback &cb, const std::string &ext = "");
    static void RegDisconnectCb(const DisconnectCallback &cb, const std::string &ext = "");
    static void RegMultispotLoginCb(const MultiSpotLoginCallback &cb, const std::string &ext = "");
    static void RegKickOtherClientCb(const KickOtherCallback &cb, const std::string &ext = "");
};

class Tool
{
public:
    using AudioTextCallback = std::function<void(int code, const std::string &text)>;
    static std::string GetUuid();
    static std::string GetMd5(const std::string &text);
    static std::string GetFileMd5(const std::string &filePath);
    // The account's data folder, ending in "/".
    static std::string GetUserAppdataDir(const std::string &account);
    // The local application-data folder, ending in "/".
    static std::string GetLocalAppdataDir();
    // json: {"mime","samp","url","dur"}
    static bool GetAudioTextAsync(
        const QJsonObject &json, const AudioTextCallback &cb, const std::string &ext = "");
};

class DataSync
{
public:
    using CompleteCallback = std::function<void(int syncType, int status, const std::string &data)>;
    static void RegCompleteCb(const CompleteCallback &cb);
};

class Http
{
public:
    // Loads the HTTP tools and initialises them; false when they are missing.
    static bool Init();
};

} // namespace dvz
