// The project home over the real managers fed by the loopback service: the
// 500 ms navigation window under a test clock, the requests of each owner
// filter and of "load more", the owner filter refilled from the cached
// companies, a project opened from the tree, and the data-sync notices that
// close the view for the open project.
#include "projectworld.h"

#include <projects/home/cgsxmscontroller.h>
#include <projects/home/cprojecthome.h>
#include <projects/home/cprojectpagewidget.h>
#include <projects/home/cxmswidget.h>

#include <core/records/activityrecords.h>
#include <data/cdatasyncmanager.h>
#include <data/projects/cprojectmanager.h>
#include <projects/currentproject.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/datawidgets/dialogs/cgointowidget.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/inputs/ccombobox.h>

#include <QSignalSpy>
#include <QtTest>

using namespace projecthometest;

namespace {

// The one company of this world; it owns the next two projects, while kOther is personal.
constexpr qint64 kCompanyId = 9;
constexpr qint64 kAdministered = 501; // the user administers it
constexpr qint64 kMemberOnly = 502; // the user is a plain member
constexpr qint64 kOther = 601;

// A request to open a project: payload[0] is the open flag, and a test that wants no project
// opened sets it back to 0.
NavigateParam opening(qint64 id)
{
    NavigateParam param;
    param.navId = 0;
    param.objectId = id;
    param.payload[0] = 1;
    return param;
}

QString currentTip()
{
    return CTools::currentTip() && CTools::currentTip()->isVisible() ? CTools::currentTip()->text()
                                                                     : QString();
}

// A notice is a popup and a tip is not, so the two are read separately. A popup of another type
// gives an empty text, the same as none.
QString noticeText()
{
    auto *notice = qobject_cast<CGoIntoWidget *>(CWidgetManager::instance()->currentPopup());
    return notice ? notice->message() : QString();
}

} // namespace

// Each test gets a new home over managers that init() has already filled. Time for the home is
// m_now, which the tests move by hand, so the navigation window is checked to the millisecond
// without real waiting. Actions go in through the home's own methods, its owner filter or the
// managers' signals; results are read from the page shown, the current project id and the recorded
// requests.
class TestProjectHome : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void navigationWindow_data();
    void navigationWindow();
    void navigationWithoutOpenFlagOnlyRefillsTheOwners();
    void ownerFilterRequests_data();
    void ownerFilterRequests();
    void loadMoreAsksForTwenty_data();
    void loadMoreAsksForTwenty();
    void ownerFilterListsTheCachedCompanies();
    void aClickedProjectOpensOnItsDefaultTab();
    void dataSync_data();
    void dataSync();
    void screenshot();

private:
    void openProject(qint64 id);

    servicetest::ServiceFixture m_service;
    ProjectWorld m_world;
    std::unique_ptr<CProjectHome> m_home;
    // Test time in milliseconds; it moves only where a test adds to it.
    qint64 m_now = 1000000;
};

void TestProjectHome::init()
{
    m_world = ProjectWorld();
    m_world.addCompany(kCompanyId, QStringLiteral("九洲建设集团"));
    // A project's manager is the user by default, so here the user is both manager and
    // administrator.
    m_world.addProject(kAdministered, QStringLiteral("滨江新城二期"), kCompanyId).admins
        = {servicetest::kUserId};
    Project &member = m_world.addProject(kMemberOnly, QStringLiteral("外部协作项目"), kCompanyId);
    // Without this change the user would still be the manager of the project and not a plain
    // member.
    member.manager = 2001;
    m_world.addProject(kOther, QStringLiteral("个人学习计划"));
    // Ids 3001 to 3006; together with kOther the user has seven personal projects.
    m_world.addProjects(3001, 6, 0, QStringLiteral("个人项目"));
    QVERIFY(m_world.start(m_service));
    QVERIFY(loadAll());
    // Built after the loads, so the home finds the managers' caches filled.
    m_home = std::make_unique<CProjectHome>();
    // The lambda reads m_now at each call, so adding to it later moves the clock of the existing
    // home.
    m_home->setClock([this] { return m_now; });
    m_home->resize(1200, 700);
}

void TestProjectHome::cleanup()
{
    m_home.reset();
    // The tip is shared by the whole application; left visible, it would be read as the next
    // test's tip.
    if (CTools::currentTip())
        CTools::currentTip()->hide();
    if (QWidget *popup = CWidgetManager::instance()->currentPopup())
        popup->close();
}

// Opens a project and then steps the clock 1000 ms on, past the 500 ms window, so that a
// navigation after it is not dropped.
void TestProjectHome::openProject(qint64 id)
{
    NavigateParam param = opening(id);
    m_home->navigate(param);
    QCOMPARE(currentProjectId(), id);
    m_now += 1000;
}

// The limit itself is still inside the window: 500 ms is dropped and 501 ms is handled.
void TestProjectHome::navigationWindow_data()
{
    QTest::addColumn<qint64>("after");
    QTest::addColumn<bool>("handled");
    QTest::newRow("300 ms later: dropped") << qint64(300) << false;
    QTest::newRow("500 ms later: dropped") << qint64(500) << false;
    QTest::newRow("501 ms later: handled") << qint64(501) << true;
}

void TestProjectHome::navigationWindow()
{
    QFETCH(qint64, after);
    QFETCH(bool, handled);
    m_service.server.clearRequests();
    // With no object id and no open flag this navigation leads to page 0. It also starts the
    // window against which the second one is measured.
    NavigateParam close;
    close.navId = 0;
    m_home->navigate(close);
    QCOMPARE(m_home->projectPage()->currentPage(), 0);
    m_now += after;
    NavigateParam open = opening(kOther);
    m_home->navigate(open);
    // A dropped navigation leaves both the page and the current project as they were.
    QCOMPARE(m_home->projectPage()->currentPage(), handled ? 1 : 0);
    QCOMPARE(currentProjectId(), handled ? kOther : qint64(0));
}

void TestProjectHome::navigationWithoutOpenFlagOnlyRefillsTheOwners()
{
    NavigateParam param = opening(kOther);
    param.payload[0] = 0;
    m_home->navigate(param);
    QCOMPARE(m_home->projectPage()->currentPage(), 1);
    QCOMPARE(currentProjectId(), qint64(0));
    // Three rows: everything, the one company, and personal.
    QCOMPARE(m_home->ownerFilter()->count(), 3);
}

// The owner is the value stored with a filter row: 0 for everything, 1 for personal, otherwise a
// company id. Choosing everything takes two requests, one for the personal projects and one for
// the company blocks.
void TestProjectHome::ownerFilterRequests_data()
{
    QTest::addColumn<qint64>("owner");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("all") << qint64(0) << QStringList {kProjectsPath, kCompanyBlocksPath};
    QTest::newRow("a company") << kCompanyId << QStringList {kCompanyPagePath};
    QTest::newRow("personal") << qint64(1) << QStringList {kProjectsPath};
}

void TestProjectHome::ownerFilterRequests()
{
    QFETCH(qint64, owner);
    QFETCH(QStringList, paths);
    // Without the open flag this fills the filter and opens no project.
    NavigateParam param = opening(kOther);
    param.payload[0] = 0;
    m_home->navigate(param);
    m_service.server.clearRequests();
    CComboBox *box = m_home->ownerFilter();
    // Start from another row, so that choosing the owner is a change.
    int row = 0;
    // Stops at the row of the wanted owner; when there is none, row ends up equal to count() and
    // the check below fails.
    while (row < box->count() && box->itemDataAt(row).toLongLong() != owner)
        ++row;
    QVERIFY(row < box->count());
    // Row 0 is reached by way of row 1, and the others by way of row 0. For personal, row 2, the
    // filter goes to 0 and then to 2.
    box->setCurrentIndex(row == 0 ? 1 : 0);
    // The requests of that change are in before the ones looked at.
    for (const QString &path :
        row == 0 ? QStringList {kCompanyPagePath} : QStringList {kProjectsPath, kCompanyBlocksPath})
        QVERIFY(!m_service.requestsTo(path).isEmpty());
    // Their answers may ask for more (a company's first page): let all of it settle first.
    QVERIFY(servicetest::settleReplies(m_service));
    m_service.server.clearRequests();
    box->setCurrentIndex(row);
    for (const QString &path : paths)
        QVERIFY(!m_service.requestsTo(path).isEmpty());
    // Every request of the change is in once all are answered; they are
    // independent, so their order is not kept.
    QVERIFY(servicetest::settleReplies(m_service));
    // Sorted to match the sorted list of sent paths. The lists are compared whole, so an extra
    // request fails the test just as a missing one does.
    paths.sort();
    QCOMPARE(servicetest::sortedSentPaths(m_service), paths);
    if (paths.contains(kProjectsPath))
        QCOMPARE(servicetest::headerText(m_service.requestsTo(kProjectsPath).at(0), "pageSize"),
            QStringLiteral("999"));
    // The company is named in the taskId header, the same one that names a project in other
    // requests.
    if (paths.contains(kCompanyPagePath))
        QCOMPARE(servicetest::headerText(m_service.requestsTo(kCompanyPagePath).at(0), "taskId"),
            QString::number(kCompanyId));
    // The list's controller must follow the filter, not just send the right requests.
    QCOMPARE(
        m_home->projectList()->controller()->companyId(), box->itemDataAt(box->currentIndex()).toLongLong());
}

void TestProjectHome::loadMoreAsksForTwenty_data()
{
    QTest::addColumn<qint64>("owner");
    QTest::addColumn<QString>("path");
    QTest::newRow("personal") << qint64(1) << kProjectsPath;
    QTest::newRow("a company") << kCompanyId << kCompanyPagePath;
}

void TestProjectHome::loadMoreAsksForTwenty()
{
    QFETCH(qint64, owner);
    QFETCH(QString, path);
    // Requests still running from init() must be finished before the record is cleared, or they
    // could be taken for the one asked for here.
    QVERIFY(servicetest::settleReplies(m_service));
    m_service.server.clearRequests();
    // The 20 is the number of projects already listed, so it becomes the start of the next page.
    m_home->onJzgdClicked(owner, 20);
    const auto requests = m_service.requestsTo(path);
    // at(0) needs a recorded request; the path column says where it must have gone.
    QCOMPARE(servicetest::headerText(requests.at(0), "start"), QStringLiteral("20"));
    QCOMPARE(servicetest::headerText(requests.at(0), "pageSize"), QStringLiteral("20"));
}

void TestProjectHome::ownerFilterListsTheCachedCompanies()
{
    m_home->show();
    // The companies were cached before this home existed, so the signal is raised by hand to make
    // it refill the filter without a new request.
    emit CProjectManager::instance()->signal_response_getprojects();
    QTRY_COMPARE(m_home->ownerFilter()->count(), 3);
    QCOMPARE(m_home->ownerFilter()->itemText(1), QStringLiteral("九洲建设集团"));
    QCOMPARE(m_home->ownerFilter()->itemDataAt(1).toLongLong(), kCompanyId);
    QCOMPARE(m_home->ownerFilter()->itemText(2), QStringLiteral("个人项目"));
}

// Opening by a click needs no navigation parameters; the project must become current and its page
// must show the task tab.
void TestProjectHome::aClickedProjectOpensOnItsDefaultTab()
{
    m_home->onProjectClicked(kOther);
    QCOMPARE(currentProjectId(), kOther);
    QCOMPARE(m_home->projectPage()->currentPage(), 1);
    QCOMPARE(m_home->projectPage()->currentTab(), int(CProjectPageWidget::TaskTab));
}

// `open` is the project on screen and `resId` the one the notice is about. A finished or stopped
// project is reported by a tip, a deleted one or a removed user by a popup, so a row fills at most
// one of the two texts.
void TestProjectHome::dataSync_data()
{
    QTest::addColumn<qint64>("open");
    QTest::addColumn<int>("code");
    QTest::addColumn<qint64>("resId");
    QTest::addColumn<QString>("ext1");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("notice");
    QTest::newRow("deleted: the open project") << kOther << 101100102 << kOther << "" << true << ""
                                               << "抱歉，当前项目已被删除！";
    // The notice names a project that is not open, so the page must stay.
    QTest::newRow("deleted: another project") << kOther << 101100102 << kAdministered << "" << false << ""
                                              << "";
    QTest::newRow("finished, not an administrator")
        << kMemberOnly << 101100107 << kMemberOnly << "" << true << "项目负责人已完结该项目！"
        << "";
    QTest::newRow("stopped, not an administrator")
        << kMemberOnly << 101100108 << kMemberOnly << "" << true << "项目负责人已中止该项目！"
        << "";
    // An administrator keeps the finished project open and gets no message.
    QTest::newRow("finished, administrator")
        << kAdministered << 101100107 << kAdministered << "" << false << ""
        << "";
    // Here ext1 holds the id of the removed member: 1001 is the user, whereas 2001 in the next row
    // is someone else.
    QTest::newRow("user removed") << kOther << 101101101 << kOther << "1001" << true << ""
                                  << "抱歉，你已被移除当前项目！";
    QTest::newRow("another member removed") << kOther << 101101101 << kOther << "2001" << false << ""
                                            << "";
    // Same code and id as the first row; the category set for "task" is what must keep the project
    // open.
    QTest::newRow("a task notice is not a project's")
        << kOther << 101100102 << kOther << "task" << false << ""
        << "";
}

void TestProjectHome::dataSync()
{
    QFETCH(qint64, open);
    QFETCH(int, code);
    QFETCH(qint64, resId);
    QFETCH(QString, ext1);
    QFETCH(bool, closed);
    QFETCH(QString, tip);
    QFETCH(QString, notice);
    // Opening goes first, since the home compares a notice with the project that is open.
    openProject(open);
    BehSummaryBean bean;
    bean.behType = code;
    bean.resId = resId;
    bean.ext1 = ext1;
    bean.tCategory = ext1 == QLatin1String("task") ? 1 : 0;
    // Raised directly on the manager, without the service. The checks follow at once, so the home
    // must react during the emit.
    emit CDataSyncManager::instance()->signal_syncProject(bean);
    QCOMPARE(m_home->projectPage()->currentPage(), closed ? 0 : 1);
    QCOMPARE(currentTip(), tip);
    QCOMPARE(noticeText(), notice);
    // Finishing must also reach the manager's cache, for members and administrators alike: the
    // state goes from the world's default 2 to 3.
    if (code == 101100107) {
        TaskBo record;
        QVERIFY(CProjectManager::instance()->projectById(record, resId, false));
        QCOMPARE(record.summaryBean.tstate, 3);
    }
}

void TestProjectHome::screenshot()
{
    m_home->show();
    // The spy is in place before the signal is raised. wait() needs the rebuild to come from the
    // event loop after the emit, and the picture needs the rebuilt list.
    QSignalSpy rebuilt(m_home->projectList(), &CXmsWidget::signal_rebuilt);
    emit CProjectManager::instance()->signal_response_getprojects();
    QVERIFY(rebuilt.wait());
    openProject(kAdministered);
    // The owner filter is waited for as well, so that the picture shows it filled.
    QTRY_COMPARE(m_home->ownerFilter()->count(), 3);
    QVERIFY(QTest::qWaitForWindowExposed(m_home.get()));
    QVERIFY(orvtest::saveWindowShot(m_home.get(), QStringLiteral("projects_home_page")));
}

ORV_TEST_CLASS(TestProjectHome, "net");

#include "tst_cprojecthome.moc"
