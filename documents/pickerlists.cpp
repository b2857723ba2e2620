#include "pickerlists.h"

#include "cmydocitemwidget.h"

#include <core/iconhelpers.h>

#include <QListWidget>

namespace pickerlist {

QString sortText(const DocumentRecord &record)
{
    return QStringLiteral("     %1-%2")
        .arg(record.atype == 0 ? 1 : 0)
        .arg(record.createDate.toMSecsSinceEpoch());
}

QListWidgetItem *makeSortItem(const DocumentRecord &record)
{
    auto *item = new QListWidgetItem(sortText(record));
    item->setData(kIdRole, record.id);
    item->setData(kTreeRowRole, 1);
    item->setSizeHint(QSize(500, 50));
    // The text is the sort key only; the row widget covers it.
    item->setForeground(Qt::transparent);
    return item;
}

CMyDocItemWidget *addRow(QListWidget *list, const DocumentRecord &record, bool hasChildren, bool fileMode)
{
    QListWidgetItem *item = makeSortItem(record);
    list->addItem(item);
    auto *row = new CMyDocItemWidget(fileTypeIcon(record.atype), record.title, hasChildren);
    row->setCheckBoxVisible(fileMode);
    list->setItemWidget(item, row);
    list->sortItems(Qt::DescendingOrder);
    return row;
}

void clear(QListWidget *list)
{
    list->clear();
}

void uncheckOthers(QListWidget *list, const QObject *keep)
{
    for (int i = 0; i < list->count(); ++i) {
        auto *row = qobject_cast<CMyDocItemWidget *>(list->itemWidget(list->item(i)));
        if (row && row != keep && row->isChecked())
            row->setChecked(false);
    }
}

void checkedIds(QListWidget *list, QList<qint64> &out)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        auto *row = qobject_cast<CMyDocItemWidget *>(list->itemWidget(item));
        if (row && row->isChecked())
            out.append(item->data(kIdRole).toLongLong());
    }
}

QListWidget *shownList(QListWidget *onPage, QListWidget *other)
{
    return onPage->currentRow() >= 0 ? onPage : other;
}

QList<DirPathNode> pathNodes(const QList<QPair<qint64, QString>> &entries)
{
    QList<DirPathNode> path;
    for (const auto &entry : entries)
        path.append({entry.second, entry.first});
    return path;
}

} // namespace pickerlist
