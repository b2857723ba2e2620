// dvz_comp::MsgExDB: the message-extension database "msg_extend.db" in the
// logged-in account's data folder, encrypted with the MD5 digest of the
// account. This form keeps the custom-notification log (table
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
