// The order a list shows its model's rows in, beside a plain vector of the
// same order: every position's row and every row's position after rows are
// appended, moved (also many into one place, so that its chunk splits),
// removed inside the model and at its end, inserted inside the model, after
// a whole new order and after the model is sorted, with the signal that
// rows moved for each of those.
#include <support/testregistry.h>
#include <widgets/lists/roworder.h>

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStringListModel>
#include <QtTest>

#include <algorithm>
#include <numeric>

namespace {

// Every position and every row answer as the vector says.
bool sameAs(const RowOrder &order, const QVector<int> &expected, QString *why)
{
    if (order.count() != expected.size()) {
        *why = QStringLiteral("count %1, expected %2").arg(order.count()).arg(expected.size());
        return false;
    }
    for (int at = 0; at < expected.size(); ++at) {
        if (order.rowAt(at) != expected.at(at) || order.positionOf(expected.at(at)) != at) {
            *why = QStringLiteral("position %1: row %2 (at %3), expected row %4")
                       .arg(at)
                       .arg(order.rowAt(at))
                       .arg(order.positionOf(expected.at(at)))
                       .arg(expected.at(at));
            return false;
        }
    }
    if (order.rowAt(-1) != -1 || order.rowAt(expected.size()) != -1 || order.positionOf(expected.size()) != -1
        || order.positionOf(-1) != -1) {
        *why = QStringLiteral("a place outside the rows answered");
        return false;
    }
    if (order.rows() != expected) {
        *why = QStringLiteral("rows() differs");
        return false;
    }
    return true;
}

void append(QStringListModel &model, int rows)
{
    const int at = model.rowCount();
    model.insertRows(at, rows);
    for (int i = 0; i < rows; ++i)
        model.setData(model.index(at + i), QString::number(at + i));
}

} // namespace

class TestRowOrder : public QObject
{
    Q_OBJECT
private slots:
    void followsEveryChangeOfOrderAndModel_data();
    void followsEveryChangeOfOrderAndModel();
};

void TestRowOrder::followsEveryChangeOfOrderAndModel_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("an empty model") << 0;
    QTest::newRow("fewer rows than a chunk") << 10;
    QTest::newRow("several chunks") << 1500;
}

void TestRowOrder::followsEveryChangeOfOrderAndModel()
{
    QFETCH(int, rows);
    QStringListModel model;
    append(model, rows);
    RowOrder order(&model);
    QSignalSpy reordered(&order, &RowOrder::reordered);
    QVector<int> expected(rows);
    std::iota(expected.begin(), expected.end(), 0);
    QString why;
    QVERIFY2(sameAs(order, expected, &why), qPrintable(why));

    // Appended rows show at the end, and move nothing.
    append(model, 40);
    for (int i = 0; i < 40; ++i)
        expected.append(rows + i);
    QVERIFY2(sameAs(order, expected, &why), qPrintable(why));
    QCOMPARE(reordered.count(), 0);

    // Moves anywhere, to the top and to the end.
    QRandomGenerator random(7);
    auto moveTo = [&](int row, int position) {
        order.move(row, position);
        expected.removeOne(row);
        expected.insert(std::min(position, int(expected.size())), row);
    };
    for (int i = 0; i < 300; ++i)
        moveTo(random.bounded(model.rowCount()), random.bounded(model.rowCount()));
    moveTo(expected.first(), model.rowCount());
    moveTo(expected.last(), 0);
    QVERIFY2(sameAs(order, expected, &why), qPrintable(why));
    QVERIFY(reordered.count() >= 302);
    // A row the model does not have moves nothing.
    order.move(model.rowCount(), 0);
    QVERIFY2(sameAs(order, expected, &why), qPrintable(why));

    // Many rows into one place: its chunk grows past twice its size and splits.
    for (int i = 0; i < 3 * RowOrder::kChunkRows && i < model.rowCount(); ++i)
        moveTo(expected.last(), 1);
    QVERIFY2(sameAs(order, expected, &why), qPrintable(why));

    // Rows removed from the model: the rows after them are numbered anew.
    int moved = reordered.count();
    const int first = model.rowCount() / 3;
    const int removed = std::min(25, model.rowCount() - first);
    model.removeRows(first, removed);
    QVector<int> kept;
    for (int row : qAsConst(expected)) {
        if (row < first)
            kept << row;
        else if (row >= first + removed)
            kept << row - removed;
    }
    expected = kept;
    QVERIFY2(sameAs(order, expected, &why), qPrintable(why));
    QCOMPARE(reordered.count(), ++moved);

    // The model's last rows removed (a loading row at the end of a list).
    const int lastRow = model.rowCount() - 1;
    model.removeRows(lastRow - 1, 2);
    expected.removeOne(lastRow);
    expected.removeOne(lastRow - 1);
    QVERIFY2(sameAs(order, expected, &why), qPrintable(why));
    QCOMPARE(reordered.count(), ++moved);
    append(model, 1);
    expected.append(model.rowCount() - 1);
    QVERIFY2(sameAs(order, expected, &why), qPrintable(why));

    // Rows inserted inside the model show at the end.
    const int inside = model.rowCount() / 2;
    model.insertRows(inside, 3);
    for (int &row : expected) {
        if (row >= inside)
            row += 3;
    }
    expected << inside << inside + 1 << inside + 2;
    QVERIFY2(sameAs(order, expected, &why), qPrintable(why));
    QCOMPARE(reordered.count(), ++moved);

    // A whole order, then one more row appended after it.
    std::reverse(expected.begin(), expected.end());
    order.setOrder(expected);
    QCOMPARE(reordered.count(), ++moved);
    append(model, 1);
    expected << model.rowCount() - 1;
    QVERIFY2(sameAs(order, expected, &why), qPrintable(why));

    // A sort of the model shows the model's order again.
    model.sort(0, Qt::DescendingOrder);
    expected.resize(model.rowCount());
    std::iota(expected.begin(), expected.end(), 0);
    QVERIFY2(sameAs(order, expected, &why), qPrintable(why));
    QCOMPARE(reordered.count(), ++moved);
}

ORV_TEST_CLASS(TestRowOrder);
#include "tst_roworder.moc"
