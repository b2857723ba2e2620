// A tree's kept row places are the tree's own after every change (rows
// opened and closed, added, removed, resized, scrolled; per item or per
// pixel), and row widgets placed from them sit where the tree puts an item
// widget, exist only near the view (pinned rows wherever they are), show
// their own rows after any jump, and are given back when their rows go.
#include <support/testregistry.h>
#include <widgets/lists/lazyrowwidgets.h>
#include <widgets/lists/lazytreerowwidgets.h>
#include <widgets/lists/treerowplaces.h>

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTreeWidget>
#include <QtTest>

namespace {

constexpr int kGroupHeight = 40;
constexpr int kPersonHeight = 50;

QTreeWidgetItem *row(const QString &text, int height)
{
    auto *item = new QTreeWidgetItem(QStringList(text));
    item->setSizeHint(0, QSize(0, height));
    return item;
}

QModelIndex indexOf(const QTreeWidget &tree, QTreeWidgetItem *item)
{
    QTreeWidgetItem *parent = item->parent();
    if (!parent)
        return tree.model()->index(tree.indexOfTopLevelItem(item), 0);
    return tree.model()->index(parent->indexOfChild(item), 0, indexOf(tree, parent));
}

// `groups` groups of `people` people each, the groups open, in a tree of
// about eight rows' height.
void fill(QTreeWidget &tree, int groups, int people)
{
    QList<QTreeWidgetItem *> tops;
    for (int g = 0; g < groups; ++g) {
        QTreeWidgetItem *group = row(QStringLiteral("组%1").arg(g), kGroupHeight);
        for (int p = 0; p < people; ++p)
            group->addChild(row(QStringLiteral("组%1成员%2").arg(g).arg(p), kPersonHeight));
        tops << group;
    }
    tree.addTopLevelItems(tops);
    tree.expandAll();
}

// Where the tree itself puts every row, against the kept places: the rows'
// rectangles (an invalid one for a row in a closed group) and the row found
// at each shown row's top.
QString placesAgainstTheTree(QTreeWidget &tree, const TreeRowPlaces &places)
{
    int shown = 0;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        const QModelIndex index = indexOf(tree, *it);
        const QRect own = tree.visualRect(index);
        const QRect kept = places.visualRect(index);
        if (own != kept)
            return QStringLiteral("%1: %2,%3 %4x%5 against %6,%7 %8x%9")
                .arg((*it)->text(0))
                .arg(kept.x())
                .arg(kept.y())
                .arg(kept.width())
                .arg(kept.height())
                .arg(own.x())
                .arg(own.y())
                .arg(own.width())
                .arg(own.height());
        if (!own.isValid())
            continue;
        ++shown;
        if (places.rowAt(own.top() + places.scrollOffset()) != index)
            return QStringLiteral("%1: not the row at its top").arg((*it)->text(0));
    }
    if (shown != places.count())
        return QStringLiteral("%1 rows shown, %2 kept").arg(shown).arg(places.count());
    return QString();
}

// A tree of row widgets: labels of their row's text, kept when they leave
// and taken again by the next rows; `made` counts new ones.
struct TreeRows
{
    explicit TreeRows(QAbstractItemView::ScrollMode mode, int groups = 4, int people = 60)
    {
        tree.setVerticalScrollMode(mode);
        tree.resize(300, 8 * kPersonHeight);
        fill(tree, groups, people);
        places = new TreeRowPlaces(&tree);
        places->watch(tree.model());
        rows = new LazyTreeRowWidgets(
            &tree, places,
            [this](const QModelIndex &index) -> QWidget * {
                QLabel *label = spare.isEmpty() ? nullptr : spare.takeLast().data();
                if (!label) {
                    ++made;
                    label = new QLabel(tree.viewport());
                }
                label->setText(index.data().toString());
                return label;
            },
            [this](QWidget *widget, const QModelIndex &index) {
                released << (index.isValid() ? index.data().toString() : QStringLiteral("gone"));
                spare << static_cast<QLabel *>(widget);
            });
        tree.show();
        rows->refresh();
    }

    QModelIndex indexOf(QTreeWidgetItem *item) const { return ::indexOf(tree, item); }

    // Made widgets that show another row, are hidden while their row is in
    // view, or sit elsewhere than the tree puts an item widget of the row.
    QStringList wrongWidgets()
    {
        QStringList wrong;
        QLabel probe(tree.viewport());
        for (QWidget *widget : rows->madeWidgets()) {
            const QModelIndex index = rows->indexOf(widget);
            auto *label = qobject_cast<QLabel *>(widget);
            const QRect own = tree.visualRect(index);
            if (!own.isValid() || !own.intersects(tree.viewport()->rect()))
                continue;
            LazyRowWidgets::placeOver(&tree, index, &probe);
            if (!label || label->text() != index.data().toString() || label->isHidden()
                || label->geometry() != probe.geometry())
                wrong << index.data().toString();
        }
        return wrong;
    }

    // Rows in view that have no widget.
    QStringList bareRows()
    {
        QStringList bare;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            const QModelIndex index = indexOf(*it);
            const QRect own = tree.visualRect(index);
            if (own.isValid() && own.intersects(tree.viewport()->rect()) && !rows->widget(index))
                bare << (*it)->text(0);
        }
        return bare;
    }

    void scrollTo(int value)
    {
        tree.verticalScrollBar()->setValue(value);
        QCoreApplication::processEvents();
    }

    QTreeWidget tree;
    TreeRowPlaces *places = nullptr;
    LazyTreeRowWidgets *rows = nullptr;
    QList<QPointer<QLabel>> spare;
    QStringList released;
    int made = 0;
};

} // namespace

Q_DECLARE_METATYPE(QAbstractItemView::ScrollMode)

class TestLazyTreeRowWidgets : public QObject
{
    Q_OBJECT
private slots:
    void placesAreTheTreesAfterEveryChange_data();
    void placesAreTheTreesAfterEveryChange();
    void rowsSizedByHintsAreMeasuredAlike();
    void widgetsOnlyNearTheViewOverTheirRows_data();
    void widgetsOnlyNearTheViewOverTheirRows();
    void pinnedRowsKeepTheirWidgetsOthersAreGivenBack();
    void aGoneRowGivesItsWidgetBack();
    void aWidgetDeletedElsewhereIsForgotten();
};

void TestLazyTreeRowWidgets::placesAreTheTreesAfterEveryChange_data()
{
    QTest::addColumn<QAbstractItemView::ScrollMode>("mode");
    QTest::addColumn<bool>("decorated");
    QTest::newRow("per pixel") << QAbstractItemView::ScrollPerPixel << true;
    QTest::newRow("per item") << QAbstractItemView::ScrollPerItem << true;
    QTest::newRow("per item, no root decoration") << QAbstractItemView::ScrollPerItem << false;
}

void TestLazyTreeRowWidgets::placesAreTheTreesAfterEveryChange()
{
    QFETCH(QAbstractItemView::ScrollMode, mode);
    QFETCH(bool, decorated);
    QTreeWidget tree;
    tree.setVerticalScrollMode(mode);
    tree.setRootIsDecorated(decorated);
    tree.resize(300, 400);
    fill(tree, 5, 12);
    TreeRowPlaces places(&tree);
    places.watch(tree.model());
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QCOMPARE(placesAgainstTheTree(tree, places), QString());

    tree.verticalScrollBar()->setValue(tree.verticalScrollBar()->maximum() / 2);
    QCOMPARE(placesAgainstTheTree(tree, places), QString());
    tree.collapseItem(tree.topLevelItem(1));
    QCOMPARE(placesAgainstTheTree(tree, places), QString());
    tree.collapseAll();
    QCOMPARE(placesAgainstTheTree(tree, places), QString());
    tree.expandAll();
    QCOMPARE(placesAgainstTheTree(tree, places), QString());
    tree.topLevelItem(2)->insertChild(3, row(QStringLiteral("新成员"), kPersonHeight));
    QCOMPARE(placesAgainstTheTree(tree, places), QString());
    delete tree.takeTopLevelItem(0);
    QCOMPARE(placesAgainstTheTree(tree, places), QString());
    tree.topLevelItem(1)->child(4)->setSizeHint(0, QSize(0, 90));
    QCOMPARE(placesAgainstTheTree(tree, places), QString());
    tree.verticalScrollBar()->setValue(tree.verticalScrollBar()->maximum());
    QCOMPARE(placesAgainstTheTree(tree, places), QString());
    tree.header()->resizeSection(0, 180);
    QCOMPARE(placesAgainstTheTree(tree, places), QString());
}

// Heights read from the rows' hints are those the tree lays out.
void TestLazyTreeRowWidgets::rowsSizedByHintsAreMeasuredAlike()
{
    QTreeWidget tree;
    tree.resize(300, 400);
    fill(tree, 3, 20);
    TreeRowPlaces places(&tree);
    places.watch(tree.model());
    places.setRowsSizedByHints(true);
    tree.show();
    tree.verticalScrollBar()->setValue(25);
    QCOMPARE(placesAgainstTheTree(tree, places), QString());
    QCOMPARE(places.contentHeight(), 3 * kGroupHeight + 60 * kPersonHeight);
}

void TestLazyTreeRowWidgets::widgetsOnlyNearTheViewOverTheirRows_data()
{
    QTest::addColumn<QAbstractItemView::ScrollMode>("mode");
    QTest::newRow("per pixel") << QAbstractItemView::ScrollPerPixel;
    QTest::newRow("per item") << QAbstractItemView::ScrollPerItem;
}

void TestLazyTreeRowWidgets::widgetsOnlyNearTheViewOverTheirRows()
{
    QFETCH(QAbstractItemView::ScrollMode, mode);
    TreeRows rows(mode);
    QVERIFY(QTest::qWaitForWindowExposed(&rows.tree));
    QCOMPARE(rows.bareRows(), QStringList());
    QCOMPARE(rows.wrongWidgets(), QStringList());
    // The rows in view (eight) and a few on each side.
    const int bound = 8 + 2 * LazyTreeRowWidgets::kAround + 2;
    QVERIFY2(rows.rows->madeCount() <= bound, qPrintable(QString::number(rows.rows->madeCount())));

    // Jumps of every size, to the end and back: each shows its own rows,
    // from the widgets the earlier rows let go.
    QScrollBar *bar = rows.tree.verticalScrollBar();
    for (int value : {1, bar->maximum() / 3, bar->maximum() / 3 + 2, bar->maximum(), 0}) {
        rows.scrollTo(value);
        QCOMPARE(rows.bareRows(), QStringList());
        QCOMPARE(rows.wrongWidgets(), QStringList());
        QVERIFY(rows.rows->madeCount() <= bound);
    }
    QVERIFY2(rows.made <= 2 * bound, qPrintable(QString::number(rows.made)));
    QVERIFY(rows.released.contains(QStringLiteral("组0")));

    // A closed group hides its people's widgets and gives them back.
    rows.tree.collapseItem(rows.tree.topLevelItem(0));
    QCoreApplication::processEvents();
    QVERIFY(!rows.rows->widget(rows.indexOf(rows.tree.topLevelItem(0)->child(0))));
    QCOMPARE(rows.bareRows(), QStringList());
    QCOMPARE(rows.wrongWidgets(), QStringList());
    // A wider tree widens the rows.
    rows.tree.resize(420, rows.tree.height());
    QCoreApplication::processEvents();
    QCOMPARE(rows.wrongWidgets(), QStringList());
}

void TestLazyTreeRowWidgets::pinnedRowsKeepTheirWidgetsOthersAreGivenBack()
{
    TreeRows rows(QAbstractItemView::ScrollPerPixel);
    rows.rows->setPinned([](const QModelIndex &index) { return !index.parent().isValid(); });
    QTreeWidgetItem *farGroup = rows.tree.topLevelItem(3);
    QWidget *groupWidget = rows.rows->ensure(rows.indexOf(farGroup));
    QVERIFY(groupWidget);
    QCOMPARE(qobject_cast<QLabel *>(groupWidget)->text(), QStringLiteral("组3"));
    // Made on demand out of view: placed over its row, below the view; kept
    // however far the view goes.
    QVERIFY(!groupWidget->geometry().intersects(rows.tree.viewport()->rect()));
    QCOMPARE(groupWidget->y(), rows.tree.visualRect(rows.indexOf(farGroup)).y());
    QWidget *firstPerson = rows.rows->widget(rows.indexOf(rows.tree.topLevelItem(0)->child(0)));
    QVERIFY(firstPerson);
    rows.scrollTo(rows.tree.verticalScrollBar()->maximum() / 2);
    QCOMPARE(rows.rows->widget(rows.indexOf(farGroup)), groupWidget);
    QVERIFY(!rows.rows->widget(rows.indexOf(rows.tree.topLevelItem(0)->child(0))));
    QVERIFY(rows.released.contains(QStringLiteral("组0成员0")));
    rows.scrollTo(rows.tree.verticalScrollBar()->maximum());
    QCOMPARE(rows.rows->widget(rows.indexOf(farGroup)), groupWidget);
    QCOMPARE(rows.wrongWidgets(), QStringList());
    // Every widget given back, pinned ones too.
    rows.rows->releaseAll();
    QCOMPARE(rows.rows->madeCount(), 0);
    QVERIFY(rows.released.contains(QStringLiteral("组3")));
}

void TestLazyTreeRowWidgets::aGoneRowGivesItsWidgetBack()
{
    TreeRows rows(QAbstractItemView::ScrollPerItem);
    QTreeWidgetItem *person = rows.tree.topLevelItem(0)->child(1);
    QPointer<QWidget> widget = rows.rows->widget(rows.indexOf(person));
    QVERIFY(widget);
    delete person;
    // Given back, and taken by the row that moved up into view.
    QTRY_VERIFY(rows.released.contains(QStringLiteral("gone")));
    QCOMPARE(rows.bareRows(), QStringList());
    QCOMPARE(rows.wrongWidgets(), QStringList());
    // Emptied: every widget back.
    rows.tree.clear();
    QTRY_COMPARE(rows.rows->madeCount(), 0);
}

void TestLazyTreeRowWidgets::aWidgetDeletedElsewhereIsForgotten()
{
    TreeRows rows(QAbstractItemView::ScrollPerPixel);
    const QModelIndex first = rows.indexOf(rows.tree.topLevelItem(0));
    const int before = rows.rows->madeCount();
    delete rows.rows->widget(first);
    QCOMPARE(rows.rows->madeCount(), before - 1);
    QVERIFY(!rows.rows->widget(first));
    // The next refresh makes it again.
    rows.rows->refresh();
    QVERIFY(rows.rows->widget(first));
    QCOMPARE(rows.wrongWidgets(), QStringList());
}

ORV_TEST_CLASS(TestLazyTreeRowWidgets);

#include "tst_lazytreerowwidgets.moc"
