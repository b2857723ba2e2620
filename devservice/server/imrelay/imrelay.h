// ImRelay: the IM side of the local service for the SDK stand-in in linked
// mode (platform/sdk/api/dvzlink.h has the protocol). Several clients on one
// machine reach each other through it as people on one real IM service do.
//
// - Logins are checked against the service's own records: the account is a
//   person's id and the password the SDK's MD5 of what the client passes
//   (the person's "username"); anything else is refused with 302. Every
//   frame acts as the account of its connection; one naming another account
//   is refused.
// - Messages get their server id and time here and are stored before the
//   ack; receipts, recalls (the author only, within two minutes), typing
//   notices (never stored), team changes, friend and name-card changes,
//   pushed system messages and the signalling of calls and the whiteboard
//   go to the people concerned: at once to their connected clients, and
//   what is kept (messages, receipts, recalls, team events, system messages)
//   at the next login to a person not connected, in order, once.
// - Teams, members, friends and name cards follow the records the web
//   handlers write: after each change (directoryChanged) the relay compares
//   them with what it saw last and tells the members.
// - The seeded peers answer as the stand-in's in-process peers do, but only
//   while no real person is logged in as them.
// - Files of picture, file and voice messages are uploaded to the service's
//   file store over HTTP and fetched from there; no frame carries their bytes.
//
// Bad input: frames over 1 MiB close the connection; malformed, unknown or
// early frames are refused (a few in a row close it); a login not finished in
// time, a client that stops reading (its queue is capped) and a flood beyond
// the rate limit end the connection; each with one line in the service's log,
// never a token or password. Nothing acknowledged is lost: what a client was
// sent but did not confirm stays in the outbox.
//
// Threads: everything runs on the service's thread, inside its event loop.
#pragma once

#include <devservice/server/imrelay/relaystore.h>

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

class DevService;
class HandlerTable;
class QTcpServer;
class QTimer;
class RelaySocket;

class ImRelay : public QObject
{
    Q_OBJECT
public:
    struct Limits
    {
        int loginMs = 10000; // a connection must log in within this
        qint64 queueBytes = 8 * 1024 * 1024; // unsent bytes a client may hold back
        int burst = 400; // frames a client may send at once ...
        int perSecond = 200; // ... and per second after that
        int refusalsInARow = 8; // refused frames before the connection is closed
    };

    explicit ImRelay(DevService &service, QObject *parent = nullptr);
    ~ImRelay() override;

    // Opens the relay's tables and listens on 127.0.0.1 (0: a free port).
    bool start(quint16 port, QString *error);
    quint16 port() const;
    QString address() const; // "ws://127.0.0.1:<port>"
    void setLimits(const Limits &limits) { m_limits = limits; }
    // The relay's file routes in the service's table.
    void addRoutes(HandlerTable &table);

    // The web handlers changed records: compare teams, name cards and friends
    // with what was seen last and tell the people concerned. `actor` is the
    // person whose request made the change (0: none), so that a member who
    // removed themselves has left rather than been removed.
    void directoryChanged(qint64 actor = 0);
    // A system message of the service to one person (DevService::push).
    void pushSysmsg(const QString &account, const QJsonObject &sysmsg);
    // Stores what the relay wrote so far and sends its answers: the service
    // calls it before it answers a request, whose handler writes the same file.
    void flush();

    // Whether a client of the account is logged in now.
    bool isOnline(const QString &account) const;
    int connectionCount() const { return m_connections.size(); }
    // Milliseconds a seeded peer takes to answer (tests set 0).
    void setPeerDelay(int ms) { m_peerDelayMs = ms; }
    // Seeded peers that answer but start nothing after a login.
    void setQuietPeers(bool quiet) { m_quietPeers = quiet; }
    // Milliseconds after a login a seeded peer that calls in rings (-1: the seed's; tests set it).
    void setPeerCallIn(int ms) { m_peerCallInMs = ms; }

signals:
    // A frame was refused or a connection closed for bad input (the log line).
    void refused(const QString &line);

private:
    struct Connection;
    using Handler = void (ImRelay::*)(Connection &, const QJsonObject &);

    // ---- connections (imrelay.cpp) ----
    void accept();
    void onText(Connection &conn, const QString &text);
    void dispatch(Connection &conn, const QJsonObject &frame);
    void closeFor(Connection &conn, const QString &reason);
    void forget(RelaySocket *socket, const QString &why);
    bool takeToken(Connection &conn);
    void refuse(Connection &conn, int req, int code, const QString &why);
    void reply(Connection &conn, int req, int code, QJsonObject fields = {});
    // The 200 answer of a message sent: its server id and time.
    void replySent(Connection &conn, int req, qint64 serverId, qint64 time);
    void sendFrame(Connection &conn, const QJsonObject &frame);
    // A frame already written as compact JSON.
    void sendJson(Connection &conn, const QByteArray &json);
    // Closes a client that stopped reading what it is sent.
    void checkQueue(Connection &conn);
    QList<Connection *> clientsOf(const QString &account) const;
    // What acts as another account: a sender or author named in the frame.
    bool actsAsOther(const Connection &conn, const QJsonObject &frame) const;

    void onLogin(Connection &conn, const QJsonObject &frame);
    void onLogout(Connection &conn, const QJsonObject &frame);
    void onDelivered(Connection &conn, const QJsonObject &frame);

    // ---- delivery ----
    // Kept until confirmed: to every client of the account now, and at its next login.
    void deliver(const QString &account, const QString &kind, const QJsonObject &data);
    // The same, with fields only the clients connected now get (a team's new
    // state: a later login gets the directory of that time instead).
    void deliverWith(
        const QString &account, const QString &kind, const QJsonObject &data, const QJsonObject &live);
    // Only to the clients connected now (nothing is kept).
    void tell(const QString &account, const QString &kind, const QJsonObject &data,
        const Connection *except = nullptr);
    // deliver() and tell() with the data written as compact JSON once (a
    // message goes to the store and to every client as the same text).
    void deliverJson(const QString &account, const QString &kind, const QByteArray &dataJson);
    void tellJson(const QString &account, const QString &kind, const QByteArray &dataJson,
        const Connection *except = nullptr);
    // {"data":..., "kind":..., "seq":...} (no seq when 0).
    static QByteArray frameJson(const QString &kind, const QByteArray &dataJson, qint64 seq);
    void sendPending(Connection &conn);
    void deliverPushes();
    void commit();
    // At the end of this turn of the event loop: every frame it took, stored together.
    void commitSoon();

    // ---- messages (relaymessages.cpp) ----
    void onSendMsg(Connection &conn, const QJsonObject &frame);
    void onReceipt(Connection &conn, const QJsonObject &frame);
    void onRecall(Connection &conn, const QJsonObject &frame);
    void onCustom(Connection &conn, const QJsonObject &frame);
    // Routes a message (from a person or a seeded peer): stored, then to the
    // receivers and the sender's other clients; the stored message.
    QJsonObject route(QJsonObject msg, const QString &from, const Connection *origin);
    // The relay's part of a message: sender, name, time and server id; stored.
    // `json`, when given, gets the stored message as compact JSON.
    QJsonObject stamp(QJsonObject msg, const QString &from, int clientType, QByteArray *json = nullptr);
    QStringList receiversOf(const QJsonObject &msg, const QString &from) const;

    // ---- directory and teams (relayteams.cpp) ----
    const QJsonObject &seed();
    QJsonObject directoryFor(const QString &account);
    QJsonObject team(const QString &tid);
    QString nameOf(const QString &accid);
    bool isPerson(const QString &accid);
    QStringList membersOf(const QString &tid);
    bool isMember(const QString &tid, const QString &account);
    int roleOf(const QString &tid, const QString &account);
    void compareTeams(qint64 actor);
    void compareCards();
    void compareFriends();
    void teamEvent(const QStringList &to, int id, const QString &tid, const QStringList &ids,
        const QJsonObject &extra = {});
    void writeTeam(const QString &tid, const std::function<void(QVariantMap &)> &change);
    void noticeToTeam(const QString &tid, const QString &from, int id, const QJsonObject &data);
    void onTeamUpdate(Connection &conn, const QJsonObject &frame);
    void onTeamMute(Connection &conn, const QJsonObject &frame);
    void onTeamPassApply(Connection &conn, const QJsonObject &frame);
    void onTeamRejectApply(Connection &conn, const QJsonObject &frame);
    void onTeamAcceptInvite(Connection &conn, const QJsonObject &frame);
    void onTeamRejectInvite(Connection &conn, const QJsonObject &frame);
    void answerApply(Connection &conn, const QJsonObject &frame, bool pass);

    // ---- seeded peers (relaypeers.cpp) ----
    QJsonObject peer(const QString &accid);
    bool peerAnswers(const QString &accid);
    void peersAnswer(const QJsonObject &sent);
    void peersAfterLogin(const QString &account);
    void later(int ms, std::function<void()> work);

    // ---- calls and the whiteboard (relaycalls.cpp) ----
    void onVchatStart(Connection &conn, const QJsonObject &frame);
    void onVchatAck(Connection &conn, const QJsonObject &frame);
    void onVchatControl(Connection &conn, const QJsonObject &frame);
    void onVchatEnd(Connection &conn, const QJsonObject &frame);
    void onRtsStart(Connection &conn, const QJsonObject &frame);
    void onRtsAck(Connection &conn, const QJsonObject &frame);
    void onRtsControl(Connection &conn, const QJsonObject &frame);
    void onRtsData(Connection &conn, const QJsonObject &frame);
    void onRtsHangup(Connection &conn, const QJsonObject &frame);
    void vchatEvent(const QString &account, int type, qint64 channel, int code, const QJsonObject &json,
        const Connection *except = nullptr);
    // Rings the person from the seeded peer; whether it rang.
    bool peerCallsIn(const QString &account, const QString &peerId);
    void endCallsOf(Connection &conn);

    // ---- files (relaymedia.cpp) ----
    QString accountOfToken(const QString &token) const;
    // Whether the account may fetch the relay's file of `key` (owned by `owner`).
    bool mayFetch(const QString &key, const QString &owner, const QString &account);

    DevService &m_service;
    RelayStore m_store;
    Limits m_limits;
    std::unique_ptr<QTcpServer> m_server;
    QHash<RelaySocket *, Connection *> m_connections;
    QMultiHash<QString, Connection *> m_byAccount; // the logged-in ones
    QHash<QString, Handler> m_handlers;
    QJsonObject m_seed; // the service's IM seed, built again after each change
    QHash<QString, QJsonObject> m_teamIndex; // its teams by id
    QHash<QString, QString> m_names; // its people's names by account
    QHash<QString, QJsonObject> m_peers; // its seeded peers by account
    bool m_seedStale = true;
    QHash<QString, QString> m_tokens; // SHA-256 of a file token -> account
    // Frames of this turn, sent once what it wrote is stored.
    QList<QPair<QPointer<RelaySocket>, QByteArray>> m_queued;
    int m_peerDelayMs = 900;
    bool m_quietPeers = false;
    int m_peerCallInMs = -1;
    bool m_comparing = false;
    bool m_commitPending = false;
    QList<QPair<QString, QJsonObject>> m_pushes; // pushed, not yet kept

    // Calls and whiteboard sessions in progress, by channel or session id.
    struct Call
    {
        QString caller;
        QString callee;
        int mode = 1;
        bool answered = false;
    };
    QHash<qint64, Call> m_calls;
    struct Board
    {
        QString from;
        QString to;
        int type = 1;
        bool answered = false;
    };
    QHash<QString, Board> m_boards;
};
