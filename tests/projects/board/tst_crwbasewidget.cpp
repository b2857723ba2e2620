// The task pages' base against the real task manager and the loopback
// service: which activity pushes reach which reload, checked by the request
// that reaches the server, for the base and for a page that replaces the
// handlers; hidden pages and pushes about other projects ask nothing.
#include <projects/board/crwbasewidget.h>
#include <projects/csummarymanager.h>
#include <projects/currentproject.h>

#include <data/cdatasyncmanager.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>

#include <QtTest>

using servicetest::ServiceFixture;

namespace {

// The project set as current for the tests, and the group and task that the pushes name. A push
// carries them as taskId, summaryId and itemId, so here taskId holds a project.
constexpr qint64 kProject = 4000001;
constexpr qint64 kGroup = 4200002;
constexpr qint64 kTask = 4110101;

// Builds the path as the server sees it: path("itemService", "findBo") gives
// /tc/schedule/itemService/findBo.
QString path(const char *service, const char *method)
{
    return QStringLiteral("/tc/schedule/%1/%2").arg(QLatin1String(service), QLatin1String(method));
}

// A page that reloads in its own way: it records what reached it.
class RecordingPage : public CRwBaseWidget
{
public:
    // Handlers append in the order they are called, so comparing the whole list also catches a
    // push delivered twice or to both handlers.
    QStringList seen;

protected:
    // Neither override calls the base handler, so a request seen while this page is used would
    // mean the base still acted.
    void onSummaryDynamic(BehSummaryBean bean) override
    {
        seen << QStringLiteral("group %1").arg(bean.behType);
    }
    void onItemDynamic(BehSummaryBean bean) override { seen << QStringLiteral("task %1").arg(bean.behType); }
};

} // namespace

class TestRwBaseWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pushReloadsWhatItNames_data();
    void pushReloadsWhatItNames();
    void pageHandlersReplaceTheBase_data();
    void pageHandlersReplaceTheBase();
    void hiddenPageAsksNothing();

private:
    ServiceFixture m_service;
};

// QtTest runs this before each data row, so a row begins with kProject as current whatever the row
// before it did.
void TestRwBaseWidget::init()
{
    QVERIFY(m_service.start());
    setCurrentProjectId(kProject);
}

// The current project lives outside this class, so it is put back to 0 to keep it from leaking
// into later tests.
void TestRwBaseWidget::cleanup()
{
    setCurrentProjectId(0);
}

void TestRwBaseWidget::pushReloadsWhatItNames_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<qint64>("taskId");
    QTest::addColumn<qint64>("childTaskId");
    QTest::addColumn<qint64>("itemId");
    QTest::addColumn<int>("behType");
    QTest::addColumn<QString>("path"); // empty: nothing asked
    QTest::addColumn<QString>("key"); // the header naming what is reloaded
    QTest::addColumn<qint64>("id");

    const QString groups = path("summaryService", "findAllBoListByResource");
    const QString group = path("summaryService", "findBo");
    const QString tasks = path("itemService", "findItemListBySummary");
    const QString task = path("itemService", "findBo");
    // The shown project's id is expected as resourceId, since the list of groups is asked by
    // project.
    for (int code : {20001001, 20001002, 20001005})
        QTest::addRow("groups %d", code)
            << 0 << kProject << qint64(0) << qint64(0) << code << groups << "resourceId" << kProject;
    // Here taskId names a different project and only childTaskId is the shown one. A match on
    // either field is enough, and the request still names the shown project.
    QTest::newRow("groups of the child project")
        << 0 << qint64(4000099) << kProject << qint64(0) << 20001001 << groups << "resourceId" << kProject;
    for (int code : {20001003, 20001004})
        QTest::addRow("group %d", code)
            << 0 << kProject << qint64(0) << qint64(0) << code << group << "id" << kGroup;
    // This code is in neither group list above, so a group push carrying it must be ignored rather
    // than fall back to a reload.
    QTest::newRow("other group code") << 0 << kProject << qint64(0) << qint64(0) << 20001009 << ""
                                      << "" << qint64(0);
    // With itemId 0 the push is about a group, so a code that would reload a task finds no match.
    // The row with a group code and a task id checks the reverse.
    QTest::newRow("task code on a group push") << 0 << kProject << qint64(0) << qint64(0) << 10002003 << ""
                                               << "" << qint64(0);
    // The task list is asked by group, so resourceId carries kGroup here, unlike the group list
    // where it carries the project.
    for (int code : {10002001, 10002002, 10002005})
        QTest::addRow("task list %d", code)
            << 0 << kProject << qint64(0) << kTask << code << tasks << "resourceId" << kGroup;
    for (int code : {10002003, 10002004, 10002009, 10002010, 10002011})
        QTest::addRow("task %d", code)
            << 0 << kProject << qint64(0) << kTask << code << task << "id" << kTask;
    for (int code : {10002006, 10002007, 10002008})
        QTest::addRow("quiet task code %d", code) << 0 << kProject << qint64(0) << kTask << code << ""
                                                  << "" << qint64(0);
    QTest::newRow("group code on a task push") << 0 << kProject << qint64(0) << kTask << 20001003 << ""
                                               << "" << qint64(0);
    // Code and project are the same as in the row that reloads one task; only the category
    // differs, so it alone must stop the request.
    QTest::newRow("company category") << 1 << kProject << qint64(0) << kTask << 10002003 << ""
                                      << "" << qint64(0);
    QTest::newRow("another project") << 0 << qint64(4000050) << qint64(0) << kTask << 10002003 << ""
                                     << "" << qint64(0);
}

void TestRwBaseWidget::pushReloadsWhatItNames()
{
    QFETCH(int, category);
    QFETCH(qint64, taskId);
    QFETCH(qint64, childTaskId);
    QFETCH(qint64, itemId);
    QFETCH(int, behType);
    QFETCH(QString, path);
    QFETCH(QString, key);
    QFETCH(qint64, id);
    CRwBaseWidget page;
    // The page must be visible before the push, because a hidden one drops it.
    page.show();
    BehSummaryBean push;
    push.tCategory = category;
    push.taskId = taskId;
    push.childTaskId = childTaskId;
    push.summaryId = kGroup;
    push.itemId = itemId;
    push.behType = behType;
    // The push is emitted straight from the shared manager. The test makes no connection of its
    // own, so the page must have subscribed by itself.
    emit CDataSyncManager::instance()->signal_syncTask(push);
    if (path.isEmpty()) {
        // Replies are settled before the sent paths are read, so that a request leaving a little
        // late still fails the row.
        QVERIFY(servicetest::settleReplies(m_service));
        const QStringList sent = servicetest::sentPaths(m_service);
        QVERIFY2(sent.isEmpty(), qPrintable(sent.join(QLatin1Char(' '))));
        return;
    }
    const auto requests = m_service.requestsTo(path);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(servicetest::headerText(requests.value(0), key.toLatin1().constData()), QString::number(id));
    // The one expected path must also be the whole list: a push that reloads the right thing and
    // something else besides fails here.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(servicetest::sentPaths(m_service), QStringList {path});
}

void TestRwBaseWidget::pageHandlersReplaceTheBase_data()
{
    QTest::addColumn<qint64>("itemId");
    QTest::addColumn<int>("behType");
    QTest::addColumn<QString>("seen");
    // Both rows use the same code, so only itemId decides which handler runs. The base ignores
    // this code on a task push, yet the page's handler still receives it: filtering by code
    // belongs to the handlers, not to the step that calls them.
    QTest::newRow("group push") << qint64(0) << 20001003 << "group 20001003";
    QTest::newRow("task push") << kTask << 20001003 << "task 20001003";
}

void TestRwBaseWidget::pageHandlersReplaceTheBase()
{
    QFETCH(qint64, itemId);
    QFETCH(int, behType);
    QFETCH(QString, seen);
    RecordingPage page;
    page.show();
    BehSummaryBean push;
    push.taskId = kProject;
    push.summaryId = kGroup;
    push.itemId = itemId;
    push.behType = behType;
    emit CDataSyncManager::instance()->signal_syncTask(push);
    // Checked with no wait after the emit, so the handler must run within the signal call.
    QCOMPARE(page.seen, QStringList {seen});
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(servicetest::sentPaths(m_service).isEmpty());
}

void TestRwBaseWidget::hiddenPageAsksNothing()
{
    RecordingPage page;
    BehSummaryBean push;
    push.taskId = kProject;
    push.itemId = kTask;
    push.behType = 10002003;
    emit CDataSyncManager::instance()->signal_syncTask(push);
    QVERIFY(page.seen.isEmpty());
    // No project shown: a push about "project 0" is about nothing.
    setCurrentProjectId(0);
    page.show();
    // The page is now visible and taskId equals the current project id, both 0. Comparing the ids
    // alone would let this push through, so a zero project has to be ruled out separately.
    push.taskId = 0;
    emit CDataSyncManager::instance()->signal_syncTask(push);
    QVERIFY(page.seen.isEmpty());
}

ORV_TEST_CLASS(TestRwBaseWidget, "net");

#include "tst_crwbasewidget.moc"
