/*
 * Keeps the login data, the document cache paths and the release notes reachable through static
 * functions. Both file paths come from overrides that fall back to the defaults while empty. The
 * password passes through CUserSecret on its way to and from the file: write() protects it and
 * read() turns the slot back into plain text.
 */
#include "cuserdata.h"

#include <core/cusersecret.h>
#include <core/logcategories.h>

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace {

QString g_dataFolderOverride;
QString g_keyFilePathOverride;
// Until setCurrentId() is called, cachePath(0) names the entry "0".
qint64 g_currentId = 0;

// The start of a password protected by the Windows data-protection
// interface: a slot written on another machine, which cannot be read here.
const char kForeignProtectedStart[] = "AQAAANCMnd8BFdERjHoAwE/Cl+s";

// Only computes the path; dataFolder() is the variant that also creates the folder.
QString configuredFolder()
{
    return g_dataFolderOverride.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                          : g_dataFolderOverride;
}

// Built anew on each call, so a changed key file path takes effect with the next password read or
// written.
CUserSecret secret()
{
    return CUserSecret(
        g_keyFilePathOverride.isEmpty() ? CUserSecret::defaultKeyFilePath() : g_keyFilePathOverride);
}

QString plainPassword(const QString &slot)
{
    if (slot.isEmpty())
        return slot;
    if (CUserSecret::isProtected(slot))
        return secret().unprotect(slot);
    // Returned as it stands, this slot would pass for the password itself.
    if (slot.startsWith(QLatin1String(kForeignProtectedStart)))
        return QString();
    return slot; // left in the clear by an older client
}

} // namespace

QString CUserData::dataFolder()
{
    const QString folder = configuredFolder();
    QDir().mkpath(folder);
    return folder;
}

void CUserData::setDataFolder(const QString &folder)
{
    g_dataFolderOverride = folder;
}

void CUserData::setKeyFilePath(const QString &path)
{
    g_keyFilePathOverride = path;
}

QString CUserData::dataFilePath()
{
    return dataFolder() + QStringLiteral("/userdata.data");
}

void CUserData::read(UserData &data)
{
    QFile file(dataFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The order must match the one in write(): the stream holds no field names, so swapped strings
    // would be read without an error.
    QDataStream in(&file);
    QString remember, autoLogin, account, password, version;
    in >> remember >> autoLogin >> account >> password >> version;
    data.rememberFlag = remember;
    data.autoLoginFlag = autoLogin;
    data.account = account;
    data.password = plainPassword(password);
    data.lastVersion = version;
}

bool CUserData::write(const UserData &data)
{
    QString slot;
    bool passwordKept = true;
    // An empty password is stored as an empty slot without touching the key file, and counts as
    // kept.
    if (!data.password.isEmpty()) {
        slot = secret().protect(data.password);
        if (slot.isEmpty()) {
            qCWarning(lcUserData, "userdata.data: the password could not be protected and is not kept");
            passwordKept = false;
        }
    }
    // The rest is kept even without the password; the caller learns that
    // not everything was.
    QSaveFile file(dataFilePath());
    // The account and the password slot are the user's alone: the file is
    // narrowed before anything is written into it.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return false;
    QDataStream out(&file);
    out << data.rememberFlag << data.autoLoginFlag << data.account << slot << data.lastVersion;
    // Returning before commit() makes QSaveFile drop its temporary file, so the previous
    // userdata.data stays in place.
    if (out.status() != QDataStream::Ok)
        return false;
    // commit() stands first so that the file is replaced even when the password was lost; the
    // result is still false then.
    return file.commit() && passwordKept;
}

QString CUserData::cachePath(qint64 id)
{
    const QString folder = dataFolder() + QStringLiteral("/cache");
    QDir().mkpath(folder);
    // With 42 as the current id, both 0 and 42 lead to "cache/42".
    return folder + QLatin1Char('/') + QString::number(id == 0 ? g_currentId : id);
}

bool CUserData::hasCache(qint64 id)
{
    // Uses configuredFolder() so that a mere question creates no folders.
    return QFileInfo::exists(configuredFolder() + QStringLiteral("/cache/") + QString::number(id));
}

void CUserData::setCurrentId(qint64 id)
{
    g_currentId = id;
}

QString CUserData::releaseNotes()
{
    // A relative name, resolved against the process's current directory. Text mode turns "\r\n"
    // into "\n".
    QFile file(QStringLiteral("版本说明.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    QString text;
    while (!in.atEnd())
        text += in.readLine() + QLatin1Char('\n');
    return text;
}
