// RelayStore: what the IM relay keeps, in the service's own SQLite file
// (state.db), over a connection of its own: the messages routed (with the
// server ids and times the relay gave them), each person's events not yet
// confirmed by a client of theirs (the outbox, in order), read state, the
// last seen state of the directory (teams, name cards, friends) that later
// changes are compared with, the files uploaded through the relay, and a few
// values (the next server id, answered applications).
//
// Writes are gathered into one transaction per turn of the event loop
// (group commit): write() opens it, commit() ends it, and only then does the
// relay send the acks and deliveries of that turn, so that nothing is
// acknowledged before it is stored. The connection does not wait for the
// disk on each commit (synchronous NORMAL in WAL mode): a commit survives the
// process ending, which is what a restart of the service needs.
//
// Threads: one connection, used on the thread that opened it (the service's);
// a thread of its own with a connection of its own copies the log into the
// file (a checkpoint) every half second, so that the disk's waits stay off
// the service's thread.
#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <memory>

class RelayStore
{
public:
    RelayStore();
    ~RelayStore();
    RelayStore(const RelayStore &) = delete;
    RelayStore &operator=(const RelayStore &) = delete;

    bool open(const QString &filePath, QString *error);
    void close();

    // The transaction of this turn: begun by the first write, ended by commit().
    bool inTransaction() const { return m_open; }
    void begin();
    bool commit();

    // Server ids (messages, system messages, calls): increasing, never reused.
    qint64 nextId();

    // A routed message, stored before its ack.
    // `json` is the message as compact JSON (written once by the caller, who sends it too).
    bool putMessage(const QJsonObject &msg, const QByteArray &json);
    QJsonObject message(const QString &clientId) const;
    void dropMessage(const QString &clientId);

    // The outbox: one event for one person, kept until a client of theirs confirms it.
    struct Event
    {
        qint64 seq = 0;
        QString kind;
        QJsonObject data;
    };
    // `dataJson`: the event's data as compact JSON.
    qint64 addEvent(const QString &account, const QString &kind, const QByteArray &dataJson);
    QList<Event> pendingEvents(const QString &account) const;
    void confirmEvents(const QString &account, qint64 upToSeq);

    // Read state: `reader` has read what `peer` sent up to `time`.
    void setRead(const QString &reader, const QString &peer, qint64 time);
    qint64 readUpTo(const QString &reader, const QString &peer) const;

    // The last seen directory state, by key ("team:<tid>", "card:<accid>",
    // "friends:<accid>"); an empty object when none.
    QMap<QString, QJsonObject> snapshot(const QString &prefix) const;
    void putSnapshot(const QString &key, const QJsonObject &value);
    void dropSnapshot(const QString &key);

    // A value of the relay's own ("answered:<tid>/<applicant>", ...).
    QString value(const QString &key) const;
    void setValue(const QString &key, const QString &value);

    // Files uploaded through the relay: the stored file and its owner, and
    // whom a message carrying it was sent to (an account, or "team:<tid>").
    bool putMedia(const QString &key, qint64 fileId, const QString &owner);
    bool media(const QString &key, qint64 *fileId, QString *owner) const;
    void grant(const QString &key, const QString &to);
    QStringList grants(const QString &key) const;

private:
    class Checkpoints;

    bool exec(const QString &sql);
    // A statement prepared once and kept (reset before each use).
    QSqlQuery &statement(const QString &sql) const;
    void write();

    QString m_connection;
    QSqlDatabase m_db;
    mutable QHash<QString, QSqlQuery> m_statements;
    bool m_open = false;
    qint64 m_nextId = 0;
    bool m_nextIdDirty = false;
    std::unique_ptr<Checkpoints> m_checkpoints;
};
