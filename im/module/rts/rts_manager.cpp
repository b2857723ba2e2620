/*
 * Connects the SDK's whiteboard notices to the windows that show them. InstallHooks fills the hook
 * entries, and each hook passes its notice to the matching On... method of the single manager. A
 * start notice goes through StartRtsForm, which may open a window; the others look up the window
 * by session id and are dropped when there is none. No list of sessions is kept here, as the open
 * windows are asked for anew each time.
 */
#include <im/module/rts/rts_manager.h>

#include <app/imhost/imframe/util/windows_manager.h>
#include <app/imhost/imsdk/im_sdk_start.h>
#include <core/processobjects.h>
#include <im/gui/rts/rts_form.h>
#include <im/gui/video/video_manager.h>
#include <platform/kitbase/logger.h>
#include <platform/sdk/wrapper/dvzclient.h>
#include <platform/sdk/wrapper/dvzvchat.h>

namespace dvz_comp {

RtsManager *RtsManager::GetInstance()
{
    static processobjects::Owned<RtsManager> manager(
        "RtsManager", [] { return new RtsManager; }, &RtsManager::Reset);
    return manager.get();
}

void RtsManager::Reset()
{
    // Open whiteboard windows are not closed by this.
    ResetWeakFlag();
}

void RtsManager::InstallHooks()
{
    ImSdkHooks &hooks = ImSdkHooks::Get();
    // The hooks capture nothing and fetch the manager when they run, so they hold no pointer to
    // it. Installing them again only replaces the entries.
    hooks.rtsStart = [](const std::string &id, int type, const std::string &uid, const std::string &info) {
        GetInstance()->OnStartNotifyCallback(id, type, uid, info);
    };
    hooks.rtsAck = [](const std::string &id, int type, bool accept, const std::string &uid) {
        GetInstance()->OnAckNotifyCallback(id, type, accept, uid);
    };
    hooks.rtsSyncAck = [](const std::string &id, int type, bool accept) {
        GetInstance()->OnSyncAckNotifyCallback(id, type, accept);
    };
    hooks.rtsConnect = [](const std::string &id, int type, int code, const std::string &json) {
        GetInstance()->OnConnectNotifyCallback(id, type, code, json);
    };
    hooks.rtsMember = [](const std::string &id, int type, const std::string &uid, int change) {
        GetInstance()->OnMemberNotifyCallback(id, type, uid, change);
    };
    hooks.rtsHangup = [](const std::string &id, const std::string &uid) {
        GetInstance()->OnHangupNotifyCallback(id, uid);
    };
    hooks.rtsControl = [](const std::string &id, const std::string &info, const std::string &uid) {
        GetInstance()->OnControlNotifyCallback(id, info, uid);
    };
    hooks.rtsData = [](const std::string &id, int type, const std::string &uid, const std::string &data) {
        GetInstance()->OnRecDataCallback(id, type, uid, data);
    };
}

RtsForm *RtsManager::GetRtsFormBySessionId(const std::string &sessionId) const
{
    for (WindowEx *window : WindowsManager::GetInstance()->GetWindowsByClassName(RtsForm::kClassName)) {
        // The list holds base window pointers found by class name, so the cast confirms the real
        // type before the session id is read.
        auto *form = dynamic_cast<RtsForm *>(window);
        if (form && form->GetSessionId() == sessionId)
            return form;
    }
    return nullptr;
}

bool RtsManager::ShowAudioRtsForm()
{
    for (WindowEx *window : WindowsManager::GetInstance()->GetWindowsByClassName(RtsForm::kClassName)) {
        auto *form = dynamic_cast<RtsForm *>(window);
        // Whiteboards that carry data only are passed over, since they do not compete for the
        // audio.
        if (!form || !form->IncludesAudio())
            continue;
        form->ShowNormal();
        form->ActivateWindow();
        return true;
    }
    return false;
}

bool RtsManager::StartRtsForm(int type, const std::string &uid, const std::string &sessionId)
{
    // Comes before the audio checks, so a session that already has a window never gets a second
    // one.
    if (RtsForm *open = GetRtsFormBySessionId(sessionId)) {
        if (sessionId.empty()) {
            open->ShowNormal();
            open->ActivateWindow();
        }
        return false;
    }
    // type is a set of bits: 5 & 4 is 4, so data with audio is checked, while 1 & 4 is 0, so a
    // data-only whiteboard may open beside a call. Both checks also bring the window they find to
    // the front.
    if (type & kTypeAudio) {
        if (ShowAudioRtsForm())
            return false;
        if (VideoManager::GetInstance()->ActivateVideoForm())
            return false;
    }
    const bool inviter = sessionId.empty();
    // A provisional id names the inviter's window until the SDK's start answer brings the real one.
    const std::string id = inviter ? dvz::Tool::GetUuid() : sessionId;
    auto *form = new RtsForm(type, uid, id);
    // After a failed Create the form is still this function's to delete. After success no pointer
    // is kept here, and later notices find the window through WindowsManager.
    if (!form->Create(nullptr, u"白板", ui::UI_WNDSTYLE_FRAME, 0, true)) {
        delete form; // the IM windows are closing
        return false;
    }
    form->CenterWindow();
    form->ShowNormal();
    form->ShowStartUI(inviter);
    form->ActivateWindow();
    return true;
}

void RtsManager::OnStartNotifyCallback(
    const std::string &sessionId, int channelType, const std::string &uid, const std::string &)
{
    // When a window opened, no answer is sent from here; the invitation stays open.
    if (StartRtsForm(channelType, uid, sessionId))
        return;
    // No window for it: refused at once, both record flags set as other clients do.
    dvz::Rts::Ack(sessionId, channelType, false, true, true);
}

void RtsManager::OnAckNotifyCallback(
    const std::string &sessionId, int channelType, bool accept, const std::string &uid)
{
    // While the inviter's window still bears its provisional id, a notice with the SDK's id does
    // not match it.
    if (RtsForm *form = GetRtsFormBySessionId(sessionId))
        form->OnAckNotify(sessionId, channelType, accept, uid);
}

void RtsManager::OnSyncAckNotifyCallback(const std::string &sessionId, int channelType, bool accept)
{
    if (RtsForm *form = GetRtsFormBySessionId(sessionId))
        form->OnSyncAckNotify(sessionId, channelType, accept);
}

void RtsManager::OnConnectNotifyCallback(
    const std::string &sessionId, int channelType, int code, const std::string &json)
{
    KITLOG_ERR("OnConnectNotifyCallback {0} {1} {2}, json:{3}") << sessionId << channelType << code << json;
    if (RtsForm *form = GetRtsFormBySessionId(sessionId))
        form->OnConnectNotify(sessionId, channelType, code, json);
}

void RtsManager::OnMemberNotifyCallback(
    const std::string &sessionId, int channelType, const std::string &uid, int type)
{
    // type is the membership change that the hook passes on, not a set of session type bits; those
    // are in channelType.
    if (RtsForm *form = GetRtsFormBySessionId(sessionId))
        form->OnMemberNotify(sessionId, channelType, uid, type);
}

void RtsManager::OnHangupNotifyCallback(const std::string &sessionId, const std::string &uid)
{
    if (RtsForm *form = GetRtsFormBySessionId(sessionId))
        form->OnHangupNotify(sessionId, uid);
}

void RtsManager::OnControlNotifyCallback(
    const std::string &sessionId, const std::string &info, const std::string &uid)
{
    KITLOG_ERR("OnControlNotifyCallback {0} {1} {2}") << sessionId << info << uid;
    // The window takes the account before the info, the reverse of the notice. Both are strings,
    // so the compiler would not notice a swap.
    if (RtsForm *form = GetRtsFormBySessionId(sessionId))
        form->OnControlNotify(uid, info);
}

void RtsManager::OnRecDataCallback(
    const std::string &sessionId, int channelType, const std::string &uid, const std::string &data)
{
    // The lookup is repeated for each piece of data, so no stored pointer can outlive a closed
    // window.
    if (RtsForm *form = GetRtsFormBySessionId(sessionId))
        form->OnRecData(sessionId, channelType, uid, data);
}

} // namespace dvz_comp
