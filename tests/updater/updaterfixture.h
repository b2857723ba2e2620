// Helpers of the updater tests: a fake launcher in place of the operating
// system, Ed25519 keys and signatures made here, config.ini files and the
// screenshot folder.
#pragma once

#include <support/screenshots.h>

#include <updater/cconfigmanager.h>
#include <updater/clientversionbean.h>
#include <updater/cpackagecheck.h>
#include <updater/startprogram.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <functional>

namespace updatertest {

// Records what the updater would start and when it would end.
class FakeLauncher : public updater::CProgramLauncher
{
public:
    FakeLauncher() { updater::setProgramLauncher(this); }
    ~FakeLauncher() override { updater::setProgramLauncher(nullptr); }

    bool startDetached(const QString &program) override
    {
        started << program;
        return true;
    }
    void runInstaller(const QString &program, std::function<void()> finished) override
    {
        installers << program;
        executableWhenRun = QFileInfo(program).isExecutable();
        finished();
    }
    void quit(int code) override { quitCodes << code; }

    QStringList started;
    QStringList installers;
    QList<int> quitCodes;
    bool executableWhenRun = false;
};

// An Ed25519 key pair held in memory.
class SigningKey
{
public:
    SigningKey()
    {
        EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(ctx);
        EVP_PKEY_keygen(ctx, &m_key);
        EVP_PKEY_CTX_free(ctx);
    }
    ~SigningKey() { EVP_PKEY_free(m_key); }
    SigningKey(const SigningKey &) = delete;
    SigningKey &operator=(const SigningKey &) = delete;

    bool writePublicKey(const QString &path) const
    {
        BIO *bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, m_key);
        char *data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        QFile file(path);
        const bool ok = file.open(QIODevice::WriteOnly) && file.write(data, size) == size;
        BIO_free(bio);
        return ok;
    }

    // Base64 of the signature over the bytes.
    QString sign(const QByteArray &bytes) const
    {
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key);
        size_t size = 64;
        QByteArray signature(64, '\0');
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(signature.data()), &size,
            reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()));
        EVP_MD_CTX_free(ctx);
        return QString::fromLatin1(signature.toBase64());
    }

private:
    EVP_PKEY *m_key = nullptr;
};

inline QString sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A version record for `bytes` served at `location`, signed with `key`.
inline updater::ClientVersionBean packageBean(
    const QByteArray &bytes, const QString &fileName, const QString &location, const SigningKey &key)
{
    updater::ClientVersionBean bean;
    bean.versionNo = 231;
    bean.fileName = fileName;
    bean.location = location;
    bean.fileSize = bytes.size();
    bean.sha256 = sha256Hex(bytes);
    bean.signature = key.sign(bytes);
    return bean;
}

// A small installer script: what the e2e run would serve.
inline QByteArray installerBytes()
{
    return QByteArrayLiteral("#!/bin/sh\necho installed\n");
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Loads a config.ini with these lines into the updater's process-wide values.
inline void loadConfigText(const QTemporaryDir &dir, const QByteArray &text)
{
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    writeFile(path, text);
    updater::CConfigManager().loadConfig(path);
}

} // namespace updatertest
