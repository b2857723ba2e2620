#include <im/gui/rts/rts_form.h>

#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/msgbox/msgbox.h>
#include <im/gui/rts/board_control.h>
#include <im/gui/session/session_form.h>
#include <im/gui/video/call_scheduler.h>
#include <im/gui/video/video_manager.h>
#include <im/module/service/photo_service.h>
#include <im/module/service/user_service.h>
#include <im/module/session/session_manager.h>
#include <platform/sdk/wrapper/dvzclient.h>
#include <platform/sdk/wrapper/dvztalk.h>
#include <platform/sdk/wrapper/dvzvchat.h>
#include <platform/ui/label.h>

#include <QString>

namespace dvz_comp {

namespace {
    const char *const kPushText = "白板通话邀请test";
    const char *const kCustomInfo = "rts custom info";

    std::u16string U(const char *utf8)
    {
        return QString::fromUtf8(utf8).toStdU16String();
    }

    std::u16string U(const std::string &utf8)
    {
        return QString::fromStdString(utf8).toStdU16String();
    }
} // namespace

std::string RtsNoticeAttach(int flag)
{
    return "{\"data\":{\"flag\":" + std::to_string(flag) + "},\"type\":4}\n";
}

RtsForm::RtsForm(int type, const std::string &uid, const std::string &sessionId)
    : m_type(type)
    , m_uid(uid)
    , m_sessionId(sessionId)
    , m_windowId(U(sessionId))
{
}

RtsForm::~RtsForm() = default;

ui::Control *RtsForm::CreateControl(const std::u16string &className)
{
    if (className == u"BoardBox")
        return new ui::BoardControl;
    return WindowEx::CreateControl(className);
}

void RtsForm::Post(kitbase::Closure task, int64_t delayMicros)
{
    CallScheduler::Get()->PostDelayed(m_tasks, ToWeakCallback(std::move(task)), delayMicros);
}

void RtsForm::InitWindow()
{
    GetRoot()->AttachBubbledEvent(
        ui::kEventClick, ToWeakCallback([this](ui::EventArgs *args) { return OnClicked(args); }));
    GetRoot()->AttachBubbledEvent(
        ui::kEventAll, ToWeakCallback([this](ui::EventArgs *args) { return Notify(args); }));
    m_status = dynamic_cast<ui::Label *>(FindControl(u"chat_status"));
    m_status2 = dynamic_cast<ui::Label *>(FindControl(u"chat_status2"));
    m_ctrlNotify = dynamic_cast<ui::Label *>(FindControl(u"ctrl_notify"));
    m_speak = dynamic_cast<ui::CheckBox *>(FindControl(u"speak"));
    m_board = dynamic_cast<ui::BoardControl *>(FindControl(u"board"));
    Q_ASSERT_X(m_status && m_status2 && m_ctrlNotify && m_speak && m_board, "RtsForm",
        "the whiteboard skin lacks a named control");
    m_speak->Selected(false, false);
    m_board->SetDrawCallback(ToWeakCallback([this](const ui::DrawOpInfo &info) { OnDrawCallback(info); }));

    ShowPeer();
    // A name card asked for just now arrives later.
    m_unregister.push_back(UserService::GetInstance()->RegUserInfoChange(
        ToWeakCallback([this](const std::list<dvz::UserNameCard> &cards) {
            for (const dvz::UserNameCard &card : cards)
                if (card.accid == m_uid)
                    ShowPeer();
        })));

    CallScheduler::Get()->PostRepeated(
        m_tasks, ToWeakCallback([this] { SendCachedData(); }), kSendIntervalMicros);
    if (IncludesAudio())
        StartSpeaker();
}

void RtsForm::ShowPeer()
{
    std::u16string name = UserService::GetInstance()->GetUserName(m_uid, true, true);
    if (name.empty())
        name = U(m_uid);
    if (ui::Control *friendName = FindControl(u"friend_name"))
        friendName->SetText(name);
    const std::u16string title = u"与" + name + u"的白板";
    SetWindowText(title);
    if (ui::Control *label = FindControl(u"title"))
        label->SetText(title);
    if (ui::Control *head = FindControl(u"headicon"))
        head->SetBkImage(QString::fromStdU16String(PhotoService::GetInstance()->GetUserPhoto(m_uid)));
}

void RtsForm::ReadRecordSettings(bool &dataRecord, bool &audioRecord)
{
    dataRecord = ServerConfigInt("rts_record") > 0;
    audioRecord = ServerConfigInt("audio_record") > 0;
}

void RtsForm::ShowStartUI(bool inviter)
{
    m_unanswered = !inviter;
    if (inviter) {
        SetStatus(U("正在邀请对方，请稍后"));
    } else {
        SetStatus(U("邀请你加入白板"));
        m_begun = true;
    }
    for (const char16_t *name : {u"btn_accept", u"btn_reject"})
        if (ui::Control *button = FindControl(name))
            button->SetVisible(!inviter);
    if (ui::Control *cancel = FindControl(u"btn_cancel"))
        cancel->SetVisible(inviter);
    if (inviter) {
        bool dataRecord = false, audioRecord = false;
        ReadRecordSettings(dataRecord, audioRecord);
        const std::string boundId = m_sessionId;
        dvz::Rts::StartChannel(m_type, m_uid, kPushText, kCustomInfo, dataRecord, audioRecord,
            ToWeakCallback(
                [this, boundId](int code, const std::string &sessionId, int channelType,
                    const std::string &uid) { OnStartRtsCb(boundId, code, sessionId, channelType, uid); }));
    }
    Post([this] { OnWaitTimeout(); }, kWaitTimeoutMicros);
}

void RtsForm::OnStartRtsCb(
    const std::string &boundId, int code, const std::string &sessionId, int, const std::string &)
{
    if (m_sessionId != boundId) {
        // Started for an id this window no longer carries: nobody draws on it.
        if (code == 200)
            dvz::Rts::Hangup(sessionId);
        return;
    }
    m_sessionId = sessionId;
    if (code != 200) {
        SetStatus(U("发起失败"));
        EndSession();
        return;
    }
    SendStartNotice();
}

dvz::IMMessage RtsForm::NoticeMessage(int flag, int status) const
{
    dvz::IMMessage msg;
    msg.session_type = dvz::kDVZSessionTypeP2P;
    msg.receiver_accid = m_uid;
    msg.sender_accid = LoginManager::GetInstance()->GetAccount();
    msg.client_msg_id = dvz::Tool::GetUuid();
    msg.timetag = CallScheduler::Get()->NowSeconds() * 1000;
    msg.status = status;
    msg.type = dvz::kDVZMsgTypeCustom;
    msg.content = "白板";
    msg.attach = RtsNoticeAttach(flag);
    return msg;
}

void RtsForm::ShowInPeerChat(const dvz::IMMessage &msg)
{
    if (SessionForm *chat = SessionManager::GetInstance()->FindSessionBox(m_uid))
        chat->PostShowMsg(msg, false);
}

void RtsForm::SendStartNotice()
{
    m_begun = true;
    const dvz::IMMessage msg = NoticeMessage(0, dvz::kDVZMsgLogStatusSending);
    dvz::Talk::SendMsg(msg.ToJsonString());
    ShowInPeerChat(msg);
}

void RtsForm::WriteEndNotice()
{
    const dvz::IMMessage msg = NoticeMessage(1, dvz::kDVZMsgLogStatusSent);
    dvz::MsgLog::InsertMsglogAsync(m_uid, msg, false, dvz::MsgLog::ModifyCallback());
    ShowInPeerChat(msg);
}

bool RtsForm::OnClicked(ui::EventArgs *args)
{
    if (!args->pSender)
        return true;
    const QString name = args->pSender->GetQName();
    if (name == QLatin1String("btn_accept")) {
        m_unanswered = false;
        bool dataRecord = false, audioRecord = false;
        ReadRecordSettings(dataRecord, audioRecord);
        dvz::Rts::Ack(m_sessionId, m_type, true, dataRecord, audioRecord,
            ToWeakCallback([this](int code, const std::string &sessionId, int channelType, bool accept) {
                OnAckCb(code, sessionId, channelType, accept);
            }));
    } else if (name == QLatin1String("btn_reject")) {
        m_unanswered = false;
        dvz::Rts::Ack(m_sessionId, m_type, false, false, false);
        EndSession();
    } else if (name == QLatin1String("btn_cancel")) {
        dvz::Rts::Hangup(m_sessionId);
        EndSession();
    } else if (name == QLatin1String("btn_undo")) {
        m_board->MyUndo();
    } else if (name == QLatin1String("btn_clear")) {
        ui::DrawOpInfo clear;
        clear.op = ui::DrawOpInfo::kClear;
        OnDrawCallback(clear);
        m_board->ReleaseAllDrawUnits(ui::BoardControl::kOwn);
        m_board->Invalidate();
    } else if (name == QLatin1String("btn_close")) {
        ShowQuitPrompt();
    } else if (name == QLatin1String("btn_showtype") && m_connected) {
        static const char *const kCaptions[] = {"显示全部", "显示自己", "显示对方"};
        m_showType = (m_showType + 1) % 3;
        args->pSender->SetText(U(kCaptions[m_showType]));
        m_board->SetShowType(m_showType);
    }
    return true;
}

bool RtsForm::Notify(ui::EventArgs *args)
{
    if (!args->pSender)
        return true;
    const QString name = args->pSender->GetQName();
    if (args->pSender == m_board) {
        const QPoint point = args->ptMouse;
        if (args->Type == ui::kEventMouseMove)
            m_board->OnMouseMove(point.x(), point.y());
        else if (args->Type == ui::kEventMouseButtonDown)
            m_board->OnLButtonDown(point.x(), point.y());
        else if (args->Type == ui::kEventMouseButtonUp)
            m_board->OnLButtonUp(point.x(), point.y());
    } else if (args->pSender == m_speak && m_connected) {
        if (args->Type == ui::kEventSelect) {
            StartMicrophone();
            dvz::Rts::Control(m_sessionId, "开启音频");
        } else if (args->Type == ui::kEventUnSelect) {
            StopMicrophone();
            dvz::Rts::Control(m_sessionId, "关闭音频");
        }
    }
    return true;
}

void RtsForm::SetStatus(const std::u16string &text)
{
    for (ui::Label *label : {m_status, m_status2})
        if (label)
            label->SetText(text);
}

std::u16string RtsForm::GetStatusText() const
{
    return m_status ? m_status->GetText() : std::u16string();
}

void RtsForm::ShowBoardPage()
{
    if (ui::Control *page = FindControl(u"status_page"))
        page->SetVisible(false);
    if (ui::Control *page = FindControl(u"board_page"))
        page->SetVisible(true);
}

void RtsForm::OnAckCb(int code, const std::string &sessionId, int, bool)
{
    if (sessionId != m_sessionId)
        return;
    if (code == 200) {
        SetStatus(U("正在连接"));
        ShowBoardPage();
    } else {
        SetStatus(U("接受失败"));
        EndSession();
    }
}

void RtsForm::OnAckNotify(const std::string &sessionId, int, bool accept, const std::string &)
{
    if (sessionId != m_sessionId)
        return;
    if (!accept) {
        SetStatus(U("对方拒绝"));
        EndSession();
        return;
    }
    SetStatus(U("正在连接"));
    ShowBoardPage();
}

void RtsForm::OnSyncAckNotify(const std::string &sessionId, int, bool accept)
{
    if (sessionId != m_sessionId)
        return;
    SetStatus(U(accept ? "已在其他端接受" : "已在其他端拒绝"));
    EndSession();
}

void RtsForm::OnConnectNotify(const std::string &sessionId, int channelType, int code, const std::string &)
{
    if (sessionId != m_sessionId)
        return;
    if (channelType == kChannelData) {
        if (code == 200) {
            SetStatus(U("链接成功，等待对方进入"));
            m_connected = true;
        } else {
            SetStatus(U("链接失败"));
            EndSession();
        }
    } else if (channelType == kChannelAudio) {
        SetAudioEnabled(code == 200);
    }
}

void RtsForm::OnMemberNotify(const std::string &sessionId, int channelType, const std::string &, int type)
{
    if (sessionId != m_sessionId)
        return;
    if (channelType == kChannelData) {
        if (type == 0) {
            SetStatus(U("正在会话"));
        } else {
            SetStatus(U("对方离开"));
            EndSession();
        }
    } else if (channelType == kChannelAudio && type != 0) {
        SetAudioEnabled(false);
    }
}

void RtsForm::OnHangupNotify(const std::string &sessionId, const std::string &)
{
    if (sessionId != m_sessionId)
        return;
    SetStatus(U("对方挂断"));
    EndSession();
}

void RtsForm::OnControlNotify(const std::string &uid, const std::string &info)
{
    if (!m_ctrlNotify)
        return;
    std::u16string name = UserService::GetInstance()->GetUserName(uid, true, true);
    if (name.empty())
        name = U(uid);
    m_ctrlNotify->SetText(name + u":" + U(info));
    m_ctrlNotify->SetVisible(true);
    // Each notice hides itself after its own 3 s.
    Post(
        [this] {
            if (m_ctrlNotify)
                m_ctrlNotify->SetVisible(false);
        },
        kControlNoticeMicros);
}

void RtsForm::OnRecData(
    const std::string &sessionId, int channelType, const std::string &, const std::string &data)
{
    if (sessionId != m_sessionId || channelType != kChannelData)
        return;
    const std::vector<ui::DrawOpInfo> items = ui::ParseDrawOps(data);
    if (!items.empty())
        m_board->OnRecvDrawInfos(items);
}

void RtsForm::OnDrawCallback(const ui::DrawOpInfo &info)
{
    m_pending += ui::FormatDrawOp(info);
    if (info.op != ui::DrawOpInfo::kPoint)
        SendCachedData();
}

void RtsForm::SendCachedData()
{
    if (m_pending.empty())
        return;
    dvz::Rts::SendData(m_sessionId, kChannelData, m_pending);
    m_pending.clear();
}

void RtsForm::EndSession()
{
    m_connected = false;
    m_ended = true;
    if (ui::Control *box = FindControl(u"ack_box"))
        box->SetVisible(false);
    Post([this] { Close(1); }, kCloseDelayMicros);
}

void RtsForm::OnWaitTimeout()
{
    if (m_connected)
        return;
    SetStatus(U("等待超时"));
    EndSession();
}

void RtsForm::ShowQuitPrompt()
{
    if (m_ended) {
        Close(1);
        return;
    }
    ShowMsgBox(GetHWND(), U("退出后，你将不再接收白板演示的消息内容"), ToWeakCallback([this](MsgBoxRet ret) {
        if (ret == kMsgBoxYes)
            Close(1);
    }),
        U("退出白板提示"), U("确定"), U("取消"));
}

void RtsForm::OnEsc(ui::BOOL &handled)
{
    handled = ui::TRUE;
    ShowQuitPrompt();
}

// ---- audio (devices shared through the call manager, owner bit 4) ----

void RtsForm::SetAudioEnabled(bool on)
{
    if (m_speak)
        m_speak->SetVisible(on);
    if (on && m_speak && m_speak->IsSelected())
        StartMicrophone();
    else if (!on)
        StopMicrophone();
}

void RtsForm::StartMicrophone()
{
    int index = 0;
    std::string path;
    VideoManager::GetInstance()->GetDefaultDevicePath(VideoManager::kMicrophone, index, path);
    VideoManager::GetInstance()->StartDevice(VideoManager::kMicrophone, path, VideoManager::kOwnerBoard);
}

void RtsForm::StopMicrophone()
{
    VideoManager::GetInstance()->EndDevice(VideoManager::kMicrophone, VideoManager::kOwnerBoard);
}

void RtsForm::StartSpeaker()
{
    int index = 0;
    std::string path;
    VideoManager::GetInstance()->GetDefaultDevicePath(VideoManager::kCallSpeaker, index, path);
    VideoManager::GetInstance()->StartDevice(VideoManager::kCallSpeaker, path, VideoManager::kOwnerBoard);
}

void RtsForm::StopSpeaker()
{
    VideoManager::GetInstance()->EndDevice(VideoManager::kCallSpeaker, VideoManager::kOwnerBoard);
}

ui::LRESULT RtsForm::OnDestroy(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled)
{
    m_tasks.Cancel();
    for (const UnregisterCallback &unregister : m_unregister)
        unregister();
    if (m_begun)
        WriteEndNotice();
    if (IncludesAudio()) {
        StopSpeaker();
        StopMicrophone();
    }
    if (m_unanswered)
        dvz::Rts::Ack(m_sessionId, m_type, false, false, false);
    else
        dvz::Rts::Hangup(m_sessionId);
    return WindowEx::OnDestroy(uMsg, wParam, lParam, handled);
}

} // namespace dvz_comp
