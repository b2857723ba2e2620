/*
 * Keeps a map from row widgets to the rows they stand on and brings it in line with the view at
 * each refresh. Scrolling refreshes at once, while model, range, expansion and size changes go
 * through a zero-delay timer, so the view can lay out its rows first. A refresh works out the
 * wanted rows, keeps widgets already on them, moves the others over and puts the remainder in the
 * spare pool. ensure(), release() and refill() change single rows through the same map and pool.
 */
#include "cvisiblerowwidgets.h"

#include <widgets/lists/lazyrowwidgets.h>

#include <QAbstractItemModel>
#include <QEvent>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QTreeView>

CVisibleRowWidgets::CVisibleRowWidgets(
    QAbstractItemView *view, int rowHeight, Make make, Fill fill, Wants wants)
    : QObject(view)
    , m_view(view)
    , m_rowHeight(qMax(1, rowHeight))
    , m_make(std::move(make))
    , m_fill(std::move(fill))
    , m_wants(std::move(wants))
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    // With a zero interval, a burst of model signals ends in one refresh at the next turn of the
    // event loop.
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &CVisibleRowWidgets::refreshNow);
    // A scroll refills the widgets before the view paints the rows.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &CVisibleRowWidgets::refreshNow);
    connect(view->verticalScrollBar(), &QScrollBar::rangeChanged, this, &CVisibleRowWidgets::scheduleRefresh);
    // The signals are taken from the model the view has now, so the model must be set before this
    // helper is made and not replaced later.
    QAbstractItemModel *model = view->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &CVisibleRowWidgets::scheduleRefresh);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &CVisibleRowWidgets::scheduleRefresh);
    connect(model, &QAbstractItemModel::rowsMoved, this, &CVisibleRowWidgets::scheduleRefresh);
    connect(model, &QAbstractItemModel::layoutChanged, this, &CVisibleRowWidgets::scheduleRefresh);
    connect(model, &QAbstractItemModel::modelReset, this, &CVisibleRowWidgets::scheduleRefresh);
    if (auto *tree = qobject_cast<QTreeView *>(view)) {
        connect(tree, &QTreeView::expanded, this, &CVisibleRowWidgets::scheduleRefresh);
        connect(tree, &QTreeView::collapsed, this, &CVisibleRowWidgets::scheduleRefresh);
    }
    view->viewport()->installEventFilter(this);
}

// The widgets are the viewport's children and go with it.
CVisibleRowWidgets::~CVisibleRowWidgets() = default;

QWidget *CVisibleRowWidgets::widgetFor(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    // The map runs from widget to row, so a lookup by row scans the values. Persistent indexes
    // follow their rows when others are inserted, removed or moved.
    for (auto it = m_made.cbegin(); it != m_made.cend(); ++it) {
        if (it.value() == index)
            return it.key();
    }
    return nullptr;
}

QWidget *CVisibleRowWidgets::takeWidget()
{
    // A spare widget deleted elsewhere leaves a null QPointer, which is skipped and dropped.
    while (!m_spare.isEmpty()) {
        if (QWidget *row = m_spare.takeLast().data())
            return row;
    }
    QWidget *row = m_make(m_view->viewport());
    if (!row)
        return nullptr;
    // Rows are placed in viewport coordinates, so a widget that was made with another parent is
    // moved to the viewport.
    if (row->parentWidget() != m_view->viewport())
        row->setParent(m_view->viewport());
    // If a widget is destroyed while on a row, its entry must go, or the map would keep a dangling
    // key. The pointer serves only as that key here and is not dereferenced.
    connect(row, &QObject::destroyed, this,
        [this](QObject *gone) { m_made.remove(static_cast<QWidget *>(gone)); });
    return row;
}

void CVisibleRowWidgets::putAside(QWidget *row)
{
    row->hide();
    // Once the pool has 40 entries, a further widget is deleted instead, so a burst of released
    // rows doesn't stay in memory.
    if (m_spare.size() >= kSpareRows) {
        row->deleteLater();
        return;
    }
    m_spare.append(row);
}

QWidget *CVisibleRowWidgets::ensure(const QModelIndex &index)
{
    // Whether the row is in view isn't checked; a widget made for a row outside the range is taken
    // away again by the next refresh.
    if (!index.isValid() || (m_wants && !m_wants(index)))
        return nullptr;
    if (QWidget *row = widgetFor(index))
        return row;
    QWidget *row = takeWidget();
    if (!row)
        return nullptr;
    m_fill(row, index);
    m_made.insert(row, QPersistentModelIndex(index));
    LazyRowWidgets::placeOver(m_view, index, row);
    LazyRowWidgets::settle(row);
    return row;
}

void CVisibleRowWidgets::release(const QModelIndex &index)
{
    QWidget *row = widgetFor(index);
    if (!row)
        return;
    m_made.remove(row);
    putAside(row);
}

void CVisibleRowWidgets::releaseAll()
{
    const QList<QWidget *> made = m_made.keys();
    // The map is emptied before the widgets are put aside, so none of them is listed as both in
    // use and spare.
    m_made.clear();
    for (QWidget *row : made)
        putAside(row);
}

void CVisibleRowWidgets::refill(const QModelIndex &index)
{
    if (QWidget *row = widgetFor(index)) {
        m_fill(row, index);
        LazyRowWidgets::settle(row);
    }
}

void CVisibleRowWidgets::scheduleRefresh()
{
    if (!m_timer->isActive())
        m_timer->start();
}

QModelIndex CVisibleRowWidgets::next(const QModelIndex &index) const
{
    // A tree is walked in display order, through expanded children and on to the next parent. A
    // list steps by row number; past the last row sibling() gives an invalid index, which ends the
    // caller's loop.
    if (auto *tree = qobject_cast<QTreeView *>(m_view))
        return tree->indexBelow(index);
    return index.sibling(index.row() + 1, 0);
}

QModelIndex CVisibleRowWidgets::previous(const QModelIndex &index) const
{
    if (auto *tree = qobject_cast<QTreeView *>(m_view))
        return tree->indexAbove(index);
    return index.row() > 0 ? index.sibling(index.row() - 1, 0) : QModelIndex();
}

QModelIndex CVisibleRowWidgets::first() const
{
    QModelIndex top = m_view->indexAt(QPoint(1, 1));
    // Nothing is found at the corner before the rows are laid out, so the first row stands in.
    // With an empty model the index stays invalid, no row is wanted and the refresh takes back the
    // widgets.
    if (!top.isValid() && m_view->model()->rowCount() > 0)
        top = m_view->model()->index(0, 0);
    return top;
}

void CVisibleRowWidgets::refreshNow()
{
    // A direct call also does the work of a refresh still waiting on the timer.
    m_timer->stop();
    QList<QModelIndex> wanted;
    QModelIndex index = first();
    // Steps back up to five rows for the upper margin, fewer near the top.
    for (int i = 0; i < kMarginRows && index.isValid(); ++i) {
        const QModelIndex above = previous(index);
        if (!above.isValid())
            break;
        index = above;
    }
    const int viewHeight = m_view->viewport()->height() > 0 ? m_view->viewport()->height() : 600;
    // For a viewport of 600 and a row height of 60 this is 10 + 2 + 10 = 22 rows: a screenful, two
    // for rows partly in view, and both margins. Rows that `wants` refuses use up the count too.
    // The height is at least 1, so the division holds.
    const int count = viewHeight / m_rowHeight + 2 + 2 * kMarginRows;
    for (int i = 0; i < count && index.isValid(); ++i, index = next(index))
        if (!m_wants || m_wants(index))
            wanted.append(index);

    // The widgets of rows gone or no longer wanted go to the wanted rows
    // that have none, without being hidden and shown again; those left over
    // are put aside.
    QSet<QPersistentModelIndex> shown;
    QList<QWidget *> free;
    for (auto it = m_made.begin(); it != m_made.end();) {
        bool keep = false;
        // The persistent index of a removed row is invalid, which frees its widget.
        if (it.value().isValid()) {
            for (const QModelIndex &want : qAsConst(wanted)) {
                if (it.value() == want) {
                    keep = true;
                    break;
                }
            }
        }
        if (keep) {
            shown.insert(it.value());
            ++it;
        } else {
            free.append(it.key());
            it = m_made.erase(it);
        }
    }
    QList<QWidget *> filled;
    for (const QModelIndex &want : qAsConst(wanted)) {
        if (shown.contains(QPersistentModelIndex(want)))
            continue;
        // Widgets just freed are used before the pool. If none can be made, the row goes without
        // one until a later refresh.
        QWidget *row = free.isEmpty() ? takeWidget() : free.takeLast();
        if (!row)
            continue;
        m_fill(row, want);
        m_made.insert(row, QPersistentModelIndex(want));
        filled.append(row);
    }
    for (QWidget *row : qAsConst(free))
        putAside(row);
    // Kept widgets are placed again as well, since their rows may have moved; only newly filled
    // ones need settling afterwards.
    for (auto it = m_made.cbegin(); it != m_made.cend(); ++it)
        LazyRowWidgets::placeOver(m_view, it.value(), it.key());
    for (QWidget *row : qAsConst(filled))
        LazyRowWidgets::settle(row);
}

bool CVisibleRowWidgets::eventFilter(QObject *watched, QEvent *event)
{
    // The event is passed on in either case, so the viewport still handles its own resize and
    // show.
    if (watched == m_view->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        // The widths follow the view at once; which rows are in view, once
        // the view has laid them out again.
        if (event->type() == QEvent::Resize) {
            for (auto it = m_made.cbegin(); it != m_made.cend(); ++it)
                LazyRowWidgets::placeOver(m_view, it.value(), it.key());
        }
        scheduleRefresh();
    }
    return QObject::eventFilter(watched, event);
}
