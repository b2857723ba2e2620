/*
 * Derives the key of an account's chat log and opens the log with it. Opening first makes the
 * folders, then reads or creates the user's secret and mixes it with the database key and account
 * into the new key. The former key goes along, so that a log still under it can be re-keyed.
 */
#include <platform/sdk/dvz/chatlogkey.h>

#include <platform/kitbase/fileutil.h>

#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace dvzsim {

namespace {

    constexpr int kSecretSize = 32;

    QString SecretPath(const QString &sdkFolder)
    {
        return QDir(sdkFolder).filePath(QStringLiteral("dvz_user.key"));
    }

    // The user's secret; made on first use, created exclusively with mode
    // 0600 so that it is never readable by others, not even half written.
    QByteArray LoadOrCreateSecret(const QString &sdkFolder)
    {
        const QString path = SecretPath(sdkFolder);
        QFile existing(path);
        if (existing.open(QIODevice::ReadOnly)) {
            // Asks for one byte more than a secret has, so a file that is too long is noticed as
            // well as a short one. A wrong size gives an empty result and the file is not
            // overwritten.
            const QByteArray secret = existing.read(kSecretSize + 1);
            kitbase::SetOwnerOnly(path.toStdString());
            return secret.size() == kSecretSize ? secret : QByteArray();
        }
        if (!kitbase::CreatePrivateDirectory(sdkFolder.toStdString()))
            return QByteArray();
        QByteArray secret(kSecretSize, '\0');
        // Fills 32 bytes as 8 values of 4 bytes, so kSecretSize must stay a multiple of 4.
        QRandomGenerator::system()->fillRange(
            reinterpret_cast<quint32 *>(secret.data()), kSecretSize / int(sizeof(quint32)));
        QFile created(path);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly)
            || !created.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
            || created.write(secret) != kSecretSize || !created.flush()) {
            created.close();
            created.remove();
            return QByteArray();
        }
        return secret;
    }

} // namespace

// Must keep giving the same result, or logs not yet re-keyed can no longer be opened.
std::string FormerChatLogKey(const QString &databaseKey, const QString &account)
{
    return (databaseKey.isEmpty() ? account : databaseKey).toStdString();
}

std::string ChatLogKey(const QString &sdkFolder, const QString &databaseKey, const QString &account)
{
    const QByteArray secret = LoadOrCreateSecret(sdkFolder);
    if (secret.isEmpty())
        return FormerChatLogKey(databaseKey, account);
    // The line breaks keep the parts apart: "ab" with "c" and "a" with "bc" give different
    // contexts. Changing this text changes the key of each log.
    const QByteArray context
        = QByteArrayLiteral("dvz_msglog.db\n") + databaseKey.toUtf8() + '\n' + account.toUtf8();
    return QMessageAuthenticationCode::hash(context, secret, QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

bool OpenChatLog(kitdb::SQLiteDB &db, const QString &sdkFolder, const QString &accountFolder,
    const QString &path, const QString &databaseKey, const QString &account)
{
    kitbase::CreatePrivateDirectory(sdkFolder.toStdString());
    kitbase::CreatePrivateDirectory(accountFolder.toStdString());
    const bool open = db.OpenRekeying(path.toStdString(), ChatLogKey(sdkFolder, databaseKey, account),
        FormerChatLogKey(databaseKey, account));
    // Done after opening, since the file may not exist before. Only the opening decides the return
    // value.
    kitbase::SetOwnerOnly(path.toStdString());
    return open;
}

} // namespace dvzsim
