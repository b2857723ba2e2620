// The stand-in SDK's simulated IM service: one per process, in memory, with
// the message log of the logged-in account kept in an encrypted SQLite file
// (kitdb) under that account's data folder.
//
// Every entry point records its call, then posts its work to the SDK thread
// (SdkThread), where the state changes and the callbacks run, in order. The
// few synchronous entries read the state under the same lock.
//
// Threads: entries run on the caller's thread; state lives behind `mutex`
// (recursive: a task may call helpers that lock again); callbacks are only
// invoked from the SDK thread, never while the caller waits, and with the
// lock held: a handler must not block on a thread that is calling the SDK.
#pragma once

#include <platform/kitbase/stringutil.h>
#include <platform/kitdb/sqlitedb.h>
#include <platform/sdk/api/dvzapi.h>
#include <platform/sdk/simcore/sdkthread.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace dvzsim {

class LinkedMode;

// Result codes the simulation answers with.
enum Codes {
    kOk = 200,
    kUidPassError = 302,
    kForbidden = 403,
    kNotExist = 404,
    kTimeout = 408,
    kTooMany = 414,
    kRecallExpired = 508,
    kAlreadyMember = 809,
    kCancelled = 10200,
    kSendFailed = 10404,
    kNotLoggedIn = 1000,
};

// The answers of the seeded peers.
struct Peer
{
    bool replies = true;
    bool typing = false;
    // A team this peer applies to join once the account has logged in ("" none).
    QString appliesTo;
    bool applied = false;
    // How the peer meets a call from the account: "accept" (and sends
    // video), "refuse", "busy", or "" (it never answers).
    QString call;
    // Milliseconds after the account's login at which the peer calls it (0 never).
    int callsInMs = 0;
    // How the peer meets a whiteboard from the account: "accept" (and draws
    // a few strokes), or "" (it never answers).
    QString whiteboard;
    // A message the peer writes on its own after the account's login: to the
    // team saysTo ("" the account itself), saysInMs later (0 never).
    QString says;
    QString saysTo;
    int saysInMs = 0;
};

// A registered callback: the C function and its user data.
struct Reg
{
    void *fn = nullptr;
    const void *ud = nullptr;
};

QJsonObject ParseObject(const char *json);
QJsonArray ParseArray(const char *json);
std::string ToText(const QJsonObject &object);
std::string ToText(const QJsonArray &array);
inline QString Str(const char *utf8)
{
    return utf8 ? kitbase::UTF8ToQString(utf8, int(std::strlen(utf8))) : QString();
}
inline std::string Std(const QString &text)
{
    return text.toUtf8().toStdString();
}
// Keeps a returned text alive until the calling thread's next such return.
const char *ReturnText(const std::string &text);

class Server
{
public:
    static Server &Get();

    mutable std::recursive_mutex mutex;
    SdkThread thread;

    // ---- test and call records ----
    // Records a call with its arguments (never the password itself).
    void Record(const char *entry, const QJsonObject &args);
    // The code the next call of entry answers with: a set one once, else fallback.
    int TakeResult(const char *entry, int fallback = kOk);
    int DelayOf(const char *entry) const;
    // Runs work on the SDK thread after the entry's delay.
    void Post(const char *entry, SdkThread::Task work);
    // Runs work (under the lock) on the SDK thread inMs later, but only while
    // the account logged in now still is: what a peer does a while after a
    // login. A delay a test set for entry wins; a negative one cancels.
    void PostWhileLoggedIn(const char *entry, int inMs, SdkThread::Task work);
    qint64 Now() const;
    qint64 NextServerId() { return ++m_serverId; }

    // ---- registrations ----
    void Register(const char *name, void *fn, const void *ud);
    Reg Registered(const char *name) const;
    template <typename Fn, typename... Args>
    void Fire(const char *name, Args... args)
    {
        Reg reg = Registered(name);
        if (reg.fn)
            reinterpret_cast<Fn>(reg.fn)(args..., reg.ud);
    }

    // ---- folders ----
    QString LocalAppDataDir() const; // ends in "/"
    QString UserAppDataDir(const QString &account) const; // ends in "/"

    // ---- directory ----
    bool Seed(const QJsonObject &seed);
    bool LoadSeedFile();
    // A team of the seed: its information and its members.
    void SeedTeam(const QJsonObject &team);
    // Whether the team is known. The seed file is the IM side of the local
    // service, which writes it again when it makes or changes a team: a team
    // not known yet is looked up there (when the file changed since it was
    // last read), as a client hears of a team made by the service.
    bool LearnTeam(const QString &tid);
    QJsonObject NameCard(const QString &accid) const { return accounts.value(accid); }
    QString NickOf(const QString &accid) const;
    QJsonObject TeamEventJson(int code, int id, const QString &tid, const QJsonArray &ids = {}) const;
    bool IsMember(const QString &tid, const QString &accid) const;

    // ---- message log ----
    static QString SessionOf(const QJsonObject &msg, const QString &self);
    // The key of a recent session in `sessions`.
    static QString SessionKey(int type, const QString &id);
    void StoreMessage(const QJsonObject &msg);
    void RemoveMessage(const QString &clientId);
    // Updates the recent session of msg; returns it.
    QJsonObject TouchSession(const QJsonObject &msg, bool incoming);
    int TotalUnread() const;
    void FireSessionChange(const QJsonObject &session);
    // Stores an incoming message, updates its session and fires the receive callbacks.
    QJsonObject Deliver(QJsonObject msg, bool batch = false);
    void DeliverBatch(const QJsonArray &msgs);
    // The simulated peers answer a message sent to them.
    void PeerAnswer(const QJsonObject &sent);
    // Keeps a system message (not custom notifications) and fires the
    // system-message callback; missing id, time, status and receiver are filled.
    void DeliverSysmsg(QJsonObject msg);
    // After a login: the peers that apply to join a team of the account do
    // so, unless the account answered that application in an earlier session.
    void PeerApplications();
    // The account answered an application to join one of its teams: kept in
    // its log, so that the peer does not apply again at the next login, and a
    // passed one keeps its new member there too.
    void RememberAnswer(const QString &tid, const QString &applicant, bool joined);
    void AddTeamMember(const QString &tid, const QString &accid);
    // After a login: the peers that have something to say write it, a while later.
    void PeerSays();
    // After a login: the account's whole friend list, pushed as the friend
    // sync a real service sends, so the client knows its friends at once.
    void SyncFriends();
    // Opens the logged-in account's message log, adds the account's seeded
    // messages to it and builds the recent sessions from it.
    void OpenLog();
    void CloseLog();
    // What the account changed of a team (its name, announcement, ...) is
    // kept in its log file too, as the service keeps it, and laid over the
    // seeded team at the next login.
    void KeepTeamChange(const QString &tid, const QJsonObject &change);
    void ApplyKeptTeamChanges();
    // A message of the logged-in account's own conversations.
    bool IsOwnMessage(const QJsonObject &msg) const;
    void RebuildSessions();

    void ResetState(bool keepCallbacks);

    // A number kept in the logged-in account's message log (0 when none).
    qint64 KeptNumber(const char *key);
    void KeepNumber(const char *key, qint64 value);

    // State (under mutex).
    QJsonObject config;
    QString appDataName = QStringLiteral("Darivaz");
    QString dataRoot;
    QString account;
    bool loggedIn = false;
    bool initialised = false;
    QMap<QString, QJsonObject> accounts; // accid -> name card
    QMap<QString, QMap<QString, QJsonObject>> friends; // owner -> peer -> profile
    QMap<QString, QJsonObject> teams; // tid -> team info
    QMap<QString, QMap<QString, QJsonObject>> members; // tid -> accid -> member
    QMap<QString, Peer> peers;
    QMap<QString, QString> files; // url -> local file
    QMap<QString, QJsonObject> blackMute; // accid -> {"accid","is_black","is_mute"}
    QMap<QString, QJsonObject> messages; // client_msg_id -> message
    QMap<QString, QJsonObject> sessions; // "<type>:<id>" -> session data
    QMap<QString, qint64> receiptSent; // session -> time of the newest receipt sent
    QMap<QString, qint64> readByPeer; // session -> time the peer has read up to
    QMap<qint64, QJsonObject> sysmsgs; // msg_id -> system message
    QSet<QString> answeredApplications; // "<tid>/<applicant>" of the logged-in account
    QSet<QString> stoppedSends;
    QSet<QString> stoppedDownloads;
    QJsonObject vchat; // calls, devices, volumes, controls
    QJsonObject rts; // sessions, controls, data
    QString audioText;
    QSet<QString> failingDownloads; // urls that fail
    // The linked mode (a client of the local service's IM relay), null in
    // the in-process mode.
    std::unique_ptr<LinkedMode> linked;

private:
    Server() = default;
    ~Server();
    static QString SeedFilePath();
    QJsonObject ReadSeedFile();

    QMap<QString, int> m_nextResult;
    QMap<QString, int> m_delays;
    QMap<QString, Reg> m_regs;
    // The entries called, for the test entries that ask what the client did. Kept to the newest
    // kCallRecordLimit: a client running for days calls the layer without end, and one contiguous
    // array would grow (and be copied whole) with every call.
    static constexpr std::size_t kCallRecordLimit = 10000;
    std::deque<QJsonObject> m_calls;
    QJsonArray CallsOf(const QString &entry) const; // every kept call, or only those of one entry
    qint64 m_fixedTime = 0;
    qint64 m_serverId = 1000;
    QDateTime m_seedFileTime; // of the seed file when it was last read
    kitdb::SQLiteDB m_db;

    friend const char * ::dvz_test_query(const char *);
    friend void ::dvz_test_set_time(int64_t);
    friend void ::dvz_test_set_delay(const char *, int);
    friend void ::dvz_test_set_next_result(const char *, int);
    friend void ::dvz_test_reset(bool);
};

// The peer of the call joined (true) or left: its frames come while it talks.
void SetTalking(Server &s, bool talking);
// After a login: the peers that call the account do so, a while later.
void PeerCallsIn(Server &s);
// A seeded peer invited to a whiteboard session answers it (rts_peer.cpp).
void PeerJoinsWhiteboard(Server &s, const QString &session, const QString &peer, int type);
// Applies an event of the simulated service by its injection kind (the test
// entries and the linked mode's relay both come here); false for an unknown kind.
bool ApplyInjection(Server &s, const QString &kind, const QJsonObject &event);

} // namespace dvzsim
