/*
 * Walks the rows of the attached CListWidget to empty it, take out one row by record id, or find
 * the rows whose widgets report themselves selected. Selection comes from the row widget through
 * ISelectAbleItem, not from Qt's own item selection. The public operations test the list pointer
 * first, and isSelectedRow relies on that.
 */
#include "ccomlistwidgethelper.h"

#include <widgets/lists/clistwidget.h>
#include <widgets/lists/iselectableitem.h>

void CComListWidgetHelper::clearList()
{
    if (listWidget)
        listWidget->clearAll();
}

void CComListWidgetHelper::removeItemById(qint64 id)
{
    if (!listWidget)
        return;
    const int rows = listWidget->count();
    for (int row = 0; row < rows; ++row) {
        QListWidgetItem *item = listWidget->item(row);
        // The loading row has no id (it reads as 0) and belongs to the list,
        // which would keep a dangling pointer to it.
        if (item == listWidget->loadingRow() || item->data(kRecordIdRole).toLongLong() != id)
            continue;
        // The widget is fetched while its item still exists, since the lookup goes through the
        // item.
        QWidget *widget = listWidget->itemWidget(item);
        listWidget->setItemWidget(item, nullptr);
        // Deleting the item also takes it out of the list, so the row count read above no longer
        // holds and the loop must not go on.
        delete item;
        delete widget;
        return;
    }
}

bool CComListWidgetHelper::isSelectedRow(QListWidgetItem *item) const
{
    // A row without a widget, or with one of another type, gives a null cast and counts as not
    // selected.
    auto *selectable = dynamic_cast<ISelectAbleItem *>(listWidget->itemWidget(item));
    return selectable && selectable->isSelected();
}

void CComListWidgetHelper::selectedIds(QList<qint64> &ids) const
{
    if (!listWidget)
        return;
    const int rows = listWidget->count();
    for (int row = 0; row < rows; ++row) {
        QListWidgetItem *item = listWidget->item(row);
        if (isSelectedRow(item))
            ids.append(item->data(kRecordIdRole).toLongLong());
    }
}

QListWidgetItem *CComListWidgetHelper::firstSelectedItem() const
{
    if (!listWidget)
        return nullptr;
    const int rows = listWidget->count();
    for (int row = 0; row < rows; ++row) {
        QListWidgetItem *item = listWidget->item(row);
        if (isSelectedRow(item))
            return item;
    }
    return nullptr;
}
