// The settings page, the main menu with the about dialog, the tutorial from
// the main menu, the notification centre with the review decision of a
// notice and the profile dialog.
#include "walk.h"

#include <app/dialogs/caboutwidget.h>
#include <app/dialogs/cupdatepassword.h>
#include <app/dialogs/cuserinfowidget.h>
#include <app/guide/cbubwidget.h>
#include <app/guide/cguidewidget.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cmoretipwidget.h>
#include <app/mainwindow/cmorewidget.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <contacts/cmessagepagewidget.h>
#include <contacts/cnewsitemwidget.h>
#include <contacts/cprojectnotifywidget.h>
#include <contacts/ctaskdynamicwidget.h>
#include <data/im/hostcallbacks.h>
#include <data/organisation/cusermanager.h>
#include <documents/drive/cjudgewindow.h>
#include <support/screenshots.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/lists/clistwidget.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

namespace {

using namespace e2etest;

// The settings page, opened by a press on the user's avatar, tab by tab.
void walkSettingsPage(CMainWindow *main)
{
    auto *person = main->navigateBar()->findChild<QWidget *>(QStringLiteral("personInfoWidget"));
    QVERIFY(person);
    QTest::mousePress(person, Qt::LeftButton);
    QTRY_VERIFY(CMoreWidget::isOpen());
    CMoreWidget *settings = CMoreWidget::instance();
    QCOMPARE(settings->currentTab(), 0);
    QVERIFY(orvtest::saveWindowShot(main, QStringLiteral("e2e_04_settings_account")));
    const QList<QPair<QString, QString>> tabs = {{QStringLiteral("passwordBtn"), QStringLiteral("security")},
        {QStringLiteral("settingBtn"), QStringLiteral("general")}};
    for (const auto &tab : tabs) {
        auto *button = settings->findChild<QPushButton *>(tab.first);
        QVERIFY(button);
        button->click();
        QVERIFY(orvtest::saveWindowShot(main, QStringLiteral("e2e_04_settings_") + tab.second));
    }
    // The password dialog of the settings page, shown but never sent.
    settings->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    auto *password = qobject_cast<CUpdatePassword *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(password);
    QVERIFY(orvtest::saveWindowShot(password, QStringLiteral("e2e_04_settings_password")));
    password->close();
    settings->findChild<QPushButton *>(QStringLiteral("pushButton_2"))->click();
    QTRY_VERIFY(!CMoreWidget::isOpen());
}

// The main menu under the settings button.
void walkMainMenu(CMainWindow *main)
{
    QPushButton *settingButton = mainMenuButton(main);
    QVERIFY(settingButton);
    settingButton->click();
    CMoreTipWidget *menu = CMoreTipWidget::instance();
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QVERIFY(orvtest::saveWindowShot(menu, QStringLiteral("e2e_05_main_menu")));
    menu->on_aboutBtn_clicked();
    QTRY_VERIFY(qobject_cast<CAboutWidget *>(CWidgetManager::instance()->currentPopup()));
    QWidget *about = CWidgetManager::instance()->currentPopup();
    QVERIFY(orvtest::saveWindowShot(about, QStringLiteral("e2e_05_about")));
    about->close();
    menu->hide();
}

void walkTutorialAndNotifications(CMainWindow *main)
{
    // The tutorial from the main menu, ended by its close mark.
    mainMenuButton(main)->click();
    CMoreTipWidget *menu = CMoreTipWidget::instance();
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    auto *tutorialEntry = menu->findChild<QWidget *>(QStringLiteral("xsjcWidget"));
    QVERIFY(tutorialEntry);
    QTest::mouseClick(tutorialEntry, Qt::LeftButton);
    menu->hide();
    CGuideWidget *tutorial = CGuideWidget::current();
    QVERIFY(tutorial && tutorial->isVisible());
    QCOMPARE(tutorial->step(), 0);
    // The tutorial over the main window it dims, as the user sees them.
    QImage tutorialShot = main->grab().toImage();
    {
        QPainter painter(&tutorialShot);
        painter.drawPixmap(
            tutorial->mapToGlobal(QPoint(0, 0)) - main->mapToGlobal(QPoint(0, 0)), tutorial->grab());
    }
    QVERIFY(tutorialShot.save(orvtest::screenshotPath(QStringLiteral("e2e_10_tutorial"))));
    QTest::mouseClick(tutorial->hotspot(QStringLiteral("labelClose")), Qt::LeftButton);
    QVERIFY(!CGuideWidget::current());

    // The notification centre from the title bar; its guide on first use.
    main->findChild<QPushButton *>(QStringLiteral("btnTzzx"))->click();
    CMessagePageWidget *centre = CMessagePageWidget::openInstance();
    QVERIFY(centre);
    QWidget *shade = CWidgetManager::instance()->shadeWidget();
    QVERIFY(shade);
    QTRY_VERIFY(!shade->findChildren<CBubWidget *>().isEmpty());
    auto shootWithShade = [main, shade](const QString &name) {
        QImage shot = main->grab().toImage();
        if (shade->isWindow()) {
            QPainter painter(&shot);
            painter.drawPixmap(
                shade->mapToGlobal(QPoint(0, 0)) - main->mapToGlobal(QPoint(0, 0)), shade->grab());
        }
        return shot.save(orvtest::screenshotPath(name));
    };
    QVERIFY(shootWithShade(QStringLiteral("e2e_11_notification_guide")));
    for (int step = 0; step < 2; ++step) {
        const QList<CBubWidget *> overlays = shade->findChildren<CBubWidget *>();
        if (!overlays.isEmpty() && overlays.first()->isVisible())
            QTest::mousePress(overlays.first(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    }
    QTRY_VERIFY(shade->findChildren<CBubWidget *>().isEmpty());

    // The task dynamics, the centre's first page: the seeded actions, newest first.
    auto *tasks = dynamic_cast<CTaskDynamicWidget *>(centre->page(0));
    QVERIFY(tasks);
    QTRY_VERIFY_WITH_TIMEOUT(tasks->listWidget()->count() >= 20, 15000);
    QVERIFY(!tasks->showsEmptyPage());
    QVERIFY(shootWithShade(QStringLiteral("e2e_11_notification_tasks")));

    // The project and company notices: the seeded ones, a page at a time.
    centre->onBtnClicked(CMessagePageWidget::kProjectType);
    auto *projects = dynamic_cast<CProjectNotifyWidget *>(centre->page(1));
    QVERIFY(projects);
    QTRY_VERIFY_WITH_TIMEOUT(projects->listWidget()->count() >= 20, 15000);
    QVERIFY(projects->unreadCount() > 0);
    QVERIFY(shootWithShade(QStringLiteral("e2e_12_notification_projects")));

    // The seeded review request: its notice's "拒绝" opens the review
    // decision, whose "拒绝" sends it; the notice then drops its controls.
    constexpr qint64 kReviewNotice = 9910031;
    QTRY_VERIFY(
        projects->rowWidget(kReviewNotice) && projects->rowWidget(kReviewNotice)->hasReviewControls());
    projects->rowWidget(kReviewNotice)->findChild<QPushButton *>(QStringLiteral("btnReject"))->click();
    auto *judge = qobject_cast<CJudgeWindow *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(judge);
    QVERIFY(QTest::qWaitForWindowExposed(judge));
    judge->findChild<QTextEdit *>(QStringLiteral("messageTextEdit"))
        ->setPlainText(QStringLiteral("请补充第三章的验收标准"));
    QVERIFY(orvtest::saveWindowShot(judge, QStringLiteral("e2e_12_review_decision")));
    QSignalSpy judged(judge, &CJudgeWindow::signal_judgeinfo);
    judge->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    QCOMPARE(judged.count(), 1);
    QVERIFY(!projects->rowWidget(kReviewNotice)->hasReviewControls());

    // A notice of a project the user is in opens the project page.
    QListWidgetItem *first = projects->listWidget()->item(0);
    QCOMPARE(first->data(CProjectNotifyWidget::kCategoryRole).toInt(), 0);
    projects->onListWidgetItemClicked(first);
    QTRY_VERIFY_WITH_TIMEOUT(!CMessagePageWidget::openInstance(), 15000);
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kProjects);
    QVERIFY(orvtest::saveWindowShot(main, QStringLiteral("e2e_13_notification_opened")));

    // The user's own card, asked for as the chat kit does: the profile dialog.
    onImShowUserInfo(std::to_string(CUserManager::instance()->currentUserId()), "");
    auto *profile = qobject_cast<CUserInfoWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(profile);
    QCOMPARE(
        profile->findChild<QLineEdit *>(QStringLiteral("labelName"))->text(), QStringLiteral("13800000001"));
    QVERIFY(orvtest::saveWindowShot(profile, QStringLiteral("e2e_13_profile")));
    profile->close();
}

} // namespace

ORV_WALK_STEP(1300, "settings page", [](e2etest::OffscreenWalk &walk) { walkSettingsPage(walk.main); });
ORV_WALK_STEP(1400, "main menu", [](e2etest::OffscreenWalk &walk) { walkMainMenu(walk.main); });
ORV_WALK_STEP(1500, "tutorial and notifications",
    [](e2etest::OffscreenWalk &walk) { walkTutorialAndNotifications(walk.main); });
