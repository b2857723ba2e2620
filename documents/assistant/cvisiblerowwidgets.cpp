#include "cvisiblerowwidgets.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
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
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &CVisibleRowWidgets::refreshNow);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &CVisibleRowWidgets::scheduleRefresh);
    connect(view->verticalScrollBar(), &QScrollBar::rangeChanged, this, &CVisibleRowWidgets::scheduleRefresh);
    QAbstractItemModel *model = view->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &CVisibleRowWidgets::scheduleRefresh);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &CVisibleRowWidgets::scheduleRefresh);
    connect(model, &QAbstractItemModel::layoutChanged, this, &CVisibleRowWidgets::scheduleRefresh);
    connect(model, &QAbstractItemModel::modelReset, this, &CVisibleRowWidgets::scheduleRefresh);
    if (auto *tree = qobject_cast<QTreeView *>(view)) {
        connect(tree, &QTreeView::expanded, this, &CVisibleRowWidgets::scheduleRefresh);
        connect(tree, &QTreeView::collapsed, this, &CVisibleRowWidgets::scheduleRefresh);
    }
    view->viewport()->installEventFilter(this);
}

CVisibleRowWidgets::~CVisibleRowWidgets()
{
    for (const QPointer<QWidget> &spare : qAsConst(m_spare))
        delete spare.data();
}

QWidget *CVisibleRowWidgets::widgetFor(const QModelIndex &index) const
{
    QWidget *row = index.isValid() ? m_view->indexWidget(index) : nullptr;
    return row && m_made.contains(row) ? row : nullptr;
}

QWidget *CVisibleRowWidgets::ensure(const QModelIndex &index)
{
    if (!index.isValid() || (m_wants && !m_wants(index)))
        return nullptr;
    if (QWidget *row = widgetFor(index))
        return row;
    QWidget *row = nullptr;
    while (!row && !m_spare.isEmpty())
        row = m_spare.takeLast().data();
    if (!row)
        row = m_make();
    if (!row)
        return nullptr;
    m_fill(row, index);
    m_made.insert(row, QPersistentModelIndex(index));
    m_view->setIndexWidget(index, row);
    row->show();
    return row;
}

void CVisibleRowWidgets::release(const QModelIndex &index)
{
    QPointer<QWidget> row = widgetFor(index);
    if (!row)
        return;
    m_made.remove(row.data());
    m_view->setIndexWidget(index, nullptr);
    if (!row)
        return;
    row->hide();
    if (m_spare.size() >= kSpareRows) {
        row->deleteLater();
        return;
    }
    // The view let go of the row with a deferred delete: keep it instead.
    QCoreApplication::removePostedEvents(row.data(), QEvent::DeferredDelete);
    m_spare.append(row);
}

void CVisibleRowWidgets::releaseAll()
{
    const auto made = m_made;
    for (auto it = made.cbegin(); it != made.cend(); ++it) {
        if (it.value().isValid())
            release(it.value());
        else
            m_made.remove(it.key());
    }
}

void CVisibleRowWidgets::refill(const QModelIndex &index)
{
    if (QWidget *row = widgetFor(index))
        m_fill(row, index);
}

void CVisibleRowWidgets::scheduleRefresh()
{
    if (!m_timer->isActive())
        m_timer->start();
}

QModelIndex CVisibleRowWidgets::next(const QModelIndex &index) const
{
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
    if (!top.isValid() && m_view->model()->rowCount() > 0)
        top = m_view->model()->index(0, 0);
    return top;
}

void CVisibleRowWidgets::refreshNow()
{
    m_timer->stop();
    QSet<QPersistentModelIndex> wanted;
    QModelIndex index = first();
    for (int i = 0; i < kMarginRows && index.isValid(); ++i) {
        const QModelIndex above = previous(index);
        if (!above.isValid())
            break;
        index = above;
    }
    const int viewHeight = m_view->viewport()->height() > 0 ? m_view->viewport()->height() : 600;
    const int count = viewHeight / m_rowHeight + 2 + 2 * kMarginRows;
    for (int i = 0; i < count && index.isValid(); ++i, index = next(index))
        if (!m_wants || m_wants(index))
            wanted.insert(QPersistentModelIndex(index));

    const auto made = m_made;
    for (auto it = made.cbegin(); it != made.cend(); ++it) {
        if (!it.value().isValid()) {
            // Its row went with the widget still set: the view deletes it.
            m_made.remove(it.key());
            continue;
        }
        if (!wanted.contains(it.value()))
            release(it.value());
    }
    for (const QPersistentModelIndex &row : qAsConst(wanted))
        ensure(row);
}

bool CVisibleRowWidgets::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        scheduleRefresh();
    return QObject::eventFilter(watched, event);
}
