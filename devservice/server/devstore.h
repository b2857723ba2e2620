// DevStore: the local service's state in one SQLite file.
//
// Business data lives as records: one JSON object per (kind, id), written in
// the service's wire form so that handlers can answer with the stored rows.
// Keys that begin with "_" are the service's own bookkeeping (an owner, a
// department, the stored file of a document); wire() drops them before a row
// leaves the service. Accounts (salted PBKDF2 hashes of the password digest
// the client sends, never the password), sessions (SHA-256 of the token only),
// SMS codes and stored files have tables of their own.
//
// Records are read once per kind and kept parsed, in step with every write
// through this store, so that a query does not parse every row of its kind
// again (the handlers query whole kinds on most requests).
//
// Threads: one connection, used only on the thread that opened it.
#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

class DevStore
{
public:
    DevStore();
    ~DevStore();
    DevStore(const DevStore &) = delete;
    DevStore &operator=(const DevStore &) = delete;

    // Opens (and creates the tables of) the database file. False on failure,
    // with the reason in errorString().
    bool open(const QString &filePath);
    void close();
    QString errorString() const { return m_error; }
    bool isEmpty() const;

    bool transaction();
    bool commit();

    // Records.
    QList<QVariantMap> rows(const QString &kind) const;
    QList<QVariantMap> rowsWhere(
        const QString &kind, const std::function<bool(const QVariantMap &)> &keep) const;
    QVariantMap row(const QString &kind, qint64 id) const; // empty when absent
    bool hasRow(const QString &kind, qint64 id) const;
    bool putRow(const QString &kind, const QVariantMap &row); // by its "id"
    bool removeRow(const QString &kind, qint64 id);
    // A fresh id, above every seeded one.
    qint64 newId();
    // How many rows of the kind were written or removed since the store was
    // opened: a cheap way to tell whether a request changed them.
    quint64 changesOf(const QString &kind) const { return m_changes.value(kind); }

    // Bytes of the system's random source (tokens, salts, keys).
    static QByteArray randomBytes(int count);
    // Compares without stopping at the first difference (secrets, digests).
    static bool sameBytes(const QByteArray &a, const QByteArray &b);

    // The row without its "_" keys.
    static QVariantMap wire(const QVariantMap &row);
    static QVariantList wireList(const QList<QVariantMap> &rows);

    // Settings of the data set (the seed's top-level texts).
    QString setting(const QString &key) const;
    void setSetting(const QString &key, const QString &value);

    // Accounts: the secret is what the client sends (its password digest).
    bool hasAccount(const QString &account) const;
    bool addAccount(const QString &account, qint64 personId, const QString &secret);
    // Seeded accounts share the data set's published password: one salt and
    // one derivation serve them all. Changed passwords get their own salt.
    bool addAccountsWithSharedSecret(const QList<QPair<QString, qint64>> &accounts, const QString &secret);
    bool setAccountSecret(const QString &account, const QString &secret);
    // The person id when the secret matches; 0 otherwise.
    qint64 checkAccount(const QString &account, const QString &secret) const;
    qint64 personOfAccount(const QString &account) const;
    QString accountOfPerson(qint64 personId) const;

    // Sessions: a new random token for the person; the person of a token, or 0.
    QString openSession(qint64 personId, qint64 nowMs);
    qint64 sessionPerson(const QString &token) const;
    void closeSession(const QString &token);
    void closeSessionsOf(qint64 personId);

    // SMS codes by (mobile, purpose).
    void putCode(const QString &mobile, int purpose, const QString &code, qint64 nowMs);
    enum class CodeCheck { Ok, Missing, Expired, Wrong, TooManyTries };
    // A matching code is used up; wrong tries are counted and end the code
    // after kMaxCodeTries.
    CodeCheck takeCode(const QString &mobile, int purpose, const QString &code, qint64 nowMs);
    static constexpr qint64 kCodeLifetimeMs = 10 * 60 * 1000;
    static constexpr int kMaxCodeTries = 5;

    // Stored files: each is kept in the files folder under its id as name.
    qint64 addFile(const QString &name, qint64 size, qint64 nowMs);
    bool fileInfo(qint64 fileId, QString *name, qint64 *size) const;

private:
    bool exec(const QString &sql);
    // The records of a kind by id, read from the file the first time.
    const QMap<qint64, QVariantMap> &recordsOf(const QString &kind) const;

    QString m_connection;
    QString m_error;
    QHash<QString, quint64> m_changes;
    mutable QHash<QString, QMap<qint64, QVariantMap>> m_records;
};
