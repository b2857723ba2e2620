/*
 * Owns one SQLite connection handle and runs SQL on it. Open stores the handle only once opening
 * and keying have both succeeded, so the other methods need only test m_db for null. Query passes
 * each prepared statement to the caller's SQLiteStatement, which finalizes it from then on.
 */
#include <platform/kitdb/sqlitedb.h>

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

namespace kitdb {

SQLiteDB::~SQLiteDB()
{
    Close();
}

bool SQLiteDB::Open(const std::string &path, const std::string &key, int flags)
{
    Close();
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db); // a failed open may still hand out a handle
        return false;
    }
    if (!key.empty() && sqlite3_key(db, key.data(), static_cast<int>(key.size())) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return false;
    }
    m_db = db;
    return true;
}

bool SQLiteDB::OpenRekeying(
    const std::string &path, const std::string &key, const std::string &formerKey, int flags)
{
    if (Open(path, key, flags) && Readable())
        return true;
    // The order of the chain matters: this second Open closes the first connection, the rekey runs
    // only after the former key has proved readable, and the last read confirms the new key.
    const bool rekeyed = !key.empty() && formerKey != key && Open(path, formerKey, flags) && Readable()
        && sqlite3_rekey(m_db, key.data(), static_cast<int>(key.size())) == SQLITE_OK && Readable();
    // With an empty key the chain stops at once and the first connection may still be open, so it
    // is closed here too.
    if (!rekeyed)
        Close();
    return rekeyed;
}

bool SQLiteDB::Readable()
{
    // Counting schema rows forces a read of the file itself, which opening and keying alone do
    // not.
    return Execute("SELECT count(*) FROM sqlite_master;") == SQLITE_OK;
}

void SQLiteDB::Close()
{
    if (!m_db)
        return;
    // close_v2 defers the close until statements still alive are finalized.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

int SQLiteDB::Query(SQLiteStatement &stmt, const std::string &sql)
{
    // Done before any check, so a failed Query leaves stmt without a handle instead of with its
    // earlier statement.
    stmt.Finalize();
    if (!m_db)
        return SQLITE_MISUSE;
    sqlite3_stmt *prepared = nullptr;
    const int code = sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &prepared, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(prepared);
        return code;
    }
    stmt.Attach(prepared);
    return prepared ? SQLITE_OK : SQLITE_MISUSE; // an empty text prepares nothing
}

int SQLiteDB::Execute(const std::string &sql)
{
    if (!m_db)
        return SQLITE_MISUSE;
    return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
}

int SQLiteDB::BeginTransaction()
{
    // IMMEDIATE takes the write lock now, so a busy database is reported here and not at the first
    // write.
    return Execute("BEGIN IMMEDIATE");
}

int SQLiteDB::Commit()
{
    return Execute("COMMIT");
}

int SQLiteDB::Rollback()
{
    return Execute("ROLLBACK");
}

int64_t SQLiteDB::LastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int SQLiteDB::Changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

std::string SQLiteDB::LastErrorMessage() const
{
    return m_db ? std::string(sqlite3_errmsg(m_db)) : std::string("no connection");
}

std::string SQLiteDB::EngineVersion()
{
    return sqlite3_libversion();
}

std::string SQLiteDB::CipherVersion()
{
    SQLiteDB db;
    if (!db.Open(":memory:", std::string(), kOpenReadWrite | kOpenCreate))
        return std::string();
    SQLiteStatement stmt;
    if (db.Query(stmt, "PRAGMA cipher_version") != SQLITE_OK || stmt.NextRow() != SQLITE_ROW)
        return std::string();
    return stmt.GetTextField(0);
}

} // namespace kitdb
