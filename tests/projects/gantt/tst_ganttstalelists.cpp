// A plan list asked for before a bar move was answered can arrive after the
// move's answer: it must not put the dates from before the move back into
// the task manager's cache (the chart rebuilds from that cache), nor a task
// or group deleted meanwhile back into it. A list asked for after the move
// still replaces what is cached.
#include "../summaryfixture.h"

#include <core/formathelpers.h>
#include <support/testregistry.h>

#include <QtTest>

using summarytest::groupPath;
using summarytest::itemPath;
using summarytest::manager;

namespace {

// The same three ids stand in the JSON answers below; the cache is searched by them, so they have
// to be changed together.
const qint64 kProject = 801;
const qint64 kGroup = 4200001;
const qint64 kTask = 4300001;

// The plan as the service had it before the move: group 3–20 March, task
// 4–12 March.
const QByteArray kFullList = R"([{"summaryBean":{"id":4200001,"title":"第一阶段","resourceId":801,)"
                             R"("startDate":"2026-03-03 00:00:00","endDate":"2026-03-20 00:00:00"},)"
                             R"("itemList":[{"id":4300001,"title":"原型","resourceId":4200001,)"
                             R"("startDate":"2026-03-04 00:00:00","endDate":"2026-03-12 00:00:00"}],)"
                             R"("memberList":[]}])";
// A page of groups carries no tasks, so it can only be tried with a moved group; likewise the task
// list says nothing of its group's dates and goes with a moved task.
const QByteArray kGroupPage = R"({"count":1,"list":[{"id":4200001,"title":"第一阶段",)"
                              R"("startDate":"2026-03-03 00:00:00","endDate":"2026-03-20 00:00:00"}]})";
const QByteArray kTaskList = R"({"total":1,"done":0,"itemList":{"list":[{"id":4300001,"title":"原型",)"
                             R"("startDate":"2026-03-04 00:00:00","endDate":"2026-03-12 00:00:00"}]}})";

// The answers to the moves: the task now ends on 18 March, the group on 25.
const QByteArray kMovedTask = R"({"itemBean":{"id":4300001,"title":"原型","resourceId":4200001,)"
                              R"("startDate":"2026-03-04 00:00:00","endDate":"2026-03-18 00:00:00"},)"
                              R"("taskBean":{},"scheduleSummaryBean":{"id":4200001},"memberList":[]})";
const QByteArray kMovedGroup = R"({"summaryBean":{"id":4200001,"title":"第一阶段","resourceId":801,)"
                               R"("startDate":"2026-03-03 00:00:00","endDate":"2026-03-25 00:00:00"}})";

// The data tables hold these as int, which QFETCH can read without the enums being made known to
// the meta-type system.
enum ListKind { FullList, GroupPage, TaskList };
enum MoveKind { TaskMove, GroupMove };

// Reads the end from the manager's cache, not from the service. With the group gone the date is
// invalid, and a task no longer in the group is read from a default item, so neither can pass for
// one of the dates expected by the tests.
QDate cachedEnd(int move)
{
    ScheduleSummaryBo group;
    if (!manager()->findItem(kGroup, group))
        return QDate();
    if (move == GroupMove)
        return group.summaryBean.endDate.date();
    return group.items.value(kTask).endDate.date();
}

} // namespace

class TestGanttStaleLists : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void listAskedBeforeTheMoveKeepsTheMovedDates_data();
    void listAskedBeforeTheMoveKeepsTheMovedDates();
    void listAskedBeforeADeleteLeavesTheDeletedOut_data();
    void listAskedBeforeADeleteLeavesTheDeletedOut();
    void listAskedAfterTheMoveReplacesTheCache();

private:
    void askList(int list);
    void move(int move);
    servicetest::ServiceFixture m_service;
};

// Fills the cache with the dates from before the move, which move() and the deletes then work on.
// The spy is set up before the request so that the answer cannot be missed, and the tests start
// only once the list is in.
void TestGanttStaleLists::init()
{
    QVERIFY(m_service.start());
    m_service.answer(groupPath("findAllBoListByResource"), kFullList);
    QSignalSpy lists(manager(), &CSummaryManager::signal_response_getrwjhlist);
    manager()->findSummaryList(kProject, CSummaryManager::kProjectOwner);
    QVERIFY(lists.wait(5000));
    m_service.answer(itemPath("update"), kMovedTask);
    m_service.answer(groupPath("update"), kMovedGroup);
}

// Only sends the request and does not wait, so that the caller can put a move or a delete between
// the request and its answer.
void TestGanttStaleLists::askList(int list)
{
    switch (list) {
    case FullList:
        manager()->findSummaryList(kProject, CSummaryManager::kProjectOwner);
        break;
    case GroupPage:
        manager()->findBoListByTask(CSummaryManager::kProjectOwner, kProject, SummaryListFilter(), 0, 20);
        break;
    case TaskList:
        manager()->findItemListBySummary(CSummaryManager::kProjectOwner, kGroup, SummaryListFilter(), 0, 20);
        break;
    }
}

// Takes the bean from the cache, changes its end and sends it, again without waiting. The new
// ends, 18 and 25 March, are the ones the prepared update answers carry and have to be kept equal
// to them.
void TestGanttStaleLists::move(int move)
{
    ScheduleSummaryBo group;
    QVERIFY(manager()->findItem(kGroup, group));
    if (move == TaskMove) {
        ScheduleItemBean task = group.items.value(kTask);
        task.endDate = serviceDayStart(QDate(2026, 3, 18));
        manager()->updateItem(task);
    } else {
        group.summaryBean.endDate = serviceDayStart(QDate(2026, 3, 25));
        manager()->updateSummary(group.summaryBean);
    }
}

void TestGanttStaleLists::listAskedBeforeTheMoveKeepsTheMovedDates_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("move");
    QTest::addColumn<QDate>("movedEnd");
    QTest::newRow("full list, task moved") << int(FullList) << int(TaskMove) << QDate(2026, 3, 18);
    QTest::newRow("full list, group moved") << int(FullList) << int(GroupMove) << QDate(2026, 3, 25);
    QTest::newRow("group page, group moved") << int(GroupPage) << int(GroupMove) << QDate(2026, 3, 25);
    QTest::newRow("task list, task moved") << int(TaskList) << int(TaskMove) << QDate(2026, 3, 18);
}

void TestGanttStaleLists::listAskedBeforeTheMoveKeepsTheMovedDates()
{
    QFETCH(int, list);
    QFETCH(int, move);
    QFETCH(QDate, movedEnd);
    // The list is held at the service until the move is answered, so its
    // answer with the old dates comes in after the move's.
    const QString listPath = list == FullList ? groupPath("findAllBoListByResource")
        : list == GroupPage                   ? groupPath("findBoListByTask")
                                              : itemPath("findItemListBySummary");
    const QByteArray listData = list == FullList ? kFullList : list == GroupPage ? kGroupPage : kTaskList;
    // This replaces the answer prepared in init() for the full list. Its content is the state
    // before the move, and it stays at the service until release() is called with the same name.
    m_service.server.route("POST", listPath, orvtest::Answer::envelopeRaw(200, listData).heldUntil("list"));
    QSignalSpy groupLists(manager(), &CSummaryManager::signal_response_getrwjhlist);
    QSignalSpy taskLists(manager(), &CSummaryManager::signal_response_getrwlist);
    QSignalSpy taskUpdates(manager(), &CSummaryManager::signal_response_updaterwitem);
    QSignalSpy groupUpdates(manager(), &CSummaryManager::signal_response_updaterwjh);

    askList(list);
    // The request must have reached the service before the move goes out. Otherwise this would be
    // a list asked for after the move, which is allowed to replace the dates.
    QVERIFY(!m_service.requestsTo(listPath).isEmpty());
    // The fetched variable hides the method of the same name, hence the call through this.
    this->move(move);
    // One move leads to one of the two signals, depending on its kind, so their sum is waited for
    // and the test needs no branch.
    QTRY_COMPARE_WITH_TIMEOUT(taskUpdates.size() + groupUpdates.size(), 1, 5000);
    // No list may have come in yet: this proves the order the test depends on. The moved end is
    // then checked once before the release, so a failure after it can only come from the late
    // list.
    QVERIFY(groupLists.isEmpty() && taskLists.isEmpty());
    QCOMPARE(cachedEnd(move), movedEnd);

    m_service.server.release("list");
    // The list is still reported to its caller although it is out of date; what must not happen is
    // that its old end, 12 or 20 March, takes the place of the moved one.
    QTRY_COMPARE_WITH_TIMEOUT(groupLists.size() + taskLists.size(), 1, 5000);
    QCOMPARE(cachedEnd(move), movedEnd);
}

void TestGanttStaleLists::listAskedBeforeADeleteLeavesTheDeletedOut_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<bool>("group"); // the group deleted, else its task
    QTest::newRow("full list, task deleted") << int(FullList) << false;
    QTest::newRow("full list, group deleted") << int(FullList) << true;
    QTest::newRow("task list, task deleted") << int(TaskList) << false;
}

void TestGanttStaleLists::listAskedBeforeADeleteLeavesTheDeletedOut()
{
    QFETCH(int, list);
    QFETCH(bool, group);
    const QString listPath
        = list == FullList ? groupPath("findAllBoListByResource") : itemPath("findItemListBySummary");
    // Both lists still contain the task, and the full one its group as well, so storing the late
    // answer as it is would bring back what was deleted.
    m_service.server.route("POST", listPath,
        orvtest::Answer::envelopeRaw(200, list == FullList ? kFullList : kTaskList).heldUntil("list"));
    m_service.answer(group ? groupPath("delete") : itemPath("delete"), "true");
    QSignalSpy groupLists(manager(), &CSummaryManager::signal_response_getrwjhlist);
    QSignalSpy taskLists(manager(), &CSummaryManager::signal_response_getrwlist);
    // The spy follows the one delete signal that this row leads to, and is in place before the
    // delete is sent.
    QSignalSpy deleted(manager(),
        group ? &CSummaryManager::signal_response_deleterwjh
              : &CSummaryManager::signal_response_deleterwitem);
    askList(list);
    QVERIFY(!m_service.requestsTo(listPath).isEmpty());
    if (group)
        manager()->deleteSummary(kGroup);
    else
        manager()->deleteItem(kTask);
    QVERIFY(deleted.wait(5000));
    // Tells whether the deleted thing is still cached: the group itself, or the task within its
    // group. It looks the group up afresh at each call, as it is asked both before and after the
    // late list.
    auto held = [group] {
        ScheduleSummaryBo cached;
        const bool found = manager()->findItem(kGroup, cached);
        return group ? found : found && cached.items.contains(kTask);
    };
    // The delete alone must have emptied the cache; without this check, the last one could not
    // tell a task put back from one that never left.
    QVERIFY(!held());
    m_service.server.release("list");
    QTRY_COMPARE_WITH_TIMEOUT(groupLists.size() + taskLists.size(), 1, 5000);
    QVERIFY(!held());
}

void TestGanttStaleLists::listAskedAfterTheMoveReplacesTheCache()
{
    QSignalSpy taskUpdates(manager(), &CSummaryManager::signal_response_updaterwitem);
    // The move is answered before the list is asked for, which is the opposite order to the tests
    // above. Ignoring every list after a move would pass those tests but fail this one.
    move(TaskMove);
    QVERIFY(taskUpdates.wait(5000));
    QCOMPARE(cachedEnd(TaskMove), QDate(2026, 3, 18));

    // Someone else put the task back; a list asked for now tells so.
    QSignalSpy lists(manager(), &CSummaryManager::signal_response_getrwjhlist);
    // The full list prepared in init() is still the answer here, with the task's end on 12 March.
    // Since it was asked for after the move it counts as newer, so the cache goes from 18 March
    // back to 12.
    askList(FullList);
    QVERIFY(lists.wait(5000));
    QCOMPARE(cachedEnd(TaskMove), QDate(2026, 3, 12));
}

ORV_TEST_CLASS(TestGanttStaleLists, "net");
#include "tst_ganttstalelists.moc"
