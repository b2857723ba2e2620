// The live fixture itself: the seeded user logs in through the client's own
// login request, and the client's managers read the service's seed.
#include <support/live/liveservice.h>

#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cusermanager.h>
#include <support/testregistry.h>

#include <QTest>

class TestLiveService : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;

private slots:
    void initTestCase() { QVERIFY(m_live.start()); }

    void theSeededUserIsLoggedInWithTheServicesToken()
    {
        const UserInfo info = CUserManager::instance()->currentUserInfo();
        QCOMPARE(info.proxyUserToken, m_live.token());
        QCOMPARE(CUserManager::instance()->currentUserId(), livetest::kSeededUserId);
        QCOMPARE(info.curUser.pname, QStringLiteral("陈思远"));
        QCOMPARE(CDepartmentManager::instance()->currentTeamId(), livetest::kSeededCompanyId);
    }

    // A second login starts from fresh managers with the same user.
    void loggingInAgainResetsTheManagers()
    {
        QVERIFY(m_live.login());
        QCOMPARE(CUserManager::instance()->currentUserId(), livetest::kSeededUserId);
        QVERIFY(m_live.settle());
    }
};

ORV_TEST_CLASS(TestLiveService, "net");
#include "tst_liveservice.moc"
