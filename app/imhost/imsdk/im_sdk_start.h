// Starting and ending the IM SDK: StartImSdk runs once on the main thread
// before any window exists; it reads server_conf.txt, initialises the SDK
// (application-data folder "Darivaz", no install folder) and registers every
// SDK event handler of the IM side, in a fixed order. ShutdownImSdk undoes
// it after the Qt loop has ended.
//
// Several handlers lead into parts of the IM side that other subsystems
// build (team cache, recent sessions, chat windows, whiteboard, emoji
// catalogue); those arrive through ImSdkHooks, read when an event comes, so
// they may be filled after the start. An empty hook drops its event. The
// login handlers go to dvz_comp::LoginCallback.
//
// Threads: Start and Shutdown on the main thread; the handlers run on the
// GUI thread (the wrapper posts them there).
#pragma once

#include <platform/sdk/wrapper/dvztypes.h>

#include <QString>

#include <functional>
#include <list>
#include <string>

namespace dvz_comp {

struct ImSdkHooks
{
    // Team data synchronised (types 3 and 1000 only).
    std::function<void(int syncType, int status, const std::string &data)> teamDataSync;
    // Other clients of the account kicked out (code 200, never an empty list).
    std::function<void(const std::list<std::string> &clients)> kickedOtherClients;
    std::function<void(const dvz::SendMessageArc &)> sendMsgAck;
    // One message at a time: several arriving together come one by one.
    std::function<void(const dvz::IMMessage &)> receiveMsg;
    std::function<void(int code, const std::list<dvz::RecallMsgNotify> &)> recallMsgs;
    std::function<void(const dvz::MessageStatusChangedResult &)> msgStatusChanged;
    std::function<void(const dvz::TeamEvent &)> teamEvent;
    std::function<void(const dvz::SendMessageArc &)> customSysmsgAck;
    std::function<void(const dvz::SysMessage &)> sysmsg;
    // A message's file finished downloading: session id, item, success.
    std::function<void(const std::string &sessionId, const std::string &item, bool ok)> mediaDownloaded;
    // The whiteboard's eight notices.
    std::function<void(const std::string &, int, const std::string &, const std::string &)> rtsStart;
    std::function<void(const std::string &, int, bool, const std::string &)> rtsAck;
    std::function<void(const std::string &, int, bool)> rtsSyncAck;
    std::function<void(const std::string &, int, int, const std::string &)> rtsConnect;
    std::function<void(const std::string &, int, const std::string &, int)> rtsMember;
    std::function<void(const std::string &, const std::string &)> rtsHangup;
    std::function<void(const std::string &, const std::string &, const std::string &)> rtsControl;
    std::function<void(const std::string &, int, const std::string &, const std::string &)> rtsData;
    // The call engine is initialised: the call manager joins its events and frames.
    std::function<void()> callEngineReady;
    // Loads the emoji catalogue of the chat windows (last step of the registration).
    std::function<void()> loadEmojiCatalogue;
    // After the registration: the IM services that register SDK handlers of
    // their own do so now, before any login can push to them.
    std::function<void()> sdkStarted;

    static ImSdkHooks &Get();
};

// The IM relay of the local service, from config.ini's group [IM]
// ("link=ws://127.0.0.1:<port>", which the run command writes): the SDK
// gets it as its link address (when server_conf.txt names none), and the
// stand-in SDK then reaches the other people's clients through that relay.
// Only an address on this machine is taken; anything else is logged and
// left out. Empty: no relay (the stand-in simulates the service in-process).
std::string LinkAddressFromConfig(const QString &iniPath);
void SetLinkAddress(const std::string &address);

// The SDK configuration StartImSdk passes: server_conf.txt's settings, the
// link address above, the SDK database key and the application key of ImKeys.
dvz::SDKConfig BuildSdkConfig();
void StartImSdk();
void ShutdownImSdk();

} // namespace dvz_comp
