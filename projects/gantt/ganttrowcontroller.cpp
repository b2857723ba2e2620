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
    if (!index.isValid())
        return QModelIndex();
    if (index.model() == m_tree->model())
        return index.sibling(index.row(), 0);
    if (index.model() == m_proxy) {
        const QModelIndex source = m_proxy->mapToSource(index);
        return source.isValid() ? source.sibling(source.row(), 0) : QModelIndex();
    }
    return QModelIndex();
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
    return placeOf(row, top, height);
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
