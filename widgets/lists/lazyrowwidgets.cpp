#include <widgets/lists/lazyrowwidgets.h>

#include <widgets/lists/clistwidget.h>
#include <widgets/lists/roworder.h>
#include <widgets/lists/uniformrowlist.h>

#include <QAbstractItemDelegate>
#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QVector>

#include <algorithm>
#include <limits>

namespace {

// The style options a view gives its delegate (protected in the view).
struct ViewOptions : QAbstractItemView
{
    static QStyleOptionViewItem of(const QAbstractItemView *view)
    {
        return (view->*&ViewOptions::viewOptions)();
    }
};

} // namespace

LazyRowWidgets::LazyRowWidgets(QListWidget *list, int rowHeight, Factory factory)
    : QObject(list)
    , m_list(list)
    , m_uniform(qobject_cast<UniformRowList *>(list))
    , m_rowHeight(qMax(1, rowHeight))
    , m_factory(std::move(factory))
{
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setUniformItemSizes(true);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyRowWidgets::refresh);
    connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, &LazyRowWidgets::refresh);
}

LazyRowWidgets::LazyRowWidgets(QListWidget *list, Factory factory)
    : QObject(list)
    , m_list(list)
    , m_rowHeight(0)
    , m_factory(std::move(factory))
{
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyRowWidgets::refresh);
    connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, &LazyRowWidgets::refresh);
}

void LazyRowWidgets::setFit(Fit fit)
{
    m_fit = std::move(fit);
}

void LazyRowWidgets::setKeep(int rows)
{
    m_keep = qMax(m_around, rows);
}

void LazyRowWidgets::setAround(int rows)
{
    m_around = qMax(1, rows);
    m_keep = qMax(m_around, m_keep);
}

void LazyRowWidgets::setRefill(Refill refill)
{
    m_refill = std::move(refill);
    m_list->viewport()->installEventFilter(this);
    connect(m_list->horizontalScrollBar(), &QScrollBar::valueChanged, this, &LazyRowWidgets::refresh);
    // Kept widgets are not the view's: follow its rows and layout here.
    QAbstractItemModel *model = m_list->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        noteWidths(first, last);
        refreshSoon();
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
        m_widest = -1;
        m_placed.clear();
        refreshSoon();
    });
    connect(model, &QAbstractItemModel::rowsMoved, this, &LazyRowWidgets::refreshSoon);
    // Rows shown at other places in a list of its own order.
    if (m_uniform && m_uniform->rowOrder())
        connect(m_uniform->rowOrder(), &RowOrder::reordered, this, &LazyRowWidgets::refreshSoon);
    connect(model, &QAbstractItemModel::layoutChanged, this, &LazyRowWidgets::refreshSoon);
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_widest = -1;
        m_placed.clear();
        refreshSoon();
    });
    connect(model, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
            // A row's new data may give it another text area or width.
            m_placed.clear();
            noteWidths(topLeft.row(), bottomRight.row());
            refreshSoon();
        });
}

void LazyRowWidgets::noteWidths(int first, int last)
{
    if (m_rowHeight > 0 || m_widest < 0)
        return;
    const int before = m_widest;
    for (int row = first; row <= last; ++row) {
        if (QListWidgetItem *item = m_list->item(row))
            m_widest = qMax(m_widest, item->sizeHint().width());
    }
    // Every kept widget widens with the widest row.
    if (m_widest != before)
        m_placed.clear();
}

int LazyRowWidgets::widestRow()
{
    if (m_widest < 0) {
        m_widest = 0;
        noteWidths(0, m_list->count() - 1);
    }
    return m_widest;
}

void LazyRowWidgets::setPinned(std::function<bool(QWidget *widget)> pinned)
{
    m_pinned = std::move(pinned);
}

void LazyRowWidgets::refreshSoon()
{
    // Once after a burst of changes, laid out as the view lays them out.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, &LazyRowWidgets::refresh, Qt::QueuedConnection);
}

bool LazyRowWidgets::eventFilter(QObject *watched, QEvent *event)
{
    // At once for the rows in view, and again once the view has laid its
    // items out for the new size (the places it gives now may be those of
    // the old one).
    if (watched == m_list->viewport() && event->type() == QEvent::Resize) {
        refresh();
        refreshSoon();
    }
    return QObject::eventFilter(watched, event);
}

QListWidgetItem *LazyRowWidgets::itemAt(int position) const
{
    return m_uniform ? m_uniform->shownItem(position) : m_list->item(position);
}

int LazyRowWidgets::positionOf(QListWidgetItem *item) const
{
    return m_uniform ? m_uniform->shownPosition(item) : m_list->row(item);
}

void LazyRowWidgets::shownRows(int &first, int &last) const
{
    const int count = m_list->count();
    if (m_rowHeight > 0) {
        first = m_list->verticalScrollBar()->value() / m_rowHeight;
        last = first + m_list->viewport()->height() / m_rowHeight + 1;
        return;
    }
    // Differing heights: walk down from the row at the top of the view
    // until one starts below it.
    const QModelIndex top = m_list->indexAt(QPoint(1, 1));
    first = top.isValid() ? top.row() : 0;
    const int height = qMax(1, m_list->viewport()->height());
    last = first;
    while (last + 1 < count && m_list->visualItemRect(m_list->item(last + 1)).top() < height)
        ++last;
}

void LazyRowWidgets::refresh()
{
    m_refreshQueued = false;
    const int count = m_list->count();
    int top = 0;
    int bottom = 0;
    shownRows(top, bottom);
    // Kept widgets: as many rows at either end of the list as anywhere in
    // it. The widgets made at the top are then enough for a jump anywhere,
    // which refills them rather than making the missing ones while it shows.
    const int below = m_refill ? qMax(0, m_around - top) : 0;
    const int above = m_refill ? qMax(0, bottom + m_around - (count - 1)) : 0;
    const int first = qMax(0, top - m_around - above);
    const int last = qMin(count - 1, bottom + m_around + below);
    // The rows whose widgets stay, by item, with their numbers: a row's
    // number is not asked of the list, which after insertions or a sort
    // finds an item's row by a search through all its rows (only a pinned
    // widget's row, far from the view, is asked); never fewer than those
    // made now. Kept widgets that leave their rows now go to the rows that
    // come into view without being hidden and shown again (taken from the
    // end of the spares first); those left over are hidden below.
    const int keepFirst = qMax(0, qMin(first, top - m_keep));
    const int keepLast = qMin(count - 1, qMax(last, bottom + m_keep));
    QHash<QListWidgetItem *, int> rows;
    rows.reserve(qMax(0, keepLast - keepFirst + 1));
    for (int row = keepFirst; row <= keepLast; ++row)
        rows.insert(itemAt(row), row);
    for (auto it = m_made.begin(); it != m_made.end();) {
        if (!rows.contains(it.key()) && m_pinned && m_pinned(it.value()))
            rows.insert(it.key(), positionOf(it.key()));
        if (rows.contains(it.key())) {
            ++it;
            continue;
        }
        if (m_refill)
            m_spare.append(it.value());
        else
            release(it.key(), it.value());
        it = m_made.erase(it);
    }
    if (m_refill)
        takeFarWidgets(first, last, rows);
    QList<QWidget *> filled;
    for (int row = first; row <= last; ++row) {
        QListWidgetItem *item = itemAt(row);
        // A paging list's loading row keeps the widget the list gave it.
        if (m_made.contains(item) || item->data(CListWidget::LoadingRowRole).toBool())
            continue;
        QWidget *widget = widgetFor(item);
        if (!widget)
            continue;
        m_made.insert(item, widget);
        rows.insert(item, row);
        if (m_refill)
            filled.append(widget);
        else
            m_list->setItemWidget(item, widget);
    }
    if (!m_refill)
        return;
    for (QWidget *spare : qAsConst(m_spare)) {
        if (!spare->isHidden())
            spare->hide();
    }
    for (auto it = m_made.constBegin(); it != m_made.constEnd(); ++it)
        place(it.key(), it.value(), rows.value(it.key(), -1));
    for (QWidget *widget : qAsConst(filled))
        settle(widget);
}

// static
void LazyRowWidgets::settle(QWidget *widget)
{
    const QList<QWidget *> parts = widget->findChildren<QWidget *>();
    for (int i = parts.size() - 1; i >= 0; --i)
        QCoreApplication::sendPostedEvents(parts.at(i), QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(widget, QEvent::LayoutRequest);
}

void LazyRowWidgets::takeFarWidgets(int first, int last, const QHash<QListWidgetItem *, int> &rows)
{
    int missing = 0;
    for (int row = first; row <= last; ++row) {
        QListWidgetItem *item = itemAt(row);
        if (!m_made.contains(item) && !item->data(CListWidget::LoadingRowRole).toBool())
            ++missing;
    }
    if (missing <= m_spare.size())
        return;
    // Farthest from the rows wanted first.
    QVector<QPair<int, QListWidgetItem *>> far;
    for (auto it = m_made.constBegin(); it != m_made.constEnd(); ++it) {
        const int row = rows.value(it.key(), -1);
        if ((row < first || row > last) && !(m_pinned && m_pinned(it.value())))
            far.append({row < first ? first - row : row - last, it.key()});
    }
    std::sort(far.begin(), far.end(),
        [](const QPair<int, QListWidgetItem *> &a, const QPair<int, QListWidgetItem *> &b) {
            return a.first > b.first;
        });
    for (int i = 0; i < far.size() && missing > m_spare.size(); ++i)
        m_spare.append(m_made.take(far.at(i).second));
}

QWidget *LazyRowWidgets::widgetFor(QListWidgetItem *item)
{
    if (m_refill) {
        // The kept widget that changes least for the row, when that can be
        // told: restyling a part costs as much as making a small widget.
        if (m_fit) {
            int best = -1;
            int bestCost = std::numeric_limits<int>::max();
            for (int i = m_spare.size() - 1; i >= 0 && bestCost > 0; --i) {
                const int cost = m_fit(m_spare.at(i), item);
                if (cost >= 0 && cost < bestCost) {
                    best = i;
                    bestCost = cost;
                }
            }
            if (best >= 0 && m_refill(m_spare.at(best), item)) {
                m_placed.remove(m_spare.at(best));
                return m_spare.takeAt(best);
            }
        }
        for (int i = m_spare.size() - 1; i >= 0; --i) {
            if (m_refill(m_spare.at(i), item)) {
                // Refilled, it may have another size or text area.
                m_placed.remove(m_spare.at(i));
                return m_spare.takeAt(i);
            }
        }
    }
    QWidget *widget = m_factory(item);
    if (!widget)
        return nullptr;
    if (m_refill && widget->parentWidget() != m_list->viewport())
        widget->setParent(m_list->viewport());
    connect(widget, &QObject::destroyed, this, &LazyRowWidgets::widgetGone);
    return widget;
}

void LazyRowWidgets::widgetGone(QObject *widget)
{
    for (auto it = m_made.begin(); it != m_made.end();) {
        if (it.value() == widget)
            it = m_made.erase(it);
        else
            ++it;
    }
    m_spare.removeAll(static_cast<QWidget *>(widget));
    m_placed.remove(static_cast<QWidget *>(widget));
}

QWidget *LazyRowWidgets::ensure(QListWidgetItem *item)
{
    if (!item || m_list->row(item) < 0 || item->data(CListWidget::LoadingRowRole).toBool())
        return nullptr;
    if (QWidget *made = m_made.value(item))
        return made;
    QWidget *widget = widgetFor(item);
    if (!widget)
        return nullptr;
    m_made.insert(item, widget);
    if (m_refill) {
        place(item, widget, positionOf(item));
        settle(widget);
    } else
        m_list->setItemWidget(item, widget);
    return widget;
}

QListWidgetItem *LazyRowWidgets::itemOf(const QObject *widget) const
{
    for (auto it = m_made.constBegin(); it != m_made.constEnd(); ++it) {
        if (it.value() == widget)
            return it.key();
    }
    return nullptr;
}

// static
void LazyRowWidgets::placeOver(QAbstractItemView *view, const QModelIndex &index, QWidget *widget)
{
    const QRect rect = index.isValid() ? view->visualRect(index) : QRect();
    if (!rect.isValid()) {
        widget->hide();
        return;
    }
    placeAt(view, index, rect, widget);
    widget->show();
}

// static
QStyleOptionViewItem LazyRowWidgets::viewOptions(const QAbstractItemView *view)
{
    return ViewOptions::of(view);
}

// static
void LazyRowWidgets::placeAt(
    QAbstractItemView *view, const QModelIndex &index, const QRect &rect, QWidget *widget)
{
    // The options the view itself gives its delegate for an item widget.
    QStyleOptionViewItem option = ViewOptions::of(view);
    option.rect = rect;
    view->itemDelegate(index)->updateEditorGeometry(widget, option, index);
}

void LazyRowWidgets::place(QListWidgetItem *item, QWidget *widget, int row)
{
    // The row at that place in the model (a list of its own order shows
    // model rows elsewhere).
    RowOrder *order = m_uniform ? m_uniform->rowOrder() : nullptr;
    const QModelIndex index = m_list->model()->index(order ? order->rowAt(row) : row, 0);
    const QRect rect = m_list->visualRect(index);
    if (!rect.isValid()) {
        m_placed.remove(widget);
        widget->hide();
        return;
    }
    auto placed = m_placed.find(widget);
    if (placed != m_placed.end() && placed->item == item && placed->rect.size() == rect.size()
        && placed->size == widget->size()) {
        // The same row, moved by a scroll or by rows above it: its text area
        // moves with it (a scroll has moved the viewport's children already).
        const QPoint target = rect.topLeft() + placed->offset;
        if (widget->pos() != target)
            widget->move(target);
    } else {
        if (placed == m_placed.end())
            placed = m_placed.insert(widget, Placement());
        // Where the view puts an item widget: the item's text area as its
        // delegate and style sheet make it.
        // Rows of their own widths in a list without a horizontal scroll
        // bar: the view gives item widgets the widest row's width (it lays
        // them out before it cuts its contents to the viewport's width,
        // which the rect shows).
        QRect area = rect;
        if (m_rowHeight == 0 && m_list->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
            && m_list->flow() == QListView::TopToBottom && !m_list->isWrapping())
            area.setWidth(qMax(rect.width(), widestRow() - 2 * m_list->spacing()));
        placeAt(m_list, index, area, widget);
    }
    placed->item = item;
    placed->rect = rect;
    placed->offset = widget->pos() - rect.topLeft();
    placed->size = widget->size();
    if (widget->isHidden())
        widget->show();
}

void LazyRowWidgets::release(QListWidgetItem *item, QWidget *widget)
{
    if (m_refill) {
        widget->hide();
        m_spare.append(widget);
        return;
    }
    // The view deletes a widget it gives back later; until then it would
    // still be a shown child of the viewport, painted with every frame.
    widget->hide();
    m_list->removeItemWidget(item);
}

void LazyRowWidgets::forget(QListWidgetItem *item)
{
    if (QWidget *widget = m_made.take(item))
        release(item, widget);
}

void LazyRowWidgets::forgetAll()
{
    if (m_refill) {
        for (QWidget *widget : qAsConst(m_made)) {
            widget->hide();
            m_spare.append(widget);
        }
    }
    m_made.clear();
}

void LazyRowWidgets::releaseAll()
{
    for (auto it = m_made.constBegin(); it != m_made.constEnd(); ++it)
        release(it.key(), it.value());
    m_made.clear();
}

QWidget *LazyRowWidgets::widget(QListWidgetItem *item) const
{
    return m_made.value(item);
}
