// GanttRowController: where the rows of a Gantt chart lie, read from its left
// tree as KGantt's own tree controller reads them, but kept (TreeRowPlaces).
// The tree finds a row's place by adding the heights of every row above it,
// and the chart asks for the place of every row it paints, lays out or
// updates: a plan of thousands of rows paid that sum thousands of times per
// paint. The places are kept until the rows change: a change of a watched
// model (watch a model before the chart's view takes it, so that the places
// are dropped before the view hears of the change and asks again), a row
// opened or closed, or invalidate().
//
// GUI thread only.
#pragma once

#include <KGantt/KGanttTreeViewRowController>

#include <QModelIndex>

class QAbstractItemModel;
class QAbstractProxyModel;
class QTreeView;
class TreeRowPlaces;

class GanttRowController : public KGantt::TreeViewRowController
{
public:
    // `proxy` is the chart's own proxy over the tree's model (the view's
    // ganttProxyModel()).
    GanttRowController(QTreeView *tree, QAbstractProxyModel *proxy);

    void watch(QAbstractItemModel *model);
    // The tree's rows were opened, closed or measured again.
    void invalidate();

    KGantt::Span rowGeometry(const QModelIndex &index) const override;
    // Shown: every row whose groups are open, in view or not.
    bool isRowVisible(const QModelIndex &index) const override;
    // The chart's row at a height of its contents and the rows beside a row,
    // by the kept places (the chart walks the rows it paints from the first
    // in view).
    QModelIndex indexAt(int height) const override;
    QModelIndex indexAbove(const QModelIndex &index) const override;
    QModelIndex indexBelow(const QModelIndex &index) const override;

    // The place of a row of the tree's model in the tree's contents (before
    // scrolling), and whether it is known (shown).
    bool placeOf(const QModelIndex &treeIndex, int &top, int &height) const;
    // The row of the tree's model at a height of the tree's contents.
    QModelIndex treeRowAt(int y) const;
    // The kept places of the tree's rows.
    TreeRowPlaces *places() const { return m_places; }

private:
    // The tree's index of a chart index (of the proxy or of the tree's model).
    QModelIndex treeIndexOf(const QModelIndex &index) const;
    // The chart's index of a shown row (by its number from the top).
    QModelIndex chartIndexOf(int shown) const;
    // The shown row `step` rows from that of a chart index.
    QModelIndex chartRowBeside(const QModelIndex &index, int step) const;

    QTreeView *m_tree;
    QAbstractProxyModel *m_proxy;
    // Owned by the tree.
    TreeRowPlaces *m_places;
};
