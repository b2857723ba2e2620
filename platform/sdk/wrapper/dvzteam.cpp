/*
 * Bridges the C entry points for teams, friends and users to typed C++ callbacks. A public method
 * turns its arguments into C strings or JSON text and passes a handler function plus a user-data
 * pointer that carries the caller's callback. When the SDK answers, the handler recovers the
 * callback from that pointer, parses the JSON into value types and posts a closure through
 * PostToUi. Requests pair Hold with Take, or a ProfileAsk with OnProfile, while registrations pair
 * Keep with Kept, so a handler must match the way its pointer was made. QueryTeamMemberBlock is
 * the exception: it returns its answer directly.
 */
#include <platform/sdk/wrapper/dvzteam.h>

#include <platform/kitbase/stringutil.h>
#include <platform/sdk/api/dvzapi.h>
#include <platform/sdk/wrapper/dvzcallback.h>
#include <platform/sdk/wrapper/dvzloader.h>

using namespace dvz::detail;

namespace dvz {

namespace {
    // Answers a single request whose result is a team event. The void pointer carries no type, so
    // the type named in Take must be the one the caller gave to Hold; here both are
    // TeamEventCallback. An empty callback ends the work without a post.
    void OnTeamEventOnce(const char *json, const void *ud)
    {
        const TeamEvent event = TeamEvent::FromJson(ParseJsonObject(Text(json)));
        const auto cb = Take<Team::TeamEventCallback>(ud);
        if (cb)
            PostToUi([cb, event] { cb(event); });
    }

    // Serves a registration, so it may run again with the same pointer. That is why it reads the
    // callback through Kept and not through Take.
    void OnTeamEventRegistered(const char *json, const void *ud)
    {
        const TeamEvent event = TeamEvent::FromJson(ParseJsonObject(Text(json)));
        const auto &cb = Kept<Team::TeamEventCallback>(ud);
        // Capturing the reference by name copies the function object, so the posted closure owns
        // its callback and does not refer back to the kept one.
        PostToUi([cb, event] { cb(event); });
    }

    void OnAllTeams(int count, const char *json, const void *ud)
    {
        const auto cb = Take<Team::QueryAllMyTeamsInfoCallback>(ud);
        // ParseTeamInfoList skips elements that are not objects, while count is passed on as
        // received. A count of 2 with one object and one null in the array therefore reaches cb as
        // 2 and a single team.
        const std::list<TeamInfo> teams = ParseTeamInfoList(Text(json));
        if (cb)
            PostToUi([cb, count, teams] { cb(count, teams); });
    }

    void OnTeamInfo(const char *tid, const char *json, const void *ud)
    {
        const auto cb = Take<Team::QueryTeamInfoCallback>(ud);
        // The id is copied into a string because the closure runs later, when the C pointer may no
        // longer be valid.
        const std::string id = Text(tid);
        const TeamInfo info = TeamInfo::FromJson(ParseJsonObject(Text(json)));
        if (cb)
            PostToUi([cb, id, info] { cb(id, info); });
    }

    void OnMembers(const char *tid, int count, const char *json, const void *ud)
    {
        const auto cb = Take<Team::QueryTeamMembersCallback>(ud);
        const std::string id = Text(tid);
        std::list<TeamMemberProperty> members;
        // An element that is not an object is read as an empty object and still adds a member with
        // empty fields, so the list is as long as the JSON array.
        for (const QJsonValue &v : ParseJsonArray(Text(json)))
            members.push_back(TeamMemberProperty::FromJson(v.toObject()));
        if (cb)
            PostToUi([cb, id, count, members] { cb(id, count, members); });
    }

    void OnMember(const char *json, const void *ud)
    {
        const auto cb = Take<Team::QueryTeamMemberCallback>(ud);
        const TeamMemberProperty member = TeamMemberProperty::FromJson(ParseJsonObject(Text(json)));
        if (cb)
            PostToUi([cb, member] { cb(member); });
    }

    void OnFriendChange(const char *json, const void *ud)
    {
        const FriendChangeEvent event = FriendChangeEvent::FromJson(ParseJsonObject(Text(json)));
        const auto &cb = Kept<Friend::FriendChangeCallback>(ud);
        PostToUi([cb, event] { cb(event); });
    }

    // Keeps the requested account id next to the callback, because the handler for a profile
    // answer gets no id argument while GetProfileCallback expects one.
    struct ProfileAsk
    {
        std::string accid;
        Friend::GetProfileCallback cb;
    };

    void OnProfile(const char *json, const void *ud)
    {
        // Takes ownership of the object allocated in GetFriendProfile and deletes it when this
        // handler returns, so a given pointer must arrive here just once.
        std::unique_ptr<ProfileAsk> ask(static_cast<ProfileAsk *>(const_cast<void *>(ud)));
        const FriendProfile profile = FriendProfile::FromJson(ParseJsonObject(Text(json)));
        if (ask && ask->cb) {
            // Both values are copied out because the ProfileAsk is gone by the time the posted
            // closure may run.
            auto cb = ask->cb;
            const std::string accid = ask->accid;
            PostToUi([cb, accid, profile] { cb(accid, profile); });
        }
    }

    // The list is parsed whatever the code is, and both go to cb. A receiver has to look at the
    // code before it reads an empty list as having no friends.
    void OnFriendList(int code, const char *json, const void *ud)
    {
        const auto cb = Take<Friend::GetFriendsListCallback>(ud);
        std::list<FriendProfile> list;
        for (const QJsonValue &v : ParseJsonArray(Text(json)))
            list.push_back(FriendProfile::FromJson(v.toObject()));
        if (cb)
            PostToUi([cb, code, list] { cb(code, list); });
    }

    void OnCardsChanged(const char *json, const void *ud)
    {
        const auto cards = UserNameCard::ListFromJson(ParseJsonArray(Text(json)));
        const auto &cb = Kept<User::UserNameCardChangedCallback>(ud);
        PostToUi([cb, cards] { cb(cards); });
    }

    void OnRelationship(const char *json, const void *ud)
    {
        const auto event = SpecialRelationshipChangeEvent::FromJson(ParseJsonObject(Text(json)));
        const auto &cb = Kept<User::SpecialRelationshipChangedCallback>(ud);
        PostToUi([cb, event] { cb(event); });
    }

    // Serves the local and the online card query alike, so the callback cannot tell from its
    // argument which of the two was asked.
    void OnCards(const char *json, const void *ud)
    {
        const auto cb = Take<User::GetUserNameCardCallback>(ud);
        const auto cards = UserNameCard::ListFromJson(ParseJsonArray(Text(json)));
        if (cb)
            PostToUi([cb, cards] { cb(cards); });
    }

    void OnBlackMute(int code, const char *json, const void *ud)
    {
        const auto cb = Take<User::GetBlackMuteListCallback>(ud);
        const auto list = BlackMuteListInfo::ListFromJson(ParseJsonArray(Text(json)));
        if (cb)
            PostToUi([cb, code, list] { cb(code, list); });
    }

    // Order and duplicates are kept, and an empty list gives "[]" rather than an empty text.
    std::string AccidsJson(const std::list<std::string> &accids)
    {
        QJsonArray array;
        for (const std::string &accid : accids)
            array.append(kitbase::UTF8ToQString(accid));
        return ToJsonText(array);
    }

} // namespace

void Team::RegTeamEventCb(const TeamEventCallback &cb, const std::string &ext)
{
    // Nothing is registered when the entry is missing or cb is empty, and the void return does not
    // tell the caller. Passing an empty callback therefore does not clear one that was registered
    // before.
    if (auto fn = DVZ_ENTRY(dvz_team_reg_team_event_cb); fn && cb)
        fn(ext.c_str(), &OnTeamEventRegistered, Keep(cb));
}

bool Team::QueryAllMyTeamsInfoAsync(const QueryAllMyTeamsInfoCallback &cb, const std::string &ext)
{
    // DVZ_CALL has to supply the return value, since the body has no return statement of its own.
    DVZ_CALL(dvz_team_query_all_my_teams_info_async, ext.c_str(), &OnAllTeams, Hold(cb));
}

bool Team::QueryTeamInfoAsync(const std::string &tid, const QueryTeamInfoCallback &cb, const std::string &ext)
{
    DVZ_CALL(dvz_team_query_team_info_async, tid.c_str(), ext.c_str(), &OnTeamInfo, Hold(cb));
}

bool Team::QueryTeamInfoOnlineAsync(
    const std::string &tid, const TeamEventCallback &cb, const std::string &ext)
{
    DVZ_CALL(dvz_team_query_team_info_online_async, tid.c_str(), ext.c_str(), &OnTeamEventOnce, Hold(cb));
}

bool Team::QueryTeamMembersAsync(
    const std::string &tid, bool includeUserInfo, const QueryTeamMembersCallback &cb, const std::string &ext)
{
    DVZ_CALL(
        dvz_team_query_team_members_async, tid.c_str(), includeUserInfo, ext.c_str(), &OnMembers, Hold(cb));
}

bool Team::QueryTeamMemberAsync(const std::string &tid, const std::string &accid,
    const QueryTeamMemberCallback &cb, const std::string &ext)
{
    DVZ_CALL(dvz_team_query_team_member_async, tid.c_str(), accid.c_str(), ext.c_str(), &OnMember, Hold(cb));
}

TeamMemberProperty Team::QueryTeamMemberBlock(const std::string &tid, const std::string &accid)
{
    auto fn = DVZ_ENTRY(dvz_team_query_team_member_block);
    // A missing entry gives a default-constructed member and no error, so the caller can only
    // judge the result by its fields.
    if (!fn)
        return TeamMemberProperty();
    return TeamMemberProperty::FromJson(ParseJsonObject(Text(fn(tid.c_str(), accid.c_str()))));
}

bool Team::UpdateTeamInfoAsync(
    const std::string &tid, const TeamInfo &info, const TeamEventCallback &cb, const std::string &ext)
{
    // The JSON text is a temporary string, so its pointer is valid only until the end of the full
    // expression that uses it.
    DVZ_CALL(dvz_team_update_team_info_async, tid.c_str(), ToJsonText(info.ToJson()).c_str(), ext.c_str(),
        &OnTeamEventOnce, Hold(cb));
}

bool Team::MuteMemberAsync(const std::string &tid, const std::string &accid, bool setMute,
    const TeamEventCallback &cb, const std::string &ext)
{
    DVZ_CALL(dvz_team_mute_member_async, tid.c_str(), accid.c_str(), setMute, ext.c_str(), &OnTeamEventOnce,
        Hold(cb));
}

bool Team::PassJoinApplyAsync(
    const std::string &tid, const std::string &applicant, const TeamEventCallback &cb, const std::string &ext)
{
    DVZ_CALL(dvz_team_pass_join_apply_async, tid.c_str(), applicant.c_str(), ext.c_str(), &OnTeamEventOnce,
        Hold(cb));
}

bool Team::RejectJoinApplyAsync(const std::string &tid, const std::string &applicant,
    const std::string &reason, const TeamEventCallback &cb, const std::string &ext)
{
    DVZ_CALL(dvz_team_reject_join_apply_async, tid.c_str(), applicant.c_str(), reason.c_str(), ext.c_str(),
        &OnTeamEventOnce, Hold(cb));
}

bool Team::AcceptInvitationAsync(
    const std::string &tid, const std::string &inviter, const TeamEventCallback &cb, const std::string &ext)
{
    DVZ_CALL(dvz_team_accept_invitation_async, tid.c_str(), inviter.c_str(), ext.c_str(), &OnTeamEventOnce,
        Hold(cb));
}

bool Team::RejectInvitationAsync(const std::string &tid, const std::string &inviter,
    const std::string &reason, const TeamEventCallback &cb, const std::string &ext)
{
    DVZ_CALL(dvz_team_reject_invitation_async, tid.c_str(), inviter.c_str(), reason.c_str(), ext.c_str(),
        &OnTeamEventOnce, Hold(cb));
}

void Friend::RegChangeCb(const FriendChangeCallback &cb, const std::string &ext)
{
    if (auto fn = DVZ_ENTRY(dvz_friend_reg_changed_cb); fn && cb)
        fn(ext.c_str(), &OnFriendChange, Keep(cb));
}

bool Friend::GetFriendProfile(const std::string &accid, const GetProfileCallback &cb, const std::string &ext)
{
    // Uses a ProfileAsk where the other requests use Hold. OnProfile casts the pointer back to
    // that type and deletes it, so the two must change together.
    DVZ_CALL(dvz_friend_get_profile, accid.c_str(), ext.c_str(), &OnProfile, new ProfileAsk {accid, cb});
}

bool Friend::GetList(const GetFriendsListCallback &cb, const std::string &ext)
{
    DVZ_CALL(dvz_friend_get_list, ext.c_str(), &OnFriendList, Hold(cb));
}

void User::RegUserNameCardChangedCb(const UserNameCardChangedCallback &cb, const std::string &ext)
{
    if (auto fn = DVZ_ENTRY(dvz_user_reg_user_name_card_changed_cb); fn && cb)
        fn(ext.c_str(), &OnCardsChanged, Keep(cb));
}

void User::RegSpecialRelationshipChangedCb(
    const SpecialRelationshipChangedCallback &cb, const std::string &ext)
{
    if (auto fn = DVZ_ENTRY(dvz_user_reg_special_relationship_changed_cb); fn && cb)
        fn(ext.c_str(), &OnRelationship, Keep(cb));
}

bool User::GetUserNameCard(
    const std::list<std::string> &accids, const GetUserNameCardCallback &cb, const std::string &ext)
{
    DVZ_CALL(dvz_user_get_user_name_card, AccidsJson(accids).c_str(), ext.c_str(), &OnCards, Hold(cb));
}

bool User::GetUserNameCardOnline(
    const std::list<std::string> &accids, const GetUserNameCardCallback &cb, const std::string &ext)
{
    // Returns before Hold, so for 151 accounts the result is false and cb is neither stored nor
    // run. The cast makes both sides of the comparison unsigned.
    if (accids.size() > size_t(kMaxOnlineQuery))
        return false;
    DVZ_CALL(dvz_user_get_user_name_card_online, AccidsJson(accids).c_str(), ext.c_str(), &OnCards, Hold(cb));
}

bool User::GetMuteAndBlacklist(const GetBlackMuteListCallback &cb, const std::string &ext)
{
    DVZ_CALL(dvz_user_get_mute_blacklist, ext.c_str(), &OnBlackMute, Hold(cb));
}

} // namespace dvz
