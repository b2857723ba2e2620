#include <support/live/liveservice.h>

#include <core/cwebservice.h>
#include <core/processobjects.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/datahooks.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cusermanager.h>
#include <devservice/server/devseed.h>
#include <support/testregistry.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

namespace livetest {

namespace {
    // The web service's thread ends before the test folders go.
    const bool processObjectsEnd = orvtest::addEndHook(processobjects::shutdown);

    constexpr int kAnswerMs = 15000;
} // namespace

LiveService::LiveService() = default;

LiveService::~LiveService()
{
    stop();
}

bool LiveService::start()
{
    if (!m_fixture.start(true))
        return false;
    ServiceUrls::build(m_fixture.service().baseUrl());
    return login();
}

void LiveService::stop()
{
    if (processobjects::names().contains(QStringLiteral("CWebService")))
        settle(2000);
    m_fixture.stop();
}

bool LiveService::login(const QString &account, const QString &password, qint64 personId)
{
    processobjects::resetAll();
    datahooks::setTipFunction(nullptr);
    datahooks::setProjectNoticeFunction(nullptr);
    datahooks::setFriendAliasesFunction(nullptr);
    m_token.clear();

    CUserManager *users = CUserManager::instance();
    QSignalSpy loggedIn(users, &CUserManager::signal_response_login);
    static int lastTag = 0;
    const int tag = ++lastTag;
    users->Login(account, devseed::clientDigest(password), tag);
    if (!QTest::qWaitFor([&] { return !loggedIn.isEmpty(); }, kAnswerMs))
        return false;
    const QVariantMap reply = loggedIn.takeFirst().at(1).toMap();
    int code = 0;
    if (!IsResponseOk(reply) || !ReadUserServiceResult(reply, m_token, code) || m_token.isEmpty())
        return false;

    // What the login window does with an accepted login.
    users->readSysMessageList(reply);
    users->setLoginData(reply);
    users->readInviteFriendCode(reply);
    UserInfo info = users->currentUserInfo();
    info.proxyUserToken = m_token;
    users->setUserInfo(info);
    QSignalSpy details(users, &CUserManager::signal_response_getuserinfo);
    users->GetUserInfo();
    if (!QTest::qWaitFor([&] { return !details.isEmpty(); }, kAnswerMs))
        return false;
    const qint64 company = reply.value(QStringLiteral("defaultTaskTeam")).toLongLong();
    CDepartmentManager::instance()->setCurrentTeamId(company);
    return users->currentUserId() == personId && settle();
}

bool LiveService::settle(int timeoutMs)
{
    CWebService *web = CWebService::instance();
    // A reply handled may ask for more (a list after its change): a few rounds.
    for (int round = 0; round < 4; ++round) {
        // The calls reach the network thread in order: once a call queued
        // behind them has run there, every earlier one has been sent.
        QMetaObject::invokeMethod(
            web, [] {}, Qt::BlockingQueuedConnection);
        if (!QTest::qWaitFor([web] { return web->repliesInFlight() == 0; }, timeoutMs))
            return false;
        // Their signals, queued for this thread, reach the managers and pages.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        if (web->repliesInFlight() == 0 && round > 0)
            return true;
    }
    return web->repliesInFlight() == 0;
}

} // namespace livetest
