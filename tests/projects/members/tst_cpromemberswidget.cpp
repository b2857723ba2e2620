// The members tab against the loopback service: one card per person (also
// when the project lists one twice) and a count that follows, a member gone
// on the service leaves without moving the others, the buttons by role, a
// switch of project that drops every card, no request while no project is
// open, and cards built only for the rows in view of a large project.
#include "membersfixture.h"

#include <projects/members/cpromemberswidget.h>

#include <core/cwebservice.h>
#include <projects/currentproject.h>
#include <projects/members/cmemberitem.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace memberstest;

namespace {

constexpr qint64 kProject = 7001;
const qint64 kMe = servicetest::kUserId;

QList<Member> team()
{
    return {{kMe, "周建国", 1}, {2001, "李晓梅"}, {2002, "王大力"}, {2001, "李晓梅"}, {2003, "陈小春"},
        {2004, "赵敏"}, {2005, "钱多多"}};
}

} // namespace

class TestProMembersWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void oneCardPerPersonAndTheCountFollows();
    void buttonsByRole_data();
    void buttonsByRole();
    void switchingProjectsDropsTheCards();
    void noRequestWhileNoProjectIsOpen();
    void largeProjectBuildsCardsOnlyForRowsInView();
    void aTabClosedWhileItsLargeProjectIsReadLeavesTheProjectWhole();

private:
    void showFor(CProMembersWidget &tab, const QVariantMap &record);
    servicetest::ServiceFixture m_service;
};

void TestProMembersWidget::init()
{
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    addPeople({{kMe, "周建国"}, {2001, "李晓梅"}, {2002, "王大力"}, {2003, "陈小春"}, {2004, "赵敏"},
        {2005, "钱多多"}});
    setCurrentProjectId(kProject);
}

void TestProMembersWidget::cleanup()
{
    setCurrentProjectId(0);
    // The cards' head pictures may still be asked for: they are answered by
    // this case's server, before the next case replaces it (a request left
    // queued for a server that went ends only at its time-out, which the
    // next case's settle would wait for).
    QVERIFY(servicetest::settleReplies(m_service));
}

void TestProMembersWidget::showFor(CProMembersWidget &tab, const QVariantMap &record)
{
    m_service.answer(kDetailPath, servicetest::ServiceFixture::json(record));
    QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
    tab.setProjectId(kProject);
    tab.resize(900, 600);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    QVERIFY(detail.wait(5000));
}

void TestProMembersWidget::oneCardPerPersonAndTheCountFollows()
{
    CProMembersWidget tab;
    showFor(tab, projectMap(kProject, kMe, {2002}, team()));
    QTRY_COMPARE(tab.memberCount(), 6);
    QCOMPARE(tab.memberIds(), QList<qint64>({kMe, 2001, 2002, 2003, 2004, 2005}));
    QCOMPARE(tab.titleText(), QStringLiteral("成员（共有6人）"));
    QTRY_COMPARE(tab.cardCount(), 6);
    QCOMPARE(tab.card(kMe)->badgeText(), QStringLiteral("项目负责人"));
    QCOMPARE(tab.card(2002)->badgeText(), QStringLiteral("管理员"));
    QCOMPARE(tab.card(2001)->nameText(), QStringLiteral("李晓梅"));
    QVERIFY(!tab.card(kMe)->chatShown());
    QVERIFY(orvtest::saveWindowShot(&tab, QStringLiteral("projects_members_tab")));

    // 2003 left on the service: its card goes, the others keep their places.
    CMemberItem *kept = tab.card(2004);
    QList<Member> fewer = team();
    fewer.removeAt(4);
    m_service.answer(
        kDetailPath, servicetest::ServiceFixture::json(projectMap(kProject, kMe, {2002}, fewer)));
    QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
    CProjectManager::instance()->GetProjectDetail(kProject);
    QVERIFY(detail.wait(5000));
    QTRY_COMPARE(tab.memberCount(), 5);
    QCOMPARE(tab.memberIds(), QList<qint64>({kMe, 2001, 2002, 2004, 2005}));
    QCOMPARE(tab.titleText(), QStringLiteral("成员（共有5人）"));
    QCOMPARE(tab.card(2004), kept);
    QVERIFY(!tab.card(2003));
}

void TestProMembersWidget::buttonsByRole_data()
{
    QTest::addColumn<qint64>("manager");
    QTest::addColumn<QList<qint64>>("admins");
    QTest::addColumn<qint64>("teamManager");
    QTest::addColumn<bool>("members");
    QTest::addColumn<bool>("managers");

    QTest::newRow("the manager") << kMe << QList<qint64>() << qint64(0) << true << true;
    QTest::newRow("an administrator") << qint64(2001) << QList<qint64> {kMe} << qint64(0) << true << false;
    QTest::newRow("the team manager") << qint64(2001) << QList<qint64>() << kMe << true << false;
    QTest::newRow("a plain member") << qint64(2001) << QList<qint64> {2002} << qint64(2002) << false << false;
}

void TestProMembersWidget::buttonsByRole()
{
    QFETCH(qint64, manager);
    QFETCH(QList<qint64>, admins);
    QFETCH(qint64, teamManager);
    QFETCH(bool, members);
    QFETCH(bool, managers);
    CProMembersWidget tab;
    showFor(tab, projectMap(kProject, manager, admins, team(), QString(), teamManager));
    QTRY_COMPARE(tab.memberCount(), 6);
    QCOMPARE(tab.membersButton()->isVisible(), members);
    QCOMPARE(tab.managersButton()->isVisible(), managers);
    QSignalSpy editMembers(&tab, &CProMembersWidget::signal_editmembers);
    QSignalSpy editManagers(&tab, &CProMembersWidget::signal_editmanagers);
    tab.on_BtnMembers_clicked();
    tab.onBtnSzglyClicked();
    QCOMPARE(editMembers.count(), members ? 1 : 0);
    // The manager's own button; an administrator who is not the manager
    // never sees it, though the tab answers its click as it answers theirs.
    QCOMPARE(editManagers.count(), members ? 1 : 0);
    if (members)
        QCOMPARE(editMembers.first().first().toLongLong(), kProject);
}

void TestProMembersWidget::switchingProjectsDropsTheCards()
{
    CProMembersWidget tab;
    showFor(tab, projectMap(kProject, kMe, {}, team()));
    QTRY_COMPARE(tab.memberCount(), 6);
    tab.setProjectId(7002);
    QCOMPARE(tab.memberCount(), 0);
    QCOMPARE(tab.cardCount(), 0);
    tab.setProjectId(kProject);
    QCOMPARE(tab.memberCount(), 0);
    // Cards come back with the next answer for the project.
    QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
    CProjectManager::instance()->GetProjectDetail(kProject);
    QVERIFY(detail.wait(5000));
    QTRY_COMPARE(tab.memberCount(), 6);
}

void TestProMembersWidget::noRequestWhileNoProjectIsOpen()
{
    setCurrentProjectId(0);
    QVERIFY(servicetest::flushRequests(m_service));
    CProMembersWidget tab;
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    QVERIFY(servicetest::settleReplies(m_service));
    const QStringList sent = servicetest::sentPaths(m_service);
    QVERIFY(!sent.contains(kMembersPath));
    QVERIFY(!sent.contains(kDetailPath));

    setCurrentProjectId(kProject);
    tab.hide();
    tab.show();
    m_service.requestsTo(kMembersPath);
    m_service.requestsTo(kDetailPath);
}

void TestProMembersWidget::largeProjectBuildsCardsOnlyForRowsInView()
{
    QList<Member> many;
    many << Member {kMe, "周建国", 1};
    for (int i = 1; i < 3000; ++i)
        many << Member {100000 + i, QStringLiteral("成员%1").arg(i)};
    CProMembersWidget tab;
    showFor(tab, projectMap(kProject, kMe, {}, many));
    QTRY_COMPARE(tab.memberCount(), 3000);
    QTRY_VERIFY(tab.cardCount() > 0);
    QVERIFY2(tab.cardCount() < 100, qPrintable(QString::number(tab.cardCount())));
    QVERIFY(tab.card(kMe));
    // Scrolled to the end: the last members have cards, the first none.
    const int made = tab.area()->widget()->findChildren<CMemberItem *>().size();
    tab.area()->verticalScrollBar()->setValue(tab.area()->verticalScrollBar()->maximum());
    QTRY_VERIFY(tab.card(100000 + 2999));
    QVERIFY(!tab.card(kMe));
    QVERIFY(tab.cardCount() < 100);
    // The cards there show their own members, in cards kept from the top.
    QCOMPARE(tab.card(100000 + 2999)->nameText(), QStringLiteral("成员2999"));
    QCOMPARE(tab.card(100000 + 2999)->memberId(), qint64(100000 + 2999));
    QVERIFY(tab.card(100000 + 2999)->isVisible());
    QVERIFY(!tab.card(100000 + 2999)->badgeShown());
    QCOMPARE(tab.area()->widget()->findChildren<CMemberItem *>().size(), made);
    // And back at the top, the manager's card is the manager's again.
    tab.area()->verticalScrollBar()->setValue(0);
    QTRY_VERIFY(tab.card(kMe));
    QCOMPARE(tab.card(kMe)->badgeText(), QStringLiteral("项目负责人"));
    QVERIFY(tab.card(kMe)->badgeShown());
}

// A project of many members is read away from the GUI thread: the tab that
// asked may be closed meanwhile; the project still arrives whole, and a tab
// opened again shows every member.
void TestProMembersWidget::aTabClosedWhileItsLargeProjectIsReadLeavesTheProjectWhole()
{
    QList<Member> many;
    many << Member {kMe, "周建国", 1};
    for (int i = 1; i < 2500; ++i)
        many << Member {100000 + i, QStringLiteral("成员%1").arg(i)};
    m_service.answer(kDetailPath, servicetest::ServiceFixture::json(projectMap(kProject, kMe, {}, many)));
    QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
    {
        auto tab = std::make_unique<CProMembersWidget>();
        QSignalSpy arrived(CWebService::instance(), &CWebService::signal_response_getprojectdetail);
        tab->setProjectId(kProject);
        tab->show();
        QVERIFY(arrived.wait(5000));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!detail.isEmpty(), 10000);
    TaskBo record;
    QVERIFY(CProjectManager::instance()->cachedProjectById(record, kProject));
    QCOMPARE(record.memberBeans.size(), 2500);
    CProMembersWidget again;
    again.setProjectId(kProject);
    again.resize(900, 600);
    again.show();
    again.onResponseGetProjectDetial(kProject);
    QTRY_COMPARE(again.memberCount(), 2500);
}

ORV_TEST_CLASS(TestProMembersWidget, "net");

#include "tst_cpromemberswidget.moc"
