// dvz_comp::TeamItem: one member of a team chat's member list: head picture,
// display name (the team card, else the user's name), the owner or manager
// mark and the mute mark. A double click opens the member through the host,
// "btn_member_Info" (shown while the pointer is over the row) the member's
// contact card, and the context menu lets the owner mute managers and
// members and a manager mute members; nobody mutes the owner. A mute
// request changes nothing here: the row follows the team's mute notice.
//
// The row's control name is the member's account.
// Threads: GUI thread only.
#pragma once

#include <platform/kitbase/weakcallback.h>
#include <platform/sdk/wrapper/dvztypes.h>
#include <platform/ui/scrollablebox.h>

#include <string>

namespace ui {
class CMenuWnd;
class Label;
} // namespace ui

namespace dvz_comp {

class TeamItem : public ui::ListContainerElement, public kitbase::SupportWeakCallback
{
public:
    static constexpr char16_t kLayout[] = u"session/team_item.xml";
    static constexpr char kCreatorIcon[] = "public/icon/team_creator.png";
    static constexpr char kManagerIcon[] = "public/icon/team_manager.png";
    static constexpr char kMuteIcon[] = "public/icon/mute.png";

    TeamItem();
    bool LoadLayout();
    void InitControl();
    void InitInfo(const dvz::TeamMemberProperty &member);
    void SetMemberName(const std::string &card);
    void SetAdmin(bool admin);
    void SetOwner(bool owner);
    void SetMute(bool mute);
    int GetMemberType() const { return m_type; }
    std::string GetTeamCard() const { return m_teamCard; }
    std::string GetUserID() const { return m_account; }
    bool IsMuted() const { return m_muted; }
    std::u16string GetShownName() const;
    // The member menu at the screen point; null when it cannot be made.
    ui::CMenuWnd *ShowMemberMenu(const QPoint &point);
    // Whether a member of ownType may mute a member of memberType.
    static bool MayMute(int ownType, int memberType);

private:
    void ShowAdminIcon(const char *icon, bool visible);

    ui::Control *m_memberIcon = nullptr;
    ui::Label *m_memberName = nullptr;
    ui::Control *m_adminIcon = nullptr;
    ui::Control *m_muteIcon = nullptr;
    std::string m_teamCard;
    std::string m_tid;
    std::string m_account;
    int m_type = 0;
    bool m_muted = false;
};

} // namespace dvz_comp
