// The home page after login and every entry of the navigation bar.
#include "walk.h"

#include <app/createdialogs/ccreateprojectwidget.h>
#include <app/dialogs/cfastnewwidget.h>
#include <app/home/chomepagewidget.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <support/screenshots.h>
#include <widgets/cwidgetmanager.h>

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

using namespace e2etest;

// The first page after login with the seeded tasks, today's attendance and
// the recent projects; a clocking; then quick create and one of its dialogs.
void walkHomePage(CMainWindow *main)
{
    auto *home = qobject_cast<CHomePageWidget *>(main->shownPage());
    QVERIFY(home);
    QTRY_VERIFY(home->taskRowCount() > 0);
    QTRY_COMPARE(home->recentList()->count(), 3);
    auto *card = home->findChild<QWidget *>(QStringLiteral("widget_7"));
    QTRY_VERIFY(card->isVisible());
    auto *clockIn = home->findChild<QPushButton *>(QStringLiteral("btnSbdk"));
    auto *clockOut = home->findChild<QPushButton *>(QStringLiteral("btnXbdk"));
    QTRY_VERIFY(!clockIn->isVisible() || clockIn->isEnabled());
    if (clockIn->isVisible()) {
        clockIn->click();
        QTRY_VERIFY(!clockIn->isVisible());
    } else {
        clockOut->click();
        QTRY_VERIFY(clockOut->text().contains(QStringLiteral("更新打卡")));
    }
    QVERIFY(orvtest::saveWindowShot(main, QStringLiteral("e2e_02_home")));

    main->onFastNewClicked();
    CFastNewWidget *quick = CFastNewWidget::instance();
    QVERIFY(QTest::qWaitForWindowExposed(quick));
    QVERIFY(orvtest::saveWindowShot(quick, QStringLiteral("e2e_02_quick_create")));
    QTest::mousePress(quick->findChild<QWidget *>(QStringLiteral("addProjectBtn")), Qt::LeftButton);
    auto *project = qobject_cast<CCreateProjectWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(project);
    QVERIFY(orvtest::saveWindowShot(project, QStringLiteral("e2e_02_quick_create_project")));
    project->close();
    quick->hide();
}

// Every entry of the navigation bar, clicked as a person would. The
// bar drops a click within 100 ms of the last one; its clock moves on a
// second per reading here, so that no click of the walk is dropped.
void walkNavigationBar(CMainWindow *main)
{
    main->navigateBar()->setClock([now = qint64(0)]() mutable { return now += 1000; });
    const QList<QPair<int, QString>> entries = {{NavigateParam::kCompany, QStringLiteral("company")},
        {NavigateParam::kProjects, QStringLiteral("projects")},
        {NavigateParam::kContacts, QStringLiteral("contacts")},
        {NavigateParam::kCloudDrive, QStringLiteral("clouddrive")},
        {NavigateParam::kApps, QStringLiteral("apps")}, {NavigateParam::kShop, QStringLiteral("shop")},
        {NavigateParam::kBackOffice, QStringLiteral("backoffice")},
        {NavigateParam::kHome, QStringLiteral("home")}};
    for (const auto &entry : entries) {
        CNavWidgetItem *item = main->navigateBar()->item(entry.first);
        QVERIFY(item);
        QTest::mousePress(item, Qt::LeftButton);
        QTRY_COMPARE(main->currentNavId(), entry.first);
        QVERIFY(main->shownPage() && main->shownPage()->isVisible());
        QVERIFY(orvtest::saveWindowShot(main, QStringLiteral("e2e_03_nav_") + entry.second));
    }
}

} // namespace

ORV_WALK_STEP(100, "home page", [](e2etest::OffscreenWalk &walk) { walkHomePage(walk.main); });
ORV_WALK_STEP(200, "navigation bar", [](e2etest::OffscreenWalk &walk) { walkNavigationBar(walk.main); });
