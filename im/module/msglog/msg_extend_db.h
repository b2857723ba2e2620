// dvz_comp::MsgExDB: the message-extension database "msg_extend.db" in the
// logged-in account's data folder, encrypted with the MD5 digest of the
// account. It keeps the local file of file messages (table msg_local_file:
// the file that was sent, or where a received file was saved; a later path
// replaces an earlier one) and the custom-notification log (table
// custom_msglog); every value is a bound parameter.
//
// The database opens on first use after an IM login, and again when another
// account has logged in since.
//
// Threads: GUI thread only.
#pragma once

#include <platform/kitdb/sqlitedb.h>
#include <platform/sdk/wrapper/dvztypes.h>

#include <list>
#include <memory>
#include <string>

namespace dvz_comp {

class MsgExDB
{
public:
    static MsgExDB *GetInstance();
    static void DestroyInstance();

    bool InsertLocalFile(const std::string &msgId, const std::string &path, const std::string &extend);
    // False when the message has no stored file (path and extend untouched).
    bool QueryDataWithMsgId(const std::string &msgId, std::string &path, std::string &extend);

    bool InsertMsgData(const dvz::SysMessage &msg);
    // Stored custom notifications, oldest first (tests, the history window).
    std::list<dvz::SysMessage> QueryAllCustomMsgs();

private:
    MsgExDB() = default;
    bool EnsureOpen();

    kitdb::SQLiteDB m_db;
    std::string m_account;
};

} // namespace dvz_comp
