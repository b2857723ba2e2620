// The relay's directory: each person's accounts, friends and teams from the
// records the web handlers write (through the IM seed the service builds of
// them), what changed since the relay last looked (told to the people
// concerned), and the team requests of the IM side.
#include <devservice/server/devservice.h>
#include <devservice/server/devstore.h>
#include <devservice/server/imrelay/imrelay.h>
#include <devservice/server/imrelay/relayconnection.h>
#include <devservice/server/imseed.h>

#include <platform/sdk/api/dvzlink.h>

#include <QJsonDocument>
#include <QUuid>

namespace {

using namespace relaycode;

// Answers an approval or an accepted invitation for someone who is already in the team; the team's
// row is not written then.
constexpr int kAlreadyMember = 809;

// Team notification ids (what the client's team event handling reads).
enum TeamNotify {
    kInvited = 0,
    kKicked = 1,
    kLeft = 2,
    kInfoUpdated = 3,
    kDismissed = 4,
    kApplyPassed = 5,
    kOwnerChanged = 6,
    kManagersAdded = 7,
    kManagersRemoved = 8,
    kInviteAccepted = 9,
    kMuted = 10,
    kApplyRejected = 2002,
    kInviteRejected = 2003,
};
// System message types of team applications and invitations.
constexpr int kSysmsgApplyRejected = 1;
constexpr int kSysmsgInviteRejected = 3;
// Counted in UTF-16 units by left(), which onTeamUpdate() uses to cut longer texts rather than
// refuse them.
constexpr int kMaxTeamTextChars = 2000;

const QString kTeamKey = QStringLiteral("team:");
const QString kCardKey = QStringLiteral("card:");
const QString kFriendsKey = QStringLiteral("friends:");
// Set once the first comparison has stored its snapshots. Until then the comparisons store what
// they find and tell nobody.
const QString kSeenKey = QStringLiteral("directory_seen");

// A member is either an object with an "accid" or the bare id as a string.
QString idOf(const QJsonValue &member)
{
    return member.isObject() ? member.toObject().value(QStringLiteral("accid")).toString()
                             : member.toString();
}

// The members of a team entry of the seed, its owner first.
QStringList memberIds(const QJsonObject &team)
{
    QStringList ids;
    const QString owner = team.value(QStringLiteral("owner")).toString();
    if (!owner.isEmpty())
        ids.append(owner);
    // The owner may be listed among the members too; contains() keeps such an id from appearing
    // twice.
    for (const QJsonValue &member : team.value(QStringLiteral("members")).toArray()) {
        const QString id = idOf(member);
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

// The members of an entry with one of their flags set ("type" 2 managers, "mute").
QStringList flagged(const QJsonObject &team, const char *key)
{
    QStringList ids;
    for (const QJsonValue &member : team.value(QStringLiteral("members")).toArray()) {
        const QJsonObject entry = member.toObject();
        const QJsonValue value = entry.value(QLatin1String(key));
        // Takes a flag that is true or the number 2; any other number does not count. A member
        // given as a bare string has no flags.
        if (value.toBool() || value.toInt() == 2)
            ids.append(entry.value(QStringLiteral("accid")).toString());
    }
    return ids;
}

// Keeps the order of the first list: 1, 2, 3 minus 2 gives 1, 3.
QStringList minus(const QStringList &a, const QStringList &b)
{
    QStringList out;
    for (const QString &x : a)
        if (!b.contains(x))
            out.append(x);
    return out;
}

QJsonArray toArray(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// The service's rows hold ids as numbers while the seed and the frames hold them as text;
// idTexts() goes the other way.
QVariantList idList(const QStringList &ids)
{
    QVariantList out;
    for (const QString &id : ids)
        out.append(id.toLongLong());
    return out;
}

QStringList idTexts(const QVariant &list)
{
    QStringList out;
    for (const QVariant &id : list.toList())
        out.append(QString::number(id.toLongLong()));
    return out;
}

} // namespace

// Builds the seed again only when it was marked stale, and refills the lookups by team, peer and
// account with it, so that they always describe the same state. The reference is to m_seed itself,
// whose content changes at the next rebuild.
const QJsonObject &ImRelay::seed()
{
    if (m_seedStale) {
        m_seedStale = false;
        m_seed = QJsonDocument::fromJson(
            imseed::build(m_service.store(), m_service.baseUrl(), m_service.filesDir()))
                     .object();
        m_teamIndex.clear();
        for (const QJsonValue &value : m_seed.value(QStringLiteral("teams")).toArray()) {
            const QJsonObject team = value.toObject();
            m_teamIndex.insert(team.value(QStringLiteral("tid")).toString(), team);
        }
        m_peers.clear();
        for (const QJsonValue &value : m_seed.value(QStringLiteral("peers")).toArray())
            m_peers.insert(value.toObject().value(QStringLiteral("accid")).toString(), value.toObject());
        m_names.clear();
        for (const QJsonValue &value : m_seed.value(QStringLiteral("accounts")).toArray())
            m_names.insert(value.toObject().value(QStringLiteral("accid")).toString(),
                value.toObject().value(QStringLiteral("name")).toString());
    }
    return m_seed;
}

QString ImRelay::nameOf(const QString &accid)
{
    seed();
    return m_names.value(accid);
}

bool ImRelay::isPerson(const QString &accid)
{
    // Tests for the key, so an account with an empty name is still a person.
    seed();
    return m_names.contains(accid);
}

// An unknown team gives an empty object, which callers test with isEmpty(). The same object has no
// members, so isMember() is false for it.
QJsonObject ImRelay::team(const QString &tid)
{
    seed();
    return m_teamIndex.value(tid);
}

QStringList ImRelay::membersOf(const QString &tid)
{
    return memberIds(team(tid));
}

bool ImRelay::isMember(const QString &tid, const QString &account)
{
    return membersOf(tid).contains(account);
}

// Returns 1 for the owner, 2 for a manager, 0 for a plain member and -1 for anyone else. The owner
// is looked at first, so flags on the owner's own entry do not matter.
int ImRelay::roleOf(const QString &tid, const QString &account)
{
    const QJsonObject entry = team(tid);
    if (entry.value(QStringLiteral("owner")).toString() == account)
        return 1;
    if (!memberIds(entry).contains(account))
        return -1;
    return flagged(entry, "type").contains(account) ? 2 : 0;
}

// Cuts the seed down to what one account gets: friend rows that name it on either side, the teams
// it is in, and the earlier messages it took part in. The account list goes out whole.
QJsonObject ImRelay::directoryFor(const QString &account)
{
    const QJsonObject &all = seed();
    // The person's own friend rows last, so that their aliases hold.
    QJsonArray friends;
    QJsonArray own;
    for (const QJsonValue &value : all.value(QStringLiteral("friends")).toArray()) {
        const QJsonObject row = value.toObject();
        if (row.value(QStringLiteral("accid")).toString() == account)
            own.append(row);
        else if (row.value(QStringLiteral("peer")).toString() == account)
            friends.append(row);
    }
    for (const QJsonValue &row : qAsConst(own))
        friends.append(row);
    QJsonArray teams;
    for (const QJsonObject &entry : qAsConst(m_teamIndex))
        if (memberIds(entry).contains(account))
            teams.append(entry);
    QJsonArray messages;
    for (const QJsonValue &value : all.value(QStringLiteral("messages")).toArray()) {
        const QJsonObject msg = value.toObject();
        // An earlier one-to-one conversation is its owner's (its session the
        // other person); a team's belongs to every member.
        const QString session = msg.value(QStringLiteral("session_id")).toString();
        const QString from = msg.value(QStringLiteral("from_id")).toString();
        // In a one-to-one message the owner is the side that is not the session. With session 20,
        // a message from 20 to 10 belongs to 10, and so does one from 10 to 20.
        const bool mine = msg.value(QStringLiteral("to_type")).toInt() == 1
            ? isMember(msg.value(QStringLiteral("to_accid")).toString(), account)
            : (from == session ? msg.value(QStringLiteral("to_accid")).toString() : from) == account;
        if (mine)
            messages.append(msg);
    }
    return {{QStringLiteral("accounts"), all.value(QStringLiteral("accounts"))},
        {QStringLiteral("friends"), friends}, {QStringLiteral("teams"), teams},
        {QStringLiteral("mute_black"), all.value(QStringLiteral("mute_black"))},
        {QStringLiteral("messages"), messages}};
}

// Compares the directory with the stored snapshots, tells what differs and stores the new state.
// While m_comparing is set, by a comparison under way or by writeTeam(), the call does nothing, so
// that a change is not told twice.
void ImRelay::directoryChanged(qint64 actor)
{
    if (m_comparing || !m_server)
        return;
    m_comparing = true;
    m_seedStale = true;
    const bool first = m_store.value(kSeenKey).isEmpty();
    // -1 makes compareTeams() silent on the first look. The other two comparisons read the seen
    // mark themselves.
    compareTeams(first ? -1 : actor);
    compareCards();
    compareFriends();
    // Has to follow all three comparisons: set any earlier, the first look would announce every
    // card and friendship as new.
    if (first)
        m_store.setValue(kSeenKey, QStringLiteral("1"));
    m_comparing = false;
    commit();
}

// Sends one event to each listed account, with the team's present state chosen per recipient:
// members get the team, everyone else is told that it is removed for them.
void ImRelay::teamEvent(
    const QStringList &to, int id, const QString &tid, const QStringList &ids, const QJsonObject &extra)
{
    // Starts from the extra fields, so that the fixed ones below win if a name occurs in both.
    QJsonObject data = extra;
    data.insert(QStringLiteral("code"), kOk);
    data.insert(QStringLiteral("notification_id"), id);
    data.insert(QStringLiteral("tid"), tid);
    data.insert(QStringLiteral("ids"), toArray(ids));
    // A dismissed team is no longer in the index, so this is empty and every recipient gets
    // "removed".
    const QJsonObject entry = team(tid);
    for (const QString &account : to) {
        // The connected clients get the team as it is now with the event; a
        // later login gets the directory of its time.
        const QJsonObject state = memberIds(entry).contains(account)
            ? QJsonObject {{QStringLiteral("team"), entry}}
            : QJsonObject {{QStringLiteral("removed"), true}};
        deliverWith(account, QStringLiteral("team_event"), data, {{QStringLiteral("state"), state}});
    }
}

// Works out from two states of each team which events lead from the old one to the new. The actor
// is the account behind the change: an id above 0 separates leaving from being removed, 0 means
// nobody is known, and a negative value stores the snapshots without events.
void ImRelay::compareTeams(qint64 actor)
{
    seed();
    const QMap<QString, QJsonObject> before = m_store.snapshot(kTeamKey);
    const bool quiet = actor < 0; // the first look: nothing to tell
    const QString doer = actor > 0 ? QString::number(actor) : QString();
    for (auto it = m_teamIndex.cbegin(); it != m_teamIndex.cend(); ++it) {
        const QString tid = it.key();
        const QJsonObject now = it.value();
        const QJsonObject was = before.value(tid);
        if (was == now)
            continue;
        // Stored in the silent case as well, since this is what the next comparison starts from.
        m_store.putSnapshot(kTeamKey + tid, now);
        if (quiet)
            continue;
        const QStringList members = memberIds(now);
        if (was.isEmpty()) {
            // A new team (a discussion group made on the web): every member has it at once.
            teamEvent(members, kInvited, tid, members);
            continue;
        }
        const QStringList old = memberIds(was);
        // If the members were 1, 2, 3 and only 1 is left after an act of 2, then 2 has left, told
        // to 1 and 2, and 3 was kicked, told to 1 and 3. Those who are gone are added to the
        // recipients because they are not in the new member list.
        const QStringList gone = minus(old, members);
        for (const QString &left : gone) {
            if (left == doer)
                teamEvent(members + QStringList {left}, kLeft, tid, {left});
        }
        // Without a known actor nothing is taken out here, and everyone who is gone counts as
        // kicked.
        const QStringList kicked = minus(gone, QStringList {doer});
        if (!kicked.isEmpty())
            teamEvent(members + kicked, kKicked, tid, kicked);
        const QStringList added = minus(members, old);
        if (!added.isEmpty())
            teamEvent(members, kInvited, tid, added);
        const QString owner = now.value(QStringLiteral("owner")).toString();
        if (owner != was.value(QStringLiteral("owner")).toString())
            teamEvent(members, kOwnerChanged, tid, {owner});
        const QStringList managers = flagged(now, "type"), oldManagers = flagged(was, "type");
        if (!minus(managers, oldManagers).isEmpty())
            teamEvent(members, kManagersAdded, tid, minus(managers, oldManagers));
        // Managers who are gone from the team are left out, as their leaving has been told
        // already. If 2 and 3 were managers and 3 is gone, no event follows here.
        if (!minus(minus(oldManagers, managers), gone).isEmpty())
            teamEvent(members, kManagersRemoved, tid, minus(minus(oldManagers, managers), gone));
        const QStringList muted = flagged(now, "mute"), oldMuted = flagged(was, "mute");
        // Muting and unmuting share one notification id; the flag tells them apart.
        if (!minus(muted, oldMuted).isEmpty())
            teamEvent(members, kMuted, tid, minus(muted, oldMuted), {{QStringLiteral("flag"), true}});
        if (!minus(minus(oldMuted, muted), gone).isEmpty())
            teamEvent(
                members, kMuted, tid, minus(minus(oldMuted, muted), gone), {{QStringLiteral("flag"), false}});
        // One event is enough however many of these fields changed, because teamEvent() sends the
        // whole team along.
        for (const char *key : {"name", "announcement", "intro", "server_custom", "type"}) {
            if (now.value(QLatin1String(key)) != was.value(QLatin1String(key))) {
                teamEvent(members, kInfoUpdated, tid, {});
                break;
            }
        }
    }
    // Teams that are in the snapshot but no longer in the seed are dismissed. The recipients come
    // from the old state, the only place that still names the members.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (m_teamIndex.contains(it.key()))
            continue;
        m_store.dropSnapshot(kTeamKey + it.key());
        if (!quiet)
            teamEvent(memberIds(it.value()), kDismissed, it.key(), {});
    }
}

// Compares name and icon alone, so other changes of an account cause no event. All changed cards
// are gathered and sent as one list.
void ImRelay::compareCards()
{
    const QMap<QString, QJsonObject> before = m_store.snapshot(kCardKey);
    // Read from the store here because directoryChanged() passes nothing in; the mark is still
    // missing during the first look.
    const bool quiet = m_store.value(kSeenKey).isEmpty();
    QJsonArray cards;
    for (const QJsonValue &value : seed().value(QStringLiteral("accounts")).toArray()) {
        const QJsonObject account = value.toObject();
        const QString accid = account.value(QStringLiteral("accid")).toString();
        const QJsonObject card {{QStringLiteral("accid"), accid},
            {QStringLiteral("name"), account.value(QStringLiteral("name"))},
            {QStringLiteral("icon"), account.value(QStringLiteral("icon"))}};
        if (before.value(accid) == card)
            continue;
        m_store.putSnapshot(kCardKey + accid, card);
        cards.append(card);
    }
    if (quiet || cards.isEmpty())
        return;
    // Everyone shows everyone (one company): each connected person hears it.
    QSet<QString> told;
    for (const Connection *conn : qAsConst(m_connections)) {
        // A person may be connected more than once. tell() goes by account, so it is called once
        // for each person.
        if (!conn->loggedIn || told.contains(conn->account))
            continue;
        told.insert(conn->account);
        tell(conn->account, QStringLiteral("name_card_change"), {{QStringLiteral("cards"), cards}});
    }
}

void ImRelay::compareFriends()
{
    // Each person's friends as the stand-in makes them of the seed's rows:
    // both ways, the person's own rows (and aliases) last.
    QMap<QString, QJsonObject> now;
    const QJsonArray rows = seed().value(QStringLiteral("friends")).toArray();
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        const QString a = row.value(QStringLiteral("accid")).toString();
        const QString b = row.value(QStringLiteral("peer")).toString();
        if (a.isEmpty() || b.isEmpty() || a == b)
            continue;
        // A row from 10 to 20 makes 10 a friend of 20 as well, with an empty alias. The second
        // pass then writes each person's own rows over these, so an alias that 20 gave to 10
        // replaces the empty one.
        if (!now[b].contains(a))
            now[b].insert(a, QString());
    }
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        const QString a = row.value(QStringLiteral("accid")).toString();
        const QString b = row.value(QStringLiteral("peer")).toString();
        if (!a.isEmpty() && !b.isEmpty() && a != b)
            now[a].insert(b, row.value(QStringLiteral("alias")).toString());
    }
    const QMap<QString, QJsonObject> before = m_store.snapshot(kFriendsKey);
    const bool quiet = m_store.value(kSeenKey).isEmpty();
    // Takes the people of both states, so that someone who has lost the last friend, and is
    // missing from the new state, is still compared.
    QSet<QString> people;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        people.insert(it.key());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        people.insert(it.key());
    for (const QString &person : qAsConst(people)) {
        const QJsonObject is = now.value(person), was = before.value(person);
        if (is == was)
            continue;
        // Someone without friends has no row, which reads back as the same empty object.
        if (is.isEmpty())
            m_store.dropSnapshot(kFriendsKey + person);
        else
            m_store.putSnapshot(kFriendsKey + person, is);
        // The snapshot is already updated at this point, so a change missed while offline is not
        // told later as a change.
        if (quiet || !isOnline(person))
            continue; // the directory of the next login has them
        // A friend who was not there before is sent as type 1, and one whose alias differs as type
        // 3. Those who are gone follow in the second loop as type 2.
        for (auto it = is.begin(); it != is.end(); ++it) {
            if (!was.contains(it.key()))
                tell(person, QStringLiteral("friend_change"),
                    {{QStringLiteral("type"), 1},
                        {QStringLiteral("content"),
                            QJsonObject {{QStringLiteral("accid"), it.key()}, {QStringLiteral("add_type"), 1},
                                {QStringLiteral("msg"), QString()}}}});
            else if (was.value(it.key()) != it.value())
                tell(person, QStringLiteral("friend_change"),
                    {{QStringLiteral("type"), 3},
                        {QStringLiteral("content"),
                            QJsonObject {{QStringLiteral("profile"),
                                QJsonObject {{QStringLiteral("accid"), it.key()}, {QStringLiteral("flag"), 1},
                                    {QStringLiteral("alias"), it.value()}}}}}});
        }
        for (auto it = was.begin(); it != was.end(); ++it)
            if (!is.contains(it.key()))
                tell(person, QStringLiteral("friend_change"),
                    {{QStringLiteral("type"), 2},
                        {QStringLiteral("content"), QJsonObject {{QStringLiteral("accid"), it.key()}}}});
    }
}

// Changes one team in the service's records and brings the relay's own view up to date. An open
// transaction here would block the other connection, since SQLite allows one writer at a time,
// which is why the commit comes first. Events are left to the caller.
void ImRelay::writeTeam(const QString &tid, const std::function<void(QVariantMap &)> &change)
{
    // The service's records are written over its own connection: the relay's turn is stored first.
    commit();
    DevStore &store = m_service.store();
    QVariantMap row = store.row(QStringLiteral("imTeam"), tid.toLongLong());
    if (row.isEmpty())
        return;
    // The callback edits the row that was read, and the whole row is written back, so fields it
    // does not touch keep their values.
    change(row);
    store.putRow(QStringLiteral("imTeam"), row);
    // The relay tells of its own change itself: the next comparison finds nothing new.
    m_seedStale = true;
    // team() rebuilds the stale seed from the row just written, so the snapshot holds the new
    // state. Taken before the row was put, it would hold the old one and the change would be told
    // again.
    m_store.putSnapshot(kTeamKey + tid, team(tid));
    // Keeps directoryChanged() from comparing if writing the seed leads back to it.
    m_comparing = true;
    QString error;
    // A failure is only logged; the changed row and the snapshot stay.
    if (!m_service.writeImSeed(&error))
        m_service.log(QStringLiteral("IM relay: the IM seed was not written: %1").arg(error));
    m_comparing = false;
}

// Puts the change into the team's conversation as a message of its own, besides the event that
// teamEvent() sends. The attachment is JSON held as text within the message's JSON, hence the
// separate toJson().
void ImRelay::noticeToTeam(const QString &tid, const QString &from, int id, const QJsonObject &data)
{
    const QJsonObject attach {{QStringLiteral("id"), id}, {QStringLiteral("data"), data}};
    QJsonObject msg {{QStringLiteral("to_type"), 1}, {QStringLiteral("to_accid"), tid},
        {QStringLiteral("msg_type"), 5},
        {QStringLiteral("msg_attach"),
            QString::fromUtf8(QJsonDocument(attach).toJson(QJsonDocument::Compact))},
        {QStringLiteral("client_msg_id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {QStringLiteral("log_status"), 2}};
    route(msg, from, nullptr);
}

// Changes a team's texts for its owner or a manager. The sender gets a reply in every case; the
// event and the notice follow only after a successful change.
void ImRelay::onTeamUpdate(Connection &conn, const QJsonObject &frame)
{
    const int req = frame.value(QLatin1String(dvzlink::kReq)).toInt();
    const QString tid = frame.value(QStringLiteral("tid")).toString();
    const QJsonObject info = frame.value(QStringLiteral("info")).toObject();
    const int role = roleOf(tid, conn.account);
    // An unknown team is told apart from a missing right: only roles 1 and 2 may change the team.
    const int code = team(tid).isEmpty() ? kNotExist : (role == 1 || role == 2 ? kOk : kForbidden);
    if (code == kOk) {
        writeTeam(tid, [&info](QVariantMap &row) {
            // Fields missing from the request keep their value, while a field sent as an empty
            // string is emptied.
            for (const char *key : {"name", "announcement", "intro"})
                if (info.contains(QLatin1String(key)))
                    row.insert(QLatin1String(key),
                        info.value(QLatin1String(key)).toString().left(kMaxTeamTextChars));
        });
    }
    reply(conn, req, code,
        {{QStringLiteral("event"),
            QJsonObject {{QStringLiteral("code"), code}, {QStringLiteral("notification_id"), kInfoUpdated},
                {QStringLiteral("tid"), tid}, {QStringLiteral("ids"), QJsonArray()}}}});
    if (code != kOk)
        return;
    // Read after the write, so that members and state come from the rebuilt seed.
    teamEvent(membersOf(tid), kInfoUpdated, tid, {});
    noticeToTeam(tid, conn.account, kInfoUpdated, {});
}

void ImRelay::onTeamMute(Connection &conn, const QJsonObject &frame)
{
    const int req = frame.value(QLatin1String(dvzlink::kReq)).toInt();
    const QString tid = frame.value(QStringLiteral("tid")).toString();
    const QString who = frame.value(QStringLiteral("accid")).toString();
    const bool mute = frame.value(QStringLiteral("mute")).toBool();
    const int role = roleOf(tid, conn.account);
    // The target is checked before the sender's role, so a target outside the team, or an unknown
    // team, gives kNotExist whoever asks.
    const int code = !isMember(tid, who) ? kNotExist : (role == 1 || role == 2 ? kOk : kForbidden);
    if (code == kOk) {
        writeTeam(tid, [&who, mute](QVariantMap &row) {
            QStringList muted = idTexts(row.value(QStringLiteral("muted")));
            // Removed first in both cases, so muting someone twice leaves one entry and unmuting
            // someone who is not muted changes nothing.
            muted.removeAll(who);
            if (mute)
                muted.append(who);
            row.insert(QStringLiteral("muted"), idList(muted));
        });
    }
    reply(conn, req, code,
        {{QStringLiteral("event"),
            QJsonObject {{QStringLiteral("code"), code}, {QStringLiteral("notification_id"), kMuted},
                {QStringLiteral("tid"), tid}, {QStringLiteral("ids"), QJsonArray {who}},
                {QStringLiteral("flag"), mute}}}});
    if (code != kOk)
        return;
    teamEvent(membersOf(tid), kMuted, tid, {who}, {{QStringLiteral("flag"), mute}});
    // The notice carries the state as 1 or 0 where the event uses a boolean.
    noticeToTeam(
        tid, conn.account, kMuted, {{QStringLiteral("id"), who}, {QStringLiteral("mute"), mute ? 1 : 0}});
}

// Serves both answers to an application; the two handlers below differ only in the last argument.
// Passing adds the applicant to the team's row, while rejecting leaves the row alone.
void ImRelay::answerApply(Connection &conn, const QJsonObject &frame, bool pass)
{
    const int req = frame.value(QLatin1String(dvzlink::kReq)).toInt();
    const QString tid = frame.value(QStringLiteral("tid")).toString();
    const QString applicant = frame.value(QStringLiteral("applicant")).toString();
    const int role = roleOf(tid, conn.account);
    int code = team(tid).isEmpty() ? kNotExist : (role == 1 || role == 2 ? kOk : kForbidden);
    // Checked only when passing; a rejection does not look at the membership.
    if (code == kOk && pass && isMember(tid, applicant))
        code = kAlreadyMember;
    if (code == kOk && pass) {
        writeTeam(tid, [&applicant](QVariantMap &row) {
            QStringList members = idTexts(row.value(QStringLiteral("members")));
            members.append(applicant);
            row.insert(QStringLiteral("members"), idList(members));
        });
    }
    // Answered once: the peer does not apply again.
    if (code == kOk || code == kAlreadyMember)
        m_store.setValue(QStringLiteral("answered:%1/%2").arg(tid, applicant),
            pass ? QStringLiteral("1") : QStringLiteral("0"));
    const int id = pass ? kApplyPassed : kApplyRejected;
    reply(conn, req, code,
        {{QStringLiteral("event"),
            QJsonObject {{QStringLiteral("code"), code}, {QStringLiteral("notification_id"), id},
                {QStringLiteral("tid"), tid}, {QStringLiteral("ids"), QJsonArray {applicant}}}}});
    if (code != kOk)
        return;
    // After a pass the member list already includes the applicant, who therefore gets the team
    // along with the event. A rejection goes to the applicant alone, as a system message with a
    // server id of its own.
    if (pass)
        teamEvent(membersOf(tid), kApplyPassed, tid, {applicant});
    else
        deliver(applicant, QStringLiteral("sysmsg"),
            {{QStringLiteral("msg_type"), kSysmsgApplyRejected},
                {QStringLiteral("from_account"), conn.account}, {QStringLiteral("to_account"), tid},
                {QStringLiteral("msg_id"), m_store.nextId()}, {QStringLiteral("msg_time"), m_service.nowMs()},
                {QStringLiteral("msg"), QString()}});
}

void ImRelay::onTeamPassApply(Connection &conn, const QJsonObject &frame)
{
    answerApply(conn, frame, true);
}

void ImRelay::onTeamRejectApply(Connection &conn, const QJsonObject &frame)
{
    answerApply(conn, frame, false);
}

// Lets an invited person join without needing a role in the team: what counts is the record under
// the "invited:" key for this team and this account.
void ImRelay::onTeamAcceptInvite(Connection &conn, const QJsonObject &frame)
{
    const int req = frame.value(QLatin1String(dvzlink::kReq)).toInt();
    const QString tid = frame.value(QStringLiteral("tid")).toString();
    const QString key = QStringLiteral("invited:%1/%2").arg(tid, conn.account);
    int code = m_store.value(key).isEmpty() || team(tid).isEmpty() ? kNotExist : kOk;
    // Looked at only when the invitation and the team exist, so a member without an invitation
    // gets kNotExist instead.
    if (code == kOk && isMember(tid, conn.account))
        code = kAlreadyMember;
    if (code == kOk) {
        const QString self = conn.account;
        writeTeam(tid, [&self](QVariantMap &row) {
            QStringList members = idTexts(row.value(QStringLiteral("members")));
            members.append(self);
            row.insert(QStringLiteral("members"), idList(members));
        });
        m_store.setValue(key, QString());
    }
    reply(conn, req, code,
        {{QStringLiteral("event"),
            QJsonObject {{QStringLiteral("code"), code}, {QStringLiteral("notification_id"), kInviteAccepted},
                {QStringLiteral("tid"), tid}, {QStringLiteral("ids"), QJsonArray {conn.account}}}}});
    // The new member is in the list by now and hears of it together with the others.
    if (code == kOk)
        teamEvent(membersOf(tid), kInviteAccepted, tid, {conn.account});
}

void ImRelay::onTeamRejectInvite(Connection &conn, const QJsonObject &frame)
{
    const int req = frame.value(QLatin1String(dvzlink::kReq)).toInt();
    const QString tid = frame.value(QStringLiteral("tid")).toString();
    const QString inviter = frame.value(QStringLiteral("inviter")).toString();
    const QString key = QStringLiteral("invited:%1/%2").arg(tid, conn.account);
    // Unlike accepting, this does not ask whether the team still exists, so an invitation to a
    // team dismissed since can be declined.
    const int code = m_store.value(key).isEmpty() ? kNotExist : kOk;
    if (code == kOk)
        m_store.setValue(key, QString());
    reply(conn, req, code,
        {{QStringLiteral("event"),
            QJsonObject {{QStringLiteral("code"), code}, {QStringLiteral("notification_id"), kInviteRejected},
                {QStringLiteral("tid"), tid}, {QStringLiteral("ids"), QJsonArray {conn.account}}}}});
    // Only the inviter named in the request is told; the team gets no event, as its members have
    // not changed.
    if (code == kOk)
        deliver(inviter, QStringLiteral("sysmsg"),
            {{QStringLiteral("msg_type"), kSysmsgInviteRejected},
                {QStringLiteral("from_account"), conn.account}, {QStringLiteral("to_account"), tid},
                {QStringLiteral("msg_id"), m_store.nextId()}, {QStringLiteral("msg_time"), m_service.nowMs()},
                {QStringLiteral("msg"), QString()}});
}
