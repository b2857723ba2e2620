/*
 * Shows a team system message on one of three pages, sends the user's answer to the SDK and
 * processes the reply. ShowTeamNotifyForm finds or creates the team's window; one of the OnReceive
 * methods then stores the message through TakeOver, sets the text and shows the page. OnClicked
 * starts the answer and closes the window at once, so the reply arrives in a free function that
 * knows the message only by its id. m_msgId, m_uid and m_kind always describe the latest message
 * taken over, and m_kind selects the text to rebuild when a name changes.
 */
#include <im/gui/team_info/team_notify_form.h>

#include <app/imhost/imframe/msgbox/msgbox.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <im/callback/team/sysmsg_callback.h>
#include <im/callback/team/team_callback.h>
#include <im/module/service/team_service.h>
#include <im/module/service/user_service.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/stringutil.h>
#include <platform/sdk/wrapper/dvztalk.h>
#include <platform/sdk/wrapper/dvzteam.h>
#include <platform/ui/box.h>
#include <platform/ui/richedit.h>

#include <QString>

namespace dvz_comp {

namespace {
    enum SysMsgStatus { kStatusAgreed = 1, kStatusRefused = 2, kStatusInvalid = 5 };

    std::u16string U(const QString &text)
    {
        return text.toStdU16String();
    }

    QString Q(const std::u16string &text)
    {
        return QString::fromStdU16String(text);
    }

    // The new status of the answered message, 0 for none.
    int StatusOfAnswer(const dvz::TeamEvent &event)
    {
        switch (event.notification_id) {
        case kTeamNotifyApplyPass:
            // An applicant who is already in the team counts as agreed, because the wanted result
            // holds; another error makes the message invalid (5).
            return event.res_code == dvz::kDVZResSuccess || event.res_code == dvz::kDVZResTeamAlreadyIn
                ? kStatusAgreed
                : kStatusInvalid;
        case kTeamNotifyAcceptInvitation:
            return event.res_code == dvz::kDVZResSuccess ? kStatusAgreed : kStatusInvalid;
        case kTeamNotifyRejectApply:
        case kTeamNotifyRejectInvitation:
            return event.res_code == dvz::kDVZResSuccess ? kStatusRefused : kStatusInvalid;
        default:
            // Tells OnSysmsgAnswerCallback to leave the stored status alone and show no failure
            // box.
            return 0;
        }
    }

    QString FailureText(int notificationId, int code)
    {
        // Two of the four answers concern invitations; the other ids get the wording for
        // applications.
        const bool invitation
            = notificationId == kTeamNotifyAcceptInvitation || notificationId == kTeamNotifyRejectInvitation;
        return (invitation ? QStringLiteral("处理入群邀请失败（错误码 %1），该邀请已失效")
                           : QStringLiteral("处理入群申请失败（错误码 %1），该申请已失效"))
            .arg(code);
    }
} // namespace

TeamNotifyForm *ShowTeamNotifyForm(const std::string &tid)
{
    WindowsManager *windows = WindowsManager::GetInstance();
    // Must be built the same way as WindowId(), or an open window would not be found and a second
    // one would appear for the team.
    const std::u16string id
        = tid.empty() ? std::u16string(TeamNotifyForm::kClassName) : kitbase::UTF8ToUTF16(tid);
    // An open window is returned as it is, neither moved nor activated; the caller's OnReceive
    // call replaces its content.
    if (WindowEx *open = windows->GetWindow(TeamNotifyForm::kClassName, id))
        return dynamic_cast<TeamNotifyForm *>(open);
    auto *form = new TeamNotifyForm(tid);
    // A notice in the corner of the screen: it stays above the other windows
    // (the main window comes to the front with every click and every window
    // it opens) without taking the keyboard from what the user is typing.
    if (!form->Create(nullptr, u"", ui::UI_WNDSTYLE_FRAME, ui::WS_EX_TOOLWINDOW | ui::WS_EX_TOPMOST, true)) {
        // The IM windows are closing: nothing is shown, the message stays unanswered.
        delete form;
        return nullptr;
    }
    // The position can be set only after Create has made the native window, and is set before
    // showing so that the popup does not jump.
    form->GetHWND()->move(form->GetPopupWindowPos());
    form->ShowWindow(true, false);
    return form;
}

TeamNotifyForm::TeamNotifyForm(const std::string &tid)
    : m_tid(tid)
{
}

TeamNotifyForm::~TeamNotifyForm()
{
    // The services outlive this window, so its registrations must go with it.
    for (const UnregisterCallback &unregister : m_unregister)
        unregister();
}

std::u16string TeamNotifyForm::WindowId() const
{
    return m_tid.empty() ? std::u16string(kClassName) : kitbase::UTF8ToUTF16(m_tid);
}

void TeamNotifyForm::InitWindow()
{
    SetWindowText(u"群提醒");
    // One handler on the root receives the clicks that bubble up from the buttons on every page;
    // OnClicked tells them apart by name.
    GetRoot()->AttachBubbledEvent(
        ui::kEventClick, ToWeakCallback([this](ui::EventArgs *args) { return OnClicked(args); }));
    // This order defines the page numbers: 0 application, 1 invitation, 2 rejection. ShowPage's
    // callers and the edits array in GetShownText rely on it.
    const char16_t *pages[] = {u"page_ask_join", u"page_invite", u"page_reject"};
    for (int i = 0; i < 3; ++i)
        m_pages[i] = FindControl(pages[i]);
    m_reAskJoin = dynamic_cast<ui::RichEdit *>(FindControl(u"re_ask_join"));
    m_reInvite = dynamic_cast<ui::RichEdit *>(FindControl(u"re_invite"));
    m_reReject = dynamic_cast<ui::RichEdit *>(FindControl(u"re_reject"));
    // Q_ASSERT_X is compiled out when QT_NO_DEBUG is defined, which is why the methods below still
    // check these pointers for null.
    Q_ASSERT_X(m_pages[0] && m_pages[1] && m_pages[2] && m_reAskJoin && m_reInvite && m_reReject,
        "TeamNotifyForm", "the team_notify skin lacks a named control");
    m_unregister.push_back(TeamService::GetInstance()->RegChangeTeamInfo(
        ToWeakCallback([this](const dvz::TeamInfo &info) { OnTeamInfoChange(info); })));
    // The sender's name may arrive after the message: the texts that name them follow it.
    m_unregister.push_back(UserService::GetInstance()->RegUserInfoChange(
        ToWeakCallback([this](const std::list<dvz::UserNameCard> &cards) {
            // Only these two kinds name the sender. An invitation and a rejected application
            // mention just the team, so a changed card does not affect them.
            for (const dvz::UserNameCard &card : cards)
                if (card.accid == m_uid && m_kind == kApply)
                    RefreshApplyText();
                else if (card.accid == m_uid && m_kind == kInviteReject)
                    RefreshInviteRejectText();
        })));
}

void TeamNotifyForm::TakeOver(const dvz::SysMessage &msg, Kind kind)
{
    // Runs before the text is built, since the Refresh methods read m_uid. The new id also keeps a
    // late reply to the previous message from closing this window.
    m_msgId = msg.id;
    m_uid = msg.sender_accid;
    m_kind = kind;
}

void TeamNotifyForm::OnReceiveTeamApplyMsg(const dvz::SysMessage &msg)
{
    TakeOver(msg, kApply);
    RefreshApplyText();
    ShowPage(0);
}

void TeamNotifyForm::OnReceiveTeamApplyRejectMsg(const dvz::SysMessage &msg)
{
    TakeOver(msg, kApplyReject);
    RefreshApplyRejectText();
    // Both rejection kinds share page 2 and its text box; m_kind alone tells which wording belongs
    // there.
    ShowPage(2);
}

void TeamNotifyForm::OnReceiveTeamInviteRejectMsg(const dvz::SysMessage &msg)
{
    TakeOver(msg, kInviteReject);
    RefreshInviteRejectText();
    ShowPage(2);
}

void TeamNotifyForm::OnReceiveTeamInviteMsgWithAttach(const dvz::SysMessage &msg)
{
    TakeOver(msg, kInvite);
    dvz::TeamInfo info;
    Json::Value value;
    // The attachment comes from the inviter: every member is checked for its type before it is read.
    if (ParseJsonString(msg.attach, value) && value.isObject()) {
        // Two layouts are accepted: with an "attach" member the team's data is under "team_info"
        // and "attach" is the inviter's text; without it the whole attachment is the team's data.
        // If neither can be read, info stays default-constructed.
        if (value.isMember("attach")) {
            const Json::Value &team = value["team_info"];
            if (team.isObject())
                info = dvz::TeamInfo::FromJson(dvz::ParseJsonObject(Json::FastWriter().write(team)));
            const Json::Value &attach = value["attach"];
            KITLOG_APP("OnReceiveTeamInviteMsgWithAttach: {0}")
                << (attach.isString() ? attach.asString() : Json::FastWriter().write(attach));
        } else {
            info = dvz::TeamInfo::FromJson(dvz::ParseJsonObject(msg.attach));
        }
    }
    // A missing or non-numeric mode reads as 0 and so selects the wording that names the manager.
    const QJsonValue mode = info.values.value(QStringLiteral("invite_mode"));
    const QString name = QString::fromStdString(info.GetName());
    const QString text = mode.toInt() != 0 ? QStringLiteral("群 %1 邀请你加入群").arg(name)
                                           : QStringLiteral("群 %1 管理员邀请你加入群").arg(name);
    if (m_reInvite)
        m_reInvite->SetText(U(text));
    ShowPage(1);
}

void TeamNotifyForm::RefreshApplyText()
{
    if (!m_reAskJoin)
        return;
    const QString user = Q(UserService::GetInstance()->GetUserName(m_uid));
    const QString team = Q(TeamService::GetInstance()->GetTeamName(m_tid));
    m_reAskJoin->SetText(U(QStringLiteral("%1 申请加入群 %2").arg(user, team)));
}

void TeamNotifyForm::RefreshInviteRejectText()
{
    if (!m_reReject)
        return;
    const QString user = Q(UserService::GetInstance()->GetUserName(m_uid));
    const QString team = Q(TeamService::GetInstance()->GetTeamName(m_tid));
    m_reReject->SetText(U(QStringLiteral("%1 拒绝加入群 %2").arg(user, team)));
}

void TeamNotifyForm::RefreshApplyRejectText()
{
    if (!m_reReject)
        return;
    const QString team = Q(TeamService::GetInstance()->GetTeamName(m_tid));
    m_reReject->SetText(U(QStringLiteral("群 %1 管理员拒绝了你的入群请求").arg(team)));
}

void TeamNotifyForm::ShowPage(int index)
{
    // Hiding all pages first keeps at most one visible, even when a window is reused for another
    // kind. An index outside 0 to 2 leaves them all hidden.
    for (ui::Control *page : m_pages)
        if (page)
            page->SetVisible(false);
    if (index >= 0 && index < 3 && m_pages[index])
        m_pages[index]->SetVisible(true);
}

int TeamNotifyForm::GetShownPage() const
{
    for (int i = 0; i < 3; ++i)
        if (m_pages[i] && m_pages[i]->IsVisible())
            return i;
    return -1;
}

std::u16string TeamNotifyForm::GetShownText() const
{
    // Same order as m_pages, so the page number also picks the text box.
    const ui::RichEdit *edits[] = {m_reAskJoin, m_reInvite, m_reReject};
    const int page = GetShownPage();
    return page >= 0 && edits[page] ? edits[page]->GetText() : std::u16string();
}

void TeamNotifyForm::OnTeamInfoChange(const dvz::TeamInfo &info)
{
    if (info.GetTeamID() != m_tid)
        return;
    // An invitation has no branch here, because its name came with the message and is not looked
    // up in TeamService.
    if (m_kind == kApply)
        RefreshApplyText();
    else if (m_kind == kInviteReject)
        RefreshInviteRejectText();
    else if (m_kind == kApplyReject)
        RefreshApplyRejectText();
}

bool TeamNotifyForm::OnClicked(ui::EventArgs *args)
{
    if (!args || !args->pSender)
        return false;
    const std::u16string name = args->pSender->GetName();
    // Copied into the callback instead of capturing this: when the reply comes, the form may be
    // gone or may show a newer message.
    const int64_t msgId = m_msgId;
    auto answer = [msgId](const dvz::TeamEvent &event) { OnSysmsgAnswerCallback(msgId, event); };
    if (name == u"btn_ask_no") {
        KITLOG_PRO("拒绝加入");
        dvz::Team::RejectJoinApplyAsync(m_tid, m_uid, "", answer);
    } else if (name == u"btn_ask_yes") {
        KITLOG_PRO("同意加入");
        dvz::Team::PassJoinApplyAsync(m_tid, m_uid, answer);
    } else if (name == u"btn_reject") {
        KITLOG_PRO("拒绝邀请");
        dvz::Team::RejectInvitationAsync(m_tid, m_uid, "", answer);
    } else if (name == u"btn_accept") {
        KITLOG_PRO("接受邀请");
        dvz::Team::AcceptInvitationAsync(m_tid, m_uid, answer);
    } else if (name != u"btn_ignore" && name != u"btn_ok") {
        return false;
    }
    Close(1);
    return false;
}

void OnSysmsgAnswerCallback(int64_t msgId, const dvz::TeamEvent &event)
{
    KITLOG_APP("msg_id={0} notify_id={1} code={2}") << msgId << event.notification_id << event.res_code;
    const int status = StatusOfAnswer(event);
    if (status != 0)
        dvz::SystemMsg::SetStatusAsync(msgId, status, &SetStatusCb);
    // The lookup uses the team id from the event, converted just as in WindowId(). If message 7
    // was answered and the window now shows message 8, the ids differ and it stays open.
    WindowEx *open = WindowsManager::GetInstance()->GetWindow(
        TeamNotifyForm::kClassName, kitbase::UTF8ToUTF16(event.team_id));
    // A newer message of the team may have taken the window over: that one stays.
    if (auto *form = dynamic_cast<TeamNotifyForm *>(open); form && form->GetMsgId() == msgId)
        form->Close(1);
    if (status == kStatusInvalid)
        ShowMsgBox(nullptr, U(FailureText(event.notification_id, event.res_code)), MsgBoxResultCallback(),
            u"群提醒", u"确定", u"");
    // Passed on whatever the result code is; the two reject answers end here.
    if (event.notification_id == kTeamNotifyApplyPass || event.notification_id == kTeamNotifyAcceptInvitation)
        OnTeamEventCallback(event);
}

void SetStatusCb(int code, int64_t msgId, int unread)
{
    KITLOG_APP("event SetStatusCb, msg_id={0} code={1} unread={2}") << msgId << code << unread;
}

} // namespace dvz_comp
