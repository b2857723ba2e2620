// The project page over the real managers fed by the loopback service: the
// tab that each opening request chooses, tab selection by the buttons, the
// order in which tabs learn the project and their activation, the header as
// the project record fills it, who sees the bookkeeping tab, the member and
// administrator changes sent, the back button, which delete replies close
// the view, and the first-use guide.
#include "projectworld.h"

#include <projects/home/cprojectpagewidget.h>
#include <projects/home/cprojecttabs.h>
#include <projects/projectnavigate.h>

#include <app/guide/cbubguiditem.h>
#include <app/guide/cbubguidmanager.h>
#include <app/guide/cbubguidwidget.h>
#include <app/guide/cbubwidget.h>
#include <core/cnavigatemanager.h>
#include <data/im/cmessagemanager.h>
#include <data/im/imhostrecords.h>
#include <data/projects/cprojectmanager.h>
#include <documents/projectdocs/cprojectdocpage.h>
#include <projects/currentproject.h>
#include <support/loopbackserver.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/containers/ctabwidget.h>
#include <widgets/containers/itabwidget.h>
#include <widgets/controls/cpushbutton.h>
#include <widgets/cwidgetmanager.h>

#include <QJsonDocument>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

using namespace projecthometest;

namespace {

// These ids tie the cases to the world built in init(). Some expectations spell the same numbers
// out as literals, such as "project 501" in the tab recordings and 1001 or 2001 in the member
// rows, so a change here has to be carried over to them.
constexpr qint64 kCompanyId = 9;
constexpr qint64 kCompanyProject = 501; // the user administers it
constexpr qint64 kSubProject = 502;
constexpr qint64 kPersonalProject = 601;
constexpr qint64 kOtherProject = 701; // the user is a plain member
constexpr qint64 kOverdue = 702;
constexpr qint64 kNoEnd = 703;
constexpr qint64 kOtherPerson = 2001;

// deleteReply() replaces the answer on the first path, and screenshot() the one on the second.
// Both are set before the request that needs them goes out.
const QString kDeletePath = QStringLiteral("/tc/taskService/deleteTask");
const QString kGroupsPath = QStringLiteral("/tc/schedule/summaryService/findAllBoListByResource");

// Builds the request that setProject() reads. The tab goes in payload[1], the item in payload[2]
// and the second id in payload[4]. A tab of 0 names none and leaves the choice to the page. For
// example, opening(501, 0, 77, 88) names no tab but carries item 77, which leads to the tasks tab
// and a conflict check for 88.
NavigateParam opening(qint64 id, qint64 tab = 0, qint64 item = 0, qint64 second = 0)
{
    NavigateParam param;
    param.objectId = id;
    param.payload[0] = 1;
    param.payload[1] = tab;
    param.payload[2] = item;
    param.payload[4] = second;
    return param;
}

// Puts a chat message into the message manager through the same entry a received one would use.
// Its link to the project is teamTaskId: openingChoosesTheTab() later reads the unread count by
// type 1 and the project id, not by the session id 8800.
void unreadTeamMessage(qint64 projectId)
{
    HostChatMessage message;
    message.sessionType = 1;
    message.senderId = "2002";
    message.sessionId = "8800";
    message.content = "张三: 文件已更新";
    message.teamTaskId = projectId;
    CMessageManager::instance()->onNewMessage(message);
}

// A tab page that records what the page tells it.
class RecordingTab : public QWidget, public ITabWidget
{
public:
    explicit RecordingTab(QWidget *parent)
        : QWidget(parent)
    {
    }
    // Writes the id into the entry, so a test sees which project was handed over as well as when.
    void setProjectId(qint64 projectId) override { calls << QStringLiteral("project %1").arg(projectId); }
    // Deactivation is left out on purpose: the expected lists then hold just the id and the
    // activation, whatever the page does when it leaves a tab.
    void setTabActive(bool active) override
    {
        if (active)
            calls << QStringLiteral("active");
    }
    // One list for both kinds of call, in the order they arrive. Comparing it whole proves the
    // order and also that nothing was called twice.
    QStringList calls;
};

// A tasks tab that counts the first-use guides the page hands over to it.
class HandOverTab : public QWidget, public ITabWidget, public IProjectTaskTab
{
public:
    // The counter belongs to the test and is held by pointer, so it has to outlive the tab. The
    // test declares it ahead of the window that ends up owning this widget, and locals are
    // destroyed in reverse order.
    HandOverTab(QWidget *parent, int *handOvers)
        : QWidget(parent)
        , m_handOvers(handOvers)
    {
    }
    void setProjectId(qint64) override { }
    void setTabActive(bool) override { }
    // Keeps the id so that projectId() answers as the page may expect of a tasks tab. The second
    // argument plays no part in the hand-over being counted.
    void setProject(qint64 projectId, int) override { m_projectId = projectId; }
    qint64 projectId() const override { return m_projectId; }
    void handOverGuide() override { ++*m_handOvers; }

private:
    int *m_handOvers;
    qint64 m_projectId = 0;
};

} // namespace

// Qt Test runs init() and cleanup() around each test function and again around each data row, on
// one and the same object. A row therefore starts with a new world and page, while the managers
// are singletons that live on between rows and are filled again by load().
class TestProjectPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openingChoosesTheTab_data();
    void openingChoosesTheTab();
    void objectIdMinusOneShowsTheEmptyPageAndKeepsTheProject();
    void buttonsSelectTabsExclusively();
    void onlyTheShownTabIsUnderlined();
    void tabsLearnTheProjectBeforeTheyAreActivated();
    void aTabFirstChosenLaterLearnsTheOpenProject();
    void header_data();
    void header();
    void importanceOutsideTheLevelsKeepsTheBar();
    void headerFitsTheSmallestMainWindow();
    void headerGivesTheManagerRoomForTheWholeName_data();
    void headerGivesTheManagerRoomForTheWholeName();
    void bookkeepingTab_data();
    void bookkeepingTab();
    void losingBookkeepingWhileItIsShownMovesToTasks();
    void membersButtonIsForAdministratorsAndOpensMemberManagement_data();
    void membersButtonIsForAdministratorsAndOpensMemberManagement();
    void aSubProjectJoiningTheOpenProjectShowsItsList();
    void memberChanges_data();
    void memberChanges();
    void administratorChanges_data();
    void administratorChanges();
    void backButton_data();
    void backButton();
    void deleteReply_data();
    void deleteReply();
    void firstUseGuideWaitsForTheHeaderAndShowsOnce();
    void leavingThePageEndsItsGuideAndTheTasksTabWaitsForTheNextOpening();
    void screenshot();

private:
    void load();
    // The page where the main window of that width shows it (beside the
    // navigation's 168 px and the project list's 250), on the company
    // project's tasks, with every header button the client registers.
    void showInMainWindowOf(QWidget &window, int mainWidth);

    // The loopback server the managers talk to. Cases override single answers with server.route()
    // and read what was sent with requestsTo().
    servicetest::ServiceFixture m_service;
    // The records the server answers from. Changing one here is not enough: route(m_service) has
    // to follow before the server gives out the new value, and the managers must then ask again.
    ProjectWorld m_world;
    // Built in init() with no tab page or header action registered by a case. Tests that need such
    // a registration build a page of their own after making it.
    std::unique_ptr<CProjectPageWidget> m_page;
    // Filled by the navigator that init() installs. backButton() reads it to see where the page
    // asked to go.
    QList<NavigateParam> m_navigations;
};

// The order matters: the world is complete before the server starts, the managers are loaded
// before the page exists, and the navigator is in place before anything can navigate. Each Project
// reference is used up before the next addProject() call, so nothing here relies on it staying
// valid after that.
void TestProjectPage::init()
{
    // The test object is reused from row to row, so changes an earlier case made to the world,
    // such as a new title or cleared administrators, have to be dropped here.
    m_world = ProjectWorld();
    m_world.addCompany(kCompanyId, QStringLiteral("九洲建设集团"));
    Project &company = m_world.addProject(kCompanyProject, QStringLiteral("滨江新城二期"), kCompanyId);
    company.admins = {servicetest::kUserId};
    // Importance 2 is what header() expects to see as the status "exigence". The overdue project
    // below has 1 for "general", and projects left at the default show "normal".
    company.important = 2;
    company.endDate = QStringLiteral("2027-06-30");
    // The end dates and day counts agree on one day: 195 days before 2027-06-30 and 27 days after
    // 2026-11-20 are both 2026-12-17. Change a date and its count together.
    company.daysRemaining = QStringLiteral("195");
    company.progress = 62;
    // memberChanges() compares the participants in exactly this order and works out its added and
    // removed ids from them.
    company.members = {servicetest::kUserId, kOtherPerson, 2002};
    // The user administers the sub-project too. The bookkeeping tab missing there then shows that
    // being a sub-project hides it, not a lack of rights.
    m_world.addProject(kSubProject, QStringLiteral("地下车库"), kCompanyId, kCompanyProject).admins
        = {servicetest::kUserId};
    m_world.addProject(kPersonalProject, QStringLiteral("个人学习计划")).admins = {servicetest::kUserId};
    Project &other = m_world.addProject(kOtherProject, QStringLiteral("外部协作项目"), kCompanyId);
    // With another manager and no administrators set, the user has no special rights here. This is
    // the project behind the "plain member" rows.
    other.manager = kOtherPerson;
    Project &overdue = m_world.addProject(kOverdue, QStringLiteral("展厅布置"));
    overdue.endDate = QStringLiteral("2026-11-20");
    overdue.daysRemaining = QStringLiteral("-27");
    overdue.important = 1;
    m_world.addProject(kNoEnd, QStringLiteral("长期维护"));
    QVERIFY(m_world.start(m_service));
    load();
    m_navigations.clear();
    // The navigator captures this object, and records the request instead of carrying it out.
    // cleanup() takes it out again.
    projectnavigate::setNavigator([this](const NavigateParam &param) { m_navigations << param; });
    m_page = std::make_unique<CProjectPageWidget>(nullptr, 1);
    m_page->resize(1000, 640);
}

void TestProjectPage::cleanup()
{
    // Every case's requests are answered by its own server before the next case starts another:
    // a request still asked when its server closed outlived it once, and the next case waited on it.
    QVERIFY(servicetest::settleReplies(m_service));
    // The page goes while the navigator and the server are still there, so whatever it does on the
    // way out meets a working surrounding.
    m_page.reset();
    projectnavigate::setNavigator(nullptr);
    // The factories registered by the tab tests capture local variables by reference. Those are
    // gone once the test function returns, so the registrations must not reach the next case's
    // page.
    CProjectPageWidget::registerTabPage(CProjectPageWidget::StatusTab, nullptr);
    CProjectPageWidget::registerTabPage(CProjectPageWidget::TaskTab, nullptr);
    // The guide tests make m_page or a window on their own stack the main window. Both are gone by
    // the next case, so the pointer is cleared here for every case.
    CWidgetManager::instance()->setMainWindow(nullptr);
}

// Drives the guide from pending, through its bubbles, to its end, and then opens a second project
// to see that it does not return. The guide manager's answer flips as soon as the guide appears,
// not when the user has finished it.
void TestProjectPage::firstUseGuideWaitsForTheHeaderAndShowsOnce()
{
    // A fresh guide file of this test's own: every guide is due.
    QFile::remove(CBubGuidManager::filePath());
    CWidgetManager::instance()->setMainWindow(m_page.get());
    m_page->setProject(opening(kCompanyProject, 3));
    QVERIFY(m_page->guidePending());
    // Not laid out yet: the bubbles would point at the origin.
    m_page->onTimeOut();
    QVERIFY(m_page->guidePending());
    QVERIFY(!m_page->guide());
    QVERIFY(CBubGuidManager::instance()->needsProjectHomeGuide());

    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QTRY_VERIFY(m_page->guide());
    // A QPointer turns null when its object is deleted. That is how the test later sees that the
    // guide has removed itself after the last bubble, and that the page has not kept it.
    QPointer<CBubGuidWidget> guide = m_page->guide();
    QVERIFY(!m_page->guidePending());
    QVERIFY(!CBubGuidManager::instance()->needsProjectHomeGuide());
    QVERIFY(guide->bubble());
    QVERIFY(guide->bubble()->text().startsWith(QStringLiteral("此处可新建子项目")));
    QVERIFY(orvtest::saveWindowShot(m_page.get(), QStringLiteral("project_page_guide")));
    // The settings button, when the page offers it, has its own bubble.
    if (!m_page->headerWidget(QStringLiteral("btnSetting"))->isHidden()) {
        guide->next();
        QVERIFY(guide->bubble()->text().startsWith(QStringLiteral("此处可查看项目信息")));
    }
    guide->next();
    QVERIFY(guide->bubble()->text().contains(QStringLiteral("所有项目人员都能在此查看项目的动态信息")));
    guide->next();
    QTRY_VERIFY(!guide);
    QVERIFY(!m_page->guide());

    // The next project opened: the guide was shown once.
    m_page->setProject(opening(kPersonalProject, 3));
    QTRY_VERIFY(!m_page->guidePending());
    QVERIFY(!m_page->guide());
    CWidgetManager::instance()->setMainWindow(nullptr);
}

// Uses its own page inside a stack, because leaving means that the stack shows something else. The
// page is built after the tasks tab's factory is registered, and the counting tab then shows
// whether the page passed the guide's turn on.
void TestProjectPage::leavingThePageEndsItsGuideAndTheTasksTabWaitsForTheNextOpening()
{
    int handOvers = 0;
    CProjectPageWidget::registerTabPage(CProjectPageWidget::TaskTab,
        [&handOvers](QWidget *parent) { return new HandOverTab(parent, &handOvers); });
    QFile::remove(CBubGuidManager::filePath());
    // The main window's stack holds the project page beside another page.
    QWidget window;
    window.resize(1000, 640);
    auto *stack = new QStackedWidget(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack);
    auto *page = new CProjectPageWidget(nullptr, 1);
    auto *other = new QLabel(QStringLiteral("工作台"));
    // The stack takes ownership of both pages, so neither is deleted by hand.
    stack->addWidget(page);
    stack->addWidget(other);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    CWidgetManager::instance()->setMainWindow(&window);

    // Request 1 opens the tasks tab, so the counting tab is the one that could be given the turn
    // in this test.
    page->setProject(opening(kCompanyProject, 1));
    QTRY_VERIFY(page->guide());
    QPointer<CBubGuidWidget> guide = page->guide();
    QPointer<CBubWidget> overlay = guide->overlay();
    QVERIFY(overlay && overlay->isVisible());
    QVERIFY(orvtest::saveWindowShot(&window, QStringLiteral("project_page_guide_in_window")));

    // The user goes to another page: the bubbles go at once, the guide ends.
    stack->setCurrentWidget(other);
    // Checked without a retry: the overlay has to vanish within the switch itself, with no pass
    // through the event loop. The guide object may go a little later, hence the retry on the next
    // line.
    QVERIFY(!overlay->isVisible());
    QTRY_VERIFY(!guide);
    QVERIFY(!page->guide());
    // The tasks tab's own guide would point at a hidden board: not now.
    QCOMPARE(handOvers, 0);

    // Back on the project: the ended guide stays gone, the tasks tab's turns.
    stack->setCurrentWidget(page);
    // Showing the page again is followed by a new opening, and it is this opening that brings the
    // hand-over. Exactly one is expected, which also rules out one left over from before the page
    // was left.
    page->setProject(opening(kCompanyProject, 1));
    QTRY_COMPARE(handOvers, 1);
    QVERIFY(!page->guide());
    // The first guide's overlay may still exist as a child of the window, so what counts is that
    // no bubble widget is visible.
    for (CBubWidget *left : window.findChildren<CBubWidget *>())
        QVERIFY(!left->isVisible());
}

// Has to return void, since a failing QVERIFY leaves the function with a plain return. Besides
// init(), the manager's name test calls it, to bring a changed title into the managers.
void TestProjectPage::load()
{
    QVERIFY(loadAll());
}

// The "tab" column uses the numbers of an opening request, "shown" the index of the tab in the
// page, and the two differ: request 1 is index 4, request 3 is index 0, request 5 is index 1.
// "checked" is the object name of the button that must be down.
void TestProjectPage::openingChoosesTheTab_data()
{
    QTest::addColumn<qint64>("tab");
    QTest::addColumn<qint64>("item");
    QTest::addColumn<bool>("unread");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("checked");
    QTest::newRow("no tab, no unread chat: tasks") << qint64(0) << qint64(0) << false << 4 << "btn_task";
    QTest::newRow("no tab, unread chat: chat") << qint64(0) << qint64(0) << true << 2 << "btnChat";
    QTest::newRow("no tab with an item: tasks") << qint64(0) << qint64(77) << false << 4 << "btn_task";
    QTest::newRow("1 tasks") << qint64(1) << qint64(0) << false << 4 << "btn_task";
    QTest::newRow("2 Gantt") << qint64(2) << qint64(0) << false << 5 << "btn_jindu";
    QTest::newRow("3 documents") << qint64(3) << qint64(0) << false << 0 << "btnDoc";
    QTest::newRow("4 chat") << qint64(4) << qint64(0) << false << 2 << "btnChat";
    QTest::newRow("5 activity") << qint64(5) << qint64(0) << false << 1 << "btnStatus";
    QTest::newRow("6 members") << qint64(6) << qint64(0) << false << 3 << "btnMembers";
    // The members tab expected here is the one left by the previous opening. An unknown number
    // leaves the shown tab alone and does not fall back to tasks.
    QTest::newRow("7 selects nothing") << qint64(7) << qint64(0) << false << 3 << "btnMembers";
}

void TestProjectPage::openingChoosesTheTab()
{
    QFETCH(qint64, tab);
    QFETCH(qint64, item);
    QFETCH(bool, unread);
    QFETCH(int, shown);
    QFETCH(QString, checked);
    // The previous opening leaves the members tab shown.
    m_page->setProject(opening(kCompanyProject, 6));
    QCOMPARE(m_page->currentTab(), 3);
    if (unread)
        unreadTeamMessage(kCompanyProject);
    // The second id 88 is passed in each row, but the conflict request is looked for just where
    // there is an item.
    m_page->setProject(opening(kCompanyProject, tab, item, 88));
    QCOMPARE(currentProjectId(), kCompanyProject);
    QCOMPARE(m_page->currentPage(), 1);
    QCOMPARE(m_page->currentTab(), shown);
    // Compares every button with the expected name, so a second button left down fails as surely
    // as a missing one.
    for (int i = 0; i < CProjectPageWidget::kTabCount; ++i)
        QCOMPARE(m_page->tabButton(i)->isChecked(), m_page->tabButton(i)->objectName() == checked);
    // Opening on the chat tab has to mark the project's messages as read, which brings the count
    // from the arrived message back to 0.
    if (unread)
        QCOMPARE(CMessageManager::instance()->message(1, kCompanyProject).count, 0);
    if (item != 0) {
        // The check carries 88, the value from payload[4], as its resource, and not the item id
        // 77.
        const auto checks = m_service.requestsTo(kConflictPath);
        QCOMPARE(servicetest::headerText(checks.at(0), "urlType"), QStringLiteral("1"));
        QCOMPARE(servicetest::headerText(checks.at(0), "resourcesId"), QStringLiteral("88"));
    }
    if (shown == 4)
        QCOMPARE(m_page->taskPage()->projectId(), kCompanyProject);
}

// Page 0 is the empty page and page 1 the project view. The current project must survive, since
// other code reads it through currentProjectId() while the empty page shows.
void TestProjectPage::objectIdMinusOneShowsTheEmptyPageAndKeepsTheProject()
{
    m_page->setProject(opening(kCompanyProject));
    m_page->setProject(opening(-1));
    QCOMPARE(m_page->currentPage(), 0);
    QCOMPARE(currentProjectId(), kCompanyProject);
}

void TestProjectPage::buttonsSelectTabsExclusively()
{
    m_page->setProject(opening(kCompanyProject, 3));
    m_page->show();
    CPushButton *doc = m_page->tabButton(CProjectPageWidget::DocTab);
    CPushButton *chat = m_page->tabButton(CProjectPageWidget::ChatTab);
    // A click on the shown tab's button keeps the tab and its look.
    doc->click();
    QVERIFY(doc->isChecked());
    QCOMPARE(m_page->currentTab(), 0);
    chat->click();
    QCOMPARE(m_page->currentTab(), 2);
    QVERIFY(chat->isChecked());
    QVERIFY(!doc->isChecked());
}

// A tab under the pointer turns blue; only the shown tab is underlined, so
// two tabs never read as chosen (the task dialog's cross lies over 成员).
void TestProjectPage::onlyTheShownTabIsUnderlined()
{
    m_page->setProject(opening(kCompanyProject, 1));
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    CPushButton *tasks = m_page->tabButton(CProjectPageWidget::TaskTab);
    CPushButton *members = m_page->tabButton(CProjectPageWidget::MembersTab);
    QVERIFY(tasks->isChecked());
    QTest::mouseMove(members);
    QTRY_VERIFY(members->underMouse());
    // Pixels are compared with this exact colour. The blended pixels at the edges of letters do
    // not count, which is why the text check asks merely for more than 0.
    const QColor blue(0x4c, 0xaf, 0xf0);
    // Counts blue pixels from fromRow up to but not including toRow, clamped to the image. The
    // rows are those of the grabbed image, which match the widget's height at a device pixel ratio
    // of 1.
    const auto bluePixels = [&blue](QWidget *button, int fromRow, int toRow) {
        const QImage image = button->grab().toImage();
        int count = 0;
        for (int y = qMax(0, fromRow); y < qMin(image.height(), toRow); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == blue ? 1 : 0;
        }
        return count;
    };
    const int bottom = tasks->height();
    // The last two rows must hold more blue pixels than the button is wide. At 80 px wide that
    // means at least 81 of 160, so a single full row would not pass.
    QVERIFY(bluePixels(tasks, bottom - 2, bottom) > tasks->width());
    QCOMPARE(bluePixels(members, bottom - 2, bottom), 0);
    // The tab under the pointer still answers it: its text is blue.
    QVERIFY(bluePixels(members, 0, bottom - 2) > 0);
}

// Registers a recording tab as the activity tab and opens the project on it. A tab activated
// before it knew its project would have nothing to load, so the id has to come first.
void TestProjectPage::tabsLearnTheProjectBeforeTheyAreActivated()
{
    RecordingTab *recording = nullptr;
    // The factory notes the widget it makes in a local variable. The widget itself belongs to the
    // parent the page passes in, so the test does not delete it.
    CProjectPageWidget::registerTabPage(CProjectPageWidget::StatusTab, [&recording](QWidget *parent) {
        recording = new RecordingTab(parent);
        return recording;
    });
    CProjectPageWidget page(nullptr, 1);
    // No tab's page is made before its tab is chosen.
    QVERIFY(!recording);
    page.setProject(opening(kCompanyProject, 5));
    QVERIFY(recording);
    QCOMPARE(recording->calls, (QStringList {QStringLiteral("project 501"), QStringLiteral("active")}));
    // The documents tab is not the chosen one here, yet the page handed out for it already knows
    // the project.
    auto *documents = qobject_cast<CProjectDocPage *>(page.docPage());
    QVERIFY(documents);
    QCOMPARE(documents->projectId(), kCompanyProject);
    // Opening the same project again hands the id over again.
    page.setProject(opening(kCompanyProject, 5));
    // The page does not skip a project that is already open, so a tab can use the repeated id to
    // refresh itself.
    QCOMPARE(recording->calls.count(QStringLiteral("project 501")), 2);
}

// Tab pages are made on first need. This walks the three ways to one: the opening makes the tasks
// page, a click the activity page, and tabPage() the documents page. The ones made later must
// learn a project that was opened before they existed.
void TestProjectPage::aTabFirstChosenLaterLearnsTheOpenProject()
{
    RecordingTab *recording = nullptr;
    CProjectPageWidget::registerTabPage(CProjectPageWidget::StatusTab, [&recording](QWidget *parent) {
        recording = new RecordingTab(parent);
        return recording;
    });
    CProjectPageWidget page(nullptr, 1);
    page.resize(1000, 640);
    page.setProject(opening(kCompanyProject, 1));
    page.show();
    QCOMPARE(page.currentTab(), int(CProjectPageWidget::TaskTab));
    QVERIFY(page.tabMade(CProjectPageWidget::TaskTab));
    // Lists the six tabs other than tasks, each of which must still be without a page. The message
    // gives the index of one that was made too early.
    for (const int tab :
        {CProjectPageWidget::DocTab, CProjectPageWidget::StatusTab, CProjectPageWidget::ChatTab,
            CProjectPageWidget::MembersTab, CProjectPageWidget::GanttTab, CProjectPageWidget::JzTab})
        QVERIFY2(!page.tabMade(tab), qPrintable(QString::number(tab)));
    QVERIFY(!recording);
    // Its button makes the page, which learns the project before it shows.
    page.tabButton(CProjectPageWidget::StatusTab)->click();
    QVERIFY(recording);
    QCOMPARE(recording->calls, (QStringList {QStringLiteral("project 501"), QStringLiteral("active")}));
    QCOMPARE(page.currentTab(), int(CProjectPageWidget::StatusTab));
    QCOMPARE(page.tabs()->currentWidget(), recording);
    QVERIFY(recording->isVisible());
    // Asked for again, the same page: it is made once.
    QCOMPARE(page.tabPage(CProjectPageWidget::StatusTab), recording);
    // A page asked for by index before its tab is chosen is made and told too.
    auto *documents = qobject_cast<CProjectDocPage *>(page.tabPage(CProjectPageWidget::DocTab));
    QVERIFY(documents);
    QCOMPARE(documents->projectId(), kCompanyProject);
    QCOMPARE(page.currentTab(), int(CProjectPageWidget::StatusTab));
    // No page for an index beside the seven tabs.
    QVERIFY(!page.tabPage(-1));
    QVERIFY(!page.tabPage(CProjectPageWidget::kTabCount));
    // The tab widget holds an entry for each tab from the start, whether its page was made or not,
    // so indices do not shift as pages are made.
    QCOMPARE(page.tabs()->count(), int(CProjectPageWidget::kTabCount));
}

// In rows without a deadline, header() returns before it reads the days, the colour and the
// progress. The empty text and the -1 there are fillers, not expected values. The "bar" column is
// the status property of label_Type, not the progress bar.
void TestProjectPage::header_data()
{
    QTest::addColumn<qint64>("projectId");
    QTest::addColumn<bool>("deadlineShown");
    QTest::addColumn<QString>("days");
    QTest::addColumn<bool>("overdue");
    QTest::addColumn<int>("progress");
    QTest::addColumn<QString>("bar");
    QTest::addColumn<bool>("newSubProject");
    QTest::newRow("company project") << kCompanyProject << true << "剩余195天" << false << 62 << "exigence"
                                     << true;
    // The record's "-27" becomes 超期27天, without the sign, and the progress bar is filled to 100
    // whatever progress the record has.
    QTest::newRow("overdue: full bar, red days")
        << kOverdue << true << "超期27天" << true << 100 << "general" << true;
    QTest::newRow("no end date hides the deadline")
        << kNoEnd << false << "" << false << -1 << "normal" << true;
    QTest::newRow("a sub-project has no sub-projects")
        << kSubProject << false << "" << false << -1 << "normal" << false;
}

void TestProjectPage::header()
{
    QFETCH(qint64, projectId);
    QFETCH(bool, deadlineShown);
    QFETCH(QString, days);
    QFETCH(bool, overdue);
    QFETCH(int, progress);
    m_page->setProject(opening(projectId, 3));
    // The page is not shown in this test, so isVisible() would be false for each widget.
    // isHidden() tells whether the page itself hid the control.
    QCOMPARE(!m_page->headerWidget(QStringLiteral("widget_sysj"))->isHidden(), deadlineShown);
    QTEST(!m_page->headerWidget(QStringLiteral("btnXjxm"))->isHidden(), "newSubProject");
    QTEST(m_page->headerWidget(QStringLiteral("label_Type"))->property("status").toString(), "bar");
    if (!deadlineShown)
        return;
    auto *daysLabel = qobject_cast<QLabel *>(m_page->headerWidget(QStringLiteral("labelLeftTime")));
    auto *bar = qobject_cast<QProgressBar *>(m_page->headerWidget(QStringLiteral("progressBar")));
    QCOMPARE(daysLabel->text(), days);
    QCOMPARE(
        daysLabel->styleSheet(), overdue ? QStringLiteral("color:#fd5454") : QStringLiteral("color:#999999"));
    QCOMPARE(bar->value(), progress);
    QCOMPARE(bar->styleSheet().contains(QStringLiteral("rgba(146, 126, 250, 255)")), overdue);
}

// Importance 5 has no bar of its own. The page takes the new record but leaves the bar as it was,
// here "exigence" from the importance 2 it was opened with.
void TestProjectPage::importanceOutsideTheLevelsKeepsTheBar()
{
    m_page->setProject(opening(kCompanyProject, 3));
    m_world.project(kCompanyProject).important = 5;
    m_world.route(m_service);
    // The spy is connected before the request, so the reply cannot slip by unseen. The page's own
    // state is checked after the signal has come.
    QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
    CProjectManager::instance()->GetProjectDetail(kCompanyProject);
    QVERIFY(detail.wait());
    QCOMPARE(m_page->project().summaryBean.important, 5);
    QCOMPARE(m_page->headerWidget(QStringLiteral("label_Type"))->property("status").toString(),
        QStringLiteral("exigence"));
}

// In the main window at its smallest width (1200 px: the navigation's 168
// and the project list's 250 beside the page) the header's controls each
// keep their own place: the days text beside the progress bar whole, not
// run over by it.
void TestProjectPage::showInMainWindowOf(QWidget &window, int mainWidth)
{
    // Leaves the page 782 px of a 1200 px window and 1182 px of a 1600 px one.
    const int width = mainWidth - 168 - 250;
    window.resize(width, 640);
    m_page->setParent(&window);
    m_page->setGeometry(0, 0, width, 640);
    window.show();
    m_page->setProject(opening(kCompanyProject, 3));
    // The client registers the sub-project list, member management and
    // settings panels, whose buttons then show; this page has none.
    for (const char *name : {"btnXmqh", "btnCygl", "btnSetting"})
        m_page->headerWidget(QLatin1String(name))->show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

void TestProjectPage::headerFitsTheSmallestMainWindow()
{
    QWidget window;
    // While the page is a child of the window, the window would delete it, and m_page would then
    // delete it a second time. The guard is declared after the window, so it runs first, also when
    // a check fails and returns early.
    const auto release = qScopeGuard([this] { m_page->setParent(nullptr); });
    showInMainWindowOf(window, 1200);
    auto *days = qobject_cast<QLabel *>(m_page->headerWidget(QStringLiteral("labelLeftTime")));
    QWidget *bar = m_page->headerWidget(QStringLiteral("progressBar"));
    QWidget *header = m_page->headerWidget(QStringLiteral("widget_header"));
    QVERIFY(days && bar && header);
    QTRY_VERIFY(days->isVisible() && !days->text().isEmpty());
    // The controls may sit in different nested widgets. Mapping them all into the header's
    // coordinates makes their rectangles comparable.
    const auto placeOf
        = [header](QWidget *widget) { return QRect(widget->mapTo(header, QPoint(0, 0)), widget->size()); };
    QVERIFY2(!placeOf(bar).intersects(placeOf(days)),
        qPrintable(QStringLiteral("bar %1..%2, days %3..%4")
                       .arg(placeOf(bar).left())
                       .arg(placeOf(bar).right())
                       .arg(placeOf(days).left())
                       .arg(placeOf(days).right())));
    // A label narrower than its text cuts it off without any error, so the width is compared with
    // what the font needs for the text.
    QVERIFY2(days->width() >= days->fontMetrics().horizontalAdvance(days->text()),
        qPrintable(QStringLiteral("%1 px for %2").arg(days->width()).arg(days->text())));
    QList<QWidget *> controls;
    for (const char *name : {"labelPrjName", "widget_sysj", "label_3", "btnFh", "btnSetting"}) {
        QWidget *control = m_page->headerWidget(QLatin1String(name));
        QVERIFY(control);
        // Hidden controls take no room in the layout and may keep an old geometry, so they are
        // left out of the overlap check.
        if (control->isVisible())
            controls << control;
    }
    for (QWidget *control : qAsConst(controls)) {
        QVERIFY2(header->rect().contains(placeOf(control)), control->objectName().toLatin1());
        for (QWidget *other : qAsConst(controls))
            QVERIFY2(other == control || !placeOf(control).intersects(placeOf(other)),
                qPrintable(control->objectName() + QStringLiteral(" over ") + other->objectName()));
    }
}

// The manager's name is short, a title may be long: the name is whole
// wherever the title keeps its first characters (the room the title took
// all of, the manager cut at its least width, even with both fitting).
void TestProjectPage::headerGivesTheManagerRoomForTheWholeName_data()
{
    QTest::addColumn<int>("mainWidth");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("titleWhole");
    const QString longTitle = QStringLiteral("城南仓储中心智能化改造一期工程");
    QTest::newRow("short title, smallest window") << 1200 << QStringLiteral("滨江新城二期") << true;
    // The tags have to appear as typed. If the label's text were altered or stripped, the
    // comparison with the title in the test would fail.
    QTest::newRow("markup title, smallest window") << 1200 << QStringLiteral("<b>x</b>") << true;
    // The same title is cut at 1200 px and whole at 1600 px, so the pair shows that it is the
    // width that decides.
    QTest::newRow("long title, smallest window") << 1200 << longTitle << false;
    QTest::newRow("200 characters, smallest window") << 1200 << QString(200, QChar(0x697c)) << false;
    QTest::newRow("long title, maximised") << 1600 << longTitle << true;
}

void TestProjectPage::headerGivesTheManagerRoomForTheWholeName()
{
    QFETCH(int, mainWidth);
    QFETCH(QString, title);
    QFETCH(bool, titleWhole);
    // The new title has to pass through the server: set in the world, routed again, then loaded
    // into the managers, all before the page opens the project.
    m_world.project(kCompanyProject).title = title;
    m_world.route(m_service);
    load();
    QWidget window;
    const auto release = qScopeGuard([this] { m_page->setParent(nullptr); });
    showInMainWindowOf(window, mainWidth);
    auto *name = qobject_cast<QLabel *>(m_page->headerWidget(QStringLiteral("labelPrjName")));
    auto *manager = qobject_cast<QLabel *>(m_page->headerWidget(QStringLiteral("label_3")));
    QVERIFY(name && manager);
    // The tooltips hold the full texts, whatever the labels have room for. A label whose text
    // equals its tooltip is therefore not cut, which is how the manager's name is checked.
    QTRY_COMPARE(name->toolTip(), title);
    QVERIFY(manager->toolTip().size() > QStringLiteral("负责人：").size());
    QTRY_COMPARE(manager->text(), manager->toolTip());
    if (titleWhole) {
        QTRY_COMPARE(name->text(), title);
    } else {
        // A cut title ends in an ellipsis (U+2026). Without that last character, the rest must be
        // the beginning of the title.
        QTRY_VERIFY(name->text().endsWith(QChar(0x2026)));
        QVERIFY(title.startsWith(name->text().chopped(1)));
        // The title keeps its first characters.
        QVERIFY2(name->text().size() > 5, qPrintable(name->text()));
    }
}

// The tab needs three things together: administrator rights, a company and no parent project. Each
// of the three refused rows lacks one of them.
void TestProjectPage::bookkeepingTab_data()
{
    QTest::addColumn<qint64>("projectId");
    QTest::addColumn<bool>("shown");
    QTest::newRow("administrator of a company project") << kCompanyProject << true;
    QTest::newRow("administrator of a sub-project") << kSubProject << false;
    QTest::newRow("administrator of a personal project") << kPersonalProject << false;
    QTest::newRow("plain member") << kOtherProject << false;
}

void TestProjectPage::bookkeepingTab()
{
    QFETCH(qint64, projectId);
    m_page->setProject(opening(projectId, 3));
    QTEST(!m_page->tabButton(CProjectPageWidget::JzTab)->isHidden(), "shown");
}

void TestProjectPage::losingBookkeepingWhileItIsShownMovesToTasks()
{
    m_page->setProject(opening(kCompanyProject, 3));
    m_page->tabButton(CProjectPageWidget::JzTab)->click();
    QCOMPARE(m_page->currentTab(), 6);
    // Both the administrator list and the manager are changed, so that no role is left that could
    // still give the user the right.
    m_world.project(kCompanyProject).admins.clear();
    m_world.project(kCompanyProject).manager = kOtherPerson;
    m_world.route(m_service);
    QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
    CProjectManager::instance()->GetProjectDetail(kCompanyProject);
    QVERIFY(detail.wait());
    QVERIFY(m_page->tabButton(CProjectPageWidget::JzTab)->isHidden());
    // The page cannot stay on a tab whose button is gone. It moves to tasks by itself, and that
    // tab has to know the project just as if the user had chosen it.
    QCOMPARE(m_page->currentTab(), 4);
    QCOMPARE(m_page->taskPage()->projectId(), kCompanyProject);
}

void TestProjectPage::membersButtonIsForAdministratorsAndOpensMemberManagement_data()
{
    QTest::addColumn<qint64>("projectId");
    QTest::addColumn<bool>("shown");
    QTest::newRow("administrator of a company project") << kCompanyProject << true;
    QTest::newRow("administrator of a sub-project") << kSubProject << true;
    QTest::newRow("plain member") << kOtherProject << false;
}

void TestProjectPage::membersButtonIsForAdministratorsAndOpensMemberManagement()
{
    QFETCH(qint64, projectId);
    QFETCH(bool, shown);
    QList<qint64> opened;
    CProjectPageWidget::registerHeaderAction(CProjectPageWidget::MembersButton,
        [&opened](IProjectPageHost *, QPushButton *) { opened << currentProjectId(); });
    CProjectPageWidget page(nullptr, 1);
    // The registration is taken back as soon as the page exists. The click below still runs the
    // action, so a page keeps what was registered when it was built, and pages made later are not
    // affected.
    CProjectPageWidget::registerHeaderAction(CProjectPageWidget::MembersButton, nullptr);
    page.resize(1000, 640);
    page.show();
    page.setProject(opening(projectId, 3));
    auto *button = qobject_cast<QPushButton *>(page.headerWidget(QStringLiteral("btnCygl")));
    QVERIFY(button);
    QCOMPARE(!button->isHidden(), shown);
    if (shown) {
        button->click();
        // Exactly one call, made while the clicked page's project is the current one.
        QCOMPARE(opened, QList<qint64> {projectId});
    }
    // Without a registered action the button never shows.
    m_page->show();
    m_page->setProject(opening(kCompanyProject, 3));
    QVERIFY(m_page->headerWidget(QStringLiteral("btnCygl"))->isHidden());
}

// The announcement carries the id of the parent project, and a page reacts just when that is its
// open project. The signals are emitted directly and the handlers run within the emit, so the
// checks need no waiting.
void TestProjectPage::aSubProjectJoiningTheOpenProjectShowsItsList()
{
    QList<qint64> listed;
    CProjectPageWidget::registerHeaderAction(CProjectPageWidget::SubProjectsButton,
        [&listed](IProjectPageHost *, QPushButton *) { listed << currentProjectId(); });
    CProjectPageWidget page(nullptr, 1);
    CProjectPageWidget::registerHeaderAction(CProjectPageWidget::SubProjectsButton, nullptr);
    page.setProject(opening(kCompanyProject, 3));
    emit CProjectManager::instance()->signal_response_showzxm(kOtherProject);
    QVERIFY(listed.isEmpty());
    emit CProjectManager::instance()->signal_response_showzxm(kCompanyProject);
    QCOMPARE(listed, QList<qint64> {kCompanyProject});
}

// "chosen" is the whole new selection, not a change. The page compares it with the current
// participants: {1001, 2001} against {1001, 2001, 2002} leaves nothing to add and 2002 to remove.
// In the last row the order differs but the members do not, so nothing is sent.
void TestProjectPage::memberChanges_data()
{
    QTest::addColumn<QVariantList>("chosen");
    QTest::addColumn<QList<qint64>>("added");
    QTest::addColumn<QList<qint64>>("removed");
    // Participants 1001, 2001, 2002; the manager is 1001.
    QTest::newRow("one more") << QVariantList {1001, 2001, 2002, 2003} << QList<qint64> {2003}
                              << QList<qint64> {};
    QTest::newRow("one fewer") << QVariantList {1001, 2001} << QList<qint64> {} << QList<qint64> {2002};
    QTest::newRow("without the manager")
        << QVariantList {2001, 2002} << QList<qint64> {} << QList<qint64> {1001};
    QTest::newRow("unchanged sends nothing")
        << QVariantList {2002, 2001, 1001} << QList<qint64> {} << QList<qint64> {};
}

void TestProjectPage::memberChanges()
{
    QFETCH(QVariantList, chosen);
    QFETCH(QList<qint64>, added);
    QFETCH(QList<qint64>, removed);
    m_page->setProject(opening(kCompanyProject, 3));
    QCOMPARE(m_page->participantCopy(), (QList<qint64> {1001, 2001, 2002}));
    m_page->onSignalMembersChanged(chosen);
    // Lets outstanding requests finish before the server's list is read. Without it, a missing
    // member request might just be one that had not arrived yet.
    QVERIFY(servicetest::settleReplies(m_service));
    const QStringList sent = servicetest::sentPaths(m_service);
    if (added.isEmpty() && removed.isEmpty()) {
        QVERIFY(!sent.contains(kMemberPath));
        return;
    }
    const auto requests = m_service.requestsTo(kMemberPath);
    QCOMPARE(servicetest::headerText(requests.at(0), "taskId"), QString::number(kCompanyProject));
    const QVariantMap body = QJsonDocument::fromJson(requests.at(0).body).toVariant().toMap();
    QCOMPARE(idsOf(body.value(QStringLiteral("add"))), added);
    QCOMPARE(idsOf(body.value(QStringLiteral("delete"))), removed);
}

void TestProjectPage::administratorChanges_data()
{
    QTest::addColumn<QVariantList>("chosen");
    QTest::addColumn<QList<qint64>>("added");
    QTest::addColumn<QList<qint64>>("removed");
    // Administrators: the user (1001) only.
    QTest::newRow("the user is never added, and drops out")
        << QVariantList {1001, 2001} << QList<qint64> {2001} << QList<qint64> {1001};
    QTest::newRow("another one") << QVariantList {2002} << QList<qint64> {2002} << QList<qint64> {1001};
}

void TestProjectPage::administratorChanges()
{
    QFETCH(QVariantList, chosen);
    QFETCH(QList<qint64>, added);
    QFETCH(QList<qint64>, removed);
    m_page->setProject(opening(kCompanyProject, 3));
    m_page->onSignalManagersChanged(chosen);
    const auto requests = m_service.requestsTo(kAdminPath);
    const QVariantMap body = QJsonDocument::fromJson(requests.at(0).body).toVariant().toMap();
    QCOMPARE(idsOf(body.value(QStringLiteral("add"))), added);
    QCOMPARE(idsOf(body.value(QStringLiteral("delete"))), removed);
}

// A historyKind of -1 stands for an empty history, since the test pushes no entry for a negative
// value.
void TestProjectPage::backButton_data()
{
    QTest::addColumn<int>("historyKind");
    QTest::addColumn<int>("navId");
    QTest::addColumn<int>("subId");
    QTest::addColumn<qint64>("objectId");
    QTest::newRow("empty history closes the project view") << -1 << 0 << -1 << qint64(0);
    QTest::newRow("from a company's workspace") << 1 << 13 << 12 << kCompanyId;
    QTest::newRow("another place closes the view") << 3 << 0 << -1 << qint64(0);
}

void TestProjectPage::backButton()
{
    QFETCH(int, historyKind);
    // The history is a singleton, so entries from earlier cases would otherwise decide where the
    // button leads.
    CNavigateManager::instance()->clear();
    if (historyKind >= 0)
        CNavigateManager::instance()->push(NavigateEntry {historyKind, kCompanyId, {}});
    m_page->setProject(opening(kCompanyProject, 3));
    qobject_cast<QPushButton *>(m_page->headerWidget(QStringLiteral("btnFh")))->click();
    QCOMPARE(m_navigations.size(), 1);
    QTEST(m_navigations.at(0).navId, "navId");
    QTEST(m_navigations.at(0).subId, "subId");
    QTEST(m_navigations.at(0).objectId, "objectId");
    // payload[0] is 1 just on the way back to a company's workspace, and 0 when the view closes.
    QCOMPARE(m_navigations.at(0).payload[0], historyKind == 1 ? 1 : 0);
    // The entry is used up by going back. If it stayed, the next click would lead to the same
    // place again.
    QVERIFY(CNavigateManager::instance()->history().isEmpty());
}

// "page" is the expected page of the view: 0 is the empty page after the project closed, 1 the
// project still open. It closes when both the id and the reply code fit, and the other two rows
// each miss one.
void TestProjectPage::deleteReply_data()
{
    QTest::addColumn<qint64>("deleted");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("page");
    QTest::newRow("the open project, accepted") << kCompanyProject << 200 << 0;
    QTest::newRow("another project") << kPersonalProject << 200 << 1;
    QTest::newRow("the open project, refused") << kCompanyProject << 500 << 1;
}

void TestProjectPage::deleteReply()
{
    QFETCH(qint64, deleted);
    QFETCH(int, code);
    m_service.server.route(
        "POST", kDeletePath, orvtest::Answer::envelope(code, true, QStringLiteral("无权删除")));
    m_page->setProject(opening(kCompanyProject, 3));
    // Watches for the reply before the request is made. Waiting for it matters most in the rows
    // where the view stays: checked earlier, they would pass before the page had heard anything.
    servicetest::ReplyWatcher replies(&CWebService::signal_response_deleteproject);
    CProjectManager::instance()->DeleteProject(deleted);
    QTRY_COMPARE(replies.count, 1);
    QTEST(m_page->currentPage(), "page");
}

void TestProjectPage::screenshot()
{
    // Two groups in the form the service sends, each a summaryBean with its itemList. A group's
    // resourceId is the project, and a task's is its group, so 811 and 812 point to 81 and 821 to
    // 82.
    const QVariantList groups {
        QVariantMap {{"summaryBean",
                         QVariantMap {{"id", 81}, {"title", QStringLiteral("主体结构")},
                             {"resourceId", kCompanyProject}}},
            {"itemList",
                QVariantList {
                    QVariantMap {{"id", 811}, {"title", QStringLiteral("三层楼板浇筑")}, {"status", 1},
                        {"resourceId", 81}, {"managerName", QStringLiteral("周建国")},
                        {"endDate", "2026-12-10T00:00:00.000+0800"}},
                    QVariantMap {{"id", 812}, {"title", QStringLiteral("钢筋验收")}, {"status", 0},
                        {"resourceId", 81}, {"managerName", QStringLiteral("李晓梅")},
                        {"endDate", "2026-12-28T00:00:00.000+0800"}}}}},
        QVariantMap {{"summaryBean",
                         QVariantMap {{"id", 82}, {"title", QStringLiteral("机电安装")},
                             {"resourceId", kCompanyProject}}},
            {"itemList",
                QVariantList {QVariantMap {{"id", 821}, {"title", QStringLiteral("消防管道布线")},
                    {"status", 0}, {"resourceId", 82}, {"managerName", QStringLiteral("王磊")},
                    {"endDate", "2027-01-15T00:00:00.000+0800"}}}}}};
    m_service.server.route("POST", kGroupsPath, orvtest::Answer::envelope(200, groups));
    // The unread message would draw an opening without a tab to the chat. The opening below asks
    // for tasks by number, so the message does not change the tab.
    unreadTeamMessage(kCompanyProject);
    m_page->show();
    m_page->setProject(opening(kCompanyProject, 1));
    // The picture is taken after the groups and the project's name have arrived, since both are
    // filled by replies. The cast works because no case's tab page is registered here, so the real
    // tasks page is made.
    QTRY_COMPARE(
        dynamic_cast<CProjectTaskGroupsPage *>(m_page->taskPage())->groups()->topLevelItemCount(), 2);
    QTRY_VERIFY(
        !qobject_cast<QLabel *>(m_page->headerWidget(QStringLiteral("labelPrjName")))->text().isEmpty());
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QVERIFY(orvtest::saveWindowShot(m_page.get(), QStringLiteral("projects_home_projectpage")));
}

ORV_TEST_CLASS(TestProjectPage, "net");

#include "tst_cprojectpagewidget.moc"
