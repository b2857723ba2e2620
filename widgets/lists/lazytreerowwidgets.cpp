#include <widgets/lists/lazytreerowwidgets.h>

#include <widgets/lists/lazyrowwidgets.h>
#include <widgets/lists/treerowplaces.h>

#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>

namespace {

QModelIndex firstColumn(const QModelIndex &index)
{
    return index.isValid() ? index.sibling(index.row(), 0) : QModelIndex();
}

} // namespace

LazyTreeRowWidgets::LazyTreeRowWidgets(
    QTreeView *tree, TreeRowPlaces *places, Factory factory, Release release)
    : QObject(tree)
    , m_tree(tree)
    , m_places(places)
    , m_factory(std::move(factory))
    , m_release(std::move(release))
{
    connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyTreeRowWidgets::refresh);
    connect(tree->horizontalScrollBar(), &QScrollBar::valueChanged, this, &LazyTreeRowWidgets::refresh);
    // Opened, closed, rows changed, a new range: placed again once the tree
    // has laid its rows out.
    connect(places, &TreeRowPlaces::invalidated, this, &LazyTreeRowWidgets::refreshSoon);
    connect(tree->verticalScrollBar(), &QScrollBar::rangeChanged, this, &LazyTreeRowWidgets::refreshSoon);
    connect(tree->header(), &QHeaderView::sectionResized, this, &LazyTreeRowWidgets::refreshSoon);
    tree->viewport()->installEventFilter(this);
}

void LazyTreeRowWidgets::setPinned(std::function<bool(const QModelIndex &)> pinned)
{
    m_pinned = std::move(pinned);
}

bool LazyTreeRowWidgets::eventFilter(QObject *watched, QEvent *event)
{
    // A taller view shows more rows, a wider one wider rows.
    if (watched == m_tree->viewport() && event->type() == QEvent::Resize) {
        for (Made &made : m_made)
            made.placed = false;
        refresh();
    }
    return QObject::eventFilter(watched, event);
}

void LazyTreeRowWidgets::refreshSoon()
{
    for (Made &made : m_made)
        made.placed = false;
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, &LazyTreeRowWidgets::refresh, Qt::QueuedConnection);
}

int LazyTreeRowWidgets::findMade(const QModelIndex &index) const
{
    const QModelIndex row = firstColumn(index);
    if (!row.isValid())
        return -1;
    for (int i = 0; i < m_made.size(); ++i) {
        if (m_made.at(i).index == row)
            return i;
    }
    return -1;
}

void LazyTreeRowWidgets::refresh()
{
    m_refreshQueued = false;
    // Called again from inside (a factory, a release or a placing that laid
    // the tree out and moved its scroll bar): the rows are looked at again
    // once this pass is done, for what the inner call would have seen.
    if (m_refreshing) {
        if (!m_refreshQueued) {
            m_refreshQueued = true;
            QMetaObject::invokeMethod(this, &LazyTreeRowWidgets::refresh, Qt::QueuedConnection);
        }
        return;
    }
    m_refreshing = true;
    const int scroll = m_places->scrollOffset();
    const int viewHeight = qMax(1, m_tree->viewport()->height());
    const int count = m_places->count();
    const int first = qMax(0, m_places->firstBelow(scroll) - kAround);
    const int last = qMin(count - 1, m_places->firstBelow(scroll + viewHeight - 1) + kAround);

    // Made rows by their number from the top; those gone or far away go.
    QVector<Made> kept;
    QVector<Made> leaving;
    kept.reserve(m_made.size());
    QHash<int, int> madeAt;
    for (const Made &made : qAsConst(m_made)) {
        const int shown = made.index.isValid() ? m_places->shownNumber(made.index) : -1;
        const bool near = shown >= first && shown <= last;
        if (!made.index.isValid() || (!near && !(m_pinned && m_pinned(made.index)))) {
            leaving.append(made);
            continue;
        }
        if (shown >= 0)
            madeAt.insert(shown, kept.size());
        kept.append(made);
    }
    m_made = kept;
    for (const Made &made : qAsConst(leaving))
        release(made);
    for (int shown = first; shown <= last; ++shown) {
        if (madeAt.contains(shown))
            continue;
        const QModelIndex row = m_places->row(shown);
        QWidget *widget = m_factory(row);
        if (!widget)
            continue;
        connect(widget, &QObject::destroyed, this, &LazyTreeRowWidgets::widgetGone, Qt::UniqueConnection);
        Made made;
        made.index = row;
        made.widget = widget;
        m_made.append(made);
    }
    for (Made &made : m_made) {
        const int shown = m_places->shownNumber(made.index);
        if (shown >= first && shown <= last)
            place(made);
        else if (!made.widget->isHidden())
            made.widget->hide();
    }
    m_refreshing = false;
}

void LazyTreeRowWidgets::place(Made &made)
{
    // Asking for a row's place may lay the tree out, and a scroll that moves
    // refreshes the rows, which rebuilds m_made: `made` is read before and
    // its row found again after every call that can get there.
    QWidget *const widget = made.widget;
    const QPersistentModelIndex index = made.index;
    const bool placed = made.placed;
    const QSize rowSize = made.rowSize;
    const QSize size = made.size;
    const QPoint offset = made.offset;
    const QRect rect = m_places->visualRect(index);
    if (!rect.isValid()) {
        const int i = findWidget(widget);
        if (i >= 0)
            m_made[i].placed = false;
        widget->hide();
        return;
    }
    if (placed && rowSize == rect.size() && widget->size() == size) {
        // The same row, moved by a scroll: the widget keeps its offset in it
        // (the tree's own scroll may have moved it already).
        const QPoint target = rect.topLeft() + offset;
        if (widget->pos() != target)
            widget->move(target);
    } else {
        // Where the tree puts an item widget: the item's area as its
        // delegate makes it.
        LazyRowWidgets::placeAt(m_tree, index, rect, widget);
        const int i = findWidget(widget);
        if (i < 0)
            return;
        Made &now = m_made[i];
        now.rowSize = rect.size();
        now.offset = widget->pos() - rect.topLeft();
        now.size = widget->size();
        now.placed = true;
    }
    if (widget->isHidden())
        widget->show();
}

int LazyTreeRowWidgets::findWidget(const QWidget *widget) const
{
    for (int i = 0; i < m_made.size(); ++i) {
        if (m_made.at(i).widget == widget)
            return i;
    }
    return -1;
}

QWidget *LazyTreeRowWidgets::widget(const QModelIndex &index) const
{
    const int i = findMade(index);
    return i >= 0 ? m_made.at(i).widget : nullptr;
}

QWidget *LazyTreeRowWidgets::ensure(const QModelIndex &index)
{
    const QModelIndex row = firstColumn(index);
    if (!row.isValid() || row.model() != m_tree->model())
        return nullptr;
    if (QWidget *made = widget(row))
        return made;
    QWidget *widget = m_factory(row);
    if (!widget)
        return nullptr;
    connect(widget, &QObject::destroyed, this, &LazyTreeRowWidgets::widgetGone, Qt::UniqueConnection);
    Made made;
    made.index = row;
    made.widget = widget;
    m_made.append(made);
    place(m_made.last());
    return widget;
}

QModelIndex LazyTreeRowWidgets::indexOf(const QObject *widget) const
{
    for (const Made &made : m_made) {
        if (made.widget == widget)
            return made.index;
    }
    return QModelIndex();
}

QList<QWidget *> LazyTreeRowWidgets::madeWidgets() const
{
    QList<QWidget *> widgets;
    widgets.reserve(m_made.size());
    for (const Made &made : m_made)
        widgets.append(made.widget);
    return widgets;
}

void LazyTreeRowWidgets::release(const Made &made)
{
    made.widget->hide();
    disconnect(made.widget, &QObject::destroyed, this, &LazyTreeRowWidgets::widgetGone);
    if (m_release)
        m_release(made.widget, made.index);
}

void LazyTreeRowWidgets::releaseAll()
{
    const QVector<Made> made = m_made;
    m_made.clear();
    for (const Made &one : made)
        release(one);
}

void LazyTreeRowWidgets::widgetGone(QObject *widget)
{
    for (int i = m_made.size() - 1; i >= 0; --i) {
        if (m_made.at(i).widget == widget)
            m_made.removeAt(i);
    }
}
