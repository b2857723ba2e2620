// The chat window's team half: the team's information and member map, kept
// current through the team service's notices, and what follows from them
// (title, owner line, member count, the user's mute state, sender names).
#include <app/callback/login/login_manager.h>
#include <im/gui/session/session_form.h>
#include <im/module/service/team_service.h>
#include <im/module/service/user_service.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/stringutil.h>
#include <platform/sdk/wrapper/dvzteam.h>
#include <platform/ui/label.h>
#include <platform/ui/richedit.h>

#include <QString>

namespace dvz_comp {

namespace {

    // The panel lists members, managers and the owner; applicants and
    // invited people are not members yet.
    bool IsListedMember(const dvz::TeamMemberProperty &member)
    {
        return member.type == 0 || member.type == 1 || member.type == 2;
    }

    // A team that still says "not a member" is asked again this many times.
    constexpr int kTeamInfoRetries = 10;

} // namespace

void SessionForm::RegisterTeamHandlers()
{
    TeamService *teams = TeamService::GetInstance();
    m_unregister.push_back(teams->RegAddTeamMember(
        ToWeakCallback([this](const std::string &tid, const dvz::TeamMemberProperty &member) {
            OnTeamMemberAdd(tid, member);
        })));
    m_unregister.push_back(teams->RegRemoveTeamMember(ToWeakCallback(
        [this](const std::string &tid, const std::string &account) { OnTeamMemberRemove(tid, account); })));
    m_unregister.push_back(teams->RegChangeTeamMember(ToWeakCallback(
        [this](const std::string &key, const std::string &card) { OnTeamMemberChange(key, card); })));
    // Manager marks live on the member rows of the panel, which has none yet.
    m_unregister.push_back(
        teams->RegChangeTeamAdmin(ToWeakCallback([](const std::string &, const std::string &, bool) {})));
    m_unregister.push_back(teams->RegSetTeamOwner(ToWeakCallback(
        [this](const std::string &tid, const std::string &account) { OnSetTeamOwner(tid, account); })));
    m_unregister.push_back(teams->RegChangeTeamInfo(
        ToWeakCallback([this](const dvz::TeamInfo &info) { OnTeamInfoChange(info); })));
    // A removed team leaves its window as it is: the user still reads its history.
    m_unregister.push_back(teams->RegRemoveTeam(ToWeakCallback([](const std::string &) {})));
    m_unregister.push_back(
        teams->RegMuteMember(ToWeakCallback([this](const std::string &tid, const std::string &account,
                                                bool mute) { OnTeamMuteMember(tid, account, mute); })));
    m_unregister.push_back(teams->RegTeamDataSyncDone(
        ToWeakCallback([this](const std::string &, int) { OnTeamDataSyncDone(); })));
}

void SessionForm::QueryTeamInfo()
{
    if (!IsTeam())
        return;
    ++m_teamInfoQueries;
    dvz::Team::QueryTeamInfoAsync(m_sessionId,
        ToWeakCallback([this](const std::string &, const dvz::TeamInfo &info) { OnGetTeamInfo(info); }));
}

void SessionForm::QueryTeamMembers()
{
    if (!IsTeam())
        return;
    dvz::Team::QueryTeamMembersAsync(m_sessionId, true,
        ToWeakCallback(
            [this](const std::string &tid, int, const std::list<dvz::TeamMemberProperty> &members) {
                OnGetTeamMembers(tid, members);
            }));
}

void SessionForm::OnGetTeamInfo(const dvz::TeamInfo &info)
{
    if (!info.GetTeamID().empty() && !IsOwnTeam(info.GetTeamID()))
        return;
    m_teamInfo = info;
    if (!info.GetName().empty()) {
        RefreshTitle();
        SetWindowText(kitbase::UTF8ToUTF16(info.GetName()));
    }
    RefreshHeader();
    if (!info.IsMemberValid() && m_teamInfoQueries <= kTeamInfoRetries) {
        KITLOG_APP("team {0}: member not valid, asking again") << m_sessionId;
        QueryTeamInfo();
        return;
    }
    if (info.IsMemberValid() && info.IsValid()) {
        m_teamValid = true;
        RestoreTeamChat();
    }
    if (info.GetType() == dvz::kDVZTeamTypeAdvanced)
        QueryTeamMembers();
    if (m_header)
        m_header->SetEnabled(true);
}

void SessionForm::RestoreTeamChat()
{
    if (m_header)
        m_header->SetEnabled(true);
    if (m_input && !m_selfMuted)
        m_input->SetEnabled(true);
    if (ui::Control *send = FindControl(u"btn_send"))
        send->SetEnabled(true);
}

void SessionForm::OnGetTeamMembers(const std::string &tid, const std::list<dvz::TeamMemberProperty> &members)
{
    if (!tid.empty() && !IsOwnTeam(tid))
        return;
    m_memberMap.clear();
    std::list<std::string> accounts;
    for (const dvz::TeamMemberProperty &member : members) {
        if (!IsListedMember(member))
            continue;
        m_memberMap[member.accid] = member;
        accounts.push_back(member.accid);
    }
    // The team's own count: the listed members may be fewer (applicants, invitations).
    const int count = m_teamInfo.GetMemberCount();
    SetMemberCount(count > 0 ? count : static_cast<int>(m_memberMap.size()));
    // Missing name cards are fetched; their arrival refreshes the rows.
    std::list<dvz::UserNameCard> cards;
    UserService::GetInstance()->GetUserInfos(accounts, cards);
    for (const auto &entry : m_memberMap) {
        if (LoginManager::GetInstance()->IsSelf(entry.first))
            ApplyOwnMute(entry.second);
    }
    ShowOwnerLine();
    for (const std::string &account : accounts)
        RefreshRowsOf(account);
}

void SessionForm::SetMemberCount(int count)
{
    if (m_memberInfo)
        m_memberInfo->SetText(QStringLiteral("成员（共%1人）").arg(count));
}

void SessionForm::ShowOwnerLine()
{
    if (!m_ownerLine)
        return;
    for (const auto &entry : m_memberMap) {
        if (entry.second.type != 1)
            continue;
        m_ownerLine->SetText(u"负责人：" + GetSenderName(entry.first));
        m_ownerLine->SetVisible(true);
        return;
    }
}

void SessionForm::ApplyOwnMute(const dvz::TeamMemberProperty &member)
{
    SetSelfMuted(member.mute);
}

std::string SessionForm::MemberNick(const std::string &account) const
{
    auto member = m_memberMap.find(account);
    return member != m_memberMap.end() ? member->second.nick : std::string();
}

std::u16string SessionForm::GetSenderName(const std::string &account) const
{
    const std::string nick = MemberNick(account);
    return nick.empty() ? UserService::GetInstance()->GetUserName(account, true) : kitbase::UTF8ToUTF16(nick);
}

void SessionForm::OnTeamMemberAdd(const std::string &tid, const dvz::TeamMemberProperty &member)
{
    if (!IsOwnTeam(tid) || !IsListedMember(member))
        return;
    if (m_memberMap.count(member.accid))
        KITLOG_WAR("OnTeamMemberAdd found the duplicate id, id={0}") << member.accid;
    m_memberMap[member.accid] = member;
    SetMemberCount(static_cast<int>(m_memberMap.size()));
    if (LoginManager::GetInstance()->IsSelf(member.accid)) {
        if (m_header)
            m_header->SetEnabled(true);
        ApplyOwnMute(member);
    }
    if (member.type == 1)
        ShowOwnerLine();
    RestoreTeamChat();
    RefreshRowsOf(member.accid);
}

void SessionForm::OnTeamMemberRemove(const std::string &tid, const std::string &account)
{
    if (!IsOwnTeam(tid) || !m_memberMap.erase(account))
        return;
    SetMemberCount(static_cast<int>(m_memberMap.size()));
    RefreshRowsOf(account);
}

void SessionForm::OnTeamMemberChange(const std::string &key, const std::string &card)
{
    const size_t hash = key.find('#');
    if (hash == std::string::npos || !IsOwnTeam(key.substr(0, hash)))
        return;
    const std::string account = key.substr(hash + 1);
    auto member = m_memberMap.find(account);
    if (member == m_memberMap.end())
        return;
    member->second.nick = card;
    if (member->second.type == 1)
        ShowOwnerLine();
    RefreshRowsOf(account);
}

void SessionForm::OnSetTeamOwner(const std::string &tid, const std::string &account)
{
    if (!IsOwnTeam(tid))
        return;
    // One owner: the old one becomes a member; the owner line follows with
    // the next member list, as the panel's rows do.
    for (auto &entry : m_memberMap) {
        if (entry.second.type == 1)
            entry.second.type = 0;
    }
    auto owner = m_memberMap.find(account);
    if (owner != m_memberMap.end())
        owner->second.type = 1;
}

void SessionForm::OnTeamMuteMember(const std::string &tid, const std::string &account, bool mute)
{
    if (!IsOwnTeam(tid))
        return;
    auto member = m_memberMap.find(account);
    if (member != m_memberMap.end())
        member->second.mute = mute;
    if (LoginManager::GetInstance()->IsSelf(account))
        SetSelfMuted(mute);
}

void SessionForm::OnTeamInfoChange(const dvz::TeamInfo &info)
{
    if (!IsOwnTeam(info.GetTeamID()))
        return;
    if (!info.GetName().empty())
        SetWindowText(kitbase::UTF8ToUTF16(info.GetName()));
    RefreshTitle();
    RefreshHeader();
}

void SessionForm::OnTeamDataSyncDone()
{
    if (IsTeam() && !m_teamValid)
        QueryTeamInfo();
}

void SessionForm::SetSelfMuted(bool mute)
{
    m_selfMuted = mute;
    if (m_input) {
        m_input->SetEnabled(!mute);
        m_input->SetReadOnly(mute);
    }
    for (const char16_t *name : {u"btn_capture_audio", u"btn_file", u"btn_online_file", u"hbox_send"}) {
        if (ui::Control *control = FindControl(name))
            control->SetEnabled(!mute);
    }
    for (const char16_t *name : {u"btn_image", u"btn_tip", u"hbox_clip"}) {
        if (ui::Control *control = FindControl(name))
            control->SetVisible(!mute);
    }
    if (ui::Control *tip = FindControl(u"input_edit_mute_tip"))
        tip->SetVisible(mute);
}

} // namespace dvz_comp
