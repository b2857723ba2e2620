// kitdb::SQLiteStatement: one prepared statement of a kitdb::SQLiteDB.
//
// Values reach the SQL only through bound parameters (1-based indexes), text
// as UTF-8. NextRow() steps: 100 (SQLITE_ROW) a row is ready, 101
// (SQLITE_DONE) finished, anything else an error code. Columns are 0-based;
// a NULL column reads as "" or 0. The destructor finalizes.
//
// Threads: a statement is used by one thread at a time, the one that holds
// its database's lock; SQLite's full-mutex mode guards the connection.
#pragma once

#include <cstdint>
#include <string>

struct sqlite3_stmt;

namespace kitdb {

class SQLiteDB;

class SQLiteStatement
{
public:
    SQLiteStatement() = default;
    SQLiteStatement(const SQLiteStatement &) = delete;
    SQLiteStatement &operator=(const SQLiteStatement &) = delete;
    SQLiteStatement(SQLiteStatement &&other) noexcept;
    SQLiteStatement &operator=(SQLiteStatement &&other) noexcept;
    ~SQLiteStatement();

    bool IsValid() const { return m_stmt != nullptr; }
    // Result codes 0, 100 and 101 count as success.
    static bool IsSuccess(int code) { return code == 0 || code == 100 || code == 101; }

    // Each returns the SQLite result code; 21 (misuse) without a statement.
    int BindText(int index, const std::string &utf8);
    int BindText(int index, const char *utf8, int bytes);
    int BindInt(int index, int32_t value);
    int BindInt64(int index, int64_t value);
    int BindDouble(int index, double value);
    int BindBlob(int index, const std::string &bytes);
    int BindNull(int index);
    int ClearBindings();
    int Reset();

    int NextRow();
    // The code of the last step, 0 before the first.
    int LastResult() const { return m_lastResult; }
    bool IsRow() const { return m_lastResult == 100; }

    int GetColumnCount() const;
    bool IsNullField(int column) const;
    std::string GetTextField(int column) const;
    std::string GetBlobField(int column) const;
    int32_t GetIntField(int column) const;
    int64_t GetInt64Field(int column) const;
    double GetDoubleField(int column) const;

    int Finalize();

private:
    friend class SQLiteDB;
    void Attach(sqlite3_stmt *stmt);

    sqlite3_stmt *m_stmt = nullptr;
    int m_lastResult = 0;
};

} // namespace kitdb
