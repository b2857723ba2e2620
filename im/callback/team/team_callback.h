// Where the SDK's team events enter the IM side. Every event (a push of the
// server, or the answer of a team operation) first asks the SDK for the
// team's info, then acts by its notification id: it updates the team
// service, refreshes the team's open chat window or opens one. A result code
// the id does not accept drops the event (logged). Events that name "the
// first account" (2, 6, 9, 1001) but carry none are logged and dropped.
//
// Threads: GUI thread only (the SDK wrapper posts every event there).
#pragma once

#include <platform/sdk/wrapper/dvztypes.h>

#include <string>

namespace dvz_comp {

// Team notification ids handled here.
enum TeamNotifyId {
    kTeamNotifyInvite = 0,
    kTeamNotifyKick = 1,
    kTeamNotifyLeave = 2,
    kTeamNotifyUpdate = 3,
    kTeamNotifyDismiss = 4,
    kTeamNotifyApplyPass = 5,
    kTeamNotifyChangeOwner = 6,
    kTeamNotifyAddManager = 7,
    kTeamNotifyRemoveManager = 8,
    kTeamNotifyAcceptInvitation = 9,
    kTeamNotifyMuteMember = 10,
    kTeamNotifySyncCreateTeam = 1000,
    kTeamNotifyUpdateMember = 1001,
    kTeamNotifyMyMemberChanged = 1002,
    kTeamNotifyCreateTeam = 2000,
    kTeamNotifyApplyJoin = 2001,
    kTeamNotifyRejectApply = 2002,
    kTeamNotifyRejectInvitation = 2003,
    kTeamNotifyMemberUpdated = 2004,
    kTeamNotifyQueryMembers = 2007,
    kTeamNotifyMuteMemberSync = 2008,
};

void OnTeamEventCallback(const dvz::TeamEvent &event);
void UITeamEventCallback(const dvz::TeamEvent &event, const std::string &tid, const dvz::TeamInfo &info);

} // namespace dvz_comp
