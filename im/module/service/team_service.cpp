/*
 * Keeps team records in m_teams and runs the registered callbacks when a change is reported. A
 * name or icon lookup that misses starts a chain: QueryTeamInfoOnline() asks the server,
 * OnQueryTeamInfoOnline() reads the record through the SDK, OnQueryTeamInfo() caches it, and a
 * posted UpdateTeamInfo() announces it and ends the pending state. m_pendingOnline and
 * m_failedOnline hold back repeated queries for the same team. QueryAllTeamInfo() and the data
 * sync fill the same cache without going through that chain.
 */
#include <im/module/service/team_service.h>

#include <app/imhost/callback/login/login_manager.h>
#include <core/processobjects.h>
#include <im/module/service/photo_service.h>
#include <im/module/service/user_service.h>
#include <im/module/session/recent_session_manager.h>
#include <im/module/session/session_manager.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/stringutil.h>
#include <platform/kitbase/threadmanager.h>
#include <platform/kitbase/timeutil.h>
#include <platform/sdk/wrapper/dvzteam.h>

#include <QDebug>

namespace dvz_comp {

namespace {
    // Dropped at every reset of the process-wide objects (a new session).
    processobjects::Renewed<TeamService> &Instance()
    {
        static processobjects::Renewed<TeamService> instance("TeamService");
        return instance;
    }
} // namespace

TeamService *TeamService::GetInstance()
{
    return Instance().get([] { return new TeamService; });
}

void TeamService::DestroyInstance()
{
    Instance().drop();
}

TeamService::~TeamService() = default;

void TeamService::SetClock(Clock clock)
{
    m_clock = std::move(clock);
}

int64_t TeamService::Now() const
{
    // An empty m_clock, the default, means the real time.
    return m_clock ? m_clock() : kitbase::NowMilliseconds();
}

// Each Reg* method serves the registry that the Invoke* method of the same event runs. The result
// of Add() goes to MakeUnregister(), so that the caller can end exactly this registration.
UnregisterCallback TeamService::RegRemoveTeam(const OnTeamRemove &callback)
{
    return MakeUnregister(*this, m_removeTeam, m_removeTeam.Add(callback));
}

UnregisterCallback TeamService::RegAddTeamMember(const OnTeamMemberAdd &callback)
{
    return MakeUnregister(*this, m_addMember, m_addMember.Add(callback));
}

UnregisterCallback TeamService::RegRemoveTeamMember(const OnTeamMemberRemove &callback)
{
    return MakeUnregister(*this, m_removeMember, m_removeMember.Add(callback));
}

UnregisterCallback TeamService::RegChangeTeamMember(const OnTeamMemberChange &callback)
{
    return MakeUnregister(*this, m_changeMember, m_changeMember.Add(callback));
}

UnregisterCallback TeamService::RegChangeTeamInfo(const OnTeamInfoChange &callback)
{
    return MakeUnregister(*this, m_changeTeamInfo, m_changeTeamInfo.Add(callback));
}

UnregisterCallback TeamService::RegChangeTeamAdmin(const OnTeamAdminSet &callback)
{
    return MakeUnregister(*this, m_changeAdmin, m_changeAdmin.Add(callback));
}

UnregisterCallback TeamService::RegSetTeamOwner(const OnTeamOwnerChange &callback)
{
    return MakeUnregister(*this, m_setOwner, m_setOwner.Add(callback));
}

UnregisterCallback TeamService::RegMuteMember(const OnMuteMember &callback)
{
    return MakeUnregister(*this, m_muteMember, m_muteMember.Add(callback));
}

UnregisterCallback TeamService::RegTeamDataSyncDone(const OnTeamDataSyncDone &callback)
{
    return MakeUnregister(*this, m_syncDone, m_syncDone.Add(callback));
}

// Only fills the cache; there is no registry for added teams.
void TeamService::InvokeAddTeam(const std::string &tid, const dvz::TeamInfo &info)
{
    KITLOG_APP("InvokeAddTeam: tid={0} ") << tid;
    m_teams[tid].Update(info);
}

void TeamService::InvokeRemoveTeam(const std::string &tid)
{
    KITLOG_APP("InvokeRemoveTeam: tid={0} ") << tid;
    // Erased before the callbacks run, so a listener that calls GetTeamName() gets the bare id and
    // starts an online query.
    m_teams.erase(tid);
    m_removeTeam.Run(tid);
}

void TeamService::InvokeAddTeamMember(const std::string &tid, const dvz::TeamMemberProperty &member)
{
    KITLOG_APP("invoke add: tid={0} uid={1}") << tid << member.accid;
    m_addMember.Run(tid, member);
}

void TeamService::InvokeRemoveTeamMember(const std::string &tid, const std::string &accid)
{
    KITLOG_APP("invoke remove: tid={0} uid={1}") << tid << accid;
    // When the logged-in account itself leaves, the team is no longer its own and goes from the
    // cache. When another member leaves, the cached record stays.
    if (LoginManager::GetInstance()->IsSelf(accid))
        m_teams.erase(tid);
    m_removeMember.Run(tid, accid);
}

void TeamService::InvokeChangeTeamMember(
    const std::string &tid, const std::string &accid, const std::string &teamCard)
{
    KITLOG_APP("invoke change: tid={0} uid={1} team_card={2}") << tid << accid << teamCard;
    // Without listeners the name lookup below would be wasted.
    if (m_changeMember.Empty())
        return;
    // The team card wins over the user's own name. Team "12" and account "bob" with an empty card
    // are reported as "12#bob" with the name that UserService gives.
    const std::string name
        = teamCard.empty() ? kitbase::UTF16ToUTF8(UserService::GetInstance()->GetUserName(accid)) : teamCard;
    m_changeMember.Run(tid + "#" + accid, name);
}

void TeamService::InvokeChangeTeamInfo(const dvz::TeamInfo &info)
{
    m_changeTeamInfo.Run(info);
}

void TeamService::InvokeChangeTeamAdmin(const std::string &tid, const std::string &accid, bool admin)
{
    KITLOG_APP("invoke admin: tid={0} uid={1} admin={2}") << tid << accid << admin;
    m_changeAdmin.Run(tid, accid, admin);
}

void TeamService::InvokeSetTeamOwner(const std::string &tid, const std::string &accid)
{
    KITLOG_APP("invoke set team owner: tid={0} uid={1}") << tid << accid;
    m_setOwner.Run(tid, accid);
}

void TeamService::InvokeMuteMember(const std::string &tid, const std::string &accid, bool setMute)
{
    KITLOG_APP("invoke mute member: tid={0} uid={1} set_mute={2}") << tid << accid << setMute;
    m_muteMember.Run(tid, accid, setMute);
}

void TeamService::InvokeTeamDataSyncCallback(int type, int status, const std::string &data)
{
    if (type == dvz::kDVZDataSyncTypeTeamInfo) {
        qDebug("TeamService::InvokeTeamDataSyncCallback TeamInfo**********************");
        // The records go into the cache before the status is stored, so listeners told of the
        // finished sync find the teams there.
        for (const dvz::TeamInfo &info : dvz::ParseTeamInfoList(data))
            UpdateTeamInfo(info.GetTeamID(), info);
        m_teamInfoSyncStatus = status;
        InvokeTeamDataSyncDone(std::string(), status);
    } else if (type == dvz::kDVZDataSyncTypeTeamUserList) {
        qDebug("TeamService::InvokeTeamDataSyncCallback TeamUserList**********************");
        m_teamMemberSyncStatus = status;
        InvokeTeamDataSyncDone(std::string(), status);
    }
}

void TeamService::InvokeTeamDataSyncDone(const std::string &text, int status)
{
    // The two syncs may finish in either order: the first to complete stops here, the second runs
    // the callbacks with its own status. A further report runs them again as long as both stored
    // statuses are complete.
    if (m_teamInfoSyncStatus == dvz::kDVZDataSyncStatusComplete
        && m_teamMemberSyncStatus == dvz::kDVZDataSyncStatusComplete)
        m_syncDone.Run(text, status);
}

std::u16string TeamService::GetTeamName(const std::string &tid)
{
    const auto found = m_teams.find(tid);
    if (found == m_teams.end()) {
        QueryTeamInfoOnline(tid);
        return kitbase::UTF8ToUTF16(tid);
    }
    const std::string name = found->second.GetName();
    return kitbase::UTF8ToUTF16(name.empty() ? tid : name);
}

bool TeamService::GetTeamIcon(const std::string &tid, std::string &icon)
{
    const auto found = m_teams.find(tid);
    if (found == m_teams.end()) {
        QueryTeamInfoOnline(tid);
        return false;
    }
    icon = found->second.GetIcon();
    return true;
}

int TeamService::GetTeamType(const std::string &tid) const
{
    const auto found = m_teams.find(tid);
    // Unlike GetTeamName() and GetTeamIcon(), a miss here starts no query.
    return found == m_teams.end() ? -1 : found->second.GetType();
}

bool TeamService::GetTeamInfo(const std::string &tid, dvz::TeamInfo &info) const
{
    const auto found = m_teams.find(tid);
    if (found == m_teams.end())
        return false;
    info.Update(found->second);
    return true;
}

std::list<std::string> TeamService::GetCachedTeamIds() const
{
    std::list<std::string> ids;
    for (const auto &entry : m_teams)
        ids.push_back(entry.first);
    return ids;
}

void TeamService::QueryAllTeamInfo()
{
    // Both steps are bound weakly, because the service can be dropped while the SDK works and
    // again before the posted task runs. The task holds its own copy of the list.
    dvz::Team::QueryAllMyTeamsInfoAsync(ToWeakCallback([this](int, const std::list<dvz::TeamInfo> &teams) {
        // Applied in a later turn of the GUI loop, as every answer of the service.
        kitbase::ThreadManager::PostTask(
            kitbase::kThreadUI, ToWeakCallback([this, teams] { HandleAllTeamInfo(teams); }));
    }));
}

void TeamService::HandleAllTeamInfo(const std::list<dvz::TeamInfo> &teams)
{
    for (const dvz::TeamInfo &info : teams) {
        const std::string tid = info.GetTeamID();
        // An empty id would create a cache entry that belongs to no team.
        if (tid.empty())
            continue;
        m_teams[tid].Update(info);
        if (!info.GetName().empty())
            InvokeChangeTeamInfo(info);
        if (!info.GetIcon().empty())
            PhotoService::GetInstance()->DownloadTeamIcon(info);
    }
    // Runs after the loop, so the sessions are loaded when the team names are already cached.
    dvz_ui::RecentSessionManager::GetInstance()->LoadSessionList();
}

void TeamService::QueryTeamInfoOnline(const std::string &tid)
{
    if (tid.empty() || m_pendingOnline.count(tid))
        return;
    const auto failed = m_failedOnline.find(tid);
    // The failure time stays until a success or a newer failure. After a failure at 100000 ms a
    // request at 159999 is refused, and one at 160000 goes out.
    if (failed != m_failedOnline.end() && Now() - failed->second < kRetryIntervalMs)
        return;
    // Marked before the call, so that an answer delivered during the call finds the mark and can
    // remove it.
    m_pendingOnline.insert(tid);
    const bool started = dvz::Team::QueryTeamInfoOnlineAsync(
        tid, ToWeakCallback([this, tid](const dvz::TeamEvent &event) { OnQueryTeamInfoOnline(tid, event); }));
    // No answer will come for a query that did not start; a mark left behind would block this
    // team's later queries. No failure time is noted, so the next lookup may try at once.
    if (!started)
        m_pendingOnline.erase(tid);
}

void TeamService::OnQueryTeamInfoOnline(const std::string &tid, const dvz::TeamEvent &event)
{
    if (event.res_code != dvz::kDVZResSuccess) {
        // Asked again later (at most once a minute) instead of never or on every row.
        KITLOG_WAR("team info query of {0} failed: code {1}") << tid << event.res_code;
        m_pendingOnline.erase(tid);
        m_failedOnline[tid] = Now();
        return;
    }
    const std::string answered = event.team_id.empty() ? tid : event.team_id;
    // The event only reports the outcome, so the record itself is read in a second step. The team
    // stays pending meanwhile.
    dvz::Team::QueryTeamInfoAsync(answered,
        ToWeakCallback(
            [this](const std::string &id, const dvz::TeamInfo &info) { OnQueryTeamInfo(id, info); }));
}

void TeamService::OnQueryTeamInfo(const std::string &tid, const dvz::TeamInfo &info)
{
    m_teams[tid].Update(info);
    m_failedOnline.erase(tid);
    // The cache is already written here, so the posted UpdateTeamInfo() normally finds the team
    // known and takes the branch that announces the name and fetches the icon. It gets copies,
    // since the references end with this call.
    SessionManager::GetInstance()->PostPumpTask(
        ToWeakCallback([this, tid, info] { UpdateTeamInfo(tid, info); }));
    SessionManager::GetInstance()->NotifyTeamInfoChanged(tid, info.GetName());
}

void TeamService::UpdateTeamInfo(const std::string &tid, const dvz::TeamInfo &info)
{
    if (m_teams.find(tid) == m_teams.end()) {
        InvokeAddTeam(tid, info);
    } else {
        // Listeners run before the merge below and may still see the old record in the cache, so
        // they should take the new values from info. An empty name or icon counts as not supplied.
        if (!info.GetName().empty())
            InvokeChangeTeamInfo(info);
        if (!info.GetIcon().empty())
            PhotoService::GetInstance()->DownloadTeamIcon(info);
    }
    m_teams[tid].Update(info);
    m_pendingOnline.erase(tid);
}

} // namespace dvz_comp
