// A list whose row places are counted answers every question about places
// as a QListView laying out the same rows of one height does: rectangles,
// the row at a point, scrolling a row into view, the keyboard's moves, a
// click's selection and the scroll range; it paints the rows in view with
// their states and shows a row's tool tip. A list of its own order gives
// every place in that order while its model keeps the rows as they came.
#include <support/testregistry.h>
#include <widgets/lists/uniformrowlist.h>

#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QtTest>

#include <algorithm>

namespace {

constexpr int kHeight = 30;

void fill(QListWidget *list, int rows)
{
    for (int i = 0; i < rows; ++i) {
        auto *item = new QListWidgetItem(QStringLiteral("第%1行 row").arg(i), list);
        item->setSizeHint(QSize(100, kHeight));
        item->setToolTip(QStringLiteral("提示 %1").arg(i));
        if (i == 3)
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
}

// The same list laid out as QListView does, beside the list under test.
struct Pair
{
    explicit Pair(int rows)
        : counted(kHeight)
    {
        plain.setUniformItemSizes(true);
        plain.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        for (CListWidget *list : {static_cast<CListWidget *>(&counted), &plain}) {
            list->setFrameShape(QFrame::NoFrame);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->resize(240, 10 * kHeight + 7);
            fill(list, rows);
            list->show();
        }
    }
    UniformRowList counted;
    CListWidget plain;
};

// Records the rows it paints and their states.
class RecordingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painted.insert(index.row(), option.state);
        rects.insert(index.row(), option.rect);
        QStyledItemDelegate::paint(painter, option, index);
    }
    mutable QMap<int, QStyle::State> painted;
    mutable QMap<int, QRect> rects;
};

} // namespace

class TestUniformRowList : public QObject
{
    Q_OBJECT
private slots:
    void placesAreTheLaidOutOnes_data();
    void placesAreTheLaidOutOnes();
    void keysMoveAsInALaidOutList_data();
    void keysMoveAsInALaidOutList();
    void scrollToAsInALaidOutList_data();
    void scrollToAsInALaidOutList();
    void clickHoverAndToolTip();
    void rowsGrowAndShrinkTheRange();
    void rangeSelectionAndItsRepaint();
    void anOwnOrderGivesEveryPlaceInIt();
    void changedRowsGoWhereAWholeSortPutsThem_data();
    void changedRowsGoWhereAWholeSortPutsThem();
    void anOwnOrderOrdersAnyTextAsText_data();
    void anOwnOrderOrdersAnyTextAsText();
};

void TestUniformRowList::placesAreTheLaidOutOnes_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("scroll");
    QTest::newRow("no row") << 0 << 0;
    QTest::newRow("fewer rows than the view holds") << 4 << 0;
    QTest::newRow("at the top") << 500 << 0;
    QTest::newRow("between two rows") << 500 << 4321;
    QTest::newRow("at the end") << 500 << 1000000;
}

void TestUniformRowList::placesAreTheLaidOutOnes()
{
    QFETCH(int, rows);
    QFETCH(int, scroll);
    Pair pair(rows);
    QVERIFY(QTest::qWaitForWindowExposed(&pair.counted));
    QVERIFY(QTest::qWaitForWindowExposed(&pair.plain));
    QCoreApplication::processEvents();
    QCOMPARE(pair.counted.verticalScrollBar()->maximum(), pair.plain.verticalScrollBar()->maximum());
    if (rows > 0)
        QCOMPARE(pair.counted.verticalScrollBar()->pageStep(), pair.plain.verticalScrollBar()->pageStep());
    pair.counted.verticalScrollBar()->setValue(scroll);
    pair.plain.verticalScrollBar()->setValue(scroll);
    QCOMPARE(pair.counted.verticalScrollBar()->value(), pair.plain.verticalScrollBar()->value());
    for (int row = 0; row < rows; row += std::max(1, rows / 37)) {
        QCOMPARE(pair.counted.visualItemRect(pair.counted.item(row)),
            pair.plain.visualItemRect(pair.plain.item(row)));
    }
    const int width = pair.plain.viewport()->width();
    for (int y = -5; y < pair.plain.viewport()->height() + 5; y += 7) {
        for (int x : {-1, 0, width / 2, width - 1, width}) {
            const QPoint point(x, y);
            const QModelIndex plainIndex = pair.plain.indexAt(point);
            const QModelIndex index = pair.counted.indexAt(point);
            QCOMPARE(index.isValid(), plainIndex.isValid());
            QCOMPARE(index.row(), plainIndex.row());
        }
    }
}

void TestUniformRowList::keysMoveAsInALaidOutList_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::newRow("down and up") << QList<int> {
        Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down};
    QTest::newRow("page down twice, page up")
        << QList<int> {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp};
    QTest::newRow("end, then up") << QList<int> {Qt::Key_End, Qt::Key_Up, Qt::Key_Up};
    QTest::newRow("end, home, down") << QList<int> {Qt::Key_End, Qt::Key_Home, Qt::Key_Down};
    QTest::newRow("up at the top") << QList<int> {Qt::Key_Home, Qt::Key_Up, Qt::Key_PageUp};
    QTest::newRow("down past the end") << QList<int> {Qt::Key_End, Qt::Key_Down, Qt::Key_PageDown};
}

void TestUniformRowList::keysMoveAsInALaidOutList()
{
    QFETCH(QList<int>, keys);
    Pair pair(60);
    QVERIFY(QTest::qWaitForWindowExposed(&pair.counted));
    for (CListWidget *list : {static_cast<CListWidget *>(&pair.counted), &pair.plain})
        list->setCurrentRow(1);
    for (int key : keys) {
        for (CListWidget *list : {static_cast<CListWidget *>(&pair.counted), &pair.plain})
            QTest::keyClick(list, Qt::Key(key));
        QCOMPARE(pair.counted.currentRow(), pair.plain.currentRow());
        QCOMPARE(pair.counted.selectedItems().size(), 1);
        QCOMPARE(pair.counted.row(pair.counted.selectedItems().first()), pair.counted.currentRow());
        // The view goes where the laid-out one goes.
        QCOMPARE(pair.counted.verticalScrollBar()->value(), pair.plain.verticalScrollBar()->value());
    }
}

void TestUniformRowList::scrollToAsInALaidOutList_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("hint");
    QTest::addColumn<int>("from");
    for (int hint : {QAbstractItemView::EnsureVisible, QAbstractItemView::PositionAtTop,
             QAbstractItemView::PositionAtBottom, QAbstractItemView::PositionAtCenter}) {
        QTest::addRow("row 0, hint %d", hint) << 0 << hint << 900;
        QTest::addRow("row 40 from above, hint %d", hint) << 40 << hint << 0;
        QTest::addRow("row 40 from below, hint %d", hint) << 40 << hint << 1500;
        QTest::addRow("row 42 in view, hint %d", hint) << 42 << hint << 40 * kHeight;
        QTest::addRow("the last row, hint %d", hint) << 99 << hint << 0;
    }
}

void TestUniformRowList::scrollToAsInALaidOutList()
{
    QFETCH(int, row);
    QFETCH(int, hint);
    QFETCH(int, from);
    Pair pair(100);
    QVERIFY(QTest::qWaitForWindowExposed(&pair.counted));
    QCoreApplication::processEvents();
    for (CListWidget *list : {static_cast<CListWidget *>(&pair.counted), &pair.plain}) {
        list->verticalScrollBar()->setValue(from);
        list->scrollToItem(list->item(row), QAbstractItemView::ScrollHint(hint));
    }
    QCOMPARE(pair.counted.verticalScrollBar()->value(), pair.plain.verticalScrollBar()->value());
}

void TestUniformRowList::clickHoverAndToolTip()
{
    UniformRowList list(kHeight);
    auto *delegate = new RecordingDelegate(&list);
    list.setItemDelegate(delegate);
    list.resize(240, 10 * kHeight);
    fill(&list, 1000);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.verticalScrollBar()->setValue(500 * kHeight + 10);
    QList<int> clicked;
    connect(
        &list, &QListWidget::itemClicked, &list, [&](QListWidgetItem *item) { clicked << list.row(item); });
    const QPoint onRow502(20, 2 * kHeight + 15 - 10);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, onRow502);
    QCOMPARE(clicked, QList<int> {502});
    QCOMPARE(list.currentRow(), 502);
    list.verticalScrollBar()->setValue(0);

    // What is painted: the rows in view, each at its place, with its state.
    list.setCurrentRow(1);
    list.activateWindow();
    list.setFocus();
    delegate->painted.clear();
    QTest::mouseMove(list.viewport(), QPoint(20, 2 * kHeight + 5));
    list.viewport()->repaint();
    QCOMPARE(delegate->painted.keys(), (QList<int> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    for (int row = 0; row < 10; ++row)
        QCOMPARE(delegate->rects.value(row), list.visualItemRect(list.item(row)));
    QVERIFY(delegate->painted.value(1) & QStyle::State_Selected);
    QVERIFY(!(delegate->painted.value(0) & QStyle::State_Selected));
    QVERIFY(!(delegate->painted.value(3) & QStyle::State_Enabled));
    QVERIFY(delegate->painted.value(4) & QStyle::State_Enabled);
    QVERIFY(delegate->painted.value(2) & QStyle::State_MouseOver);
    QVERIFY(!(delegate->painted.value(1) & QStyle::State_MouseOver));
    // Only the current row carries the focus, while the list has it.
    QCOMPARE(bool(delegate->painted.value(1) & QStyle::State_HasFocus), list.hasFocus());
    QVERIFY(!(delegate->painted.value(0) & QStyle::State_HasFocus));

    // The tool tip of the row under the pointer.
    const QPoint onRow5(20, 5 * kHeight + 5);
    QHelpEvent help(QEvent::ToolTip, onRow5, list.viewport()->mapToGlobal(onRow5));
    QCoreApplication::sendEvent(list.viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("提示 5"));
    QToolTip::hideText();
}

void TestUniformRowList::rowsGrowAndShrinkTheRange()
{
    UniformRowList list(kHeight);
    list.resize(240, 10 * kHeight);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    fill(&list, 25);
    const int view = list.viewport()->height();
    QTRY_COMPARE(list.verticalScrollBar()->maximum(), 25 * kHeight - view);
    // Rows inserted above the view move the rows below down by whole rows.
    list.verticalScrollBar()->setValue(5 * kHeight);
    for (int i = 0; i < 3; ++i)
        list.insertItem(0, new QListWidgetItem(QStringLiteral("新行")));
    QTRY_COMPARE(list.verticalScrollBar()->maximum(), 28 * kHeight - view);
    QCOMPARE(list.indexAt(QPoint(5, 1)).row(), 5);
    QCOMPARE(list.visualItemRect(list.item(8)), QRect(0, 3 * kHeight, list.viewport()->width(), kHeight));
    QCOMPARE(list.item(8)->text(), QStringLiteral("第5行 row"));
    delete list.takeItem(0);
    delete list.takeItem(0);
    QTRY_COMPARE(list.verticalScrollBar()->maximum(), 26 * kHeight - view);
    list.clear();
    QTRY_COMPARE(list.verticalScrollBar()->maximum(), 0);
    QVERIFY(!list.indexAt(QPoint(5, 5)).isValid());
}

// A shift-click selects the range as in the laid-out list, and a selection
// made elsewhere repaints the rows it changed.
void TestUniformRowList::rangeSelectionAndItsRepaint()
{
    Pair pair(40);
    QVERIFY(QTest::qWaitForWindowExposed(&pair.counted));
    for (CListWidget *list : {static_cast<CListWidget *>(&pair.counted), &pair.plain}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 2 * kHeight + 5));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 6 * kHeight + 5));
    }
    auto rows = [](CListWidget *list) {
        QList<int> selected;
        for (QListWidgetItem *item : list->selectedItems())
            selected << list->row(item);
        std::sort(selected.begin(), selected.end());
        return selected;
    };
    // Row 3 is disabled: not selected.
    QCOMPARE(rows(&pair.counted), (QList<int> {2, 4, 5, 6}));
    QCOMPARE(rows(&pair.counted), rows(&pair.plain));

    auto *delegate = new RecordingDelegate(&pair.counted);
    pair.counted.setItemDelegate(delegate);
    pair.counted.viewport()->repaint();
    delegate->painted.clear();
    QAbstractItemModel *model = pair.counted.model();
    pair.counted.selectionModel()->select(model->index(8, 0), QItemSelectionModel::ClearAndSelect);
    QTRY_VERIFY(delegate->painted.value(8) & QStyle::State_Selected);
    QVERIFY(delegate->painted.contains(2));
    QVERIFY(!(delegate->painted.value(2) & QStyle::State_Selected));
    // What a selection change repaints: the rows of the selection, no more.
    struct Probe : UniformRowList
    {
        using UniformRowList::UniformRowList;
        using UniformRowList::visualRegionForSelection;
    } probe(kHeight);
    probe.resize(240, 10 * kHeight);
    fill(&probe, 40);
    const QItemSelection rows4to6(probe.model()->index(4, 0), probe.model()->index(6, 0));
    QCOMPARE(probe.visualRegionForSelection(rows4to6),
        QRegion(probe.visualItemRect(probe.item(4)).united(probe.visualItemRect(probe.item(6)))));
}

// Rows added in loads, in descending order of text, show by text while the
// model keeps them in the order they came: rectangles, the row at a point,
// a click, the keys, what is painted, a selection's region, a sort and a
// removal all follow the shown order.
void TestUniformRowList::anOwnOrderGivesEveryPlaceInIt()
{
    struct Probe : UniformRowList
    {
        using UniformRowList::UniformRowList;
        using UniformRowList::visualRegionForSelection;
    } list(kHeight);
    auto *delegate = new RecordingDelegate(&list);
    list.setItemDelegate(delegate);
    list.setFrameShape(QFrame::NoFrame);
    list.resize(240, 10 * kHeight);
    list.keepOwnOrder();
    // Row i's text is (i * 37) % 60: every load's rows go anywhere.
    constexpr int kRows = 60;
    QList<QListWidgetItem *> items;
    for (int i = 0; i < kRows; ++i) {
        auto *item = new QListWidgetItem(QStringLiteral("%1").arg((i * 37) % kRows, 2, 10, QLatin1Char('0')));
        item->setSizeHint(QSize(100, kHeight));
        items << item;
    }
    for (int from = 0; from < kRows; from += 25)
        list.addDescending(items.mid(from, 25));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const auto shownAt = [](int i) { return kRows - 1 - (i * 37) % kRows; };
    const int width = list.viewport()->width();
    for (int i = 0; i < kRows; ++i) {
        QCOMPARE(list.item(i), items.at(i));
        QCOMPARE(list.shownItem(shownAt(i)), items.at(i));
        QCOMPARE(list.shownPosition(items.at(i)), shownAt(i));
        QCOMPARE(list.visualItemRect(items.at(i)), QRect(0, shownAt(i) * kHeight, width, kHeight));
    }
    QCOMPARE(list.shownItem(kRows), nullptr);
    QCOMPARE(list.verticalScrollBar()->maximum(), kRows * kHeight - list.viewport()->height());

    // The row at a point and a click, scrolled between two rows.
    list.verticalScrollBar()->setValue(20 * kHeight + 10);
    const QPoint onThird(20, 2 * kHeight + 15 - 10);
    QCOMPARE(list.itemAt(onThird)->text(), QStringLiteral("37"));
    QList<QListWidgetItem *> clicked;
    connect(&list, &QListWidget::itemClicked, &list, [&](QListWidgetItem *item) { clicked << item; });
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, onThird);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first()->text(), QStringLiteral("37"));
    QCOMPARE(list.currentItem(), clicked.first());

    // The keys go down and up the shown rows, and the view follows.
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(list.currentItem()->text(), QStringLiteral("36"));
    QTest::keyClick(&list, Qt::Key_End);
    QCOMPARE(list.currentItem()->text(), QStringLiteral("00"));
    QCOMPARE(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
    QTest::keyClick(&list, Qt::Key_Home);
    QCOMPARE(list.currentItem()->text(), QStringLiteral("59"));
    QCOMPARE(list.verticalScrollBar()->value(), 0);

    // What is painted: the rows shown at the top, each at its place; the
    // region of a selection is that of its rows in view.
    delegate->painted.clear();
    delegate->rects.clear();
    list.viewport()->repaint();
    QCOMPARE(delegate->painted.size(), 10);
    for (int at = 0; at < 10; ++at) {
        const int row = list.row(list.shownItem(at));
        QVERIFY(delegate->painted.contains(row));
        QCOMPARE(delegate->rects.value(row), QRect(0, at * kHeight, width, kHeight));
    }
    QVERIFY(delegate->painted.value(list.row(list.shownItem(0))) & QStyle::State_Selected);
    const QItemSelection third(list.model()->index(list.row(list.shownItem(2)), 0),
        list.model()->index(list.row(list.shownItem(2)), 0));
    QCOMPARE(list.visualRegionForSelection(third), QRegion(0, 2 * kHeight, width, kHeight));

    // A new text and a sort: the row (fifth from the top) goes to the top
    // and stays current; the model's rows stay where they are.
    QListWidgetItem *renamed = items.at(55);
    QCOMPARE(list.shownPosition(renamed), 4);
    list.setCurrentItem(renamed);
    renamed->setText(QStringLiteral("99"));
    // What the new current row and text repaint is painted before the sort.
    QCoreApplication::processEvents();
    delegate->rects.clear();
    list.sortDescending();
    // Painted again in its new place.
    QTRY_COMPARE(delegate->rects.value(55), QRect(0, 0, width, kHeight));
    QCOMPARE(list.shownItem(0), renamed);
    QCOMPARE(list.currentItem(), renamed);
    QCOMPARE(list.item(55), renamed);
    for (int at = 1; at < kRows; ++at)
        QVERIFY(list.shownItem(at)->text() < list.shownItem(at - 1)->text());
    // A row taken away: the others keep their shown order.
    delete items.takeAt(0);
    QCOMPARE(list.count(), kRows - 1);
    QCOMPARE(list.shownItem(kRows - 2)->text(), QStringLiteral("01"));
    QCOMPARE(list.shownItem(0), renamed);
    QTRY_COMPARE(list.verticalScrollBar()->maximum(), (kRows - 1) * kHeight - list.viewport()->height());

    // One row's new text placed alone (after the row of the same text):
    // the order a whole sort then keeps.
    QListWidgetItem *moved = list.shownItem(40);
    moved->setText(QStringLiteral("45"));
    list.placeDescending(moved);
    const int at = list.shownPosition(moved);
    QCOMPARE(list.shownItem(at - 1)->text(), QStringLiteral("45"));
    QVERIFY(list.shownItem(at + 1)->text() < QStringLiteral("45"));
    QList<QListWidgetItem *> placed;
    for (int i = 0; i < list.count(); ++i)
        placed << list.shownItem(i);
    list.sortDescending();
    for (int i = 0; i < list.count(); ++i)
        QCOMPARE(list.shownItem(i), placed.at(i));
}

namespace {

QString threeDigits(int value)
{
    return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
}

// A list (of its own order or not) shown in descending order of text:
// `rows` rows, the last `blank` of them without a text, the others of
// `texts` texts (rows of one text next to each other), added in loads in an
// order other than the shown one. Each row holds the number of its addition.
void fillDescending(UniformRowList &list, bool ownOrder, int rows, int texts, int blank)
{
    if (ownOrder)
        list.keepOwnOrder();
    QList<QListWidgetItem *> items;
    for (int i = 0; i < rows; ++i) {
        const int value = (i * 37) % rows;
        auto *item = new QListWidgetItem(value < rows - blank ? threeDigits(value % texts) : QString());
        item->setSizeHint(QSize(100, kHeight));
        item->setData(Qt::UserRole, i);
        items << item;
    }
    for (int from = 0; from < rows; from += 25)
        list.addDescending(items.mid(from, 25));
}

// The rows from the top, by the number of their addition.
QList<int> shownRows(const UniformRowList &list)
{
    QList<int> rows;
    for (int at = 0; at < list.count(); ++at)
        rows << list.shownItem(at)->data(Qt::UserRole).toInt();
    return rows;
}

} // namespace

void TestUniformRowList::changedRowsGoWhereAWholeSortPutsThem_data()
{
    QTest::addColumn<bool>("ownOrder");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("texts");
    QTest::addColumn<int>("blank");
    // The positions from the top of the rows given a new text, and their texts.
    QTest::addColumn<QList<int>>("changed");
    QTest::addColumn<QStringList>("to");
    // 400 rows of 100 texts: positions 4t to 4t + 3 show text 99 - t.
    QTest::newRow("nothing changed") << true << 400 << 100 << 0 << QList<int>() << QStringList();
    QTest::newRow("one row to the top") << true << 400 << 100 << 0 << QList<int> {200} << QStringList {"500"};
    QTest::newRow("one row up among rows of its new text")
        << true << 400 << 100 << 0 << QList<int> {300} << QStringList {"098"};
    QTest::newRow("one row down among rows of its new text")
        << true << 400 << 100 << 0 << QList<int> {1} << QStringList {"025"};
    QTest::newRow("a row given the text it had")
        << true << 400 << 100 << 0 << QList<int> {13} << QStringList {"096"};
    QTest::newRow("a row named twice")
        << true << 400 << 100 << 0 << QList<int> {5, 5} << QStringList {"001", "001"};
    QTest::newRow("nine rows to one newest text")
        << true << 400 << 100 << 0 << QList<int> {0, 30, 70, 150, 220, 290, 330, 398, 399}
        << QStringList(QVector<QString>(9, QStringLiteral("900")).toList());
    QTest::newRow("two rows crossing")
        << true << 400 << 100 << 0 << QList<int> {2, 395} << QStringList {"000", "099"};
    QTest::newRow("the first and last rows among the middle text's rows")
        << true << 400 << 100 << 0 << QList<int> {0, 399} << QStringList {"050", "050"};
    QTest::newRow("rows among a text's rows they were in")
        << true << 400 << 100 << 0 << QList<int> {197, 198} << QStringList {"050", "050"};
    QTest::newRow("a row losing its text") << true << 400 << 100 << 0 << QList<int> {10} << QStringList {""};
    QTest::newRow("rows without a text given the newest")
        << true << 402 << 100 << 2 << QList<int> {401, 400, 6}
        << QStringList(QVector<QString>(3, QStringLiteral("900")).toList());
    // The first row added (the model's first row), alone among rows that stay.
    QTest::newRow("the first row added, to the top")
        << true << 400 << 100 << 0 << QList<int> {396} << QStringList {"099"};
    // Many rows: the whole list is sorted.
    QList<int> every;
    QStringList everyTo;
    for (int at = 0; at < 40; ++at) {
        every << at;
        everyTo << threeDigits((at * 3) % 10);
    }
    QTest::newRow("every row") << true << 40 << 10 << 0 << every << everyTo;
    // Across the order's chunks, to the texts of other rows and of each other.
    QList<int> spread;
    QStringList spreadTo;
    for (int i = 0; i < 50; ++i) {
        spread << (i * 7919 + 13) % 1500;
        spreadTo << threeDigits((i * 31) % 120);
    }
    QTest::newRow("50 of 1500 rows") << true << 1500 << 100 << 3 << spread << spreadTo;
    // Without an own order the model's rows are sorted.
    QTest::newRow("nine rows, no own order")
        << false << 400 << 100 << 0 << QList<int> {0, 30, 70, 150, 220, 290, 330, 398, 399}
        << QStringList(QVector<QString>(9, QStringLiteral("900")).toList());
    QTest::newRow("two rows crossing, no own order")
        << false << 400 << 100 << 0 << QList<int> {2, 395} << QStringList {"000", "099"};
}

// Rows given new texts and placed alone end in the order a stable sort of
// the whole list gives (rows of one text keep the order they had), and the
// current and selected rows stay so.
void TestUniformRowList::changedRowsGoWhereAWholeSortPutsThem()
{
    QFETCH(bool, ownOrder);
    QFETCH(int, rows);
    QFETCH(int, texts);
    QFETCH(int, blank);
    QFETCH(QList<int>, changed);
    QFETCH(QStringList, to);
    UniformRowList placed(kHeight);
    UniformRowList sorted(kHeight);
    fillDescending(placed, ownOrder, rows, texts, blank);
    fillDescending(sorted, ownOrder, rows, texts, blank);
    QCOMPARE(shownRows(placed), shownRows(sorted));
    QListWidgetItem *current = placed.shownItem(rows / 2);
    placed.setCurrentItem(current);
    QCOMPARE(placed.selectedItems(), QList<QListWidgetItem *> {current});
    QList<QListWidgetItem *> came;
    for (int i = 0; i < rows; ++i)
        came << placed.item(i);
    QList<QListWidgetItem *> items;
    QList<QListWidgetItem *> twins;
    for (int i = 0; i < changed.size(); ++i) {
        items << placed.shownItem(changed.at(i));
        twins << sorted.shownItem(changed.at(i));
    }
    for (int i = 0; i < changed.size(); ++i) {
        items.at(i)->setText(to.at(i));
        twins.at(i)->setText(to.at(i));
    }
    placed.sortChangedDescending(items);
    sorted.sortDescending();
    QCOMPARE(shownRows(placed), shownRows(sorted));
    for (int at = 1; at < rows; ++at)
        QVERIFY(!(placed.shownItem(at - 1)->text() < placed.shownItem(at)->text()));
    // With an own order no row moves among the items.
    for (int i = 0; ownOrder && i < rows; ++i)
        QCOMPARE(placed.item(i), came.at(i));
    QCOMPARE(placed.currentItem(), current);
    QCOMPARE(placed.selectedItems(), QList<QListWidgetItem *> {current});
}

void TestUniformRowList::anOwnOrderOrdersAnyTextAsText_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("later");
    QTest::newRow("times of other lengths") << QStringList {"9", "10", "1765843200000", "999999999999",
        "1765843200001", "1", "0", "10"} << QStringList {"99", "100000000000000", "", "1765843200000"};
    QTest::newRow("no text, leading zeros, a prefix")
        << QStringList {"", "0001", "001", "1", "", "10", "100", "0"} << QStringList {"00", "", "01", "1000"};
    QTest::newRow("sixteen and seventeen digits") << QStringList {"9999999999999999", "99999999999999999",
        "1000000000000000", "10000000000000000", "2", "1000000000000001",
        "1000000000000000a"} << QStringList {"99999999999999990", "9999999999999998", "3", "1"};
    QTest::newRow("other texts among times") << QStringList {"abc", "1765843200000", "1a", "-5", "١٢",
        "<b>x</b>", "12", "\u00a0", "9"} << QStringList {"1765843200000", "z", "0", "1b"};
    QTest::newRow("emoji and Chinese among times") << QStringList {"😀", "会议", "1765843200000", "\uFEFF1",
        "5"} << QStringList {"5", "😀", "", "1765843200000"};
}

// Kept keys order the rows as their texts do, whatever the texts: as rows
// come in loads, after texts change (one row placed, rows placed, a whole
// sort) and after a row in the middle of the model is taken away.
void TestUniformRowList::anOwnOrderOrdersAnyTextAsText()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, later);
    UniformRowList list(kHeight);
    list.keepOwnOrder();
    QList<QListWidgetItem *> items;
    for (int i = 0; i < texts.size(); ++i) {
        auto *item = new QListWidgetItem(texts.at(i));
        item->setData(Qt::UserRole, i);
        items << item;
    }
    list.addDescending(items.mid(0, 3));
    list.addDescending(items.mid(3));
    const auto shownNow = [&list] {
        QList<QListWidgetItem *> shown;
        for (int at = 0; at < list.count(); ++at)
            shown << list.shownItem(at);
        return shown;
    };
    // What a stable sort of the texts gives: each row after the rows of
    // its text that were above it.
    const auto expectSorted = [&shownNow](QList<QListWidgetItem *> before) {
        std::stable_sort(before.begin(), before.end(),
            [](QListWidgetItem *a, QListWidgetItem *b) { return b->text() < a->text(); });
        return shownNow() == before;
    };
    // Whether the kept key tells a time's text as the text does.
    const auto numberTextAsText = [&list](QListWidgetItem *item) {
        const qint64 value = item->text().toLongLong();
        return list.hasNumberText(item, value) == (item->text() == QString::number(value))
            && !list.hasNumberText(item, value + 1);
    };
    QVERIFY(expectSorted(items));
    for (QListWidgetItem *item : items)
        QVERIFY2(numberTextAsText(item), qPrintable(item->text()));

    // One row placed alone goes after the rows of its text.
    const auto placedAlone = [&](QListWidgetItem *item, const QString &text) {
        QList<QListWidgetItem *> before = shownNow();
        before.removeOne(item);
        before << item;
        item->setText(text);
        list.placeDescending(item);
        return expectSorted(before);
    };
    QVERIFY(placedAlone(items.at(1), later.at(0)));
    QVERIFY(numberTextAsText(items.at(1)));
    // Two rows placed, then a whole sort after one more change.
    QList<QListWidgetItem *> before = shownNow();
    items.at(0)->setText(later.at(1));
    items.at(2)->setText(later.at(2));
    list.sortChangedDescending({items.at(0), items.at(2)});
    QVERIFY(expectSorted(before));
    before = shownNow();
    items.at(3)->setText(later.at(3));
    list.sortDescending();
    QVERIFY(expectSorted(before));
    // A row of the model's middle taken away: the others' keys are theirs.
    delete items.takeAt(1);
    QVERIFY(placedAlone(items.last(), later.at(0)));
    before = shownNow();
    list.sortDescending();
    QVERIFY(expectSorted(before));
}

ORV_TEST_CLASS(TestUniformRowList);

#include "tst_uniformrowlist.moc"
