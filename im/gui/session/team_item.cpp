/*
 * Shows one team member as a row with photo, name, role and mute icons, and offers a menu to mute
 * the member. LoadLayout has to come first, because InitControl looks up the controls it creates,
 * and InitInfo then fills them. Controls the layout lacks stay null, and the methods that draw on
 * them check for that. The role and mute state kept in the row drive both the icons and the menu,
 * so later changes go through the setters. The user's own role is not kept here but read from the
 * open chat window each time the menu is shown.
 */
#include <im/gui/session/team_item.h>

#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <app/imhost/imsdk/host_callbacks.h>
#include <im/callback/team/team_callback.h>
#include <im/gui/session/session_form.h>
#include <im/module/service/photo_service.h>
#include <im/module/service/user_service.h>
#include <im/module/session/session_manager.h>
#include <platform/kitbase/stringutil.h>
#include <platform/sdk/wrapper/dvzteam.h>
#include <platform/ui/globalmanager.h>
#include <platform/ui/label.h>
#include <platform/ui/menuwnd.h>
#include <platform/ui/windowbuilder.h>

#include <QCursor>

namespace dvz_comp {

TeamItem::TeamItem()
{
    SetFixedHeight(36, false);
    SetAttribute(QStringLiteral("hotbkcolor"), QStringLiteral("#FFF0F7FE"));
}

// Passing the row itself to the builder makes it build the layout into this row. False means the
// layout could not be built and there are no controls to look up.
bool TeamItem::LoadLayout()
{
    return ui::WindowBuilder::Create(
               ui::GlobalManager::GetResFullPath(QString(), QString::fromStdU16String(kLayout)), {}, nullptr,
               this)
        != nullptr;
}

void TeamItem::InitControl()
{
    // The row's layout fills it: a right click lands on the layout or a
    // control of it, and the row's menu answers for all of them.
    AttachMenu(ToWeakCallback([this](ui::EventArgs *) {
        ShowMemberMenu(QCursor::pos());
        return true;
    }));
    AttachEvent(ui::kEventMouseDoubleClick, ToWeakCallback([this](ui::EventArgs *) {
        // The host may not have set this callback; the double click is then used up without
        // effect.
        if (const auto &callback = dvz_ui::HostCallbacks::Get().showUserInfo)
            callback(m_account, std::string());
        return true;
    }));
    // Looked up before the handlers are attached, because they capture the pointer by value. It
    // may be null, so each handler tests it or is attached only when it exists.
    ui::Control *info = FindSubControl(u"btn_member_Info");
    AttachBubbledEvent(ui::kEventMouseEnter, ToWeakCallback([info](ui::EventArgs *) {
        if (info)
            info->SetVisible(true);
        // False lets the event go on to others, unlike the menu and double-click handlers, which
        // end it with true.
        return false;
    }));
    AttachBubbledEvent(ui::kEventMouseLeave, ToWeakCallback([this, info](ui::EventArgs *) {
        // Moving onto the button leaves the row's own area but not the row.
        if (info && !rect().contains(mapFromGlobal(QCursor::pos())))
            info->SetVisible(false);
        return false;
    }));
    if (info)
        info->AttachClick(ToWeakCallback([this](ui::EventArgs *) {
            SessionManager::GetInstance()->ShowContactCardViaHost(m_account);
            return true;
        }));
    m_memberIcon = FindSubControl(u"member_icon");
    m_memberName = dynamic_cast<ui::Label *>(FindSubControl(u"member_name"));
    m_adminIcon = FindSubControl(u"icon_admin");
    m_muteIcon = FindSubControl(u"icon_mute");
}

void TeamItem::InitInfo(const dvz::TeamMemberProperty &member)
{
    m_tid = member.tid;
    m_account = member.accid;
    // The row carries the account as its control name, so it can be found by account.
    SetName(QString::fromStdString(m_account));
    // Must follow the assignment of m_account: without a team card, SetMemberName looks up the
    // user's name by that account.
    SetMemberName(member.nick);
    if (m_memberIcon)
        m_memberIcon->SetBkImage(
            QString::fromStdU16String(PhotoService::GetInstance()->GetUserPhoto(m_account)));
    // Type 1 shows the creator icon and type 2 the manager icon; every other type hides it. The
    // type is kept for the mute check in ShowMemberMenu.
    m_type = member.type;
    if (m_type == 1)
        ShowAdminIcon(kCreatorIcon, true);
    else if (m_type == 2)
        ShowAdminIcon(kManagerIcon, true);
    else if (m_adminIcon)
        m_adminIcon->SetVisible(false);
    m_muted = member.mute;
    if (m_muted && m_muteIcon) {
        m_muteIcon->SetBkImage(QString::fromLatin1(kMuteIcon));
        m_muteIcon->SetVisible(true);
    }
}

void TeamItem::SetMemberName(const std::string &card)
{
    if (!m_memberName)
        return;
    if (!card.empty()) {
        m_teamCard = card;
        m_memberName->SetText(kitbase::UTF8ToUTF16(card));
        return;
    }
    m_memberName->SetText(UserService::GetInstance()->GetUserName(m_account, true));
}

std::u16string TeamItem::GetShownName() const
{
    // Reads the label back, so the answer is what the user sees, be it the team card or the user
    // name.
    return m_memberName ? m_memberName->GetText() : std::u16string();
}

void TeamItem::ShowAdminIcon(const char *icon, bool visible)
{
    if (!m_adminIcon)
        return;
    m_adminIcon->SetBkImage(QString::fromLatin1(icon));
    m_adminIcon->SetVisible(visible);
}

// SetAdmin and SetOwner write the same icon and the same type, so the last call wins.
// SetOwner(true) followed by SetAdmin(false) ends with type 0 and no icon; clear the old role
// before setting the new one.
void TeamItem::SetAdmin(bool admin)
{
    ShowAdminIcon(kManagerIcon, admin);
    m_type = admin ? 2 : 0;
}

void TeamItem::SetOwner(bool owner)
{
    ShowAdminIcon(kCreatorIcon, owner);
    m_type = owner ? 1 : 0;
}

void TeamItem::SetMute(bool mute)
{
    // Kept even when the layout has no mute icon, because the menu takes its text and its action
    // from it.
    m_muted = mute;
    if (!m_muteIcon)
        return;
    m_muteIcon->SetBkImage(QString::fromLatin1(kMuteIcon));
    m_muteIcon->SetVisible(mute);
}

// An own type of 0 may mute nobody, and equal types may not mute each other. Own type 2 may mute a
// member of type 0, but not one of type 2 or 1; own type 1 may mute types 0 and 2.
bool TeamItem::MayMute(int ownType, int memberType)
{
    return ownType != 0 && ownType != memberType && memberType != 1 && memberType != 3 && memberType != 100;
}

ui::CMenuWnd *TeamItem::ShowMemberMenu(const QPoint &point)
{
    auto *menu = new ui::CMenuWnd(GetWindow() ? GetWindow()->GetHWND() : nullptr);
    if (!menu->Init(u"session/team_item_menu.xml", u"xml", point))
        return nullptr;
    // Stays 0 when the team's chat window is not open or its member map lacks the own account.
    // MayMute then refuses, and the entry is shown disabled.
    int ownType = 0;
    auto *chat = dynamic_cast<SessionForm *>(
        WindowsManager::GetInstance()->GetWindow(SessionForm::kClassName, kitbase::UTF8ToUTF16(m_tid)));
    if (chat) {
        const auto &members = chat->GetMemberMap();
        auto own = members.find(LoginManager::GetInstance()->GetAccount());
        if (own != members.end())
            ownType = own->second.type;
    }
    ui::Control *mute = menu->FindControl(u"mute");
    if (!mute)
        return menu;
    mute->SetEnabled(MayMute(ownType, m_type));
    if (auto *text = dynamic_cast<ui::Label *>(menu->FindControl(u"mute_text")))
        text->SetText(m_muted ? u"解除禁言" : u"禁言");
    // The click handler gets copies instead of the row, so it still works if the row is gone by
    // then. setMute is fixed when the menu opens and is the opposite of the state its text was
    // chosen from.
    const std::string tid = m_tid;
    const std::string account = m_account;
    const bool setMute = !m_muted;
    mute->AttachClick([tid, account, setMute](ui::EventArgs *args) {
        // Only sends the request, whose outcome goes to OnTeamEventCallback. The row's own state
        // and icon do not change here; that takes a call of SetMute.
        if (args && args->pSender && args->pSender->GetQName() == QLatin1String("mute"))
            dvz::Team::MuteMemberAsync(tid, account, setMute, &OnTeamEventCallback);
        return true;
    });
    return menu;
}

} // namespace dvz_comp
