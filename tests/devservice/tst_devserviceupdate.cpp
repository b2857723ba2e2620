// The client version the local service offers the updater: by default the
// run folder's own version; with --offer-update the next one, with a stand-in
// installer signed by the key pair kept in the data folder.
#include <devservice/server/devservice.h>
#include <devservice/server/devupdate.h>
#include <support/testregistry.h>

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

// Ed25519 check of `signature` over `bytes` with the PEM public key in `keyPath`.
bool signatureHolds(const QString &keyPath, const QByteArray &bytes, const QByteArray &signature)
{
    QFile file(keyPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pem = file.readAll();
    // The BIO reads straight from pem's memory without copying it, so pem has to live until
    // BIO_free().
    BIO *bio = BIO_new_mem_buf(pem.constData(), pem.size());
    EVP_PKEY *key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    // The parsed key doesn't depend on the BIO, which can go at once.
    BIO_free(bio);
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    // The order matters: a file that doesn't parse gives a null key, which must be caught before
    // its type is asked for. Ed25519 takes no separate digest, hence the null digest and the
    // single call over all the bytes. Only 1 means a match; failures can be 0 or negative, so the
    // result is not used as a plain truth value.
    const bool ok = key && EVP_PKEY_id(key) == EVP_PKEY_ED25519
        && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1
        && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char *>(signature.constData()),
               size_t(signature.size()), reinterpret_cast<const unsigned char *>(bytes.constData()),
               size_t(bytes.size()))
            == 1;
    // Both calls accept null, so they serve the failed paths as well.
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    return ok;
}

} // namespace

// The tests share one data folder for the life of the object, while start() makes a new service
// for each run. Keys and packages in the folder therefore outlast a service, which the restart
// test depends on.
class TestDevServiceUpdate : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void cleanup() { m_service.reset(); }

    void versionQueryAnswersTheRunFoldersVersionByDefault()
    {
        QVERIFY(start(false));
        const QVariantMap version = queryVersion().value("data").toMap();
        // The number that start() passes as clientVersion.
        QCOMPARE(version.value("versionNo").toInt(), 230);
        QVERIFY(!version.contains("location"));
        // The public half is there for the run command, the private half private.
        QVERIFY(QFile::exists(devupdate::publicKeyPath(m_dir.path())));
        const QFileInfo privateKey(QDir(devupdate::updateDir(m_dir.path())).filePath("update-key.pem"));
        // Masks the group and other read bits: a mode of 0600 passes, 0640 fails.
        QCOMPARE(privateKey.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    void offeredPackageIsSignedAndLeavesItsMarker()
    {
        QVERIFY(start(true));
        const QVariantMap version = queryVersion().value("data").toMap();
        // One above the 230 set in start(), written 2.3.1 in the file name.
        QCOMPARE(version.value("versionNo").toInt(), 231);
        QCOMPARE(version.value("fileName").toString(), QStringLiteral("setup_2.3.1.run"));
        const QByteArray bytes = get(version.value("location").toString());
        QCOMPARE(qint64(bytes.size()), version.value("fileSize").toLongLong());
        QCOMPARE(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()),
            version.value("sha256").toString());
        // The signature arrives as base64 text and covers the package bytes themselves, not their
        // hash.
        QVERIFY(signatureHolds(devupdate::publicKeyPath(m_dir.path()), bytes,
            QByteArray::fromBase64(version.value("signature").toString().toLatin1())));

        // The installer does nothing but leave its marker.
        QTemporaryDir runDir;
        const QString installer = runDir.filePath("setup_2.3.1.run");
        QFile file(installer);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        // Closing flushes the script to disk before the shell reads it.
        file.close();
        // Run through sh, the file needs no execute permission.
        QCOMPARE(QProcess::execute(QStringLiteral("/bin/sh"), {installer}), 0);
        // The marker is expected in the service's data folder, not beside the installer in runDir.
        QFile marker(devupdate::markerPath(m_dir.path()));
        QVERIFY(marker.open(QIODevice::ReadOnly));
        QCOMPARE(marker.readAll(), QByteArray("installed 2.3.1\n"));

        // A null array stands for an HTTP error. Neither a version not on offer nor the private
        // key, which lies in the update folder, may be fetched.
        QVERIFY(get(m_service->baseUrl() + "/update/setup_9.9.9.run").isNull());
        QVERIFY(get(m_service->baseUrl() + "/update/update-key.pem").isNull());
    }

    void alteredPackageStaysAlteredAcrossRestarts()
    {
        QVERIFY(start(true));
        const QVariantMap before = queryVersion().value("data").toMap();
        const QString path
            = QDir(devupdate::updateDir(m_dir.path())).filePath(before.value("fileName").toString());
        QFile file(path);
        // Changes the package on disk while the details given out for it stay as they were.
        QVERIFY(file.open(QIODevice::Append) && file.write("echo altered\n") > 0);
        file.close();

        // Starts a second service on the same folder, which must not rebuild or re-sign the
        // package it finds there.
        QVERIFY(start(true));
        const QVariantMap after = queryVersion().value("data").toMap();
        QCOMPARE(after.value("sha256"), before.value("sha256"));
        QCOMPARE(after.value("signature"), before.value("signature"));
        const QByteArray served = get(after.value("location").toString());
        // The changed bytes are served as they lie on disk, so the next check sees the signature
        // fail on a real download.
        QVERIFY(served.endsWith("echo altered\n"));
        QVERIFY(!signatureHolds(devupdate::publicKeyPath(m_dir.path()), served,
            QByteArray::fromBase64(after.value("signature").toString().toLatin1())));
    }

private:
    bool start(bool offerUpdate)
    {
        // Drops connections kept open to the previous service, so that no request of the new run
        // is sent over one of them.
        m_network.clearConnectionCache();
        // The assignment destroys the previous service, so it is gone before the new one's start()
        // is called below.
        m_service = std::make_unique<DevService>();
        DevServiceOptions options;
        options.dataDir = m_dir.path();
        options.seedDir = QStringLiteral(ORV_DEVSERVICE_SEED_DIR);
        options.echoLog = false;
        options.clientVersion = 230;
        options.offerUpdate = offerUpdate;
        QString error;
        if (!m_service->start(options, &error)) {
            qWarning("service did not start: %s", qPrintable(error));
            return false;
        }
        return true;
    }

    // The reply body of a GET, or a null array for an HTTP error.
    QByteArray get(const QString &url)
    {
        QNetworkReply *reply = m_network.get(QNetworkRequest(QUrl(url)));
        // The signal comes through the event loop, which first runs in wait(), so a spy set up
        // here can't miss it.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!finished.wait(10000))
            return QByteArray();
        const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        delete reply;
        return body;
    }

    // Posts an empty body, with the client type in a header, and returns the whole envelope. A
    // timeout or a reply that isn't JSON gives an empty map, so callers fail on their first
    // comparison.
    QVariantMap queryVersion()
    {
        QNetworkRequest request(
            QUrl(m_service->baseUrl() + "/tc/clientVersionService/findVersionByClientType"));
        request.setRawHeader("clientType", "1");
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json;charset=UTF-8");
        QNetworkReply *reply = m_network.post(request, QByteArray());
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!finished.wait(10000))
            return QVariantMap();
        const QVariantMap envelope = QJsonDocument::fromJson(reply->readAll()).toVariant().toMap();
        delete reply;
        return envelope;
    }

    // Members are destroyed in reverse order, so the service is gone before its data folder is
    // removed.
    QTemporaryDir m_dir;
    std::unique_ptr<DevService> m_service;
    QNetworkAccessManager m_network;
};

ORV_TEST_CLASS(TestDevServiceUpdate);
#include "tst_devserviceupdate.moc"
