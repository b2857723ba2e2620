// The task board against the real task manager and the loopback service:
// it asks only while shown, rebuilds its columns from the cache in the
// groups' order (vanished groups go), stores a column's new place as the
// order request names it, and reloads in its own way on activity pushes.
#include "boardfixture.h"

#include <projects/board/cdroplistwidget.h>
#include <projects/board/ctaskdragwidget.h>
#include <projects/board/ctaskwidget.h>
#include <projects/csummarymanager.h>
#include <projects/currentproject.h>
#include <projects/summaryfixture.h>

#include <data/cdatasyncmanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QtTest>

using namespace boardtest;
using servicetest::ServiceFixture;

namespace {

// Groups {id, orderNo} of the project, each with two tasks.
QByteArray groups(const QList<QPair<qint64, int>> &ids)
{
    // Task ids are the group's id times ten plus the index, so group 4200001 gets 42000010 and
    // 42000011 and no two groups share a task.
    QVariantList list;
    for (const auto &group : ids) {
        QVariantList items;
        for (int i = 0; i < 2; ++i)
            items << QVariantMap {{"id", group.first * 10 + i},
                {"title", QStringLiteral("接口联调 %1").arg(i)}, {"resourceId", group.first},
                {"taskId", kProject}, {"manager", servicetest::kUserId}, {"emergencyGrade", i}};
        list << QVariantMap {
            {"summaryBean",
                QVariantMap {{"id", group.first}, {"title", QStringLiteral("阶段%1").arg(group.first)},
                    {"resourceId", kProject}, {"resourceType", 10010001}, {"orderNo", group.second},
                    {"creatorId", servicetest::kUserId}}},
            {"itemList", items}, {"memberList", QVariantList()}};
    }
    return ServiceFixture::json(list);
}

// Reads the group ids in the order the board holds its columns, so one comparison checks both
// which columns exist and their order.
QList<qint64> columnIds(const CTaskDragWidget &board)
{
    QList<qint64> ids;
    for (const CTaskWidget *column : board.columns())
        ids << column->groupId();
    return ids;
}

} // namespace

class TestTaskDragWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hiddenBoardAsksNothing();
    void columnsFollowTheCache();
    void releasedColumnStoresItsPlace_data();
    void releasedColumnStoresItsPlace();
    void pushesReloadTheBoardsWay_data();
    void pushesReloadTheBoardsWay();
    void screenshot();

private:
    bool showBoard(CTaskDragWidget &board, const QByteArray &reply);
    ServiceFixture m_service;
};

void TestTaskDragWidget::init()
{
    QVERIFY(m_service.start());
    setCurrentProjectId(kProject);
}

void TestTaskDragWidget::cleanup()
{
    setCurrentProjectId(0);
}

// Brings a board to a settled state for the tests: the service has answered and the columns are
// built. Returns false if either wait runs past its 5 seconds, so callers must check the result.
bool TestTaskDragWidget::showBoard(CTaskDragWidget &board, const QByteArray &reply)
{
    m_service.answer(summarytest::groupPath("findAllBoListByResource"), reply);
    board.resize(1600, 700);
    // Shown before the project is set, because a hidden board would not ask for its groups.
    board.show();
    QSignalSpy lists(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhlist);
    board.setProjectId(kProject, CSummaryManager::kProjectOwner);
    // The list's arrival is not enough, since the board may still be marked dirty. Columns read
    // before that mark clears could be the old ones.
    return lists.wait(5000) && QTest::qWaitFor([&board] { return !board.isDirty(); }, 5000);
}

void TestTaskDragWidget::hiddenBoardAsksNothing()
{
    CTaskDragWidget board;
    board.setProjectId(kProject, CSummaryManager::kProjectOwner);
    // Even a direct request for one group's tasks is dropped while the board is hidden.
    board.requestGroupTasks(kGroup, 0);
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(servicetest::sentPaths(m_service).isEmpty());
    // Asks whether the area would show if the board did. Plain isVisible() would be false for any
    // child of a hidden board and prove nothing.
    QVERIFY(!board.columnsArea()->isVisibleTo(&board));
    // The tab's activation asks whatever the board's visibility.
    board.reloadIfSet();
    const auto sent = m_service.requestsTo(summarytest::groupPath("findAllBoListByResource"));
    QCOMPARE(servicetest::headerText(sent.value(0), "resourceId"), QString::number(kProject));
}

void TestTaskDragWidget::columnsFollowTheCache()
{
    CTaskDragWidget board;
    // The manager numbers the groups in the order the service lists them.
    QVERIFY(showBoard(board, groups({{4200001, 0}, {4200002, 1}, {4200003, 2}})));
    QCOMPARE(columnIds(board), (QList<qint64> {4200001, 4200002, 4200003}));
    QVERIFY(board.columnsArea()->isVisible());
    // A column's tasks may appear later than the column itself, so their count is waited for.
    QTRY_COMPARE(board.columnOf(4200002)->list()->count(), 2);

    // The second group went and the third moved first.
    m_service.answer(summarytest::groupPath("findAllBoListByResource"), groups({{4200003, 0}, {4200001, 1}}));
    QSignalSpy lists(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhlist);
    // The project is already set, so this asks for the list again, and the columns must follow the
    // new reply.
    board.reloadIfSet();
    QVERIFY(lists.wait(5000));
    QTRY_VERIFY(!board.isDirty());
    QCOMPARE(columnIds(board), (QList<qint64> {4200003, 4200001}));
    // Looking up a group that has gone gives null rather than a stale column.
    QVERIFY(!board.columnOf(4200002));
}

void TestTaskDragWidget::releasedColumnStoresItsPlace_data()
{
    QTest::addColumn<int>("x"); // where the first column is released
    QTest::addColumn<QString>("target"); // "": no request; "none": no target
    QTest::addColumn<QList<qint64>>("order");
    // At 350 px a column, 700 is where the third slot begins. The first column lands there and the
    // second and third move left; the target is the group that held the slot, 4200003, not the one
    // that ends up beside it.
    QTest::newRow("over the third slot")
        << 700 << "4200003" << QList<qint64> {4200002, 4200003, 4200001, 4200004};
    // Past the last column there is no group to name, so the request goes out without a target and
    // the column becomes the last.
    QTest::newRow("at the far right") << 5000 << "none" << QList<qint64> {4200002, 4200003, 4200004, 4200001};
    // 10 px is still within the column's own slot, so the order stays and nothing is stored.
    QTest::newRow("where it started") << 10 << "" << QList<qint64> {4200001, 4200002, 4200003, 4200004};
}

void TestTaskDragWidget::releasedColumnStoresItsPlace()
{
    QFETCH(int, x);
    QFETCH(QString, target);
    QFETCH(QList<qint64>, order);
    CTaskDragWidget board;
    QVERIFY(showBoard(board, groups({{4200001, 0}, {4200002, 1}, {4200003, 2}, {4200004, 3}})));
    m_service.answer(summarytest::groupPath("changeOrderNo"), "true");
    // The slot is worked out from the column's position, so the layout must have reached its full
    // width, 4 * 350 = 1400, before the column is moved.
    QTRY_VERIFY(board.columnsArea()->width() >= 4 * 350);
    CTaskWidget *first = board.columns().first();
    // Moving the column and emitting its release signal takes the place of a drag with the mouse.
    first->move(x, 0);
    emit first->release_signal();
    // Checked right after the release, with no wait: the board reorders its columns itself before
    // the service has answered.
    QCOMPARE(columnIds(board), order);
    if (target.isEmpty()) {
        QVERIFY(servicetest::settleReplies(m_service));
        // Only the order request must be absent; the list was already asked for when the board was
        // shown, so the sent paths are not empty.
        QVERIFY(!servicetest::sentPaths(m_service).contains(summarytest::groupPath("changeOrderNo")));
        return;
    }
    const auto sent = m_service.requestsTo(summarytest::groupPath("changeOrderNo"));
    QCOMPARE(servicetest::headerText(sent.value(0), "sourceId"), QStringLiteral("4200001"));
    // A header that was not sent reads as empty text, which is what the row without a target
    // expects.
    QCOMPARE(servicetest::headerText(sent.value(0), "targetId"), target == "none" ? QString() : target);
}

void TestTaskDragWidget::pushesReloadTheBoardsWay_data()
{
    QTest::addColumn<qint64>("itemId");
    QTest::addColumn<int>("behType");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // These rows check the value that sets the board's request apart, here the resourceType sent
    // with the list and further down the page size, and not just the path.
    QTest::newRow("groups changed: the board's own list")
        << qint64(0) << 20001002 << summarytest::groupPath("findAllBoListByResource") << "resourceType"
        << "10010001";
    QTest::newRow("one group changed")
        << qint64(0) << 20001003 << summarytest::groupPath("findBo") << "id" << QString::number(kGroup);
    QTest::newRow("a group's tasks changed: a page of 1000")
        << qint64(4110101) << 10002001 << summarytest::itemPath("findItemListBySummary") << "pageSize"
        << "1000";
    QTest::newRow("one task changed")
        << qint64(4110101) << 10002009 << summarytest::itemPath("findBo") << "id"
        << "4110101";
}

void TestTaskDragWidget::pushesReloadTheBoardsWay()
{
    QFETCH(qint64, itemId);
    QFETCH(int, behType);
    QFETCH(QString, path);
    QFETCH(QString, key);
    QFETCH(QString, value);
    CTaskDragWidget board;
    QVERIFY(showBoard(board, groups({{kGroup, 0}})));
    QVERIFY(servicetest::flushRequests(m_service));
    BehSummaryBean push;
    push.taskId = kProject;
    push.summaryId = kGroup;
    push.itemId = itemId;
    push.behType = behType;
    // Showing the board may already have sent requests to this path, so they are counted first.
    // With one sent before, two are waited for and the push's own is at index 1.
    const int before = m_service.server.requestsTo(path).size();
    emit CDataSyncManager::instance()->signal_syncTask(push);
    const auto sent = m_service.requestsTo(path, before + 1);
    QCOMPARE(servicetest::headerText(sent.value(before), key.toLatin1().constData()), value);
}

void TestTaskDragWidget::screenshot()
{
    CTaskDragWidget board;
    QVERIFY(showBoard(board, groups({{4200001, 0}, {4200002, 1}, {4200003, 2}})));
    QTRY_VERIFY(board.columnsArea()->width() >= 3 * 350);
    // Waits until the last column has both its tasks, so that the picture does not show it still
    // empty.
    QTRY_COMPARE(board.columns().last()->list()->count(), 2);
    QVERIFY(orvtest::saveWindowShot(&board, QStringLiteral("board_columns")));
}

ORV_TEST_CLASS(TestTaskDragWidget, "net");

#include "tst_ctaskdragwidget.moc"
