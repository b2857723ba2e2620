/*
 * Holds a prepared SQLite statement with a single owner: Attach or a move brings the handle in,
 * and Finalize releases it. Values are bound first, NextRow steps, and the getters read the row it
 * stopped on. Reset readies the statement for another run but keeps its bindings, which
 * ClearBindings sets to NULL.
 */
#include <platform/kitdb/sqlitestatement.h>

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <utility>

namespace kitdb {

SQLiteStatement::SQLiteStatement(SQLiteStatement &&other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr))
    , m_lastResult(other.m_lastResult)
{
}

SQLiteStatement &SQLiteStatement::operator=(SQLiteStatement &&other) noexcept
{
    // Without this test a self-move would finalize the statement it is meant to keep.
    if (this != &other) {
        Finalize();
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_lastResult = other.m_lastResult;
    }
    return *this;
}

SQLiteStatement::~SQLiteStatement()
{
    Finalize();
}

void SQLiteStatement::Attach(sqlite3_stmt *stmt)
{
    // Releases the handle held so far, which would otherwise leak when m_stmt is overwritten.
    Finalize();
    m_stmt = stmt;
    m_lastResult = 0;
}

int SQLiteStatement::BindText(int index, const std::string &utf8)
{
    return BindText(index, utf8.data(), static_cast<int>(utf8.size()));
}

int SQLiteStatement::BindText(int index, const char *utf8, int bytes)
{
    if (!m_stmt)
        return SQLITE_MISUSE;
    // A null pointer is bound as empty text, since SQLite would bind it as NULL. SQLITE_TRANSIENT
    // makes SQLite copy the bytes, so the caller's buffer may go away after the call.
    return sqlite3_bind_text(m_stmt, index, utf8 ? utf8 : "", utf8 ? bytes : 0, SQLITE_TRANSIENT);
}

int SQLiteStatement::BindInt(int index, int32_t value)
{
    return m_stmt ? sqlite3_bind_int(m_stmt, index, value) : SQLITE_MISUSE;
}

int SQLiteStatement::BindInt64(int index, int64_t value)
{
    return m_stmt ? sqlite3_bind_int64(m_stmt, index, value) : SQLITE_MISUSE;
}

int SQLiteStatement::BindDouble(int index, double value)
{
    return m_stmt ? sqlite3_bind_double(m_stmt, index, value) : SQLITE_MISUSE;
}

int SQLiteStatement::BindBlob(int index, const std::string &bytes)
{
    if (!m_stmt)
        return SQLITE_MISUSE;
    return sqlite3_bind_blob(m_stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

int SQLiteStatement::BindNull(int index)
{
    return m_stmt ? sqlite3_bind_null(m_stmt, index) : SQLITE_MISUSE;
}

int SQLiteStatement::ClearBindings()
{
    return m_stmt ? sqlite3_clear_bindings(m_stmt) : SQLITE_MISUSE;
}

int SQLiteStatement::Reset()
{
    if (!m_stmt)
        return SQLITE_MISUSE;
    m_lastResult = 0;
    // The code returned repeats the failure of the last step, if it had one; it does not mean the
    // reset itself failed.
    return sqlite3_reset(m_stmt);
}

int SQLiteStatement::NextRow()
{
    m_lastResult = m_stmt ? sqlite3_step(m_stmt) : SQLITE_MISUSE;
    return m_lastResult;
}

int SQLiteStatement::GetColumnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

bool SQLiteStatement::IsNullField(int column) const
{
    return !m_stmt || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

std::string SQLiteStatement::GetTextField(int column) const
{
    if (!m_stmt)
        return std::string();
    const unsigned char *text = sqlite3_column_text(m_stmt, column);
    // Asked after the text, because fetching it may convert the value to UTF-8 and change its
    // length. The explicit length also keeps embedded zero bytes.
    const int bytes = sqlite3_column_bytes(m_stmt, column);
    return text ? std::string(reinterpret_cast<const char *>(text), static_cast<size_t>(bytes))
                : std::string();
}

std::string SQLiteStatement::GetBlobField(int column) const
{
    if (!m_stmt)
        return std::string();
    const void *data = sqlite3_column_blob(m_stmt, column);
    const int bytes = sqlite3_column_bytes(m_stmt, column);
    // SQLite returns a null pointer for a zero-length blob, so it reads the same as NULL here;
    // IsNullField tells them apart.
    return data ? std::string(static_cast<const char *>(data), static_cast<size_t>(bytes)) : std::string();
}

int32_t SQLiteStatement::GetIntField(int column) const
{
    return m_stmt ? sqlite3_column_int(m_stmt, column) : 0;
}

int64_t SQLiteStatement::GetInt64Field(int column) const
{
    return m_stmt ? sqlite3_column_int64(m_stmt, column) : 0;
}

double SQLiteStatement::GetDoubleField(int column) const
{
    return m_stmt ? sqlite3_column_double(m_stmt, column) : 0.0;
}

int SQLiteStatement::Finalize()
{
    if (!m_stmt)
        return SQLITE_OK;
    const int code = sqlite3_finalize(m_stmt);
    // Cleared so that a second Finalize, such as the destructor's, returns SQLITE_OK without
    // touching the freed handle.
    m_stmt = nullptr;
    return code;
}

} // namespace kitdb
