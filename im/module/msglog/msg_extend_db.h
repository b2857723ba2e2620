// dvz_comp::MsgExDB: the message-extension database "msg_extend.db" in the
// logged-in account's data folder, enciphered page by page. Its key mixes the
// account's MD5 digest (which anyone can compute) with this user's random
// secret (CUserSecret, a 0600 file in the client's configuration folder), so
// a copied file does not open elsewhere. A file written under the plain
// account digest by an earlier version is re-keyed when it opens. It keeps the local file of file messages
// (table msg_local_file: the file that was sent, or where a received file was saved; a later path replaces an
// earlier one) and the custom-notification log (table custom_msglog); every value is a bound parameter.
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
    // One stored custom notification and its row number, the page key's
    // second half (several rows may share a time tag).
    struct CustomRow
    {
        int64_t serial = 0;
        dvz::SysMessage msg;
    };
    static constexpr int kPageSize = 10;
    // At most kPageSize notifications, newest first: the newest when lastTime
    // is 0 or less, else those older than the last shown (lastTime,
    // lastSerial). The save flag reads back as 0 or 1.
    std::list<CustomRow> QueryMsgData(int64_t lastTime, int64_t lastSerial = 0);
    // Stored custom notifications, oldest first (tests).
    std::list<dvz::SysMessage> QueryAllCustomMsgs();

    // The key of an account's file (also what tests open it with).
    static std::string KeyFor(const std::string &account);

private:
    MsgExDB() = default;
    bool EnsureOpen();
    bool CreateSchema();

    kitdb::SQLiteDB m_db;
    std::string m_account;
};

} // namespace dvz_comp
