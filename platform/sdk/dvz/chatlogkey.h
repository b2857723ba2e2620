// The key and the place of an account's chat log (dvz_msglog.db), so that
// nobody else on the machine reads it.
//
// The log is keyed with a key of this user and this account: the HMAC of
// the client's database key and the account under a random secret of the
// user, kept in "dvz_user.key" (mode 0600) in the SDK's own data folder.
// Knowing the program's built-in key is not enough to read a log. The
// folders of the logs are the user's alone (0700), the log files 0600.
//
// Plain functions; the caller holds the simulated service's lock (the
// secret is made once, on the first login of the user).
#pragma once

#include <platform/kitdb/sqlitedb.h>

#include <QString>

#include <string>

namespace dvzsim {

// The key a log had before it was keyed per user: the client's database
// key, or the account when the client gave none.
std::string FormerChatLogKey(const QString &databaseKey, const QString &account);

// The log's key, from the secret in `sdkFolder` (made when there is none);
// the former key when no secret can be had, so the log is still enciphered.
std::string ChatLogKey(const QString &sdkFolder, const QString &databaseKey, const QString &account);

// Opens the account's log at `path` (in `accountFolder`, below
// `sdkFolder`), re-keying a log of the former key; makes both folders and
// the file the owner's alone. False when the log does not read.
bool OpenChatLog(kitdb::SQLiteDB &db, const QString &sdkFolder, const QString &accountFolder,
    const QString &path, const QString &databaseKey, const QString &account);

} // namespace dvzsim
