/*
 * Keeps the service's state in one SQLite file: records as JSON text by kind and id, the rest in
 * tables of their own. Records are read through a cache that recordsOf() fills one kind at a time;
 * putRow() and removeRow() write the file first and then the cached kind, so that both agree. The
 * other tables are queried afresh on each call. open() must succeed before the tables can be used,
 * and lookups return 0 or something empty when nothing is found.
 */
#include <devservice/server/devstore.h>
#include <devservice/server/devtext.h>

#include <devservice/server/devhttp.h>

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <openssl/evp.h>

namespace {

// The round count and hash length are not stored with an account, so changing either locks out the
// existing ones; the salt length may change, because each salt is stored.
constexpr int kPbkdf2Rounds = 10000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Ids the service hands out start here, above every seeded id.
constexpr qint64 kFirstNewId = 90000001;

QByteArray derive(const QString &secret, const QByteArray &salt)
{
    const QByteArray bytes = secret.toUtf8();
    QByteArray key(kHashBytes, Qt::Uninitialized);
    const int ok = PKCS5_PBKDF2_HMAC(bytes.constData(), bytes.size(),
        reinterpret_cast<const unsigned char *>(salt.constData()), salt.size(), kPbkdf2Rounds, EVP_sha256(),
        key.size(), reinterpret_cast<unsigned char *>(key.data()));
    // A failed derivation must never match a stored hash.
    return ok == 1 ? key : QByteArray();
}

// One unsalted hash will do for a token of 24 random bytes, which cannot be guessed as a password
// can, and it lets a session be found by its hash.
QByteArray tokenHash(const QString &token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

// Text that is not a JSON object gives an empty row, which hasRow() counts as missing.
QVariantMap parseRow(const QByteArray &json)
{
    return devtext::readJson(json).toMap();
}

} // namespace

// Draws from the operating system's generator, since salts and session tokens must not be
// predictable.
QByteArray DevStore::randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator *random = QRandomGenerator::system();
    for (int i = 0; i < count; ++i)
        bytes[i] = char(random->bounded(256));
    return bytes;
}

// Looks at every byte instead of stopping at the first difference, so the time taken does not tell
// how much of a hash was right. Two empty arrays are equal, which is why checkAccount() refuses an
// empty derivation itself.
bool DevStore::sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

// Qt's connection names are shared by the whole process, so a running number gives each store its
// own and two stores can be open together.
DevStore::DevStore()
{
    static QAtomicInt serial;
    m_connection = QStringLiteral("orv-devservice-%1").arg(serial.fetchAndAddRelaxed(1));
}

DevStore::~DevStore()
{
    close();
}

// Can be called again: the connection of an earlier open, even a failed one, is removed first.
// Tables are made only where missing, so an existing file keeps its data, but a column added to
// the schema here would not reach it.
bool DevStore::open(const QString &filePath)
{
    close();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(filePath);
        if (!db.open()) {
            m_error = db.lastError().text();
            return false;
        }
    }
    const char *const schema[] = {
        "PRAGMA journal_mode=WAL",
        "CREATE TABLE IF NOT EXISTS records (kind TEXT NOT NULL, id INTEGER NOT NULL, data TEXT NOT NULL,"
        " PRIMARY KEY (kind, id))",
        "CREATE TABLE IF NOT EXISTS accounts (account TEXT PRIMARY KEY, person_id INTEGER NOT NULL,"
        " salt BLOB NOT NULL, hash BLOB NOT NULL)",
        "CREATE TABLE IF NOT EXISTS sessions (token_hash BLOB PRIMARY KEY, person_id INTEGER NOT NULL,"
        " created INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS codes (mobile TEXT NOT NULL, purpose INTEGER NOT NULL, code TEXT NOT "
        "NULL,"
        " created INTEGER NOT NULL, tries INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (mobile, purpose))",
        "CREATE TABLE IF NOT EXISTS files (id INTEGER PRIMARY KEY, name TEXT NOT NULL, size INTEGER NOT NULL,"
        " created INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    };
    for (const char *sql : schema) {
        if (!exec(QString::fromLatin1(sql)))
            return false;
    }
    return true;
}

void DevStore::close()
{
    m_records.clear();
    if (!QSqlDatabase::contains(m_connection))
        return;
    // Passing false keeps database() from opening a closed connection just to close it. The
    // temporary handle ends with this statement, because removeDatabase() wants no handle left in
    // use.
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

bool DevStore::exec(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    if (!query.exec(sql)) {
        m_error = query.lastError().text();
        return false;
    }
    return true;
}

// Only records count: settings or accounts alone leave the store empty. A query that fails is
// taken as empty too.
bool DevStore::isEmpty() const
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    return !query.exec(QStringLiteral("SELECT 1 FROM records LIMIT 1")) || !query.next();
}

bool DevStore::transaction()
{
    return QSqlDatabase::database(m_connection).transaction();
}

bool DevStore::commit()
{
    if (QSqlDatabase::database(m_connection).commit())
        return true;
    // What the transaction wrote is not in the file: read it from there again.
    m_records.clear();
    return false;
}

// Gives the rows of a kind by ascending id, reading the table at the first request; a kind without
// rows is remembered as well. The reference points into the cache, so do not keep it across a
// close() or a failed commit(), which clear it.
const QMap<qint64, QVariantMap> &DevStore::recordsOf(const QString &kind) const
{
    const auto known = m_records.constFind(kind);
    if (known != m_records.constEnd())
        return known.value();
    QMap<qint64, QVariantMap> &records = m_records[kind];
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("SELECT id, data FROM records WHERE kind = ?"));
    query.addBindValue(kind);
    if (query.exec()) {
        while (query.next())
            records.insert(query.value(0).toLongLong(), parseRow(query.value(1).toByteArray()));
    }
    return records;
}

QList<QVariantMap> DevStore::rows(const QString &kind) const
{
    return rowsWhere(kind, nullptr);
}

// keep runs while the cache itself is walked, so it must not write rows of this kind. An empty
// function keeps every row.
QList<QVariantMap> DevStore::rowsWhere(
    const QString &kind, const std::function<bool(const QVariantMap &)> &keep) const
{
    QList<QVariantMap> out;
    for (const QVariantMap &row : recordsOf(kind)) {
        if (!keep || keep(row))
            out.append(row);
    }
    return out;
}

QVariantMap DevStore::row(const QString &kind, qint64 id) const
{
    return recordsOf(kind).value(id);
}

bool DevStore::hasRow(const QString &kind, qint64 id) const
{
    return !row(kind, id).isEmpty();
}

// Replaces the whole row and merges nothing, so a caller that changes one field must pass the
// others too. The id is taken from the row itself.
bool DevStore::putRow(const QString &kind, const QVariantMap &row)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO records (kind, id, data) VALUES (?, ?, ?)"));
    const qint64 id = row.value(QStringLiteral("id")).toLongLong();
    const QByteArray text = devJsonText(QJsonDocument::fromVariant(row));
    query.addBindValue(kind);
    query.addBindValue(id);
    query.addBindValue(text);
    if (!query.exec()) {
        m_error = query.lastError().text();
        return false;
    }
    ++m_changes[kind];
    // Kept as it reads back from the file, not as given.
    const auto known = m_records.find(kind);
    // A kind not yet cached is left so; the first recordsOf() will read this row from the file.
    if (known != m_records.end())
        known->insert(id, parseRow(text));
    return true;
}

// False also when there was no such row; the change count then stays as it is.
bool DevStore::removeRow(const QString &kind, qint64 id)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("DELETE FROM records WHERE kind = ? AND id = ?"));
    query.addBindValue(kind);
    query.addBindValue(id);
    if (!query.exec() || query.numRowsAffected() <= 0)
        return false;
    ++m_changes[kind];
    const auto known = m_records.find(kind);
    if (known != m_records.end())
        known->remove(id);
    return true;
}

// On a store without the setting, the empty text reads as 0, so the first id is 90000001 and
// 90000002 is stored for the next call.
qint64 DevStore::newId()
{
    const qint64 next = qMax(setting(QStringLiteral("nextId")).toLongLong(), kFirstNewId);
    setSetting(QStringLiteral("nextId"), QString::number(next + 1));
    return next;
}

// Drops the bookkeeping keys before a row goes to the client: a row with id 7 and _fileId 90000001
// leaves with the id alone.
QVariantMap DevStore::wire(const QVariantMap &row)
{
    QVariantMap out;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        if (!it.key().startsWith(QLatin1Char('_')))
            out.insert(it.key(), it.value());
    }
    return out;
}

QVariantList DevStore::wireList(const QList<QVariantMap> &rows)
{
    QVariantList out;
    out.reserve(rows.size());
    for (const QVariantMap &row : rows)
        out.append(wire(row));
    return out;
}

QString DevStore::setting(const QString &key) const
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("SELECT value FROM settings WHERE key = ?"));
    query.addBindValue(key);
    if (!query.exec() || !query.next())
        return QString();
    return query.value(0).toString();
}

void DevStore::setSetting(const QString &key, const QString &value)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)"));
    query.addBindValue(key);
    query.addBindValue(value);
    query.exec();
}

bool DevStore::hasAccount(const QString &account) const
{
    return personOfAccount(account) != 0;
}

bool DevStore::addAccount(const QString &account, qint64 personId, const QString &secret)
{
    return addAccountsWithSharedSecret({qMakePair(account, personId)}, secret);
}

// One salt and one derivation serve all the accounts, so seeding many people costs the 10000
// rounds once. setAccountSecret() later gives an account a salt of its own.
bool DevStore::addAccountsWithSharedSecret(
    const QList<QPair<QString, qint64>> &accounts, const QString &secret)
{
    const QByteArray salt = randomBytes(kSaltBytes);
    const QByteArray hash = derive(secret, salt);
    if (hash.isEmpty())
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(
        QStringLiteral("INSERT INTO accounts (account, person_id, salt, hash) VALUES (?, ?, ?, ?)"));
    for (const auto &account : accounts) {
        // exec() restarts the positional binding, so the prepared statement takes a new set of
        // four values each time round.
        query.addBindValue(account.first);
        query.addBindValue(account.second);
        query.addBindValue(salt);
        query.addBindValue(hash);
        if (!query.exec()) {
            m_error = query.lastError().text();
            return false;
        }
    }
    return true;
}

// Draws a new salt at each change, so setting the same secret again still gives a different hash.
// False for an unknown account, as no row is updated.
bool DevStore::setAccountSecret(const QString &account, const QString &secret)
{
    const QByteArray salt = randomBytes(kSaltBytes);
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("UPDATE accounts SET salt = ?, hash = ? WHERE account = ?"));
    query.addBindValue(salt);
    query.addBindValue(derive(secret, salt));
    query.addBindValue(account);
    return query.exec() && query.numRowsAffected() == 1;
}

// Returns 0 for an unknown account and a wrong secret alike. The secret is what the client sends,
// the digest and not the typed password.
qint64 DevStore::checkAccount(const QString &account, const QString &secret) const
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("SELECT person_id, salt, hash FROM accounts WHERE account = ?"));
    query.addBindValue(account);
    if (!query.exec() || !query.next())
        return 0;
    const QByteArray salt = query.value(1).toByteArray();
    const QByteArray derived = derive(secret, salt);
    if (derived.isEmpty() || !sameBytes(derived, query.value(2).toByteArray()))
        return 0;
    return query.value(0).toLongLong();
}

qint64 DevStore::personOfAccount(const QString &account) const
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("SELECT person_id FROM accounts WHERE account = ?"));
    query.addBindValue(account);
    if (!query.exec() || !query.next())
        return 0;
    return query.value(0).toLongLong();
}

// A person with several accounts gets one of them, in no promised order.
QString DevStore::accountOfPerson(qint64 personId) const
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("SELECT account FROM accounts WHERE person_id = ? LIMIT 1"));
    query.addBindValue(personId);
    if (!query.exec() || !query.next())
        return QString();
    return query.value(0).toString();
}

// Makes a token of 48 hex digits and returns it; only its hash is stored, so it cannot be read
// back later. Empty when the session could not be stored.
QString DevStore::openSession(qint64 personId, qint64 nowMs)
{
    const QString token = QString::fromLatin1(randomBytes(24).toHex());
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("INSERT INTO sessions (token_hash, person_id, created) VALUES (?, ?, ?)"));
    query.addBindValue(tokenHash(token));
    query.addBindValue(personId);
    query.addBindValue(nowMs);
    if (!query.exec())
        return QString();
    return token;
}

// A session lasts until its row is deleted; its age is not looked at.
qint64 DevStore::sessionPerson(const QString &token) const
{
    if (token.isEmpty())
        return 0;
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("SELECT person_id FROM sessions WHERE token_hash = ?"));
    query.addBindValue(tokenHash(token));
    if (!query.exec() || !query.next())
        return 0;
    return query.value(0).toLongLong();
}

void DevStore::closeSession(const QString &token)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("DELETE FROM sessions WHERE token_hash = ?"));
    query.addBindValue(tokenHash(token));
    query.exec();
}

void DevStore::closeSessionsOf(qint64 personId)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("DELETE FROM sessions WHERE person_id = ?"));
    query.addBindValue(personId);
    query.exec();
}

// A new code replaces the earlier one for the same number and purpose and sets the tries back to
// 0; codes for other purposes stay valid.
void DevStore::putCode(const QString &mobile, int purpose, const QString &code, qint64 nowMs)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO codes (mobile, purpose, code, created, tries) VALUES (?, ?, ?, ?, 0)"));
    query.addBindValue(mobile);
    query.addBindValue(purpose);
    query.addBindValue(code);
    query.addBindValue(nowMs);
    query.exec();
}

// Checks a code and uses it up: the row is dropped when the code is right, too old or tried too
// often, and stays only after a wrong try within the limit.
DevStore::CodeCheck DevStore::takeCode(const QString &mobile, int purpose, const QString &code, qint64 nowMs)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT code, created, tries FROM codes WHERE mobile = ? AND purpose = ?"));
    query.addBindValue(mobile);
    query.addBindValue(purpose);
    if (!query.exec() || !query.next())
        return CodeCheck::Missing;
    const QString stored = query.value(0).toString();
    const qint64 created = query.value(1).toLongLong();
    const int tries = query.value(2).toInt();
    // Ends the read before the same row is deleted or updated below.
    query.finish();

    auto drop = [&] {
        QSqlQuery del(db);
        del.prepare(QStringLiteral("DELETE FROM codes WHERE mobile = ? AND purpose = ?"));
        del.addBindValue(mobile);
        del.addBindValue(purpose);
        del.exec();
    };
    // Age comes before the comparison, so a right code that is too late is Expired. At an age of
    // exactly kCodeLifetimeMs it still counts.
    if (nowMs - created > kCodeLifetimeMs) {
        drop();
        return CodeCheck::Expired;
    }
    if (stored == code) {
        drop();
        return CodeCheck::Ok;
    }
    // This try counts too: with a limit of 5, a row at tries 4 is dropped by the fifth wrong code,
    // and a sixth try finds it Missing. A right code on the fifth try passes, as it is compared
    // first.
    if (tries + 1 >= kMaxCodeTries) {
        drop();
        return CodeCheck::TooManyTries;
    }
    QSqlQuery count(db);
    count.prepare(QStringLiteral("UPDATE codes SET tries = tries + 1 WHERE mobile = ? AND purpose = ?"));
    count.addBindValue(mobile);
    count.addBindValue(purpose);
    count.exec();
    return CodeCheck::Wrong;
}

// The id comes from the same counter as those of new records, so the two do not share one. It is
// used up even when the insert fails.
qint64 DevStore::addFile(const QString &name, qint64 size, qint64 nowMs)
{
    const qint64 id = newId();
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("INSERT INTO files (id, name, size, created) VALUES (?, ?, ?, ?)"));
    query.addBindValue(id);
    query.addBindValue(name);
    query.addBindValue(size);
    query.addBindValue(nowMs);
    if (!query.exec())
        return 0;
    return id;
}

// Either output may be null; both are left as they were when the file is not found.
bool DevStore::fileInfo(qint64 fileId, QString *name, qint64 *size) const
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("SELECT name, size FROM files WHERE id = ?"));
    query.addBindValue(fileId);
    if (!query.exec() || !query.next())
        return false;
    if (name)
        *name = query.value(0).toString();
    if (size)
        *size = query.value(1).toLongLong();
    return true;
}
