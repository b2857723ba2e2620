#include "ganttrowcontroller.h"

#include <widgets/lists/treerowplaces.h>

#include <QAbstractProxyModel>
#include <QTreeView>

GanttRowController::GanttRowController(QTreeView *tree, QAbstractProxyModel *proxy)
    : KGantt::TreeViewRowController(tree, proxy)
    , m_tree(tree)
    , m_proxy(proxy)
    , m_places(new TreeRowPlaces(tree))
{
    // Every row of the charts carries its height, which their delegates
    // answer as given, and only the first column is shown: the places are
    // read from the hints instead of a full measure of each row.
    m_places->setRowsSizedByHints(true);
}

void GanttRowController::watch(QAbstractItemModel *model)
{
    m_places->watch(model);
}

void GanttRowController::invalidate()
{
    m_places->invalidate();
}

QModelIndex GanttRowController::treeIndexOf(const QModelIndex &index) const
{
    // The chart's items hold indexes of its own proxies over the view's
    // proxy: each maps to the model below it.
    QModelIndex row = index;
    for (int depth = 0; row.isValid() && row.model() != m_tree->model() && depth < 4; ++depth) {
        const auto *proxy = qobject_cast<const QAbstractProxyModel *>(row.model());
        if (!proxy)
            return QModelIndex();
        row = proxy->mapToSource(row);
    }
    if (!row.isValid() || row.model() != m_tree->model())
        return QModelIndex();
    return row.sibling(row.row(), 0);
}

GanttRowController::Window GanttRowController::window() const
{
    Window window;
    const int count = m_places->count();
    if (count == 0)
        return window;
    const int top = m_places->scrollOffset();
    // A tree not laid out yet may have no height: a screen's worth is kept.
    const int height = qMax(m_tree->viewport()->height(), 600);
    window.first = qMax(0, m_places->firstBelow(top) - kAround);
    window.last = qMin(count - 1, m_places->firstBelow(top + height) + kAround);
    return window;
}

GanttRowController::ChartWalk::ChartWalk(GanttRowController *rows)
    : m_rows(rows)
    , m_was(rows && rows->isWalking())
{
    if (m_rows)
        m_rows->setWalking(true);
}

GanttRowController::ChartWalk::~ChartWalk()
{
    if (m_rows)
        m_rows->setWalking(m_was);
}

bool GanttRowController::placeOf(const QModelIndex &treeIndex, int &top, int &height) const
{
    return m_places->placeOf(treeIndex, top, height);
}

KGantt::Span GanttRowController::rowGeometry(const QModelIndex &index) const
{
    const QModelIndex row = treeIndexOf(index);
    int top = 0;
    int height = 0;
    if (row.isValid() && placeOf(row, top, height))
        return KGantt::Span(top, height);
    return KGantt::TreeViewRowController::rowGeometry(index);
}

bool GanttRowController::isRowVisible(const QModelIndex &index) const
{
    const QModelIndex row = treeIndexOf(index);
    if (!row.isValid())
        return KGantt::TreeViewRowController::isRowVisible(index);
    int top = 0;
    int height = 0;
    // Every shown row was measured: one not among them lies in a closed group.
    if (!m_walking)
        return placeOf(row, top, height);
    return window().contains(m_places->shownNumber(row));
}

QModelIndex GanttRowController::chartIndexOf(int shown) const
{
    const QModelIndex row = m_places->row(shown);
    return row.isValid() ? m_proxy->mapFromSource(row) : QModelIndex();
}

QModelIndex GanttRowController::chartRowBeside(const QModelIndex &index, int step) const
{
    const QModelIndex row = treeIndexOf(index);
    const int shown = row.isValid() ? m_places->shownNumber(row) : -1;
    if (shown < 0)
        return step > 0 ? KGantt::TreeViewRowController::indexBelow(index)
                        : KGantt::TreeViewRowController::indexAbove(index);
    return chartIndexOf(shown + step);
}

QModelIndex GanttRowController::indexAt(int height) const
{
    // The row that holds the height (the first above the rows): the chart
    // paints the rows of a part from the one it gets here down. KGantt's own
    // controller asks the tree, which adds up the rows from its top, and
    // answers a row at the top of the plan once the tree scrolled.
    return chartIndexOf(m_places->firstBelow(height));
}

QModelIndex GanttRowController::indexAbove(const QModelIndex &index) const
{
    return chartRowBeside(index, -1);
}

QModelIndex GanttRowController::indexBelow(const QModelIndex &index) const
{
    return chartRowBeside(index, 1);
}

QModelIndex GanttRowController::treeRowAt(int y) const
{
    return m_places->rowAt(y);
}
