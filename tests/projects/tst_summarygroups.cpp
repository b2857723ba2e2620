// The task manager's group cache fed by the loopback service: a full list
// replaces every project's groups and numbers them in reply order, pages
// replace at start 0 and add later, updates keep tasks and zero the counts,
// a vanished group is dropped with code 2, a task list of an uncached group
// makes a placeholder, and failed list answers change nothing but say so.
#include "summaryfixture.h"

#include <core/methodtype.h>
#include <core/serviceurls.h>
#include <data/datarequest.h>
#include <projects/currentproject.h>

#include <QtTest>
#include <support/testregistry.h>

using summarytest::groupEntry;
using summarytest::groupPath;
using summarytest::idsOf;
using summarytest::itemPath;
using summarytest::loadGroups;
using summarytest::manager;

namespace {

// Keeps the order summariesOfProject() gives. The lists expected below are ascending by id even
// where a reply is not, so reply order has to be checked through orderOf().
QList<qint64> groupIds(qint64 projectId)
{
    QList<qint64> ids;
    for (const ScheduleSummaryBean &group : manager()->summariesOfProject(projectId))
        ids << group.id;
    return ids;
}

// Gives -1 for a group findItem() does not know, so a missing group cannot pass for the first one,
// which has order 0.
int orderOf(qint64 groupId)
{
    ScheduleSummaryBo group;
    return manager()->findItem(groupId, group) ? group.summaryBean.orderNo : -1;
}

// Joins the rows with commas but leaves out the array brackets, which answerTasks() supplies. The
// rows carry no resourceId and no orderNo, so whatever a test later reads in those fields was
// filled in by the manager.
QByteArray taskRows(const QList<qint64> &ids)
{
    QByteArray rows;
    for (qint64 id : ids) {
        if (!rows.isEmpty())
            rows += ',';
        // %1 stands twice in the template and one arg() fills both places: id 4 gives "id":4 and
        // the title 任务4.
        rows += QStringLiteral(R"({"id":%1,"title":"任务%1","managerId":1001,"status":0})").arg(id).toUtf8();
    }
    return rows;
}

} // namespace

class TestSummaryGroups : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void fullListReplacesAndNumbers();
    void pagesReplaceThenAdd();
    void updateKeepsTasksZeroesCounts();
    void vanishedGroupIsDropped();
    void deleteOnlyWhenConfirmed();
    void taskListOfUncachedGroupIsPlaceholder();
    void cachedLookupsReadWhatCopiesGive();
    void createAnnouncesEvenWithoutId();
    void reorderReloadsShownProject();
    void failedListsSayWhich_data();
    void failedListsSayWhich();

private:
    bool answerTasks(qint64 groupId, const QList<qint64> &ids, int total, int done);
    servicetest::ServiceFixture m_service;
};

// QtTest runs this before each test function and each data row; if the service does not start, the
// test itself is skipped. The project id is put back to 0 because reorderReloadsShownProject()
// sets 88 and leaves it set.
void TestSummaryGroups::init()
{
    QVERIFY(m_service.start());
    setCurrentProjectId(0);
}

// Serves a task list for one group, asks for it and waits for the manager to report it. True means
// the first report came within five seconds and named this group. total and done are sent as given
// and need not match the number of ids.
bool TestSummaryGroups::answerTasks(qint64 groupId, const QList<qint64> &ids, int total, int done)
{
    m_service.answer(itemPath("findItemListBySummary"),
        QStringLiteral(R"({"total":%1,"done":%2,"itemList":{"list":[%3]}})")
            .arg(total)
            .arg(done)
            .arg(QString::fromUtf8(taskRows(ids)))
            .toUtf8());
    // The spy has to exist before the request goes out, or its report could not be counted.
    QSignalSpy tasks(manager(), &CSummaryManager::signal_response_getrwlist);
    manager()->findItemListBySummary(10010001, groupId, SummaryListFilter(), 0, 0);
    return tasks.wait(5000) && tasks.first().at(0).toLongLong() == groupId;
}

void TestSummaryGroups::fullListReplacesAndNumbers()
{
    QVERIFY(loadGroups(m_service, 1, groupEntry(11, 1)));
    // The trailing 7 is a bare number among the group objects; it must be passed over without
    // spoiling the two groups before it.
    QVERIFY(loadGroups(m_service, 2, groupEntry(30, 2, {5, 3}) + "," + groupEntry(20, 2) + ",7"));
    // Group 11 came with the earlier list of project 1, and the list of project 2 has to clear it
    // too.
    QVERIFY(groupIds(1).isEmpty());
    // The reply has 30 before 20. The ids come back ascending, while the reply order survives in
    // orderNo: 0 for 30 and 1 for 20.
    QCOMPARE(groupIds(2), (QList<qint64> {20, 30}));
    QCOMPARE(orderOf(30), 0);
    QCOMPARE(orderOf(20), 1);
    ScheduleSummaryBo first;
    QVERIFY(manager()->findItem(30, first));
    // Tasks numbered in reply order, whatever the service's orderNo.
    QCOMPARE(first.items.value(5).orderNo, 0);
    QCOMPARE(first.items.value(3).orderNo, 1);
}

void TestSummaryGroups::pagesReplaceThenAdd()
{
    // Group 20 starts with tasks 8 and 9, so the first page, which sends no tasks, can show
    // whether they survive.
    QVERIFY(loadGroups(m_service, 2, groupEntry(20, 2, {8, 9})));
    const QString path = groupPath("findBoListByTask");
    QSignalSpy lists(manager(), &CSummaryManager::signal_response_getrwjhlist);

    m_service.answer(path, R"({"count":41,"list":[{"id":20,"title":"新名"},{"id":21}]})");
    manager()->findBoListByTask(10010001, 2, SummaryListFilter(), 0, 20);
    QVERIFY(lists.wait(5000));
    QCOMPARE(lists.takeFirst().at(0).toLongLong(), 2);
    // The page's entries name no project, yet they are listed under 2: the project comes from the
    // request.
    QCOMPARE(groupIds(2), (QList<qint64> {20, 21}));
    // listState() gives the count the service sent, 41, not the two groups received so far.
    QCOMPARE(manager()->listState(), 41);
    ScheduleSummaryBean summary;
    // A group the page replaces keeps its cached tasks.
    QCOMPARE(idsOf(manager()->summaryItems(20, summary)), (QList<qint64> {8, 9}));
    QCOMPARE(summary.title, QStringLiteral("新名"));

    // The entry with id 0 is no usable group and must not be added; only 22 joins the list.
    m_service.answer(path, R"({"count":41,"list":[{"id":22},{"id":0}]})");
    manager()->findBoListByTask(10010001, 2, SummaryListFilter(), 20, 20);
    QVERIFY(lists.wait(5000));
    QCOMPARE(groupIds(2), (QList<qint64> {20, 21, 22}));
    // Numbering goes on from the groups already held: 20 and 21 have 0 and 1, so 22 gets 2,
    // although the page was asked for from 20.
    QCOMPARE(orderOf(22), 2);

    // Asking from 0 again starts the list over, so 20, 21 and 22 all go and only 23 is left.
    m_service.answer(path, R"({"count":1,"list":[{"id":23}]})");
    manager()->findBoListByTask(10010001, 2, SummaryListFilter(), 0, 20);
    QVERIFY(lists.wait(5000));
    QCOMPARE(groupIds(2), (QList<qint64> {23}));
}

void TestSummaryGroups::updateKeepsTasksZeroesCounts()
{
    QVERIFY(loadGroups(m_service, 2, groupEntry(20, 2)));
    // Two tasks arrive with a total of 12, which shows that the counts are taken from the reply
    // and not from the tasks held.
    QVERIFY(answerTasks(20, {4, 5}, 12, 3));
    ScheduleSummaryBean summary;
    manager()->summaryItems(20, summary);
    QCOMPARE(summary.total, 12);
    QCOMPARE(summary.done, 3);

    m_service.answer(
        groupPath("update"), R"({"summaryBean":{"id":20,"title":"改名","resourceId":2,"orderNo":6}})");
    // One update has to raise both signals. Only the second is waited for, so the first must have
    // been sent by the time that wait returns.
    QSignalSpy info(manager(), &CSummaryManager::signal_response_getrwjhinfo);
    QSignalSpy updated(manager(), &CSummaryManager::signal_response_updaterwjh);
    ScheduleSummaryBean edited = summary;
    edited.title = QStringLiteral("改名");
    manager()->updateSummary(edited);
    QVERIFY(updated.wait(5000));
    QCOMPARE(info.size(), 1);
    QCOMPARE(info.first().at(1).toInt(), 0);
    // summaryItems() also refills summary from the cache, so the checks below read the updated
    // group and not the copy taken before the edit.
    QCOMPARE(idsOf(manager()->summaryItems(20, summary)), (QList<qint64> {4, 5}));
    QCOMPARE(summary.title, QStringLiteral("改名"));
    QCOMPARE(summary.orderNo, 6);
    // The reply to the update holds no counts, so the 12 and 3 from the task list do not stay.
    QCOMPARE(summary.total, 0);
    QCOMPARE(summary.done, 0);
}

void TestSummaryGroups::vanishedGroupIsDropped()
{
    QVERIFY(loadGroups(m_service, 2, groupEntry(20, 2, {4})));
    // The answer succeeds but its group is empty. The id 20 in both signals can therefore only
    // come from the request.
    m_service.answer(groupPath("findBo"), R"({"summaryBean":{},"itemList":[]})");
    // Both signals write into one list, which proves that info comes before deleted; two separate
    // spies would not show their order.
    QList<QString> order;
    connect(manager(), &CSummaryManager::signal_response_getrwjhinfo, this,
        [&order](qlonglong id, int code) { order << QStringLiteral("info %1 %2").arg(id).arg(code); });
    connect(manager(), &CSummaryManager::signal_response_deleterwjh, this,
        [&order](qlonglong id) { order << QStringLiteral("deleted %1").arg(id); });
    manager()->findSummaryBo(20);
    QTRY_COMPARE(order, (QList<QString> {QStringLiteral("info 20 2"), QStringLiteral("deleted 20")}));
    ScheduleItemBean task;
    // Task 4 belonged to the dropped group and must go with it.
    QVERIFY(!manager()->containsItem(4, task));
    // The lambdas refer to the local list, while the manager and this object outlive the function.
    // They are disconnected before the list goes out of scope.
    disconnect(manager(), nullptr, this, nullptr);
}

void TestSummaryGroups::deleteOnlyWhenConfirmed()
{
    QVERIFY(loadGroups(m_service, 2, groupEntry(20, 2) + "," + groupEntry(21, 2)));
    QSignalSpy deleted(manager(), &CSummaryManager::signal_response_deleterwjh);
    // A refused delete raises no signal from the manager, so there is nothing of its own to wait
    // for. Watching the web service's reply shows that the answer has arrived before the test
    // checks that nothing was deleted.
    servicetest::ReplyWatcher replies(&CWebService::signal_response_deleterwjh);
    m_service.answer(groupPath("delete"), "false");
    manager()->deleteSummary(20);
    QTRY_COMPARE(replies.count, 1);
    QCOMPARE(deleted.size(), 0);
    QCOMPARE(groupIds(2).size(), 2);
    m_service.answer(groupPath("delete"), "true");
    manager()->deleteSummary(20);
    QVERIFY(deleted.wait(5000));
    QCOMPARE(groupIds(2), (QList<qint64> {21}));
}

void TestSummaryGroups::taskListOfUncachedGroupIsPlaceholder()
{
    QVERIFY(answerTasks(50, {7, 6}, 2, 1));
    ScheduleSummaryBo group;
    // findItem() does not count a placeholder as a group, although summaryItems() gives its tasks.
    // The summary id of 0 below marks the same difference.
    QVERIFY(!manager()->findItem(50, group));
    ScheduleSummaryBean summary;
    QCOMPARE(idsOf(manager()->summaryItems(50, summary)), (QList<qint64> {6, 7}));
    QCOMPARE(summary.id, 0);
    QCOMPARE(summary.total, 2);
    ScheduleItemBean task;
    QVERIFY(manager()->containsItem(7, task));
    // The rows name no group; 50 is the id the list was asked for.
    QCOMPARE(task.resourceId, 50);
    QCOMPARE(task.orderNo, 0); // first in the reply
    QCOMPARE(task.creatorId, 1001);
    // A second list replaces the tasks of the first.
    QVERIFY(answerTasks(50, {8}, 1, 0));
    QCOMPARE(idsOf(manager()->summaryItems(50, summary)), (QList<qint64> {8}));
}

void TestSummaryGroups::cachedLookupsReadWhatCopiesGive()
{
    QVERIFY(loadGroups(m_service, 2, groupEntry(20, 2, {9, 8}) + "," + groupEntry(21, 2, {10})));
    // cachedGroup() and cachedItem() hand out pointers, null when the id is not cached, where
    // findItem() and containsItem() fill a copy.
    const ScheduleSummaryBo *group = manager()->cachedGroup(20);
    QVERIFY(group);
    QCOMPARE(group->summaryBean.id, 20);
    // Items are keyed by task id, so 9 and 8 from the reply come out as 8, 9.
    QCOMPARE(group->items.keys(), (QList<qint64> {8, 9}));
    ScheduleSummaryBean summary;
    QCOMPARE(group->items.values().size(), manager()->summaryItems(20, summary).size());
    const ScheduleItemBean *task = manager()->cachedItem(10);
    QVERIFY(task);
    QCOMPARE(task->id, 10);
    QCOMPARE(task->resourceId, 21);
    QVERIFY(!manager()->cachedGroup(22));
    QVERIFY(!manager()->cachedItem(11));

    // A new list is read again, never an old view.
    QVERIFY(answerTasks(21, {12}, 1, 0));
    // Looked up afresh: the pointers taken before the new task list are not used after it.
    QCOMPARE(manager()->cachedGroup(21)->items.keys(), (QList<qint64> {12}));
    QVERIFY(!manager()->cachedItem(10));
    QCOMPARE(manager()->cachedItem(12)->id, 12);
}

void TestSummaryGroups::createAnnouncesEvenWithoutId()
{
    QSignalSpy added(manager(), &CSummaryManager::signal_response_addrwjh);
    m_service.answer(groupPath("add"), R"({"summaryBean":{"title":"无编号"},"itemList":[]})");
    // Posts straight to the service instead of calling the manager, so the announcement has to
    // come from the manager handling the reply by its method type.
    datarequest::post(
        MethodType_CreateSummary, 0, g_url_schedule_summaryService_add, datarequest::tokenHeaders());
    QVERIFY(added.wait(5000));
    QCOMPARE(added.first().at(0).toLongLong(), 0);
    // The reply gave neither an id nor a project. It is announced with id 0, but nothing may be
    // cached for project 0.
    QVERIFY(manager()->summariesOfProject(0).isEmpty());

    m_service.answer(groupPath("add"), groupEntry(60, 2, {1}));
    datarequest::post(
        MethodType_CreateSummary, 0, g_url_schedule_summaryService_add, datarequest::tokenHeaders());
    QVERIFY(added.wait(5000));
    QCOMPARE(added.last().at(0).toLongLong(), 60);
    // The created group is cached without any list having been loaded for project 2. Expecting
    // exactly 60 also requires that groups from earlier tests are gone.
    QCOMPARE(groupIds(2), (QList<qint64> {60}));
}

void TestSummaryGroups::reorderReloadsShownProject()
{
    setCurrentProjectId(88);
    m_service.answer(itemPath("changeOrderNo"), "true");
    m_service.answer(groupPath("findAllBoListByResource"), "[" + groupEntry(5, 88) + "]");
    QSignalSpy lists(manager(), &CSummaryManager::signal_response_getrwjhlist);
    // The reply is only "true" and carries no groups, so the new order can reach the cache only
    // through a reload of the project shown, 88.
    manager()->changeItemOrder(3, 0, 5);
    QVERIFY(lists.wait(5000));
    QCOMPARE(lists.first().at(0).toLongLong(), 88);
    // The signal alone could name 88 by other means; the resourceId header shows that the reload
    // really asked for that project.
    const auto reload = m_service.requestsTo(groupPath("findAllBoListByResource"));
    QCOMPARE(servicetest::headerText(reload.value(0), "resourceId"), QStringLiteral("88"));
}

// path is where the service answers, request is the name the failure signal must carry. key is the
// id that goes with it: the project, 2, for the two group lists and the group, 20, for the task
// list.
void TestSummaryGroups::failedListsSayWhich_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("request");
    QTest::addColumn<qint64>("key");
    QTest::newRow("full list, no array") << groupPath("findAllBoListByResource") << QByteArray("{}") << 200
                                         << QStringLiteral("findAllBoListByResource") << qint64(2);
    QTest::newRow("full list, refused") << groupPath("findAllBoListByResource") << QByteArray("null") << 500
                                        << QStringLiteral("findAllBoListByResource") << qint64(2);
    QTest::newRow("page, no list") << groupPath("findBoListByTask") << QByteArray(R"({"count":3})") << 200
                                   << QStringLiteral("findBoListByTask") << qint64(2);
    QTest::newRow("tasks, refused") << itemPath("findItemListBySummary") << QByteArray("null") << 500
                                    << QStringLiteral("findItemListBySummary") << qint64(20);
    // An answer that says OK without its list keeps the group's tasks.
    QTest::newRow("tasks, no list") << itemPath("findItemListBySummary")
                                    << QByteArray(R"({"total":3,"done":1})") << 200
                                    << QStringLiteral("findItemListBySummary") << qint64(20);
    // Code 0: the service is gone before the request.
    QTest::newRow("page, no answer") << groupPath("findBoListByTask") << QByteArray() << 0
                                     << QStringLiteral("findBoListByTask") << qint64(2);
}

void TestSummaryGroups::failedListsSayWhich()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, data);
    QFETCH(int, code);
    QFETCH(QString, request);
    QFETCH(qint64, key);
    // The good list has to be loaded before the service is made to fail, so that there is a cached
    // task 4 to lose.
    QVERIFY(loadGroups(m_service, 2, groupEntry(20, 2, {4})));
    if (code == 0)
        QVERIFY(m_service.refuseConnections());
    else
        m_service.answer(path, data, code);
    // Both spies start after that load, so its own list signal is not counted and the check for no
    // list signals below holds.
    QSignalSpy failed(manager(), &CSummaryManager::signal_response_listfailed);
    QSignalSpy lists(manager(), &CSummaryManager::signal_response_getrwjhlist);
    if (request == QLatin1String("findAllBoListByResource"))
        manager()->findSummaryList(2, 10010001);
    else if (request == QLatin1String("findBoListByTask"))
        manager()->findBoListByTask(10010001, 2, SummaryListFilter(), 0, 20);
    else
        manager()->findItemListBySummary(10010001, 20, SummaryListFilter(), 0, 0);
    QVERIFY(failed.wait(5000));
    QCOMPARE(failed.first().at(0).toString(), request);
    QCOMPARE(failed.first().at(1).toLongLong(), key);
    QCOMPARE(lists.size(), 0);
    ScheduleSummaryBean summary;
    // Task 4 is still there, whichever of the three requests failed.
    QCOMPARE(idsOf(manager()->summaryItems(20, summary)), (QList<qint64> {4}));
}

ORV_TEST_CLASS(TestSummaryGroups, "net");

#include "tst_summarygroups.moc"
