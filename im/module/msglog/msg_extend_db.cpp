#include <im/module/msglog/msg_extend_db.h>

#include <app/callback/login/login_manager.h>
#include <platform/kitbase/logger.h>
#include <platform/kitdb/sqlitestatement.h>
#include <platform/sdk/wrapper/dvzclient.h>

namespace dvz_comp {

namespace {
    std::unique_ptr<MsgExDB> &Instance()
    {
        static std::unique_ptr<MsgExDB> instance;
        return instance;
    }

    const char kCreateLocalFile[]
        = "CREATE TABLE IF NOT EXISTS msg_local_file(msg_id TEXT PRIMARY KEY, path TEXT, extend TEXT);";
    const char kCreateForcePush[]
        = "CREATE TABLE IF NOT EXISTS force_push_data(session_id TEXT PRIMARY KEY, data TEXT);";
    const char kCreateCustomLog[]
        = "CREATE TABLE IF NOT EXISTS custom_msglog(serial INTEGER PRIMARY KEY AUTOINCREMENT, "
          "to_account TEXT, from_account TEXT, msg_type INTEGER, msg_time INTEGER, "
          "msg_id INTEGER, save_flag INTEGER, msg_body TEXT, msg_attach TEXT, "
          "apns_text TEXT, msg_status INTEGER, msg_param TEXT);";
} // namespace

MsgExDB *MsgExDB::GetInstance()
{
    if (!Instance())
        Instance().reset(new MsgExDB);
    return Instance().get();
}

void MsgExDB::DestroyInstance()
{
    Instance().reset();
}

bool MsgExDB::EnsureOpen()
{
    const std::string account = LoginManager::GetInstance()->GetAccount();
    if (account.empty())
        return false;
    if (m_db.IsValid() && account == m_account)
        return true;
    const std::string folder = dvz::Tool::GetUserAppdataDir(account);
    if (folder.empty() || !m_db.Open(folder + "msg_extend.db", dvz::Tool::GetMd5(account))) {
        m_db.Close();
        return false;
    }
    for (const char *schema : {kCreateLocalFile, kCreateCustomLog, kCreateForcePush}) {
        if (m_db.Execute(schema) != kitdb::kResultOk) {
            KITLOG_ERR("error: msg_extend.db, reason: {0}") << m_db.LastErrorMessage();
            m_db.Close();
            return false;
        }
    }
    m_account = account;
    return true;
}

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
        stmt.BindText(11, std::string());
        result = stmt.NextRow();
    }
    if (result != kitdb::kResultOk && result != kitdb::kResultDone) {
        KITLOG_ERR("error: InsertMsgData, reason: {0}") << m_db.LastErrorMessage();
        return false;
    }
    return true;
}

std::list<dvz::SysMessage> MsgExDB::QueryAllCustomMsgs()
{
    std::list<dvz::SysMessage> list;
    if (!EnsureOpen())
        return list;
    kitdb::SQLiteStatement stmt;
    if (m_db.Query(stmt,
            "SELECT to_account, from_account, msg_type, msg_time, msg_id, save_flag, msg_body, msg_attach, "
            "apns_text, msg_status FROM custom_msglog ORDER BY serial;")
        != kitdb::kResultOk)
        return list;
    while (stmt.NextRow() == kitdb::kResultRow) {
        dvz::SysMessage msg;
        msg.receiver_accid = stmt.GetTextField(0);
        msg.sender_accid = stmt.GetTextField(1);
        msg.type = stmt.GetIntField(2);
        msg.timetag = stmt.GetInt64Field(3);
        msg.id = stmt.GetInt64Field(4);
        msg.custom_save_flag = stmt.GetIntField(5);
        msg.content = stmt.GetTextField(6);
        msg.attach = stmt.GetTextField(7);
        msg.custom_apns_text = stmt.GetTextField(8);
        msg.status = stmt.GetIntField(9);
        list.push_back(msg);
    }
    return list;
}

} // namespace dvz_comp
