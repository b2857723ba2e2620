// The lists of the copy-to tabs and the cloud-file chooser: items carry the
// document id (role 257) and the tree-row mark 1 (role 271), are 50 px high
// and sort by a hidden text, folders first and newest first; each shows a
// CMyDocItemWidget. GUI thread only.
#pragma once

#include <widgets/controls/cdirnavigatewidget.h>

#include <core/records/documentrecords.h>

#include <QList>
#include <QPair>

#include <functional>

class CMyDocItemWidget;
class QListWidget;
class QListWidgetItem;
class QObject;
class QStackedWidget;

namespace pickerlist {

constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kTaskRole = Qt::UserRole + 8;
constexpr int kClickableRole = Qt::UserRole + 13;
constexpr int kTreeRowRole = Qt::UserRole + 15;

// "     <1 folder, 0 file>-<created, ms since the epoch>".
QString sortText(const DocumentRecord &record);
QListWidgetItem *makeSortItem(const DocumentRecord &record);
// Appends a row for the record, sorts the list (folders, then files, each
// newest first) and returns the row widget.
CMyDocItemWidget *addRow(QListWidget *list, const DocumentRecord &record, bool hasChildren, bool fileMode);
void clear(QListWidget *list);
// Unchecks every checked row of the list but `keep`.
void uncheckOthers(QListWidget *list, const QObject *keep);
// A row of a page's two lists became checked: it becomes its list's current
// row and, unless the picker picks several files, the other rows of the
// shown list lose their checks.
void takeCheckedRow(
    QListWidget *first, QListWidget *second, const QObject *row, QListWidget *shown, bool fileMode);
void checkedIds(QListWidget *list, QList<qint64> &out);
// Of a page's two lists, the one in view: `first` on page 0 of `lists`,
// else `second`. Never the other one, whose checks belong to the folder
// just left.
QListWidget *shownList(const QStackedWidget *lists, QListWidget *first, QListWidget *second);
QList<DirPathNode> pathNodes(const QList<QPair<qint64, QString>> &entries);

// The picker's empty stack (page 0 loading, page 1 "暂无数据噢") tells why
// a list did not come: page 1 with the reason and "重试" (made the first
// time, under the text; a click calls `retry` in `receiver`'s context).
// clearLoadFailure gives page 1 back its empty-list text.
void showLoadFailure(
    QStackedWidget *emptyStack, const QString &text, QObject *receiver, const std::function<void()> &retry);
void clearLoadFailure(QStackedWidget *emptyStack);
bool isShowingLoadFailure(const QStackedWidget *emptyStack);

} // namespace pickerlist
