// Entry points of the team family.
#include <platform/sdk/api/dvzlink.h>
#include <platform/sdk/dvz/linked.h>
#include <platform/sdk/dvz/server.h>

using namespace dvzsim;

namespace {
// Team notification ids of the events answered here.
enum TeamNotify {
    // Also labels the answer to dvz_team_query_team_info_online_async, which changes nothing.
    kNotifyInfoUpdated = 3,
    kNotifyPassApply = 5,
    kNotifyAcceptInvite = 9,
    kNotifyMuteMember = 10,
    kNotifyRejectApply = 2002,
    kNotifyRejectInvite = 2003,
};

// Hands one event to the caller first and then, if push is set, to the registered team callback.
// The code is read from the event itself, so a failed request reaches only its caller, even where
// push is true.
void SendEvent(Server &s, dvz_json_cb_func cb, const void *ud, const QJsonObject &event, bool push)
{
    const std::string text = ToText(event);
    if (cb)
        cb(text.c_str(), ud);
    if (push && event.value(QStringLiteral("code")).toInt() == kOk)
        s.Fire<dvz_json_cb_func>("dvz_team_reg_team_event_cb", text.c_str());
}

// Starts the record of a call: the team id and, if a key is given, one more text field. Callers
// add the rest themselves.
QJsonObject Args(const char *tid, const char *key = nullptr, const char *value = nullptr)
{
    QJsonObject args;
    args.insert(QStringLiteral("tid"), Str(tid));
    if (key)
        args.insert(QLatin1String(key), Str(value));
    return args;
}

// What a change of the team tells its chat: a team notification of the
// account, as every member's client receives it ("id" the kind, "data" its
// details).
void NoticeToTeam(Server &s, const QString &tid, int id, const QJsonObject &data)
{
    QJsonObject attach;
    attach.insert(QStringLiteral("id"), id);
    attach.insert(QStringLiteral("data"), data);
    // Here to_type 1 goes with a team id in to_accid. The details travel in msg_attach as JSON
    // text inside the JSON message, not as a nested object.
    QJsonObject msg;
    msg.insert(QStringLiteral("to_type"), 1);
    msg.insert(QStringLiteral("to_accid"), tid);
    msg.insert(QStringLiteral("from_id"), s.account);
    msg.insert(QStringLiteral("msg_type"), 5);
    msg.insert(QStringLiteral("msg_attach"), kitbase::UTF8ToQString(ToText(attach)));
    msg.insert(QStringLiteral("log_status"), 2);
    s.Deliver(msg);
}

// A team request of the linked mode: the relay checks and applies it and
// tells the members (the caller's clients too); `applied` follows here at
// once on success, then the caller's callback gets the relay's event.
void LinkedTeamRequest(Server &s, const char *kind, const QJsonObject &frame, int id, const QString &tid,
    dvz_json_cb_func cb, const void *ud, std::function<void()> applied = {})
{
    // The reply comes after this function has returned, so the lambda owns copies of the ids and
    // of applied.
    s.linked->Request(kind, frame, [&s, id, tid, cb, ud, applied](const QJsonObject &reply) {
        const int code = reply.value(QLatin1String(dvzlink::kCode)).toInt();
        // Runs before the caller's callback, so a query made from that callback already sees the
        // change. An empty applied is allowed and has to be tested, as calling an empty
        // std::function throws.
        if (code == kOk && applied)
            applied();
        QJsonObject event = s.TeamEventJson(code, id, tid,
            reply.value(QStringLiteral("event")).toObject().value(QStringLiteral("ids")).toArray());
        // flag and member are copied only when the relay sent them, so an event without them does
        // not carry null fields.
        const QJsonObject given = reply.value(QStringLiteral("event")).toObject();
        for (const char *key : {"flag", "member"})
            if (given.contains(QLatin1String(key)))
                event.insert(QLatin1String(key), given.value(QLatin1String(key)));
        // Not pushed to the registered callback: the relay tells the members itself, the caller's
        // clients included, and a push here would report the change twice.
        SendEvent(s, cb, ud, event, false);
    });
}

// Answers a join application or an invitation: accepted adds the member.
// The team's information with the changed fields (its id stays).
void ApplyTeamInfo(Server &s, const QString &team, const QJsonObject &change)
{
    // Merges into a copy and puts it back, so fields not named in the change keep their values.
    QJsonObject info = s.teams.value(team);
    for (auto it = change.begin(); it != change.end(); ++it)
        if (it.key() != QLatin1String("tid"))
            info.insert(it.key(), it.value());
    // Set after the loop, so an update_timetag inside the change does not win.
    info.insert(QStringLiteral("update_timetag"), s.Now());
    s.teams.insert(team, info);
}

// Shared body of the four join answers. self tells who would join: true means the account was
// invited and who is the inviter, false means who applied and the account decides. accept says yes
// or no, and id names the event sent back.
void AnswerJoin(const char *entry, const char *tid, const char *who, bool accept, int id, bool self,
    dvz_json_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    s.Record(entry, Args(tid, "accid", who));
    const int set = s.TakeResult(entry);
    const QString team = Str(tid);
    const QString other = Str(who);
    s.Post(entry, [&s, team, other, accept, id, self, cb, ud, set] {
        // For an accepted invitation from X, the account is added to the team and X is not. For an
        // accepted application from X, X is added.
        const QString joining = self ? s.account : other;
        if (s.linked && set == kOk) {
            // Four request kinds for the four cases. The other party goes to the relay as inviter
            // or as applicant to match.
            const char *kind = self ? (accept ? dvzlink::kTeamAcceptInvite : dvzlink::kTeamRejectInvite)
                                    : (accept ? dvzlink::kTeamPassApply : dvzlink::kTeamRejectApply);
            LinkedTeamRequest(s, kind,
                {{QStringLiteral("tid"), team},
                    {self ? QStringLiteral("inviter") : QStringLiteral("applicant"), other}},
                id, team, cb, ud, [&s, team, joining, accept] {
                    // The member may already be here when the reply arrives, so the check keeps
                    // AddTeamMember from running for somebody who is in the team.
                    if (accept && !s.IsMember(team, joining))
                        s.AddTeamMember(team, joining);
                });
            return;
        }
        // The membership check needs accept, so rejecting an existing member still ends in kOk.
        // Accepting one gives kAlreadyMember, which adds nobody but is remembered below as an
        // answered application.
        int code = set;
        if (code == kOk && !s.teams.contains(team))
            code = kNotExist;
        else if (code == kOk && accept && s.IsMember(team, joining))
            code = kAlreadyMember;
        if (code == kOk && accept)
            s.AddTeamMember(team, joining);
        // An application of another account, answered: it does not come again.
        if (!self && (code == kOk || code == kAlreadyMember))
            s.RememberAnswer(team, joining, accept);
        // accept doubles as the push flag: a new member is announced through the registered
        // callback, while a rejection goes to the caller alone.
        SendEvent(s, cb, ud, s.TeamEventJson(code, id, team, QJsonArray {joining}), accept);
    });
}
} // namespace

extern "C" {

// The name must match the one SendEvent fires.
DVZ_EXPORT void dvz_team_reg_team_event_cb(const char *, dvz_json_cb_func cb, const void *ud)
{
    Server::Get().Register("dvz_team_reg_team_event_cb", reinterpret_cast<void *>(cb), ud);
}

DVZ_EXPORT void dvz_team_query_all_my_teams_info_async(
    const char *, dvz_team_query_all_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    s.Record("dvz_team_query_all_my_teams_info_async", {});
    s.Post("dvz_team_query_all_my_teams_info_async", [&s, cb, ud] {
        QJsonArray list;
        // A team that is merely known in s.teams is left out; the account has to be among its
        // members.
        for (auto it = s.teams.begin(); it != s.teams.end(); ++it)
            if (s.IsMember(it.key(), s.account))
                list.append(it.value());
        if (cb) {
            const std::string text = ToText(list);
            cb(list.size(), text.c_str(), ud);
        }
    });
}

DVZ_EXPORT void dvz_team_query_team_info_async(
    const char *tid, const char *, dvz_team_info_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    s.Record("dvz_team_query_team_info_async", Args(tid));
    const QString team = Str(tid);
    s.Post("dvz_team_query_team_info_async", [&s, team, cb, ud] {
        if (!cb)
            return;
        // Must come before the read, so that a team it brings in is found. If the team stays
        // unknown, the callback still comes, with an empty object.
        s.LearnTeam(team);
        const std::string id = Std(team);
        const std::string text = ToText(s.teams.value(team));
        cb(id.c_str(), text.c_str(), ud);
    });
}

DVZ_EXPORT void dvz_team_query_team_info_online_async(
    const char *tid, const char *, dvz_json_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    s.Record("dvz_team_query_team_info_online_async", Args(tid));
    const int set = s.TakeResult("dvz_team_query_team_info_online_async");
    const QString team = Str(tid);
    s.Post("dvz_team_query_team_info_online_async", [&s, team, cb, ud, set] {
        // LearnTeam is not tried after a preset failure. If it finds no team, a preset kOk becomes
        // kNotExist.
        const int code = (set == kOk && !s.LearnTeam(team)) ? int(kNotExist) : set;
        // Asking changes nothing in the team, so the event goes to the caller only.
        SendEvent(s, cb, ud, s.TeamEventJson(code, kNotifyInfoUpdated, team), false);
    });
}

DVZ_EXPORT void dvz_team_query_team_members_async(
    const char *tid, bool include_user_info, const char *, dvz_team_members_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    QJsonObject args = Args(tid);
    args.insert(QStringLiteral("include_user_info"), include_user_info);
    s.Record("dvz_team_query_team_members_async", args);
    const QString team = Str(tid);
    s.Post("dvz_team_query_team_members_async", [&s, team, include_user_info, cb, ud] {
        // Called first so that the members of a team it brings in are listed. A team without
        // members here gives a count of 0 and an empty list.
        s.LearnTeam(team);
        QJsonArray list;
        // Each member is a copy on purpose: user_info is added for this answer and must not get
        // into s.members.
        for (QJsonObject member : s.members.value(team)) {
            if (include_user_info)
                member.insert(QStringLiteral("user_info"),
                    s.NameCard(member.value(QStringLiteral("accid")).toString()));
            list.append(member);
        }
        if (cb) {
            const std::string id = Std(team);
            const std::string text = ToText(list);
            cb(id.c_str(), list.size(), text.c_str(), ud);
        }
    });
}

DVZ_EXPORT void dvz_team_query_team_member_async(
    const char *tid, const char *accid, const char *, dvz_json_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    s.Record("dvz_team_query_team_member_async", Args(tid, "accid", accid));
    const QString team = Str(tid);
    const QString who = Str(accid);
    s.Post("dvz_team_query_team_member_async", [&s, team, who, cb, ud] {
        if (!cb)
            return;
        // An unknown team or account gives an empty object, not an error.
        const std::string text = ToText(s.members.value(team).value(who));
        cb(text.c_str(), ud);
    });
}

// Answers on the calling thread instead of through a posted task, and therefore takes the lock
// itself. An unknown team or member gives an empty object here too.
DVZ_EXPORT const char *dvz_team_query_team_member_block(const char *tid, const char *accid)
{
    Server &s = Server::Get();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    return ReturnText(ToText(s.members.value(Str(tid)).value(Str(accid))));
}

DVZ_EXPORT void dvz_team_update_team_info_async(
    const char *tid, const char *info_json, const char *, dvz_json_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    QJsonObject args = Args(tid);
    args.insert(QStringLiteral("info"), ParseObject(info_json));
    s.Record("dvz_team_update_team_info_async", args);
    const int set = s.TakeResult("dvz_team_update_team_info_async");
    const QString team = Str(tid);
    const QJsonObject change = ParseObject(info_json);
    s.Post("dvz_team_update_team_info_async", [&s, team, change, cb, ud, set] {
        // The role is not checked on this side when linked. The relay decides, and the change is
        // merged here only after it agreed.
        if (s.linked && set == kOk) {
            LinkedTeamRequest(s, dvzlink::kTeamUpdate,
                {{QStringLiteral("tid"), team}, {QStringLiteral("info"), change}}, kNotifyInfoUpdated, team,
                cb, ud, [&s, team, change] { ApplyTeamInfo(s, team, change); });
            return;
        }
        int code = set;
        // Someone who is not in the team has no type and reads as 0, which the check below refuses
        // along with every value but 1 and 2. The check for the team comes first, so an unknown
        // team gives kNotExist and not kForbidden.
        const int role = s.members.value(team).value(s.account).value(QStringLiteral("type")).toInt();
        if (code == kOk && !s.teams.contains(team))
            code = kNotExist;
        else if (code == kOk && role != 1 && role != 2)
            code = kForbidden;
        if (code == kOk) {
            ApplyTeamInfo(s, team, change);
            // The tid is taken out because the team is already named by the first argument of
            // KeepTeamChange.
            QJsonObject kept = change;
            kept.remove(QStringLiteral("tid"));
            s.KeepTeamChange(team, kept);
        }
        // Sent for failures too, so the caller always gets its answer; SendEvent holds the push
        // back unless the code is kOk. The message in the team's chat follows only on success.
        SendEvent(s, cb, ud, s.TeamEventJson(code, kNotifyInfoUpdated, team), true);
        if (code == kOk)
            NoticeToTeam(s, team, kNotifyInfoUpdated, {});
    });
}

DVZ_EXPORT void dvz_team_mute_member_async(
    const char *tid, const char *accid, bool set_mute, const char *, dvz_json_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    QJsonObject args = Args(tid, "accid", accid);
    args.insert(QStringLiteral("set_mute"), set_mute);
    s.Record("dvz_team_mute_member_async", args);
    const int set = s.TakeResult("dvz_team_mute_member_async");
    const QString team = Str(tid);
    const QString who = Str(accid);
    s.Post("dvz_team_mute_member_async", [&s, team, who, set_mute, cb, ud, set] {
        if (s.linked && set == kOk) {
            LinkedTeamRequest(s, dvzlink::kTeamMute,
                {{QStringLiteral("tid"), team}, {QStringLiteral("accid"), who},
                    {QStringLiteral("mute"), set_mute}},
                kNotifyMuteMember, team, cb, ud, [&s, team, who, set_mute] {
                    // Read, change and write back: value() gives a copy, so setting mute on it
                    // alone would leave the stored member as it was.
                    QJsonObject member = s.members.value(team).value(who);
                    member.insert(QStringLiteral("mute"), set_mute);
                    s.members[team].insert(who, member);
                });
            return;
        }
        int code = set;
        // The same rule as for changing the team's information: only types 1 and 2 may mute. The
        // target is checked before the caller's role, so muting someone outside the team gives
        // kNotExist whatever the role is.
        const int role = s.members.value(team).value(s.account).value(QStringLiteral("type")).toInt();
        if (code == kOk && !s.IsMember(team, who))
            code = kNotExist;
        else if (code == kOk && role != 1 && role != 2)
            code = kForbidden;
        QJsonObject event = s.TeamEventJson(code, kNotifyMuteMember, team, QJsonArray {who});
        if (code == kOk) {
            QJsonObject member = s.members.value(team).value(who);
            member.insert(QStringLiteral("mute"), set_mute);
            s.members[team].insert(who, member);
            // The event gets the member as it is after the change, and only on success. flag is
            // set in either case, so a failed call still says what was asked.
            event.insert(QStringLiteral("member"), member);
        }
        event.insert(QStringLiteral("flag"), set_mute);
        SendEvent(s, cb, ud, event, true);
        // The chat message comes after the event and gives mute as 1 or 0, while the event and the
        // stored member hold a bool.
        if (code == kOk)
            NoticeToTeam(s, team, kNotifyMuteMember,
                QJsonObject {{QStringLiteral("id"), who}, {QStringLiteral("mute"), set_mute ? 1 : 0}});
    });
}

// The applicant is the one who joins, hence false for self. The answer is also remembered, so the
// application does not return.
DVZ_EXPORT void dvz_team_pass_join_apply_async(
    const char *tid, const char *applicant, const char *, dvz_json_cb_func cb, const void *ud)
{
    AnswerJoin("dvz_team_pass_join_apply_async", tid, applicant, true, kNotifyPassApply, false, cb, ud);
}

// Nobody is added and nothing is pushed, but without the relay the refusal is remembered just like
// an acceptance.
DVZ_EXPORT void dvz_team_reject_join_apply_async(
    const char *tid, const char *applicant, const char *, const char *, dvz_json_cb_func cb, const void *ud)
{
    AnswerJoin("dvz_team_reject_join_apply_async", tid, applicant, false, kNotifyRejectApply, false, cb, ud);
}

// With self true the account joins. The inviter is recorded under the key accid, as an applicant
// would be.
DVZ_EXPORT void dvz_team_accept_invitation_async(
    const char *tid, const char *inviter, const char *, dvz_json_cb_func cb, const void *ud)
{
    AnswerJoin("dvz_team_accept_invitation_async", tid, inviter, true, kNotifyAcceptInvite, true, cb, ud);
}

// Changes no membership. Without the relay, the event's ids name the account, which stays out, and
// not the inviter.
DVZ_EXPORT void dvz_team_reject_invitation_async(
    const char *tid, const char *inviter, const char *, const char *, dvz_json_cb_func cb, const void *ud)
{
    AnswerJoin("dvz_team_reject_invitation_async", tid, inviter, false, kNotifyRejectInvite, true, cb, ud);
}

} // extern "C"
