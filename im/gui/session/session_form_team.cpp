// The chat window's team half: the team's information and member map, kept
// current through the team service's notices, and what follows from them
// (title, owner line, member count, the user's mute state, sender names).
#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <im/gui/session/at_list_form.h>
#include <im/gui/session/session_form.h>
#include <im/gui/session/team_item.h>
#include <im/module/service/team_service.h>
#include <im/module/service/user_service.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/stringutil.h>
#include <platform/sdk/wrapper/dvzteam.h>
#include <platform/ui/label.h>
#include <platform/ui/richedit.h>
#include <platform/ui/scrollablebox.h>

#include <QElapsedTimer>

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>

namespace dvz_comp {

namespace {

    // The panel lists members, managers and the owner; applicants and
    // invited people are not members yet.
    bool IsListedMember(const dvz::TeamMemberProperty &member)
    {
        // 1 is the owner, 2 a manager, 0 an ordinary member. OnTeamAdminSet and OnSetTeamOwner
        // write the same values back into the map.
        return member.type == 0 || member.type == 1 || member.type == 2;
    }

    // A team that still says "not a member" is asked again this many times.
    constexpr int kTeamInfoRetries = 10;
    // Rows made per fill of the member list: the list stays quick for big teams.
    constexpr int kRowsPerFill = 21;

} // namespace

// The service's notices are not limited to this window's team, so the handlers that are given a
// team id compare it with their own first. Every registration's result is kept in m_unregister, to
// be undone later; a new handler must be stored there too.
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
    m_unregister.push_back(
        teams->RegChangeTeamAdmin(ToWeakCallback([this](const std::string &tid, const std::string &account,
                                                     bool admin) { OnTeamAdminSet(tid, account, admin); })));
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
    // Counts each question, including those asked when the data sync ends; OnGetTeamInfo uses the
    // number to stop asking.
    ++m_teamInfoQueries;
    dvz::Team::QueryTeamInfoAsync(m_sessionId,
        ToWeakCallback([this](const std::string &, const dvz::TeamInfo &info) { OnTeamInfoAnswer(info); }));
}

void SessionForm::OnTeamInfoAnswer(const dvz::TeamInfo &info)
{
    // An answer that still says "not a member" while the team data is being
    // synchronised is not trusted: the sync's end asks again.
    if (!info.IsMemberValid() && !TeamService::GetInstance()->IsDataSyncDone()) {
        // This flag is what makes OnTeamDataSyncDone ask again. Dropping the answer without
        // clearing it could leave the window with old team data.
        m_teamValid = false;
        KITLOG_APP("team {0}: data sync incomplete, answer dropped") << m_sessionId;
        return;
    }
    OnGetTeamInfo(info);
}

// The answer replaces the whole member map and the rows through OnGetTeamMembers, so it can be
// asked for again at any time.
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
    // An answer without an id is accepted, since the question was asked for this team; one that
    // names another team is dropped.
    if (!info.GetTeamID().empty() && !IsOwnTeam(info.GetTeamID()))
        return;
    // Stored first, because the steps below and the later member answer read the team's data from
    // here, not from the parameter.
    m_teamInfo = info;
    if (!info.GetName().empty()) {
        RefreshTitle();
        SetWindowText(kitbase::UTF8ToUTF16(info.GetName()));
    }
    RefreshHeader();
    // The first question makes the count 1, so answers at counts 1 to 10 ask again. The eleventh
    // goes on below: the panel and members are still shown, but m_teamValid is not set.
    if (!info.IsMemberValid() && m_teamInfoQueries <= kTeamInfoRetries) {
        KITLOG_APP("team {0}: member not valid, asking again") << m_sessionId;
        QueryTeamInfo();
        ApplyTeamCategory();
        return;
    }
    if (info.IsMemberValid() && info.IsValid()) {
        m_teamValid = true;
        RestoreTeamChat();
    }
    // Every kind of team lists its members: a discussion group's too, for
    // its panel and for the @ picker.
    ShowTeamPanel(true);
    // Asked after the info is stored, as OnGetTeamMembers takes the displayed head count from it.
    QueryTeamMembers();
    if (m_header)
        m_header->SetEnabled(true);
    ApplyTeamCategory();
}

void SessionForm::ShowTeamPanel(bool show)
{
    for (const char16_t *name : {u"frame_mid_split", u"frame_right"}) {
        if (ui::Control *control = FindControl(name))
            control->SetVisible(show);
    }
}

// Reads the category out of the team's custom JSON and shows the matching header parts. It does
// not hide anything, so other categories leave the header as it is.
void SessionForm::ApplyTeamCategory()
{
    const QJsonDocument custom
        = QJsonDocument::fromJson(QByteArray::fromStdString(m_teamInfo.GetServerCustom()));
    if (!custom.isObject())
        return;
    const QJsonValue value = custom.object().value(QStringLiteral("tCategory"));
    // The value may be stored as a number or as text: 4 and "4" both give 4. A missing key or text
    // that is no number gives 0, which ends the method below.
    const int category = value.isDouble() ? value.toInt() : value.toString().toInt();
    if (category != 4 && category != 5)
        return;
    QList<const char16_t *> shown {u"header_content_splitline", u"header_content"};
    if (category == 4)
        shown << u"btn_TeamInfo";
    else
        RefreshHeader();
    for (const char16_t *name : shown) {
        if (ui::Control *control = FindControl(name))
            control->SetVisible(true);
    }
}

void SessionForm::RestoreTeamChat()
{
    if (m_header)
        m_header->SetEnabled(true);
    // This runs whenever somebody joins, not just for the user. Without the mute test, a
    // colleague's arrival would open the box of a muted user.
    if (m_input && !m_selfMuted)
        m_input->SetEnabled(true);
    if (ui::Control *send = FindControl(u"btn_send"))
        send->SetEnabled(true);
}

// Rebuilds everything that depends on the member list from one complete answer: map, rows, count,
// @ picker, mute state, owner line and the names in the chat.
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
    // m_memberRows holds plain pointers to items of the list, so both must be emptied together, or
    // a later lookup would return a row that is no longer shown.
    m_memberRows.clear();
    if (m_memberList)
        m_memberList->RemoveAll();
    // The team's own count: the listed members may be fewer (applicants, invitations).
    const int count = m_teamInfo.GetMemberCount();
    // With a team count of 50 and 48 listed members it shows 50; if the team reports 0, it shows
    // 48.
    SetMemberCount(count > 0 ? count : static_cast<int>(m_memberMap.size()));
    // Missing name cards are fetched; their arrival refreshes the rows.
    std::list<dvz::UserNameCard> cards;
    UserService::GetInstance()->GetUserInfos(accounts, cards);
    if (AtlistForm *picker = GetAtlistForm())
        picker->InitTeamMembers(m_memberMap);
    // The user's mute state is read from the whole map, because the fill below makes a limited
    // number of rows and the user's own may not be among them.
    for (const auto &entry : m_memberMap) {
        if (LoginManager::GetInstance()->IsSelf(entry.first))
            ApplyOwnMute(entry.second);
    }
    ShowOwnerLine();
    // The owner's row is made before the fill. The map is ordered by account, so in a big team the
    // owner could otherwise be missing until the list is scrolled far enough.
    AddTeamAdmin();
    RefreshTeamMembers();
    for (const std::string &account : accounts)
        RefreshRowsOf(account);
}

// Null means that no row has been made yet, not that the account is no member. Handlers therefore
// update the row and the map separately.
TeamItem *SessionForm::FindMemberRow(const std::string &account) const
{
    auto row = m_memberRows.find(account);
    return row != m_memberRows.end() ? row->second : nullptr;
}

void SessionForm::RemoveMemberRow(const std::string &account)
{
    auto row = m_memberRows.find(account);
    if (row == m_memberRows.end())
        return;
    TeamItem *item = row->second;
    // The pointer is taken out and the entry erased before the list drops the item, so the map
    // does not point to a removed row.
    m_memberRows.erase(row);
    if (m_memberList)
        m_memberList->Remove(item);
}

int SessionForm::GetMemberRowCount() const
{
    return m_memberList ? m_memberList->GetCount() : 0;
}

TeamItem *SessionForm::AddMemberRow(const dvz::TeamMemberProperty &member)
{
    if (!m_memberList)
        return nullptr;
    QElapsedTimer timer;
    timer.start();
    auto *row = new TeamItem;
    row->LoadLayout();
    // The owner goes to the top, others to the end. A row the list did not accept still belongs to
    // this method and is deleted here.
    if (!m_memberList->AddAt(row, member.type == 1 ? 0 : m_memberList->GetCount())) {
        delete row;
        return nullptr;
    }
    // Filled in after the list has taken the row, then registered, so that FindMemberRow can
    // return it.
    row->InitControl();
    row->InitInfo(member);
    m_memberRows[member.accid] = row;
    KITLOG_PRO("member_list_ AddAt spend: {0} ms") << timer.elapsed();
    return row;
}

// Concerns the owner (type 1), not the managers. It may run with the owner's row already present,
// in which case no second one is added.
void SessionForm::AddTeamAdmin()
{
    if (!IsTeam())
        return;
    auto owner = std::find_if(
        m_memberMap.begin(), m_memberMap.end(), [](const auto &entry) { return entry.second.type == 1; });
    if (owner == m_memberMap.end())
        return;
    if (!FindMemberRow(owner->first))
        AddMemberRow(owner->second);
    else
        KITLOG_WAR("OnGetTeamMemberCb found the duplicate id, id={0}") << owner->first;
    if (LoginManager::GetInstance()->IsSelf(owner->first))
        SetSelfMuted(owner->second.mute);
    ShowOwnerLine();
}

// Makes the next batch of rows. With 50 members and the owner's row in place, the fills bring the
// list to 22, 43 and then 50 rows; after that the count test at the top returns at once.
void SessionForm::RefreshTeamMembers()
{
    if (!IsTeam() || !m_memberList || GetMemberRowCount() >= static_cast<int>(m_memberMap.size()))
        return;
    int added = 0;
    for (const auto &entry : m_memberMap) {
        if (added >= kRowsPerFill)
            break;
        // Present rows (the owner's, rows of earlier fills) are passed over.
        if (FindMemberRow(entry.first))
            continue;
        AddMemberRow(entry.second);
        ++added;
        if (LoginManager::GetInstance()->IsSelf(entry.first))
            SetSelfMuted(entry.second.mute);
    }
    // The new rows are placed now, not only those the list saw near its view.
    if (added > 0) {
        m_memberList->ArrangeChildren();
        // Comes after ArrangeChildren, because FillMemberView compares scroll values that depend
        // on the placed rows. The two methods call each other and stop when the list can be
        // scrolled or the rows match the map.
        FillMemberView();
    }
}

// A list too short to scroll has position 0 and range 0, so it passes the "at the end" test and
// asks for more.
void SessionForm::FillMemberView()
{
    // Rows come as the list is scrolled to its end; a list whose rows do not
    // fill its view cannot be scrolled and takes the next rows at once.
    if (m_memberList && GetMemberRowCount() < static_cast<int>(m_memberMap.size())
        && m_memberList->GetScrollPos() >= m_memberList->GetScrollRange())
        RefreshTeamMembers();
}

bool SessionForm::OnMemberListScroll(ui::EventArgs *args)
{
    if (!args || args->Type != ui::kEventScrollChange || !m_memberList)
        return false;
    QWidget *window = GetHWND();
    // Scroll changes in a hidden window make no rows; just reaching the end in a visible one does.
    if (window && window->isVisible() && m_memberList->GetScrollPos() >= m_memberList->GetScrollRange())
        RefreshTeamMembers();
    return false;
}

void SessionForm::SetMemberCount(int count)
{
    if (m_memberInfo)
        m_memberInfo->SetText(QStringLiteral("成员（共%1人）").arg(count));
}

// If no owner is in the map, the line keeps its earlier text and visibility.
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

// Does not check whose entry it is: callers must have made sure that the member is the user.
void SessionForm::ApplyOwnMute(const dvz::TeamMemberProperty &member)
{
    SetSelfMuted(member.mute);
}

// Empty both for an account outside the map and for a member without a team nick. GetSenderName
// treats the two alike and falls back to the user's own name.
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
    m_memberMap[member.accid] = member;
    if (FindMemberRow(member.accid)) {
        KITLOG_WAR("OnTeamMemberAdd found the duplicate id, id={0}") << member.accid;
        // The old row is replaced, not kept, so that it shows the data that came with this notice.
        RemoveMemberRow(member.accid);
    }
    AddMemberRow(member);
    SetMemberCount(m_memberList ? GetMemberRowCount() : static_cast<int>(m_memberMap.size()));
    if (LoginManager::GetInstance()->IsSelf(member.accid)) {
        if (m_header)
            m_header->SetEnabled(true);
        // Must come before RestoreTeamChat below, which reads the mute state to decide whether the
        // input box may be enabled.
        ApplyOwnMute(member);
    }
    if (member.type == 1)
        ShowOwnerLine();
    RestoreTeamChat();
    RefreshRowsOf(member.accid);
}

void SessionForm::OnTeamMemberRemove(const std::string &tid, const std::string &account)
{
    if (!IsOwnTeam(tid))
        return;
    RemoveMemberRow(account);
    // An account that was not in the map changes neither the count nor the chat, so the rest is
    // skipped.
    if (!m_memberMap.erase(account))
        return;
    SetMemberCount(m_memberList ? GetMemberRowCount() : static_cast<int>(m_memberMap.size()));
    // With the map entry gone, the sender name of the messages left in the chat falls back from
    // the team nick to the user's name.
    RefreshRowsOf(account);
}

void SessionForm::OnTeamMemberChange(const std::string &key, const std::string &card)
{
    // The key joins team and account: "123#bob" splits into "123" and "bob". It is cut at the
    // first '#', so a later one stays in the account; a key without any is ignored.
    const size_t hash = key.find('#');
    if (hash == std::string::npos || !IsOwnTeam(key.substr(0, hash)))
        return;
    const std::string account = key.substr(hash + 1);
    if (TeamItem *row = FindMemberRow(account))
        row->SetMemberName(card);
    auto member = m_memberMap.find(account);
    if (member == m_memberMap.end())
        return;
    // An empty card clears the nick, and the names drawn below then come from the user's own data.
    member->second.nick = card;
    if (member->second.type == 1)
        ShowOwnerLine();
    RefreshRowsOf(account);
}

void SessionForm::OnTeamAdminSet(const std::string &tid, const std::string &account, bool admin)
{
    if (!IsOwnTeam(tid))
        return;
    if (TeamItem *row = FindMemberRow(account))
        row->SetAdmin(admin);
    // The map follows too, so that the member menus know who may mute whom.
    auto member = m_memberMap.find(account);
    // The owner's entry is left alone: a manager notice must not turn type 1 into 2 or 0, or the
    // owner line would lose its owner.
    if (member != m_memberMap.end() && member->second.type != 1)
        member->second.type = admin ? 2 : 0;
}

void SessionForm::OnSetTeamOwner(const std::string &tid, const std::string &account)
{
    if (!IsOwnTeam(tid))
        return;
    // One owner: the old one becomes a member; the owner line follows with
    // the next member list.
    if (m_memberList) {
        // Searches the rows by what they display, because this notice names just the new owner.
        for (int i = 0; i < m_memberList->GetCount(); ++i) {
            auto *row = dynamic_cast<TeamItem *>(m_memberList->GetItemAt(i));
            if (row && row->GetMemberType() == 1) {
                row->SetOwner(false);
                break;
            }
        }
    }
    if (TeamItem *row = FindMemberRow(account))
        row->SetOwner(true);
    // The demotion must run before the promotion, or it would reset the new owner as well. With A
    // = 1 and B = 2 and B named, A becomes 0 and then B becomes 1. If the account is not in the
    // map, no entry is owner until the next member list.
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
    if (TeamItem *row = FindMemberRow(account))
        row->SetMute(mute);
    auto member = m_memberMap.find(account);
    if (member != m_memberMap.end())
        member->second.mute = mute;
    // Applied even if the user has no map entry yet, so the input follows the notice without
    // waiting for the member list.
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

// Asks again just while no answer has confirmed the team, which includes the case where
// OnTeamInfoAnswer dropped one during the sync.
void SessionForm::OnTeamDataSyncDone()
{
    if (IsTeam() && !m_teamValid)
        QueryTeamInfo();
}

// The one place that turns the mute state into controls. It sets them completely for both values,
// so it can be called repeatedly with the same one.
void SessionForm::SetSelfMuted(bool mute)
{
    // Kept as well as applied, since RestoreTeamChat needs it later.
    m_selfMuted = mute;
    // Faces, finger-guessing and custom messages are not offered in team chats.
    for (const char16_t *name : {u"btn_face", u"btn_jsb", u"btn_custom_msg"}) {
        if (ui::Control *control = FindControl(name))
            control->SetVisible(false);
    }
    if (m_input) {
        m_input->SetEnabled(!mute);
        m_input->SetReadOnly(mute);
    }
    // These stay visible but disabled while muted; the next group disappears altogether, and the
    // mute tip shows in exactly the opposite case.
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
