#include <widgets/lists/uniformrowlist.h>

#include <QHoverEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

UniformRowList::UniformRowList(int rowHeight, QWidget *parent)
    : CListWidget(parent)
    , m_rowHeight(std::max(1, rowHeight))
{
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSpacing(0);
    setWrapping(false);
    setFlow(QListView::TopToBottom);
    viewport()->setAttribute(Qt::WA_Hover);
}

int UniformRowList::rows() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

void UniformRowList::rowsBetween(int top, int bottom, int &first, int &last) const
{
    const int offset = verticalOffset();
    first = std::max(0, (top + offset) / m_rowHeight);
    last = std::min(rows() - 1, (bottom + offset) / m_rowHeight);
}

QRect UniformRowList::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex()
        || index.column() != modelColumn())
        return QRect();
    return QRect(
        -horizontalOffset(), index.row() * m_rowHeight - verticalOffset(), viewport()->width(), m_rowHeight);
}

QModelIndex UniformRowList::indexAt(const QPoint &point) const
{
    if (!model() || point.x() < 0 || point.x() >= viewport()->width())
        return QModelIndex();
    const int y = point.y() + verticalOffset();
    if (y < 0)
        return QModelIndex();
    const int row = y / m_rowHeight;
    if (row >= rows())
        return QModelIndex();
    return model()->index(row, modelColumn(), rootIndex());
}

void UniformRowList::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // The range of rows just added is set by the layout the view delays.
    executeDelayedItemsLayout();
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    QScrollBar *bar = verticalScrollBar();
    const int view = viewport()->height();
    const int top = index.row() * m_rowHeight;
    int value = bar->value();
    switch (hint) {
    case PositionAtTop:
        value = top;
        break;
    case PositionAtBottom:
        value = top + m_rowHeight - view;
        break;
    case PositionAtCenter:
        value = top - (view - m_rowHeight) / 2;
        break;
    case EnsureVisible:
        if (top < value)
            value = top;
        else if (top + m_rowHeight > value + view)
            value = top + m_rowHeight - view;
        break;
    }
    bar->setValue(value);
}

void UniformRowList::doItemsLayout()
{
    // Nothing to lay out: the places are counted. The base places the item
    // widgets, sets the scroll range (updateGeometries) and repaints.
    QAbstractItemView::doItemsLayout();
}

void UniformRowList::updateGeometries()
{
    const int view = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    bar->setSingleStep(m_rowHeight);
    bar->setPageStep(std::max(1, view));
    bar->setRange(0, std::max(0, rows() * m_rowHeight - view));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

int UniformRowList::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int UniformRowList::verticalOffset() const
{
    return verticalScrollBar()->value();
}

QModelIndex UniformRowList::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int count = rows();
    if (count == 0)
        return QModelIndex();
    const QModelIndex current = currentIndex();
    const int view = viewport()->height();
    int row = current.isValid() ? current.row() : -1;
    // The direction a disabled row is passed over in.
    int step = 1;
    switch (action) {
    case MoveUp:
    case MovePrevious:
        row = row < 0 ? 0 : row - 1;
        step = -1;
        break;
    case MoveDown:
    case MoveNext:
        row = row + 1;
        break;
    case MovePageUp:
        // The row a view's height less one row above, as a laid-out list goes.
        row = row < 0 ? 0 : (row * m_rowHeight - view + m_rowHeight + m_rowHeight / 2) / m_rowHeight;
        step = -1;
        break;
    case MovePageDown:
        row = (std::max(0, row) * m_rowHeight + view - m_rowHeight + m_rowHeight / 2) / m_rowHeight;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        step = -1;
        break;
    case MoveLeft:
    case MoveRight:
        return current;
    }
    row = std::max(0, std::min(row, count - 1));
    for (int at = row; at >= 0 && at < count; at += step) {
        const QModelIndex index = model()->index(at, modelColumn(), rootIndex());
        if (model()->flags(index) & Qt::ItemIsEnabled)
            return index;
    }
    // Nothing enabled that way: the other way from the same row.
    for (int at = row - step; at >= 0 && at < count; at -= step) {
        const QModelIndex index = model()->index(at, modelColumn(), rootIndex());
        if (model()->flags(index) & Qt::ItemIsEnabled)
            return index;
    }
    return current;
}

void UniformRowList::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    const QRect area = rect.normalized();
    int first = 0;
    int last = -1;
    if (area.right() >= 0 && area.left() < viewport()->width())
        rowsBetween(area.top(), area.bottom(), first, last);
    QItemSelection selection;
    if (first <= last)
        selection.select(model()->index(first, modelColumn(), rootIndex()),
            model()->index(last, modelColumn(), rootIndex()));
    selectionModel()->select(selection, command);
}

QRegion UniformRowList::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        if (range.parent() != rootIndex() || range.left() > modelColumn() || range.right() < modelColumn())
            continue;
        const QRect top = visualRect(model()->index(range.top(), modelColumn(), rootIndex()));
        const QRect bottom = visualRect(model()->index(range.bottom(), modelColumn(), rootIndex()));
        region += top.united(bottom);
    }
    return region;
}

void UniformRowList::paintEvent(QPaintEvent *event)
{
    int first = 0;
    int last = -1;
    rowsBetween(event->rect().top(), event->rect().bottom(), first, last);
    if (first > last)
        return;
    QPainter painter(viewport());
    const QStyleOptionViewItem base = viewOptions();
    const QModelIndex current = currentIndex();
    QItemSelectionModel *selection = selectionModel();
    const bool focused = hasFocus() || viewport()->hasFocus();
    const bool active = isActiveWindow();
    const bool hoverShown = viewport()->underMouse();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        QStyleOptionViewItem option = base;
        option.rect = visualRect(index);
        const Qt::ItemFlags flags = model()->flags(index);
        if (!(flags & Qt::ItemIsEnabled)) {
            option.state &= ~QStyle::State_Enabled;
            option.palette.setCurrentColorGroup(QPalette::Disabled);
        } else {
            option.palette.setCurrentColorGroup(active ? QPalette::Normal : QPalette::Inactive);
        }
        if (selection && selection->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (focused && index == current)
            option.state |= QStyle::State_HasFocus;
        if (hoverShown && index == m_hover)
            option.state |= QStyle::State_MouseOver;
        else
            option.state &= ~QStyle::State_MouseOver;
        option.features |= QStyleOptionViewItem::HasDisplay;
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
        itemDelegate(index)->paint(&painter, option, index);
    }
}

bool UniformRowList::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove: {
        const QModelIndex index = indexAt(static_cast<QHoverEvent *>(event)->pos());
        if (index != m_hover) {
            viewport()->update(visualRect(m_hover));
            m_hover = index;
            viewport()->update(visualRect(m_hover));
        }
        break;
    }
    case QEvent::HoverLeave:
    case QEvent::Leave:
        viewport()->update(visualRect(m_hover));
        m_hover = QModelIndex();
        break;
    default:
        break;
    }
    return CListWidget::viewportEvent(event);
}
