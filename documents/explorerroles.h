// Item data roles of the document lists. The row fillers set the document's
// data on each item; the list keeps there, too, what it must remember of a
// row whose widget is not made (rows are made only while in view).
#pragma once

#include <data/documents/documentsort.h>

#include <Qt>

namespace explorerrole {

constexpr int Id = Qt::UserRole + 1; // qint64 document id
constexpr int Kind = Qt::UserRole + 6; // int: the row's kind (0 a folder row of a picker)
constexpr int ResourceId = Qt::UserRole + 7; // qint64 stored-file id
constexpr int Title = documentsort::TitleRole; // QString
constexpr int FileType = documentsort::TypeRole; // int, 0 folder
constexpr int Access = Qt::UserRole + 13; // int: -1 no access, 1 view only
constexpr int TreeMarker = Qt::UserRole + 15; // 1 on the rows of the tree tabs
constexpr int Date = documentsort::DateRole; // QDateTime
constexpr int Size = documentsort::SizeRole; // qint64 bytes
constexpr int ColorTag = documentsort::NumberRole; // int colour tag

// The list's own state of a row.
constexpr int Checked = Qt::UserRole + 64; // bool
constexpr int NameClicked = Qt::UserRole + 65; // bool
constexpr int EditedName = Qt::UserRole + 66; // QString, the last accepted rename

} // namespace explorerrole
