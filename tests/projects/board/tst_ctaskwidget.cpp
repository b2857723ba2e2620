// A board column against the real task manager and the loopback service:
// the rows it builds from the cache (order keys, hidden tasks, cards only
// for rows in view), who may drag it or open its menu, and the header
// click that fetches the group and opens its statistics or tells it is
// gone, and a task saved or copied into the group joining the column.
#include "boardfixture.h"

#include <projects/board/cdroplistwidget.h>
#include <projects/board/ctaskcontrolwidget.h>
#include <projects/board/ctaskitem.h>
#include <projects/board/ctaskwidget.h>
#include <projects/csummarymanager.h>
#include <projects/currentproject.h>
#include <projects/pages/cplanstatistics.h>
#include <projects/summaryfixture.h>
#include <projects/task/ctaskeditwidget.h>
#include <projects/task/ctaskinfowidget.h>

#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/ctipmessage.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace boardtest;
using servicetest::ServiceFixture;

namespace {

// The notice of a group that is gone (a message tip of its own).
QString currentNotice()
{
    // Returns an empty string when no message tip is up, so a comparison with the expected text
    // fails cleanly instead of dereferencing null.
    return CTools::currentTipMessage() ? CTools::currentTipMessage()->text() : QString();
}

// A group of the given tasks: {id, orderNo, visibilityType, manager}.
struct Row
{
    // Tests fill this struct by position, so the field order matters: {4110009, 0, 1, 2001} is
    // task 4110009 with order 0, visibility 1 and manager 2001.
    qint64 id;
    int orderNo;
    int visibility;
    qint64 manager;
};

// Builds the service's answer for a list request: an array holding one group with its tasks. An
// empty row list gives a group with an empty itemList, which is enough for tests that only need
// the header.
QByteArray groupWith(qint64 groupId, qint64 creator, const QList<Row> &rows)
{
    QVariantList items;
    for (const Row &row : rows)
        items << QVariantMap {{"id", row.id}, {"title", QStringLiteral("任务%1").arg(row.id)},
            {"resourceId", groupId}, {"taskId", kProject}, {"orderNo", row.orderNo},
            {"visibilityType", row.visibility}, {"manager", row.manager}, {"emergencyGrade", 1}};
    // The two resourceId values differ by level: the group's names the project, while each task's
    // names the group and carries the project in taskId.
    const QVariantMap group {
        {"summaryBean",
            QVariantMap {{"id", groupId}, {"title", QStringLiteral("第二阶段：开发与联调")},
                {"resourceId", kProject}, {"resourceType", 10010001}, {"orderNo", 1},
                {"creatorId", creator}}},
        {"itemList", items}, {"memberList", QVariantList()}};
    return ServiceFixture::json(QVariantList {group});
}

// Reads the item texts from top to bottom. A row's text is its zero-padded order key, so the
// result shows both which rows exist and how they are sorted.
QStringList rowKeys(const CDropListWidget *list)
{
    QStringList keys;
    for (int r = 0; r < list->count(); ++r)
        keys << list->item(r)->text();
    return keys;
}

// Delivers the event straight to the target without hit testing, and synchronously, so the handler
// has finished when this returns. A release reports no held buttons, because the left one is
// already up by then.
void press(QWidget *target, QEvent::Type type)
{
    QMouseEvent event(type, QPointF(5, 5), target->mapToGlobal(QPoint(5, 5)), Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

// The managers behind these tests are singletons that outlive a single test, so init() and
// cleanup() reset the project id, the tip and the popup around each one. The group cache is not
// cleared here; a test that reads it calls load() first.
class TestTaskWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowsFollowTheCache();
    void cardsOnlyForRowsInView();
    void rightsOfCreatorAndOthers_data();
    void rightsOfCreatorAndOthers();
    void newTaskOpensTheEditorOfTheColumnsGroup();
    void headerClickOpensStatisticsOrTellsGone_data();
    void headerClickOpensStatisticsOrTellsGone();
    void aTaskStoredInTheGroupJoinsTheColumn_data();
    void aTaskStoredInTheGroupJoinsTheColumn();
    void holdingTheHeaderDragsTheColumn();
    void menuGoesWithTheColumn();
    void screenshot();

private:
    bool load(qint64 creator, const QList<Row> &rows);
    ScheduleSummaryBo cached() const;
    ServiceFixture m_service;
};

void TestTaskWidget::init()
{
    // When this check fails in init(), Qt Test does not run the test function that follows.
    QVERIFY(m_service.start());
    setCurrentProjectId(kProject);
    // A tip left by an earlier test would otherwise still be the current one when this test looks.
    if (CTools::currentTip())
        CTools::currentTip()->close();
}

void TestTaskWidget::cleanup()
{
    setCurrentProjectId(0);
    // Some tests end with a popup still open, such as the statistics that a header click brings
    // up.
    if (QWidget *popup = CWidgetManager::instance()->currentPopup())
        popup->close();
}

// Fills the manager's cache through a real request, and may be called again within a test to
// replace the answer. Returns false when no list signal comes within five seconds, so callers wrap
// it in QVERIFY.
bool TestTaskWidget::load(qint64 creator, const QList<Row> &rows)
{
    m_service.answer(summarytest::groupPath("findAllBoListByResource"), groupWith(kGroup, creator, rows));
    // The spy has to exist before the request is sent, or it could miss the answer's signal.
    QSignalSpy lists(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhlist);
    CSummaryManager::instance()->findSummaryList(kProject, CSummaryManager::kProjectOwner);
    return lists.wait(5000);
}

// Hands out the manager's copy of the group instead of the data the test wrote, so the column gets
// what the manager made of the answer. The lookup's result is not checked, so load() must have
// succeeded before.
ScheduleSummaryBo TestTaskWidget::cached() const
{
    ScheduleSummaryBo group;
    CSummaryManager::instance()->findItem(kGroup, group);
    return group;
}

void TestTaskWidget::rowsFollowTheCache()
{
    // The manager numbers the tasks in the service's order; another
    // person's task that only its participants may see gets no row.
    QVERIFY(load(servicetest::kUserId,
        {{4110003, 0, 0, 2001}, {4110001, 0, 0, 2001}, {4110002, 0, 0, 2001}, {4110009, 0, 1, 2001},
            {4110004, 0, 0, 2001}}));
    CTaskWidget column;
    column.setOwner(kProject, CSummaryManager::kProjectOwner);
    column.resize(350, 600);
    column.setGroup(cached());
    column.show();
    // Rows are built later from the event loop; until then the column reports itself dirty, and
    // counting rows would be too early.
    QTRY_VERIFY(!column.isDirty());
    // All five tasks were sent with order 0, so the keys come from their positions. Hidden task
    // 4110009 sits at position 3 and keeps that number, which is why 00003 is missing and 4110004
    // gets 00004.
    QCOMPARE(rowKeys(column.list()), (QStringList {"00000", "00001", "00002", "00004"}));
    QCOMPARE(column.list()->item(0)->data(CDropListWidget::kTaskIdRole).toLongLong(), 4110003);

    // A later list without a task drops its row and reorders the others.
    QVERIFY(load(servicetest::kUserId, {{4110002, 0, 0, 2001}, {4110001, 0, 0, 2001}}));
    column.updateGroup(cached());
    QTRY_VERIFY(!column.isDirty());
    // Keys start again from the new list: 4110002 moves from 00002 to 00000, 4110001 stays at
    // 00001, and 4110003 is gone.
    QCOMPARE(rowKeys(column.list()), (QStringList {"00000", "00001"}));
    QCOMPARE(column.list()->cardAt(1)->task().id, 4110001);
    QCOMPARE(column.list()->cardAt(0)->task().id, 4110002);
}

void TestTaskWidget::cardsOnlyForRowsInView()
{
    QList<Row> rows;
    // Row number, order and id run in step, so row 999 must show task 4300999.
    for (int i = 0; i < 1000; ++i)
        rows << Row {4300000 + i, i, 0, servicetest::kUserId};
    QVERIFY(load(servicetest::kUserId, rows));
    CTaskWidget column;
    column.setOwner(kProject, CSummaryManager::kProjectOwner);
    column.resize(350, 700);
    column.setGroup(cached());
    column.show();
    QTRY_VERIFY(!column.isDirty());
    // Counts the card widgets that exist under the viewport, whether visible or hidden, so spare
    // cards kept for reuse are included.
    auto cards = [&] { return column.list()->viewport()->findChildren<CTaskItem *>().size(); };
    QCOMPARE(column.list()->count(), 1000);
    // All 1000 rows exist as list items, but a column 700 px high may hold only a few dozen
    // widgets. The count is printed on failure.
    QVERIFY2(cards() < 30, qPrintable(QString::number(cards())));
    QVERIFY(column.list()->cardAt(0));
    const int made = cards();
    column.list()->scrollToBottom();
    QVERIFY(column.list()->cardAt(999));
    QCOMPARE(column.list()->cardAt(999)->task().id, 4300999);
    QTRY_VERIFY(cards() < 60);
    // The cards at the bottom are those made at the top, filled again.
    QCOMPARE(cards(), made);
    for (int row = 990; row < 1000; ++row) {
        CTaskItem *card = column.list()->cardAt(row);
        QVERIFY(card && card->isVisible());
        QCOMPARE(card->task().id, qint64(4300000 + row));
        // A reused card must also be moved to its new row; the right task at the old position
        // would fail here.
        QCOMPARE(card->geometry().top(), column.list()->visualItemRect(column.list()->item(row)).top());
    }
    // The first row has given up its card by now, so asking for it yields null.
    QVERIFY(!column.list()->cardAt(0));
    // And back at the top.
    column.list()->scrollToTop();
    QVERIFY(column.list()->cardAt(0));
    QCOMPARE(column.list()->cardAt(0)->task().id, qint64(4300000));
    QCOMPARE(cards(), made);
}

void TestTaskWidget::rightsOfCreatorAndOthers_data()
{
    QTest::addColumn<qint64>("creator");
    QTest::addColumn<bool>("manages");
    QTest::newRow("the user made the group") << servicetest::kUserId << true;
    // The cast is needed because Qt Test requires the value's type to match the column's qint64
    // exactly; a plain int literal would not.
    QTest::newRow("someone else's group, no administrator") << qint64(2001) << false;
}

void TestTaskWidget::rightsOfCreatorAndOthers()
{
    QFETCH(qint64, creator);
    QFETCH(bool, manages);
    QVERIFY(load(creator, {}));
    CTaskWidget column;
    column.setOwner(kProject, CSummaryManager::kProjectOwner);
    column.setGroup(cached());
    column.show();
    QCOMPARE(column.menuIcon()->isVisible(), manages);
    press(column.titleLabel(), QEvent::MouseButtonPress);
    // Only a manager's press starts the hold timer that can turn into a drag. The release right
    // below comes before it expires, so the press counts as a click.
    QCOMPARE(column.holdTimer()->isActive(), manages);
    press(column.titleLabel(), QEvent::MouseButtonRelease);
    // A manager's click asks for the group; anyone else's press passed on.
    if (manages)
        QCOMPARE(m_service.requestsTo(summarytest::groupPath("findBo")).size(), 1);
}

void TestTaskWidget::newTaskOpensTheEditorOfTheColumnsGroup()
{
    QVERIFY(load(servicetest::kUserId, {{4110001, 1, 0, 2001}}));
    CTaskWidget column;
    column.setOwner(kProject, CSummaryManager::kProjectOwner);
    column.setGroup(cached());
    column.show();
    column.findChild<QPushButton *>(QStringLiteral("pushButton_2"))->click();
    auto *dialog = qobject_cast<CTaskInfoWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(dialog);
    QCOMPARE(dialog->editPage()->groupId(), kGroup);
    // Asks whether the page would show once the dialog does, so the check does not depend on the
    // dialog itself being on screen.
    QVERIFY(dialog->editPage()->isVisibleTo(dialog));
    dialog->close();
}

void TestTaskWidget::headerClickOpensStatisticsOrTellsGone_data()
{
    QTest::addColumn<bool>("gone");
    QTest::newRow("the group exists: its statistics open") << false;
    QTest::newRow("the group was deleted: tip and signal") << true;
}

void TestTaskWidget::headerClickOpensStatisticsOrTellsGone()
{
    QFETCH(bool, gone);
    QVERIFY(load(servicetest::kUserId, {{4110001, 1, 0, 2001}}));
    CTaskWidget column;
    column.setOwner(kProject, CSummaryManager::kProjectOwner);
    column.setGroup(cached());
    column.show();
    // A deleted group is answered with an empty summaryBean, not with an error, and the column has
    // to recognise it from that.
    if (gone)
        m_service.answer(summarytest::groupPath("findBo"),
            ServiceFixture::json(QVariantMap {{"summaryBean", QVariantMap()}, {"itemList", QVariantList()},
                {"memberList", QVariantList()}}));
    else
        m_service.answer(
            summarytest::groupPath("findBo"), summarytest::groupEntry(kGroup, kProject, {4110001}));
    QSignalSpy deleted(&column, &CTaskWidget::signal_rwjhdeleted);
    press(column.titleLabel(), QEvent::MouseButtonPress);
    press(column.titleLabel(), QEvent::MouseButtonRelease);
    // Press and release follow each other at once, far inside the hold time, so no drag may have
    // begun.
    QVERIFY(!column.dragMode());
    if (gone) {
        QVERIFY(deleted.wait(5000));
        QCOMPARE(currentNotice(), QStringLiteral("无法访问，因为当前任务组已被删除！"));
    } else {
        QTRY_VERIFY(qobject_cast<CPlanStatistics *>(CWidgetManager::instance()->currentPopup()));
        QCOMPARE(deleted.count(), 0);
        // The fetched group is titled 任务组 plus its id, unlike the title groupWith() gave the
        // cached one, so this proves the header was refreshed from the answer.
        QCOMPARE(column.titleLabel()->toolTip(), QStringLiteral("任务组%1").arg(kGroup));
    }
}

void TestTaskWidget::aTaskStoredInTheGroupJoinsTheColumn_data()
{
    QTest::addColumn<bool>("copied");
    QTest::addColumn<qint64>("group");
    QTest::addColumn<bool>("joins");
    QTest::newRow("saved from the task dialog") << false << kGroup << true;
    QTest::newRow("copied into the group") << true << kGroup << true;
    QTest::newRow("saved into another group") << false << kOtherGroup << false;
}

// The task dialog saves a new task with an update of the task it made
// first; no list request follows, the column takes it from the answer.
void TestTaskWidget::aTaskStoredInTheGroupJoinsTheColumn()
{
    QFETCH(bool, copied);
    QFETCH(qint64, group);
    QFETCH(bool, joins);
    QVERIFY(load(servicetest::kUserId, {{4110001, 1, 0, 2001}}));
    CTaskWidget column;
    column.setOwner(kProject, CSummaryManager::kProjectOwner);
    column.resize(350, 600);
    column.setGroup(cached());
    column.show();
    QTRY_VERIFY(!column.isDirty());
    QCOMPARE(column.list()->count(), 1);

    // Task 4110077 is not in the loaded list, and order 2 places it after the existing task's 1,
    // so a join shows up as a second row.
    ScheduleItemBean made = task(4110077);
    made.resourceId = group;
    made.orderNo = 2;
    CSummaryManager *tasks = CSummaryManager::instance();
    // A copy is requested with the source task's id and the target group; the new task's id is
    // known only from the answer. A save sends the finished task itself.
    if (copied) {
        m_service.answer(itemPath("copy"),
            ServiceFixture::json(QVariantMap {{"itemBean",
                QVariantMap {{"id", made.id}, {"title", made.title}, {"resourceId", group},
                    {"taskId", kProject}, {"orderNo", 2}, {"manager", made.manager}}}}));
        QSignalSpy added(tasks, &CSummaryManager::signal_response_addrwitem);
        tasks->copyItem(4110001, group);
        QVERIFY(added.wait(5000));
    } else {
        // The answer names the task's group, so the other group is a real
        // group of the project, not an unknown one.
        m_service.answer(itemPath("update"),
            ServiceFixture::json(
                QVariantMap {{"itemBean",
                                 QVariantMap {{"id", made.id}, {"title", made.title}, {"resourceId", group},
                                     {"taskId", kProject}, {"orderNo", 2}, {"manager", made.manager}}},
                    {"scheduleSummaryBean",
                        QVariantMap {{"id", group}, {"title", QStringLiteral("第三阶段：测试与试产")},
                            {"resourceId", kProject}}}}));
        QSignalSpy stored(tasks, &CSummaryManager::signal_response_updaterwitem);
        tasks->updateItem(made);
        QVERIFY(stored.wait(5000));
        QCOMPARE(stored.first().at(0).toLongLong(), group);
    }
    // Read right after the signal, before the postponed rebuild has run: joining marks the column
    // dirty, while a task stored in another group must leave it untouched.
    QCOMPARE(column.isDirty(), joins);
    QTRY_VERIFY(!column.isDirty());
    QCOMPARE(column.list()->count(), joins ? 2 : 1);
    // Proves that the new row came from the stored answer and not from a fresh fetch of the
    // group's tasks.
    QCOMPARE(m_service.requestsTo(itemPath("findItemListBySummary")).size(), 0);
}

void TestTaskWidget::holdingTheHeaderDragsTheColumn()
{
    QVERIFY(load(servicetest::kUserId, {}));
    QWidget board;
    board.resize(1200, 600);
    // The column belongs to the board, which deletes it, and its position is measured in the
    // board's coordinates, starting at the top left corner.
    auto *column = new CTaskWidget(&board);
    column->setOwner(kProject, CSummaryManager::kProjectOwner);
    column->setGroup(cached());
    board.show();
    QSignalSpy dragged(column, &CTaskWidget::drag_signal);
    QSignalSpy released(column, &CTaskWidget::release_signal);
    press(column->header(), QEvent::MouseButtonPress);
    QCOMPARE(column->holdTimer()->interval(), 500);
    // No release is sent, so the timer runs out and switches the column to drag mode. Two seconds
    // leave ample room for the 500 ms interval.
    QVERIFY(QSignalSpy(column->holdTimer(), &QTimer::timeout).wait(2000));
    QVERIFY(column->dragMode());
    // The column follows the mouse: 300 px to the right of the press.
    const QPoint pressedAt = column->header()->mapToGlobal(QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), pressedAt + QPoint(300, 0), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    // Once dragging, the column itself receives the mouse events, not the header. The local
    // position stays at (5, 5); only the global one moves by 300, giving the expected position
    // (300, 0).
    QCoreApplication::sendEvent(column, &move);
    QCOMPARE(dragged.count(), 1);
    QCOMPARE(column->pos(), QPoint(300, 0));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), column->mapToGlobal(QPoint(5, 5)),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(column, &release);
    QCOMPARE(released.count(), 1);
    QVERIFY(!column->dragMode());
    // No statistics were asked for: the hold turned the click into a drag.
    QCOMPARE(m_service.server.requestsTo(summarytest::groupPath("findBo")).size(), 0);
}

// Columns come and go with every rebuild; their menus live in the main
// window and must not pile up there.
void TestTaskWidget::menuGoesWithTheColumn()
{
    QWidget window;
    // The main window must be set before the column is made, since the column's menu takes it as
    // parent during construction.
    CWidgetManager::instance()->setMainWindow(&window);
    auto *column = new CTaskWidget;
    // A QPointer turns null when its object is destroyed, so it can be checked after the column is
    // deleted without touching freed memory.
    QPointer<CTaskControlWidget> menu = column->menu();
    QVERIFY(menu);
    QCOMPARE(menu->parentWidget(), &window);
    delete column;
    QVERIFY(!menu);
    // The window is local to this test, so the manager has to let go of it before it goes out of
    // scope.
    CWidgetManager::instance()->setMainWindow(nullptr);
}

void TestTaskWidget::screenshot()
{
    // One task is managed by the user and two by someone else, so the picture shows both kinds of
    // card.
    QVERIFY(load(servicetest::kUserId,
        {{4110001, 1, 0, servicetest::kUserId}, {4110002, 2, 0, 2001}, {4110003, 3, 0, 2001}}));
    CTaskWidget column;
    column.setOwner(kProject, CSummaryManager::kProjectOwner);
    column.resize(350, 420);
    column.setGroup(cached());
    column.show();
    QTRY_VERIFY(!column.isDirty());
    QVERIFY(orvtest::saveWindowShot(&column, QStringLiteral("board_column")));
}

ORV_TEST_CLASS(TestTaskWidget, "net");

#include "tst_ctaskwidget.moc"
