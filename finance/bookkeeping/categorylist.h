// Keeping a list of category rows in step with the manager's cache, as the
// category dialog and the picker's popup do: the project's categories of one
// kind in id order; rows of categories that are gone are removed (their
// widgets later), rows that stay are refilled in place, new ones are
// appended. Each item keeps the category id under CListWidget::RecordIdRole.
//
// GUI thread only.
#pragma once

#include <QMap>

class QListWidget;
class QListWidgetItem;

namespace categorylist {

// mode: the rows' CFylxListItem mode (0 dialog, 1 popup); rowHeight: the
// items' height.
void sync(qint64 projectId, int kind, int mode, int rowHeight, QMap<qint64, QListWidgetItem *> &rows,
    QListWidget *list);

} // namespace categorylist
