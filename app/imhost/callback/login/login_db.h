// dvz_comp::LoginDB: the IM kit's encrypted login database
// app_login_data.db (in "<local app data>/Darivaz/DVZ/"). In this client it
// keeps one setting per IM account, whether the main window hides while the
// user captures the screen (table sessionformsettingdata); its other tables
// belong to the file's format and are created with it.
//
// The file is encrypted by SQLCipher under the login database key (ImKeys);
// a file written under another key (or not a database) opens, but every
// statement then fails: Load and every read report false, nothing garbled
// is read. Values only reach SQL as bound parameters.
//
// Threads: used on the GUI thread; every query and update holds m_mutex,
// the connection is opened in SQLite's full-mutex mode.
#pragma once

#include <platform/kitdb/sqlitedb.h>

#include <mutex>
#include <string>
#include <vector>

namespace dvz_comp {

class LoginDB
{
public:
    // Keys from ImKeys; does not open the file.
    static LoginDB *GetInstance();

    LoginDB(const std::string &passwordKey, const std::string &databaseKey);
    virtual ~LoginDB();
    LoginDB(const LoginDB &) = delete;
    LoginDB &operator=(const LoginDB &) = delete;

    // Opens the default file and creates the missing tables; true when all
    // seven creating statements ran. The kit's folders become the user's
    // alone (0700), and the file (0600) wherever it is.
    bool Load();
    bool LoadFrom(const std::string &path);
    // The default file: <local app data>Darivaz/DVZ/app_login_data.db, "" without the SDK.
    static std::string DefaultPath();
    const std::string &GetPath() const { return m_path; }

    // True with hideclip from the row of uid; otherwise the row is created
    // with the value passed in and the result is false.
    bool GetSessionFormSetting(const std::string &uid, bool &hideclip);
    // True when the update ran (also when uid has no row: nothing changes).
    bool SetSessionFormSetting(const std::string &uid, bool hideclip);

private:
    static const std::vector<std::string> &CreatingStatements();

    std::string m_path;
    kitdb::SQLiteDB m_db;
    std::mutex m_mutex;
    std::string m_passwordKey; // key of the logindata password column; nothing here writes it
    std::string m_databaseKey;
};

} // namespace dvz_comp
