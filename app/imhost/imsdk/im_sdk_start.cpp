/*
 * Brings the IM SDK up and down and routes its events into the program. StartImSdk builds the
 * configuration from server_conf.txt, the stored link address and ImKeys, initialises the client
 * with it, registers the handlers and finally runs the sdkStarted hook. The login handlers go
 * straight to LoginCallback; the other handlers look up their ImSdkHooks member when an event
 * arrives. callEngineReady, loadEmojiCatalogue and sdkStarted are different: they run during the
 * start itself, so they must be set before StartImSdk. SetLinkAddress must also come earlier,
 * because the address is read while the configuration is built.
 */
#include <app/imhost/imsdk/im_sdk_start.h>

#include <app/imhost/callback/login/login_callback.h>
#include <app/imhost/imframe/modal_wnd/async_modal_runner.h>
#include <app/imhost/imsdk/im_keys.h>
#include <app/imhost/imsdk/server_conf.h>
#include <core/configlocation.h>
#include <platform/kitbase/logger.h>
#include <platform/sdk/wrapper/dvzclient.h>
#include <platform/sdk/wrapper/dvztalk.h>
#include <platform/sdk/wrapper/dvzteam.h>
#include <platform/sdk/wrapper/dvzvchat.h>

#include <QRegularExpression>

namespace dvz_comp {

namespace {
    // SetLinkAddress writes and BuildSdkConfig reads this one string through the reference. It has
    // no lock, so both belong on the same thread.
    std::string &LinkAddress()
    {
        static std::string address;
        return address;
    }

    // The callback registration: a process-wide object without state.
    class ImSdkCallbacks
    {
    public:
        static void Register();

    private:
        // Makes an SDK callback out of a pointer to an ImSdkHooks member. Args cannot be deduced
        // from that pointer, so each registration spells out the parameter types its callback
        // takes. The lambda captures the member pointer and not the function, so a hook set or
        // replaced later is the one the next event finds.
        template <typename Member, typename... Args>
        static auto Forward(Member member)
        {
            return [member](Args... args) {
                const auto &hook = ImSdkHooks::Get().*member;
                if (hook)
                    hook(args...);
            };
        }
    };

    void ImSdkCallbacks::Register()
    {
        using H = ImSdkHooks;
        dvz::VChat::Init("");
        // Runs here and now, unlike the event hooks: if it is filled after this point it is not
        // called. It stands after VChat::Init because it builds on the initialised engine.
        if (const auto &hook = H::Get().callEngineReady)
            hook();
        dvz::Http::Init(); // the HTTP tools may be missing: nothing needs them to start
        dvz::DataSync::RegCompleteCb([](int type, int status, const std::string &data) {
            // Other sync types end here, so the hook need not filter them.
            if (type != dvz::kDVZDataSyncTypeTeamInfo && type != dvz::kDVZDataSyncTypeTeamUserList)
                return;
            if (const auto &hook = H::Get().teamDataSync)
                hook(type, status, data);
        });
        dvz::Client::RegReloginCb(&LoginCallback::OnReLoginCallback);
        dvz::Client::RegKickoutCb(&LoginCallback::OnKickoutCallback);
        dvz::Client::RegDisconnectCb(&LoginCallback::OnDisconnectCallback);
        dvz::Client::RegMultispotLoginCb(&LoginCallback::OnMultispotLoginCallback);
        dvz::Client::RegKickOtherClientCb([](const dvz::KickOtherRes &res) {
            // A failed request or an empty device list is dropped, so the hook can take success
            // for granted.
            if (res.res_code != dvz::kDVZResSuccess || res.device_ids.empty())
                return;
            if (const auto &hook = H::Get().kickedOtherClients)
                hook(res.device_ids);
        });
        dvz::Talk::RegSendMsgCb(
            Forward<decltype(&H::sendMsgAck), const dvz::SendMessageArc &>(&H::sendMsgAck));
        dvz::Talk::RegReceiveCb(Forward<decltype(&H::receiveMsg), const dvz::IMMessage &>(&H::receiveMsg));
        // A batch is fed to the same hook as single messages, in list order, so the receiver needs
        // one code path.
        dvz::Talk::RegReceiveMessagesCb([](const std::list<dvz::IMMessage> &msgs) {
            for (const dvz::IMMessage &msg : msgs)
                if (const auto &hook = H::Get().receiveMsg)
                    hook(msg);
        });
        dvz::Talk::RegRecallMsgsCallback(
            Forward<decltype(&H::recallMsgs), int, const std::list<dvz::RecallMsgNotify> &>(&H::recallMsgs));
        dvz::MsgLog::RegMessageStatusChangedCb(
            Forward<decltype(&H::msgStatusChanged), const dvz::MessageStatusChangedResult &>(
                &H::msgStatusChanged));
        dvz::Team::RegTeamEventCb(Forward<decltype(&H::teamEvent), const dvz::TeamEvent &>(&H::teamEvent));
        dvz::SystemMsg::RegSendCustomSysmsgCb(
            Forward<decltype(&H::customSysmsgAck), const dvz::SendMessageArc &>(&H::customSysmsgAck));
        dvz::SystemMsg::RegSysmsgCb(Forward<decltype(&H::sysmsg), const dvz::SysMessage &>(&H::sysmsg));
        // The hook gets a plain success flag instead of the code, and the first string is not
        // passed on. A failed download is still reported, with ok false.
        dvz::NOS::RegDownloadCb(
            [](int code, const std::string &, const std::string &callId, const std::string &resId) {
                if (const auto &hook = H::Get().mediaDownloaded)
                    hook(callId, resId, code == dvz::kDVZResSuccess);
            });
        dvz::Rts::SetStartNotifyCb(Forward<decltype(&H::rtsStart), const std::string &, int,
            const std::string &, const std::string &>(&H::rtsStart));
        dvz::Rts::SetAckNotifyCb(
            Forward<decltype(&H::rtsAck), const std::string &, int, bool, const std::string &>(&H::rtsAck));
        dvz::Rts::SetSyncAckNotifyCb(
            Forward<decltype(&H::rtsSyncAck), const std::string &, int, bool>(&H::rtsSyncAck));
        dvz::Rts::SetConnectNotifyCb(
            Forward<decltype(&H::rtsConnect), const std::string &, int, int, const std::string &>(
                &H::rtsConnect));
        dvz::Rts::SetMemberChangeCb(
            Forward<decltype(&H::rtsMember), const std::string &, int, const std::string &, int>(
                &H::rtsMember));
        dvz::Rts::SetHangupNotifyCb(
            Forward<decltype(&H::rtsHangup), const std::string &, const std::string &>(&H::rtsHangup));
        dvz::Rts::SetControlNotifyCb(
            Forward<decltype(&H::rtsControl), const std::string &, const std::string &, const std::string &>(
                &H::rtsControl));
        dvz::Rts::SetRecDataCb(Forward<decltype(&H::rtsData), const std::string &, int, const std::string &,
            const std::string &>(&H::rtsData));
        // Also called once, during registration, not on an event.
        if (const auto &hook = H::Get().loadEmojiCatalogue)
            hook();
    }
} // namespace

ImSdkHooks &ImSdkHooks::Get()
{
    static ImSdkHooks hooks;
    return hooks;
}

std::string LinkAddressFromConfig(const QString &iniPath)
{
    // No path means no relay, and no file is read.
    if (iniPath.isEmpty())
        return std::string();
    const QString link = configlocation::readIniValues(iniPath).value(QStringLiteral("IM/link")).trimmed();
    if (link.isEmpty())
        return std::string();
    static const QRegularExpression local(QStringLiteral("^ws://(127\\.0\\.0\\.1|localhost):\\d{1,5}/?$"));
    if (!local.match(link).hasMatch()) {
        KITLOG_WAR("config.ini [IM] link is not an address on this machine; it is left out");
        return std::string();
    }
    return link.toStdString();
}

void SetLinkAddress(const std::string &address)
{
    // Only stores the text; it takes effect at the next BuildSdkConfig. An empty string takes the
    // relay away again.
    LinkAddress() = address;
}

dvz::SDKConfig BuildSdkConfig()
{
    dvz::SDKConfig config = ReadSdkConfig(ServerConfPath());
    // A link address from server_conf.txt wins. Only when the file gives none does the relay
    // become the single entry, and the private-server flag must then be set here, since
    // ReadSdkConfig sets it from the file's attributes alone.
    if (!LinkAddress().empty() && config.default_link_address.empty()) {
        config.default_link_address.push_back(LinkAddress());
        config.use_private_server = true;
    }
    // ReadSdkConfig does not fill the two keys, so they are added here whether or not a file was
    // found.
    config.database_encrypt_key = ImKeys::Get().sdkDatabaseKey;
    config.app_key = ImKeys::Get().appKey;
    return config;
}

void StartImSdk()
{
    const dvz::SDKConfig config = BuildSdkConfig();
    // The result is ignored: without an SDK the client still runs, without chat.
    dvz::Client::Init(config.app_key, "Darivaz", "", config);
    // Follows Client::Init, and precedes sdkStarted so that services adding handlers of their own
    // find the SDK initialised and the common handlers in place.
    ImSdkCallbacks::Register();
    if (const auto &hook = ImSdkHooks::Get().sdkStarted)
        hook();
}

void ShutdownImSdk()
{
    // The call engine was initialised after the client, so it is cleaned up before it.
    dvz::VChat::Cleanup("");
    dvz::Client::Cleanup("");
    AsyncModalRunnerManager::GetInstance()->CancelAll();
}

} // namespace dvz_comp
