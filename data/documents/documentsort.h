// Sorting of the document file lists: when the user clicks a column header,
// every row gets a sort key made from its item data and the list sorts
// itself by that key. The pages draw each row with their own item widget, so
// the item text serves only as the key.
//
// Keys begin with five blanks and a group digit. Column 0 keeps the folders
// (type 0) ahead of the files in both directions and sorts the titles within
// each group; the other columns do not group. Numbers (the number column,
// dates, sizes) are written at one fixed width, so they sort by value:
// 9 before 10, and sizes of any magnitude.
//
// Plain functions of the calling thread (the GUI thread for list widgets).
#pragma once

#include <QString>
#include <QVariant>
#include <Qt>

#include <functional>

namespace documentsort {

// The item data roles the list pages fill from the document's record.
enum Role {
    TitleRole = Qt::UserRole + 9, // the title (text)
    TypeRole = Qt::UserRole + 10, // the file-type code; 0 is a folder
    DateRole = Qt::UserRole + 18, // the document's date (date-time)
    SizeRole = Qt::UserRole + 19, // the size in bytes
    TextRole = Qt::UserRole + 21, // a further text column
    NumberRole = Qt::UserRole + 26, // a further number column
};

// The key of one row for `column` (0 title, 1 number, 2 date, 3 size then
// title, 4 text; any other column gives an empty key); `data` reads a role
// of the row.
QString sortKey(const std::function<QVariant(int role)> &data, int column, bool ascending);

// A number as a key of fixed width that compares as text in numeric order,
// negative numbers included.
QString numberKey(qint64 value);

} // namespace documentsort

// Gives every item of the list the key of `column` (null items are skipped)
// and sorts the list by it. A template over the list type, so that this
// layer needs no widget header: the pages call it with a QListWidget.
template <typename ListWidget>
void sortListWidgetItems(ListWidget *list, int column, bool ascending)
{
    for (int i = 0; i < list->count(); ++i) {
        auto *item = list->item(i);
        if (!item)
            continue;
        item->setText(
            documentsort::sortKey([item](int role) { return item->data(role); }, column, ascending));
    }
    list->sortItems(ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}
