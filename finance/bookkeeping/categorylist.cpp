/*
 * Compares the manager's categories with the rows on show in two passes: the first drops rows
 * whose id is gone, the second refills or appends. The caller owns the rows map and passes the
 * same one each time with its list, because it is the record of which item belongs to which
 * category.
 */
#include <finance/bookkeeping/categorylist.h>

#include <data/business/cexpensemanager.h>
#include <finance/bookkeeping/cfylxlistitem.h>
#include <widgets/lists/clistwidget.h>

#include <QListWidget>
#include <QSet>

#include <algorithm>

namespace categorylist {

void sync(qint64 projectId, int kind, int mode, int rowHeight, QMap<qint64, QListWidgetItem *> &rows,
    QListWidget *list)
{
    QList<ConsumptionTypeBean> categories;
    CExpenseManager::instance()->consumptionTypes(projectId, categories, kind);
    // New rows are appended in the order of this loop, hence the sort by id first.
    std::sort(categories.begin(), categories.end(),
        [](const ConsumptionTypeBean &a, const ConsumptionTypeBean &b) { return a.id < b.id; });
    QSet<qint64> ids;
    for (const ConsumptionTypeBean &category : qAsConst(categories))
        ids.insert(category.id);
    for (auto it = rows.begin(); it != rows.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        // The row widget goes later: it may be running the slot that led here.
        list->removeItemWidget(it.value());
        // Deleting an item also takes it out of its list. erase then returns the next position, as
        // the old iterator is no longer valid.
        delete it.value();
        it = rows.erase(it);
    }
    for (const ConsumptionTypeBean &category : qAsConst(categories)) {
        if (QListWidgetItem *item = rows.value(category.id)) {
            if (auto *row = qobject_cast<CFylxListItem *>(list->itemWidget(item)))
                row->setConsumptionType(category);
            continue;
        }
        auto *row = new CFylxListItem(list);
        row->setMode(mode, kind);
        row->setConsumptionType(category);
        // Constructing the item with the list appends it at once, which setItemWidget needs.
        auto *item = new QListWidgetItem(list);
        item->setSizeHint(QSize(0, rowHeight));
        item->setData(CListWidget::RecordIdRole, category.id);
        list->setItemWidget(item, row);
        rows.insert(category.id, item);
    }
}

} // namespace categorylist
