/*
 * Takes a system message in two steps: OnReceiveSysmsgCallback logs it and posts a copy to the UI
 * thread, where UIReceiveSysmsgCallback switches on its type. The custom types share
 * HandleCustomNotification, which decides between a typing notice and a database record. The
 * message travels by non-const reference because that last step writes its status before storing
 * it.
 */
#include <im/callback/team/sysmsg_callback.h>

#include <im/gui/session/session_form.h>
#include <im/gui/team_info/team_event_form.h>
#include <im/gui/team_info/team_notify_form.h>
#include <im/module/msglog/msg_extend_db.h>
#include <im/module/service/team_service.h>
#include <im/module/session/session_manager.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/threadmanager.h>
#include <platform/sdk/wrapper/dvztalk.h>

namespace dvz_comp {

namespace {
    constexpr int kStatusUnread = 0;
    constexpr int kStatusFeatureKept = 3;

    // The host is told first, so it hears of a P2P notification whether that ends as a typing
    // notice or as a record. A typing attachment with a save flag of 1 is stored like the rest.
    void HandleCustomNotification(dvz::SysMessage &msg)
    {
        if (msg.type == kSysMsgCustomP2P) {
            dvz::IMMessage converted;
            CustomSysmsgToIMMessage(msg, converted);
            SessionManager::GetInstance()->NotifyHostNewMsg(converted, false);
            if (msg.custom_save_flag != 1 && IsTypingNotice(msg.attach)) {
                if (SessionForm *form = SessionManager::GetInstance()->FindSessionBox(msg.sender_accid))
                    form->ShowTyping(converted);
                // Leaves even when the sender has no open window, so a typing notice is never
                // stored.
                return;
            }
        }
        // Must be set before the insert, which takes the message with this status: features 2 and
        // 3 give 3, others give 0.
        msg.status = (msg.feature == 2 || msg.feature == 3) ? kStatusFeatureKept : kStatusUnread;
        MsgExDB::GetInstance()->InsertMsgData(msg);
        if (TeamEventForm *form = FindTeamEventForm())
            form->AddCustomMsg(msg);
    }
} // namespace

bool ParseJsonString(const std::string &text, Json::Value &out)
{
    Json::Reader reader;
    return reader.parse(text, out);
}

bool IsTypingNotice(const std::string &attach)
{
    Json::Value value;
    // isObject has to come before isMember, which JsonCpp does not allow on an array or a plain
    // value.
    if (!ParseJsonString(attach, value) || !value.isObject() || !value.isMember("id"))
        return false;
    const Json::Value &id = value["id"];
    // Only the text matches: {"id":"1"} is a typing notice, {"id":1} is not.
    return id.isString() && id.asString() == "1";
}

void CustomSysmsgToIMMessage(const dvz::SysMessage &msg, dvz::IMMessage &out)
{
    out.receiver_accid = msg.receiver_accid;
    out.sender_accid = msg.sender_accid;
    out.timetag = msg.timetag;
    out.content = msg.content;
    out.attach = msg.attach;
    out.readonly_server_id = msg.id;
    out.msg_setting.cloud_history = msg.custom_save_flag == 1;
    out.rescode = msg.rescode;
    out.feature = msg.feature;
    out.session_type = msg.type == kSysMsgCustomP2P ? dvz::kDVZSessionTypeP2P : dvz::kDVZSessionTypeTeam;
    // The host tells custom notifications apart by this type.
    out.type = dvz::kDVZMsgTypeCustom;
}

void OnReceiveSysmsgCallback(const dvz::SysMessage &msg)
{
    KITLOG_PRO("OnReceiveSysmsgCallback: content: {0} - attach : {1}") << msg.content << msg.attach;
    kitbase::ThreadManager::PostTask(kitbase::kThreadUI, [msg] {
        // The captured message is const inside the lambda, so the handler gets a copy it may
        // change.
        dvz::SysMessage copy = msg;
        UIReceiveSysmsgCallback(copy);
    });
}

void UIReceiveSysmsgCallback(dvz::SysMessage &msg)
{
    switch (msg.type) {
    case kSysMsgTeamApply:
        if (TeamNotifyForm *form = ShowTeamNotifyForm(msg.receiver_accid))
            form->OnReceiveTeamApplyMsg(msg);
        break;
    case kSysMsgTeamApplyReject:
        if (TeamNotifyForm *form = ShowTeamNotifyForm(msg.receiver_accid))
            form->OnReceiveTeamApplyRejectMsg(msg);
        break;
    case kSysMsgTeamInvite:
        if (TeamNotifyForm *form = ShowTeamNotifyForm(msg.receiver_accid))
            form->OnReceiveTeamInviteMsgWithAttach(msg);
        break;
    case kSysMsgTeamInviteReject:
        if (TeamNotifyForm *form = ShowTeamNotifyForm(msg.receiver_accid))
            form->OnReceiveTeamInviteRejectMsg(msg);
        // Here receiver_accid holds the team id and sender_accid the account that declined. The
        // removal runs even if no window was returned.
        TeamService::GetInstance()->InvokeRemoveTeamMember(msg.receiver_accid, msg.sender_accid);
        break;
    case kSysMsgDelete:
        dvz::SystemMsg::DeleteAsync(msg.id);
        break;
    case kSysMsgCustomP2P:
    case kSysMsgCustomTeam:
        HandleCustomNotification(msg);
        break;
    default:
        break;
    }
}

} // namespace dvz_comp
