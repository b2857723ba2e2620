/*
 * Judges a package file by its length, digest and signature. The check runs its tests in that
 * order, the cheapest first, and returns at the first failure, so a result names only the first
 * obstacle. The two helpers wrap OpenSSL, whose objects sit in unique_ptr with the deleters below,
 * so that early returns free them too.
 */
#include "cpackagecheck.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace updater {

Q_LOGGING_CATEGORY(lcPackageCheck, "orv.updater.check")

namespace {

    constexpr int kEd25519SignatureSize = 64;
    // Far more than a PEM public key needs; it keeps a wrong file from being read whole into
    // memory.
    constexpr qint64 kMaxKeyFileSize = 64 * 1024;

    struct PkeyDeleter
    {
        void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
    };
    struct MdCtxDeleter
    {
        void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
    };
    struct BioDeleter
    {
        void operator()(BIO *bio) const { BIO_free(bio); }
    };

    // Null stands for each kind of failure: an unreadable or too large file, no PEM public key in
    // it, or a key of another type.
    std::unique_ptr<EVP_PKEY, PkeyDeleter> readPublicKey(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxKeyFileSize)
            return nullptr;
        const QByteArray pem = file.readAll();
        // The BIO reads the bytes of pem in place, so pem must outlive it.
        std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.constData(), pem.size()));
        if (!bio)
            return nullptr;
        std::unique_ptr<EVP_PKEY, PkeyDeleter> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
        // The PEM reader accepts other key types as well, RSA for instance, so the type is tested
        // here.
        if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
            return nullptr;
        return key;
    }

    bool verifySignature(EVP_PKEY *key, const uchar *message, qint64 size, const QByteArray &signature)
    {
        std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
        // Ed25519 does its own hashing: the digest argument has to be null, and the message must
        // be passed whole in one call, not in pieces.
        if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key) != 1)
            return false;
        // Compared with 1 because an error may come back as a negative value, which would count as
        // true.
        return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                   size_t(signature.size()), message, size_t(size))
            == 1;
    }

} // namespace

QString CPackageCheck::publicKeyFileName()
{
    return QStringLiteral("update-public-key.pem");
}

QString CPackageCheck::defaultPublicKeyPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(publicKeyFileName());
}

CPackageCheck::Result CPackageCheck::check(const QString &packagePath, qint64 expectedSize,
    const QString &sha256Hex, const QString &signatureBase64, const QString &publicKeyPath)
{
    QFile package(packagePath);
    if (!package.open(QIODevice::ReadOnly)) {
        qCWarning(lcPackageCheck) << "package cannot be read:" << packagePath;
        return MissingFile;
    }
    // From here on expectedSize serves as the length of the data, so it has to equal the real one.
    if (package.size() != expectedSize) {
        qCWarning(lcPackageCheck) << "package size" << package.size() << "instead of" << expectedSize;
        return WrongSize;
    }

    // The whole package is checked as one mapping of the file: the digest and
    // the signature see exactly the same bytes.
    static const uchar empty = 0;
    // A file of 0 bytes cannot be mapped; it is checked as a valid address with length 0.
    const uchar *bytes = &empty;
    if (expectedSize > 0) {
        bytes = package.map(0, expectedSize);
        if (!bytes) {
            qCWarning(lcPackageCheck) << "package cannot be mapped:" << package.errorString();
            return MissingFile;
        }
    }

    const QByteArray wantedDigest = QByteArray::fromHex(sha256Hex.toLatin1());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (qint64 done = 0; done < expectedSize;) {
        // addData takes an int length, so large files go in by steps of at most 1 GiB: 2.5 GiB
        // makes steps of 1, 1 and 0.5 GiB.
        const int step = int(qMin<qint64>(expectedSize - done, 1 << 30));
        hash.addData(reinterpret_cast<const char *>(bytes + done), step);
        done += step;
    }
    const QByteArray digest = hash.result();
    // fromHex skips characters that are not hex digits, so the length is tested on the text
    // itself. Comparing the decoded bytes makes upper and lower case equal.
    if (sha256Hex.size() != 64 || wantedDigest != digest) {
        qCWarning(lcPackageCheck) << "package digest does not match";
        return WrongDigest;
    }

    const auto key = readPublicKey(publicKeyPath);
    if (!key) {
        qCWarning(lcPackageCheck) << "no Ed25519 public key in" << publicKeyPath;
        return NoKey;
    }
    // With this option a stray character fails the decoding instead of being skipped. The 64 bytes
    // of a signature take 88 characters with padding.
    const auto decoded
        = QByteArray::fromBase64Encoding(signatureBase64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kEd25519SignatureSize
        || !verifySignature(key.get(), bytes, expectedSize, decoded.decoded)) {
        qCWarning(lcPackageCheck) << "package signature refused";
        return BadSignature;
    }
    return Passed;
}

} // namespace updater
