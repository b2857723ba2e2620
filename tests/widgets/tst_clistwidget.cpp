/*
 * Drives the list widget, the page that switches between loading, failure, empty and data views,
 * and the label that shortens long names, and checks their rows, signals and shown texts. The
 * ordering cases take row texts from tables and compare the list with a written order or with a
 * second list sorted by Qt. The paging cases follow one cycle: reaching the end asks once and adds
 * a loading row, and no further request comes until the list's owner has taken that row away. Many
 * checks read the scroll range or a label's cut, which exist only after a layout or the event loop
 * has run, so the waits before them matter.
 */
#include "testrows.h"

#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/cloadingbasewidget.h>
#include <widgets/lists/cspinner.h>

#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>

namespace {

// An item made with the list as its parent is appended at once, and setItemWidget gives the label
// to the list. Every row is 30 pixels high, so 20 of them make 600 pixels and overflow the lists
// of height 100 used below.
void addRows(QListWidget *list, int n)
{
    for (int i = 0; i < n; ++i) {
        auto *item = new QListWidgetItem(list);
        item->setSizeHint(QSize(100, 30));
        item->setData(CListWidget::RecordIdRole, qint64(1000 + i));
        list->setItemWidget(item, new QLabel(QStringLiteral("行 %1").arg(i)));
    }
}

// What a label (or the tool tip, which is one) of this format shows of a
// text: rich text is rendered, so tags vanish and images take one character.
QString shownText(const QString &text, Qt::TextFormat format)
{
    // Follows the rule of QLabel: AutoText is treated as rich only if Qt::mightBeRichText takes
    // the text for markup, and other text is shown as it stands.
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// Counts the rows that carry the role instead of asking loadingRow(), so a second loading row
// would be noticed. Rows without the role give an invalid value, which reads as false.
int loadingRows(QListWidget *list)
{
    int n = 0;
    for (int i = 0; i < list->count(); ++i)
        n += list->item(i)->data(CListWidget::LoadingRowRole).toBool() ? 1 : 0;
    return n;
}

// A scroll bar reports a value only when it changes, so a list already at its end has to be moved
// away first before this counts as a new arrival. The maximum is right only after the rows have
// been laid out.
void scrollToEnd(QAbstractScrollArea *view)
{
    QScrollBar *bar = view->verticalScrollBar();
    bar->setValue(bar->maximum());
}

} // namespace

// Qt Test pairs a case with its table by name, so a _data slot need not stand next to its case in
// this list.
class TestListWidget : public QObject
{
    Q_OBJECT
private slots:
    void pagingByScrolling();
    void pagingDisabledOrNoScroll();
    void loadingRowOnce();
    void failureRowWaitsForItsRetry();
    void clearAllDeletesRowWidgets();
    void selectionForwarding();
    void selectionOff();
    void keysBringTheCurrentRowIntoView();
    void dropFiles();
    void doubleClickBeforeItemSignal();
    void insertDescendingPutsRowsInTheirPlaces_data();
    void insertDescendingPutsRowsInTheirPlaces();
    void insertSortedPutsRowsWhereSortItemsWould_data();
    void insertSortedPutsRowsWhereSortItemsWould();
    void addInOrderEndsInTheOrderOfAWholeSort_data();
    void addInOrderEndsInTheOrderOfAWholeSort();
    void sortUnlessInOrderPutsEveryRowInOrder_data();
    void sortUnlessInOrderPutsEveryRowInOrder();
    void loadingRowTakesTheRowsHeightInAListOfOneHeight();

    void loadingBasePages();
    void loadingPageMakesItsSpinnerOnce();
    void loadingBaseFailureAsksAgainAndGivesBackTheNoDataText();
    void loadingBaseDataWidget();
    void elidedLabel();
    void elidedLabelShowsMarkupAsWritten_data();
    void elidedLabelCutsAgainAfterAChange_data();
    void elidedLabelCutsAgainAfterAChange();
    void elidedLabelShowsMarkupAsWritten();
};

void TestListWidget::sortUnlessInOrderPutsEveryRowInOrder_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QStringList>("shown");
    // The only wrong pair is the first one here and the last one in the next row, so a check that
    // skips either end of the list would leave the rows unsorted.
    QTest::newRow("the first two swapped")
        << QStringList {"b", "a", "c"} << true << QStringList {"a", "b", "c"};
    QTest::newRow("the last two swapped")
        << QStringList {"a", "b", "d", "c"} << true << QStringList {"a", "b", "c", "d"};
    QTest::newRow("descending") << QStringList {"a", "c", "b"} << false << QStringList {"c", "b", "a"};
    QTest::newRow("already in order") << QStringList {"c", "b", "a"} << false << QStringList {"c", "b", "a"};
}

// The bookkeeping table and the claim days ask for a sort only when a row is
// out of place: every row ends where a whole sort would put it.
void TestListWidget::sortUnlessInOrderPutsEveryRowInOrder()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, ascending);
    QFETCH(QStringList, shown);
    CListWidget list;
    for (const QString &text : texts)
        list.addItem(text);
    list.sortUnlessInOrder(ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    QStringList rows;
    for (int row = 0; row < list.count(); ++row)
        rows << list.item(row)->text();
    QCOMPARE(rows, shown);
}

void TestListWidget::insertDescendingPutsRowsInTheirPlaces_data()
{
    // Row texts "time:name"; the order compares the whole text, so rows of
    // one time differ by name only where the test wants them to.
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("into an empty list")
        << QStringList() << QStringList {"2", "9", "5"} << QStringList {"9", "5", "2"};
    QTest::newRow("older rows go below")
        << QStringList {"9", "8"} << QStringList {"3", "5"} << QStringList {"9", "8", "5", "3"};
    QTest::newRow("newer rows go on top")
        << QStringList {"5", "4"} << QStringList {"6", "8"} << QStringList {"8", "6", "5", "4"};
    // The four land in different gaps: 9 on top, 6 between 8 and 5, 3 between 5 and 2, and 1 below
    // the last row.
    QTest::newRow("between and around") << QStringList {"8", "5", "2"} << QStringList {"6", "1", "9", "3"}
                                        << QStringList {"9", "8", "6", "5", "3", "2", "1"};
    // Rows of one text: after those shown, in the order they came.
    QTest::newRow("equal texts keep their order")
        << QStringList {"5", "5"} << QStringList {"5", "7", "5"} << QStringList {"7", "5", "5", "5", "5"};
    // An empty text compares below every other, so in descending order it stays at the bottom and
    // the new row goes in above it.
    QTest::newRow("untimed rows stay last")
        << QStringList {"9", ""} << QStringList {"4"} << QStringList {"9", "4", ""};
}

void TestListWidget::insertDescendingPutsRowsInTheirPlaces()
{
    QFETCH(QStringList, shown);
    QFETCH(QStringList, added);
    QFETCH(QStringList, expected);
    CListWidget list;
    list.resize(200, 300);
    list.show();
    for (int i = 0; i < shown.size(); ++i) {
        auto *item = new QListWidgetItem(shown.at(i), &list);
        // Marks where a row came from and its place in that group, because rows with the same text
        // could not be told apart otherwise.
        item->setData(Qt::UserRole + 1, QStringLiteral("shown %1").arg(i));
    }
    QList<QListWidgetItem *> items;
    for (int i = 0; i < added.size(); ++i) {
        // Made without a parent, so it belongs to no list yet; insertDescending is what puts it
        // into one.
        auto *item = new QListWidgetItem(added.at(i));
        item->setData(Qt::UserRole + 1, QStringLiteral("added %1").arg(i));
        items << item;
    }
    list.insertDescending(items);
    QStringList texts;
    QStringList origins;
    for (int row = 0; row < list.count(); ++row) {
        texts << list.item(row)->text();
        origins << list.item(row)->data(Qt::UserRole + 1).toString();
    }
    QCOMPARE(texts, expected);
    // Shown rows keep their order; added rows of one text come after them,
    // in their own order.
    for (int i = 1; i < origins.size(); ++i) {
        if (texts.at(i) != texts.at(i - 1))
            continue;
        // Looks only at neighbours with the same text. An added row above a shown one is an error;
        // two of the same origin must keep their numbers rising. The marks are compared as
        // strings, which works while each group has fewer than eleven rows.
        const bool previousShown = origins.at(i - 1).startsWith(QLatin1String("shown"));
        const bool thisShown = origins.at(i).startsWith(QLatin1String("shown"));
        QVERIFY2(previousShown || !thisShown, qPrintable(origins.join(QLatin1Char(','))));
        if (previousShown == thisShown)
            QVERIFY(origins.at(i - 1) < origins.at(i));
    }
}

void TestListWidget::insertSortedPutsRowsWhereSortItemsWould_data()
{
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<bool>("ascending");
    // The texts come as 2, 9, 5 with equal padding and must show as 9, 5, 2. With no rows shown
    // before, the new rows must also be put in order among themselves.
    QTest::newRow("a list filled anew, newest first")
        << QStringList() << QStringList {"     0-0002", "     0-0009", "     0-0005"} << false;
    QTest::newRow("between and around, ascending")
        << QStringList {"b", "d", "f"} << QStringList {"e", "a", "g", "c"} << true;
    QTest::newRow("between and around, descending")
        << QStringList {"8", "5", "2"} << QStringList {"6", "1", "9", "3"} << false;
    // The order the list sorts by is the locale's, not that of the code points.
    QTest::newRow("letters of both cases")
        << QStringList {"a", "C"} << QStringList {"B", "b", "c", "A"} << true;
    QTest::newRow("equal texts keep the order they came in")
        << QStringList {"5", "5"} << QStringList {"5", "7", "5", "3"} << false;
    // Descending order puts the texts with 1 before those with 0, and the titles within each group
    // descend as well.
    QTest::newRow("folder group before files, by title")
        << QStringList {"     1-资料", "     0-计划.docx"}
        << QStringList {"     0-报告.docx", "     1-合同", "     0-预算.xlsx"} << false;
}

// A fill puts its new rows where the list's own sort would put them, so that
// no sort follows it; rows of one text keep the order they came in.
void TestListWidget::insertSortedPutsRowsWhereSortItemsWould()
{
    QFETCH(QStringList, shown);
    QFETCH(QStringList, added);
    QFETCH(bool, ascending);
    const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    CListWidget list;
    // The reference: it gets the same texts in the same sequence, first the shown and then the
    // added ones, and is sorted by Qt at the end.
    CListWidget sorted;
    for (int i = 0; i < shown.size(); ++i) {
        auto *item = new QListWidgetItem(shown.at(i), &list);
        item->setData(Qt::UserRole + 1, QStringLiteral("shown %1").arg(i));
        new QListWidgetItem(shown.at(i), &sorted);
    }
    list.sortItems(order);
    // insertSorted is given a list that is already in order; this makes sure of it before the rows
    // go in.
    QVERIFY(list.isSorted(order));
    QList<QListWidgetItem *> items;
    for (int i = 0; i < added.size(); ++i) {
        auto *item = new QListWidgetItem(added.at(i));
        item->setData(Qt::UserRole + 1, QStringLiteral("added %1").arg(i));
        items << item;
        new QListWidgetItem(added.at(i), &sorted);
    }
    // No sort of the list follows this call, so the order compared below is the work of
    // insertSorted alone.
    list.insertSorted(items, order);
    sorted.sortItems(order);
    QStringList texts;
    QStringList expected;
    QStringList origins;
    for (int row = 0; row < list.count(); ++row) {
        texts << list.item(row)->text();
        expected << sorted.item(row)->text();
        origins << list.item(row)->data(Qt::UserRole + 1).toString();
    }
    QCOMPARE(texts, expected);
    QVERIFY(list.isSorted(order));
    for (int i = 1; i < origins.size(); ++i) {
        if (texts.at(i) != texts.at(i - 1))
            continue;
        const bool previousShown = origins.at(i - 1).startsWith(QLatin1String("shown"));
        const bool thisShown = origins.at(i).startsWith(QLatin1String("shown"));
        QVERIFY2(previousShown || !thisShown, qPrintable(origins.join(QLatin1Char(','))));
        if (previousShown == thisShown)
            QVERIFY(origins.at(i - 1) < origins.at(i));
    }
    // Out of order it says so, whichever way round.
    if (list.count() >= 3) {
        // Moving the last row to the top breaks the order in each row of the table, since its
        // first and last texts differ. takeItem hands the item to the caller and insertItem gives
        // it back to the list.
        list.insertItem(0, list.takeItem(list.count() - 1));
        QVERIFY(!list.isSorted(order));
    }
}

void TestListWidget::addInOrderEndsInTheOrderOfAWholeSort_data()
{
    // A renamedRow of -1 means that no row is renamed. Other values count rows after the first
    // sort: in the last case the list shows f, d, b, so row 2 is b, and as g it has to move to the
    // top.
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("renamedRow");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<bool>("ascending");
    QTest::newRow("a list filled anew")
        << QStringList() << -1 << QString() << QStringList {"0-0002", "0-0009", "1-0001", "0-0005"} << true;
    QTest::newRow("a list filled anew, descending")
        << QStringList() << -1 << QString() << QStringList {"模板2", "模板10", "模板1"} << false;
    QTest::newRow("rows added to shown ones")
        << QStringList {"b", "d"} << -1 << QString() << QStringList {"e", "a", "c"} << true;
    // Sorted as b, d, f, the list becomes z, d, f by the renaming, so its rows are no longer in
    // order when c arrives; the result must be c, d, f, z.
    QTest::newRow("a shown row renamed out of its place, a row added")
        << QStringList {"b", "d", "f"} << 0 << QStringLiteral("z") << QStringList {"c"} << true;
    QTest::newRow("a shown row renamed, nothing added")
        << QStringList {"f", "d", "b"} << 2 << QStringLiteral("g") << QStringList() << false;
}

// Rows added to a list kept in the order of its sort, while shown rows may
// have changed their texts, end where a sort of every row puts them.
void TestListWidget::addInOrderEndsInTheOrderOfAWholeSort()
{
    QFETCH(QStringList, shown);
    QFETCH(int, renamedRow);
    QFETCH(QString, newText);
    QFETCH(QStringList, added);
    QFETCH(bool, ascending);
    const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    CListWidget list;
    for (const QString &text : qAsConst(shown))
        new QListWidgetItem(text, &list);
    list.sortItems(order);
    // Renamed after the sort, so the row now stands where its old text belonged.
    if (renamedRow >= 0)
        list.item(renamedRow)->setText(newText);
    QList<QListWidgetItem *> items;
    for (const QString &text : qAsConst(added))
        items << new QListWidgetItem(text);
    // The last argument is true only when a shown row was renamed above, which tells the list that
    // the rows it already has may be out of order.
    list.addInOrder(items, order, renamedRow >= 0);

    CListWidget whole;
    QStringList texts;
    for (int row = 0; row < list.count(); ++row) {
        texts << list.item(row)->text();
        // The second list gets the very texts of the first and is then sorted by Qt. If the first
        // is in order, sorting changes nothing and both read the same.
        new QListWidgetItem(texts.last(), &whole);
    }
    whole.sortItems(order);
    QStringList expected;
    for (int row = 0; row < whole.count(); ++row)
        expected << whole.item(row)->text();
    // The reference is built from the result itself, so a lost row would be missing from both
    // lists; the count is what catches that.
    QCOMPARE(list.count(), shown.size() + added.size());
    QCOMPARE(texts, expected);
}

void TestListWidget::loadingRowTakesTheRowsHeightInAListOfOneHeight()
{
    CListWidget list;
    list.resize(200, 100);
    // With uniform sizes the view takes one size for all its rows, so a loading row of another
    // height would not fit in; it has to take over the 44 pixels of the others.
    list.setUniformItemSizes(true);
    list.show();
    for (int i = 0; i < 20; ++i)
        (new QListWidgetItem(QString::number(i), &list))->setSizeHint(QSize(200, 44));
    list.showLoadingRow();
    QCOMPARE(list.loadingRow()->sizeHint(), QSize(200, 44));
    // Lays the rows out now, so that the rectangle read next is a current one.
    list.doItemsLayout();
    QCOMPARE(list.visualItemRect(list.item(0)).height(), 44);
    // Lists of rows of their own heights keep the loading row's own.
    CListWidget free;
    (new QListWidgetItem(QStringLiteral("a"), &free))->setSizeHint(QSize(200, 44));
    free.showLoadingRow();
    // An unset size hint is an invalid QSize: in a list without uniform sizes nothing is copied
    // from the rows, even though one has a height of 44.
    QVERIFY(!free.loadingRow()->sizeHint().isValid());
}

void TestListWidget::pagingByScrolling()
{
    CListWidget list;
    list.resize(200, 100);
    list.show();
    addRows(&list, 20);
    list.setLoadMoreEnabled(true);
    QSignalSpy bottom(&list, &CListWidget::reachedBottom);
    // Lets the layout run, so that the scroll bar learns the full height of the 20 rows. Without a
    // range the list could not be scrolled to an end.
    QApplication::processEvents();
    QVERIFY(list.verticalScrollBar()->maximum() > 0);

    scrollToEnd(&list);
    QCOMPARE(bottom.count(), 1);
    // The list adds the row on its own when the end is reached; the test has not called
    // showLoadingRow.
    QCOMPARE(loadingRows(&list), 1);
    QVERIFY(list.loadingRow());

    // Up and down again while the row is shown: nothing.
    list.verticalScrollBar()->setValue(0);
    scrollToEnd(&list);
    QCOMPARE(bottom.count(), 1);
    QCOMPARE(loadingRows(&list), 1);

    // The page removes the row; the next arrival at the end fires again.
    list.hideLoadingRow();
    // Taking the row away is what allows the next request. The scroll bar must also leave the end
    // and return, as the two lines below do.
    QCOMPARE(loadingRows(&list), 0);
    list.verticalScrollBar()->setValue(0);
    scrollToEnd(&list);
    QCOMPARE(bottom.count(), 2);
}

// A failure row takes the loading row's place; reaching the end again asks
// for nothing until "重试", which removes the row and asks once.
void TestListWidget::failureRowWaitsForItsRetry()
{
    CListWidget list;
    list.resize(200, 100);
    list.show();
    addRows(&list, 20);
    list.setLoadMoreEnabled(true);
    QSignalSpy bottom(&list, &CListWidget::reachedBottom);
    QSignalSpy retry(&list, &CListWidget::retryRequested);
    QApplication::processEvents();
    scrollToEnd(&list);
    QCOMPARE(bottom.count(), 1);
    list.showFailureRow(QStringLiteral("加载失败 <b>x</b>"));
    QVERIFY(!list.loadingRow());
    QVERIFY(list.failureRow());
    // 20 rows and the failure row: it replaced the loading row and was not added to it.
    QCOMPARE(list.count(), 21);
    QWidget *row = list.itemWidget(list.failureRow());
    // The service's text is shown as written, never as markup.
    auto *text = row->findChild<QLabel *>(QStringLiteral("failureText"));
    // The tags are still there and the format is PlainText, so the label cannot render the part in
    // bold.
    QCOMPARE(text->text(), QStringLiteral("加载失败 <b>x</b>"));
    QCOMPARE(text->textFormat(), Qt::PlainText);
    list.verticalScrollBar()->setValue(0);
    scrollToEnd(&list);
    QCOMPARE(bottom.count(), 1);

    QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("btnRetry")), Qt::LeftButton);
    // wait() sees only signals that come while it runs, so the list must emit this one from the
    // event loop, after the click has returned. A signal sent during the click would make this
    // line fail.
    QVERIFY(retry.wait());
    QCOMPARE(retry.count(), 1);
    QVERIFY(!list.failureRow());
    // A loading row in its place; only the owner asks again.
    QVERIFY(list.loadingRow());
    QCOMPARE(list.count(), 21);
    QApplication::processEvents();
    // Putting the loading row at the end of the list must not count as reaching the end, or one
    // click would ask twice.
    QCOMPARE(bottom.count(), 1);
    // Loading again puts a loading row where the failure was, and clearing
    // takes a failure row with it.
    list.showFailureRow(QStringLiteral("再次失败"));
    list.showLoadingRow();
    QVERIFY(!list.failureRow());
    QVERIFY(list.loadingRow());
    list.showFailureRow(QStringLiteral("再次失败"));
    list.clearAll();
    QVERIFY(!list.failureRow());
    QCOMPARE(list.count(), 0);
}

// Two ways to get no request: paging was not switched on, which is the state a new list starts in,
// or the rows do not fill the list.
void TestListWidget::pagingDisabledOrNoScroll()
{
    CListWidget list;
    list.resize(200, 100);
    list.show();
    addRows(&list, 20);
    QSignalSpy bottom(&list, &CListWidget::reachedBottom);
    scrollToEnd(&list);
    QCOMPARE(bottom.count(), 0);
    QCOMPARE(loadingRows(&list), 0);

    CListWidget small;
    small.resize(200, 400);
    small.show();
    small.setLoadMoreEnabled(true);
    QSignalSpy smallBottom(&small, &CListWidget::reachedBottom);
    addRows(&small, 2);
    QApplication::processEvents();
    QCOMPARE(small.verticalScrollBar()->maximum(), 0);
    // Calls the slot directly with 0, which is also the maximum here. The value stands at the end
    // of the range, yet a list with nothing to scroll must not ask.
    small.onSliderChanged(0);
    QCOMPARE(smallBottom.count(), 0);
}

// Showing the loading row twice leaves one row, and hiding it when there is none does no harm, so
// callers need not keep track of it.
void TestListWidget::loadingRowOnce()
{
    CListWidget list;
    list.hideLoadingRow(); // harmless without one
    list.showLoadingRow();
    list.showLoadingRow();
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.item(0)->data(CListWidget::LoadingRowRole).toBool(), true);
    // Looks through all labels of the row for the text, so the test does not depend on how the row
    // is built or named.
    const auto texts = list.itemWidget(list.item(0))->findChildren<QLabel *>();
    QVERIFY(std::any_of(texts.begin(), texts.end(),
        [](QLabel *l) { return l->text() == QStringLiteral("加载中, 请稍后..."); }));
}

void TestListWidget::clearAllDeletesRowWidgets()
{
    CListWidget list;
    list.clearAll(); // harmless when empty
    addRows(&list, 3);
    list.showLoadingRow();
    // A QPointer turns null when its object is destroyed, so it can be asked after the list has
    // dropped the row. Four are collected: three rows and the loading row.
    QList<QPointer<QWidget>> rows;
    for (int i = 0; i < list.count(); ++i)
        rows << list.itemWidget(list.item(i));
    list.clearAll();
    QCOMPARE(list.count(), 0);
    QVERIFY(!list.loadingRow());
    // No event loop runs between clearAll and this check, so the widgets have to be gone at once;
    // a deletion left for later would still show here.
    for (const QPointer<QWidget> &row : rows)
        QVERIFY(row.isNull());

    addRows(&list, 2);
    // The pointer is taken before the removal, because the item can no longer be asked for its
    // widget afterwards.
    QPointer<QWidget> row = list.itemWidget(list.item(0));
    list.removeItemAndWidget(list.item(0));
    QVERIFY(row.isNull());
    QCOMPARE(list.count(), 1);
}

// The list passes its selection on to the row widgets: when the current row changes, the new one
// is highlighted and the old one is not. The third row is a plain label that cannot take part.
void TestListWidget::selectionForwarding()
{
    CListWidget list;
    auto *a = new TestHighlightRow;
    auto *b = new TestHighlightRow;
    for (QWidget *w : {static_cast<QWidget *>(a), static_cast<QWidget *>(b),
             static_cast<QWidget *>(new QLabel(QStringLiteral("普通")))}) {
        auto *item = new QListWidgetItem(&list);
        list.setItemWidget(item, w);
    }
    list.setCurrentRow(0);
    QVERIFY(a->highlighted);
    list.setCurrentRow(1);
    QVERIFY(b->highlighted);
    QVERIFY(!a->highlighted);
    // A row without the interface changes nothing: the old row stays selected.
    list.setCurrentRow(2);
    QVERIFY(b->highlighted);
}

void TestListWidget::keysBringTheCurrentRowIntoView()
{
    CListWidget list;
    addRows(&list, 40);
    list.resize(200, 95);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setFocus();
    list.setCurrentRow(0);
    // contains() is true only if the whole row lies within the viewport, so a row cut at its edge
    // counts as not shown. At 30 pixels a row, the list of height 95 shows at most three whole
    // ones.
    const auto shown
        = [&list](int row) { return list.viewport()->rect().contains(list.visualItemRect(list.item(row))); };
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(&list, Qt::Key_Down);
    // Ten presses from row 0 lead to row 10, far below the first view, so the list must have
    // scrolled along.
    QCOMPARE(list.currentRow(), 10);
    QVERIFY(shown(10));
    // End and Home jump over the whole list, to row 39 and back to row 0, where a list that
    // scrolls by single steps would fall behind.
    QTest::keyClick(&list, Qt::Key_End);
    QCOMPARE(list.currentRow(), 39);
    QVERIFY(shown(39));
    QTest::keyClick(&list, Qt::Key_Home);
    QVERIFY(shown(0));
}

void TestListWidget::selectionOff()
{
    CListWidget list;
    list.setSelectAble(false);
    auto *a = new TestCheckRow;
    auto *item = new QListWidgetItem(&list);
    list.setItemWidget(item, a);
    list.setCurrentRow(0);
    // With selection switched off the row must not be told anything, not even that it is
    // unselected, so the number of calls is checked and not a state.
    QCOMPARE(a->setCalls, 0);
}

void TestListWidget::dropFiles()
{
    CListWidget list;
    QSignalSpy drops(&list, &CListWidget::signal_dropFiles);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/一.txt")),
        QUrl::fromLocalFile(QStringLiteral("/tmp/b.doc")), QUrl::fromLocalFile(QStringLiteral("/tmp/c"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Sent to the viewport, because that is the widget of a scroll area that receives drag events.
    // The enter event must be accepted, or a real drag would never come to a drop.
    QApplication::sendEvent(list.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &drop);
    // One signal for the whole drop, with the local paths in the order of the URLs and the Chinese
    // file name unharmed.
    QCOMPARE(drops.count(), 1);
    QCOMPARE(drops.at(0).at(0).toStringList(),
        (QStringList {
            QStringLiteral("/tmp/一.txt"), QStringLiteral("/tmp/b.doc"), QStringLiteral("/tmp/c")}));
    QCOMPARE(list.count(), 0); // nothing is moved into the list

    QMimeData text;
    text.setText(QStringLiteral("plain"));
    // Plain text carries no URLs, so the drop passes without a signal and the count stays at 1.
    QDropEvent textDrop(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &textDrop);
    QCOMPARE(drops.count(), 1);
}

void TestListWidget::doubleClickBeforeItemSignal()
{
    CListWidget list;
    list.resize(200, 200);
    list.show();
    addRows(&list, 3);
    QStringList order;
    // Both connections call their function directly, within the signal, so the list of words shows
    // the order in which the signals were sent.
    connect(&list, &CListWidget::signal_doubleClick, this, [&] { order << QStringLiteral("list"); });
    connect(&list, &QListWidget::itemDoubleClicked, this, [&] { order << QStringLiteral("item"); });
    // visualItemRect answers in the coordinates of the viewport, so the clicks must go there as
    // well.
    const QPoint center = list.visualItemRect(list.item(1)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, center);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, center);
    QCOMPARE(order, (QStringList {QStringLiteral("list"), QStringLiteral("item")}));
}

// Page 0 of the stack serves both loading and no data, so its index does not tell them apart; the
// visible labels do. Page 1 holds the data. The parts are found by object name, and renaming one
// in the widget would leave a null pointer here.
void TestListWidget::loadingBasePages()
{
    CLoadingBaseWidget page;
    page.show();
    auto *stack = page.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    auto *movie = page.findChild<QLabel *>(QStringLiteral("labelloading"));
    auto *icon = page.findChild<QLabel *>(QStringLiteral("labelnodata"));
    auto *info = page.findChild<QLabel *>(QStringLiteral("labelinfo"));
    QVERIFY(qobject_cast<CListWidget *>(page.listWidget()));

    page.showLoadingPage();
    QCOMPARE(stack->currentIndex(), 0);
    QVERIFY(movie->isVisible());
    QVERIFY(!icon->isVisible() && !info->isVisible());

    page.showResultPage(false);
    QCOMPARE(stack->currentIndex(), 0);
    QVERIFY(!movie->isVisible());
    QVERIFY(icon->isVisible() && info->isVisible());
    QCOMPARE(info->text(), QStringLiteral("暂无数据噢"));

    page.showResultPage(true);
    QCOMPARE(stack->currentIndex(), 1);
    QVERIFY(page.listWidget()->isVisible());

    // The three texts are the style of the icon, the path of the loading picture and the message.
    // They can be set while another page shows and are seen once the no-data page comes up.
    page.setNoDataInfo(QStringLiteral("image: url(:/style/blue/wushuju/No project_icon.png);"),
        QStringLiteral(":/style/blue/gif/loading_100.gif"), QStringLiteral("还没有任何项目，快去新建项目吧"));
    page.showNoDataPage();
    QCOMPARE(info->text(), QStringLiteral("还没有任何项目，快去新建项目吧"));
    QVERIFY(icon->styleSheet().contains(QStringLiteral("No project_icon.png")));
    page.setLoadingPageStyle(QStringLiteral("QWidget#emptypage{background-color:#f8f8f8;}"));
    QCOMPARE(
        page.loadingPage()->styleSheet(), QStringLiteral("QWidget#emptypage{background-color:#f8f8f8;}"));
}

void TestListWidget::loadingPageMakesItsSpinnerOnce()
{
    CLoadingBaseWidget page;
    page.show();
    // The spinner does not exist until the loading page is first shown, so a caller has to expect
    // null before that.
    QVERIFY(!page.loadingSpinner());
    page.showLoadingPage();
    CSpinner *spinner = page.loadingSpinner();
    QVERIFY(spinner);
    QCOMPARE(spinner->diameter(), 60);
    QVERIFY(spinner->isSpinning());
    page.setNoDataInfo(QString(), QStringLiteral(":/style/blue/gif/loading_100.gif"), QString());
    page.showLoadingPage();
    // The same object with the same size: naming loading_100 after the spinner was made neither
    // replaces nor resizes it.
    QCOMPARE(page.loadingSpinner(), spinner);
    QCOMPARE(spinner->diameter(), 60);
    // It turns only while the loading page shows.
    page.showDataPage();
    QVERIFY(!spinner->isSpinning());
    page.showLoadingPage();
    QVERIFY(spinner->isSpinning());
    page.showNoDataPage();
    QVERIFY(!spinner->isSpinning());

    // A size named before the page first loads is the spinner's.
    CLoadingBaseWidget big;
    big.setNoDataInfo(QString(), QStringLiteral(":/style/blue/gif/loading_100.gif"), QString());
    big.showLoadingPage();
    // The same name gives 100 here because it was set before the first loading page; above it came
    // too late and the size stayed at 60.
    QCOMPARE(big.loadingSpinner()->diameter(), 100);
}

// The failure and no-data texts share one label, so a failure overwrites what setNoDataInfo put
// there. The next empty result must bring the original text back, or the page would go on speaking
// of an error.
void TestListWidget::loadingBaseFailureAsksAgainAndGivesBackTheNoDataText()
{
    CLoadingBaseWidget page;
    page.setNoDataInfo(
        QString(), QStringLiteral(":/style/blue/gif/loading_60.gif"), QStringLiteral("暂无项目"));
    page.show();
    auto *stack = page.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    auto *movie = page.findChild<QLabel *>(QStringLiteral("labelloading"));
    auto *icon = page.findChild<QLabel *>(QStringLiteral("labelnodata"));
    auto *info = page.findChild<QLabel *>(QStringLiteral("labelinfo"));
    QSignalSpy retry(&page, &CLoadingBaseWidget::retryRequested);

    page.showLoadingPage();
    QVERIFY(page.loadingPageShown());
    QVERIFY(!page.failurePageShown());
    QVERIFY(!page.retryButton()->isVisible());
    page.showFailurePage(QStringLiteral("项目列表加载失败"));
    QVERIFY(page.failurePageShown());
    // Failure and loading exclude each other although both use page 0, so a caller can ask either
    // function for the state.
    QVERIFY(!page.loadingPageShown());
    QCOMPARE(stack->currentIndex(), 0);
    QVERIFY(!movie->isVisible() && !icon->isVisible());
    QVERIFY(!page.loadingSpinner()->isSpinning());
    QVERIFY(info->isVisible());
    QCOMPARE(info->text(), QStringLiteral("项目列表加载失败"));
    QVERIFY(page.retryButton()->isVisible());
    QCOMPARE(page.retryButton()->text(), QStringLiteral("重新加载"));

    // The retry shows the wait again before the page asks.
    QTest::mouseClick(page.retryButton(), Qt::LeftButton);
    // Read straight after the click without a wait: this page emits while the click is being
    // handled, unlike the list, whose retry comes through the event loop.
    QCOMPARE(retry.count(), 1);
    QVERIFY(movie->isVisible() && page.loadingPageShown());
    QVERIFY(!page.failurePageShown() && !page.retryButton()->isVisible() && !info->isVisible());

    // A failure from the data page too; the empty answer after it says its own text.
    page.showDataPage();
    QVERIFY(!page.loadingPageShown());
    page.showFailurePage(QStringLiteral("项目列表加载失败"));
    QVERIFY(page.failurePageShown());
    // A result ends the failure whether it is empty or not: the empty one returns to the icon and
    // its text, the other, tried below, leads to page 1.
    page.showResultPage(false);
    QVERIFY(!page.loadingPageShown());
    QVERIFY(!page.failurePageShown());
    QCOMPARE(info->text(), QStringLiteral("暂无项目"));
    QVERIFY(icon->isVisible() && !page.retryButton()->isVisible());
    page.showFailurePage(QStringLiteral("项目列表加载失败"));
    page.showResultPage(true);
    QVERIFY(!page.failurePageShown());
    QCOMPARE(stack->currentIndex(), 1);
}

void TestListWidget::loadingBaseDataWidget()
{
    CLoadingBaseWidget page;
    QWidget *builtIn = page.listWidget();
    page.setDataWidget(builtIn); // the current one: nothing happens
    QCOMPARE(page.listWidget(), builtIn);
    // Made without a parent; after setDataWidget the page is its ancestor and deletes it. The
    // built-in list stays inside the page too, so pointers to it remain valid as long as the page
    // lives.
    auto *tree = new QTreeWidget;
    page.setDataWidget(tree);
    QCOMPARE(page.listWidget(), tree);
    QVERIFY(page.isAncestorOf(tree));
    QVERIFY(page.isAncestorOf(builtIn));
}

void TestListWidget::elidedLabel()
{
    CElidedLabel label;
    label.resize(0, 20);
    label.show();
    const QString longText = QStringLiteral("项目计划书（第二版）最终定稿-请勿外传.docx");
    label.setElidedText(longText);
    // The tool tip holds the full text at once, even while the label has no width to cut it to.
    QCOMPARE(label.toolTip(), longText);
    // Width 0: the text stays unchanged until a resize gives it a width.
    QSignalSpy never(&label, &CElidedLabel::clicked);
    // Used as a clock: nobody clicks, so wait() runs its full 200 ms, keeps the event loop going
    // and returns false.
    QVERIFY(!never.wait(200)); // the 50 ms re-cut has run meanwhile
    QCOMPARE(label.text(), QString());
    label.resize(80, 20);
    QTRY_VERIFY(!label.text().isEmpty());
    // U+2026 is the ellipsis, so the text was cut at its right end.
    QVERIFY(label.text().endsWith(QChar(0x2026)));
    QVERIFY(label.text().size() < longText.size());

    label.setElidedText(QStringLiteral("短"));
    QTRY_COMPARE(label.text(), QStringLiteral("短"));
    QCOMPARE(label.toolTip(), QStringLiteral("短"));

    // A label that already has a width shows the new text at once, never the
    // text it held before (a form's "TextLabel" caught by a grab).
    CElidedLabel row;
    row.setText(QStringLiteral("TextLabel"));
    row.resize(200, 20);
    row.setElidedText(QStringLiteral("研发部"));
    QCOMPARE(row.text(), QStringLiteral("研发部"));
}

// Most of these texts would look different if read as markup. The plain name is the control, and
// the last row adds a double space and a bare ampersand, which HTML would shrink or misread.
void TestListWidget::elidedLabelShowsMarkupAsWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("王小明");
    QTest::newRow("bold tag") << QStringLiteral("<b>王</b>");
    QTest::newRow("entity") << QStringLiteral("研发&amp;测试部");
    QTest::newRow("escaped tag") << QStringLiteral("a &lt;b&gt; c");
    QTest::newRow("image") << QStringLiteral("<img src=x>");
    QTest::newRow("spaces and a tag") << QStringLiteral("<i>张  三</i> & 李四");
}

// A label refilled with the text it had keeps its cut; one whose text, width
// or font changed since, or whose shown text was set by hand, is cut anew.
void TestListWidget::elidedLabelCutsAgainAfterAChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("same text again") << QString();
    QTest::newRow("another text") << QStringLiteral("text");
    QTest::newRow("wider") << QStringLiteral("width");
    QTest::newRow("larger font") << QStringLiteral("font");
    QTest::newRow("text set by hand") << QStringLiteral("setText");
}

void TestListWidget::elidedLabelCutsAgainAfterAChange()
{
    QFETCH(QString, change);
    const QString longText = QStringLiteral("项目计划书（第二版）最终定稿-请勿外传-附件清单.docx");
    const QString otherText = QStringLiteral("客户回访记录汇总表（十二月）-华东区.xlsx");
    CElidedLabel label;
    label.resize(90, 20);
    label.setElidedText(longText);
    // The first cut is kept, so that the end of the case can tell whether the label was cut anew
    // or shows the same as before.
    const QString firstCut = label.text();
    QVERIFY(firstCut.endsWith(QChar(0x2026)));

    QString text = longText;
    if (change == QLatin1String("text"))
        text = otherText;
    else if (change == QLatin1String("width"))
        label.resize(200, 20);
    else if (change == QLatin1String("font"))
        label.setFont(QFont(label.font().family(), label.font().pointSize() * 2));
    else if (change == QLatin1String("setText"))
        label.setText(QStringLiteral("手工"));
    // For each row but "another text" this is the text the label was already given, so it must
    // notice by itself that its width, font or shown text has changed.
    label.setElidedText(text);

    const QFontMetrics metrics(label.font());
    // Repeats the label's own sum: cut on the right, to its width plus 3. If that allowance
    // changes in the label, it has to change here as well.
    QCOMPARE(label.text(), metrics.elidedText(text, Qt::ElideRight, label.width() + 3, 0));
    QCOMPARE(label.toolTip(), text);
    // Two rows must end with the first cut: the one that changed nothing and the one whose text
    // set by hand is overwritten. A new text, width or font must give a different one, so the long
    // text has to be too long even for the first width of 90.
    QCOMPARE(label.text() == firstCut, change.isEmpty() || change == QLatin1String("setText"));
}

void TestListWidget::elidedLabelShowsMarkupAsWritten()
{
    QFETCH(QString, text);
    CElidedLabel label;
    label.resize(300, 20);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    label.setElidedText(text);
    // Compares what a reader would see, not the string the label holds, so the label may either
    // escape the text or switch to the plain format.
    QCOMPARE(shownText(label.text(), label.textFormat()), text);
    // Callers read the name back from the tool tip.
    QCOMPARE(label.toolTip(), text);

    const QPoint at(5, 5);
    // The event carries the position twice, within the label and on the screen, since the tip is
    // placed by the second. Sending it directly avoids the delay of a real hover.
    QHelpEvent help(QEvent::ToolTip, at, label.mapToGlobal(at));
    QApplication::sendEvent(&label, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    // The tool tip has no format of its own to ask for and decides by looking at the text, hence
    // AutoText.
    QCOMPARE(shownText(QToolTip::text(), Qt::AutoText), text);
    if (QTest::currentDataTag() == QByteArray("image")) {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            // Qt gives its tool tip window this object name; it is a top-level window and not a
            // child of the label, so it has to be searched for among all windows.
            if (window->objectName() == QLatin1String("qtooltip_label") && window->isVisible())
                QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("widgets_elided_label_tooltip")));
        }
    }
    // There is one tool tip for the whole program. Left open, it would satisfy the wait for
    // visibility in the next row before that row's own tip has come up.
    QToolTip::hideText();
}

ORV_TEST_CLASS(TestListWidget);
#include "tst_clistwidget.moc"
