// The droppable card lists: where a drop lands and what the order request
// names (plain maths as a table), a drop between two real lists that shows
// the card at once and reaches the service, a card dropped on itself, the
// press window that picks one drag row, and the drop lock given back after
// a drag.
#include "boardfixture.h"

#include <projects/board/cdroplistwidget.h>
#include <projects/board/cmimedata.h>
#include <projects/board/ctaskitem.h>
#include <projects/board/dropmaths.h>
#include <projects/currentproject.h>

#include <support/testregistry.h>

#include <QtTest>

#include <memory>

using namespace boardtest;
using servicetest::ServiceFixture;

namespace {

// Card ids count up from here in the list dropped on, so its third card is kFirstTask + 2. The
// second list of a board starts at 4110301, which keeps the two id ranges apart.
constexpr qint64 kFirstTask = 4110201;

// A list of `n` cards of the user's own tasks, laid out on screen (the list
// makes the cards of its rows as a column does).
void fill(CDropListWidget &list, qint64 groupId, int n, qint64 firstId)
{
    list.setSummaryId(groupId);
    // Captures the group by value because the list keeps this function and may call it after fill
    // has returned. It serves both a new card and a refilled one, so both end up showing the same
    // thing.
    const auto show = [groupId](CTaskItem *card, QListWidgetItem *row) {
        card->setGroup(groupId, 10010001);
        ScheduleItemBean bean = task(row->data(CDropListWidget::kTaskIdRole).toLongLong());
        // task() puts each bean in kGroup; without this line the cards of the other list would
        // claim the wrong group.
        bean.resourceId = groupId;
        card->setTask(bean);
        return true;
    };
    list.setCardMaker([&list, show](QListWidgetItem *row) {
        auto *card = new CTaskItem(list.viewport());
        show(card, row);
        return card;
    });
    list.setCardRefill(show);
    for (int i = 0; i < n; ++i) {
        // Padded to five digits so that text order is row order: the first row gets 00001.
        auto *row = new QListWidgetItem(QString::asprintf("%05d", i + 1));
        row->setSizeHint(QSize(0, CDropListWidget::kRowHeight));
        row->setData(CDropListWidget::kTaskIdRole, firstId + i);
        list.addItem(row);
    }
    // Comes last because making a card reads the task id from its row, so the callbacks and the
    // filled rows must be in place.
    list.bindRowsInView();
}

// Task ids from top to bottom; comparing the whole list catches a lost or doubled card as well as
// a changed order.
QList<qint64> ids(const CDropListWidget &list)
{
    QList<qint64> out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->data(CDropListWidget::kTaskIdRole).toLongLong();
    return out;
}

QPoint inRow(const CDropListWidget &list, int row, bool lowerHalf)
{
    // The rectangle is in viewport coordinates, as mouse presses and drops expect. The row must
    // exist and the list be laid out. Five pixels in from the edge keeps the point on the card and
    // clearly in the wanted half.
    const QRect rect = list.visualItemRect(list.item(row));
    return QPoint(rect.center().x(), lowerHalf ? rect.bottom() - 5 : rect.top() + 5);
}

// The bean's own resourceId is kGroup whatever fromGroup says; the group the drag comes from
// travels separately, in setGroupId.
std::unique_ptr<CMimeData> dragOf(qint64 taskId, qint64 fromGroup)
{
    auto data = std::make_unique<CMimeData>();
    data->setGroupId(fromGroup);
    data->setResourceType(10010001);
    data->setTask(task(taskId));
    return data;
}

} // namespace

class TestDropListWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void insertRow_data();
    void insertRow();
    void dropShowsTheCardAndAsksTheOrder_data();
    void dropShowsTheCardAndAsksTheOrder();
    void cardOnItselfIsRefused();
    void pressWindowPicksOneDragRow();
    void dragGivesTheLockBack();
    void dragDataDeclaresNoFormat();

private:
    ServiceFixture m_service;
    // The time the lists read, in milliseconds. It moves only when a test adds to it, so two
    // presses in a row happen at the same instant.
    qint64 m_now = 1000000;
};

void TestDropListWidget::init()
{
    QVERIFY(m_service.start());
    setCurrentProjectId(kProject);
    // Each case starts a second after the last press of the one before.
    m_now += 1000;
    CDropListWidget::setClock([this] { return m_now; });
}

void TestDropListWidget::cleanup()
{
    setCurrentProjectId(0);
    // The clock is static and its function points into this object, so it must not stay set after
    // the case.
    CDropListWidget::setClock(nullptr);
}

void TestDropListWidget::insertRow_data()
{
    // The row under the pointer, or -1 for none. Row 2 gives 3 in its lower half (after it) and 2
    // in its upper half (before it); with no row the card goes to the end, at count.
    QTest::addColumn<int>("under");
    QTest::addColumn<bool>("lowerHalf");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("row");
    QTest::newRow("lower half of the third card") << 2 << true << 5 << 3;
    QTest::newRow("upper half of the third card") << 2 << false << 5 << 2;
    QTest::newRow("lower half of the last card") << 4 << true << 5 << 5;
    QTest::newRow("below the last card") << -1 << false << 5 << 5;
    QTest::newRow("empty list") << -1 << false << 0 << 0;
}

void TestDropListWidget::insertRow()
{
    QFETCH(int, under);
    QFETCH(bool, lowerHalf);
    QFETCH(int, count);
    QTEST(dropmaths::insertRow(under, lowerHalf, count), "row");
    QCOMPARE(dropmaths::targetGroup(true, kGroup), qint64(0));
    QCOMPARE(dropmaths::targetGroup(false, kGroup), kGroup);
}

void TestDropListWidget::dropShowsTheCardAndAsksTheOrder_data()
{
    QTest::addColumn<bool>("sameList");
    QTest::addColumn<int>("row"); // -1: below the last card
    QTest::addColumn<bool>("lowerHalf");
    QTest::addColumn<int>("insertedAt");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("targetGroup");
    // Both halves of the third card name that same card as target; only the row where the card
    // appears differs, 3 or 2.
    QTest::newRow("other list, lower half of the third")
        << false << 2 << true << 3 << QString::number(kFirstTask + 2) << QString::number(kOtherGroup);
    QTest::newRow("other list, upper half of the third")
        << false << 2 << false << 2 << QString::number(kFirstTask + 2) << QString::number(kOtherGroup);
    // With no card under the pointer the target is empty and the card becomes the fifth, at index
    // 4.
    QTest::newRow("other list, below the last")
        << false << -1 << false << 4 << QString() << QString::number(kOtherGroup);
    // Within one list the group stays empty, since the card does not change groups.
    QTest::newRow("same list, upper half of the first")
        << true << 0 << false << 0 << QString::number(kFirstTask) << QString();
}

void TestDropListWidget::dropShowsTheCardAndAsksTheOrder()
{
    QFETCH(bool, sameList);
    QFETCH(int, row);
    QFETCH(bool, lowerHalf);
    QFETCH(int, insertedAt);
    QFETCH(QString, target);
    QFETCH(QString, targetGroup);
    QWidget board;
    board.resize(720, 400);
    auto *from = new CDropListWidget(&board);
    auto *to = new CDropListWidget(&board);
    from->setGeometry(0, 0, 340, 400);
    to->setGeometry(360, 0, 340, 400);
    fill(*from, kGroup, 3, 4110301);
    fill(*to, kOtherGroup, 4, kFirstTask);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    CDropListWidget *source = sameList ? to : from;
    // The fourth card of the target list itself, or the second of the other list.
    const qint64 dragged = sameList ? kFirstTask + 3 : 4110302;
    QSignalSpy updated(to, &CDropListWidget::signal_updateItems);
    // The fixed point counts as below the last card only while four rows end above y 390; a taller
    // row or a longer list needs another point.
    const QPoint at = row < 0 ? QPoint(100, 390) : inRow(*to, row, lowerHalf);
    QVERIFY(to->dropCard(source, *dragOf(dragged, sameList ? kOtherGroup : kGroup), at));
    QCOMPARE(updated.count(), 1);
    // At once, before any answer.
    QCOMPARE(to->item(insertedAt)->data(CDropListWidget::kTaskIdRole).toLongLong(), dragged);
    // The row must hold a real card showing the moved task, not just its id.
    QCOMPARE(to->cardAt(insertedAt)->task().id, dragged);
    const auto sent = m_service.requestsTo(itemPath("changeOrderNo"));
    QCOMPARE(servicetest::headerText(sent.value(0), "sourceId"), QString::number(dragged));
    QCOMPARE(servicetest::headerText(sent.value(0), "targetId"), target);
    QCOMPARE(servicetest::headerText(sent.value(0), "targetSummaryId"), targetGroup);
}

void TestDropListWidget::cardOnItselfIsRefused()
{
    CDropListWidget list;
    list.resize(340, 400);
    fill(list, kGroup, 3, kFirstTask);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QTest::mousePress(list.viewport(), Qt::LeftButton, Qt::NoModifier, inRow(list, 1, false));
    QCOMPARE(list.dragRow(), list.item(1));
    // By position alone the lower half of row 1 would mean inserting at row 2; the drop is refused
    // because the card under the pointer is the dragged one.
    QVERIFY(!list.dropCard(&list, *dragOf(kFirstTask + 1, kGroup), inRow(list, 1, true)));
    QCOMPARE(ids(list), (QList<qint64> {kFirstTask, kFirstTask + 1, kFirstTask + 2}));
    // That no request was sent can only be judged once outstanding traffic has settled.
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(m_service.server.requestsTo(itemPath("changeOrderNo")).isEmpty());
}

void TestDropListWidget::pressWindowPicksOneDragRow()
{
    QWidget board;
    board.resize(720, 400);
    auto *first = new CDropListWidget(&board);
    auto *second = new CDropListWidget(&board);
    first->setGeometry(0, 0, 340, 400);
    second->setGeometry(360, 0, 340, 400);
    fill(*first, kGroup, 2, kFirstTask);
    fill(*second, kOtherGroup, 2, 4110301);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    QTest::mousePress(first->viewport(), Qt::LeftButton, Qt::NoModifier, inRow(*first, 0, false));
    // The clock has not moved, so this press falls in the window opened by the first, although it
    // lands on another list: the window is shared between lists.
    QTest::mousePress(second->viewport(), Qt::LeftButton, Qt::NoModifier, inRow(*second, 1, false));
    QCOMPARE(first->dragRow(), first->item(0));
    QVERIFY(!second->dragRow());
    // The press still selects.
    QCOMPARE(second->currentRow(), 1);
    // One millisecond past half a second, after which a press picks a drag row again.
    m_now += 501;
    QTest::mousePress(second->viewport(), Qt::LeftButton, Qt::NoModifier, inRow(*second, 1, false));
    QCOMPARE(second->dragRow(), second->item(1));
}

// The offscreen platform ends every drag at once without a drop; the lock
// must be free again and the dragged card still in its list.
void TestDropListWidget::dragGivesTheLockBack()
{
    CDropListWidget list;
    list.resize(340, 400);
    fill(list, kGroup, 2, kFirstTask);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // The lock is shared by all lists; it has to be free beforehand for the check after the drag
    // to say anything about this drag.
    QVERIFY(QTest::qWaitFor([] { return CDropListWidget::dropLockFree(); }));
    QTest::mousePress(list.viewport(), Qt::LeftButton, Qt::NoModifier, inRow(list, 0, false));
    QVERIFY(list.dragRow());
    list.startCardDrag();
    // Checked without waiting: the lock and the drag row must be given up by the time
    // startCardDrag returns.
    QVERIFY(CDropListWidget::dropLockFree());
    QVERIFY(!list.dragRow());
    QCOMPARE(ids(list), (QList<qint64> {kFirstTask, kFirstTask + 1}));
}

void TestDropListWidget::dragDataDeclaresNoFormat()
{
    const auto data = dragOf(kFirstTask, kGroup);
    // With no format declared, a drop target looking for text or links finds nothing; the task is
    // read from the object itself.
    QVERIFY(data->formats().isEmpty());
    QCOMPARE(data->task().id, kFirstTask);
}

ORV_TEST_CLASS(TestDropListWidget, "net");

#include "tst_cdroplistwidget.moc"
