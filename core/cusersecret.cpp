/*
 * Encrypts short texts with AES-256-GCM under a random key kept in a file of its own. protect()
 * obtains or creates the key, seals the UTF-8 text and returns it as prefixed Base64; unprotect()
 * reverses these steps, using only a key that already exists. deriveKey() uses the same key file
 * to compute a keyed hash. Failures come back as empty results, and the key copies held by these
 * methods are wiped when they return.
 */
#include "cusersecret.h"

#include <core/logcategories.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QSaveFile>
#include <QStandardPaths>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

const char kPrefix[] = "orv1:";
// AES-256 takes a 32-byte key; 12 bytes is the usual GCM nonce and 16 the full tag. The nonce and
// tag sizes also fix the layout of stored texts, so changing either makes existing ones
// unreadable.
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
// Binds a protected text to its use: it cannot be replayed as another secret.
const char kContext[] = "OrvClient userdata password v1";

const QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Wipes a key held in a QByteArray when it goes out of scope.
struct KeyWiper
{
    // A reference, so the wiper clears whatever the array holds at the end of the scope, even
    // content assigned later. Declare the wiper after its array, so that it is destroyed first.
    QByteArray &key;
    ~KeyWiper()
    {
        if (!key.isEmpty())
            OPENSSL_cleanse(key.data(), size_t(key.size()));
    }
};

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

unsigned char *bytes(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}

// Returns nonce, ciphertext and tag in one array. GCM adds no padding, so 6 bytes of text give 12
// + 6 + 16 = 34. The nonce must be new for each call: repeating one under the same key breaks
// GCM's protection.
QByteArray seal(const QByteArray &key, const QByteArray &plain)
{
    QByteArray nonce(kNonceSize, '\0');
    if (RAND_bytes(bytes(nonce), kNonceSize) != 1)
        return QByteArray();
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray cipher(plain.size() + kTagSize, '\0');
    int length = 0;
    int total = 0;
    // The nonce length has to be set before the key and nonce are passed in. The update with a
    // null output feeds kContext in as authenticated data: it is not stored, but open() must
    // supply the same bytes.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1
        || EVP_EncryptUpdate(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char *>(kContext),
               int(sizeof(kContext) - 1))
            != 1
        || EVP_EncryptUpdate(ctx.get(), bytes(cipher), &length, bytes(plain), plain.size()) != 1)
        return QByteArray();
    total = length;
    if (EVP_EncryptFinal_ex(ctx.get(), bytes(cipher) + total, &length) != 1)
        return QByteArray();
    total += length;
    // The tag exists only after the final step; it goes right behind the ciphertext.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, bytes(cipher) + total) != 1)
        return QByteArray();
    cipher.resize(total + kTagSize);
    return nonce + cipher;
}

bool open(const QByteArray &key, const QByteArray &sealed, QByteArray &plain)
{
    // 28 bytes is the size of a sealed empty text; anything shorter would make the slices below
    // meaningless.
    if (sealed.size() < kNonceSize + kTagSize)
        return false;
    const QByteArray nonce = sealed.left(kNonceSize);
    const QByteArray cipher = sealed.mid(kNonceSize, sealed.size() - kNonceSize - kTagSize);
    QByteArray tag = sealed.right(kTagSize);
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray out(cipher.size() + kTagSize, '\0');
    int length = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1
        || EVP_DecryptUpdate(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char *>(kContext),
               int(sizeof(kContext) - 1))
            != 1
        || EVP_DecryptUpdate(ctx.get(), bytes(out), &length, bytes(cipher), cipher.size()) != 1)
        return false;
    int total = length;
    // The final step compares the tag, so it must be set before. Until that succeeds the decrypted
    // bytes are unverified, which is why plain is assigned only afterwards.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1
        || EVP_DecryptFinal_ex(ctx.get(), bytes(out) + total, &length) != 1)
        return false;
    total += length;
    out.resize(total);
    plain = out;
    return true;
}

} // namespace

CUserSecret::CUserSecret(const QString &keyFilePath)
    : m_keyFilePath(keyFilePath)
{
}

QString CUserSecret::defaultKeyFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
        + QStringLiteral("/userdata.key");
}

bool CUserSecret::isProtected(const QString &text)
{
    return text.startsWith(QLatin1String(kPrefix));
}

QByteArray CUserSecret::loadKey() const
{
    QFile file(m_keyFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // Asks for one byte more than a key has, so an overlong file gives 33 bytes and is refused
    // instead of being cut to fit.
    QByteArray key = file.read(kKeySize + 1);
    if (key.size() != kKeySize) {
        KeyWiper wipe {key};
        return QByteArray();
    }
    // A key file that others could read is tightened again.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if (file.permissions() & others)
        file.setPermissions(kOwnerOnly);
    return key;
}

// loadKey() is also empty for a file of the wrong size, so such a file is replaced by a new key.
// Texts sealed under an earlier key do not open with the new one.
QByteArray CUserSecret::loadOrCreateKey() const
{
    QByteArray key = loadKey();
    if (!key.isEmpty())
        return key;

    // QSaveFile does not create missing folders.
    QDir().mkpath(QFileInfo(m_keyFilePath).absolutePath());
    key.resize(kKeySize);
    QSaveFile file(m_keyFilePath);
    // The permissions are narrowed before the key is written, so the key is
    // never in a file that others may read.
    if (RAND_bytes(bytes(key), kKeySize) != 1 || !file.open(QIODevice::WriteOnly)
        || !file.setPermissions(kOwnerOnly) || file.write(key) != kKeySize || !file.commit()) {
        KeyWiper wipe {key};
        qCWarning(lcUserData).noquote() << "user data key could not be created at" << m_keyFilePath;
        return QByteArray();
    }
    return key;
}

// The random nonce makes the result differ on each call, so two protected texts cannot be compared
// to see whether their passwords match.
QString CUserSecret::protect(const QString &plain) const
{
    QByteArray key = loadOrCreateKey();
    KeyWiper wipeKey {key};
    if (key.isEmpty())
        return QString();
    QByteArray utf8 = plain.toUtf8();
    KeyWiper wipePlain {utf8};
    const QByteArray sealed = seal(key, utf8);
    if (sealed.isEmpty())
        return QString();
    return QLatin1String(kPrefix) + QString::fromLatin1(sealed.toBase64());
}

QByteArray CUserSecret::deriveKey(const QByteArray &context) const
{
    QByteArray key = loadOrCreateKey();
    KeyWiper wipeKey {key};
    if (key.isEmpty())
        return QByteArray();
    // HMAC-SHA256 of the context, as 64 hex digits. The same key file and context give the same
    // result; a replaced key file changes it.
    return QMessageAuthenticationCode::hash(context, key, QCryptographicHash::Sha256).toHex();
}

QString CUserSecret::unprotect(const QString &protectedText, bool *ok) const
{
    if (ok)
        *ok = false;
    if (!isProtected(protectedText))
        return QString();
    // Skips the 5 characters of the prefix. Malformed Base64 decodes to an empty array, which
    // open() then rejects by its length.
    const QByteArray sealed = QByteArray::fromBase64(
        protectedText.mid(int(sizeof(kPrefix) - 1)).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Creates no key when there is none: a new one could not open an existing text.
    QByteArray key = loadKey();
    KeyWiper wipeKey {key};
    QByteArray plain;
    KeyWiper wipePlain {plain};
    if (key.isEmpty() || !open(key, sealed, plain))
        return QString();
    // The flag tells a text that opened as empty from a failure, since both return an empty
    // string.
    if (ok)
        *ok = true;
    return QString::fromUtf8(plain);
}
