// dvz_comp::TeamService: the IM side's cache of the logged-in account's teams
// and the relay of team changes to the windows that registered for them.
//
// The team event and system-message callbacks turn SDK events into the
// Invoke* notifications; the IM login asks for all teams (QueryAllTeamInfo);
// a team missing from the cache is fetched on demand, one query per team at
// a time. A failed fetch is not kept pending for good: the same team is
// asked for again, at most once a minute (by the injectable clock).
//
// Writes into the cache merge the record field by field (a partial update
// keeps the cached icon and custom data); "tid" is never merged.
//
// Threads: GUI thread only (kit thread 0); SDK answers arrive there and are
// bound to the service's weak flag.
#pragma once

#include <im/module/service/callback_registry.h>
#include <platform/sdk/wrapper/dvztypes.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace dvz_comp {

using OnTeamRemove = std::function<void(const std::string &tid)>;
using OnTeamMemberAdd = std::function<void(const std::string &tid, const dvz::TeamMemberProperty &member)>;
using OnTeamMemberRemove = std::function<void(const std::string &tid, const std::string &accid)>;
// (team id "#" account id, display name)
using OnTeamMemberChange = std::function<void(const std::string &memberKey, const std::string &name)>;
using OnTeamInfoChange = std::function<void(const dvz::TeamInfo &info)>;
using OnTeamAdminSet = std::function<void(const std::string &tid, const std::string &accid, bool admin)>;
using OnTeamOwnerChange = std::function<void(const std::string &tid, const std::string &accid)>;
using OnMuteMember = std::function<void(const std::string &tid, const std::string &accid, bool setMute)>;
using OnTeamDataSyncDone = std::function<void(const std::string &, int status)>;

class TeamService : public kitbase::SupportWeakCallback
{
public:
    static constexpr int64_t kRetryIntervalMs = 60 * 1000;
    using Clock = std::function<int64_t()>; // milliseconds

    static TeamService *GetInstance();
    // Tests: drops the instance (its pending answers are then ignored).
    static void DestroyInstance();
    ~TeamService() override;

    UnregisterCallback RegRemoveTeam(const OnTeamRemove &callback);
    UnregisterCallback RegAddTeamMember(const OnTeamMemberAdd &callback);
    UnregisterCallback RegRemoveTeamMember(const OnTeamMemberRemove &callback);
    UnregisterCallback RegChangeTeamMember(const OnTeamMemberChange &callback);
    UnregisterCallback RegChangeTeamInfo(const OnTeamInfoChange &callback);
    UnregisterCallback RegChangeTeamAdmin(const OnTeamAdminSet &callback);
    UnregisterCallback RegSetTeamOwner(const OnTeamOwnerChange &callback);
    UnregisterCallback RegMuteMember(const OnMuteMember &callback);
    UnregisterCallback RegTeamDataSyncDone(const OnTeamDataSyncDone &callback);

    void InvokeAddTeam(const std::string &tid, const dvz::TeamInfo &info);
    void InvokeRemoveTeam(const std::string &tid);
    void InvokeAddTeamMember(const std::string &tid, const dvz::TeamMemberProperty &member);
    void InvokeRemoveTeamMember(const std::string &tid, const std::string &accid);
    void InvokeChangeTeamMember(
        const std::string &tid, const std::string &accid, const std::string &teamCard);
    void InvokeChangeTeamInfo(const dvz::TeamInfo &info);
    void InvokeChangeTeamAdmin(const std::string &tid, const std::string &accid, bool admin);
    void InvokeSetTeamOwner(const std::string &tid, const std::string &accid);
    void InvokeMuteMember(const std::string &tid, const std::string &accid, bool setMute);
    // Team data-sync reports of the SDK: type 3 (team infos, data is a JSON
    // array of records) and 1000 (team members); others are ignored.
    void InvokeTeamDataSyncCallback(int type, int status, const std::string &data);
    void InvokeTeamDataSyncDone(const std::string &text, int status);
    // Both the team-information and the team-member sync reported done.
    bool IsDataSyncDone() const { return m_teamInfoSyncStatus == 1 && m_teamMemberSyncStatus == 1; }

    // The cached name; the id (and an online query) on a miss; the id for an empty name.
    std::u16string GetTeamName(const std::string &tid);
    // True on a hit (icon set, maybe empty); a miss starts an online query.
    bool GetTeamIcon(const std::string &tid, std::string &icon);
    // -1 on a miss.
    int GetTeamType(const std::string &tid) const;
    // On a hit merges the cached record into info.
    bool GetTeamInfo(const std::string &tid, dvz::TeamInfo &info) const;
    std::list<std::string> GetCachedTeamIds() const;

    void QueryAllTeamInfo();
    void QueryTeamInfoOnline(const std::string &tid);

    void SetClock(Clock clock);

private:
    TeamService() = default;
    void HandleAllTeamInfo(const std::list<dvz::TeamInfo> &teams);
    void OnQueryTeamInfoOnline(const std::string &tid, const dvz::TeamEvent &event);
    void OnQueryTeamInfo(const std::string &tid, const dvz::TeamInfo &info);
    void UpdateTeamInfo(const std::string &tid, const dvz::TeamInfo &info);
    int64_t Now() const;

    CallbackRegistry<const std::string &> m_removeTeam;
    CallbackRegistry<const std::string &, const dvz::TeamMemberProperty &> m_addMember;
    CallbackRegistry<const std::string &, const std::string &> m_removeMember;
    CallbackRegistry<const std::string &, const std::string &> m_changeMember;
    CallbackRegistry<const dvz::TeamInfo &> m_changeTeamInfo;
    CallbackRegistry<const std::string &, const std::string &, bool> m_changeAdmin;
    CallbackRegistry<const std::string &, const std::string &> m_setOwner;
    CallbackRegistry<const std::string &, const std::string &, bool> m_muteMember;
    CallbackRegistry<const std::string &, int> m_syncDone;
    std::map<std::string, dvz::TeamInfo> m_teams;
    std::set<std::string> m_pendingOnline;
    // Teams whose online query failed, with the time of the failure.
    std::map<std::string, int64_t> m_failedOnline;
    int m_teamInfoSyncStatus = 0;
    int m_teamMemberSyncStatus = 0;
    Clock m_clock;
};

} // namespace dvz_comp
