#include <devservice/server/devupdate.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace devupdate {

namespace {

    const QString kPrivateKey = QStringLiteral("update-key.pem");
    const QString kPublicKey = QStringLiteral("update-public-key.pem");
    const QString kRecord = QStringLiteral("package.json");

    struct PkeyFree
    {
        void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
    };
    using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

    QByteArray bioBytes(BIO *bio)
    {
        char *data = nullptr;
        // The pointer leads into the BIO's own buffer, so the bytes are copied out here, before
        // the caller frees the BIO.
        const long size = BIO_get_mem_data(bio, &data);
        return QByteArray(data, int(size));
    }

    bool writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
    {
        // The bytes go to a temporary file that commit() renames over the path, so a failed write
        // leaves the old file in place. commit() also reports earlier write errors, hence the
        // unchecked write().
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // Set before the content goes in, so that the private key need not first sit under the
        // default mode.
        file.setPermissions(permissions);
        file.write(bytes);
        return file.commit();
    }

    // The key pair of the folder, made when missing.
    Pkey loadOrMakeKey(const QString &dir, QString *error)
    {
        const QString privatePath = QDir(dir).filePath(kPrivateKey);
        QFile existing(privatePath);
        if (existing.open(QIODevice::ReadOnly)) {
            const QByteArray pem = existing.readAll();
            // The BIO reads from pem without copying it, so pem has to outlive it.
            BIO *bio = BIO_new_mem_buf(pem.constData(), pem.size());
            Pkey key(PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr));
            BIO_free(bio);
            // An unreadable PEM or a key of another type falls through, and a new pair then
            // replaces it.
            if (key && EVP_PKEY_id(key.get()) == EVP_PKEY_ED25519)
                return key;
        }

        EVP_PKEY *made = nullptr;
        EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        if (!ctx || EVP_PKEY_keygen_init(ctx) != 1 || EVP_PKEY_keygen(ctx, &made) != 1) {
            EVP_PKEY_CTX_free(ctx);
            *error = QStringLiteral("cannot make the update key");
            return nullptr;
        }
        EVP_PKEY_CTX_free(ctx);
        Pkey key(made);

        BIO *privateBio = BIO_new(BIO_s_mem());
        BIO *publicBio = BIO_new(BIO_s_mem());
        // No cipher is given, so the PEM is unencrypted and relies on the owner-only file mode
        // below.
        PEM_write_bio_PrivateKey(privateBio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
        PEM_write_bio_PUBKEY(publicBio, key.get());
        const bool written
            = writeFile(privatePath, bioBytes(privateBio), QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            && writeFile(QDir(dir).filePath(kPublicKey), bioBytes(publicBio),
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                    | QFileDevice::ReadOther);
        BIO_free(privateBio);
        BIO_free(publicBio);
        if (!written) {
            *error = QStringLiteral("cannot write the update key in %1").arg(dir);
            return nullptr;
        }
        // A new key invalidates every package signed with an old one.
        QFile::remove(QDir(dir).filePath(kRecord));
        return key;
    }

    QByteArray sign(EVP_PKEY *key, const QByteArray &bytes)
    {
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        QByteArray signature(64, '\0');
        size_t size = size_t(signature.size());
        // Ed25519 hashes internally, so the digest argument is null and the message is signed in
        // one call. size enters as the buffer's capacity and comes back as the signature's length.
        const bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key) == 1
            && EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(signature.data()), &size,
                   reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()))
                == 1;
        EVP_MD_CTX_free(ctx);
        return ok ? signature.left(int(size)) : QByteArray();
    }

    QString shellQuoted(const QString &text)
    {
        // Inside single quotes the shell expands nothing; an embedded quote closes the string,
        // adds an escaped quote and reopens it, so a'b becomes 'a'\''b'.
        QString quoted = text;
        quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
        return QLatin1Char('\'') + quoted + QLatin1Char('\'');
    }

    QVariantMap readRecord(const QString &dir)
    {
        QFile file(QDir(dir).filePath(kRecord));
        // A missing or unparsable record gives an empty map, whose versionNo reads as 0.
        if (!file.open(QIODevice::ReadOnly))
            return QVariantMap();
        return QJsonDocument::fromJson(file.readAll()).toVariant().toMap();
    }

} // namespace

QString updateDir(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("update"));
}

QString markerPath(const QString &dataDir)
{
    return QDir(updateDir(dataDir)).filePath(QStringLiteral("installed.txt"));
}

QString publicKeyPath(const QString &dataDir)
{
    return QDir(updateDir(dataDir)).filePath(kPublicKey);
}

QString versionText(int versionNo)
{
    QStringList digits;
    for (const QChar c : QString::number(versionNo))
        digits << QString(c);
    return digits.join(QLatin1Char('.'));
}

// Every failure path writes through error, so it must not be null.
bool prepare(const QString &dataDir, int versionNo, QString *error)
{
    const QString dir = updateDir(dataDir);
    if (!QDir().mkpath(dir)) {
        *error = QStringLiteral("cannot create %1").arg(dir);
        return false;
    }
    // Has to come before the record is read: a newly made key removes the record, and the check
    // below then fails.
    const Pkey key = loadOrMakeKey(dir, error);
    if (!key)
        return false;
    const QVariantMap record = readRecord(dir);
    const QString fileName = QStringLiteral("setup_%1.run").arg(versionText(versionNo));
    if (record.value(QStringLiteral("versionNo")).toInt() == versionNo
        && QFile::exists(QDir(dir).filePath(fileName)))
        return true;

    // The three texts go in through one arg() call, so a "%1" within the data path is not taken
    // for a placeholder. For 231 the command prints "installed 2.3.1" into the marker file.
    const QByteArray installer = QStringLiteral(
        "#!/bin/sh\n"
        "# OrvClient %1: a stand-in installer made by orv-devservice for trying the updater.\n"
        "# It installs nothing; it only leaves a marker that it ran.\n"
        "printf 'installed %s\\n' %2 > %3\n")
                                     .arg(versionText(versionNo), shellQuoted(versionText(versionNo)),
                                         shellQuoted(markerPath(dataDir)))
                                     .toUtf8();
    // Covers the script's exact bytes, not its digest or the record.
    const QByteArray signature = sign(key.get(), installer);
    if (signature.isEmpty()) {
        *error = QStringLiteral("cannot sign the update package");
        return false;
    }
    // Written after the script, so a failed script write never leaves a new record describing it.
    const QVariantMap made {
        {QStringLiteral("versionNo"), versionNo},
        {QStringLiteral("fileName"), fileName},
        {QStringLiteral("fileSize"), installer.size()},
        {QStringLiteral("sha256"),
            QString::fromLatin1(QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex())},
        {QStringLiteral("signature"), QString::fromLatin1(signature.toBase64())},
    };
    // Served as it is, never run by the service: no execute bit.
    if (!writeFile(QDir(dir).filePath(fileName), installer, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || !writeFile(QDir(dir).filePath(kRecord), QJsonDocument::fromVariant(made).toJson(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *error = QStringLiteral("cannot write the update package in %1").arg(dir);
        return false;
    }
    return true;
}

QVariantMap package(const QString &dataDir, int versionNo)
{
    const QVariantMap record = readRecord(updateDir(dataDir));
    // The folder holds one record, replaced by each newly built version, so an earlier version
    // gets an empty map.
    if (record.value(QStringLiteral("versionNo")).toInt() != versionNo)
        return QVariantMap();
    return record;
}

} // namespace devupdate
