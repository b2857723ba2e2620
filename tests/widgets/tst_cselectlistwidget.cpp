/*
 * Drives two picker views, a flat list and a tree of groups and people, and checks their rows, the
 * ids they report and how they draw. Entries are QVariantMaps made by person and group; the views
 * turn them into items and, separately, into row widgets. A large fill has widgets only near the
 * visible part, so rowWidget can be null and such tests scroll and wait before they touch a row.
 * Clicks come as mouse events on buttons or as signals emitted by the test, and signal spies read
 * the announced ids.
 */
#include "widgetsfixture.h"

#include <core/screenpictures.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/pickers/cselectgroupitemwidget.h>
#include <widgets/datawidgets/pickers/cselectlistitemwidget.h>
#include <widgets/datawidgets/pickers/cselectlistwidget.h>
#include <widgets/datawidgets/pickers/cselecttreewidget.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

namespace {

// Type 1 stands for a person in these tests; passing 0 makes a row without items that add-all
// leaves out. The picture id repeats the entry's id.
QVariantMap person(qint64 id, const QString &title, int type = 1)
{
    return QVariantMap {{"id", id}, {"type", type}, {"title", title}, {"iconid", id}};
}

// A group is an entry of type 0 with an "items" list. With an empty list the tree drops it, as
// shape checks.
QVariantMap group(qint64 id, const QString &title, const QVariantList &items)
{
    return QVariantMap {{"id", id}, {"type", 0}, {"title", title}, {"items", items}};
}

// Gives null when the row has no widget at the moment, since qobject_cast passes null through. The
// tests on large lists rely on that to tell made rows from unmade ones.
CSelectListItemWidget *rowWidget(CSelectListWidget &list, int row)
{
    return qobject_cast<CSelectListItemWidget *>(list.rowWidget(list.item(row)));
}

QPushButton *removeButton(QWidget *row)
{
    return row->findChild<QPushButton *>(QStringLiteral("removeButton"));
}

// A QSet has no fixed order, so ids are sorted before they are compared with a list.
QList<qint64> sortedIds(const QSet<qint64> &ids)
{
    QList<qint64> list = ids.values();
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

// Tests of the flat list: which rows may be removed, by whom, and which removals are announced by
// signal_itemdeleted.
class TestSelectList : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and after each data row, also when one has
    // failed.
    void cleanup() { widgetstest::resetRegistry(); }

    void sameIdListedOnce();
    void fixedAndNotRemovableRows();
    void removeRemovableKeepsOthersInOrder();
    void removeButtonAnnouncesOnce();
    void clearItemsIsSilent();
    void manyRowsMakeWidgetsOnlyNearTheView();
    void aPictureLargerThanItsPlaceIsShownWhole_data();
    void aPictureLargerThanItsPlaceIsShownWhole();
};

// The second entry with id 7 is dropped whole: the count stays 1 and the first title is kept, not
// replaced by the later one. The item carries its id under Qt::UserRole + 1.
void TestSelectList::sameIdListedOnce()
{
    CSelectListWidget list;
    list.addSelectItem(person(7, "张三"), false);
    list.addSelectItem(person(7, "别名"), false);
    QCOMPARE(list.count(), 1);
    QCOMPARE(rowWidget(list, 0)->title(), QStringLiteral("张三"));
    QCOMPARE(list.item(0)->data(Qt::UserRole + 1).toLongLong(), qint64(7));
    QCOMPARE(list.item(0)->sizeHint(), QSize(310, 50));
    QVERIFY(list.containsId(7));
}

// Two ways for a row to stay. A fixed row, added with true, shows no remove button at all; a
// protected one shows the button, but a click gives its message as a tip and removes nothing.
void TestSelectList::fixedAndNotRemovableRows()
{
    CSelectListWidget list;
    // Shown first because isVisible is true only when all parents are visible too; in a hidden
    // list the check on the second button would fail.
    list.show();
    list.addSelectItem(person(1, "固定"), true);
    QVariantMap manager = person(2, "管理员");
    manager.insert("not_removeable_normal_manager", 1);
    manager.insert("not_removeable_message", QStringLiteral("管理员不能移除"));
    list.addSelectItem(manager, false);

    QVERIFY(!removeButton(rowWidget(list, 0))->isVisible());
    QVERIFY(removeButton(rowWidget(list, 1))->isVisible());
    QSignalSpy deleted(&list, &CSelectListWidget::signal_itemdeleted);
    QTest::mouseClick(removeButton(rowWidget(list, 1)), Qt::LeftButton);
    QCOMPARE(deleted.count(), 0);
    QCOMPARE(list.count(), 2);
    QVERIFY(CTools::currentTip());
    QCOMPARE(CTools::currentTip()->text(), QStringLiteral("管理员不能移除"));

    // Neither row counts as removable, so both ids must survive the bulk removal as well.
    list.removeRemovableItems();
    QCOMPARE(list.count(), 2);
    QCOMPARE(sortedIds(list.selectedIds()), (QList<qint64> {1, 2}));
}

// Rows 1 and 3 go, the fixed rows 2 and 4 stay in their order. Unlike a click on a remove button,
// the bulk removal emits nothing, so a listener has to read the ids itself afterwards.
void TestSelectList::removeRemovableKeepsOthersInOrder()
{
    CSelectListWidget list;
    list.addSelectItem(person(1, "A"), false);
    list.addSelectItem(person(2, "B"), true);
    list.addSelectItem(person(3, "C"), false);
    list.addSelectItem(person(4, "D"), true);
    QSignalSpy deleted(&list, &CSelectListWidget::signal_itemdeleted);
    list.removeRemovableItems();
    QCOMPARE(list.rowIds(), (QList<qint64> {2, 4}));
    QCOMPARE(sortedIds(list.selectedIds()), (QList<qint64> {2, 4}));
    QCOMPARE(deleted.count(), 0);
}

void TestSelectList::removeButtonAnnouncesOnce()
{
    CSelectListWidget list;
    list.show();
    list.addSelectItem(person(1, "A"), false);
    list.addSelectItem(person(2, "B"), false);
    QSignalSpy deleted(&list, &CSelectListWidget::signal_itemdeleted);
    QTest::mouseClick(removeButton(rowWidget(list, 0)), Qt::LeftButton);
    QCOMPARE(deleted.count(), 1);
    // The signal's first argument is the id of the entry, not its row number, which was 0.
    QCOMPARE(deleted.at(0).at(0).toLongLong(), qint64(1));
    QVERIFY(!list.containsId(1));
    QCOMPARE(list.rowIds(), QList<qint64> {2});

    // An id that no row holds is still announced.
    list.onDeleteItem(99);
    QCOMPARE(deleted.count(), 2);
    QCOMPARE(list.count(), 1);
}

// In contrast to removeRemovableItems, this takes the fixed row 1 as well, and it too emits no
// signal.
void TestSelectList::clearItemsIsSilent()
{
    CSelectListWidget list;
    list.addSelectItem(person(1, "A"), true);
    list.addSelectItem(person(2, "B"), false);
    QSignalSpy deleted(&list, &CSelectListWidget::signal_itemdeleted);
    list.clearItems();
    QCOMPARE(list.count(), 0);
    QVERIFY(list.selectedIds().isEmpty());
    QCOMPARE(deleted.count(), 0);
}

void TestSelectList::manyRowsMakeWidgetsOnlyNearTheView()
{
    CSelectListWidget list;
    list.resize(310, 400);
    list.show();
    // The view needs its real size on screen before rows are added, as that size decides which
    // rows get widgets.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.addSelectItem(person(1, "固定"), true);
    QVariantMap manager = person(2, "管理员");
    manager.insert("not_removeable_normal_manager", 1);
    manager.insert("not_removeable_message", QStringLiteral("管理员不能移除"));
    list.addSelectItem(manager, false);
    // Ids 3 to 5000 join the two rows above, so row r holds id r + 1 and the last row, 4999, holds
    // id 5000.
    for (int i = 3; i <= 5000; ++i)
        list.addSelectItem(person(i, QStringLiteral("成员%1").arg(i)), false);
    QCOMPARE(list.count(), 5000);
    QVERIFY(rowWidget(list, 0));
    QVERIFY(!rowWidget(list, 4999));
    // The view is 400 high and a row 50, so about 8 rows are visible; the bound leaves room for
    // some made beyond the edges but not for the whole list.
    QVERIFY2(list.rowWidgetCount() < 40, qPrintable(QString::number(list.rowWidgetCount())));

    // At the end: the last rows are made with their own data, the first
    // released.
    list.scrollToBottom();
    // Widgets follow the scrolling through the event loop, so both the making of the last row and
    // the release of the first are waited for.
    QTRY_VERIFY(rowWidget(list, 4999));
    QCOMPARE(rowWidget(list, 4999)->title(), QStringLiteral("成员5000"));
    QTRY_VERIFY(!rowWidget(list, 0));
    QVERIFY(list.rowWidgetCount() < 80);

    // A row made late removes itself as any other.
    QSignalSpy deleted(&list, &CSelectListWidget::signal_itemdeleted);
    // The click checks that a widget made after scrolling is connected like those made on
    // insertion. Only the item removed here leaves the count, from 5000 to 4999.
    QTest::mouseClick(removeButton(rowWidget(list, 4999)), Qt::LeftButton);
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.at(0).at(0).toLongLong(), qint64(5000));
    QCOMPARE(list.count(), 4999);
    QVERIFY(!list.containsId(5000));

    // Scrolled back up, the fixed row has no remove button and the
    // protected one still explains itself.
    list.scrollToTop();
    // Both rows were released at the bottom and are built anew, so their fixed and protected state
    // must come from the stored entry and not from the former widget.
    QTRY_VERIFY(rowWidget(list, 0) && rowWidget(list, 1));
    QVERIFY(!removeButton(rowWidget(list, 0))->isVisible());
    QTest::mouseClick(removeButton(rowWidget(list, 1)), Qt::LeftButton);
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(CTools::currentTip()->text(), QStringLiteral("管理员不能移除"));

    // Clearing keeps the fixed and the protected row, in order, made.
    list.removeRemovableItems();
    QCOMPARE(list.rowIds(), (QList<qint64> {1, 2}));
    QCOMPARE(sortedIds(list.selectedIds()), (QList<qint64> {1, 2}));
    QVERIFY(rowWidget(list, 0) && rowWidget(list, 1));
    // The removed rows must take their widgets along: two rows are left, so exactly two widgets
    // may exist.
    QCOMPARE(list.rowWidgetCount(), 2);
    QCOMPARE(deleted.count(), 1);
}

// Tests of the tree: how nested entries become rows, what a click or an add-all announces, how
// check marks follow ids, when row widgets exist and how they look.
class TestSelectTree : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { widgetstest::resetRegistry(); }

    void shape();
    void selectableDefaults_data();
    void selectableDefaults();
    void addAllOverSubGroupsWithoutDuplicates();
    void checkedMarksFollowEveryRow();
    void groupClickTogglesAndTips();
    void addAllButtonOnHover();
    void addAllButtonClearOfTheScrollBar_data();
    void addAllButtonClearOfTheScrollBar();
    void expandGroup();
    void refillStartsUnchecked();
    void smallTreesMakeEveryRowLargeOnesOnlyInView_data();
    void smallTreesMakeEveryRowLargeOnesOnlyInView();
    void largeTreeMakesRowsAsTheyScrollIntoView();
    void rowsLookAsTheirViewStylesThem();
    void iconsAreDrawnFromPicturesOfTheScreensScale();

private:
    static QVariantList company();
};

// The sample shared by many tests. Person 2002 sits in two departments, to show duplicates; 73 is
// a type 0 row without items; 74 and 600 are empty groups that get no row; 2004 is a direct member
// beside departments and 2005 stands outside any group.
QVariantList TestSelectTree::company()
{
    return {
        group(500, "公司",
            {group(71, "研发部", {person(2001, "王五"), person(2002, "赵六")}),
                group(72, "测试部", {person(2002, "赵六"), person(2003, "孙七"), person(73, "部门行", 0)}),
                group(74, "空部门", {}), person(2004, "周八")}),
        group(600, "空公司", {}), person(2005, "独立成员")};
}

void TestSelectTree::shape()
{
    CSelectTreeWidget tree;
    tree.setItems(company());
    QCOMPARE(tree.topLevelItemCount(), 2); // the empty company is dropped
    QTreeWidgetItem *top = tree.topLevelItem(0);
    QCOMPARE(top->childCount(), 3); // two departments and a member; no empty department
    QCOMPARE(top->child(0)->childCount(), 2);
    QCOMPARE(top->child(2)->data(0, Qt::UserRole + 1).toLongLong(), qint64(2004));
    // The tree is not shown in this test, yet its rows have widgets: up to kAllRowsUpTo people,
    // every row is made on filling. The other small trees here rely on it too.
    QVERIFY(qobject_cast<CSelectListItemWidget *>(tree.rowWidget(tree.topLevelItem(1))));
    QCOMPARE(top->sizeHint(0), QSize(280, 40));
    QCOMPARE(top->child(2)->sizeHint(0), QSize(280, 50));
    QVERIFY(tree.header()->isHidden());
    auto *sub = qobject_cast<CSelectGroupItemWidget *>(tree.rowWidget(top->child(0)));
    QCOMPARE(sub->title(), QStringLiteral("研发部"));
    // One person can have several rows; memberRows gives them all, here one in each department.
    QCOMPARE(tree.memberRows(2002).size(), 2);

    // A fourth level is never built: an entry with items inside a
    // sub-group is a member row.
    QVariantMap deep = group(81, "子组", {group(82, "孙组", {person(1, "x")})});
    tree.setItems({group(80, "组", {deep})});
    QTreeWidgetItem *subGroup = tree.topLevelItem(0)->child(0);
    QCOMPARE(subGroup->childCount(), 1);
    QCOMPARE(subGroup->child(0)->childCount(), 0);
    QVERIFY(qobject_cast<CSelectListItemWidget *>(tree.rowWidget(subGroup->child(0))));

    // "height" sets a group row's height.
    QVariantMap tall = group(90, "高", {person(1, "x")});
    tall.insert("height", 58);
    tree.setItems({tall});
    QCOMPARE(tree.topLevelItem(0)->sizeHint(0).height(), 58);
}

// An invalid QVariant means the key is left out, which shows the default: people can be picked,
// groups cannot. An explicit "selectable" turns either around.
void TestSelectTree::selectableDefaults_data()
{
    QTest::addColumn<bool>("groupRow");
    QTest::addColumn<QVariant>("selectable");
    QTest::addColumn<bool>("announces");
    QTest::newRow("member default") << false << QVariant() << true;
    QTest::newRow("member off") << false << QVariant(0) << false;
    QTest::newRow("group default") << true << QVariant() << false;
    QTest::newRow("group on") << true << QVariant(1) << true;
}

void TestSelectTree::selectableDefaults()
{
    QFETCH(bool, groupRow);
    QFETCH(QVariant, selectable);
    QFETCH(bool, announces);
    // The group gets a member because an empty group would be dropped and leave no row to click.
    QVariantMap entry = groupRow ? group(10, "组", {person(11, "甲")}) : person(10, "甲");
    if (selectable.isValid())
        entry.insert("selectable", selectable);
    CSelectTreeWidget tree;
    tree.setItems({entry});
    QSignalSpy selected(&tree, &CSelectTreeWidget::signal_items_selected);
    // Emitting the view's own signal runs the same slots as a real click, without the need to show
    // the tree or find the row's position.
    emit tree.itemClicked(tree.topLevelItem(0), 0);
    QCOMPARE(selected.count(), announces ? 1 : 0);
    // A selectable group announces its own id, 10, and not the id of the member inside it, 11.
    if (announces)
        QCOMPARE(selected.at(0).at(0).value<QSet<qint64>>(), QSet<qint64> {10});
}

void TestSelectTree::addAllOverSubGroupsWithoutDuplicates()
{
    CSelectTreeWidget tree;
    tree.setItems(company());
    QSignalSpy selected(&tree, &CSelectTreeWidget::signal_items_selected);
    auto *companyRow = qobject_cast<CSelectGroupItemWidget *>(tree.rowWidget(tree.topLevelItem(0)));
    // The row's signal is emitted directly, as its button is seen only on hover. The company's
    // rows hold 2001, 2002, 2002, 2003, 73 and 2004; the set keeps 2002 once and leaves out 73.
    emit companyRow->signal_selectallclicked();
    QCOMPARE(selected.count(), 1);
    // People of both departments and the direct member, once each; never the
    // departments themselves nor the type-0 row.
    QCOMPARE(sortedIds(selected.at(0).at(0).value<QSet<qint64>>()), (QList<qint64> {2001, 2002, 2003, 2004}));

    // Child 1 is department 72, so the result is confined to its own people, 2002 and 2003,
    // although 2002 is also listed in department 71.
    auto *department = qobject_cast<CSelectGroupItemWidget *>(tree.rowWidget(tree.topLevelItem(0)->child(1)));
    emit department->signal_selectallclicked();
    QCOMPARE(sortedIds(selected.at(1).at(0).value<QSet<qint64>>()), (QList<qint64> {2002, 2003}));

    // A group of type-0 entries only announces an empty set.
    tree.setItems({group(1, "组", {person(2, "部门", 0)})});
    emit qobject_cast<CSelectGroupItemWidget *>(tree.rowWidget(tree.topLevelItem(0)))
        ->signal_selectallclicked();
    // The signal is sent even with nothing to add, so a receiver must cope with an empty set.
    QCOMPARE(selected.count(), 3);
    QVERIFY(selected.at(2).at(0).value<QSet<qint64>>().isEmpty());
}

// setCheckedIds replaces the whole set: ids in it are marked in each of their rows, the others
// lose their mark, and an empty set clears the tree.
void TestSelectTree::checkedMarksFollowEveryRow()
{
    CSelectTreeWidget tree;
    tree.setItems(company());
    tree.setCheckedIds({2002, 2005});
    for (QTreeWidgetItem *item : tree.memberRows(2002))
        QVERIFY(qobject_cast<CSelectListItemWidget *>(tree.rowWidget(item))->isChecked());
    QVERIFY(
        qobject_cast<CSelectListItemWidget *>(tree.rowWidget(tree.memberRows(2005).first()))->isChecked());
    QVERIFY(
        !qobject_cast<CSelectListItemWidget *>(tree.rowWidget(tree.memberRows(2001).first()))->isChecked());
    tree.setCheckedIds({});
    for (QTreeWidgetItem *item : tree.memberRows(2002))
        QVERIFY(!qobject_cast<CSelectListItemWidget *>(tree.rowWidget(item))->isChecked());
}

void TestSelectTree::groupClickTogglesAndTips()
{
    CSelectTreeWidget tree;
    tree.setItems(company());
    QTreeWidgetItem *top = tree.topLevelItem(0);
    auto *row = qobject_cast<CSelectGroupItemWidget *>(tree.rowWidget(top));
    // A tip with known text is put up first. If it is still the current one after the click, the
    // tree showed none of its own.
    CTools::showTip(QStringLiteral("之前的提示"));
    emit tree.itemClicked(top, 0);
    // The open state is kept twice, in the tree item and in the row widget, which are checked
    // together because they must not drift apart.
    QVERIFY(top->isExpanded());
    QVERIFY(row->isExpanded());
    QCOMPARE(CTools::currentTip()->text(), QStringLiteral("之前的提示")); // no tip set: none shown

    tree.setNotSelectableTip(QStringLiteral("请选择成员"));
    // The second click closes the group again and now also shows the tip, since the group itself
    // cannot be picked.
    emit tree.itemClicked(top, 0);
    QVERIFY(!top->isExpanded());
    QVERIFY(!row->isExpanded());
    QCOMPARE(CTools::currentTip()->text(), QStringLiteral("请选择成员"));

    // The arrow button toggles through the row's own signal.
    QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("label")), Qt::LeftButton);
    QVERIFY(top->isExpanded());
}

// Enter and leave events are sent straight to the row, so the outcome does not depend on where the
// real pointer is. The tree is shown because the button can be visible only inside a visible
// parent.
void TestSelectTree::addAllButtonOnHover()
{
    CSelectTreeWidget tree;
    tree.show();
    tree.setItems(company());
    auto *row = qobject_cast<CSelectGroupItemWidget *>(tree.rowWidget(tree.topLevelItem(0)));
    auto *button = row->findChild<QPushButton *>(QStringLiteral("addAllButton"));
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(row, &enter);
    QVERIFY(button->isVisible());
    QCoreApplication::sendEvent(row, &leave);
    QVERIFY(!button->isVisible());

    tree.setGroupAddAllEnabled(false);
    // Refilling replaces the row widgets, so row and button have to be looked up again; the former
    // pointers must not be used from here on.
    tree.setItems(company());
    row = qobject_cast<CSelectGroupItemWidget *>(tree.rowWidget(tree.topLevelItem(0)));
    button = row->findChild<QPushButton *>(QStringLiteral("addAllButton"));
    QCoreApplication::sendEvent(row, &enter);
    QVERIFY(!button->isVisible());
}

void TestSelectTree::addAllButtonClearOfTheScrollBar_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("subGroup");
    // The administrators dialog gives its tree about 258 pixels.
    QTest::newRow("in the administrators dialog") << 258 << false;
    QTest::newRow("sub-group, in the administrators dialog") << 258 << true;
    QTest::newRow("narrow") << 180 << false;
    QTest::newRow("wider than a row") << 400 << false;
}

// A hovered group row's add-all lies wholly inside the view, left of the
// vertical scroll bar, at every width the tree is given; the title is cut
// instead.
void TestSelectTree::addAllButtonClearOfTheScrollBar()
{
    QFETCH(int, width);
    QFETCH(bool, subGroup);
    // Far longer than the narrow rows can hold, so title and button compete for the space.
    const QString longTitle = QStringLiteral("华东区域销售与客户服务中心第二事业部");
    QVariantList entries;
    // Twelve groups of 40 with one member of 50 each come to 1080 pixels once expanded, well over
    // the height of 300, so the vertical scroll bar has to appear.
    for (int g = 0; g < 12; ++g) {
        QVariantList members {person(1000 + g, QStringLiteral("成员%1").arg(g))};
        // Wraps the member in one more group, which puts the tested row on the second level, where
        // indentation takes away part of its width.
        if (subGroup)
            members = {group(500 + g, longTitle, members)};
        entries << group(g + 1, longTitle, members);
    }
    CSelectTreeWidget tree;
    tree.resize(width, 300);
    tree.setItems(entries);
    tree.expandAll();
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QTRY_VERIFY(tree.verticalScrollBar()->isVisible());
    QTreeWidgetItem *item = subGroup ? tree.topLevelItem(0)->child(0) : tree.topLevelItem(0);
    QWidget *row = tree.rowWidget(item);
    QVERIFY(row);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(row, &enter);
    auto *button = row->findChild<QPushButton *>(QStringLiteral("addAllButton"));
    QVERIFY(button->isVisible());
    const QRect viewport = tree.viewport()->rect();
    // The button is mapped into viewport coordinates and tried repeatedly, since the rows get
    // their final width only after the scroll bar has taken its share.
    QTRY_VERIFY2(viewport.contains(QRect(button->mapTo(tree.viewport(), QPoint()), button->size())),
        qPrintable(QStringLiteral("button at x %1 in a view %2 wide")
                       .arg(button->mapTo(tree.viewport(), QPoint()).x())
                       .arg(viewport.width())));
    // The bar lies outside the viewport, so bar and button are both mapped to the tree before
    // their rectangles are compared.
    const QRect bar(tree.verticalScrollBar()->mapTo(&tree, QPoint()), tree.verticalScrollBar()->size());
    QVERIFY(!bar.intersects(QRect(button->mapTo(&tree, QPoint()), button->size())));
    // The title ends before the button.
    auto *title = row->findChild<QLabel *>(QStringLiteral("labelName"));
    QVERIFY(title->mapTo(row, QPoint(title->width(), 0)).x() <= button->mapTo(row, QPoint()).x());
}

// The argument is a top-level index. The sample has two such rows, so 5 is out of range and 1 is a
// person; both calls must leave the tree as it is. The call opens and does not toggle.
void TestSelectTree::expandGroup()
{
    CSelectTreeWidget tree;
    tree.setItems(company());
    tree.expandGroup(5);
    tree.expandGroup(1); // a member row
    QVERIFY(!tree.topLevelItem(0)->isExpanded());
    tree.expandGroup(0);
    QVERIFY(tree.topLevelItem(0)->isExpanded());
    tree.expandGroup(0); // already open: stays open
    QVERIFY(tree.topLevelItem(0)->isExpanded());
}

// Check marks belong to one fill: the same id comes back unmarked after setItems, and the former
// row widget is destroyed.
void TestSelectTree::refillStartsUnchecked()
{
    CSelectTreeWidget tree;
    tree.setItems(company());
    tree.setCheckedIds({2001});
    QPointer<QWidget> old = tree.rowWidget(tree.memberRows(2001).first());
    tree.setItems(company());
    QCOMPARE(tree.topLevelItemCount(), 2);
    QVERIFY(
        !qobject_cast<CSelectListItemWidget *>(tree.rowWidget(tree.memberRows(2001).first()))->isChecked());
    // Objects given to deleteLater wait for the event loop, which this test does not run; sending
    // the deferred deletes by hand makes the result visible now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(old.isNull());
}

void TestSelectTree::smallTreesMakeEveryRowLargeOnesOnlyInView_data()
{
    QTest::addColumn<int>("people");
    QTest::addColumn<bool>("allMade");
    // The bound counts people and not rows: with exactly kAllRowsUpTo people the company row comes
    // on top, and still all are made. The cast gives the value the type of the int column, which
    // Qt Test requires.
    QTest::newRow("at the bound") << int(CSelectTreeWidget::kAllRowsUpTo) << true;
    QTest::newRow("one more") << int(CSelectTreeWidget::kAllRowsUpTo) + 1 << false;
}

void TestSelectTree::smallTreesMakeEveryRowLargeOnesOnlyInView()
{
    // A collapsed company: its people are out of view.
    QFETCH(int, people);
    QFETCH(bool, allMade);
    QVariantList members;
    for (int i = 0; i < people; ++i)
        members << person(9000 + i, QStringLiteral("成员%1").arg(i));
    CSelectTreeWidget tree;
    tree.resize(280, 400);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    tree.setItems({group(1, "公司", members)});
    // With one person too many, nobody gets a widget, as the closed company hides them all; the
    // company row has its widget in both cases.
    QCOMPARE(tree.memberWidgetCount(), allMade ? people : 0);
    // Items exist whether or not they have a widget, so the last person is found by id either way.
    QCOMPARE(tree.memberRows(9000 + people - 1).size(), 1);
    // Every person is picked by the add-all, made or not.
    QSignalSpy selected(&tree, &CSelectTreeWidget::signal_items_selected);
    emit qobject_cast<CSelectGroupItemWidget *>(tree.rowWidget(tree.topLevelItem(0)))
        ->signal_selectallclicked();
    QCOMPARE(selected.at(0).at(0).value<QSet<qint64>>().size(), people);
}

void TestSelectTree::largeTreeMakesRowsAsTheyScrollIntoView()
{
    QVariantList members;
    for (int i = 0; i < 2000; ++i)
        members << person(10000 + i, QStringLiteral("成员%1").arg(i));
    CSelectTreeWidget tree;
    tree.resize(280, 400);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    tree.setItems({group(1, "研发中心", members), person(20000, "独立成员")});
    // Child i of the company has id 10000 + i, so this marks its first and last person. Neither
    // has a widget yet, so the tree must remember the ids and apply them when the rows are made.
    tree.setCheckedIds({10000, 11999});
    QTreeWidgetItem *company = tree.topLevelItem(0);
    // Null when the item has no widget or the widget is not a person's row.
    const auto made = [&tree](QTreeWidgetItem *item) {
        return qobject_cast<CSelectListItemWidget *>(tree.rowWidget(item));
    };
    // Collapsed: only the person below the company is made.
    QCOMPARE(tree.memberWidgetCount(), 1);
    QVERIFY(made(tree.topLevelItem(1)));

    emit tree.itemClicked(company, 0);
    QVERIFY(company->isExpanded());
    QTRY_VERIFY(made(company->child(0)));
    QVERIFY(made(company->child(0))->isChecked());
    QVERIFY(!made(company->child(1))->isChecked());
    QCOMPARE(made(company->child(1))->title(), QStringLiteral("成员1"));
    QVERIFY(!made(company->child(1999)));
    // In a view 400 high about 8 rows of 50 are visible, so the count must stay near that and far
    // from 2000.
    QVERIFY2(tree.memberWidgetCount() < 40, qPrintable(QString::number(tree.memberWidgetCount())));

    // Scrolled to the end: the last person is made with the check mark set
    // before it existed; the first is released.
    tree.scrollToBottom();
    QTRY_VERIFY(made(company->child(1999)));
    QVERIFY(made(company->child(1999))->isChecked());
    QTRY_VERIFY(!made(company->child(0)));
    QVERIFY(tree.memberWidgetCount() < 80);
    // Now the rows exist already, so the change must reach live widgets: id 11999 loses its mark
    // and 11998, child 1998, gains one.
    tree.setCheckedIds({11998});
    QVERIFY(!made(company->child(1999))->isChecked());
    QVERIFY(made(company->child(1998))->isChecked());

    // A click on a row deep in the list picks that person.
    QSignalSpy selected(&tree, &CSelectTreeWidget::signal_items_selected);
    emit tree.itemClicked(company->child(1998), 0);
    QCOMPARE(selected.at(0).at(0).value<QSet<qint64>>(), QSet<qint64> {11998});

    // Collapsing releases every person of the company.
    tree.scrollToTop();
    emit tree.itemClicked(company, 0);
    QVERIFY(!company->isExpanded());
    // One widget is left, that of the person below the company, who comes back into view when the
    // group closes.
    QTRY_COMPARE(tree.memberWidgetCount(), 1);
}

// Picker rows carry no sheet of their own: both views style them. A row made
// outside its view's viewport, or a view without the rows' sheet, shows the
// plain toolkit look (a wider default font, no picked shade, a bordered
// remove button).
void TestSelectTree::rowsLookAsTheirViewStylesThem()
{
    // Both views are children of one window, which shows them together and deletes them at the
    // end.
    QWidget window;
    window.resize(640, 300);
    auto *tree = new CSelectTreeWidget(&window);
    tree->setGeometry(0, 0, 300, 300);
    auto *list = new CSelectListWidget(&window);
    list->setGeometry(320, 0, 310, 300);
    tree->setItems({person(2001, "王五"), person(2002, "赵六")});
    tree->setCheckedIds({2002});
    list->addSelectItem(person(2001, "王五"), false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto *unpicked = qobject_cast<CSelectListItemWidget *>(tree->rowWidget(tree->memberRows(2001).first()));
    auto *picked = qobject_cast<CSelectListItemWidget *>(tree->rowWidget(tree->memberRows(2002).first()));
    auto *listed = qobject_cast<CSelectListItemWidget *>(list->rowWidget(list->item(0)));
    QVERIFY(unpicked && picked && listed);
    // The picked row is among the three, so picking must not change the font size or the text
    // colour, only the background checked below.
    for (CSelectListItemWidget *row : {unpicked, picked, listed}) {
        auto *name = row->findChild<QLabel *>(QStringLiteral("labelName"));
        QCOMPARE(name->font().pixelSize(), 14);
        QCOMPARE(name->palette().color(QPalette::WindowText), QColor(102, 102, 102));
    }
    // The row's background, beside the picture: white, or grey once picked.
    auto shade = [](QWidget *row) { return row->grab().toImage().pixelColor(5, row->height() / 2); };
    // Waited for because styling and painting may still be pending after the window is exposed;
    // the other two shades are then read at once.
    QTRY_COMPARE(shade(unpicked), QColor(0xff, 0xff, 0xff));
    QCOMPARE(shade(picked), QColor(0xdb, 0xdb, 0xdb));
    QCOMPARE(shade(listed), QColor(0xff, 0xff, 0xff));
    // The remove button is a bare picture: no frame in its corner.
    QPushButton *remove = removeButton(listed);
    QVERIFY(remove->isVisible());
    const QImage button = remove->grab().toImage();
    // Compares the corner with the middle of the same edge, so the test needs no knowledge of the
    // background colour: a plain button has one colour along that line.
    QCOMPARE(button.pixelColor(1, 1), button.pixelColor(button.width() / 2, 1));
}

// A group's picture and a member row's picture (a project, a chat group) are
// drawn from their twice-size twin where the screen draws at twice the
// scale (run with QT_SCALE_FACTOR=2), at their own size in the row.
void TestSelectTree::iconsAreDrawnFromPicturesOfTheScreensScale()
{
    // As the client starts.
    const bool former = QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // The attribute belongs to the whole application. The guard puts it back on any way out,
    // including the early return of a failed check, so later tests start from the former value.
    const auto restore
        = qScopeGuard([former] { QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, former); });
    const QString groupIcon = QStringLiteral(":/style/blue/contacts/chatgroup.png");
    const QString rowIcon = QStringLiteral(":/style/blue/team/team32x32.png");
    // Without the larger twins, a picture at the plain scale would be the only one to draw, so
    // their presence is checked before anything else.
    for (const QString &icon : {groupIcon, rowIcon})
        QVERIFY2(QFile::exists(screenpictures::twinAtTwiceTheScale(icon)), qPrintable(icon));
    QVariantMap chats = group(10, "群组", {});
    chats.insert("icon", groupIcon);
    QVariantMap project = person(11, "项目");
    // The picture id is taken out so that "icon" is the entry's one picture source.
    project.remove("iconid");
    project.insert("icon", rowIcon);
    chats.insert("items", QVariantList {project});
    CSelectTreeWidget tree;
    tree.resize(300, 300);
    tree.setItems({chats});
    tree.expandAll();
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QTreeWidgetItem *top = tree.topLevelItem(0);
    QVERIFY(top && top->childCount() == 1);
    const qreal ratio = tree.devicePixelRatioF();
    for (QWidget *row : {tree.rowWidget(top), tree.rowWidget(top->child(0))}) {
        QVERIFY(row);
        auto *label = row->findChild<QLabel *>(QStringLiteral("labelIcon"));
        QVERIFY(label);
        const QPixmap picture = label->pixmap(Qt::ReturnByValue);
        QVERIFY(!picture.isNull());
        // Any ratio above 1 calls for the larger picture, so at 1.5 the expected value is 2 as
        // well.
        QCOMPARE(picture.devicePixelRatio(), ratio > 1 ? 2.0 : 1.0);
        // Not stretched: the picture fits the label in the label's units.
        const QSizeF units = QSizeF(picture.size()) / picture.devicePixelRatio();
        // A picture of 64 pixels at ratio 2 counts as 32 units; measured in raw pixels it would
        // seem too large for a label of 32. Scaling is expected only when the units exceed the
        // label in width or height.
        QCOMPARE(
            label->hasScaledContents(), units.width() > label->width() || units.height() > label->height());
    }
}

void TestSelectList::aPictureLargerThanItsPlaceIsShownWhole_data()
{
    // The picture's size in halves of the label's width and height.
    QTest::addColumn<int>("halfWidths");
    QTest::addColumn<int>("halfHeights");
    QTest::addColumn<bool>("whole");
    // One half is a picture half as large as the label, four halves one twice as large. Exceeding
    // the label in a single direction is enough to have it scaled.
    QTest::newRow("smaller both ways") << 1 << 1 << false;
    QTest::newRow("wider only") << 4 << 1 << true;
    QTest::newRow("taller only") << 1 << 4 << true;
    QTest::newRow("larger both ways") << 4 << 4 << true;
}

// A picture that does not fit is scaled into its place, never cut; one that fits keeps its size.
void TestSelectList::aPictureLargerThanItsPlaceIsShownWhole()
{
    QFETCH(int, halfWidths);
    QFETCH(int, halfHeights);
    QFETCH(bool, whole);
    CSelectListItemWidget row;
    // The row stands alone here, without a view to style it, so it is given the rows' sheet
    // directly.
    row.setStyleSheet(CSelectListItemWidget::rowsStyleSheet());
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    auto *label = row.findChild<QLabel *>(QStringLiteral("labelIcon"));
    // A label of almost no size would make the halves round to nothing and the corner pixel
    // meaningless.
    QVERIFY(label && label->width() > 4 && label->height() > 4);
    // Red, with a blue quarter at its bottom right: shown whole, the label's corner is blue.
    QPixmap picture(label->width() * halfWidths / 2, label->height() * halfHeights / 2);
    picture.fill(Qt::red);
    {
        // The inner block ends the painter before the pixmap is used. The blue rectangle starts at
        // the centre and runs past the edges, where painting is clipped to the picture.
        QPainter painter(&picture);
        painter.fillRect(
            picture.width() / 2, picture.height() / 2, picture.width(), picture.height(), Qt::blue);
    }
    row.setIcon(picture, true);
    const QImage shown = label->grab().toImage();
    // Read just inside the corner. A large picture that were cut instead of scaled would not show
    // its blue quarter there in full, and a small one does not reach that far, so the corner is
    // blue only for a scaled picture.
    const QColor corner = shown.pixelColor(shown.width() - 2, shown.height() - 2);
    QCOMPARE(corner == QColor(Qt::blue), whole);
}

ORV_TEST_CLASS(TestSelectList);
ORV_TEST_CLASS(TestSelectTree);
#include "tst_cselectlistwidget.moc"
