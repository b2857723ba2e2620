// The built-in keys of the IM side, as settings: each has the program's own
// default and can be given another value at build time (-D<name>=\"...\")
// or, before the IM side starts, by the application frame (and by tests).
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

#include <string>

namespace dvz_comp {

struct ImKeys
{
    std::string loginPasswordKey;
    std::string loginDatabaseKey;
    std::string appKey;
    std::string sdkDatabaseKey;

    static ImKeys Defaults();
    static const ImKeys &Get();
    static void Set(const ImKeys &keys);
};

} // namespace dvz_comp
