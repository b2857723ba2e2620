// kitdb::SQLiteDB: a connection to an SQLite database of the IM kit, over
// SQLCipher, whose page encryption is keyed when the database is opened.
//
// Open(path, key, flags) closes a connection still held, opens the UTF-8 path
// with the SQLite open flags and applies the key (no key: a plain file). A
// file written with a key cannot be read without it or with another key: the
// open succeeds, every statement then fails (26, "not a database"). Query
// prepares a statement and Execute runs statements without parameters (DDL,
// transactions); both return the SQLite result code, 21 (misuse) when no
// connection is open. Values go in only as bound parameters
// (SQLiteStatement). The destructor closes.
//
// Threads: open the connection with kOpenFullMutex where several threads use
// it; Open and Close belong to the owner's thread. Callers keep their own
// lock around a statement's prepare-step-finalize.
#pragma once

#include <platform/kitdb/sqlitestatement.h>

#include <cstdint>
#include <string>

struct sqlite3;

namespace kitdb {

// SQLite's open flags and the result codes callers test.
enum OpenFlags {
    kOpenReadOnly = 0x00000001,
    kOpenReadWrite = 0x00000002,
    kOpenCreate = 0x00000004,
    kOpenNoMutex = 0x00008000,
    kOpenFullMutex = 0x00010000,
    kOpenDefault = kOpenReadWrite | kOpenCreate | kOpenFullMutex,
};
enum ResultCodes {
    kResultOk = 0,
    kResultError = 1,
    kResultMisuse = 21,
    kResultNotADb = 26,
    kResultRow = 100,
    kResultDone = 101
};

class SQLiteDB
{
public:
    SQLiteDB() = default;
    SQLiteDB(const SQLiteDB &) = delete;
    SQLiteDB &operator=(const SQLiteDB &) = delete;
    ~SQLiteDB();

    bool Open(const std::string &path, const std::string &key, int flags = kOpenDefault);
    // Open with `key`; a file that does not read with it but reads with
    // `formerKey` (the key an earlier version gave the same file) is re-keyed
    // to `key` at once, nothing of it lost. True when the file reads with
    // `key` afterwards; otherwise no connection is left open.
    bool OpenRekeying(const std::string &path, const std::string &key, const std::string &formerKey,
        int flags = kOpenDefault);
    // Whether the open file reads: its schema can be queried with the key given.
    bool Readable();
    void Close();
    bool IsValid() const { return m_db != nullptr; }

    int Query(SQLiteStatement &stmt, const std::string &sql);
    int Execute(const std::string &sql);

    int BeginTransaction();
    int Commit();
    int Rollback();

    int64_t LastInsertRowId() const;
    int Changes() const;
    std::string LastErrorMessage() const;
    sqlite3 *handle() const { return m_db; }

    // The engine's version text and, when it is SQLCipher, the cipher's ("" otherwise).
    static std::string EngineVersion();
    static std::string CipherVersion();

private:
    sqlite3 *m_db = nullptr;
};

} // namespace kitdb
