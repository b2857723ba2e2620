/*
 * Gives widgets only to the rows near the visible part of a list. Scrolling or a changed scroll
 * range runs refresh, which removes far widgets and then makes the absent near ones through the
 * factory. m_made records them by item, so an item must be passed to forget before it is deleted.
 */
#include <company/workspace/lazyrowwidgets.h>

#include <QListWidget>
#include <QScrollBar>

LazyRowWidgets::LazyRowWidgets(QListWidget *list, int rowHeight, Factory factory)
    : QObject(list)
    , m_list(list)
    , m_rowHeight(qMax(1, rowHeight))
    , m_factory(std::move(factory))
{
    // Per-pixel scrolling makes the scroll bar's value a pixel offset, which refresh divides by
    // the row height.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setUniformItemSizes(true);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyRowWidgets::refresh);
    connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, &LazyRowWidgets::refresh);
}

void LazyRowWidgets::refresh()
{
    const int count = m_list->count();
    // With rows of 48, an offset of 480 and a viewport 480 high, top is 10 and shown is 11, the
    // extra one covering a partly visible row.
    const int top = m_list->verticalScrollBar()->value() / m_rowHeight;
    const int shown = m_list->viewport()->height() / m_rowHeight + 1;
    const int first = qMax(0, top - kAround);
    const int last = qMin(count - 1, top + shown + kAround);
    for (auto it = m_made.begin(); it != m_made.end();) {
        const int row = m_list->row(it.key());
        if (row >= top - kKeep && row <= top + shown + kKeep) {
            ++it;
            continue;
        }
        m_list->removeItemWidget(it.key());
        it = m_made.erase(it);
    }
    for (int row = first; row <= last; ++row) {
        QListWidgetItem *item = m_list->item(row);
        if (m_made.contains(item))
            continue;
        QWidget *widget = m_factory(item);
        m_list->setItemWidget(item, widget);
        m_made.insert(item, widget);
    }
}

void LazyRowWidgets::forget(QListWidgetItem *item)
{
    if (QWidget *widget = m_made.take(item)) {
        m_list->removeItemWidget(item);
        Q_UNUSED(widget)
    }
}

QWidget *LazyRowWidgets::widget(QListWidgetItem *item) const
{
    return m_made.value(item);
}
