// Protects a small secret (the remembered password) so that only this user on
// this machine can turn it back: AES-256-GCM with a random 256-bit key kept in
// a file of mode 0600 in the user's configuration folder. A protected text is
// "orv1:" followed by the Base64 of nonce, cipher text and tag; it does not
// decrypt under another key, and any change to it is detected.
//
// Not thread-safe for the first protect() (which may create the key file);
// the user data store calls it on the GUI thread only. Never logs a secret.
#pragma once

#include <QByteArray>
#include <QString>

class CUserSecret
{
public:
    // A key file at an explicit path.
    explicit CUserSecret(const QString &keyFilePath);

    // The user's configuration folder followed by "/userdata.key".
    static QString defaultKeyFilePath();

    // The protected text of `plain`, creating the key file on first use. An
    // empty text when no key could be had: the secret is then not kept.
    QString protect(const QString &plain) const;

    // The plain text of a protected text; `ok` false (and an empty text) when
    // it does not decrypt with this user's key.
    QString unprotect(const QString &protectedText, bool *ok = nullptr) const;

    // A key for another local store of this user, bound to context: the hex
    // text of HMAC-SHA256(this user's key, context). Creates the key file on
    // first use; empty when no key could be had.
    QByteArray deriveKey(const QByteArray &context) const;

    // Whether a text has the form protect() writes.
    static bool isProtected(const QString &text);

private:
    QByteArray loadKey() const;
    QByteArray loadOrCreateKey() const;

    QString m_keyFilePath;
};
