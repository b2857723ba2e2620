/*
 * Plugs static handlers into the SDK start-up's hooks and turns each SDK report into a call on a
 * chat window. A handler looks the window up by session id through SessionManager at the moment
 * the report arrives and keeps no pointer between calls, so a session without an open window just
 * skips that step. Work that does not depend on a window, such as the host record and the end of
 * upload reports, runs either way.
 */
#include <im/callback/session/talk_callback.h>

#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imsdk/im_sdk_start.h>
#include <im/gui/session/session_form.h>
#include <im/gui/session/session_util.h>
#include <im/module/session/notify_center.h>
#include <im/module/session/session_manager.h>

namespace dvz_comp {

void TalkCallback::Install()
{
    ImSdkHooks &hooks = ImSdkHooks::Get();
    hooks.receiveMsg = &TalkCallback::OnReceiveMsg;
    hooks.sendMsgAck = &TalkCallback::OnSendMsgAck;
    hooks.recallMsgs = &TalkCallback::OnRecallMsgs;
    hooks.msgStatusChanged = &TalkCallback::OnMsgStatusChanged;
    hooks.mediaDownloaded = &TalkCallback::OnMediaDownloaded;
}

void TalkCallback::OnReceiveMsg(const dvz::IMMessage &msg)
{
    SessionManager *sessions = SessionManager::GetInstance();
    if (SessionForm *form = sessions->FindSessionBox(SessionIdOfMessage(msg)))
        form->PostShowMsg(msg, false);
    // The session type is tested first, so the at-me flag can be true for team messages only.
    sessions->NotifyHostNewMsg(msg, msg.session_type == dvz::kDVZSessionTypeTeam && IsAtMe(msg));
}

void TalkCallback::OnSendMsgAck(const dvz::SendMessageArc &arc)
{
    // The upload of a file message ends with its send: later host reports are dropped.
    SessionManager::GetInstance()->RemoveUploadProgressHandler(arc.msg_id);
    if (SessionForm *form = SessionManager::GetInstance()->FindSessionBox(arc.talk_id))
        form->OnSendMsgCallback(arc.msg_id, arc.rescode, arc.msg_timetag);
}

std::string TalkCallback::SessionOfRecall(const dvz::RecallMsgNotify &notify)
{
    if (notify.session_type == dvz::kDVZSessionTypeTeam)
        return notify.to_id;
    // Outside a team the session is the other party: with A logged in, a recall from B to A gives
    // B, and one from A to B gives B too.
    return LoginManager::GetInstance()->IsSelf(notify.from_id) ? notify.to_id : notify.from_id;
}

void TalkCallback::OnRecallMsgs(int code, const std::list<dvz::RecallMsgNotify> &notifies)
{
    if (code != dvz::kDVZResSuccess)
        return;
    // A window gone from the list does not stop the notices of the others.
    for (const dvz::RecallMsgNotify &notify : notifies) {
        if (SessionForm *form = SessionManager::GetInstance()->FindSessionBox(SessionOfRecall(notify)))
            form->OnRecallMsg(code, notify);
    }
}

void TalkCallback::OnMsgStatusChanged(const dvz::MessageStatusChangedResult &result)
{
    // One result may cover several sessions, so each entry looks up its own window.
    for (const dvz::MessageStatusChanged &changed : result.results) {
        if (SessionForm *form = SessionManager::GetInstance()->FindSessionBox(changed.talk_id))
            form->UpdateReadMark();
    }
}

void TalkCallback::OnMediaDownloaded(const std::string &sessionId, const std::string &clientId, bool ok)
{
    if (SessionForm *form = SessionManager::GetInstance()->FindSessionBox(sessionId))
        form->OnMsgResourceFetched(clientId, ok);
}

} // namespace dvz_comp
