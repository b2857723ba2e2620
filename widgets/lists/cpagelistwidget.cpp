/*
 * Reveals rows as the vertical scroll bar reaches its bottom. Entries wait in a held queue, and a
 * page moves them from its front to the end of the list; with server paging on, the bottom instead
 * raises a request count and emits a signal. Set the page size before the entries, since setting
 * them shows the first page at once.
 */
#include "cpagelistwidget.h"

#include <widgets/logcategories.h>

#include <QDebug>
#include <QScrollBar>

CPageListWidget::CPageListWidget(QWidget *parent)
    : QListWidget(parent)
{
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CPageListWidget::onSliderChanged);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &CPageListWidget::onRangeChanged);
}

CPageListWidget::~CPageListWidget()
{
    // Held entries never reached the list, so nothing else owns them.
    for (const PageListEntry &entry : qAsConst(m_held)) {
        delete entry.widget;
        delete entry.item;
    }
}

void CPageListWidget::setPageSize(int size)
{
    m_pageSize = size;
}

void CPageListWidget::setPageIndex(int index)
{
    m_pagesRequested = index;
}

void CPageListWidget::setServerPaging(bool on)
{
    m_serverPaging = on ? 1 : 0;
}

void CPageListWidget::setEntries(const QList<PageListEntry> &entries)
{
    m_held.clear();
    m_shown.clear();
    m_held = entries;
    showNextEntries();
}

void CPageListWidget::onSliderChanged(int value)
{
    // A list too short to scroll has maximum 0, so without the second test value 0 would count as
    // the bottom.
    if (value != verticalScrollBar()->maximum() || value <= 0)
        return;
    if (!m_serverPaging) {
        showNextEntries();
        return;
    }
    // With page size 20 and page index 1, the next arrival at the bottom emits 40.
    ++m_pagesRequested;
    emit signal_nextPage(m_pageSize * m_pagesRequested);
}

void CPageListWidget::onRangeChanged(int min, int max)
{
    qCDebug(lcWidgets) << "onRangeChanged" << min << max;
}

void CPageListWidget::showNextEntries()
{
    for (int i = 0; i < m_pageSize && !m_held.isEmpty(); ++i) {
        const PageListEntry entry = m_held.takeFirst();
        insertItem(count(), entry.item);
        setItemWidget(entry.item, entry.widget);
        m_shown.append(entry);
    }
}
