// Checks a downloaded package before anything of it runs: its size, its
// SHA-256 digest and its Ed25519 signature over the package bytes, against
// the public key installed beside the updater program (PEM). No key from the
// working folder, config.ini or the service is ever used.
//
// Stateless; reads the package and the key file on the calling thread.
#pragma once

#include <QString>

namespace updater {

class CPackageCheck
{
public:
    enum Result {
        Passed,
        MissingFile, // the package cannot be read
        WrongSize,
        WrongDigest, // no well-formed digest, or another one
        BadSignature, // no well-formed signature, or one the key refuses
        NoKey, // the key file is missing or holds no Ed25519 public key
    };

    CPackageCheck() = delete;

    // File name of the public key in the updater's folder.
    static QString publicKeyFileName();
    // The public key file beside the updater program.
    static QString defaultPublicKeyPath();

    static Result check(const QString &packagePath, qint64 expectedSize, const QString &sha256Hex,
        const QString &signatureBase64, const QString &publicKeyPath);
};

} // namespace updater
