#include <widgets/lists/uniformrowlist.h>

#include <widgets/lists/descendingtext.h>
#include <widgets/lists/roworder.h>

#include <QHoverEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// What placing one changed row costs, in rows of a whole sort.
constexpr size_t kPlacedRowCost = 16;

} // namespace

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

UniformRowList::~UniformRowList()
{
    // Before the model, which empties itself as it goes, with the view
    // half destroyed.
    delete m_order;
    m_order = nullptr;
}

int UniformRowList::rows() const
{
    if (m_order)
        return m_order->count();
    return model() ? model()->rowCount(rootIndex()) : 0;
}

void UniformRowList::keepOwnOrder()
{
    if (m_order)
        return;
    m_order = new RowOrder(model(), this);
    // Rows at other places: other rows in view, and the scroll range and
    // item widgets follow (the loading row's widget keeps its row).
    connect(m_order, &RowOrder::reordered, this, [this] {
        viewport()->update();
        scheduleDelayedItemsLayout();
    });
    // The keys follow the model's rows and texts.
    QAbstractItemModel *rows = model();
    rekey(0, rows->rowCount() - 1);
    connect(rows, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex &parent, int first, int last) {
            if (parent.isValid())
                return;
            m_keys.insert(m_keys.begin() + first, size_t(last - first + 1), descendingtext::kNoKey);
            rekey(first, last);
        });
    connect(
        rows, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &parent, int first, int last) {
            if (!parent.isValid())
                m_keys.erase(m_keys.begin() + first, m_keys.begin() + last + 1);
        });
    connect(rows, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles) {
            if (!topLeft.parent().isValid() && (roles.isEmpty() || roles.contains(Qt::DisplayRole)))
                rekey(topLeft.row(), bottomRight.row());
        });
    const auto rekeyAll = [this] { rekey(0, model()->rowCount() - 1); };
    connect(rows, &QAbstractItemModel::rowsMoved, this, rekeyAll);
    connect(rows, &QAbstractItemModel::layoutChanged, this, rekeyAll);
    connect(rows, &QAbstractItemModel::modelReset, this, rekeyAll);
}

void UniformRowList::rekey(int first, int last)
{
    m_keys.resize(size_t(model()->rowCount()), descendingtext::kNoKey);
    for (int row = std::max(0, first); row <= last && row < int(m_keys.size()); ++row)
        m_keys[size_t(row)] = descendingtext::keyOf(item(row)->text());
}

descendingtext::Keyed UniformRowList::keyedText(int modelRow) const
{
    const quint64 key = m_keys[size_t(modelRow)];
    if (key == descendingtext::kNoKey)
        return {key, item(modelRow)->text()};
    return {key, QString()};
}

bool UniformRowList::hasNumberText(QListWidgetItem *item, qint64 value) const
{
    const int modelRow = row(item);
    const quint64 key = descendingtext::keyOf(value);
    if (!m_order || modelRow < 0 || key == descendingtext::kNoKey)
        return item->text() == QString::number(value);
    return m_keys[size_t(modelRow)] == key;
}

QModelIndex UniformRowList::indexAtPosition(int position) const
{
    const int row = m_order ? m_order->rowAt(position) : position;
    if (!model() || row < 0)
        return QModelIndex();
    return model()->index(row, modelColumn(), rootIndex());
}

int UniformRowList::positionOf(const QModelIndex &index) const
{
    return m_order ? m_order->positionOf(index.row()) : index.row();
}

QListWidgetItem *UniformRowList::shownItem(int position) const
{
    return item(m_order ? m_order->rowAt(position) : position);
}

int UniformRowList::shownPosition(QListWidgetItem *item) const
{
    const int at = row(item);
    return m_order && at >= 0 ? m_order->positionOf(at) : at;
}

void UniformRowList::addDescending(const QList<QListWidgetItem *> &items)
{
    if (!m_order) {
        insertDescending(items);
        return;
    }
    // Appended to the model in the order given; then, in descending order
    // of text, each shown at its place among the rows placed before it,
    // at or after the place of the one before (see insertDescending): the
    // rows not placed yet wait at the end.
    const int firstRow = count();
    for (QListWidgetItem *item : items)
        addItem(item);
    // The new rows' keys, in descending order (rows of one text in the
    // order given).
    std::vector<std::pair<descendingtext::Keyed, int>> added;
    added.reserve(size_t(items.size()));
    for (int at = 0; at < items.size(); ++at)
        added.emplace_back(keyedText(firstRow + at), firstRow + at);
    std::stable_sort(
        added.begin(), added.end(), [](const auto &a, const auto &b) { return b.first < a.first; });
    const auto textAt = [this](int at) { return keyedText(m_order->rowAt(at)); };
    int from = 0;
    int waiting = items.size();
    for (const auto &entry : added) {
        const int end = m_order->count() - waiting;
        const int place = descendingtext::place(from, end, entry.first, textAt);
        m_order->move(entry.second, place);
        from = place + 1;
        --waiting;
    }
    if (!items.isEmpty())
        doItemsLayout();
}

void UniformRowList::sortDescending()
{
    if (!m_order) {
        sortItems(Qt::DescendingOrder);
        return;
    }
    // By the kept keys: no item is read for a row that has one.
    std::vector<std::pair<descendingtext::Keyed, int>> shown;
    shown.reserve(size_t(m_order->count()));
    for (int at = 0; at < m_order->count(); ++at) {
        const int modelRow = m_order->rowAt(at);
        shown.emplace_back(keyedText(modelRow), modelRow);
    }
    std::stable_sort(
        shown.begin(), shown.end(), [](const auto &a, const auto &b) { return b.first < a.first; });
    QVector<int> order;
    order.reserve(int(shown.size()));
    for (const auto &entry : shown)
        order.append(entry.second);
    m_order->setOrder(order);
}

void UniformRowList::placeDescending(QListWidgetItem *item)
{
    const int modelRow = row(item);
    if (!m_order || modelRow < 0) {
        sortDescending();
        return;
    }
    // At the end first: the rows before it are then the others, in order.
    const int last = m_order->count() - 1;
    m_order->move(modelRow, last);
    const int place = descendingtext::place(
        0, last, keyedText(modelRow), [this](int at) { return keyedText(m_order->rowAt(at)); });
    m_order->move(modelRow, place);
}

void UniformRowList::sortChangedDescending(const QList<QListWidgetItem *> &changed)
{
    if (!m_order) {
        sortDescending();
        return;
    }
    struct Changed
    {
        descendingtext::Keyed text;
        int modelRow;
        int was;
        // Where it goes among the rows that did not change.
        int amongOthers;
    };
    std::vector<Changed> rows;
    rows.reserve(size_t(changed.size()));
    for (QListWidgetItem *item : changed) {
        const int modelRow = row(item);
        if (modelRow >= 0)
            rows.push_back({keyedText(modelRow), modelRow, m_order->positionOf(modelRow), 0});
    }
    // Each row once (a row named twice would be counted twice below).
    std::sort(rows.begin(), rows.end(), [](const Changed &a, const Changed &b) { return a.was < b.was; });
    rows.erase(std::unique(rows.begin(), rows.end(),
                   [](const Changed &a, const Changed &b) { return a.modelRow == b.modelRow; }),
        rows.end());
    if (rows.empty())
        return;
    // Placing a row (two moves and two searches) costs about what a whole
    // sort spends on 16 rows: for many rows (a list pushed after a long time
    // offline) the whole sort is quicker, and it gives the same order.
    if (rows.size() * kPlacedRowCost > size_t(m_order->count())) {
        sortDescending();
        return;
    }
    // The changed rows go to the end, in the order they had: the others
    // stay in their order, which is descending.
    const int others = m_order->count() - int(rows.size());
    for (const Changed &entry : rows)
        m_order->move(entry.modelRow, m_order->count() - 1);
    const auto textAt = [this](int at) { return keyedText(m_order->rowAt(at)); };
    for (size_t i = 0; i < rows.size(); ++i) {
        Changed &entry = rows[i];
        // A stable sort keeps a changed row after the other rows of its
        // text that were above it and before those that were below it: as
        // many as stood above it, bounded by where its text's rows are.
        const int above = entry.was - int(i);
        const int first = descendingtext::firstNotAbove(0, others, entry.text, textAt);
        const int after = descendingtext::place(first, others, entry.text, textAt);
        entry.amongOthers = std::max(first, std::min(above, after));
    }
    // In the order a stable sort gives them (their text, then where they
    // were), each after the changed rows placed before it.
    std::stable_sort(
        rows.begin(), rows.end(), [](const Changed &a, const Changed &b) { return b.text < a.text; });
    for (size_t i = 0; i < rows.size(); ++i)
        m_order->move(rows[i].modelRow, rows[i].amongOthers + int(i));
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
    const int position = positionOf(index);
    if (position < 0)
        return QRect();
    return QRect(
        -horizontalOffset(), position * m_rowHeight - verticalOffset(), viewport()->width(), m_rowHeight);
}

QModelIndex UniformRowList::indexAt(const QPoint &point) const
{
    if (!model() || point.x() < 0 || point.x() >= viewport()->width())
        return QModelIndex();
    const int y = point.y() + verticalOffset();
    if (y < 0)
        return QModelIndex();
    const int position = y / m_rowHeight;
    if (position >= rows())
        return QModelIndex();
    return indexAtPosition(position);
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
    const int top = positionOf(index) * m_rowHeight;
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
    int row = current.isValid() ? positionOf(current) : -1;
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
        const QModelIndex index = indexAtPosition(at);
        if (model()->flags(index) & Qt::ItemIsEnabled)
            return index;
    }
    // Nothing enabled that way: the other way from the same row.
    for (int at = row - step; at >= 0 && at < count; at -= step) {
        const QModelIndex index = indexAtPosition(at);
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
    if (first <= last && !m_order)
        selection.select(model()->index(first, modelColumn(), rootIndex()),
            model()->index(last, modelColumn(), rootIndex()));
    // In an own order the rows of a span are rows of anywhere in the model.
    for (int at = first; m_order && at <= last; ++at) {
        const QModelIndex index = indexAtPosition(at);
        selection.select(index, index);
    }
    selectionModel()->select(selection, command);
}

QRegion UniformRowList::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    if (m_order) {
        // The selected rows in view (those out of view have no region).
        int first = 0;
        int last = -1;
        rowsBetween(0, viewport()->height(), first, last);
        for (int at = first; at <= last; ++at) {
            const QModelIndex index = indexAtPosition(at);
            if (selection.contains(index))
                region += visualRect(index);
        }
        return region;
    }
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
    for (int at = first; at <= last; ++at) {
        const QModelIndex index = indexAtPosition(at);
        if (!index.isValid())
            continue;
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
