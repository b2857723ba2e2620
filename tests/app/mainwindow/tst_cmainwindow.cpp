// The main window's shell: the page table and its registry, one dispatch per
// paint, the start page, the tutorial kept by the first navigation, the
// navigation bar's clicks, marks and the IM login it starts, and the
// screenshots of every navigation entry.
#include "mainwindowfixture.h"

#include <app/dialogs/cfastnewwidget.h>
#include <app/guide/cguidewidget.h>
#include <app/home/chomepagewidget.h>
#include <app/mainpages/cemptymainpage.h>
#include <app/mainpages/cmainpageregistry.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <core/cconfigmanager.h>
#include <core/cuserdata.h>
#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <data/datarequest.h>
#include <data/im/cmessagemanager.h>
#include <support/showntips.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// A page that records what it was asked to show.
class RecordingPage : public QWidget, public IMainPage
{
public:
    explicit RecordingPage(QWidget *parent)
        : QWidget(parent)
    {
        // Counts constructions so a test can tell a kept page from a rebuilt one. ProjectsPage and
        // ContactsPage share this one counter, and init() sets it back to 0 for each case.
        ++created;
    }
    // Stores a copy of each request in order of arrival, so a test can check both how often the
    // page was navigated and with exactly which fields.
    void navigate(NavigateParam &param) override { requests.append(param); }

    QList<NavigateParam> requests;
    static int created;
};
int RecordingPage::created = 0;

// A type of its own for each registered page lets a dynamic_cast on the shown page prove which
// registration produced it.
class ProjectsPage : public RecordingPage
{
public:
    using RecordingPage::RecordingPage;
};
class ContactsPage : public RecordingPage
{
public:
    using RecordingPage::RecordingPage;
};

// Builds a request with only the id set; the other fields keep the defaults of NavigateParam, and
// a test that compares whole requests fills them in itself.
NavigateParam request(int navId)
{
    NavigateParam param;
    param.navId = navId;
    return param;
}

// True only for a CEmptyMainPage that also carries the "no data" text. The type is checked first,
// so a real page with the same words on a label does not count.
bool showsEmptyState(QWidget *page)
{
    if (!qobject_cast<CEmptyMainPage *>(page))
        return false;
    // findChildren searches the whole subtree by default, so the label may sit at any depth within
    // the page.
    for (QLabel *label : page->findChildren<QLabel *>())
        if (label->text() == QStringLiteral("暂无数据噢"))
            return true;
    return false;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void pageTableMapsNavigationIds_data();
    void pageTableMapsNavigationIds();
    void registryRefusesUnknownIdsAndTakenSlots();
    void startPageIsTheHomePage();
    void twoPostsBeforeOnePaintGiveOneDispatch();
    void everyNavigationIdShowsItsPageOrIsDropped_data();
    void everyNavigationIdShowsItsPageOrIsDropped();
    void shownPageIsKeptAndStillNavigated();
    void aRevisitShowsTheKeptPageWithoutWaitingForTheService();
    void firstNavigationKeepsTheTutorialLaterOnesCloseIt();
    void tutorialComesAfterTheWindowAndFollowsIt();

    void navigationBarClicks_data();
    void navigationBarClicks();
    void clicksWithinTheGuardAreDropped();
    void separatorPressNavigatesNowhere();
    void quickCreateOpensAtTheBarsFootAndASecondClickHidesIt();
    void selectItemMarksWithoutPosting();
    void unreadMessagesMarkTheirEntries();
    void firstUserInformationStartsTheImLoginOnce();
    void imLoginTimerStartsTheLoginToo();
    void serviceErrorsShowAsTips_data();
    void serviceErrorsShowAsTips();

    void screenshotsOfEveryNavigationEntry();

private:
    // Returns null when the window is not exposed in time, so callers verify the pointer before
    // using it.
    std::unique_ptr<CMainWindow> shownWindow();

    orvtest::LoopbackServer m_server;
    mwtest::ImRecorder m_im;
    // Declared last, so if a window is still held when the test object is destroyed, it goes
    // before the recorder and the server it may be using.
    std::unique_ptr<CMainWindow> m_window;
};

void TestMainWindow::initTestCase()
{
    // The registrations are made once and hold for all cases, so the cases count on slots 0 and 2
    // being served by the two recording pages.
    QVERIFY(CMainPageRegistry::registerPage<ProjectsPage>(NavigateParam::kProjects));
    // Registered through the chat id, 12, but removed through the contacts id, 2: both ids map to
    // slot 2, so either one names the same entry.
    QVERIFY(CMainPageRegistry::registerPage<ContactsPage>(NavigateParam::kChat));
}

void TestMainWindow::init()
{
    QVERIFY(mwtest::startService(m_server));
    mwtest::logInTestUser();
    m_im.install();
    // The tutorial was shown for this version already.
    UserData data;
    // The record is read, changed and written back, so that the user data's other fields survive
    // the change of the version.
    CUserData::read(data);
    data.lastVersion = g_versionNumber;
    CUserData::write(data);
    // The counter is static and outlives each case; without this reset the checks for exactly one
    // created page would depend on the order of the cases.
    RecordingPage::created = 0;
}

void TestMainWindow::cleanup()
{
    // The window goes before the shared windows are reset. Cases that build only a navigation bar
    // leave the pointer null, and resetting it is then harmless.
    m_window.reset();
    mwtest::resetWindows();
}

void TestMainWindow::cleanupTestCase()
{
    CMainPageRegistry::unregisterPage(NavigateParam::kProjects);
    CMainPageRegistry::unregisterPage(NavigateParam::kContacts);
    imcalls::setHandlers({});
}

std::unique_ptr<CMainWindow> TestMainWindow::shownWindow()
{
    auto window = std::make_unique<CMainWindow>();
    window->show();
    // Navigation is dispatched with a paint, so a window that was never exposed would leave the
    // waits for currentNavId() to run out.
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

void TestMainWindow::pageTableMapsNavigationIds_data()
{
    QTest::addColumn<int>("navId");
    QTest::addColumn<int>("slot");
    // Pairs of navigation id and slot, where -1 means the id has no page. Ids 2 and 12 share slot
    // 2, every slot from 0 to 8 appears, and -1 and 16 probe just outside the range of ids.
    const QList<QPair<int, int>> table = {{0, 0}, {1, -1}, {2, 2}, {3, 4}, {4, -1}, {5, 1}, {6, -1}, {7, 6},
        {8, -1}, {9, -1}, {10, 5}, {11, -1}, {12, 2}, {13, 3}, {14, 7}, {15, 8}, {-1, -1}, {16, -1}};
    for (const auto &row : table)
        QTest::addRow("id %d", row.first) << row.first << row.second;
}

void TestMainWindow::pageTableMapsNavigationIds()
{
    QFETCH(int, navId);
    QFETCH(int, slot);
    QCOMPARE(CMainPageRegistry::slotForNavId(navId), slot);
}

void TestMainWindow::registryRefusesUnknownIdsAndTakenSlots()
{
    // The expected warning has to be announced before the call that logs it. QtTest fails the case
    // if an announced message never comes, so the wording is checked along with the refusal.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("navigation id 11 refused"));
    QVERIFY(!CMainPageRegistry::registerPage<RecordingPage>(NavigateParam::kSeparator));
    // 2 and 12 share the contacts slot, which ContactsPage holds.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("navigation id 2 refused: slot 2 is taken"));
    QVERIFY(!CMainPageRegistry::registerPage<RecordingPage>(NavigateParam::kContacts));
    // hasPage() takes a slot, not a navigation id: slot 1 belongs to id 5, for which nothing was
    // registered, while slot 2 is held by ContactsPage.
    QVERIFY(!CMainPageRegistry::hasPage(1));
    QVERIFY(CMainPageRegistry::hasPage(2));
    // 9 leads to no page whichever way it is read: id 9 has slot -1 in the table, and no id maps
    // to a slot 9.
    QVERIFY(!CMainPageRegistry::createPage(9, nullptr));
}

void TestMainWindow::startPageIsTheHomePage()
{
    m_window = shownWindow();
    QVERIFY(m_window);
    QCOMPARE(CMainWindow::instance(), m_window.get());
    // The start navigation completes only after the event loop has run, hence the retrying
    // comparison before the page and the bar are examined.
    QTRY_COMPARE(m_window->currentNavId(), NavigateParam::kHome);
    QVERIFY(qobject_cast<CHomePageWidget *>(m_window->shownPage()));
    QCOMPARE(m_window->navigateBar()->currentId(), NavigateParam::kHome);
    QVERIFY(m_window->navigateBar()->item(NavigateParam::kHome)->isChecked());
    // Destroying the window must also clear the instance pointer, or later callers would reach a
    // dead object.
    m_window.reset();
    QVERIFY(!CMainWindow::instance());
}

void TestMainWindow::twoPostsBeforeOnePaintGiveOneDispatch()
{
    m_window = shownWindow();
    QVERIFY(m_window);
    QTRY_COMPARE(m_window->currentNavId(), NavigateParam::kHome);
    NavigateParam project = request(NavigateParam::kProjects);
    // Values other than the defaults, so that the comparison below shows the whole request
    // arriving at the page and not just its id.
    project.objectId = 77;
    project.payload[0] = 1;
    // The event loop does not run between the two posts, so no paint can come in between and the
    // second request replaces the first. Had chat been dispatched, it would have created the page
    // in slot 2.
    m_window->postNavigate(request(NavigateParam::kChat));
    m_window->postNavigate(project);
    QTRY_COMPARE(m_window->currentNavId(), NavigateParam::kProjects);
    auto *page = dynamic_cast<ProjectsPage *>(m_window->shownPage());
    QVERIFY(page);
    QCOMPARE(page->requests.size(), 1);
    QCOMPARE(page->requests.first(), project);
    // The first request never reached a page.
    QVERIFY(!m_window->pageInSlot(2));
}

void TestMainWindow::everyNavigationIdShowsItsPageOrIsDropped_data()
{
    QTest::addColumn<int>("navId");
    QTest::addColumn<int>("markedId");
    // Chat has no entry of its own in the bar, so id 12 expects the mark on 2; other ids expect
    // themselves. For ids without a slot the column goes unused, because the test returns before
    // reading the bar.
    for (int id = 0; id <= 15; ++id)
        QTest::addRow("id %d", id) << id << (id == NavigateParam::kChat ? NavigateParam::kContacts : id);
}

void TestMainWindow::everyNavigationIdShowsItsPageOrIsDropped()
{
    QFETCH(int, navId);
    QFETCH(int, markedId);
    m_window = shownWindow();
    QVERIFY(m_window);
    QTRY_COMPARE(m_window->currentNavId(), NavigateParam::kHome);
    QWidget *home = m_window->shownPage();

    m_window->postNavigate(request(navId));
    // currentNavId() takes the new value even when the id has no page. Id 4, for example, maps to
    // -1: the id becomes 4 while the home page stays shown, which is what the branch below checks.
    QTRY_COMPARE(m_window->currentNavId(), navId);
    const int slot = CMainPageRegistry::slotForNavId(navId);
    if (slot < 0) {
        QCOMPARE(m_window->shownPage(), home);
        QVERIFY(home->isVisible());
        return;
    }
    QCOMPARE(m_window->shownPage(), m_window->pageInSlot(slot));
    QVERIFY(m_window->shownPage()->isVisible());
    // Slot 5 is the home page's own slot, reached by id 10, so there the page seen before and the
    // page shown now are the same widget and it stays visible.
    QVERIFY(!home->isVisible() || slot == 5);
    QCOMPARE(m_window->navigateBar()->currentId(), markedId);
    // A slot that nobody registered still gets a page, the shared empty one, so the user never
    // faces a blank area.
    if (!CMainPageRegistry::hasPage(slot))
        QVERIFY(showsEmptyState(m_window->shownPage()));
}

void TestMainWindow::shownPageIsKeptAndStillNavigated()
{
    m_window = shownWindow();
    QVERIFY(m_window);
    QTRY_COMPARE(m_window->currentNavId(), NavigateParam::kHome);
    m_window->postNavigate(request(NavigateParam::kContacts));
    QTRY_COMPARE(m_window->currentNavId(), NavigateParam::kContacts);
    QWidget *contacts = m_window->shownPage();
    NavigateParam chat = request(NavigateParam::kChat);
    chat.subId = 0;
    chat.objectId = 42;
    chat.payload[0] = 1;
    m_window->postNavigate(chat);
    QTRY_COMPARE(m_window->currentNavId(), NavigateParam::kChat);
    QCOMPARE(m_window->shownPage(), contacts);
    // Contacts and chat share slot 2, so the second request must reuse the widget. The home page
    // is not a RecordingPage and does not count here.
    QCOMPARE(RecordingPage::created, 1);
    // Reusing the page must not swallow the request: the first entry is the plain contacts one,
    // the second the chat with its object id 42.
    QCOMPARE(dynamic_cast<ContactsPage *>(contacts)->requests.size(), 2);
    QCOMPARE(dynamic_cast<ContactsPage *>(contacts)->requests.last(), chat);
    // The window reports the chat id as current while the bar marks contacts, so the two values
    // differ on purpose after a chat request.
    QCOMPARE(m_window->navigateBar()->currentId(), NavigateParam::kContacts);
}

// The service is slow (every answer takes far longer than the test): going
// back to a page shows the page kept from the first visit at once, its
// refresh requests still out.
void TestMainWindow::aRevisitShowsTheKeptPageWithoutWaitingForTheService()
{
    // The routes are replaced before the window exists, so its start-up requests meet the slow
    // service too. The prefix "/" matches every path, and each answer is held back for 60 seconds.
    m_server.clearRoutes();
    m_server.routePrefix(
        "", QStringLiteral("/"), orvtest::Answer::envelope(200, QVariantList()).withDelay(60000));
    m_window = shownWindow();
    QVERIFY(m_window);
    QTRY_COMPARE(m_window->currentNavId(), NavigateParam::kHome);
    QWidget *home = m_window->shownPage();
    QVERIFY(qobject_cast<CHomePageWidget *>(home));
    m_window->postNavigate(request(NavigateParam::kProjects));
    QTRY_COMPARE(m_window->currentNavId(), NavigateParam::kProjects);
    QWidget *projects = m_window->shownPage();
    QVERIFY(projects->isVisible());

    // The window stands on projects at this point, so each of the three visits is a real change of
    // page.
    const QList<QPair<int, QWidget *>> visits
        = {{NavigateParam::kHome, home}, {NavigateParam::kProjects, projects}, {NavigateParam::kHome, home}};
    for (const auto &visit : visits) {
        m_window->postNavigate(request(visit.first));
        // Two seconds is far below the 60-second delay, so a page that waited for its data before
        // showing would fail here.
        QTRY_COMPARE_WITH_TIMEOUT(m_window->currentNavId(), visit.first, 2000);
        QCOMPARE(m_window->shownPage(), visit.second);
        QVERIFY(visit.second->isVisible());
        // isVisible() is also true for a widget that lies completely beneath a sibling; a
        // non-empty visible region shows that some of the page can really be seen.
        QVERIFY(!visit.second->visibleRegion().isEmpty());
    }
    QCOMPARE(RecordingPage::created, 1);
    // Not one answer has come.
    QVERIFY(m_server.requestCount() > 0);
}

void TestMainWindow::firstNavigationKeepsTheTutorialLaterOnesCloseIt()
{
    UserData data;
    CUserData::read(data);
    // A stored version that differs from the running one is what brings up the tutorial; this
    // overrides the value set by init().
    data.lastVersion = QStringLiteral("an older version");
    CUserData::write(data);

    m_window = shownWindow();
    QVERIFY(m_window);
    QPointer<QWidget> guide = CGuideWidget::current();
    QVERIFY(guide);
    QVERIFY(guide->isVisible());
    // Read again from storage: the window must have recorded the current version by now, otherwise
    // the tutorial would return at every start.
    CUserData::read(data);
    QCOMPARE(data.lastVersion, g_versionNumber);

    // The home page is opened by the window itself, not by the user, so this first navigation must
    // leave the tutorial open; the next one closes it.
    QTRY_COMPARE(m_window->currentNavId(), NavigateParam::kHome);
    QVERIFY(guide->isVisible());
    m_window->postNavigate(request(NavigateParam::kProjects));
    QTRY_COMPARE(m_window->currentNavId(), NavigateParam::kProjects);
    QVERIFY(!guide->isVisible());
}

void TestMainWindow::tutorialComesAfterTheWindowAndFollowsIt()
{
    UserData data;
    CUserData::read(data);
    data.lastVersion = QStringLiteral("an older version");
    CUserData::write(data);

    // Shown as the log-in shows it: the window is made maximised, shown,
    // then raised; a tutorial mapped before that would lie beneath it.
    m_window = std::make_unique<CMainWindow>();
    // Either state is accepted: no tutorial object yet, or one that exists but is hidden.
    QVERIFY(!CGuideWidget::current() || !CGuideWidget::current()->isVisible());
    m_window->show();
    m_window->raise();
    // No events have been processed since the window was made, so the tutorial has to be put off
    // to the event loop. Showing it directly from the constructor or from show() would fail here.
    QVERIFY(!CGuideWidget::current() || !CGuideWidget::current()->isVisible());
    QTRY_VERIFY(CGuideWidget::current() && CGuideWidget::current()->isVisible());
    QPointer<CGuideWidget> guide = CGuideWidget::current();
    QVERIFY(guide->isWindow());
    QVERIFY(QTest::qWaitForWindowExposed(guide));
    // Transient for the main window: the window manager keeps it above.
    QVERIFY(m_window->windowHandle());
    QCOMPARE(guide->windowHandle()->transientParent(), m_window->windowHandle());
    QCOMPARE(guide->geometry(), m_window->geometry());
    QCOMPARE(guide->windowTitle(), QStringLiteral("Lumora协作"));

    // A restore resizes and moves the main window; the tutorial follows
    // both, and again on maximising.
    auto *maximise = m_window->findChild<QPushButton *>(QStringLiteral("btnMax"));
    QVERIFY(maximise);
    const QRect maximised = m_window->geometry();
    // Round 0 restores the window and round 1 maximises it again. Only round 0 must give a
    // geometry different from the start; after round 1 the window is back at the original
    // rectangle.
    for (int round = 0; round < 2; ++round) {
        maximise->click();
        QVERIFY(m_window->geometry() != maximised || round == 1);
        QTRY_COMPARE(guide->geometry(), m_window->geometry());
        QVERIFY(guide->isVisible());
    }
    QCOMPARE(m_window->geometry(), maximised);
}

void TestMainWindow::navigationBarClicks_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QList<int>>("posted");
    // The second click comes 200 ms after the first, past the guard.
    QTest::newRow("projects again") << 0 << 0 << QList<int> {0, 0};
    QTest::newRow("cloud drive again") << 5 << 5 << QList<int> {5, 5};
    QTest::newRow("company again") << 13 << 13 << QList<int> {13, 13};
    // Home and contacts ignore a second press while they are marked, whereas projects, cloud drive
    // and company post again, so their two presses give two signals.
    QTest::newRow("home again") << 10 << 10 << QList<int> {10};
    QTest::newRow("contacts again") << 2 << 2 << QList<int> {2};
    QTest::newRow("two entries") << 7 << 14 << QList<int> {7, 14};
}

void TestMainWindow::navigationBarClicks()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QList<int>, posted);
    CNavigateBarWidget bar;
    qint64 now = 1000000;
    // The bar reads its time through this function, which refers to the local variable. Advancing
    // the variable moves the guard on without any real waiting.
    bar.setClock([&now] { return now; });
    QSignalSpy navigations(&bar, &CNavigateBarWidget::signalNavigate);
    // A press alone is sent, without a release: the bar navigates on the press.
    QTest::mousePress(bar.item(first), Qt::LeftButton);
    now += 200;
    QTest::mousePress(bar.item(second), Qt::LeftButton);
    QList<int> ids;
    for (const auto &arguments : navigations)
        ids << arguments.at(0).toInt();
    QCOMPARE(ids, posted);
    QVERIFY(bar.item(second)->isChecked());
    // Marks exclude each other, but when both presses hit the same entry there is no other mark to
    // check.
    if (first != second)
        QVERIFY(!bar.item(first)->isChecked());
}

void TestMainWindow::clicksWithinTheGuardAreDropped()
{
    CNavigateBarWidget bar;
    qint64 now = 5000000;
    bar.setClock([&now] { return now; });
    QSignalSpy navigations(&bar, &CNavigateBarWidget::signalNavigate);
    QTest::mousePress(bar.item(NavigateParam::kProjects), Qt::LeftButton);
    // One millisecond short of the guard: the press must neither post nor move the mark.
    now += CNavigateBarWidget::kClickGuardMs - 1;
    QTest::mousePress(bar.item(NavigateParam::kCloudDrive), Qt::LeftButton);
    QCOMPARE(navigations.size(), 1);
    QVERIFY(bar.item(NavigateParam::kProjects)->isChecked());
    QVERIFY(!bar.item(NavigateParam::kCloudDrive)->isChecked());
    // This lands one millisecond past the guard counted from the first press, yet only two after
    // the dropped one. That it is accepted shows that a dropped press does not restart the guard.
    now += 2;
    QTest::mousePress(bar.item(NavigateParam::kCloudDrive), Qt::LeftButton);
    QCOMPARE(navigations.size(), 2);
    QCOMPARE(navigations.last().at(0).toInt(), NavigateParam::kCloudDrive);
}

void TestMainWindow::quickCreateOpensAtTheBarsFootAndASecondClickHidesIt()
{
    m_window = shownWindow();
    QVERIFY(m_window);
    CFastNewWidget *popup = CFastNewWidget::instance();
    // The popup is one shared object and may still be open from earlier use; the first signal
    // toggles it, so it has to start hidden.
    popup->hide();
    emit m_window->navigateBar()->signalFastNewClicked();
    QVERIFY(popup->isVisible());
    // The position is counted from the window's bottom edge: with a height of 800 it is the local
    // point (110, 661), converted to screen coordinates.
    QCOMPARE(popup->pos(), m_window->mapToGlobal(QPoint(110, m_window->height() - 139)));
    emit m_window->navigateBar()->signalFastNewClicked();
    QVERIFY(!popup->isVisible());
}

void TestMainWindow::separatorPressNavigatesNowhere()
{
    CNavigateBarWidget bar;
    qint64 now = 9000000;
    bar.setClock([&now] { return now; });
    QSignalSpy navigations(&bar, &CNavigateBarWidget::signalNavigate);
    QTest::mousePress(bar.item(NavigateParam::kApps), Qt::LeftButton);
    // Well past the guard, since 200 ms already is. Otherwise the guard could drop the separator
    // presses and the test would pass for the wrong reason.
    now += 500;
    QListWidget *list = bar.findChild<QListWidget *>(QStringLiteral("listWidget"));
    QVERIFY(list);
    int pressedSeparators = 0;
    for (int row = 0; row < list->count(); ++row) {
        auto *entry = qobject_cast<CNavWidgetItem *>(list->itemWidget(list->item(row)));
        if (entry && entry->isSeparator()) {
            QTest::mousePress(entry, Qt::LeftButton);
            ++pressedSeparators;
        }
    }
    // Without this count the test would also pass if the loop had found no separator to press.
    QCOMPARE(pressedSeparators, 2);
    QCOMPARE(navigations.size(), 1);
    QVERIFY(bar.item(NavigateParam::kApps)->isChecked());
    QCOMPARE(bar.currentId(), NavigateParam::kApps);
}

void TestMainWindow::selectItemMarksWithoutPosting()
{
    CNavigateBarWidget bar;
    qint64 now = 1000;
    bar.setClock([&now] { return now; });
    QSignalSpy navigations(&bar, &CNavigateBarWidget::signalNavigate);
    QTest::mousePress(bar.item(NavigateParam::kHome), Qt::LeftButton);
    // A search result opens a chat right after the click (within the guard).
    bar.selectItem(NavigateParam::kChat, false);
    QCOMPARE(navigations.size(), 1);
    QCOMPARE(bar.currentId(), NavigateParam::kContacts);
    QVERIFY(bar.item(NavigateParam::kContacts)->isChecked());
    QVERIFY(!bar.item(NavigateParam::kHome)->isChecked());
    // Ids without an entry mark nothing.
    bar.selectItem(NavigateParam::kMessages, false);
    QVERIFY(!bar.item(NavigateParam::kContacts)->isChecked());
    QCOMPARE(navigations.size(), 1);
    // The next click navigates again.
    now += 1000;
    // A press on contacts while it is marked would post nothing. It posts here because the
    // messages id removed the mark, and because the added 1000 ms have passed the guard.
    QTest::mousePress(bar.item(NavigateParam::kContacts), Qt::LeftButton);
    QCOMPARE(navigations.size(), 2);
}

void TestMainWindow::unreadMessagesMarkTheirEntries()
{
    // The manager is shared by the whole program; unread messages left by an earlier case would
    // otherwise put a badge on the new bar before the test begins.
    CMessageManager::instance()->resetForTesting();
    CNavigateBarWidget bar;
    QVERIFY(!bar.item(NavigateParam::kContacts)->hasBadge());
    HostChatMessage chat;
    chat.sessionType = 0;
    chat.senderId = "3002";
    // In this one-to-one message the session id is the receiving user's own id. The conversation
    // is then cleared under the sender's id, 3002, not under this one.
    chat.sessionId = std::to_string(mwtest::kUserId);
    chat.content = "下午开会";
    CMessageManager::instance()->onNewMessage(chat);
    QTRY_VERIFY(bar.item(NavigateParam::kContacts)->hasBadge());
    QVERIFY(!bar.item(NavigateParam::kProjects)->hasBadge());
    QVERIFY(!bar.item(NavigateParam::kCompany)->hasBadge());
    CMessageManager::instance()->clearMessage(0, 3002);
    QTRY_VERIFY(!bar.item(NavigateParam::kContacts)->hasBadge());
}

void TestMainWindow::firstUserInformationStartsTheImLoginOnce()
{
    CNavigateBarWidget bar;
    emit CUserManager::instance()->signal_response_getuserinfo();
    // The user information can arrive more than once; the whole list of calls is compared below,
    // so a second login or any other recorded call would fail.
    emit CUserManager::instance()->signal_response_getuserinfo();
    QCOMPARE(
        m_im.calls, QStringList {QStringLiteral("login %1 %2").arg(mwtest::kUserId).arg(mwtest::kUserName)});
}

void TestMainWindow::imLoginTimerStartsTheLoginToo()
{
    CMainWindow::Timing timing;
    timing.imLoginMs = 10;
    // Set before the window is made and put back as soon as it is shown, ahead of the first check,
    // so that a failure here does not leave the short timer to later cases.
    CMainWindow::setTiming(timing);
    m_window = shownWindow();
    CMainWindow::setTiming({});
    QVERIFY(m_window);
    QTRY_COMPARE(m_im.count(QStringLiteral("login")), 1);
    QCOMPARE(m_im.calls.first(), QStringLiteral("login %1 %2").arg(mwtest::kUserId).arg(mwtest::kUserName));
}

void TestMainWindow::serviceErrorsShowAsTips_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("tip"); // empty: no tip
    QTest::addColumn<bool>("modal");
    QTest::newRow("login") << int(MethodType_Login) << QStringLiteral("账号或密码错误")
                           << QStringLiteral("账号或密码错误") << true;
    QTest::newRow("registration") << int(MethodType_Register) << QStringLiteral("该手机号已注册")
                                  << QStringLiteral("该手机号已注册") << true;
    QTest::newRow("password change") << int(MethodType_ModifyPassword) << QStringLiteral("原密码错误")
                                     << QStringLiteral("原密码错误") << true;
    QTest::newRow("another request") << int(MethodType_CreateProject)
                                     << QStringLiteral("项目名称不能超过60个字")
                                     << QStringLiteral("项目名称不能超过60个字") << false;
    // An empty tip means the message is swallowed: the user gets nothing, although the error
    // signal is still reported.
    QTest::newRow("a contact that exists")
        << int(MethodType_CreateProject) << QStringLiteral("该联系人已存在") << QString() << false;
    // The wording depends on request kind and message together: a missing right is reworded only
    // when deleting a shared file. The two rows that follow change one of the two each and keep
    // the service's own words.
    QTest::newRow("deleting another's shared file")
        << int(MethodType_DeleteProjectDoc) << QStringLiteral("您没有权限删除")
        << QStringLiteral("您不能删除文件夹中他人的共享文件！") << false;
    QTest::newRow("deleting, another refusal")
        << int(MethodType_DeleteProjectDoc) << QStringLiteral("文件不存在") << QStringLiteral("文件不存在")
        << false;
    QTest::newRow("no right, another request")
        << int(MethodType_CreateProject) << QStringLiteral("您没有权限") << QStringLiteral("您没有权限")
        << false;
}

// A refusal of the service reaches the user as a tip over the main window,
// in the words the request kind calls for.
void TestMainWindow::serviceErrorsShowAsTips()
{
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(QString, tip);
    QFETCH(bool, modal);
    m_window = shownWindow();
    QVERIFY(m_window);
    const QString path = QStringLiteral("/refused");
    m_server.route("POST", path, orvtest::Answer::envelope(500, QVariant(), message));
    orvtest::ShownTips shown;
    // The spy is connected before the request goes out, so an answer that comes quickly is not
    // missed.
    QSignalSpy reported(CWebService::instance(), &CWebService::signal_network_errormsg);
    datarequest::post(type, 0, m_server.url(path).toString(), datarequest::tokenHeaders());
    QVERIFY(reported.wait());
    // Lets work queued by the error signal run first; otherwise the check for no tip could pass
    // just because the tip had not been shown yet.
    QCoreApplication::processEvents();
    if (tip.isEmpty()) {
        QCOMPARE(shown.texts, QStringList());
        return;
    }
    // Comparing the whole list also rules out a second tip for the same refusal.
    QCOMPARE(shown.texts, QStringList {tip});
    CTipPopWidget *popup = CTools::currentTip();
    QVERIFY(popup);
    QCOMPARE(popup->isModal(), modal);
}

void TestMainWindow::screenshotsOfEveryNavigationEntry()
{
    m_window = shownWindow();
    QVERIFY(m_window);
    // A fixed size keeps the pictures the same size from run to run, whatever geometry the window
    // starts with.
    m_window->resize(1280, 800);
    QTRY_COMPARE(m_window->currentNavId(), NavigateParam::kHome);
    // The name is cut to its label's width once the label is laid out.
    auto *name = m_window->navigateBar()->findChild<QLabel *>(QStringLiteral("labelName"));
    QTRY_COMPARE(name->text(), QStringLiteral("林晓"));
    const QList<QPair<int, QString>> entries = {{10, "home"}, {13, "company"}, {0, "projects"},
        {2, "contacts"}, {5, "clouddrive"}, {7, "apps"}, {14, "shop"}, {15, "backoffice"}};
    for (const auto &entry : entries) {
        m_window->postNavigate(request(entry.first));
        // Each picture is taken only after the dispatch, or it would still show the previous
        // entry's page.
        QTRY_COMPARE(m_window->currentNavId(), entry.first);
        QVERIFY(m_window->grab().save(orvtest::screenshotPath(QStringLiteral("mainwindow_") + entry.second)));
    }
}

ORV_TEST_CLASS(TestMainWindow);

#include "tst_cmainwindow.moc"
