// The projects list frame over the real projects manager: announcements
// before one paint cost one rebuild, a hidden frame rebuilds once when shown,
// the first lists build right after their paint and later ones are gathered,
// only the pending project's entry answer opens it, a cache without
// projects shows the no-projects page, and lists that do not come end the
// loading page with a retry.
#include "projectworld.h"

#include <projects/home/cgsxmscontroller.h>
#include <projects/home/cxmswidget.h>
#include <projects/home/cxmtreewidget.h>

#include <data/projects/cprojectmanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/lists/cloadingbasewidget.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace projecthometest;

// Drives a CXmsWidget over the shared CProjectManager and watches its rebuilds, pages and opened
// projects through signal spies. A world of companies and projects is started on the service
// fixture and loaded before each test, because the manager is one instance that successive frames
// share. Some tests emit the manager's signals by hand to control the timing; others send requests
// and wait for the outcome. A check made without waiting therefore says that something must
// already have happened.
class TestProjectsFrame : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void announcementsBeforeOnePaintGiveOneRebuild_data();
    void announcementsBeforeOnePaintGiveOneRebuild();
    void hiddenFrameRebuildsOnceWhenShown();
    void theFirstListsBuildAtOnceLaterOnesAreGathered();
    void onlyThePendingProjectsAnswerOpensIt();
    void aRefusalOpensNothing();
    void noProjectsShowsTheNoProjectsPage();
    void listsThatDoNotComeEndTheWait_data();
    void listsThatDoNotComeEndTheWait();

private:
    servicetest::ServiceFixture m_service;
    ProjectWorld m_world;
};

// Qt Test calls this before each test function and again for each data row. A failed QVERIFY here
// skips that run, so no test works on a half-loaded cache.
void TestProjectsFrame::init()
{
    m_world = ProjectWorld();
    m_world.addCompany(9, QStringLiteral("九洲建设集团"));
    m_world.addProjects(501, 3, 9, QStringLiteral("九洲项目"));
    m_world.addProjects(601, 2, 0, QStringLiteral("个人项目"));
    m_world.refused.insert(602);
    QVERIFY(m_world.start(m_service));
    QVERIFY(loadAll());
}

void TestProjectsFrame::announcementsBeforeOnePaintGiveOneRebuild_data()
{
    QTest::addColumn<bool>("companyToo");
    QTest::addColumn<int>("rebuilds");
    // The expected count depends on the kinds of announcement: two of the same kind merge into one
    // rebuild, one of each kind costs two.
    QTest::newRow("two project announcements") << false << 1;
    QTest::newRow("a project and a company announcement") << true << 2;
}

void TestProjectsFrame::announcementsBeforeOnePaintGiveOneRebuild()
{
    QFETCH(bool, companyToo);
    QFETCH(int, rebuilds);
    CXmsWidget frame;
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QSignalSpy rebuilt(&frame, &CXmsWidget::signal_rebuilt);
    CProjectManager *projects = CProjectManager::instance();
    emit projects->signal_response_getprojects();
    if (companyToo)
        emit projects->signal_response_getgsxms(9);
    else
        emit projects->signal_response_getprojects();
    QTRY_COMPARE(rebuilt.count(), rebuilds);
    // QTRY_COMPARE returns as soon as the count matches, so this check is what shows that no
    // further rebuild is still waiting.
    QVERIFY(!frame.rebuildPending());
    QCOMPARE(frame.rebuildCount(), rebuilds);
    QCOMPARE(frame.tree()->topLevelItemCount(), 2);
    QCOMPARE(frame.tree()->verticalScrollBar()->value(), 0);
}

void TestProjectsFrame::hiddenFrameRebuildsOnceWhenShown()
{
    CXmsWidget frame;
    for (int i = 0; i < 3; ++i)
        emit CProjectManager::instance()->signal_response_getprojects();
    QCoreApplication::processEvents();
    QCOMPARE(frame.rebuildCount(), 0);
    QSignalSpy rebuilt(&frame, &CXmsWidget::signal_rebuilt);
    frame.show();
    // wait() sees only an emission that comes after it starts, so the rebuild has to come out of
    // the event loop and not from inside show().
    QVERIFY(rebuilt.wait());
    QVERIFY(!frame.rebuildPending());
    QCOMPARE(frame.rebuildCount(), 1);
}

void TestProjectsFrame::theFirstListsBuildAtOnceLaterOnesAreGathered()
{
    CXmsWidget frame;
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // The loading page shows: the paint after the announcement builds.
    emit CProjectManager::instance()->signal_response_getprojects();
    // repaint() paints before it returns, and processEvents() then delivers what the paint posted.
    // The count is compared without retrying, so a rebuild held back by a timer would fail here.
    frame.repaint();
    QCoreApplication::processEvents();
    QCOMPARE(frame.rebuildCount(), 1);
    QVERIFY(!frame.rebuildPending());
    // With the tree shown, a further announcement waits for the rest of
    // its burst.
    emit CProjectManager::instance()->signal_response_getprojects();
    frame.repaint();
    QCoreApplication::processEvents();
    QVERIFY(frame.rebuildPending());
    QCOMPARE(frame.rebuildCount(), 1);
    emit CProjectManager::instance()->signal_response_getprojects();
    // Three announcements were emitted in all and the count ends at 2, because the second and the
    // third share a rebuild.
    QTRY_COMPARE(frame.rebuildCount(), 2);
    QVERIFY(!frame.rebuildPending());
}

void TestProjectsFrame::onlyThePendingProjectsAnswerOpensIt()
{
    CXmsWidget frame;
    QSignalSpy opened(&frame, &CXmsWidget::signal_projectClicked);
    QSignalSpy answers(CProjectManager::instance(), &CProjectManager::signal_response_isgointoxm);
    emit frame.tree()->signal_projectClicked(501);
    // The second click replaces 501 as the pending id. In whichever order the answers come, the
    // one for 501 then finds either 503 or 0 pending and must open nothing.
    emit frame.tree()->signal_projectClicked(503);
    QCOMPARE(frame.pendingProjectId(), qint64(503));
    // Waits for both answers and not just for the opening, so that a wrong second opening would
    // already be in the spy when it is counted.
    QTRY_COMPARE(answers.count(), 2);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toLongLong(), qint64(503));
    QCOMPARE(frame.pendingProjectId(), qint64(0));
}

void TestProjectsFrame::aRefusalOpensNothing()
{
    CXmsWidget frame;
    QSignalSpy opened(&frame, &CXmsWidget::signal_projectClicked);
    QSignalSpy answers(CProjectManager::instance(), &CProjectManager::signal_response_isgointoxm);
    emit frame.tree()->signal_projectClicked(602);
    QVERIFY(answers.wait());
    QCOMPARE(opened.count(), 0);
    QCOMPARE(frame.pendingProjectId(), qint64(0));
}

void TestProjectsFrame::noProjectsShowsTheNoProjectsPage()
{
    // Replaces the world from init() by an empty one, which must be started and loaded before the
    // frame is made so that the manager's cache holds no projects.
    m_world = ProjectWorld();
    QVERIFY(m_world.start(m_service));
    QVERIFY(loadAll());
    CXmsWidget frame;
    frame.resize(300, 500);
    frame.show();
    QSignalSpy rebuilt(&frame, &CXmsWidget::signal_rebuilt);
    emit CProjectManager::instance()->signal_response_getprojects();
    QVERIFY(rebuilt.wait());
    QVERIFY(!frame.tree()->isVisible());
    QVERIFY(frame.loadingFrame()->findChild<QLabel *>()); // the page's labels exist
    bool textShown = false;
    for (QLabel *label : frame.loadingFrame()->findChildren<QLabel *>())
        textShown = textShown
            || (label->isVisible() && label->text() == QStringLiteral("还没有任何项目，快去新建项目吧"));
    QVERIFY(textShown);
    QVERIFY(orvtest::saveWindowShot(&frame, QStringLiteral("projects_home_noprojects")));
}

void TestProjectsFrame::listsThatDoNotComeEndTheWait_data()
{
    QTest::addColumn<bool>("companies");
    QTest::addColumn<int>("answer");
    QTest::newRow("own projects refused") << false << 0;
    QTest::newRow("own projects, no answer") << false << 1;
    QTest::newRow("companies' projects refused") << true << 0;
    QTest::newRow("companies' projects without their list") << true << 2;
}

void TestProjectsFrame::listsThatDoNotComeEndTheWait()
{
    QFETCH(bool, companies);
    QFETCH(int, answer);
    // The route must be in place before the request below is sent, and it covers only the path
    // that request uses. In the last data row companies is true and answer is 2, so
    // kCompanyBlocksPath reports success with an empty map, and the missing list must end the wait
    // just as an error does.
    m_service.server.route("POST", companies ? kCompanyBlocksPath : kProjectsPath,
        answer == 0       ? orvtest::Answer::envelope(500, QVariant(), QStringLiteral("服务繁忙"))
            : answer == 1 ? orvtest::Answer::drop()
                          : orvtest::Answer::envelope(200, QVariantMap()));
    CXmsWidget frame;
    frame.show();
    QVERIFY(!frame.failureShown());
    CProjectManager *projects = CProjectManager::instance();
    if (companies)
        projects->GetGsXms(0, 0, 1, 0, 0);
    else
        projects->GetProjects(CProjectManager::kOwnerTypePersonal, 0, 0, 0, 999);
    QTRY_VERIFY(frame.failureShown());
    QSignalSpy retry(&frame, &CXmsWidget::signal_retry);
    frame.findChild<QPushButton *>(QStringLiteral("retryButton"))->click();
    QCOMPARE(retry.count(), 1);
    QVERIFY(!frame.failureShown());
    // Once a list has been shown, a later failure leaves the tree.
    emit projects->signal_response_getprojects();
    // The failure below counts as a later one only once this first rebuild is done; emitted
    // sooner, it could still meet the loading page.
    QTRY_COMPARE(frame.rebuildCount(), 1);
    emit projects->signal_response_pagefailed(0);
    QVERIFY(!frame.failureShown());
}

ORV_TEST_CLASS(TestProjectsFrame, "net");

#include "tst_cxmswidget.moc"
