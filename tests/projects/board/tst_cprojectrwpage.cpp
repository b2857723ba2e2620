// The project's tasks tab against the real task manager and the loopback
// service: the tree shows first, each switch flips the view and the view
// that comes up reloads, nothing is asked before a project, the view stays
// when the tab is left and entered again, and each switch names the view it
// goes to in readable type.
#include "boardfixture.h"

#include <projects/board/cprojectrwpage.h>
#include <projects/board/cprojectrwtreepage.h>
#include <projects/board/ctaskdragwidget.h>
#include <projects/board/ctaskfilterbar.h>
#include <projects/csummarymanager.h>
#include <projects/currentproject.h>
#include <projects/summaryfixture.h>

#include <support/testregistry.h>

#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QtTest>

using namespace boardtest;
using servicetest::ServiceFixture;

namespace {

void pressSwitch(CTaskFilterBar *bar)
{
    QWidget *track = bar->switchTrack();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), track->mapToGlobal(QPoint(10, 10)),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(track, &press);
}

} // namespace

class TestProjectRwPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void switchesFlipAndTheNewViewReloads();
    void beforeAProjectNothingIsAsked();
    void leavingTheTabKeepsTheView();
    void switchNamesTheOtherViewReadably();

private:
    ServiceFixture m_service;
};

void TestProjectRwPage::init()
{
    QVERIFY(m_service.start());
    setCurrentProjectId(kProject);
    m_service.answer(summarytest::groupPath("findBoListByTask"), R"({"count":0,"list":[]})");
    m_service.answer(summarytest::groupPath("findAllBoListByResource"), "[]");
}

void TestProjectRwPage::cleanup()
{
    setCurrentProjectId(0);
}

void TestProjectRwPage::switchesFlipAndTheNewViewReloads()
{
    CProjectRwPage page;
    page.resize(1200, 700);
    page.show();
    QCOMPARE(page.views()->currentWidget(), page.treePage());
    page.setProject(kProject, CSummaryManager::kProjectOwner);
    // The tree asks for the groups, once for the project and once as the
    // active view; the hidden board asks nothing.
    QCOMPARE(m_service.requestsTo(summarytest::groupPath("findBoListByTask"), 2).size(), 2);
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(!servicetest::sentPaths(m_service).contains(summarytest::groupPath("findAllBoListByResource")));

    pressSwitch(page.treePage()->filterBar());
    QCOMPARE(page.views()->currentWidget(), page.storyMapPage());
    QCOMPARE(m_service.requestsTo(summarytest::groupPath("findAllBoListByResource")).size(), 1);

    pressSwitch(page.storyMapPage()->board()->filterBar());
    QCOMPARE(page.views()->currentWidget(), page.treePage());
    QCOMPARE(m_service.requestsTo(summarytest::groupPath("findBoListByTask"), 3).size(), 3);
}

void TestProjectRwPage::beforeAProjectNothingIsAsked()
{
    CProjectRwPage page;
    page.show();
    pressSwitch(page.treePage()->filterBar());
    QCOMPARE(page.views()->currentWidget(), page.storyMapPage());
    pressSwitch(page.storyMapPage()->board()->filterBar());
    QCOMPARE(page.views()->currentWidget(), page.treePage());
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(servicetest::sentPaths(m_service).isEmpty());
}

void TestProjectRwPage::leavingTheTabKeepsTheView()
{
    QWidget tabs;
    auto *page = new CProjectRwPage(&tabs);
    tabs.resize(1200, 700);
    tabs.show();
    page->setProject(kProject, CSummaryManager::kProjectOwner);
    pressSwitch(page->treePage()->filterBar());
    page->hide();
    page->show();
    page->setProject(kProject, CSummaryManager::kProjectOwner);
    QCOMPARE(page->views()->currentWidget(), page->storyMapPage());
    // Back on the tab, the visible board asks for the project and again as
    // the active view (the flip asked once before).
    QCOMPARE(m_service.requestsTo(summarytest::groupPath("findAllBoListByResource"), 3).size(), 3);
}

void TestProjectRwPage::switchNamesTheOtherViewReadably()
{
    CProjectRwPage page;
    page.resize(1200, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    struct Switch
    {
        CTaskFilterBar *bar;
        QString name;
    };
    for (const Switch &view : {Switch {page.treePage()->filterBar(), QStringLiteral("看板")},
             Switch {page.storyMapPage()->board()->filterBar(), QStringLiteral("列表")}}) {
        QLabel *label = view.bar->switchLabel();
        QCOMPARE(label->text(), view.name);
        label->ensurePolished();
        QVERIFY(label->fontMetrics().height() >= 12);
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
        // On the half the knob leaves free.
        QVERIFY(!label->geometry().intersects(view.bar->switchKnob()->geometry()));
        QVERIFY(view.bar->switchTrack()->rect().contains(label->geometry()));
    }
}

ORV_TEST_CLASS(TestProjectRwPage, "net");

#include "tst_cprojectrwpage.moc"
