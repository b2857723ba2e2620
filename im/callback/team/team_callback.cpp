/*
 * Turns a team event into changes of TeamService and of the team's chat window.
 * OnTeamEventCallback starts the info query, and its answer calls UITeamEventCallback, which
 * checks the result code, then that a needed account is present, and only then switches on the id.
 * Cases that need a full member record start a second query and update the service from its
 * answer. Those answers use their own copies or the answered record, not references into the
 * event.
 */
#include <im/callback/team/team_callback.h>

#include <app/imhost/callback/login/login_manager.h>
#include <im/gui/session/session_form.h>
#include <im/module/service/team_service.h>
#include <im/module/session/session_manager.h>
#include <platform/kitbase/logger.h>
#include <platform/sdk/wrapper/dvzteam.h>

namespace dvz_comp {

namespace {
    // The callback stores its own copy of then, because the answer can come after the caller has
    // returned. For the same reason a function passed in here must capture by value, as the
    // callers do with tid.
    void QueryMemberThen(const std::string &tid, const std::string &accid,
        const std::function<void(const dvz::TeamMemberProperty &)> &then)
    {
        dvz::Team::QueryTeamMemberAsync(tid, accid, [then](const dvz::TeamMemberProperty &member) {
            // An unknown member answers an empty record: nothing to add or change.
            if (!member.accid.empty())
                then(member);
        });
    }

    SessionForm *OpenTeamWindow(const std::string &tid)
    {
        return SessionManager::GetInstance()->FindSessionBox(tid);
    }

    // Creating or joining a team also succeeds with kDVZResTeamInviteSuccess. For the other ids
    // that code drops the event: a kTeamNotifyInvite carrying it changes nothing.
    bool Accepts(int notifyId, int code)
    {
        switch (notifyId) {
        case kTeamNotifySyncCreateTeam:
        case kTeamNotifyCreateTeam:
        case kTeamNotifyApplyJoin:
            return code == dvz::kDVZResSuccess || code == dvz::kDVZResTeamInviteSuccess;
        default:
            return code == dvz::kDVZResSuccess;
        }
    }

    // These are the ids whose cases read the first account. A new case that uses it has to be
    // listed here, or it may run with an empty account.
    bool NeedsFirstAccount(int notifyId)
    {
        return notifyId == kTeamNotifyLeave || notifyId == kTeamNotifyChangeOwner
            || notifyId == kTeamNotifyAcceptInvitation || notifyId == kTeamNotifyUpdateMember;
    }
} // namespace

void OnTeamEventCallback(const dvz::TeamEvent &event)
{
    // The event is captured by value, since the SDK's reference need not live until the answer
    // arrives.
    dvz::Team::QueryTeamInfoAsync(event.team_id, [event](const std::string &tid, const dvz::TeamInfo &info) {
        UITeamEventCallback(event, tid, info);
    });
    KITLOG_APP("OnTeamEventCallback: notify_id={0} code={1} tid={2}")
        << event.notification_id << event.res_code << event.team_id;
}

void UITeamEventCallback(const dvz::TeamEvent &event, const std::string &tid, const dvz::TeamInfo &info)
{
    KITLOG_APP("TeamEvent: notify_id={0} tid={1} code={2}") << event.notification_id << tid << event.res_code;
    const int id = event.notification_id;
    if (!Accepts(id, event.res_code))
        return;
    if (NeedsFirstAccount(id) && event.ids.empty()) {
        KITLOG_WAR("TeamEvent: notify_id={0} tid={1} names no account, dropped") << id << tid;
        return;
    }
    TeamService *teams = TeamService::GetInstance();
    SessionManager *sessions = SessionManager::GetInstance();
    const std::string first = event.ids.empty() ? std::string() : event.ids.front();
    const std::string attach = dvz::ToJsonText(event.attach);
    switch (id) {
    case kTeamNotifyInvite:
        KITLOG_APP("UITeamEventCallback invite : {0}") << attach;
        // The team goes to the service before the member queries start, so their answers concern a
        // team it has already been given.
        teams->InvokeAddTeam(tid, info);
        for (const std::string &accid : event.ids)
            QueryMemberThen(tid, accid, [tid](const dvz::TeamMemberProperty &member) {
                TeamService::GetInstance()->InvokeAddTeamMember(tid, member);
            });
        break;
    case kTeamNotifyKick:
        KITLOG_APP("UITeamEventCallback Kick : {0}") << attach;
        for (const std::string &accid : event.ids) {
            teams->InvokeRemoveTeamMember(tid, accid);
            // When the user is among those kicked, the team itself goes too. With ids {A, B} and B
            // logged in, A is removed, then B, then the team.
            if (LoginManager::GetInstance()->IsSelf(accid))
                teams->InvokeRemoveTeam(tid);
        }
        break;
    case kTeamNotifyLeave:
        teams->InvokeRemoveTeamMember(tid, first);
        if (LoginManager::GetInstance()->IsSelf(first))
            teams->InvokeRemoveTeam(tid);
        break;
    case kTeamNotifyUpdate:
        if (SessionForm *form = OpenTeamWindow(tid))
            form->QueryTeamInfo();
        // Started whether or not a window is open, so the service also refreshes teams nobody is
        // looking at.
        teams->QueryTeamInfoOnline(tid);
        break;
    case kTeamNotifyDismiss:
        teams->InvokeRemoveTeam(tid);
        break;
    case kTeamNotifyApplyPass:
        teams->InvokeAddTeam(tid, info);
        if (SessionForm *form = OpenTeamWindow(tid))
            form->QueryTeamMembers();
        break;
    case kTeamNotifyChangeOwner:
        teams->InvokeSetTeamOwner(tid, first);
        break;
    case kTeamNotifyAddManager:
    case kTeamNotifyRemoveManager:
        // Both ids share this loop; the last argument is true for adding a manager and false for
        // removing one.
        for (const std::string &accid : event.ids)
            teams->InvokeChangeTeamAdmin(tid, accid, id == kTeamNotifyAddManager);
        break;
    case kTeamNotifyAcceptInvitation:
        teams->InvokeAddTeam(tid, info);
        // If the accepting account owns the team, its session is opened. Any other account is
        // treated as a new member, whose record is fetched and added.
        if (info.GetOwnerID() == first)
            sessions->OpenSessionBox(tid, dvz::kDVZSessionTypeTeam, true);
        else
            QueryMemberThen(tid, first, [tid](const dvz::TeamMemberProperty &member) {
                TeamService::GetInstance()->InvokeAddTeamMember(tid, member);
            });
        break;
    case kTeamNotifyMuteMember:
    case kTeamNotifyMuteMemberSync:
        for (const std::string &accid : event.ids)
            teams->InvokeMuteMember(tid, accid, event.opt);
        break;
    case kTeamNotifySyncCreateTeam:
        teams->InvokeAddTeam(tid, info);
        break;
    case kTeamNotifyUpdateMember:
        // The new nick comes from the queried record, as the event only names the account.
        QueryMemberThen(tid, first, [](const dvz::TeamMemberProperty &member) {
            TeamService::GetInstance()->InvokeChangeTeamMember(member.tid, member.accid, member.nick);
        });
        break;
    case kTeamNotifyMyMemberChanged:
    case kTeamNotifyMemberUpdated:
        sessions->QueryMyTeamMemberInfo(tid);
        if (SessionForm *form = OpenTeamWindow(tid))
            form->QueryTeamMembers();
        break;
    case kTeamNotifyCreateTeam:
    case kTeamNotifyApplyJoin:
        // The team is added before its session opens, so the service has been given it by the time
        // the window is asked for.
        teams->InvokeAddTeam(tid, info);
        sessions->OpenSessionBox(tid, dvz::kDVZSessionTypeTeam, false);
        break;
    case kTeamNotifyQueryMembers:
        // The answer names its own team, so the lambda captures nothing; an empty list adds
        // nobody.
        dvz::Team::QueryTeamMembersAsync(tid, true,
            [](const std::string &answered, int, const std::list<dvz::TeamMemberProperty> &members) {
                for (const dvz::TeamMemberProperty &member : members)
                    TeamService::GetInstance()->InvokeAddTeamMember(answered, member);
            });
        sessions->QueryMyTeamMemberInfo(tid);
        break;
    default:
        break;
    }
}

} // namespace dvz_comp
