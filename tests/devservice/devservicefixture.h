// A running local service for the tests: the real DevService in this process,
// on 127.0.0.1, with its state in a temporary folder created from the
// project's seed, and a client that sends requests the way the web service
// does (its own header code) and reads the envelope back.
#pragma once

#include <devservice/server/devservice.h>

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

namespace devtest {

// The seeded account and its password.
extern const QString kAccount;
extern const QString kPassword;

struct HttpResult
{
    int status = 0;
    QByteArray body;
    QVariantMap envelope; // the parsed JSON object, empty when none
};

class ServiceFixture
{
public:
    ServiceFixture();
    ~ServiceFixture();

    // (Re)starts the service on the fixture's data folder.
    bool start(bool reset = false);
    void stop();

    DevService &service() { return *m_service; }
    QString dataDir() const { return m_dir.path(); }
    QString url(const QString &path) const;

    // POST with the parameters as percent-encoded headers, as the client sends them.
    HttpResult post(const QString &path, const QVariantMap &headers, const QByteArray &body = QByteArray());
    HttpResult get(const QString &path, const QVariantMap &headers = QVariantMap());
    // Logs in and returns the token; empty on failure.
    QString login(const QString &account = kAccount, const QString &password = kPassword);

private:
    HttpResult send(bool post, const QString &path, const QVariantMap &headers, const QByteArray &body);

    QTemporaryDir m_dir;
    std::unique_ptr<DevService> m_service;
    QNetworkAccessManager m_network;
};

// The digest the client sends for a password.
QString digest(const QString &password);

} // namespace devtest
