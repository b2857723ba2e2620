// The chat window's user interface: clicks by control name, the input box's
// menu, the header's peer card or team information, the tips of the message
// area, the window icon and the taskbar alert.
#include <app/imhost/callback/login/login_manager.h>
#include <im/gui/main/link_form.h>
#include <im/gui/session/rich_content.h>
#include <im/gui/session/session_form.h>
#include <im/gui/session/session_util.h>
#include <im/module/service/photo_service.h>
#include <im/module/session/notify_center.h>
#include <im/module/session/session_manager.h>
#include <platform/kitbase/stringutil.h>
#include <platform/ui/globalmanager.h>
#include <platform/ui/menuwnd.h>
#include <platform/ui/richedit.h>
#include <platform/ui/scrollablebox.h>

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

namespace dvz_comp {

// Of the two ids a chat can have, a team id leads to the team information and a peer account to
// the contact card. Any other session type opens nothing.
void ShowSessionInfo(int type, const std::string &id)
{
    if (type == dvz::kDVZSessionTypeTeam)
        SessionManager::GetInstance()->ShowTeamInfoViaHost(id);
    else if (type == dvz::kDVZSessionTypeP2P)
        SessionManager::GetInstance()->ShowContactCardViaHost(id);
}

// The result tells the window base whether the click is used up. Each branch that matches answers
// true, except btn_clip, which passes on what OnClipClicked itself answers.
bool SessionForm::OnClicked(ui::EventArgs *args)
{
    // A missing event or sender gives an empty name, which matches no branch and so ends in the
    // false at the bottom.
    const QString name = args && args->pSender ? args->pSender->GetQName() : QString();
    if (name == QLatin1String("btn_max_restore"))
        ToggleMaximized(GetHWND());
    else if (name == QLatin1String("btn_header"))
        ShowSessionInfo(m_sessionType, m_sessionId);
    else if (name == QLatin1String("btn_Info"))
        SessionManager::GetInstance()->ShowContactCardViaHost(m_sessionId);
    else if (name == QLatin1String("btn_TeamInfo"))
        SessionManager::GetInstance()->ShowTeamInfoViaHost(m_sessionId);
    else if (name == QLatin1String("btn_image") || name == QLatin1String("btn_ephemeral"))
        OnBtnImage(name == QLatin1String("btn_ephemeral"));
    else if (name == QLatin1String("btn_file"))
        OnBtnFile();
    else if (name == QLatin1String("btn_online_file"))
        OnBtnOnlineFile();
    else if (name == QLatin1String("btn_clip"))
        return OnClipClicked();
    else if (name == QLatin1String("btn_clip_setting"))
        PopupClipMenu();
    else if (name == QLatin1String("btn_refresh_member"))
        QueryTeamMembers();
    else if (name == QLatin1String("btn_tip"))
        SendTip(u"这是一条提醒消息");
    else
        // Not one of the chat's own: the window's caption buttons (close,
        // minimise) are the window base's, which a handled click never reaches.
        return false;
    return true;
}

// True for the one-to-one chat whose peer is the logged-in account itself. Teams are ruled out
// first, so a team id is not compared with the account.
bool SessionForm::IsFileTransPhone() const
{
    return !IsTeam() && LoginManager::GetInstance()->IsSelf(m_sessionId);
}

ui::CMenuWnd *SessionForm::PopupInputMenu()
{
    auto *menu = new ui::CMenuWnd(GetHWND());
    if (!menu->Init(u"session/session_input_menu.xml", u"xml", QCursor::pos()))
        return nullptr;
    // An entry the layout does not have is skipped. The handler uses this form, so it is wrapped
    // with ToWeakCallback instead of being attached as a bare lambda.
    for (const char16_t *name : {u"copy", u"paste", u"cut"}) {
        if (ui::Control *item = menu->FindControl(std::u16string(name)))
            item->AttachClick(
                ToWeakCallback([this](ui::EventArgs *args) { return OnMenuItemSelected(args); }));
    }
    return menu;
}

// Answers false on every path, so the result does not tell whether an entry matched.
// PopupInputMenu binds copy, paste and cut to it; the two window names are not among them.
bool SessionForm::OnMenuItemSelected(ui::EventArgs *args)
{
    if (!m_input || !args || !args->pSender)
        return false;
    const QString name = args->pSender->GetQName();
    if (name == QLatin1String("copy")) {
        CopyInputText();
    } else if (name == QLatin1String("paste")) {
        m_input->Paste();
    } else if (name == QLatin1String("hide_window") || name == QLatin1String("display_window")) {
        SetHideWindowOnClip(name == QLatin1String("hide_window"));
    } else if (name == QLatin1String("cut")) {
        // Start and end are equal when there is only a caret. A selection from 2 to 5 is cut,
        // while a caret at 4 leaves the text untouched.
        long start = 0;
        long end = 0;
        m_input->GetSel(start, end);
        if (start < end)
            m_input->Cut();
    }
    return false;
}

void SessionForm::CopyInputText()
{
    CopySelectionOrAll(m_input);
}

void SessionForm::AddTip(int kind)
{
    if (kind == kTipLoadMore) {
        RecreateLoadMore(false);
        return;
    }
    if (kind != kTipLink)
        return;
    auto *content = dynamic_cast<ui::Box *>(FindControl(u"msg_content"));
    if (!content)
        return;
    // Taking away the earlier tip first keeps at most one in the list, however often a send fails
    // on a dead link.
    RemoveLinkTip();
    ui::Box *tip = ui::GlobalManager::CreateBox(u"session/tip_link.xml");
    if (!tip)
        return;
    // RemoveLinkTip and HasLinkTip find the tip by this name alone, so a tip added without it
    // could not be taken away again.
    tip->SetName(QString::fromLatin1(kLinkTip));
    // Position 0 puts the tip above the messages. When the box does not take the control, it still
    // belongs to this method and is deleted here.
    if (!content->AddAt(tip, 0))
        delete tip;
}

void SessionForm::RemoveLinkTip()
{
    auto *content = dynamic_cast<ui::Box *>(FindControl(u"msg_content"));
    if (!content)
        return;
    // Repeats until the search finds nothing, so several tips of that name would all go. The loop
    // ends only because Remove takes the found control out of the box.
    while (ui::Control *tip = content->FindSubControl(QString::fromLatin1(kLinkTip)))
        content->Remove(tip);
}

bool SessionForm::HasLinkTip() const
{
    return FindControl(QString::fromLatin1(kLinkTip)) != nullptr;
}

// The object test comes first because looking up a key in a JSON array or text is an error in
// JsonCpp. A missing "link", one that is not a boolean, or false leaves the tip as it is.
void SessionForm::OnLinkNotify(const Json::Value &data)
{
    if (data.isObject() && data["link"].isBool() && data["link"].asBool())
        RemoveLinkTip();
}

// True means the caller must stop sending; by then the tip and the link window have already been
// brought up.
bool SessionForm::IsLinkDownAtSend()
{
    if (LoginManager::GetInstance()->IsLinkActive())
        return false;
    // Nothing is sent and the box keeps what the user wrote.
    AddTip(kTipLink);
    ShowLinkForm();
    return true;
}

// With regular set, a window in front stays quiet unless force is given, and one behind others
// alerts either way. Without regular, force alone decides. The result tells whether an alert was
// raised.
bool SessionForm::FlashTaskbar(bool force, bool regular)
{
    QWidget *window = GetHWND();
    if (!window)
        return false;
    // A message of the user's other device or a team notice alerts only when asked to.
    const bool flash = regular ? force || !IsInFront() : force;
    // A duration of 0 makes Qt keep the alert up until the window is activated. The alert goes to
    // the top-level window that holds this widget.
    if (flash)
        QApplication::alert(window->window(), 0);
    return flash;
}

bool SessionForm::SetTaskbarIcon(const std::u16string &path)
{
    const QString file = QString::fromStdU16String(path);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    // An unreadable picture leaves the icon as it was.
    const QPixmap picture(file);
    QWidget *window = GetHWND();
    if (picture.isNull() || !window)
        return false;
    window->setWindowIcon(QIcon(picture));
    // Stored only after the icon was really set, so a failed call leaves the path and the icon in
    // agreement.
    m_taskbarIcon = path;
    return true;
}

} // namespace dvz_comp
