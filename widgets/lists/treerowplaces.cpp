#include <widgets/lists/treerowplaces.h>

#include <QHeaderView>
#include <QScrollBar>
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
    // Lays the tree's rows out now when a layout is due: until then its
    // list of shown rows, which indexBelow walks, may still hold rows of
    // the model it showed before (a model reset, or rows put in, while a
    // layout waits: a walk read old and new rows one after the other).
    static void layOutNow(QTreeView *tree) { (tree->*(&TreeRows::executeDelayedItemsLayout))(); }
};

int depthOf(QModelIndex index, const QModelIndex &root)
{
    int depth = 0;
    for (index = index.parent(); index.isValid() && index != root; index = index.parent())
        ++depth;
    return depth;
}

} // namespace

TreeRowPlaces::TreeRowPlaces(QTreeView *tree)
    : QObject(tree)
    , m_tree(tree)
{
    connect(tree, &QTreeView::expanded, this, &TreeRowPlaces::invalidate);
    connect(tree, &QTreeView::collapsed, this, &TreeRowPlaces::invalidate);
    // expandAll and collapseAll tell nothing but the new range they give.
    connect(tree->verticalScrollBar(), &QScrollBar::rangeChanged, this, &TreeRowPlaces::invalidate);
}

void TreeRowPlaces::watch(QAbstractItemModel *model)
{
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, &TreeRowPlaces::invalidate);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TreeRowPlaces::invalidate);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &TreeRowPlaces::invalidate);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TreeRowPlaces::invalidate);
    connect(model, &QAbstractItemModel::rowsMoved, this, &TreeRowPlaces::invalidate);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, &TreeRowPlaces::invalidate);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TreeRowPlaces::invalidate);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &TreeRowPlaces::invalidate);
    connect(model, &QAbstractItemModel::modelReset, this, &TreeRowPlaces::invalidate);
    // A size hint may change with the data.
    connect(model, &QAbstractItemModel::dataChanged, this, &TreeRowPlaces::invalidate);
}

void TreeRowPlaces::invalidate()
{
    const bool was = m_measured;
    m_measured = false;
    if (was)
        emit invalidated();
}

void TreeRowPlaces::ensureMeasured() const
{
    if (!m_measured || m_measuredModel != m_tree->model())
        measure();
}

void TreeRowPlaces::measure() const
{
    // Before the places are taken: the layout may give the tree a new
    // scroll range, which drops places.
    TreeRows::layOutNow(m_tree);
    m_measuredModel = m_tree->model();
    m_rows.clear();
    m_tops.clear();
    m_heights.clear();
    m_numberOf.clear();
    QAbstractItemModel *model = m_tree->model();
    if (!model) {
        m_measured = true;
        return;
    }
    int top = 0;
    // Walking down with indexBelow looks each row up beside the last one.
    for (QModelIndex index = model->index(0, 0, m_tree->rootIndex()); index.isValid();
         index = m_tree->indexBelow(index)) {
        const QModelIndex first = index.sibling(index.row(), 0);
        int height = -1;
        if (m_byHints) {
            const QVariant hint = first.data(Qt::SizeHintRole);
            if (hint.isValid())
                height = hint.toSize().height();
        }
        if (height < 0)
            height = TreeRows::heightOf(m_tree, first);
        m_numberOf.insert(keyOf(first), m_rows.size());
        m_rows.append(first);
        m_tops.append(top);
        m_heights.append(height);
        top += height;
    }
    // Not before: a layout of the tree (above, or a row's height asked of
    // it) gives a new scroll range, which drops places not yet taken.
    m_measured = true;
}

int TreeRowPlaces::shownNumber(const QModelIndex &index) const
{
    ensureMeasured();
    if (!index.isValid() || index.model() != m_tree->model())
        return -1;
    return m_numberOf.value(keyOf(index.sibling(index.row(), 0)), -1);
}

bool TreeRowPlaces::placeOf(const QModelIndex &index, int &top, int &height) const
{
    const int shown = shownNumber(index);
    if (shown < 0)
        return false;
    top = m_tops.at(shown);
    height = m_heights.at(shown);
    return true;
}

QRect TreeRowPlaces::visualRect(const QModelIndex &index) const
{
    int top = 0;
    int height = 0;
    if (!placeOf(index, top, height) || m_tree->isColumnHidden(index.column()))
        return QRect();
    // As the tree itself measures an item across: its column, less the
    // indentation of its level in the tree's column.
    int x = m_tree->columnViewportPosition(index.column());
    int width = m_tree->columnWidth(index.column());
    if (m_tree->header()->visualIndex(index.column()) == m_tree->treePosition()) {
        const int level = depthOf(index, m_tree->rootIndex()) + (m_tree->rootIsDecorated() ? 1 : 0);
        const int indent = level * m_tree->indentation();
        width -= indent;
        if (!m_tree->isRightToLeft())
            x += indent;
    }
    return QRect(x, top - scrollOffset(), width, height);
}

QModelIndex TreeRowPlaces::rowAt(int y) const
{
    const int shown = firstBelow(y);
    return shown < m_rows.size() && m_tops.at(shown) <= y ? m_rows.at(shown) : QModelIndex();
}

int TreeRowPlaces::firstBelow(int y) const
{
    ensureMeasured();
    if (m_rows.isEmpty() || y < 0)
        return 0;
    // The last row starting at or above y, unless it ends there.
    const int last = int(std::upper_bound(m_tops.cbegin(), m_tops.cend(), y) - m_tops.cbegin()) - 1;
    if (last < 0)
        return 0;
    return m_tops.at(last) + m_heights.at(last) > y ? last : last + 1;
}

int TreeRowPlaces::count() const
{
    ensureMeasured();
    return m_rows.size();
}

QModelIndex TreeRowPlaces::row(int shown) const
{
    ensureMeasured();
    return shown >= 0 && shown < m_rows.size() ? m_rows.at(shown) : QModelIndex();
}

int TreeRowPlaces::top(int shown) const
{
    ensureMeasured();
    return shown >= 0 && shown < m_tops.size() ? m_tops.at(shown) : 0;
}

int TreeRowPlaces::height(int shown) const
{
    ensureMeasured();
    return shown >= 0 && shown < m_heights.size() ? m_heights.at(shown) : 0;
}

int TreeRowPlaces::scrollOffset() const
{
    const int value = m_tree->verticalScrollBar()->value();
    if (m_tree->verticalScrollMode() == QAbstractItemView::ScrollPerPixel)
        return value;
    ensureMeasured();
    if (m_tops.isEmpty())
        return 0;
    return value < m_tops.size() ? m_tops.at(qMax(0, value)) : contentHeight();
}

int TreeRowPlaces::contentHeight() const
{
    ensureMeasured();
    return m_rows.isEmpty() ? 0 : m_tops.last() + m_heights.last();
}
