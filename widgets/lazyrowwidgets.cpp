/*
 * Keeps a moving window of row widgets over a list. Scroll bar signals lead to refresh(), which
 * asks shownRows() for the rows in view, releases widgets far from them and has the factory make
 * the missing ones near them. m_made maps items to their widgets and has to agree with the list,
 * so code that deletes rows must tell it through forget() or forgetAll().
 */
#include <widgets/lazyrowwidgets.h>

#include <widgets/clistwidget.h>

#include <QListWidget>
#include <QScrollBar>

// The height is at least 1 because shownRows() divides by it, and because 0 marks a list of
// differing heights.
LazyRowWidgets::LazyRowWidgets(QListWidget *list, int rowHeight, Factory factory)
    : QObject(list)
    , m_list(list)
    , m_rowHeight(qMax(1, rowHeight))
    , m_factory(std::move(factory))
{
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setUniformItemSizes(true);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyRowWidgets::refresh);
    // Added rows or a resized view can change the range while the scroll value stays the same.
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

void LazyRowWidgets::shownRows(int &first, int &last) const
{
    const int count = m_list->count();
    if (m_rowHeight > 0) {
        // At scroll value 130 with rows of 40 in a view of 200, first is 3 and last is 3 + 5 + 1 =
        // 9. The extra row covers one cut at the edge; refresh() trims a last beyond the list.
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
    // Item rectangles are relative to the viewport, so a top at or past its height is out of view.
    while (last + 1 < count && m_list->visualItemRect(m_list->item(last + 1)).top() < height)
        ++last;
}

void LazyRowWidgets::refresh()
{
    const int count = m_list->count();
    int top = 0;
    int bottom = 0;
    shownRows(top, bottom);
    const int first = qMax(0, top - kAround);
    const int last = qMin(count - 1, bottom + kAround);
    for (auto it = m_made.begin(); it != m_made.end();) {
        const int row = m_list->row(it.key());
        // The gap between making and releasing spares small scrolls from rebuilding rows. With
        // rows 40 to 50 in view, 35 to 55 are made, but only those before 10 or after 80 are
        // released.
        if (row >= top - kKeep && row <= bottom + kKeep) {
            ++it;
            continue;
        }
        release(it.key(), it.value());
        it = m_made.erase(it);
    }
    for (int row = first; row <= last; ++row) {
        QListWidgetItem *item = m_list->item(row);
        // A paging list's loading row keeps the widget the list gave it.
        if (m_made.contains(item) || item->data(CListWidget::LoadingRowRole).toBool())
            continue;
        QWidget *widget = m_factory(item);
        // The view owns the widget from here on; m_made only points to it.
        m_list->setItemWidget(item, widget);
        m_made.insert(item, widget);
    }
}

void LazyRowWidgets::release(QListWidgetItem *item, QWidget *widget)
{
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

void LazyRowWidgets::releaseAll()
{
    // release() leaves m_made alone, so the loop's iterator stays valid until the clear.
    for (auto it = m_made.constBegin(); it != m_made.constEnd(); ++it)
        release(it.key(), it.value());
    m_made.clear();
}

QWidget *LazyRowWidgets::widget(QListWidgetItem *item) const
{
    return m_made.value(item);
}
