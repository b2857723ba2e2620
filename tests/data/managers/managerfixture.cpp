/*
 * Brings up a loopback service for a manager test, scripts its answers and reads back what it
 * received. start() comes first: it listens, builds the URL table from the address it got, resets
 * the shared managers and then sets the test user. Replies registered through answer() and
 * answerFile() reach the managers by way of that table. The managers are singletons, so without
 * the resets one test's state would reach the next.
 */
#include "managerfixture.h"

#include <core/serviceurls.h>
#include <data/cbitmapmanager.h>
#include <data/cchatgroupmanager.h>
#include <data/cprojectmanager.h>
#include <data/cteammanager.h>
#include <data/cusermanager.h>
#include <data/datahooks.h>
#include <support/testregistry.h>

#include <QFile>
#include <QTest>
#include <QUrl>

namespace mgrtest {

const QString kToken = QStringLiteral("tok-9f3c2a7e-secret");

bool ServiceFixture::start()
{
    // One server per test object: each case starts without routes or
    // recorded requests.
    server.close();
    server.clearRoutes();
    server.clearRequests();
    const QString base = server.listen();
    if (base.isEmpty())
        return false;
    ServiceUrls::build(base);
    CUserManager::instance()->resetForTesting();
    CTeamManager::instance()->resetForTesting();
    CProjectManager::instance()->resetForTesting();
    CChatGroupManager::instance()->resetForTesting();
    CBitMapManager::instance()->resetForTesting();
    datahooks::setTipFunction(nullptr);
    datahooks::setProjectNoticeFunction(nullptr);
    datahooks::setFriendAliasesFunction(nullptr);

    UserInfo user;
    user.proxyUserToken = kToken;
    user.curUser.id = kUserId;
    user.curUser.pname = QStringLiteral("我自己");
    // Comes after the resets, because resetting the user manager later would drop this login.
    CUserManager::instance()->setUserInfo(user);
    return true;
}

void ServiceFixture::answer(
    const QString &path, const QByteArray &dataJson, const QVariant &code, const QString &message)
{
    server.route("POST", path, orvtest::Answer::envelopeRaw(code, dataJson, message));
}

void ServiceFixture::answerFile(const QString &path, const QString &fixture)
{
    answer(path, fixtureBytes(fixture));
}

QList<orvtest::RecordedRequest> ServiceFixture::requestsTo(const QString &path, int n)
{
    QList<orvtest::RecordedRequest> requests;
    // Gives up after 100 rounds and returns the list as it is, so callers must check its size.
    // Each round waits for one request more than the server now holds, on whatever path it
    // arrives.
    for (int round = 0; round < 100; ++round) {
        requests = server.requestsTo(path);
        if (requests.size() >= n)
            break;
        server.waitForRequests(server.requestCount() + 1, 50);
    }
    return requests;
}

QByteArray fixtureBytes(const QString &name)
{
    QFile file(orvtest::dataPath(QStringLiteral("managers/") + name));
    // qFatal ends the run, so a missing fixture can't pass for an empty answer.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture missing: %s", qPrintable(name));
    return file.readAll();
}

QString headerText(const orvtest::RecordedRequest &request, const char *name)
{
    const QByteArray value = request.header(name);
    if (value.isNull())
        return QString();
    return QUrl::fromPercentEncoding(value);
}

} // namespace mgrtest
