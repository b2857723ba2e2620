/*
 * Keeps the relay's records in SQLite through prepared statements that are cached by their SQL
 * text. Each method that changes a table first calls write(), which opens a transaction if none is
 * open, and the changes stay in it until commit(). Reads use the same connection and therefore see
 * the turn's uncommitted writes. open() has to succeed before anything else is used, and close()
 * commits what is pending. Checkpoints runs beside all this with its own thread and connection and
 * shares only the file.
 */
#include <devservice/server/imrelay/relaystore.h>

#include <QAtomicInt>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Server ids of the relay start above every seeded or simulated one.
constexpr qint64 kFirstId = 5000000;

QString text(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Bodies are bound as bytes in some methods and as a string in others; toByteArray() gives UTF-8
// for both. Text that is no JSON object gives an empty object.
QJsonObject object(const QVariant &value)
{
    return QJsonDocument::fromJson(value.toByteArray()).object();
}

} // namespace

// Copies the write-ahead log into the database file now and then, on a
// thread and a connection of its own, so that the disk's waits of a
// checkpoint never hold up the relay's thread.
class RelayStore::Checkpoints
{
public:
    // The path is captured by value, as the thread outlives the constructor's argument.
    explicit Checkpoints(const QString &filePath)
        : m_thread([this, filePath] { run(filePath); })
    {
    }
    ~Checkpoints()
    {
        {
            // Set under the mutex, so that the thread cannot miss it between testing the flag and
            // going to sleep.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        // Waits for a checkpoint that is still running, so the connection is gone when the
        // destructor returns.
        m_thread.join();
    }

private:
    void run(const QString &filePath)
    {
        // Qt's connection names are shared by the whole process, so each instance needs its own.
        static QAtomicInt serial;
        const QString name = QStringLiteral("orv-imrelay-checkpoints-%1").arg(serial.fetchAndAddRelaxed(1));
        {
            // Opened inside the thread, since Qt allows a connection to be used only in the thread
            // that made it. The braces end this handle before removeDatabase(), which expects no
            // handle to be left.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(filePath);
            if (db.open()) {
                QSqlQuery(db).exec(QStringLiteral("PRAGMA busy_timeout=100"));
                std::unique_lock<std::mutex> lock(m_mutex);
                // wait_for() returns the flag: false after 500 ms without a stop, which runs a
                // checkpoint, and true once the destructor has set it, which ends the loop.
                while (
                    !m_wake.wait_for(lock, std::chrono::milliseconds(kEveryMs), [this] { return m_stop; })) {
                    // Released during the disk work, so that the destructor can set the flag
                    // meanwhile.
                    lock.unlock();
                    // PASSIVE copies what it can without waiting for readers or writers; the rest
                    // is left for a later round.
                    QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
                    lock.lock();
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    static constexpr int kEveryMs = 500;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Guarded by m_mutex.
    bool m_stop = false;
    // Declared last because the thread starts in the constructor and uses the members above at
    // once.
    std::thread m_thread;
};

RelayStore::RelayStore()
{
    static QAtomicInt serial;
    m_connection = QStringLiteral("orv-imrelay-%1").arg(serial.fetchAndAddRelaxed(1));
}

RelayStore::~RelayStore()
{
    close();
}

// Can be called again: an earlier connection is closed first. After a failure the connection stays
// registered until the next open(), close() or the destructor.
bool RelayStore::open(const QString &filePath, QString *error)
{
    close();
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(filePath);
    if (!m_db.open()) {
        *error = m_db.lastError().text();
        return false;
    }
    const char *const schema[] = {
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=NORMAL",
        "PRAGMA busy_timeout=2000",
        "PRAGMA temp_store=MEMORY",
        // Its commits never copy the log into the file (and wait for the
        // disk): the checkpoint thread below does that beside it.
        "PRAGMA wal_autocheckpoint=0",
        "CREATE TABLE IF NOT EXISTS im_messages (server_id INTEGER PRIMARY KEY, client_id TEXT UNIQUE NOT "
        "NULL,"
        " time INTEGER NOT NULL, body TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS im_outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, account TEXT NOT NULL,"
        " kind TEXT NOT NULL, body TEXT NOT NULL)",
        "CREATE INDEX IF NOT EXISTS im_outbox_account ON im_outbox (account, seq)",
        "CREATE TABLE IF NOT EXISTS im_read (reader TEXT NOT NULL, peer TEXT NOT NULL, time INTEGER NOT NULL,"
        " PRIMARY KEY (reader, peer))",
        "CREATE TABLE IF NOT EXISTS im_snapshot (key TEXT PRIMARY KEY, body TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS im_values (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS im_media (key TEXT PRIMARY KEY, file_id INTEGER NOT NULL,"
        " owner TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS im_grants (key TEXT NOT NULL, grantee TEXT NOT NULL,"
        " PRIMARY KEY (key, grantee))",
    };
    // Runs at every start; the IF NOT EXISTS forms leave existing tables as they are.
    for (const char *sql : schema) {
        if (!exec(QString::fromLatin1(sql))) {
            *error = m_db.lastError().text();
            return false;
        }
    }
    // Started once the schema is in place, so the thread never works on a file whose setup failed.
    m_checkpoints = std::make_unique<Checkpoints>(filePath);
    // The next id is the largest of the base, the saved counter and the greatest stored id plus
    // one. With 5000010 saved and a message 5000012 stored it becomes 5000013. A missing counter
    // and an empty table count as 0 and 1, and the base wins.
    m_nextId = qMax(kFirstId, value(QStringLiteral("next_id")).toLongLong());
    QSqlQuery last(m_db);
    if (last.exec(QStringLiteral("SELECT MAX(server_id) FROM im_messages")) && last.next())
        m_nextId = qMax(m_nextId, last.value(0).toLongLong() + 1);
    return true;
}

void RelayStore::close()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    if (m_open)
        commit();
    // The order matters: the checkpoint thread ends first, then the statements go, which refer to
    // the connection, then the handle, and only then can the name be removed.
    m_checkpoints.reset();
    m_statements.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

bool RelayStore::exec(const QString &sql)
{
    QSqlQuery query(m_db);
    return query.exec(sql);
}

// The statement is shared by every caller with the same SQL: asking for it again ends the earlier
// result, so results are read out before the next use. A failed prepare is not reported here; the
// caller's exec() returns false.
QSqlQuery &RelayStore::statement(const QString &sql) const
{
    auto found = m_statements.find(sql);
    if (found == m_statements.end()) {
        found = m_statements.insert(sql, QSqlQuery(m_db));
        found->prepare(sql);
    }
    found->finish();
    return *found;
}

// Does nothing inside an open transaction. If the start fails, m_open stays false and the next
// write tries again.
void RelayStore::begin()
{
    if (!m_open)
        m_open = m_db.transaction();
}

void RelayStore::write()
{
    begin();
}

bool RelayStore::commit()
{
    if (!m_open)
        return true;
    // The ids handed out this turn: kept with the rest of the turn.
    if (m_nextIdDirty) {
        // The counter is saved inside the transaction that is about to end, so the ids and the
        // rows that use them are stored together. setValue() calls write(), which finds the
        // transaction still open.
        m_nextIdDirty = false;
        setValue(QStringLiteral("next_id"), QString::number(m_nextId));
    }
    // A SELECT that was not read to its end stays active on the connection and can make the commit
    // fail or hold the log back.
    for (QSqlQuery &query : m_statements)
        query.finish();
    m_open = false;
    if (m_db.commit())
        return true;
    // All writes of the turn are lost together. m_nextId is not set back, so an id given out in
    // this process is not given out twice.
    m_db.rollback();
    return false;
}

qint64 RelayStore::nextId()
{
    // Opens the transaction even when no row follows, because commit() returns early without one
    // and would not save the counter.
    write();
    m_nextIdDirty = true;
    return m_nextId++;
}

// REPLACE removes a row that has the same server id or the same client id, so a client id stored
// again under a new server id leaves one row.
bool RelayStore::putMessage(const QJsonObject &msg, const QByteArray &json)
{
    write();
    QSqlQuery &query = statement(QStringLiteral(
        "INSERT OR REPLACE INTO im_messages (server_id, client_id, time, body) VALUES (?, ?, ?, ?)"));
    query.addBindValue(msg.value(QStringLiteral("server_msg_id")).toVariant().toLongLong());
    query.addBindValue(msg.value(QStringLiteral("client_msg_id")).toString());
    query.addBindValue(msg.value(QStringLiteral("time")).toVariant().toLongLong());
    query.addBindValue(json); // UTF-8 as it is: read back by fromJson
    return query.exec();
}

QJsonObject RelayStore::message(const QString &clientId) const
{
    QSqlQuery &query = statement(QStringLiteral("SELECT body FROM im_messages WHERE client_id = ?"));
    query.addBindValue(clientId);
    if (!query.exec() || !query.next())
        return {};
    return object(query.value(0));
}

void RelayStore::dropMessage(const QString &clientId)
{
    write();
    QSqlQuery &query = statement(QStringLiteral("DELETE FROM im_messages WHERE client_id = ?"));
    query.addBindValue(clientId);
    query.exec();
}

// Returns the event's seq, or 0 on failure. AUTOINCREMENT starts at 1 and does not reuse deleted
// numbers, so an old confirmation cannot match a newer event.
qint64 RelayStore::addEvent(const QString &account, const QString &kind, const QByteArray &dataJson)
{
    write();
    QSqlQuery &query
        = statement(QStringLiteral("INSERT INTO im_outbox (account, kind, body) VALUES (?, ?, ?)"));
    query.addBindValue(account);
    query.addBindValue(kind);
    query.addBindValue(dataJson);
    if (!query.exec())
        return 0;
    return query.lastInsertId().toLongLong();
}

QList<RelayStore::Event> RelayStore::pendingEvents(const QString &account) const
{
    QList<Event> events;
    QSqlQuery &query
        = statement(QStringLiteral("SELECT seq, kind, body FROM im_outbox WHERE account = ? ORDER BY seq"));
    query.addBindValue(account);
    if (!query.exec())
        return events;
    while (query.next())
        events.append({query.value(0).toLongLong(), query.value(1).toString(), object(query.value(2))});
    return events;
}

// Confirms everything up to the number: 7 removes 5, 6 and 7 of this account and leaves other
// accounts' events alone.
void RelayStore::confirmEvents(const QString &account, qint64 upToSeq)
{
    write();
    QSqlQuery &query = statement(QStringLiteral("DELETE FROM im_outbox WHERE account = ? AND seq <= ?"));
    query.addBindValue(account);
    query.addBindValue(upToSeq);
    query.exec();
}

// Stores the time as given, even if it is earlier than the one kept.
void RelayStore::setRead(const QString &reader, const QString &peer, qint64 time)
{
    write();
    QSqlQuery &query
        = statement(QStringLiteral("INSERT OR REPLACE INTO im_read (reader, peer, time) VALUES (?, ?, ?)"));
    query.addBindValue(reader);
    query.addBindValue(peer);
    query.addBindValue(time);
    query.exec();
}

// Gives 0 when nothing is recorded for the pair.
qint64 RelayStore::readUpTo(const QString &reader, const QString &peer) const
{
    QSqlQuery &query = statement(QStringLiteral("SELECT time FROM im_read WHERE reader = ? AND peer = ?"));
    query.addBindValue(reader);
    query.addBindValue(peer);
    if (!query.exec() || !query.next())
        return 0;
    return query.value(0).toLongLong();
}

QMap<QString, QJsonObject> RelayStore::snapshot(const QString &prefix) const
{
    QMap<QString, QJsonObject> out;
    QSqlQuery &query
        = statement(QStringLiteral("SELECT key, body FROM im_snapshot WHERE key >= ? AND key < ?"));
    query.addBindValue(prefix);
    // A key range instead of LIKE: it can use the primary key, and a % or _ in the prefix has no
    // special meaning.
    query.addBindValue(prefix + QChar(0xffff));
    if (!query.exec())
        return out;
    // The prefix is cut from the keys: "team:42" comes back as "42" for the prefix "team:".
    while (query.next())
        out.insert(query.value(0).toString().mid(prefix.size()), object(query.value(1)));
    return out;
}

void RelayStore::putSnapshot(const QString &key, const QJsonObject &value)
{
    write();
    QSqlQuery &query
        = statement(QStringLiteral("INSERT OR REPLACE INTO im_snapshot (key, body) VALUES (?, ?)"));
    query.addBindValue(key);
    query.addBindValue(text(value));
    query.exec();
}

void RelayStore::dropSnapshot(const QString &key)
{
    write();
    QSqlQuery &query = statement(QStringLiteral("DELETE FROM im_snapshot WHERE key = ?"));
    query.addBindValue(key);
    query.exec();
}

// Empty when the key has no row or the query fails.
QString RelayStore::value(const QString &key) const
{
    QSqlQuery &query = statement(QStringLiteral("SELECT value FROM im_values WHERE key = ?"));
    query.addBindValue(key);
    if (!query.exec() || !query.next())
        return QString();
    return query.value(0).toString();
}

void RelayStore::setValue(const QString &key, const QString &value)
{
    write();
    QSqlQuery &query
        = statement(QStringLiteral("INSERT OR REPLACE INTO im_values (key, value) VALUES (?, ?)"));
    query.addBindValue(key);
    query.addBindValue(value);
    query.exec();
}

bool RelayStore::putMedia(const QString &key, qint64 fileId, const QString &owner)
{
    write();
    QSqlQuery &query
        = statement(QStringLiteral("INSERT OR REPLACE INTO im_media (key, file_id, owner) VALUES (?, ?, ?)"));
    query.addBindValue(key);
    query.addBindValue(fileId);
    query.addBindValue(owner);
    return query.exec();
}

// Writes the two outputs only when the key is found; on false they keep what they held.
bool RelayStore::media(const QString &key, qint64 *fileId, QString *owner) const
{
    QSqlQuery &query = statement(QStringLiteral("SELECT file_id, owner FROM im_media WHERE key = ?"));
    query.addBindValue(key);
    if (!query.exec() || !query.next())
        return false;
    *fileId = query.value(0).toLongLong();
    *owner = query.value(1).toString();
    return true;
}

void RelayStore::grant(const QString &key, const QString &to)
{
    write();
    QSqlQuery &query
        = statement(QStringLiteral("INSERT OR IGNORE INTO im_grants (key, grantee) VALUES (?, ?)"));
    // Granting the same person twice keeps a single row.
    query.addBindValue(key);
    query.addBindValue(to);
    query.exec();
}

QStringList RelayStore::grants(const QString &key) const
{
    QStringList out;
    QSqlQuery &query = statement(QStringLiteral("SELECT grantee FROM im_grants WHERE key = ?"));
    query.addBindValue(key);
    if (query.exec())
        while (query.next())
            out.append(query.value(0).toString());
    return out;
}
