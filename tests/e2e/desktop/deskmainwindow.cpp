// The main window at the desktop: every entry of the navigation bar with its
// page's data, the settings page with the password dialog, the main menu with
// the about dialog, the notification centre, the search and the file
// assistant of the title bar; last, closing the window where the desktop has
// no tray.
#include "deskwalk.h"

#include <app/home/chomepagewidget.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cmoretipwidget.h>
#include <app/mainwindow/cmorewidget.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <apps/search/csearchcontrollerpanle.h>
#include <apps/search/csearchpagewidget.h>
#include <apps/search/csearchrespage.h>
#include <apps/search/csearchtippanel.h>
#include <apps/search/csearchtxlitem.h>
#include <company/workspace/cteamhomepage.h>
#include <company/workspace/cteampagewidget.h>
#include <contacts/cmessagepagewidget.h>
#include <contacts/page/ccontactspagewidget.h>
#include <contacts/page/ccontactstreewidget.h>
#include <core/cconfigdb.h>
#include <documents/assistant/cfileassistantwindow.h>
#include <documents/cmydocexplorerwidget.h>
#include <documents/drive/cyunpanpagewidget.h>
#include <im/gui/session/session_form.h>
#include <projects/home/cprojecthome.h>
#include <projects/home/cxmswidget.h>
#include <projects/home/cxmtreewidget.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/desktopopen.h>
#include <widgets/dialogs/ctipwidget.h>
#include <widgets/inputs/csearchlineedit.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QtTest>

#include <functional>

namespace {

using namespace e2etest;

// 关于我们 of the main menu: the about dialog once the X server shows it.
QWidget *openAbout(desk::Driver &d, QWidget *menu)
{
    if (!d.click(menu->findChild<QWidget *>(QStringLiteral("gywmWidget"))))
        qWarning("%s", d.why());
    return d.waitForWindow([](QWidget *w) { return w->inherits("CAboutWidget"); });
}

// Escape on a dialog (QDialog's reject, no Close) closes it and leaves no
// shade over the main window.
bool escapeLeavesNoShade(desk::Driver &d, QWidget *dialog)
{
    d.activate(dialog);
    if (!d.waitFor([dialog] { return dialog->isActiveWindow(); }))
        qWarning("the dialog did not come to the front for Escape");
    QPointer<QWidget> open(dialog);
    d.pressKey(Qt::Key_Escape);
    if (!d.waitFor([&] { return !open || !open->isVisible(); })) {
        qWarning("Escape left the dialog open");
        return false;
    }
    if (!d.waitFor([] { return !CWidgetManager::instance()->shadeWidget(); }, 3000)) {
        qWarning("Escape left the shade over the main window");
        return false;
    }
    return true;
}

// Each entry clicked as a person would; its page shows with its data.
void walkNavigationBar(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    const QList<std::tuple<int, QString, std::function<bool()>>> entries = {
        {NavigateParam::kCompany, QStringLiteral("company"),
            [main] {
                auto *page = qobject_cast<CTeamPageWidget *>(main->shownPage());
                return page && page->homePage()->listWidget()->count() == 5;
            }},
        {NavigateParam::kProjects, QStringLiteral("projects"),
            [main] {
                auto *page = qobject_cast<CProjectHome *>(main->shownPage());
                return page && page->projectList()->tree()->topLevelItemCount() >= 3;
            }},
        {NavigateParam::kContacts, QStringLiteral("contacts"),
            [main] {
                auto *page = qobject_cast<CContactsPageWidget *>(main->shownPage());
                return page && page->contactsTree()->groupRow(CContactsTreeWidget::kChatGroupsKey);
            }},
        {NavigateParam::kCloudDrive, QStringLiteral("clouddrive"),
            [main] {
                auto *page = qobject_cast<CYunpanPageWidget *>(main->shownPage());
                return page && page->explorer()->documentCount() >= 30;
            }},
        {NavigateParam::kApps, QStringLiteral("apps"), [] { return true; }},
        {NavigateParam::kShop, QStringLiteral("shop"), [] { return true; }},
        {NavigateParam::kBackOffice, QStringLiteral("backoffice"), [] { return true; }},
        {NavigateParam::kHome, QStringLiteral("home"),
            [main] {
                auto *page = qobject_cast<CHomePageWidget *>(main->shownPage());
                return page && page->taskRowCount() > 0;
            }},
    };
    // The home page's first-use guide (the walk starts without bubGuid.ini)
    // lies over the window: the first click beside its bubble is the
    // clicked entry's all the same, and it ends the guide.
    QVERIFY2(d.waitFor([main] { return guideShown(main); }), "the home page's first-use guide did not show");
    for (const auto &[id, name, ready] : entries) {
        CNavWidgetItem *item = main->navigateBar()->item(id);
        QVERIFY(item);
        const bool guided = guideShown(main);
        QVERIFY2(d.click(item), d.why());
        if (guided)
            DESK_VERIFY(guideGone(main));
        const int entry = id;
        QVERIFY2(d.waitFor([&] {
            return main->currentNavId() == entry && main->shownPage() && main->shownPage()->isVisible()
                && ready();
        }),
            qPrintable(QStringLiteral("the entry %1 did not show its page with its data").arg(name)));
        QVERIFY(desk::shoot(d, QStringLiteral("nav_") + name));
    }
}

// The settings page from the user's picture in the navigation bar, its tabs,
// and the password dialog of its security tab (closed unsent).
void walkSettingsPage(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    auto *person = main->navigateBar()->findChild<QWidget *>(QStringLiteral("personInfoWidget"));
    QVERIFY(person);
    auto open = [] { return CMoreWidget::isOpen() && CMoreWidget::instance()->isVisible(); };
    // The home page's first-use guide may still show its bubble: a click on
    // the picture is the picture's all the same, and it ends the guide.
    const bool guided = guideShown(main);
    QVERIFY2(d.click(person), d.why());
    QVERIFY2(d.waitFor(open, 3000), "the settings page did not open");
    if (guided)
        DESK_VERIFY(guideGone(main));
    CMoreWidget *settings = CMoreWidget::instance();
    if (settings->isWindow())
        DESK_VERIFY_OPENED(d, settings, main);
    QVERIFY(desk::shoot(d, QStringLiteral("settings_account")));
    const QList<QPair<QString, int>> tabs
        = {{QStringLiteral("passwordBtn"), 1}, {QStringLiteral("settingBtn"), 2}};
    for (const auto &tab : tabs) {
        auto *button = settings->findChild<QPushButton *>(tab.first);
        QVERIFY(button);
        QVERIFY2(d.click(button), d.why());
        QVERIFY(d.waitFor([&] { return settings->currentTab() == tab.second; }));
        QVERIFY(desk::shoot(d, QStringLiteral("settings_") + tab.first));
    }
    // Back to the security tab, whose button opens the password dialog.
    QVERIFY2(d.click(settings->findChild<QPushButton *>(QStringLiteral("passwordBtn"))), d.why());
    QVERIFY(d.waitFor([&] { return settings->currentTab() == 1; }));
    auto *change = settings->findChild<QPushButton *>(QStringLiteral("pushButton"));
    QVERIFY(change);
    QVERIFY2(d.click(change), d.why());
    QWidget *password = d.waitForWindow([](QWidget *w) { return w->inherits("CUpdatePassword"); });
    DESK_VERIFY_OPENED(d, password, settings);
    QVERIFY(desk::shoot(d, QStringLiteral("settings_password")));
    // A wrong old password: the service's reason under the fields, the
    // dialog left open for another try.
    const QList<QPair<QString, QString>> fields
        = {{QStringLiteral("oldPassword"), QStringLiteral("wrongpass1")},
            {QStringLiteral("newPassword"), QStringLiteral("newpass12")},
            {QStringLiteral("repPassword"), QStringLiteral("newpass12")}};
    for (const auto &field : fields) {
        auto *edit = password->findChild<QLineEdit *>(field.first);
        QVERIFY(edit);
        QVERIFY2(d.click(edit), d.why());
        QVERIFY(d.waitFor([edit] { return edit->hasFocus(); }));
        d.typeText(field.second);
        QVERIFY(d.waitFor([&] { return edit->text() == field.second; }));
    }
    auto *apply = password->findChild<QPushButton *>(QStringLiteral("applyBtn"));
    QVERIFY(apply);
    QVERIFY2(d.click(apply), d.why());
    auto *warning = password->findChild<QLabel *>(QStringLiteral("warningTip"));
    QVERIFY(warning);
    QVERIFY2(d.waitFor([&] { return warning->isVisible() && apply->isEnabled(); }),
        "a wrong old password showed no reason in the dialog");
    QCOMPARE(warning->text(), QStringLiteral("原密码错误"));
    // Under the fields, inside the dialog and not covered there.
    auto *repeat = password->findChild<QLineEdit *>(QStringLiteral("repPassword"));
    QVERIFY(warning->mapTo(password, QPoint()).y() > repeat->mapTo(password, QPoint()).y());
    DESK_VERIFY(desk::isAbove(d, password, settings));
    QVERIFY(desk::shoot(d, QStringLiteral("settings_password_refused")));
    QVERIFY(closeWindow(d, password));
    auto *back = settings->findChild<QPushButton *>(QStringLiteral("pushButton_2"));
    QVERIFY2(d.click(back), d.why());
    QVERIFY(d.waitFor([] { return !CMoreWidget::isOpen(); }));
}

// The main menu under the title bar's menu button, and its about dialog,
// which Escape closes without leaving the shade.
void walkMainMenu(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    QVERIFY2(d.click(mainMenuButton(main)), d.why());
    QWidget *menu = d.waitForWindow([](QWidget *w) { return qobject_cast<CMoreTipWidget *>(w); });
    DESK_VERIFY_OPENED(d, menu, main);
    QVERIFY(desk::shoot(d, QStringLiteral("main_menu")));
    QWidget *about = openAbout(d, menu);
    DESK_VERIFY_OPENED(d, about, main);
    QVERIFY(desk::shoot(d, QStringLiteral("about")));
    QVERIFY(escapeLeavesNoShade(d, about));
    QVERIFY(d.waitFor([menu] { return !menu->isVisible(); }));
}

// The about dialog's 查看服务协议 where the desktop has no browser (the walk's
// desktop stands in for one that cannot open the page): a notice over the
// dialog offers the agreement's address, the web address with its port, to
// copy.
void walkAgreementWithoutBrowser(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    QVERIFY2(d.click(mainMenuButton(main)), d.why());
    QWidget *menu = d.waitForWindow([](QWidget *w) { return qobject_cast<CMoreTipWidget *>(w); });
    QVERIFY(menu);
    QWidget *about = openAbout(d, menu);
    QVERIFY(about);
    QVERIFY(d.waitFor([about] { return about->isActiveWindow(); }));
    QList<QUrl> asked;
    desktopopen::setOpenerForTesting([&asked](const QUrl &url) {
        asked << url;
        return false;
    });
    QVERIFY2(d.click(about->findChild<QPushButton *>(QStringLiteral("btnProtol"))), d.why());
    auto *notice = waitForShown<CTipWidget>(d, 5000);
    desktopopen::setOpenerForTesting({});
    QVERIFY2(notice, "查看服务协议 did nothing where the page could not open");
    DESK_VERIFY(desk::isShown(d, notice));
    DESK_VERIFY(desk::isAbove(d, notice, about));
    QVERIFY(desk::shoot(d, QStringLiteral("about_agreement_not_opened")));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().path(), QStringLiteral("/document.html"));
    QVERIFY2(asked.first().port() > 0, qPrintable(asked.first().toString()));
    QGuiApplication::clipboard()->clear();
    QVERIFY2(d.click(notice->findChild<QPushButton *>(QStringLiteral("btnOk"))), d.why());
    QVERIFY(d.waitFor([&] { return QGuiApplication::clipboard()->text() == asked.first().toString(); }));
    QVERIFY(escapeLeavesNoShade(d, about));
}

// The notification centre from the title bar's bell, with its guide on
// first use; then its project notices.
void walkNotificationCentre(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    QVERIFY2(d.click(main->findChild<QPushButton *>(QStringLiteral("btnTzzx"))), d.why());
    QVERIFY(d.waitFor([] {
        return CMessagePageWidget::openInstance() && CMessagePageWidget::openInstance()->isVisible();
    }));
    CMessagePageWidget *centre = CMessagePageWidget::openInstance();
    if (centre->isWindow())
        DESK_VERIFY_OPENED(d, centre, main);
    QVERIFY(desk::shoot(d, QStringLiteral("notification_guide")));
    QVERIFY(clickThroughGuide(d, main));
    DESK_VERIFY(guideGone(main));
    auto *stack = centre->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    QVERIFY(stack);
    QVERIFY2(d.click(centre->findChild<QWidget *>(QStringLiteral("xmdtButton"))), d.why());
    QVERIFY(d.waitFor([&] { return stack->currentIndex() == 1; }));
    QVERIFY(desk::shoot(d, QStringLiteral("notification_projects")));
    QPointer<CMessagePageWidget> open(centre);
    QVERIFY2(d.click(centre->findChild<QPushButton *>(QStringLiteral("btnClose"))), d.why());
    QVERIFY(d.waitFor([&] { return !open || !open->isVisible(); }));
}

// The title bar's search: a word typed into the box shows the quick results
// under it; Return opens the search page.
void walkSearch(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    CSearchControllerPanle *box = CSearchControllerPanle::activeBox();
    QVERIFY(box);
    QVERIFY2(d.click(box->searchButton()), d.why());
    QVERIFY(d.waitFor([box] { return box->lineEdit()->isVisible(); }));
    QVERIFY2(d.click(box->lineEdit()), d.why());
    QVERIFY(d.waitFor([box] { return box->lineEdit()->hasFocus(); }));
    d.pasteText(QStringLiteral("项目"));
    QVERIFY(d.waitFor([box] { return box->lineEdit()->text() == QStringLiteral("项目"); }));
    QVERIFY(
        d.waitFor([] { return CSearchTipPanel::existing() && CSearchTipPanel::existing()->isVisible(); }));
    QWidget *tip = CSearchTipPanel::existing();
    if (tip->isWindow())
        DESK_VERIFY_OPENED(d, tip, main);
    QVERIFY(desk::shoot(d, QStringLiteral("search_quick")));
    d.pressKey(Qt::Key_Return);
    QVERIFY(
        d.waitFor([] { return CSearchPageWidget::exists() && CSearchPageWidget::instance()->isVisible(); }));
    CSearchPageWidget *page = CSearchPageWidget::instance();
    if (page->isWindow())
        DESK_VERIFY_OPENED(d, page, main);
    QVERIFY(d.waitFor([page] { return !page->resultPage(0)->rows().isEmpty(); }));
    QVERIFY(desk::shoot(d, QStringLiteral("search_page")));

    // A contact's chat button: the page closes, the chat opens over the
    // contacts page.
    QVERIFY2(d.click(page->tabButton(3)), d.why());
    QVERIFY(d.waitFor([page] { return !page->resultPage(3)->rows().isEmpty(); }));
    QVERIFY(desk::shoot(d, QStringLiteral("search_contacts")));
    auto *contact = static_cast<CSearchTxlItem *>(page->resultPage(3)->rows().first());
    const std::string account = dvz_comp::CSessionWindowHelper::ImAccountOf(contact->contact().personId);
    QVERIFY2(d.click(contact->chatButton()), d.why());
    QVERIFY(d.waitFor([] { return !CSearchPageWidget::exists(); }));
    dvz_comp::ISessionBox *chat = nullptr;
    QVERIFY(d.waitFor([&] {
        chat = dvz_comp::CSessionWindowHelper::CurrentSessionBox();
        return chat && chat->GetSessionId() == account;
    }));
    DESK_VERIFY(desk::isShown(d, chat->GetWidget()));
    DESK_VERIFY(desk::isAbove(d, chat->GetWidget(), main));
    QVERIFY(desk::shoot(d, QStringLiteral("search_chat")));

    // Closed again, as a person would before going on: a chat window left
    // open takes the keyboard whenever the main window is activated.
    QPointer<QWidget> chatWindow = chat->GetWidget()->window();
    auto *form = dynamic_cast<dvz_comp::SessionForm *>(ui::Window::FromWidget(chatWindow));
    if (form && chatWindow != main) {
        QVERIFY2(d.click(form->FindControl(u"closebtn")), d.why());
        QVERIFY2(d.waitFor([&] { return !chatWindow || !chatWindow->isVisible(); }, 5000),
            "the chat opened from the search stayed open");
    }
}

// The title bar's file-assistant button opens the file assistant.
void walkFileAssistant(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    QVERIFY2(d.click(main->findChild<QPushButton *>(QStringLiteral("btnWjzs"))), d.why());
    // A window of its own, or drawn over the main window's shade where no
    // compositing manager runs.
    CFileAssistantWindow *assistant = nullptr;
    const auto shown = [&] {
        for (QWidget *widget : QApplication::allWidgets()) {
            auto *candidate = qobject_cast<CFileAssistantWindow *>(widget);
            if (candidate && candidate->isVisible())
                assistant = candidate;
        }
        return assistant != nullptr;
    };
    QVERIFY2(d.waitFor(shown, 5000), "no file assistant");
    if (assistant->isWindow())
        DESK_VERIFY_OPENED(d, assistant, main);
    else
        DESK_VERIFY(desk::isAbove(d, assistant, main));
    QVERIFY(desk::shoot(d, QStringLiteral("file_assistant")));
    QVERIFY(closeWindow(d, assistant));
}

// Openbox alone shows no tray. With "关闭时最小化到系统托盘" chosen, the close
// button cannot hide the window where nothing would bring it back: it asks;
// the question's × leaves everything as it was, and "最小化" leaves the
// window minimised, the program running; the window comes back as a taskbar
// brings it.
void walkCloseWithoutTray(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    // The choice of the settings page, as a person leaves it.
    CConfigDB::instance()->setExitOnClose(false);
    QVERIFY2(d.click(main->findChild<QPushButton *>(QStringLiteral("btnClose"))), d.why());
    auto *question = waitForShown<CTipWidget>(d, 5000);
    QVERIFY2(question, "closing without a tray asked nothing");
    DESK_VERIFY_OPENED(d, question, main);
    QVERIFY(main->isVisible());
    QVERIFY(!main->isHiddenToTray());
    QVERIFY(desk::shoot(d, QStringLiteral("close_without_tray")));
    // Its × is no answer: the question goes, the window stays as it was.
    QPointer<QWidget> asked(question);
    QVERIFY2(d.click(question->findChild<QPushButton *>(QStringLiteral("btnClose"))), d.why());
    QVERIFY(d.waitFor([&] { return !asked || !asked->isVisible(); }));
    // The next click is the main window's own: it is still there.
    QVERIFY(!main->isMinimized());
    QVERIFY2(d.click(main->findChild<QPushButton *>(QStringLiteral("btnClose"))),
        qPrintable(QStringLiteral("after the question's ×: %1").arg(QString::fromUtf8(d.why()))));
    question = waitForShown<CTipWidget>(d, 5000);
    QVERIFY2(question, "closing without a tray asked nothing the second time");
    auto *minimise = question->findChild<QPushButton *>(QStringLiteral("btnCancel"));
    QVERIFY(minimise);
    QCOMPARE(minimise->text(), QStringLiteral("最小化"));
    QVERIFY2(d.click(minimise), d.why());
    const unsigned long window = desk::XConnection::windowOf(main);
    QVERIFY(d.waitFor([&] { return !d.x().isViewable(window); }));
    QVERIFY(d.x().atomList(window, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_HIDDEN")));
    d.activate(main);
    QVERIFY(d.waitForShown(main));
    DESK_VERIFY(desk::isShown(d, main));
}

} // namespace

ORV_DESK_STEP(100, "navigation bar", walkNavigationBar);
ORV_DESK_STEP(200, "settings page", walkSettingsPage);
ORV_DESK_STEP(300, "main menu", walkMainMenu);
ORV_DESK_STEP(400, "notification centre", walkNotificationCentre);
ORV_DESK_STEP(500, "search", walkSearch);
ORV_DESK_STEP(600, "file assistant", walkFileAssistant);
ORV_DESK_STEP(8900, "the agreement where no browser opens it", walkAgreementWithoutBrowser);
ORV_DESK_STEP(9000, "closing without a tray", walkCloseWithoutTray);
