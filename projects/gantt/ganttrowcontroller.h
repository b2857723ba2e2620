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
// While the chart lays its scene out (a ChartWalk is alive), only the rows
// in view and a margin around them count as shown: the chart builds bar
// items for the rows it walks while they are shown, and would otherwise
// build one for every row of the plan. Outside a walk every question is
// answered as the tree would answer it.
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

    // Rows kept beyond the view on each side.
    static constexpr int kAround = 10;
    // The shown rows (numbers from the top) of the view and the margin
    // around it; last < first when there are none.
    struct Window
    {
        int first = 0;
        int last = -1;
        bool contains(int shown) const { return shown >= first && shown <= last; }
    };
    Window window() const;
    // The tree's row of a chart index (of any model between the tree's and
    // the chart's), or an invalid index.
    QModelIndex treeIndexOf(const QModelIndex &index) const;
    // The chart's index of a shown row (by its number from the top).
    QModelIndex chartIndexOf(int shown) const;

    // While on, the chart sees only the window's rows as shown (a walk the
    // chart starts by itself, as for a new time grid, is bracketed so).
    void setWalking(bool on) { m_walking = on; }
    bool isWalking() const { return m_walking; }
    // Limits the rows the chart sees as shown to the window while alive.
    class ChartWalk
    {
    public:
        explicit ChartWalk(GanttRowController *rows);
        ~ChartWalk();
        ChartWalk(const ChartWalk &) = delete;
        ChartWalk &operator=(const ChartWalk &) = delete;

    private:
        GanttRowController *m_rows;
        bool m_was;
    };

private:
    // The shown row `step` rows from that of a chart index.
    QModelIndex chartRowBeside(const QModelIndex &index, int step) const;

    QTreeView *m_tree;
    QAbstractProxyModel *m_proxy;
    // Owned by the tree.
    TreeRowPlaces *m_places;
    bool m_walking = false;
};
