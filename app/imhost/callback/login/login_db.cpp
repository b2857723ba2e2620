/*
 * Keeps the login tables and a per-uid window setting in an SQLite file opened with a key. Load
 * settles folders and path, LoadFrom opens the file and creates missing tables, and only then can
 * the two setting methods work; without an open database they return false. Those two share
 * m_mutex, while loading takes no lock and must therefore be finished before other threads use the
 * store.
 */
#include <app/imhost/callback/login/login_db.h>

#include <app/imhost/imsdk/im_keys.h>
#include <core/processobjects.h>
#include <platform/kitbase/fileutil.h>
#include <platform/sdk/wrapper/dvzclient.h>

namespace dvz_comp {

LoginDB *LoginDB::GetInstance()
{
    // A store: its file outlives the sessions, so it has nothing to reset.
    static processobjects::Owned<LoginDB> instance("LoginDB",
        [] { return new LoginDB(ImKeys::Get().loginPasswordKey, ImKeys::Get().loginDatabaseKey); });
    return instance.get();
}

LoginDB::LoginDB(const std::string &passwordKey, const std::string &databaseKey)
    : m_passwordKey(passwordKey)
    , m_databaseKey(databaseKey)
{
    CreatingStatements();
}

LoginDB::~LoginDB() = default;

// IF NOT EXISTS lets the whole list run again on every load. GetSessionFormSetting reads hideclip
// by position, so the column order of sessionformsettingdata matters.
const std::vector<std::string> &LoginDB::CreatingStatements()
{
    static const std::vector<std::string> statements = {
        "CREATE TABLE IF NOT EXISTS logindata(uid TEXT PRIMARY KEY, name TEXT, password TEXT, type INTEGER, "
        "status INTEGER, remember INTEGER, autologin INTEGER)",
        "CREATE INDEX IF NOT EXISTS logindatauidindex ON logindata(uid)",
        "CREATE TABLE IF NOT EXISTS proxysettingdata(proxytype INTEGER PRIMARY KEY, address TEXT, port TEXT, "
        "name TEXT, password TEXT, domain TEXT, valid INTEGER)",
        "CREATE INDEX IF NOT EXISTS proxydataindex ON proxysettingdata(proxytype)",
        "CREATE TABLE IF NOT EXISTS foreignarea(id INTEGER PRIMARY KEY, searchcode TEXT)",
        "CREATE TABLE IF NOT EXISTS loginforeigncode(uid TEXT PRIMARY KEY, code TEXT)",
        "CREATE TABLE IF NOT EXISTS sessionformsettingdata(uid TEXT PRIMARY KEY, hideclip INTEGER)",
    };
    return statements;
}

std::string LoginDB::DefaultPath()
{
    const std::string folder = dvz::Tool::GetLocalAppdataDir();
    if (folder.empty())
        return std::string();
    return folder + "Darivaz/DVZ/app_login_data.db";
}

bool LoginDB::Load()
{
    // The kit's folders hold the user's messages and settings: the user's alone.
    const std::string folder = dvz::Tool::GetLocalAppdataDir();
    if (!folder.empty()) {
        // Must come before LoadFrom, which creates missing folders with the ordinary call instead
        // of the private one.
        kitbase::CreatePrivateDirectory(folder + "Darivaz");
        kitbase::CreatePrivateDirectory(folder + "Darivaz/DVZ");
    }
    return LoadFrom(DefaultPath());
}

bool LoginDB::LoadFrom(const std::string &path)
{
    m_path = path;
    if (path.empty())
        return false;
    // A fresh machine has no folder yet; without it the setting would never be kept.
    kitbase::CreateDirectoryRecursively(kitbase::GetFileFolder(path));
    const bool opened
        = m_db.Open(path, m_databaseKey, kitdb::kOpenReadWrite | kitdb::kOpenCreate | kitdb::kOpenFullMutex);
    // Done before the result is looked at, so that a file left behind by a failed open is covered
    // too.
    kitbase::SetOwnerOnly(path);
    if (!opened)
        return false;
    // The result codes are OR-ed, so one failure is enough for false, yet the remaining statements
    // still run: 0 | 0 | 1 gives 1.
    int combined = 0;
    for (const std::string &sql : CreatingStatements())
        combined |= m_db.IsValid() ? m_db.Execute(sql) : int(kitdb::kResultMisuse);
    return combined == 0;
}

// hideclip works both ways: the caller passes its default in. Without a row for uid that value is
// inserted and stays in hideclip, and the answer is false. With true passed in, a row holding 1 is
// added, and a later call finds it and returns true.
bool LoginDB::GetSessionFormSetting(const std::string &uid, bool &hideclip)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db.IsValid())
        return false;
    {
        kitdb::SQLiteStatement stmt;
        if (m_db.Query(stmt, "SELECT * FROM sessionformsettingdata WHERE uid=?") == kitdb::kResultOk) {
            stmt.BindText(1, uid);
            if (stmt.NextRow() == kitdb::kResultRow) {
                // Columns count from 0, so 1 is hideclip, whereas bound parameters count from 1.
                hideclip = stmt.GetIntField(1) != 0;
                return true;
            }
        }
    }
    kitdb::SQLiteStatement insert;
    if (m_db.Query(insert, "INSERT INTO sessionformsettingdata(uid, hideclip) VALUES (?, ?);")
        == kitdb::kResultOk) {
        insert.BindText(1, uid);
        insert.BindInt(2, hideclip ? 1 : 0);
        insert.NextRow();
    }
    return false;
}

// Changes only an existing row, which GetSessionFormSetting adds on its first call for a uid; in
// SQLite an UPDATE that matches no row is no error.
bool LoginDB::SetSessionFormSetting(const std::string &uid, bool hideclip)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db.IsValid())
        return false;
    kitdb::SQLiteStatement stmt;
    const int prepared
        = m_db.Query(stmt, "UPDATE OR ROLLBACK sessionformsettingdata SET hideclip = ? WHERE uid = ?;");
    if (prepared != kitdb::kResultOk)
        return false;
    stmt.BindInt(1, hideclip ? 1 : 0);
    stmt.BindText(2, uid);
    return kitdb::SQLiteStatement::IsSuccess(stmt.NextRow());
}

} // namespace dvz_comp
