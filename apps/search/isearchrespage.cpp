/*
 * Empties a result page from the row widgets up to the count and the page state, in that order.
 */
#include <apps/search/isearchrespage.h>

#include <QListWidget>

void ISearchResPage::clearRows()
{
    if (m_list) {
        for (int row = m_list->count() - 1; row >= 0; --row) {
            QListWidgetItem *item = m_list->item(row);
            if (QWidget *widget = m_list->itemWidget(item)) {
                m_list->removeItemWidget(item);
                widget->hide();
                widget->deleteLater();
            }
        }
        m_list->clear();
    }
    // The map points to the items that clear() has just deleted, so it must not outlive them.
    clearRowMap();
    setCount(0);
    updatePageState();
}
