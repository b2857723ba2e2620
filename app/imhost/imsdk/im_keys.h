// The built-in keys of the IM side, as settings: each has the program's own
// default and can be given another value at build time (-D<name>=\"...\"),
// in config.ini's group [IM] (read by the process entry before the IM side
// starts), or by tests:
//
//   [IM]
//   app_key=<32 lower-case hexadecimal digits>
//   login_password_key=<32 lower-case hexadecimal digits>
//   login_database_key=<32 lower-case hexadecimal digits>
//   sdk_database_key=<7 ASCII letters>
//
// A key that is absent or not of its form keeps the built-in value (a
// malformed one is logged by name, never by value).
//
// - login password key: AES key text of the password column of
//   app_login_data.db (only its first 16 characters are used);
// - login database key: the page-encryption key of app_login_data.db; a
//   database is readable only with the key it was created with;
// - app key: the IM service's application key (server_conf.txt's "kAppKey"
//   overrides it for the login);
// - SDK database key: the seven letters that key the SDK's own databases.
//
// Keys are never logged or shown. Threads: set before the IM side starts
// (GUI thread); read-only afterwards.
#pragma once

#include <QString>

#include <string>

namespace dvz_comp {

struct ImKeys
{
    std::string loginPasswordKey;
    std::string loginDatabaseKey;
    std::string appKey;
    std::string sdkDatabaseKey;

    static ImKeys Defaults();
    // The defaults, with the well-formed keys of the [IM] group of the INI
    // file in their place (an empty path or a missing file: the defaults).
    static ImKeys FromConfig(const QString &iniPath);
    static const ImKeys &Get();
    static void Set(const ImKeys &keys);
};

} // namespace dvz_comp
