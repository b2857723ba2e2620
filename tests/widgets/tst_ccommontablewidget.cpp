/*
 * Checks three kinds of list: a table whose header check box and row check boxes follow each
 * other, a list that brings in further pages at its bottom, and a tree with a loading row. In the
 * table tests a mouse click on a check box sends the row's signal to the table, and the test then
 * reads the states and counts what the table emits. The paging tests move the scroll bar by hand,
 * after letting the event loop run so that the layout has set the scroll range.
 */
#include "testrows.h"

#include <support/testregistry.h>
#include <widgets/lists/ccommontablewidget.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/cloadingbasewidget.h>
#include <widgets/lists/cpagelistwidget.h>
#include <widgets/lists/ctreewidget.h>

#include <QLabel>
#include <QScrollBar>
#include <QtTest>

namespace {

// A table as the record pages fill it: a header row and data rows whose
// check boxes report to the table.
struct Table
{
    CCommonTableWidget table;
    // Not owned here: setItemWidget hands the rows to the list, so these pointers are good only
    // while the table lives.
    TestCheckRow *header = nullptr;
    QList<TestCheckRow *> rows;

    // Builds the header as list row 0 and one data row per entry of locked. In the tests below,
    // mode 1 lets several rows be checked and mode 0 only one.
    explicit Table(int mode, const QList<bool> &locked)
    {
        QListWidget *list = table.listWidget();
        static_cast<CListWidget *>(list)->setSelectAble(false);
        header = add(list, mode, false, 0);
        // The header reports to another slot than the data rows: its click sets the rows, while
        // theirs may change the header.
        QObject::connect(header, &TestCheckRow::signal_checkstatechanged, &table,
            &CCommonTableWidget::onCheckAllStateChanged);
        for (int i = 0; i < locked.size(); ++i) {
            // Data rows get the ids 100, 101 and so on, and the header gets 0.
            TestCheckRow *row = add(list, mode, locked.at(i), 100 + i);
            QObject::connect(row, &TestCheckRow::signal_checkstatechanged, &table,
                &CCommonTableWidget::onItemCheckStateChanged);
            rows << row;
        }
        table.resize(400, 400);
        table.show();
        table.loadingWidget()->showDataPage();
    }

    static TestCheckRow *add(QListWidget *list, int mode, bool locked, qint64 id)
    {
        auto *row = new TestCheckRow(mode, locked);
        auto *item = new QListWidgetItem(list);
        item->setSizeHint(QSize(300, 30));
        // An item without an id has nothing under the role, and reading it as a number gives 0.
        if (id)
            item->setData(CListWidget::RecordIdRole, id);
        list->setItemWidget(item, row);
        return row;
    }
};

void click(TestCheckRow *row)
{
    // Clicks near the left edge, where the indicator is. The middle of a wide check box may be
    // empty space that does not react.
    QTest::mouseClick(row->box, Qt::LeftButton, {}, QPoint(5, row->box->height() / 2));
}

// Items and labels are created without a parent, so the list that receives them has to take them
// over.
QList<PageListEntry> entries(int n)
{
    QList<PageListEntry> list;
    for (int i = 0; i < n; ++i) {
        PageListEntry entry;
        entry.item = new QListWidgetItem;
        // Five rows of 40 px need 200 px, more than the 100 px of the list in the test, so there
        // is something to scroll.
        entry.item->setSizeHint(QSize(100, 40));
        entry.widget = new QLabel(QStringLiteral("评价 %1").arg(i));
        list << entry;
    }
    return list;
}

} // namespace

class TestCommonTable : public QObject
{
    Q_OBJECT
private slots:
    void checkAllFollowsRows();
    void lockedRowsSkipped();
    void checkAllSetsRows();
    void singleSelection();
    void noHeaderNoSignal();
    void selectedIds();

    void pageListRevealsHeldEntries();
    void pageListServerPaging();

    void treeLoadingRow();
    void treeLoadMoreOff();
    void treeMoreItem();
};

void TestCommonTable::checkAllFollowsRows()
{
    Table t(1, {false, false, false});
    QSignalSpy changed(&t.table, &CCommonTableWidget::signal_checkeditemchanged);
    click(t.rows[0]);
    click(t.rows[1]);
    QVERIFY(!t.header->isSelected());
    click(t.rows[2]);
    QVERIFY(t.header->isSelected());
    click(t.rows[1]);
    QVERIFY(!t.header->isSelected());
    // Four row clicks, four signals: the header switching on at the third click and off at the
    // fourth adds none.
    QCOMPARE(changed.count(), 4);
}

void TestCommonTable::lockedRowsSkipped()
{
    Table t(1, {false, true, false});
    click(t.rows[0]);
    click(t.rows[2]);
    QVERIFY(t.header->isSelected()); // the locked row does not hold it back

    Table allLocked(1, {true, true});
    // With every row locked there is nothing to check, and that must not count as everything being
    // checked.
    allLocked.table.refreshCheckAll();
    QVERIFY(!allLocked.header->isSelected());
}

void TestCommonTable::checkAllSetsRows()
{
    Table t(1, {false, true, false});
    QSignalSpy changed(&t.table, &CCommonTableWidget::signal_checkeditemchanged);
    click(t.header);
    QVERIFY(t.rows[0]->isSelected());
    QVERIFY(!t.rows[1]->isSelected()); // locked: left alone
    QVERIFY(t.rows[2]->isSelected());
    // One click on the header changes two rows but is reported once, not once per row.
    QCOMPARE(changed.count(), 1);

    click(t.header);
    for (TestCheckRow *row : qAsConst(t.rows))
        QVERIFY(!row->isSelected());
    QVERIFY(!t.header->isSelected());
    QCOMPARE(changed.count(), 2);
}

void TestCommonTable::singleSelection()
{
    Table t(0, {false, false, false});
    click(t.rows[0]);
    // In mode 0 checking the last row takes the check from the first.
    click(t.rows[2]);
    QVERIFY(!t.rows[0]->isSelected());
    QVERIFY(t.rows[2]->isSelected());
    click(t.rows[2]); // unchecking changes nothing else
    QVERIFY(!t.rows[0]->isSelected() && !t.rows[1]->isSelected() && !t.rows[2]->isSelected());
}

void TestCommonTable::noHeaderNoSignal()
{
    CCommonTableWidget empty;
    QSignalSpy emptySpy(&empty, &CCommonTableWidget::signal_checkeditemchanged);
    // Called directly, since an empty table has no row that could send the signal.
    empty.onItemCheckStateChanged(true);
    QCOMPARE(emptySpy.count(), 0);

    CCommonTableWidget plain;
    auto *item = new QListWidgetItem(plain.listWidget());
    // The first row holds a plain label instead of a check row, so there is no header to refresh.
    plain.listWidget()->setItemWidget(item, new QLabel(QStringLiteral("表头")));
    QSignalSpy plainSpy(&plain, &CCommonTableWidget::signal_checkeditemchanged);
    plain.refreshCheckAll();
    QCOMPARE(plainSpy.count(), 0);
}

void TestCommonTable::selectedIds()
{
    Table t(1, {false, false});
    click(t.rows[1]);
    QList<qint64> ids;
    t.table.selectedIds(ids);
    QCOMPARE(ids, (QList<qint64> {101}));
    click(t.header);
    ids.clear();
    t.table.selectedIds(ids);
    // The checked header is counted as well. It is list row 0 and has no id, hence the leading 0.
    QCOMPARE(ids, (QList<qint64> {0, 100, 101}));
}

void TestCommonTable::pageListRevealsHeldEntries()
{
    CPageListWidget list;
    list.resize(200, 100);
    list.show();
    // Twelve entries in pages of five: 5 are shown first, 10 after the first arrival at the bottom
    // and 12 after the second, which finds only two left.
    list.setPageSize(5);
    list.setEntries(entries(12));
    QCOMPARE(list.count(), 5);
    QApplication::processEvents();
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    QCOMPARE(list.count(), 10);
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    QCOMPARE(list.count(), 12);
    // Goes back to the top first, because setting a scroll bar to the value it already has sends
    // no signal.
    list.verticalScrollBar()->setValue(0);
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    QCOMPARE(list.count(), 12);
    QCOMPARE(list.heldCount(), 0);
}

void TestCommonTable::pageListServerPaging()
{
    CPageListWidget list;
    list.resize(200, 100);
    list.show();
    list.setServerPaging(true);
    list.setPageSize(10);
    for (int i = 0; i < 20; ++i)
        new QListWidgetItem(QStringLiteral("记录 %1").arg(i), &list);
    QApplication::processEvents();
    QSignalSpy next(&list, &CPageListWidget::signal_nextPage);
    for (int i = 0; i < 3; ++i) {
        list.verticalScrollBar()->setValue(0);
        list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    }
    QCOMPARE(next.count(), 3);
    // The argument grows by the page size with each request: 10, 20, 30. It does not come from the
    // number of rows, as the test adds none in between.
    QCOMPARE(next.at(0).at(0).toInt(), 10);
    QCOMPARE(next.at(1).at(0).toInt(), 20);
    QCOMPARE(next.at(2).at(0).toInt(), 30);
}

void TestCommonTable::treeLoadingRow()
{
    CTreeWidget tree;
    tree.resize(200, 100);
    tree.show();
    for (int i = 0; i < 20; ++i)
        new QTreeWidgetItem(&tree, QStringList(QStringLiteral("文件夹 %1").arg(i)));
    tree.setLoadMoreEnabled(true);
    QApplication::processEvents();
    QSignalSpy bottom(&tree, &CTreeWidget::reachedBottom);
    tree.verticalScrollBar()->setValue(tree.verticalScrollBar()->maximum());
    QCOMPARE(bottom.count(), 1);
    QVERIFY(tree.isLoading());
    // The loading row comes after the twenty folders, so it is the top-level item with index 20.
    QCOMPARE(tree.topLevelItemCount(), 21);
    QWidget *row = tree.itemWidget(tree.topLevelItem(20), 0);
    QCOMPARE(row->objectName(), QStringLiteral("nextPageWidget"));

    tree.verticalScrollBar()->setValue(0);
    tree.verticalScrollBar()->setValue(tree.verticalScrollBar()->maximum());
    QCOMPARE(bottom.count(), 1); // the movie runs: nothing again

    // A null parent means the top level. Removing the row also ends the loading state, so the next
    // arrival at the bottom is reported again.
    tree.removeLoadingItem(nullptr);
    QVERIFY(!tree.isLoading());
    QCOMPARE(tree.topLevelItemCount(), 20);
    tree.verticalScrollBar()->setValue(0);
    tree.verticalScrollBar()->setValue(tree.verticalScrollBar()->maximum());
    QCOMPARE(bottom.count(), 2);

    // Under a parent.
    QTreeWidgetItem *folder = tree.topLevelItem(0);
    tree.showLoadingItem(folder);
    QCOMPARE(folder->childCount(), 1);
    tree.removeLoadingItem(folder);
    QCOMPARE(folder->childCount(), 0);
}

void TestCommonTable::treeLoadMoreOff()
{
    CTreeWidget tree;
    // Loading more was not switched on here, so neither the call nor the slider may do anything.
    tree.showLoadingItem(nullptr);
    QCOMPARE(tree.topLevelItemCount(), 0);
    QSignalSpy bottom(&tree, &CTreeWidget::reachedBottom);
    // An empty tree has no scroll range, so 0 is its bottom too.
    tree.onSliderChanged(0);
    QCOMPARE(bottom.count(), 0);
}

void TestCommonTable::treeMoreItem()
{
    CTreeWidget tree;
    tree.addMoreItem(nullptr);
    QCOMPARE(tree.topLevelItemCount(), 1);
    QTreeWidgetItem *more = tree.topLevelItem(0);
    QCOMPARE(more->data(0, CListWidget::RecordIdRole).toInt(), 107);
    QCOMPARE(more->sizeHint(0), QSize(500, 40));
    // The text sits in a label inside the item's widget, not in the item, so it has to be looked
    // up there.
    const auto labels = tree.itemWidget(more, 0)->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.at(0)->text(), QStringLiteral("加载更多"));
}

ORV_TEST_CLASS(TestCommonTable);
#include "tst_ccommontablewidget.moc"
