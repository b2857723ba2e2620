/*
 * Computes MD5 digests through Qt, encrypts and decrypts with OpenSSL's EVP interface, and makes
 * random ids. Both AES directions go through aesRun and differ there only in the encrypt flag; the
 * hexadecimal form is added after encrypting and removed before decrypting. No state is kept
 * between calls.
 */
#include <platform/kitbase/digest.h>

#include <platform/kitbase/stringutil.h>

#include <QCryptographicHash>
#include <QFile>
#include <QUuid>

#include <openssl/evp.h>

#include <memory>

namespace kitbase {

std::string GetMd5(const std::string &data)
{
    // fromRawData wraps the caller's bytes without copying them, which works because data outlives
    // the hash call.
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray::fromRawData(data.data(), static_cast<int>(data.size())), QCryptographicHash::Md5);
    return digest.toHex().toStdString();
}

std::string GetFileMd5(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::string();
    QCryptographicHash hash(QCryptographicHash::Md5);
    // A read error ends here, so the digest of a partly read file is not returned.
    if (!hash.addData(&file))
        return std::string();
    return hash.result().toHex().toStdString();
}

namespace {

    using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

    std::string aesKey(const std::string &key)
    {
        // Counts bytes, not characters: "abc" becomes its three bytes and 13 zero bytes, since
        // AES-128 needs exactly 16.
        std::string k = key.substr(0, 16);
        k.resize(16, '\0');
        return k;
    }

    bool aesRun(bool encrypt, const std::string &input, const std::string &key, std::string *output)
    {
        CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
        if (!ctx)
            return false;
        const std::string k = aesKey(key);
        if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr,
                reinterpret_cast<const unsigned char *>(k.data()), nullptr, encrypt ? 1 : 0)
            != 1)
            return false;
        // Padding lengthens the text to the next multiple of 16, and by a whole block when it is
        // one already: 16 bytes give 32. The spare 32 bytes leave room for that.
        std::string out(input.size() + 32, '\0');
        int written = 0;
        int last = 0;
        if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char *>(&out[0]), &written,
                reinterpret_cast<const unsigned char *>(input.data()), static_cast<int>(input.size()))
            != 1)
            return false;
        // Writes the last, padded block when encrypting; when decrypting, checks and strips the
        // padding and fails if it is malformed.
        if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(&out[0]) + written, &last) != 1)
            return false;
        out.resize(static_cast<size_t>(written + last));
        // The caller's string changes only here, after the steps that can fail.
        output->swap(out);
        return true;
    }

} // namespace

std::string AesEncryptToHex(const std::string &plain, const std::string &key)
{
    std::string cipher;
    if (!aesRun(true, plain, key, &cipher))
        return std::string();
    return BinaryToHexString(cipher);
}

bool AesDecryptFromHex(const std::string &hex, const std::string &key, std::string *plain)
{
    std::string cipher;
    // Padded ciphertext has at least one block and only whole blocks of 16 bytes, so other lengths
    // are refused before OpenSSL is called.
    if (!HexStringToBinary(hex, &cipher) || cipher.empty() || cipher.size() % 16 != 0)
        return false;
    return aesRun(false, cipher, key, plain);
}

std::string CreateUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

} // namespace kitbase
