#pragma once

// The rows of a people picker's completer: one per candidate, its text the
// name, its id under Qt::UserRole.
#include <QList>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QString>

namespace candidaterows {

constexpr int kIdRole = Qt::UserRole;

inline QStandardItem *item(const QString &name, qint64 id)
{
    auto *row = new QStandardItem(name);
    row->setData(id, kIdRole);
    return row;
}

// The completer's rows replaced in one insertion: the completer starts its
// match anew at every insertion it is told of, once per person when the
// rows came one by one.
inline void replace(QStandardItemModel *model, const QList<QStandardItem *> &rows)
{
    model->clear();
    model->invisibleRootItem()->appendRows(rows);
}

} // namespace candidaterows
