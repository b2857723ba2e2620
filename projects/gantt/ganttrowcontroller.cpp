#include "ganttrowcontroller.h"

#include <QAbstractProxyModel>
#include <QTreeView>

#include <algorithm>

namespace {

// The tree's own measure of a row (the height it lays the row out with),
// which QTreeView keeps to its subclasses.
struct TreeRows : QTreeView
{
    static int heightOf(const QTreeView *tree, const QModelIndex &index)
    {
        return (tree->*(&TreeRows::rowHeight))(index);
    }
};

} // namespace

GanttRowController::GanttRowController(QTreeView *tree, QAbstractProxyModel *proxy)
    : KGantt::TreeViewRowController(tree, proxy)
    , m_tree(tree)
    , m_proxy(proxy)
{
}

void GanttRowController::watch(QAbstractItemModel *model)
{
    const auto drop = [this] { invalidate(); };
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, m_tree, drop);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, m_tree, drop);
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, m_tree, drop);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, m_tree, drop);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, m_tree, drop);
    QObject::connect(model, &QAbstractItemModel::layoutAboutToBeChanged, m_tree, drop);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, m_tree, drop);
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, m_tree, drop);
    QObject::connect(model, &QAbstractItemModel::modelReset, m_tree, drop);
    // A size hint may change with the data.
    QObject::connect(model, &QAbstractItemModel::dataChanged, m_tree, drop);
}

void GanttRowController::invalidate()
{
    m_measured = false;
}

void GanttRowController::measure() const
{
    m_measured = true;
    m_measuredModel = m_tree->model();
    m_tops.clear();
    m_heights.clear();
    m_rows.clear();
    m_rowOf.clear();
    QAbstractItemModel *model = m_tree->model();
    if (!model)
        return;
    int top = 0;
    for (QModelIndex index = model->index(0, 0, m_tree->rootIndex()); index.isValid();
         index = m_tree->indexBelow(index)) {
        const QModelIndex row = index.sibling(index.row(), 0);
        const int height = TreeRows::heightOf(m_tree, row);
        m_rowOf.insert(keyOf(row), m_rows.size());
        m_rows.append(row);
        m_tops.append(top);
        m_heights.append(height);
        top += height;
    }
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
    if (!m_measured || m_measuredModel != m_tree->model())
        measure();
    if (!treeIndex.isValid() || treeIndex.model() != m_tree->model())
        return false;
    const auto found = m_rowOf.constFind(keyOf(treeIndex.sibling(treeIndex.row(), 0)));
    if (found == m_rowOf.constEnd())
        return false;
    top = m_tops.at(*found);
    height = m_heights.at(*found);
    return true;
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

QModelIndex GanttRowController::treeRowAt(int y) const
{
    if (!m_measured || m_measuredModel != m_tree->model())
        measure();
    if (m_tops.isEmpty() || y < 0 || y >= m_tops.last() + m_heights.last())
        return QModelIndex();
    const int row = int(std::upper_bound(m_tops.cbegin(), m_tops.cend(), y) - m_tops.cbegin()) - 1;
    return m_rows.at(row);
}
