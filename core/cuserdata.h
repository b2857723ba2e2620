// What the client remembers for the local user outside the database: the
// login data of the last sign-in (userdata.data), the cache folder of
// document copies named by document id, and the release notes text.
//
// userdata.data holds five strings in Qt's data-stream form, in the order
// rememberFlag, autoLoginFlag, account, password, lastVersion. The password
// slot is protected with CUserSecret (readable only by this user on this
// machine); callers always see the plain password. A slot that does not
// decrypt reads as empty; a plain slot left by an older client reads as it
// is and is protected at the next write. The file is replaced atomically.
//
// All operations are static and run on the GUI thread; the current cache id
// and the folder overrides are process-wide values without a lock.
#pragma once

#include <QString>

struct UserData
{
    QString account; // as typed at the last login, trimmed
    QString password; // plain; emptied at logout unless remembered
    QString rememberFlag = QStringLiteral("0"); // "1": fill the password at start
    QString autoLoginFlag = QStringLiteral("0"); // "1": log in automatically
    QString lastVersion; // VN at the last start of the main window

    // The flags count as on for any non-zero number.
    bool remember() const { return rememberFlag.toInt() != 0; }
    bool autoLogin() const { return autoLoginFlag.toInt() != 0; }
};

class CUserData
{
public:
    CUserData() = delete;

    // The folder of userdata.data and the cache (Qt's writable application-
    // data location unless overridden), created when missing.
    static QString dataFolder();
    // Replaces the data folder; an empty path restores the default.
    static void setDataFolder(const QString &folder);
    // Replaces the password key file; an empty path restores the default
    // (CUserSecret::defaultKeyFilePath).
    static void setKeyFilePath(const QString &path);

    // The data folder followed by "/userdata.data".
    static QString dataFilePath();

    // Fills `data` from the file; leaves it as it was when there is none.
    static void read(UserData &data);

    // Replaces the file with `data`, the password protected. False (and the
    // old file untouched) when it could not be written; false too when the
    // password could not be protected and was left out of the new file.
    static bool write(const UserData &data);

    // The cache entry of a document (the current id stands for 0); creates
    // the cache folder, not the entry.
    static QString cachePath(qint64 id);
    // Whether the entry named by the id exists (0 is taken literally).
    static bool hasCache(qint64 id);
    static void setCurrentId(qint64 id);

    // "版本说明.txt" of the working folder, each line followed by "\n";
    // empty when there is no such file.
    static QString releaseNotes();
};
