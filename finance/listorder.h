// Sorting a list whose items already stand in order still sorts every item
// and makes the view lay out every row again; a refill that moved no item
// skips both. The items compare by their own operator<, as sortItems does.
//
// GUI thread only.
#pragma once

#include <QListWidget>

namespace listorder {

inline void sortUnlessInOrder(QListWidget *list, Qt::SortOrder order)
{
    for (int row = 1; row < list->count(); ++row) {
        QListWidgetItem *above = list->item(row - 1);
        QListWidgetItem *below = list->item(row);
        if (order == Qt::AscendingOrder ? *below < *above : *above < *below) {
            list->sortItems(order);
            return;
        }
    }
}

} // namespace listorder
