// The board's column placement: the slots while a column is dragged, where
// it lands when released and which group the order request names, and the
// sort key of card rows.
#include <projects/board/boardmaths.h>

#include <support/testregistry.h>

#include <QtTest>

using namespace boardmaths;

class TestBoardMaths : public QObject
{
    Q_OBJECT

private slots:
    void dragSlots_data();
    void dragSlots();
    void release_data();
    void release();
    void orderKeysSortByNumber();
};

void TestBoardMaths::dragSlots_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QList<int>>("others"); // slots of columns 0..3 while column 0 is dragged
    QTest::newRow("first of four to x 700") << 700 << 2 << QList<int> {0, 0, 1, 3};
    QTest::newRow("barely moved") << 100 << 0 << QList<int> {0, 1, 2, 3};
    QTest::newRow("left of the board") << -200 << 0 << QList<int> {0, 1, 2, 3};
    QTest::newRow("far right") << 1200 << 3 << QList<int> {0, 0, 1, 2};
}

void TestBoardMaths::dragSlots()
{
    QFETCH(int, x);
    QFETCH(QList<int>, others);
    const int slot = dragSlot(x);
    QTEST(slot, "slot");
    for (int j = 1; j < others.size(); ++j)
        QCOMPARE(slotWhileDragging(j, 0, slot), others.at(j));
}

void TestBoardMaths::release_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("index");
    QTest::addColumn<qint64>("target"); // -1: nothing sent
    QTest::newRow("first of four at x 700") << 700 << 0 << 2 << qint64(13);
    QTest::newRow("first of four at the far right") << 5000 << 0 << 3 << qint64(0);
    QTest::newRow("where it started") << 20 << 0 << 0 << qint64(-1);
    QTest::newRow("last to the front") << -80 << 3 << 0 << qint64(11);
}

void TestBoardMaths::release()
{
    QFETCH(int, x);
    QFETCH(int, from);
    const QList<qint64> ids {11, 12, 13, 14};
    const int index = releaseIndex(x, 350, 4 * 360, ids.size());
    QTEST(index, "index");
    QTEST(orderTarget(ids, from, index), "target");
}

void TestBoardMaths::orderKeysSortByNumber()
{
    QStringList keys {orderKey(100), orderKey(7), orderKey(12)};
    keys.sort();
    QCOMPARE(keys, (QStringList {"00007", "00012", "00100"}));
    // Beyond five digits the key is longer and sorts as text.
    QCOMPARE(orderKey(123456), QStringLiteral("123456"));
}

ORV_TEST_CLASS(TestBoardMaths);

#include "tst_boardmaths.moc"
