// GanttRowController: where the rows of a Gantt chart lie, read from its left
// tree as KGantt's own tree controller reads them, but kept. The tree finds
// a row's place by adding the heights of every row above it, and the chart
// asks for the place of every row it paints, lays out or updates: a plan of
// thousands of rows paid that sum thousands of times per paint. Here the
// places of all shown rows are measured in one walk down the tree and kept
// until the rows change: a change of a watched model (watch a model before
// the chart's view takes it, so that the places are dropped before the view
// hears of the change and asks again), or an expansion the chart changes
// itself (invalidate()). The chart's tree opens and closes rows only through
// its chart.
//
// GUI thread only.
#pragma once

#include <KGantt/KGanttTreeViewRowController>

#include <QHash>
#include <QModelIndex>
#include <QPair>
#include <QPointer>
#include <QVector>

class QAbstractItemModel;
class QAbstractProxyModel;
class QModelIndex;
class QTreeView;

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

    // The place of a row of the tree's model in the tree's contents (before
    // scrolling), and whether it is known (shown).
    bool placeOf(const QModelIndex &treeIndex, int &top, int &height) const;
    // The row of the tree's model at a height of the tree's contents.
    QModelIndex treeRowAt(int y) const;

private:
    using Key = QPair<quintptr, int>;
    static Key keyOf(const QModelIndex &index) { return Key(index.internalId(), index.row()); }
    // The tree's index of a chart index (of the proxy or of the tree's model).
    QModelIndex treeIndexOf(const QModelIndex &index) const;
    void measure() const;

    QTreeView *m_tree;
    QAbstractProxyModel *m_proxy;
    mutable bool m_measured = false;
    mutable QPointer<QAbstractItemModel> m_measuredModel;
    // The shown rows from the top: their tops, heights and indexes (column 0).
    mutable QVector<int> m_tops;
    mutable QVector<int> m_heights;
    mutable QVector<QModelIndex> m_rows;
    mutable QHash<Key, int> m_rowOf;
};
