// The whole trip of what a person enters: the real local service in the
// test's process, behind the client's own managers and web service. A form
// test fills a page's widgets, saves through the page's own manager calls,
// and the request crosses HTTP into the service's handlers and its SQLite
// file; reopening the page reads the record back through the same kinds and
// readers the running client uses.
//
//     livetest::LiveService m_live;
//     void initTestCase() { QVERIFY(m_live.start()); }      // fresh seed, logged in
//     void init() { QVERIFY(m_live.login()); }               // managers reset, logged in again
//     const QVariantMap stored = m_live.store().row("scheduleItem", id);
//
// Waits are on signals (the managers' and the web service's), never on time.
// The seeded user (13800000001) owns the company 3000001.
#pragma once

#include <devservicefixture.h>

#include <QString>
#include <QVariantMap>

namespace livetest {

constexpr qint64 kSeededUserId = 1000001;
constexpr qint64 kSeededCompanyId = 3000001;

class LiveService
{
public:
    LiveService();
    ~LiveService();

    // Starts the service from the seed in a folder of its own, points the
    // client's URL table at it and logs the seeded user in (login()).
    bool start();
    void stop();

    // Every process-wide object back to its first state (the managers' caches
    // too), then logs in as the login window does: the login request through
    // CUserManager, the login reply's user, the token, the user's details and
    // the default company. False when any answer fails or does not come, or
    // the person logged in is not `personId` (another seeded person logs in
    // with his phone number and the seeded password).
    bool login(const QString &account = devtest::kAccount, const QString &password = devtest::kPassword,
        qint64 personId = kSeededUserId);

    // Waits until every request the client asked of its web service so far
    // has been answered by the service and handled on the GUI thread.
    bool settle(int timeoutMs = 15000);

    DevService &service() { return m_fixture.service(); }
    DevStore &store() { return m_fixture.service().store(); }
    devtest::ServiceFixture &fixture() { return m_fixture; }
    QString token() const { return m_token; }

private:
    devtest::ServiceFixture m_fixture;
    QString m_token;
};

} // namespace livetest
