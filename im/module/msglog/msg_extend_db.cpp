/*
 * Keeps an enciphered database per account with the local file paths of messages and a log of
 * custom system messages. Each read or write first calls EnsureOpen, which opens the file of the
 * logged-in account or switches to it, then prepares, binds and steps one statement. Failures come
 * back as false or as a short or empty list.
 */
#include <im/module/msglog/msg_extend_db.h>

#include <app/imhost/callback/login/login_manager.h>
#include <core/cusersecret.h>
#include <core/processobjects.h>
#include <platform/kitbase/logger.h>
#include <platform/kitdb/sqlitestatement.h>
#include <platform/sdk/wrapper/dvzclient.h>

namespace dvz_comp {

namespace {
    // Dropped at every reset of the process-wide objects (a new session).
    processobjects::Renewed<MsgExDB> &Instance()
    {
        static processobjects::Renewed<MsgExDB> instance("MsgExDB");
        return instance;
    }

    // The primary key on msg_id is what makes INSERT OR REPLACE in InsertLocalFile overwrite the
    // earlier row.
    const char kCreateLocalFile[]
        = "CREATE TABLE IF NOT EXISTS msg_local_file(msg_id TEXT PRIMARY KEY, path TEXT, extend TEXT);";
    const char kCreateForcePush[]
        = "CREATE TABLE IF NOT EXISTS force_push_data(session_id TEXT PRIMARY KEY, data TEXT);";
    // AUTOINCREMENT keeps serial rising in order of insertion, which QueryMsgData uses to order
    // messages of equal time.
    const char kCreateCustomLog[]
        = "CREATE TABLE IF NOT EXISTS custom_msglog(serial INTEGER PRIMARY KEY AUTOINCREMENT, "
          "to_account TEXT, from_account TEXT, msg_type INTEGER, msg_time INTEGER, "
          "msg_id INTEGER, save_flag INTEGER, msg_body TEXT, msg_attach TEXT, "
          "apns_text TEXT, msg_status INTEGER, msg_param TEXT);";
    // CustomRowOf reads these columns by position, 0 to 10, so a change of order here must be made
    // there too.
    const char kCustomColumns[]
        = "SELECT serial, to_account, from_account, msg_type, msg_time, msg_id, "
          "save_flag, msg_body, msg_attach, apns_text, msg_status FROM custom_msglog ";

    // A row of kCustomColumns; the save flag reads back as 0 or 1.
    MsgExDB::CustomRow CustomRowOf(kitdb::SQLiteStatement &stmt)
    {
        MsgExDB::CustomRow row;
        row.serial = stmt.GetInt64Field(0);
        dvz::SysMessage &msg = row.msg;
        msg.receiver_accid = stmt.GetTextField(1);
        msg.sender_accid = stmt.GetTextField(2);
        msg.type = stmt.GetIntField(3);
        msg.timetag = stmt.GetInt64Field(4);
        msg.id = stmt.GetInt64Field(5);
        msg.custom_save_flag = stmt.GetIntField(6) > 0 ? 1 : 0;
        msg.content = stmt.GetTextField(7);
        msg.attach = stmt.GetTextField(8);
        msg.custom_apns_text = stmt.GetTextField(9);
        msg.status = stmt.GetIntField(10);
        return row;
    }
} // namespace

MsgExDB *MsgExDB::GetInstance()
{
    return Instance().get([] { return new MsgExDB; });
}

void MsgExDB::DestroyInstance()
{
    Instance().drop();
}

// The account's digest is part of the derivation label, so two accounts under one user secret get
// different keys. The result must stay the same from run to run, or the existing file cannot be
// read.
std::string MsgExDB::KeyFor(const std::string &account)
{
    const std::string digest = dvz::Tool::GetMd5(account);
    const QByteArray key
        = CUserSecret(CUserSecret::defaultKeyFilePath())
              .deriveKey(QByteArrayLiteral("msg_extend.db ") + QByteArray::fromStdString(digest));
    // Without a user secret the file is still enciphered, with the digest alone.
    return key.isEmpty() ? digest : key.toStdString();
}

// Also serves EnsureOpen as the test of the key, since a wrong key may show only at the first
// statement. IF NOT EXISTS lets it run on each opening.
bool MsgExDB::CreateSchema()
{
    for (const char *schema : {kCreateLocalFile, kCreateCustomLog, kCreateForcePush}) {
        if (m_db.Execute(schema) != kitdb::kResultOk)
            return false;
    }
    return true;
}

// Does nothing when the file of the current account is already open. After a switch from account a
// to b, m_account no longer matches and b's file is opened in its place.
bool MsgExDB::EnsureOpen()
{
    const std::string account = LoginManager::GetInstance()->GetAccount();
    if (account.empty())
        return false;
    if (m_db.IsValid() && account == m_account)
        return true;
    // Cleared before the attempt and set only after full success, so that after a failure the next
    // call tries to open again.
    m_account.clear();
    const std::string folder = dvz::Tool::GetUserAppdataDir(account);
    const std::string path = folder + "msg_extend.db";
    const std::string key = KeyFor(account);
    if (folder.empty() || !m_db.Open(path, key)) {
        m_db.Close();
        return false;
    }
    if (!CreateSchema()) {
        // A file of an earlier version, keyed with the account digest alone:
        // opened with that key once and re-keyed, so nothing stored is lost.
        const std::string legacy = dvz::Tool::GetMd5(account);
        // The steps depend on their order: the old key is tried only if it differs from the new
        // one, CreateSchema proves that it fits, and only then is the file re-keyed.
        const bool rekeyed = legacy != key && m_db.Open(path, legacy) && CreateSchema()
            && m_db.Execute("PRAGMA rekey = '" + key + "';") == kitdb::kResultOk;
        if (!rekeyed) {
            KITLOG_ERR("error: msg_extend.db, reason: {0}") << m_db.LastErrorMessage();
            // Left open: every statement fails with its own code, nothing crashes.
            return m_db.IsValid();
        }
    }
    m_account = account;
    return true;
}

// Stores one row per message id; a second insert for the same id replaces path and extend. The
// result starts as misuse, so a database that did not open ends in the log and false.
bool MsgExDB::InsertLocalFile(const std::string &msgId, const std::string &path, const std::string &extend)
{
    int result = kitdb::kResultMisuse;
    kitdb::SQLiteStatement stmt;
    if (EnsureOpen())
        result = m_db.Query(
            stmt, "INSERT OR REPLACE into msg_local_file (msg_id, path, extend) values (?, ?, ?);");
    if (result == kitdb::kResultOk) {
        stmt.BindText(1, msgId);
        stmt.BindText(2, path);
        stmt.BindText(3, extend);
        result = stmt.NextRow();
    }
    if (result != kitdb::kResultOk && result != kitdb::kResultRow && result != kitdb::kResultDone) {
        KITLOG_ERR("error: insert MsgExDB for id: {0}, path: {1}, reason: {2}") << msgId << path << result;
        return false;
    }
    return true;
}

// Fields 1 and 2 are path and extend by the column order of kCreateLocalFile. An unknown id
// returns false without a log entry and leaves both outputs unchanged.
bool MsgExDB::QueryDataWithMsgId(const std::string &msgId, std::string &path, std::string &extend)
{
    int result = kitdb::kResultMisuse;
    kitdb::SQLiteStatement stmt;
    if (EnsureOpen())
        result = m_db.Query(stmt, "SELECT * FROM msg_local_file WHERE msg_id=?");
    if (result == kitdb::kResultOk) {
        stmt.BindText(1, msgId);
        result = stmt.NextRow();
    }
    if (result == kitdb::kResultRow) {
        path = stmt.GetTextField(1);
        extend = stmt.GetTextField(2);
        return true;
    }
    if (result != kitdb::kResultOk && result != kitdb::kResultDone)
        KITLOG_ERR("error: QueryDataWithMsgId for id: {0}, reason: {1}") << msgId << result;
    return false;
}

// The serial is left to the database and msg_id is not unique here, so the same message inserted
// twice gives two rows.
bool MsgExDB::InsertMsgData(const dvz::SysMessage &msg)
{
    if (!EnsureOpen()) {
        KITLOG_ERR("error: InsertMsgData, reason: {0}") << "no database";
        return false;
    }
    kitdb::SQLiteStatement stmt;
    int result = m_db.Query(stmt,
        "INSERT INTO custom_msglog(to_account, from_account, msg_type, msg_time, msg_id, save_flag, "
        "msg_body, "
        "msg_attach, apns_text, msg_status, msg_param) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
    if (result == kitdb::kResultOk) {
        stmt.BindText(1, msg.receiver_accid);
        stmt.BindText(2, msg.sender_accid);
        stmt.BindInt(3, msg.type);
        stmt.BindInt64(4, msg.timetag);
        stmt.BindInt64(5, msg.id);
        stmt.BindInt(6, msg.custom_save_flag);
        stmt.BindText(7, msg.content);
        stmt.BindText(8, msg.attach);
        stmt.BindText(9, msg.custom_apns_text);
        stmt.BindInt(10, msg.status);
        // Stored as empty text; kCustomColumns does not select msg_param, so it is not read back.
        stmt.BindText(11, std::string());
        result = stmt.NextRow();
    }
    if (result != kitdb::kResultOk && result != kitdb::kResultDone) {
        KITLOG_ERR("error: InsertMsgData, reason: {0}") << m_db.LastErrorMessage();
        return false;
    }
    return true;
}

// Returns up to kPageSize rows, newest first, and a caller passes the time and serial of its last
// row to get the next page. With (100, 7), the rows (100, 6) and (99, 9) qualify but (100, 8) does
// not, so messages of equal time are neither repeated nor skipped. A lastTime of 0 or less gives
// the first page.
std::list<MsgExDB::CustomRow> MsgExDB::QueryMsgData(int64_t lastTime, int64_t lastSerial)
{
    std::list<CustomRow> rows;
    if (!EnsureOpen())
        return rows;
    kitdb::SQLiteStatement stmt;
    int result = kitdb::kResultOk;
    if (lastTime > 0) {
        result = m_db.Query(stmt,
            std::string(kCustomColumns)
                + "WHERE msg_time < ? OR (msg_time = ? AND serial < ?) "
                  "ORDER BY msg_time DESC, serial DESC LIMIT ?;");
        if (result == kitdb::kResultOk) {
            stmt.BindInt64(1, lastTime);
            stmt.BindInt64(2, lastTime);
            stmt.BindInt64(3, lastSerial);
            stmt.BindInt(4, kPageSize);
        }
    } else {
        result
            = m_db.Query(stmt, std::string(kCustomColumns) + "ORDER BY msg_time DESC, serial DESC LIMIT ?;");
        if (result == kitdb::kResultOk)
            stmt.BindInt(1, kPageSize);
    }
    if (result != kitdb::kResultOk)
        return rows;
    // Any result other than a row ends the loop, so an error midway returns the rows read so far.
    while (stmt.NextRow() == kitdb::kResultRow)
        rows.push_back(CustomRowOf(stmt));
    return rows;
}

// Reads the whole log without a limit, in order of insertion, unlike the newest-first pages of
// QueryMsgData.
std::list<dvz::SysMessage> MsgExDB::QueryAllCustomMsgs()
{
    std::list<dvz::SysMessage> list;
    kitdb::SQLiteStatement stmt;
    if (!EnsureOpen()
        || m_db.Query(stmt, std::string(kCustomColumns) + "ORDER BY serial;") != kitdb::kResultOk)
        return list;
    while (stmt.NextRow() == kitdb::kResultRow)
        list.push_back(CustomRowOf(stmt).msg);
    return list;
}

} // namespace dvz_comp
