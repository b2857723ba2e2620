// The row operations of lists with ids in role 257 and selectable row
// widgets: a table of lists (fake rows: selected, unselected, plain widgets,
// no widget, the loading row) and what each operation finds or removes.
#include <app/mainwindow/ccomlistwidgethelper.h>
#include <support/testregistry.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/iselectableitem.h>

#include <QPointer>
#include <QtTest>

namespace {

// Stands in for a real row: a widget that also carries the selection interface. The helper has to
// tell it from a plain QWidget, which can sit in the same list but has no selected state.
class FakeRow : public QWidget, public ISelectAbleItem
{
public:
    explicit FakeRow(bool selected)
        : m_selected(selected)
    {
    }
    void setSelected(bool selected, bool) override { m_selected = selected; }
    bool isSelected() override { return m_selected; }

private:
    bool m_selected;
};

// A list of rows described as "id:kind": kind s selected, u unselected,
// p a plain widget, n no widget; "L" is the loading row.
class Fixture
{
public:
    // Reads the description from left to right and appends in that order, so "5:u 7:s L" gives
    // rows 0 and 1 and then the loading row. Every entry other than L needs both an id and a kind,
    // because the kind's first character is taken unchecked.
    explicit Fixture(const QString &rows)
    {
        helper.listWidget = &list;
        for (const QString &row : rows.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (row == QLatin1String("L")) {
                list.showLoadingRow();
                continue;
            }
            const qint64 id = row.section(QLatin1Char(':'), 0, 0).toLongLong();
            const QChar kind = row.section(QLatin1Char(':'), 1, 1).at(0);
            // Building the item with the list as parent appends it and makes the list its owner.
            auto *item = new QListWidgetItem(&list);
            item->setData(CComListWidgetHelper::kRecordIdRole, id);
            QWidget *widget = nullptr;
            if (kind == QLatin1Char('s') || kind == QLatin1Char('u'))
                widget = new FakeRow(kind == QLatin1Char('s'));
            else if (kind == QLatin1Char('p'))
                widget = new QWidget;
            if (widget) {
                list.setItemWidget(item, widget);
                // The list owns the widget once it is set on an item. The QPointer lets the
                // fixture see later whether the widget was deleted, without keeping it alive.
                widgets.append(widget);
            }
        }
    }
    // The rows left, as "id" per row, the loading row as "L".
    QString rows() const
    {
        // The loading row is recognised by its pointer, not by its id: it carries none, so it
        // reads as 0 and would look like a real row with id 0.
        QStringList out;
        for (int i = 0; i < list.count(); ++i)
            out << (list.item(i) == list.loadingRow()
                    ? QStringLiteral("L")
                    : QString::number(list.item(i)->data(CComListWidgetHelper::kRecordIdRole).toLongLong()));
        return out.join(QLatin1Char(' '));
    }
    // Counts the pointers that have turned null. No event loop runs between an operation and this
    // count, so a widget merely hidden or queued for deletion still counts as alive.
    int deletedWidgets() const
    {
        int n = 0;
        for (const QPointer<QWidget> &widget : widgets)
            n += widget ? 0 : 1;
        return n;
    }

    // Declared before the helper, which keeps a plain pointer to it. Members are destroyed in
    // reverse order, so the helper goes first.
    CListWidget list;
    CComListWidgetHelper helper;
    QList<QPointer<QWidget>> widgets;
};

QString idText(const QList<qint64> &ids)
{
    QStringList out;
    for (qint64 id : ids)
        out << QString::number(id);
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestComListWidgetHelper : public QObject
{
    Q_OBJECT

private slots:
    void removeItemByIdRemovesTheFirstMatchingRowOnly_data();
    void removeItemByIdRemovesTheFirstMatchingRowOnly();
    void selectedIdsAppendOnlyCheckedRowsInRowOrder_data();
    void selectedIdsAppendOnlyCheckedRowsInRowOrder();
    void removingSelectedRowsOneByOneLeavesTheUnselected();
    void clearListDeletesRowsWidgetsAndTheLoadingRow();
    void aHelperWithoutItsListDoesNothing();
    void idsAreComparedAsWholeSixtyFourBitValues();
};

void TestComListWidgetHelper::removeItemByIdRemovesTheFirstMatchingRowOnly_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("left");
    QTest::addColumn<int>("deletedWidgets");

    QTest::newRow("empty list") << "" << qint64(1) << "" << 0;
    QTest::newRow("unknown id") << "1:s 2:u" << qint64(3) << "1 2" << 0;
    QTest::newRow("middle row") << "1:s 2:u 3:p" << qint64(2) << "1 3" << 1;
    QTest::newRow("two rows with the id: the lower index goes") << "5:u 7:s 5:s" << qint64(5) << "7 5" << 1;
    QTest::newRow("row without widget: only its item") << "1:s 2:n 3:u" << qint64(2) << "1 3" << 0;
    // The loading row reads as id 0 but belongs to the list.
    QTest::newRow("id 0 spares the loading row") << "0:u 1:s L" << qint64(0) << "1 L" << 1;
    QTest::newRow("id 0 with only the loading row") << "1:s L" << qint64(0) << "1 L" << 0;
}

void TestComListWidgetHelper::removeItemByIdRemovesTheFirstMatchingRowOnly()
{
    QFETCH(QString, rows);
    QFETCH(qint64, id);
    QFETCH(QString, left);
    QFETCH(int, deletedWidgets);

    Fixture fixture(rows);
    fixture.helper.removeItemById(id);
    QCOMPARE(fixture.rows(), left);
    // One at most, because a single row is removed; 0 where nothing matched or the row had no
    // widget.
    QCOMPARE(fixture.deletedWidgets(), deletedWidgets);
    // The list still works: its loading row can go and come back.
    fixture.list.hideLoadingRow();
    // Going through hide, show and hide would trip over a loading row that the list still pointed
    // to after the helper had deleted it.
    fixture.list.showLoadingRow();
    fixture.list.hideLoadingRow();
}

void TestComListWidgetHelper::selectedIdsAppendOnlyCheckedRowsInRowOrder_data()
{
    QTest::addColumn<QString>("rows");
    // Ids already in the list before the call. They show that selectedIds() appends: {7, 8} with
    // row 2 selected becomes 7 8 2, and {9} with nothing selected stays 9.
    QTest::addColumn<QList<qint64>>("given");
    QTest::addColumn<QString>("ids");
    QTest::addColumn<qint64>("first");

    QTest::newRow("empty list") << "" << QList<qint64>() << "" << qint64(-1);
    QTest::newRow("nothing selected") << "1:u 2:u" << QList<qint64> {9} << "9" << qint64(-1);
    QTest::newRow("row order") << "4:s 2:u 3:s 1:s" << QList<qint64>() << "4 3 1" << qint64(4);
    QTest::newRow("given ids kept, new ones after")
        << "1:u 2:s" << QList<qint64> {7, 8} << "7 8 2" << qint64(2);
    QTest::newRow("plain widgets, bare items and the loading row never count")
        << "1:p 2:n 3:s L" << QList<qint64>() << "3" << qint64(3);
}

void TestComListWidgetHelper::selectedIdsAppendOnlyCheckedRowsInRowOrder()
{
    QFETCH(QString, rows);
    QFETCH(QList<qint64>, given);
    QFETCH(QString, ids);
    QFETCH(qint64, first);

    Fixture fixture(rows);
    QList<qint64> collected = given;
    fixture.helper.selectedIds(collected);
    QCOMPARE(idText(collected), ids);
    QListWidgetItem *item = fixture.helper.firstSelectedItem();
    // The -1 stands for a null item; no row of the table uses it as an id.
    QCOMPARE(item ? item->data(CComListWidgetHelper::kRecordIdRole).toLongLong() : qint64(-1), first);
}

// The way a caller deletes a selection: find the first, remove it, look again. The loop ends
// because each pass takes out the row it just found, here 1, then 3, then 4, until the unselected
// row 2, the plain widget 5 and the loading row are left.
void TestComListWidgetHelper::removingSelectedRowsOneByOneLeavesTheUnselected()
{
    Fixture fixture(QStringLiteral("1:s 2:u 3:s 4:s 5:p L"));
    QList<qint64> removed;
    while (QListWidgetItem *item = fixture.helper.firstSelectedItem()) {
        // The id is copied out first, since removing the row deletes the item it is read from.
        const qint64 id = item->data(CComListWidgetHelper::kRecordIdRole).toLongLong();
        removed << id;
        fixture.helper.removeItemById(id);
    }
    QCOMPARE(idText(removed), QStringLiteral("1 3 4"));
    QCOMPARE(fixture.rows(), QStringLiteral("2 5 L"));
}

void TestComListWidgetHelper::clearListDeletesRowsWidgetsAndTheLoadingRow()
{
    Fixture fixture(QStringLiteral("1:s 2:u 3:n L"));
    fixture.helper.clearList();
    QCOMPARE(fixture.list.count(), 0);
    QVERIFY(!fixture.list.loadingRow());
    // Three rows but two widgets, as row 3 was made without one. Clearing a second time shows that
    // an empty list is accepted.
    QCOMPARE(fixture.deletedWidgets(), 2);
    fixture.helper.clearList();
    QCOMPARE(fixture.list.count(), 0);
}

// The helper's listWidget is never set here. Each operation must return early, leave the caller's
// ids as they are and report no selected item.
void TestComListWidgetHelper::aHelperWithoutItsListDoesNothing()
{
    CComListWidgetHelper helper;
    helper.clearList();
    helper.removeItemById(1);
    QList<qint64> ids {3};
    helper.selectedIds(ids);
    QCOMPARE(ids, QList<qint64> {3});
    QVERIFY(!helper.firstSelectedItem());
}

void TestComListWidgetHelper::idsAreComparedAsWholeSixtyFourBitValues()
{
    // 2^40 + 5 is 1099511627781, whose lower 32 bits are just 5. Cut down to an int, it would
    // match the first row and remove that instead of the second.
    const qint64 high = (qint64(1) << 40) + 5;
    Fixture fixture(QStringLiteral("5:u %1:u").arg(high));
    fixture.helper.removeItemById(high);
    QCOMPARE(fixture.rows(), QStringLiteral("5"));
}

ORV_TEST_CLASS(TestComListWidgetHelper);

#include "tst_ccomlistwidgethelper.moc"
