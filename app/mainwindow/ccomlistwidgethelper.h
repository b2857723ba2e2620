// Row operations for lists whose rows carry their record id under item data
// role 257 and whose row widgets implement ISelectAbleItem (checked rows).
//
// A list widget inherits it beside QWidget, points listWidget at its own
// CListWidget right after building its form, and then empties the list,
// removes a row by id, or collects the selected rows with it. Until
// listWidget is set every operation does nothing (and finds nothing).
// GUI thread only.
#pragma once

#include <QList>
#include <QtGlobal>

class CListWidget;
class QListWidgetItem;

class CComListWidgetHelper
{
public:
    static constexpr int kRecordIdRole = Qt::UserRole + 1; // 257

    CComListWidgetHelper() = default;
    ~CComListWidgetHelper() = default;

    // Deletes every row with its widget and the loading row.
    void clearList();
    // Removes the first row (lowest index) whose id is `id`, with its widget.
    void removeItemById(qint64 id);
    // Appends the ids of the selected rows, in row order, to `ids`.
    void selectedIds(QList<qint64> &ids) const;
    // The first selected row, or null.
    QListWidgetItem *firstSelectedItem() const;

    // Not owned; set once by the inheriting widget.
    CListWidget *listWidget = nullptr;

private:
    bool isSelectedRow(QListWidgetItem *item) const;
};
