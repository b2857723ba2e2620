/*
 * Plays the messaging service inside the process: accounts, friends, teams, simulated peers and
 * messages live in maps filled from a JSON seed, and events reach the client through the callbacks
 * it registered by name. A message passes through Deliver, which completes it, stores it, updates
 * its session and fires the callbacks. Delayed answers go through Post or PostWhileLoggedIn, whose
 * tasks take the shared recursive mutex before they touch the state. An SQLite log per account
 * keeps messages, team changes and answered applications between runs. OpenLog builds on the
 * account, the config and the seeded teams, so these must be set before it runs.
 */
#include <platform/sdk/dvz/server.h>

#include <platform/sdk/dvz/chatlogkey.h>

#include <platform/kitbase/timeutil.h>
#include <platform/sdk/dvz/linked.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <utility>

namespace dvzsim {

namespace {
    // This name is also the key under which a test sets the delay. PeerApplications posts under
    // the same text, so one setting moves both answers and applications.
    const char kPeerEntry[] = "peer";
    // How long a simulated peer takes to answer, unless a test sets it.
    const int kPeerDelayMs = 900;
    // A called peer rings this long before it picks up, refuses or says busy.
    const char kPeerRingEntry[] = "vchat_peer";
    const int kPeerRingMs = 3000;
    // The friend-change type of a whole friend list.
    const int kFriendSync = 5;

    // A text message of a simulated peer.
    QJsonObject PeerText(int toType, const QString &to, const QString &from, const QString &body)
    {
        // The id, time, nick, server id and session are left out on purpose: Deliver fills them
        // in, so a message built here is incomplete until it has gone through there.
        QJsonObject msg;
        msg.insert(QStringLiteral("to_type"), toType);
        msg.insert(QStringLiteral("to_accid"), to);
        msg.insert(QStringLiteral("from_id"), from);
        msg.insert(QStringLiteral("msg_type"), 0);
        msg.insert(QStringLiteral("msg_body"), body);
        return msg;
    }
} // namespace

// The type in front keeps a person and a team with the same id apart: id "42" gives "0:42" for
// type 0 and "1:42" for a team.
QString Server::SessionKey(int type, const QString &id)
{
    return QString::number(type) + QLatin1Char(':') + id;
}

// Null and empty text give an empty object, and so does JSON whose root is an array, so callers
// can read fields without checking first.
QJsonObject ParseObject(const char *json)
{
    if (!json || !*json)
        return {};
    return kitbase::ParseUTF8Json(QByteArray(json)).object();
}

QJsonArray ParseArray(const char *json)
{
    if (!json || !*json)
        return {};
    return kitbase::ParseUTF8Json(QByteArray(json)).array();
}

std::string ToText(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

std::string ToText(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

// The pointer stays good until the same thread calls this again, which overwrites the buffer; a
// caller that needs two results must copy the first. Each thread has its own buffer, so threads do
// not disturb each other's text.
const char *ReturnText(const std::string &text)
{
    thread_local std::string buffer;
    buffer = text;
    return buffer.c_str();
}

Server::~Server() = default;

// The language lets one thread build the static while others wait, so the first call may come from
// any thread.
Server &Server::Get()
{
    static Server *server = new Server; // lives until the process ends: its thread may still deliver
    return *server;
}

// Keeps a copy of the arguments with the entry name added, replacing an argument that is itself
// called "entry". Once kCallRecordLimit is passed the oldest call is dropped, so a long run does
// not grow without bound.
void Server::Record(const char *entry, const QJsonObject &args)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    QJsonObject call = args;
    call.insert(QStringLiteral("entry"), QString::fromLatin1(entry));
    m_calls.push_back(std::move(call));
    if (m_calls.size() > kCallRecordLimit)
        m_calls.pop_front();
}

// An empty entry matches every recorded call. The result runs from oldest to newest and holds no
// more than Record has kept.
QJsonArray Server::CallsOf(const QString &entry) const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    QJsonArray calls;
    for (const QJsonObject &call : m_calls)
        if (entry.isEmpty() || call.value(QStringLiteral("entry")).toString() == entry)
            calls.append(call);
    return calls;
}

// A result set for an entry is used once: it is erased here, so the next call of that entry gets
// the fallback again.
int Server::TakeResult(const char *entry, int fallback)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    const QString key = QString::fromLatin1(entry);
    auto it = m_nextResult.find(key);
    if (it == m_nextResult.end())
        return fallback;
    const int code = it.value();
    m_nextResult.erase(it);
    return code;
}

// A delay that was set wins over the built-in ones, whatever its value. That is why contains() is
// asked first: a set 0 must replace the 900 ms of a peer, and a plain value() could not tell it
// from an unset delay. Entries without a setting or a built-in delay give 0.
int Server::DelayOf(const char *entry) const
{
    const QString key = QString::fromLatin1(entry);
    if (m_delays.contains(key))
        return m_delays.value(key);
    if (key == QLatin1String(kPeerEntry))
        return kPeerDelayMs;
    return key == QLatin1String(kPeerRingEntry) ? kPeerRingMs : 0;
}

// The lock taken here covers just the lookup of the delay. The task locks again when it runs, so
// the work may use the state freely and may call methods that lock themselves, the mutex being
// recursive. Time passes in between, so work that depends on the login or a membership has to
// check it again.
void Server::Post(const char *entry, SdkThread::Task work)
{
    int delay = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        delay = DelayOf(entry);
    }
    thread.Post(
        [this, work = std::move(work)] {
            std::lock_guard<std::recursive_mutex> lock(mutex);
            work();
        },
        delay);
}

// A set delay below 0 switches the entry off, one above 0 replaces inMs, and 0 leaves inMs in
// force. With inMs 5000, a setting of 10 runs after 10 ms, no setting after 5000 ms, and -1 posts
// nothing. This suits entries without a built-in delay in DelayOf, since such a delay would
// replace inMs as well.
void Server::PostWhileLoggedIn(const char *entry, int inMs, SdkThread::Task work)
{
    const int set = DelayOf(entry);
    if (set < 0)
        return;
    // The account is copied now and compared when the task runs, so work queued for one user is
    // dropped if another has logged in, or nobody is logged in, by then.
    const QString self = account;
    thread.Post(
        [this, self, work = std::move(work)] {
            std::lock_guard<std::recursive_mutex> lock(mutex);
            if (loggedIn && account == self)
                work();
        },
        set > 0 ? set : inMs);
}

// A fixed time of 0 means none is set and the real clock is used.
qint64 Server::Now() const
{
    return m_fixedTime ? m_fixedTime : kitbase::NowMilliseconds();
}

// Registering a name again replaces its callback. A null function is stored too, and the recorded
// call then shows "set" as false. Record locks the mutex a second time on this thread, which works
// because it is recursive.
void Server::Register(const char *name, void *fn, const void *ud)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    m_regs.insert(QString::fromLatin1(name), Reg {fn, ud});
    QJsonObject args;
    args.insert(QStringLiteral("set"), fn != nullptr);
    Record(name, args);
}

// A name that was not registered gives a default Reg, and the lookup adds no entry for it.
Reg Server::Registered(const char *name) const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return m_regs.value(QString::fromLatin1(name));
}

// The result ends in a slash whether or not dataRoot does, because UserAppDataDir and OpenLog
// append the next folder name directly to it.
QString Server::LocalAppDataDir() const
{
    QString root = dataRoot;
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

QString Server::UserAppDataDir(const QString &accountName) const
{
    return LocalAppDataDir() + appDataName + QLatin1Char('/') + accountName + QLatin1Char('/');
}

QString Server::NickOf(const QString &accid) const
{
    return accounts.value(accid).value(QStringLiteral("name")).toString();
}

// Looking up with value() rather than operator[] means that asking about an unknown team gives
// false and leaves no empty team behind in the map.
bool Server::IsMember(const QString &tid, const QString &accid) const
{
    return members.value(tid).contains(accid);
}

// team_info is a copy of the team as it stands now, so a change has to be put into teams before
// the event is built if the event is to show it. An unknown tid gives an empty team_info.
QJsonObject Server::TeamEventJson(int code, int id, const QString &tid, const QJsonArray &ids) const
{
    QJsonObject event;
    event.insert(QStringLiteral("code"), code);
    event.insert(QStringLiteral("notification_id"), id);
    event.insert(QStringLiteral("tid"), tid);
    event.insert(QStringLiteral("ids"), ids);
    event.insert(QStringLiteral("team_info"), teams.value(tid));
    return event;
}

// Splits a seeded team into two records: the team's own fields go to teams, its members to
// members. Seeding the same tid again replaces the team record but adds to the members already
// there.
void Server::SeedTeam(const QJsonObject &in)
{
    const QString tid = in.value(QStringLiteral("tid")).toString();
    if (tid.isEmpty())
        return;
    QJsonObject info = in;
    // Members live in their own map and the owner is stored as "creator", so neither may stay in
    // the team record under its seed name.
    info.remove(QStringLiteral("members"));
    info.remove(QStringLiteral("owner"));
    const QString owner = in.value(QStringLiteral("owner")).toString();
    info.insert(QStringLiteral("creator"), owner);
    // A seed may make the account's membership not yet valid (a team still syncing).
    for (const char *key : {"valid", "member_valid"})
        info.insert(QLatin1String(key), in.value(QLatin1String(key)).toBool(true));
    if (!info.contains(QStringLiteral("create_timetag")))
        info.insert(QStringLiteral("create_timetag"), Now());
    info.insert(QStringLiteral("update_timetag"), Now());
    QMap<QString, QJsonObject> &list = members[tid];
    QJsonArray ids = in.value(QStringLiteral("members")).toArray();
    bool ownerListed = false;
    for (const QJsonValue &id : ids)
        ownerListed = ownerListed || id.toString() == owner
            || id.toObject().value(QStringLiteral("accid")).toString() == owner;
    // The owner needs a member record like anyone else, since IsMember and the role check of
    // PeerApplications read that map. With owner "a" and members ["b"], the list becomes ["a",
    // "b"] and member_count 2.
    if (!owner.isEmpty() && !ownerListed)
        ids.prepend(owner);
    for (const QJsonValue &id : ids) {
        // A member is its account, or {"accid", "type" (2 a manager),
        // "nick" (the team card), "mute"}.
        const QJsonObject given = id.toObject();
        // For a plain account string the object is empty, so the fields read from it below fall
        // back to type 0, no nick and not muted.
        const QString accid = id.isObject() ? given.value(QStringLiteral("accid")).toString() : id.toString();
        if (accid.isEmpty())
            continue;
        QJsonObject member;
        member.insert(QStringLiteral("tid"), tid);
        member.insert(QStringLiteral("accid"), accid);
        // The owner gets type 1 even when the seed gives another type for that account.
        member.insert(
            QStringLiteral("type"), accid == owner ? 1 : given.value(QStringLiteral("type")).toInt());
        member.insert(QStringLiteral("nick"), given.value(QStringLiteral("nick")).toString());
        member.insert(QStringLiteral("mute"), given.value(QStringLiteral("mute")).toBool());
        member.insert(QStringLiteral("bits"), 0);
        member.insert(QStringLiteral("valid"), true);
        list.insert(accid, member);
    }
    // Counted from the map, not from the seed's list, so an account listed twice counts once and
    // members of an earlier seeding are included.
    info.insert(QStringLiteral("member_count"), list.size());
    teams.insert(tid, info);
}

// Adds to the present state and clears nothing, so several seeds can be laid over each other.
// Incomplete entries are skipped without failing the whole seed.
bool Server::Seed(const QJsonObject &seed)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    for (const QJsonValue &value : seed.value(QStringLiteral("accounts")).toArray()) {
        QJsonObject in = value.toObject();
        const QString accid = in.value(QStringLiteral("accid")).toString();
        if (accid.isEmpty())
            continue;
        // Starting from the present card lets a later seed give a few fields and keep the rest:
        // one with just "sign" leaves the name as it was. Gender is different, as it goes back to
        // 0 when the seed does not give it.
        QJsonObject card = accounts.value(accid);
        card.insert(QStringLiteral("accid"), accid);
        for (const char *key : {"name", "icon", "sign", "mobile", "email", "birth", "ex"})
            if (in.contains(QLatin1String(key)))
                card.insert(QLatin1String(key), in.value(QLatin1String(key)).toString());
        card.insert(QStringLiteral("gender"), in.value(QStringLiteral("gender")).toInt());
        accounts.insert(accid, card);
    }
    for (const QJsonValue &value : seed.value(QStringLiteral("friends")).toArray()) {
        const QJsonObject in = value.toObject();
        const QString a = in.value(QStringLiteral("accid")).toString();
        const QString b = in.value(QStringLiteral("peer")).toString();
        if (a.isEmpty() || b.isEmpty() || a == b)
            continue;
        // One seed entry makes two records, so that each side finds the other in its own list. The
        // alias belongs to the side named by "accid": for accid "a", peer "b" and alias "Bo", a
        // sees b as Bo while b sees a without an alias.
        for (const auto &pair : {qMakePair(a, b), qMakePair(b, a)}) {
            QJsonObject profile;
            profile.insert(QStringLiteral("accid"), pair.second);
            profile.insert(QStringLiteral("flag"), 1);
            profile.insert(QStringLiteral("beflag"), 1);
            profile.insert(QStringLiteral("source"), 0);
            profile.insert(QStringLiteral("alias"),
                pair.first == a ? in.value(QStringLiteral("alias")).toString() : QString());
            profile.insert(QStringLiteral("bits"), 0);
            profile.insert(QStringLiteral("ex"), QString());
            friends[pair.first].insert(pair.second, profile);
        }
    }
    for (const QJsonValue &value : seed.value(QStringLiteral("teams")).toArray())
        SeedTeam(value.toObject());
    for (const QJsonValue &value : seed.value(QStringLiteral("peers")).toArray()) {
        const QJsonObject in = value.toObject();
        Peer peer;
        // Being listed is enough to make a peer reply; it takes "replies": false to silence it.
        // Typing notices, in contrast, must be asked for.
        peer.replies = in.value(QStringLiteral("replies")).toBool(true);
        peer.typing = in.value(QStringLiteral("typing")).toBool(false);
        peer.appliesTo = in.value(QStringLiteral("applies_to")).toString();
        peer.call = in.value(QStringLiteral("call")).toString();
        peer.callsInMs = in.value(QStringLiteral("calls_in_ms")).toInt();
        peer.whiteboard = in.value(QStringLiteral("whiteboard")).toString();
        peer.says = in.value(QStringLiteral("says")).toString();
        peer.saysTo = in.value(QStringLiteral("says_to")).toString();
        peer.saysInMs = in.value(QStringLiteral("says_in_ms")).toInt();
        const QString accid = in.value(QStringLiteral("accid")).toString();
        if (!accid.isEmpty())
            peers.insert(accid, peer);
    }
    for (const QJsonValue &value : seed.value(QStringLiteral("mute_black")).toArray()) {
        const QJsonObject in = value.toObject();
        const QString accid = in.value(QStringLiteral("accid")).toString();
        if (!accid.isEmpty())
            blackMute.insert(accid,
                QJsonObject {{QStringLiteral("accid"), accid},
                    {QStringLiteral("is_black"), in.value(QStringLiteral("is_black")).toBool()},
                    {QStringLiteral("is_mute"), in.value(QStringLiteral("is_mute")).toBool()}});
    }
    for (const QJsonValue &value : seed.value(QStringLiteral("files")).toArray()) {
        const QJsonObject in = value.toObject();
        files.insert(in.value(QStringLiteral("url")).toString(), in.value(QStringLiteral("path")).toString());
    }
    // Earlier conversations, as the message log would hold them; a message
    // already in the log (the user may have changed it) is left alone.
    for (const QJsonValue &value : seed.value(QStringLiteral("messages")).toArray()) {
        QJsonObject msg = value.toObject();
        const QString id = msg.value(QStringLiteral("client_msg_id")).toString();
        // The id is the key of the message map, and without a session id IsOwnMessage would give
        // the message to no account.
        if (id.isEmpty() || msg.value(QStringLiteral("session_id")).toString().isEmpty()
            || messages.contains(id))
            continue;
        if (!msg.contains(QStringLiteral("code")))
            msg.insert(QStringLiteral("code"), int(kOk));
        // Sessions are not touched and no callback fires here. The conversations appear in the
        // recent list once RebuildSessions runs, which OpenLog does.
        StoreMessage(msg);
    }
    return true;
}

QString Server::SeedFilePath()
{
    const QString path = QProcessEnvironment::systemEnvironment().value(QStringLiteral("DVZ_SEED_FILE"));
    if (!path.isEmpty())
        return path;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Darivaz/im_seed.json");
}

// A missing file, broken JSON and a root that is not an object all give an empty object, which
// LoadSeedFile reports as false.
QJsonObject Server::ReadSeedFile()
{
    const QString path = SeedFilePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The time is noted before parsing, so LearnTeam does not parse a broken file again and again
    // but waits until it has changed.
    m_seedFileTime = QFileInfo(path).lastModified();
    QJsonParseError error;
    const QJsonDocument doc = kitbase::ParseUTF8Json(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    return doc.object();
}

bool Server::LoadSeedFile()
{
    const QJsonObject seed = ReadSeedFile();
    return !seed.isEmpty() && Seed(seed);
}

// Tells whether the team is known after looking for it, so callers can use the result in place of
// a check of teams. It lets a team written to the seed file during a run be found without a
// restart.
bool Server::LearnTeam(const QString &tid)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Linked, the relay tells of every team as it changes: there is no file to look in.
    if (tid.isEmpty() || teams.contains(tid) || linked)
        return teams.contains(tid);
    // Read again only when the file changed since it was last read.
    const QFileInfo file(SeedFilePath());
    if (!file.exists() || file.lastModified() == m_seedFileTime)
        return false;
    for (const QJsonValue &value : ReadSeedFile().value(QStringLiteral("teams")).toArray()) {
        const QJsonObject team = value.toObject();
        // Teams already known are passed over, because seeding them again would undo changes made
        // to them during the run.
        if (!teams.contains(team.value(QStringLiteral("tid")).toString()))
            SeedTeam(team);
    }
    return teams.contains(tid);
}

// A conversation with a person is named after the other side, so it depends on whose view is
// taken. For self "a", a message from a to b and one from b to a both give "b". A message without
// a sender counts as sent by self.
QString Server::SessionOf(const QJsonObject &msg, const QString &self)
{
    const int toType = msg.value(QStringLiteral("to_type")).toInt();
    const QString to = msg.value(QStringLiteral("to_accid")).toString();
    const QString from = msg.value(QStringLiteral("from_id")).toString();
    if (toType == 1)
        return to;
    return (from.isEmpty() || from == self) ? to : from;
}

// Memory is updated first and is enough by itself; the log follows if it is open. The body column
// holds the whole message and is what OpenLog reads back, with the time column giving the order.
// Storing an id again replaces the earlier row, so changed messages are saved the same way.
void Server::StoreMessage(const QJsonObject &msg)
{
    const QString id = msg.value(QStringLiteral("client_msg_id")).toString();
    messages.insert(id, msg);
    if (!m_db.IsValid())
        return;
    kitdb::SQLiteStatement stmt;
    if (m_db.Query(
            stmt, "INSERT OR REPLACE INTO msglog(id, session, to_type, time, body) VALUES (?, ?, ?, ?, ?);")
        != kitdb::kResultOk)
        return;
    stmt.BindText(1, Std(id));
    stmt.BindText(2, Std(msg.value(QStringLiteral("session_id")).toString()));
    stmt.BindInt(3, msg.value(QStringLiteral("to_type")).toInt());
    // Times in milliseconds do not fit an int, and toInt() would turn them into 0, so they go
    // through a variant to 64 bits here and wherever else a time is read.
    stmt.BindInt64(4, msg.value(QStringLiteral("time")).toVariant().toLongLong());
    stmt.BindText(5, ToText(msg));
    stmt.NextRow();
}

// Lays the changes saved by KeepTeamChange over the seeded teams, which therefore have to be
// loaded before. A row whose team is still unknown after LearnTeam is skipped but stays in the
// table for a later run.
void Server::ApplyKeptTeamChanges()
{
    if (m_db.Execute("CREATE TABLE IF NOT EXISTS teamchange(tid TEXT PRIMARY KEY, body TEXT)")
        != kitdb::kResultOk)
        return;
    kitdb::SQLiteStatement stmt;
    if (m_db.Query(stmt, "SELECT tid, body FROM teamchange;") != kitdb::kResultOk)
        return;
    while (stmt.NextRow() == kitdb::kResultRow) {
        const QString tid = Str(stmt.GetTextField(0).c_str());
        if (!LearnTeam(tid))
            continue;
        QJsonObject info = teams.value(tid);
        const QJsonObject change = ParseObject(stmt.GetTextField(1).c_str());
        // Field by field, so what was not changed keeps its seeded value: a seed with name "A" and
        // intro "x" plus a kept name "B" gives name "B" and intro "x".
        for (auto it = change.begin(); it != change.end(); ++it)
            info.insert(it.key(), it.value());
        teams.insert(tid, info);
    }
}

// Saves a change for later runs and leaves teams alone, so the caller updates the live record
// itself. The table is created by ApplyKeptTeamChanges when the log is opened.
void Server::KeepTeamChange(const QString &tid, const QJsonObject &change)
{
    if (!m_db.IsValid())
        return;
    // The row is replaced as a whole below, so the earlier changes are read and merged in first;
    // otherwise a new intro would wipe out a renamed team's name. The inner block ends the read
    // statement before the write begins.
    QJsonObject kept;
    {
        kitdb::SQLiteStatement stmt;
        if (m_db.Query(stmt, "SELECT body FROM teamchange WHERE tid = ?;") == kitdb::kResultOk) {
            stmt.BindText(1, Std(tid));
            if (stmt.NextRow() == kitdb::kResultRow)
                kept = ParseObject(stmt.GetTextField(0).c_str());
        }
    }
    for (auto it = change.begin(); it != change.end(); ++it)
        kept.insert(it.key(), it.value());
    kitdb::SQLiteStatement stmt;
    if (m_db.Query(stmt, "INSERT OR REPLACE INTO teamchange(tid, body) VALUES (?, ?);") != kitdb::kResultOk)
        return;
    stmt.BindText(1, Std(tid));
    stmt.BindText(2, ToText(kept));
    stmt.NextRow();
}

// Takes the message out of memory and out of the log, but leaves its session as it is.
void Server::RemoveMessage(const QString &clientId)
{
    messages.remove(clientId);
    if (!m_db.IsValid())
        return;
    kitdb::SQLiteStatement stmt;
    if (m_db.Query(stmt, "DELETE FROM msglog WHERE id = ?;") != kitdb::kResultOk)
        return;
    stmt.BindText(1, Std(clientId));
    stmt.NextRow();
}

// Makes the given message the session's last one without comparing times, so messages must come in
// order of time. The message needs its session_id by now. The unread count carries over from the
// stored session: 2 becomes 3 for an incoming message and stays 2 for one's own.
QJsonObject Server::TouchSession(const QJsonObject &msg, bool incoming)
{
    const int type = msg.value(QStringLiteral("to_type")).toInt();
    const QString id = msg.value(QStringLiteral("session_id")).toString();
    QJsonObject session = sessions.value(SessionKey(type, id));
    session.insert(QStringLiteral("id"), id);
    session.insert(QStringLiteral("type"), type);
    session.insert(QStringLiteral("msg_client_id"), msg.value(QStringLiteral("client_msg_id")));
    session.insert(QStringLiteral("msg_from_account"), msg.value(QStringLiteral("from_id")));
    session.insert(QStringLiteral("msg_time"), msg.value(QStringLiteral("time")));
    session.insert(QStringLiteral("msg_type"), msg.value(QStringLiteral("msg_type")));
    session.insert(QStringLiteral("msg_body"), msg.value(QStringLiteral("msg_body")));
    session.insert(QStringLiteral("msg_attach"), msg.value(QStringLiteral("msg_attach")));
    session.insert(QStringLiteral("msg_status"), msg.value(QStringLiteral("log_status")));
    const int unread = session.value(QStringLiteral("unread_count")).toInt() + (incoming ? 1 : 0);
    session.insert(QStringLiteral("unread_count"), unread);
    sessions.insert(SessionKey(type, id), session);
    return session;
}

int Server::TotalUnread() const
{
    int total = 0;
    for (const QJsonObject &session : sessions)
        total += session.value(QStringLiteral("unread_count")).toInt();
    return total;
}

// The session must already be stored, as TouchSession does, because the total sent along is summed
// over the stored sessions. The text has a named variable so that its pointer stays valid during
// the call.
void Server::FireSessionChange(const QJsonObject &session)
{
    const std::string text = ToText(session);
    Fire<dvz_session_change_cb_func>("dvz_session_reg_change_cb", int(kOk), text.c_str(), TotalUnread());
}

// Fills in what is missing, then stores the message, updates its session and tells the client.
// Values already given are kept, apart from session_id and code, which are set anew. With batch
// the single receive callback is left out, but the session change still fires for each message;
// the completed message is returned for the caller to collect.
QJsonObject Server::Deliver(QJsonObject msg, bool batch)
{
    if (msg.value(QStringLiteral("client_msg_id")).toString().isEmpty())
        msg.insert(QStringLiteral("client_msg_id"), QString::fromLatin1(dvz_tool_get_uuid()));
    if (msg.value(QStringLiteral("time")).toVariant().toLongLong() == 0)
        msg.insert(QStringLiteral("time"), Now());
    if (!msg.contains(QStringLiteral("to_accid")))
        msg.insert(QStringLiteral("to_accid"), account);
    const QString from = msg.value(QStringLiteral("from_id")).toString();
    if (!msg.contains(QStringLiteral("from_nick")))
        msg.insert(QStringLiteral("from_nick"), NickOf(from));
    // A message of the relay keeps the server id it was given there.
    if (msg.value(QStringLiteral("server_msg_id")).toVariant().toLongLong() == 0)
        msg.insert(QStringLiteral("server_msg_id"), NextServerId());
    // Status 1 on a message from someone else is what RebuildSessions counts as unread, so this
    // default makes the message count again after a restart.
    if (!msg.contains(QStringLiteral("log_status")))
        msg.insert(QStringLiteral("log_status"), from == account ? 6 : 1);
    if (!msg.contains(QStringLiteral("from_client_type")))
        msg.insert(QStringLiteral("from_client_type"), 4);
    // Worked out from the account's own side, whatever the message brought along, since the two
    // sides name the same conversation differently. It has to follow the default for to_accid
    // above and precede storing, which relies on it.
    msg.insert(QStringLiteral("session_id"), SessionOf(msg, account));
    msg.insert(QStringLiteral("code"), int(kOk));
    StoreMessage(msg);
    FireSessionChange(TouchSession(msg, from != account));
    if (!batch) {
        const std::string text = ToText(msg);
        Fire<dvz_json_cb_func>("dvz_talk_reg_receive_cb", text.c_str());
    }
    return msg;
}

void Server::DeliverBatch(const QJsonArray &msgs)
{
    // The batch is stored in one transaction: a commit per message waits on
    // the disk once each, which a backlog of many messages on a busy disk
    // makes seconds.
    const bool grouped = m_db.IsValid() && m_db.BeginTransaction() == kitdb::kResultOk;
    QJsonArray out;
    for (const QJsonValue &value : msgs)
        out.append(Deliver(value.toObject(), true));
    // A failed commit loses the batch on disk, not in memory, and the client still gets the
    // messages below.
    if (grouped && m_db.Commit() != kitdb::kResultOk)
        m_db.Rollback();
    const std::string text = ToText(out);
    Fire<dvz_json_cb_func>("dvz_talk_reg_receive_msgs_cb", text.c_str());
}

// Answers a message the account has sent, on behalf of a seeded peer. The account is remembered as
// self, and each posted task checks it again, so a reply does not turn up in another user's
// session after a change of login.
void Server::PeerAnswer(const QJsonObject &sent)
{
    const QString self = account;
    const QString body = sent.value(QStringLiteral("msg_type")).toInt() == 0
        ? QStringLiteral("收到：") + sent.value(QStringLiteral("msg_body")).toString()
        : QStringLiteral("收到你发的文件了");
    if (sent.value(QStringLiteral("to_type")).toInt() == 1) {
        // In a team the first answering peer among the members replies.
        const QString tid = sent.value(QStringLiteral("to_accid")).toString();
        // The keys of the map are sorted, so "first" means by account id and not by the order in
        // the seed: with "bob" and "amy" both replying, amy answers.
        for (const QString &member : members.value(tid).keys()) {
            if (member == self || !peers.contains(member) || !peers.value(member).replies)
                continue;
            Post(kPeerEntry, [this, tid, member, self, body] {
                // The peer may have left the team during the delay, so membership is checked again
                // and not just the login.
                if (!loggedIn || account != self || !IsMember(tid, member))
                    return;
                Deliver(PeerText(1, tid, member, body));
            });
            return;
        }
        return;
    }
    const QString peer = sent.value(QStringLiteral("to_accid")).toString();
    if (!peers.contains(peer) || !peers.value(peer).replies)
        return;
    const bool typing = peers.value(peer).typing;
    const qint64 time = sent.value(QStringLiteral("time")).toVariant().toLongLong();
    // Two delays follow each other: after the first come the read status and the typing notice,
    // after the second the reply. With the default of 900 ms the reply arrives about 1800 ms after
    // the message was sent.
    Post(kPeerEntry, [this, peer, time, typing, self, body] {
        if (!loggedIn || account != self)
            return;
        // The mark moves forward only: if 2000 is already read, an answer to a message of time
        // 1500 leaves it at 2000.
        readByPeer.insert(peer, qMax(readByPeer.value(peer), time));
        QJsonObject status;
        status.insert(QStringLiteral("status"), 7);
        status.insert(QStringLiteral("session_id"), peer);
        status.insert(QStringLiteral("msg_time"), time);
        QJsonObject change;
        change.insert(QStringLiteral("code"), int(kOk));
        change.insert(QStringLiteral("content"), QJsonArray {status});
        const std::string text = ToText(change);
        Fire<dvz_json_cb_func>("dvz_msglog_reg_status_changed_cb", text.c_str());
        if (typing) {
            // This notice is fired directly and not through DeliverSysmsg, so it carries no unread
            // count.
            QJsonObject notice;
            notice.insert(QStringLiteral("msg_type"), 100);
            notice.insert(QStringLiteral("from_account"), peer);
            notice.insert(QStringLiteral("to_account"), self);
            notice.insert(QStringLiteral("attach"), QStringLiteral("{\"id\":\"1\"}"));
            notice.insert(QStringLiteral("msg_time"), Now());
            notice.insert(QStringLiteral("msg_id"), NextServerId());
            const std::string noticeText = ToText(notice);
            Fire<dvz_json_cb_func>("dvz_sysmsg_reg_sysmsg_cb", noticeText.c_str());
        }
        // Posted from inside a running task, which already holds the mutex; Post can lock it again
        // because it is recursive. The login is checked once more, as the user may leave during
        // this second delay.
        Post(kPeerEntry, [this, peer, self, body] {
            if (!loggedIn || account != self)
                return;
            Deliver(PeerText(0, self, peer, body));
        });
    });
}

// Opens the log of the current account and merges it with what was seeded: logged messages first,
// then kept team changes, then answered applications, and last the sessions, which are derived
// from all of these.
void Server::OpenLog()
{
    CloseLog();
    const QString folder = UserAppDataDir(account);
    const QString key = config.value(QStringLiteral("global_config"))
                            .toObject()
                            .value(QStringLiteral("db_encrypt_key"))
                            .toString();
    // Collects the ids found on disk, so that the loop near the end can tell which messages came
    // from the seed alone and still have to be written.
    QSet<QString> logged;
    if (!OpenChatLog(m_db, LocalAppDataDir() + appDataName, folder, folder + QStringLiteral("dvz_msglog.db"),
            key, account)
        || m_db.Execute("CREATE TABLE IF NOT EXISTS msglog(id TEXT PRIMARY KEY, session TEXT, "
                        "to_type INTEGER, time INTEGER, body TEXT)")
            != kitdb::kResultOk) {
        m_db.Close(); // an unreadable log is not used: the run keeps its messages in memory
    } else {
        kitdb::SQLiteStatement stmt;
        if (m_db.Query(stmt, "SELECT body FROM msglog ORDER BY time ASC;") == kitdb::kResultOk) {
            while (stmt.NextRow() == kitdb::kResultRow) {
                const QJsonObject msg = ParseObject(stmt.GetTextField(0).c_str());
                const QString id = msg.value(QStringLiteral("client_msg_id")).toString();
                if (id.isEmpty())
                    continue;
                // This replaces a seeded message with the same id, so the logged state wins over
                // the seed.
                messages.insert(id, msg);
                logged.insert(id);
            }
        }
        ApplyKeptTeamChanges();
    }
    // The applications answered in earlier sessions stay answered, and a
    // passed applicant stays a member of the seeded team.
    answeredApplications.clear();
    if (m_db.IsValid()
        && m_db.Execute("CREATE TABLE IF NOT EXISTS answered(tid TEXT, applicant TEXT, joined INTEGER, "
                        "PRIMARY KEY(tid, applicant))")
            == kitdb::kResultOk) {
        kitdb::SQLiteStatement stmt;
        if (m_db.Query(stmt, "SELECT tid, applicant, joined FROM answered;") == kitdb::kResultOk) {
            while (stmt.NextRow() == kitdb::kResultRow) {
                const QString tid = kitbase::UTF8ToQString(stmt.GetTextField(0));
                const QString applicant = kitbase::UTF8ToQString(stmt.GetTextField(1));
                answeredApplications.insert(tid + QLatin1Char('/') + applicant);
                // Someone already in the team is left alone, because AddTeamMember writes a plain
                // member record and would take away a seeded manager's type and nick.
                if (stmt.GetIntField(2) != 0 && teams.contains(tid) && !IsMember(tid, applicant))
                    AddTeamMember(tid, applicant);
            }
        }
    }
    // The account's earlier conversations that were seeded before its log
    // was open join the log, so they are there at the next start too.
    for (const QJsonObject &msg : std::as_const(messages)) {
        if (!logged.contains(msg.value(QStringLiteral("client_msg_id")).toString()) && IsOwnMessage(msg))
            StoreMessage(msg);
    }
    RebuildSessions();
}

// The maps hold the seeded messages of several accounts, so this picks those the current one may
// see. Team messages follow present membership, which means the teams must be loaded first; direct
// messages need the account as sender or receiver.
bool Server::IsOwnMessage(const QJsonObject &msg) const
{
    const QString session = msg.value(QStringLiteral("session_id")).toString();
    if (session.isEmpty() || account.isEmpty())
        return false;
    if (msg.value(QStringLiteral("to_type")).toInt() == 1)
        return IsMember(session, account);
    return msg.value(QStringLiteral("from_id")).toString() == account
        || msg.value(QStringLiteral("to_accid")).toString() == account;
}

void Server::RebuildSessions()
{
    // The recent sessions follow from the log: each one's newest message, and
    // the messages of others still unread.
    QList<QJsonObject> own;
    for (const QJsonObject &msg : std::as_const(messages)) {
        if (IsOwnMessage(msg))
            own.append(msg);
    }
    // Ascending order makes the newest message the last to reach TouchSession, and so the one the
    // session shows. The stable sort keeps messages of equal time in their map order, so the
    // result is the same on each run.
    std::stable_sort(own.begin(), own.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("time")).toVariant().toLongLong()
            < b.value(QStringLiteral("time")).toVariant().toLongLong();
    });
    // TouchSession adds to the stored unread count, so without this a second rebuild would count
    // the same messages twice.
    sessions.clear();
    for (const QJsonObject &msg : std::as_const(own)) {
        const bool unread = msg.value(QStringLiteral("log_status")).toInt() == 1
            && msg.value(QStringLiteral("from_id")).toString() != account;
        TouchSession(msg, unread);
    }
}

// The messages stay in memory. The storing methods test IsValid first, so they go on working
// without a log.
void Server::CloseLog()
{
    m_db.Close();
}

// Brings the server back to an empty state, for instance between tests. The config, dataRoot and
// appDataName are not touched, so the folders stay the same. With keepCallbacks the client's
// registrations survive, though the record of the calls that made them is cleared.
void Server::ResetState(bool keepCallbacks)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    thread.Clear();
    linked.reset();
    CloseLog();
    account.clear();
    loggedIn = false;
    accounts.clear();
    friends.clear();
    teams.clear();
    members.clear();
    peers.clear();
    files.clear();
    blackMute.clear();
    messages.clear();
    sessions.clear();
    receiptSent.clear();
    readByPeer.clear();
    sysmsgs.clear();
    answeredApplications.clear();
    stoppedSends.clear();
    stoppedDownloads.clear();
    failingDownloads.clear();
    vchat = QJsonObject();
    rts = QJsonObject();
    audioText.clear();
    m_nextResult.clear();
    m_delays.clear();
    m_calls.clear();
    m_fixedTime = 0;
    // A null time differs from that of an existing file, so LearnTeam reads the seed file again
    // after a reset.
    m_seedFileTime = QDateTime();
    if (!keepCallbacks)
        m_regs.clear();
}

// Completes a system message, keeps it unless it is of type 100, and fires it with the number of
// kept messages whose status is 0.
void Server::DeliverSysmsg(QJsonObject msg)
{
    if (msg.value(QStringLiteral("msg_id")).toVariant().toLongLong() == 0)
        msg.insert(QStringLiteral("msg_id"), NextServerId());
    if (msg.value(QStringLiteral("msg_time")).toVariant().toLongLong() == 0)
        msg.insert(QStringLiteral("msg_time"), Now());
    if (!msg.contains(QStringLiteral("log_status")))
        msg.insert(QStringLiteral("log_status"), 0);
    if (!msg.contains(QStringLiteral("to_account")))
        msg.insert(QStringLiteral("to_account"), account);
    if (msg.value(QStringLiteral("msg_type")).toInt() != 100) // custom notifications are not kept
        sysmsgs.insert(msg.value(QStringLiteral("msg_id")).toVariant().toLongLong(), msg);
    // Counted after the insert, so a new unread message includes itself: with two unread ones
    // kept, an ordinary message reports 3 and a custom notification 2. The count goes into the
    // outgoing copy and not into the kept one.
    int unread = 0;
    for (const QJsonObject &kept : sysmsgs)
        unread += kept.value(QStringLiteral("log_status")).toInt() == 0 ? 1 : 0;
    msg.insert(QStringLiteral("unread_count"), unread);
    const std::string text = ToText(msg);
    Fire<dvz_json_cb_func>("dvz_sysmsg_reg_sysmsg_cb", text.c_str());
}

// Lets each seeded peer with "applies_to" ask once to join its team. Peers already in the team are
// passed over, and so are those whose application was answered, including in earlier runs, as
// OpenLog restores these answers.
void Server::PeerApplications()
{
    for (auto it = peers.begin(); it != peers.end(); ++it) {
        Peer &peer = it.value();
        const QString team = peer.appliesTo;
        if (team.isEmpty() || peer.applied || !teams.contains(team) || IsMember(team, it.key())
            || answeredApplications.contains(team + QLatin1Char('/') + it.key()))
            continue;
        // Only teams the account owns or manages receive applications.
        const int role = members.value(team).value(account).value(QStringLiteral("type")).toInt();
        if (role != 1 && role != 2)
            continue;
        // Set when the application is queued, not when it arrives, so calling this again during
        // the delay does not send it twice.
        peer.applied = true;
        const QString applicant = it.key();
        Post("peer", [this, applicant, team] {
            DeliverSysmsg(QJsonObject {{QStringLiteral("msg_type"), 0},
                {QStringLiteral("from_account"), applicant}, {QStringLiteral("to_account"), team},
                {QStringLiteral("msg"), QStringLiteral("申请加入群")}});
        });
    }
}

// Refusals are remembered as well as acceptances, so a refused peer does not apply again. The
// joined flag lets OpenLog restore the membership at the next start; the membership of the present
// run is not changed here.
void Server::RememberAnswer(const QString &tid, const QString &applicant, bool joined)
{
    answeredApplications.insert(tid + QLatin1Char('/') + applicant);
    if (!m_db.IsValid())
        return;
    kitdb::SQLiteStatement stmt;
    if (m_db.Query(stmt, "INSERT OR REPLACE INTO answered(tid, applicant, joined) VALUES (?, ?, ?);")
        != kitdb::kResultOk)
        return;
    stmt.BindText(1, Std(tid));
    stmt.BindText(2, Std(applicant));
    stmt.BindInt(3, joined ? 1 : 0);
    stmt.NextRow();
}

// Writes a plain member of type 0 and replaces any record the account had in the team. The team
// should exist: for an unknown tid the last insert would create a record holding nothing but a
// member count.
void Server::AddTeamMember(const QString &tid, const QString &accid)
{
    QJsonObject member;
    member.insert(QStringLiteral("tid"), tid);
    member.insert(QStringLiteral("accid"), accid);
    member.insert(QStringLiteral("type"), 0);
    member.insert(QStringLiteral("nick"), QString());
    member.insert(QStringLiteral("mute"), false);
    member.insert(QStringLiteral("bits"), 0);
    member.insert(QStringLiteral("valid"), true);
    members[tid].insert(accid, member);
    QJsonObject info = teams.value(tid);
    // Taken from the map after the insert, so adding the same account twice does not raise the
    // count twice.
    info.insert(QStringLiteral("member_count"), members.value(tid).size());
    teams.insert(tid, info);
}

// Queues the messages peers send unprompted. A peer needs a text, a delay above 0 and an account
// card; for a team message both the peer and the current account must be members. The values are
// copied into the task, which thus does not depend on the peer's record later.
void Server::PeerSays()
{
    const QString self = account;
    for (auto it = peers.cbegin(); it != peers.cend(); ++it) {
        const Peer &peer = it.value();
        if (peer.says.isEmpty() || peer.saysInMs <= 0 || !accounts.contains(it.key()))
            continue;
        const QString from = it.key(), team = peer.saysTo, body = peer.says;
        if (!team.isEmpty() && (!IsMember(team, from) || !IsMember(team, self)))
            continue;
        // "peer_says" has no built-in delay, so saysInMs applies unless a delay is set for the
        // entry, and a negative one silences these messages.
        PostWhileLoggedIn("peer_says", peer.saysInMs, [this, from, team, body, self] {
            if (!team.isEmpty() && !IsMember(team, self))
                return;
            Deliver(team.isEmpty() ? PeerText(0, self, from, body) : PeerText(1, team, from, body));
        });
    }
}

// Sends the whole friend list in one event. An account without friends still gets the event, with
// an empty list.
void Server::SyncFriends()
{
    QJsonArray profiles;
    for (const QJsonObject &profile : friends.value(account))
        profiles.append(profile);
    QJsonObject event;
    event.insert(QStringLiteral("type"), kFriendSync);
    event.insert(QStringLiteral("content"), QJsonObject {{QStringLiteral("profiles"), profiles}});
    const std::string text = ToText(event);
    Fire<dvz_json_cb_func>("dvz_friend_reg_changed_cb", text.c_str());
}

// Gives 0 when there is no open log, when a query fails and when the key was not saved, so a
// stored 0 cannot be told from none. The numbers live in the account's own log and are therefore
// separate for each account.
qint64 Server::KeptNumber(const char *key)
{
    if (!m_db.IsValid()
        || m_db.Execute("CREATE TABLE IF NOT EXISTS kept(key TEXT PRIMARY KEY, value INTEGER)")
            != kitdb::kResultOk)
        return 0;
    kitdb::SQLiteStatement stmt;
    if (m_db.Query(stmt, "SELECT value FROM kept WHERE key = ?;") != kitdb::kResultOk)
        return 0;
    stmt.BindText(1, key);
    return stmt.NextRow() == kitdb::kResultRow ? stmt.GetInt64Field(0) : 0;
}

// Creates the table if needed, just as KeptNumber does, so either may be called first. A later
// value replaces the earlier one; without an open log the number is dropped.
void Server::KeepNumber(const char *key, qint64 value)
{
    if (!m_db.IsValid()
        || m_db.Execute("CREATE TABLE IF NOT EXISTS kept(key TEXT PRIMARY KEY, value INTEGER)")
            != kitdb::kResultOk)
        return;
    kitdb::SQLiteStatement stmt;
    if (m_db.Query(stmt, "INSERT OR REPLACE INTO kept(key, value) VALUES (?, ?);") != kitdb::kResultOk)
        return;
    stmt.BindText(1, key);
    stmt.BindInt64(2, value);
    stmt.NextRow();
}

} // namespace dvzsim
