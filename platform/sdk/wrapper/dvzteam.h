// dvz wrapper: the team, friend and user families of the SDK. Every handler,
// team answers included, runs on kit thread 0 (the GUI thread).
#pragma once

#include <platform/sdk/wrapper/dvztypes.h>

#include <functional>
#include <list>
#include <string>

namespace dvz {

// Groups static calls, so no instance is needed and a request about one team names it by tid. The
// bool result and the callback are separate answers: the bool comes back at once, while the
// outcome arrives later through cb.
class Team
{
public:
    using TeamEventCallback = std::function<void(const TeamEvent &)>;
    using QueryAllMyTeamsInfoCallback = std::function<void(int count, const std::list<TeamInfo> &)>;
    using QueryTeamInfoCallback = std::function<void(const std::string &tid, const TeamInfo &)>;
    using QueryTeamMembersCallback
        = std::function<void(const std::string &tid, int count, const std::list<TeamMemberProperty> &)>;
    using QueryTeamMemberCallback = std::function<void(const TeamMemberProperty &)>;

    // Receives events through a standing callback. The answer to a request below goes to the
    // callback given with that request.
    static void RegTeamEventCb(const TeamEventCallback &cb, const std::string &ext = "");
    static bool QueryAllMyTeamsInfoAsync(const QueryAllMyTeamsInfoCallback &cb, const std::string &ext = "");
    static bool QueryTeamInfoAsync(
        const std::string &tid, const QueryTeamInfoCallback &cb, const std::string &ext = "");
    // The answer is a TeamEvent, not a bare TeamInfo: look at res_code first, then read the data
    // from team_info.
    static bool QueryTeamInfoOnlineAsync(
        const std::string &tid, const TeamEventCallback &cb, const std::string &ext = "");
    // User data found in an answer ends up as raw JSON in the user_info field of the member it
    // belongs to.
    static bool QueryTeamMembersAsync(const std::string &tid, bool includeUserInfo,
        const QueryTeamMembersCallback &cb, const std::string &ext = "");
    // The callback gets no separate ids, so a receiver with several requests open must tell them
    // apart by the tid and accid inside the member.
    static bool QueryTeamMemberAsync(const std::string &tid, const std::string &accid,
        const QueryTeamMemberCallback &cb, const std::string &ext = "");
    // Read from the local store at once.
    static TeamMemberProperty QueryTeamMemberBlock(const std::string &tid, const std::string &accid);
    static bool UpdateTeamInfoAsync(const std::string &tid, const TeamInfo &info, const TeamEventCallback &cb,
        const std::string &ext = "");
    // setMute carries the wanted state, so the same call serves both directions.
    static bool MuteMemberAsync(const std::string &tid, const std::string &accid, bool setMute,
        const TeamEventCallback &cb, const std::string &ext = "");
    static bool PassJoinApplyAsync(const std::string &tid, const std::string &applicant,
        const TeamEventCallback &cb, const std::string &ext = "");
    // The ids and the reason are all plain strings, so swapped arguments still compile; keep to
    // the order tid, applicant, reason.
    static bool RejectJoinApplyAsync(const std::string &tid, const std::string &applicant,
        const std::string &reason, const TeamEventCallback &cb, const std::string &ext = "");
    static bool AcceptInvitationAsync(const std::string &tid, const std::string &inviter,
        const TeamEventCallback &cb, const std::string &ext = "");
    static bool RejectInvitationAsync(const std::string &tid, const std::string &inviter,
        const std::string &reason, const TeamEventCallback &cb, const std::string &ext = "");
};

// Offers one standing callback for changes and two requests for reading. GetFriendsListCallback
// gets a result code, but GetProfileCallback does not.
class Friend
{
public:
    using FriendChangeCallback = std::function<void(const FriendChangeEvent &)>;
    using GetProfileCallback = std::function<void(const std::string &accid, const FriendProfile &)>;
    using GetFriendsListCallback = std::function<void(int code, const std::list<FriendProfile> &)>;

    static void RegChangeCb(const FriendChangeCallback &cb, const std::string &ext = "");
    // The accid given to cb is the one passed here, not one read from the answer. The profile's
    // value_available_flag shows which fields the answer held.
    static bool GetFriendProfile(
        const std::string &accid, const GetProfileCallback &cb, const std::string &ext = "");
    static bool GetList(const GetFriendsListCallback &cb, const std::string &ext = "");
};

class User
{
public:
    using UserNameCardChangedCallback = std::function<void(const std::list<UserNameCard> &)>;
    using SpecialRelationshipChangedCallback = std::function<void(const SpecialRelationshipChangeEvent &)>;
    using GetUserNameCardCallback = std::function<void(const std::list<UserNameCard> &)>;
    using GetBlackMuteListCallback = std::function<void(int code, const std::list<BlackMuteListInfo> &)>;
    // The limit is inclusive: a list of exactly 150 is passed on. A longer one is not split here,
    // so the caller has to do that.
    static constexpr int kMaxOnlineQuery = 150;

    static void RegUserNameCardChangedCb(const UserNameCardChangedCallback &cb, const std::string &ext = "");
    // An event holds either a change to one account or whole lists, so a handler must look at its
    // type before reading the other fields.
    static void RegSpecialRelationshipChangedCb(
        const SpecialRelationshipChangedCallback &cb, const std::string &ext = "");
    // Local cards; unknown accounts are left out.
    static bool GetUserNameCard(
        const std::list<std::string> &accids, const GetUserNameCardCallback &cb, const std::string &ext = "");
    // At most kMaxOnlineQuery accounts per call.
    static bool GetUserNameCardOnline(
        const std::list<std::string> &accids, const GetUserNameCardCallback &cb, const std::string &ext = "");
    // Both relations arrive in one list, where an entry has its own black and mute flags.
    static bool GetMuteAndBlacklist(const GetBlackMuteListCallback &cb, const std::string &ext = "");
};

} // namespace dvz
