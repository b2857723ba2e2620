// The customer sheets of the local service: the import template, the
// exported customer lists and the uploaded sheets are Excel workbooks
// (.xlsx: a zip of XML parts) with one sheet of text cells.
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace salesexcel {

// The columns of the import template, in order.
QStringList templateColumns();

// A workbook of one sheet holding the rows (the first is the header).
QByteArray writeSheet(const QList<QStringList> &rows);
// The rows of the first sheet; false when the bytes are no workbook.
bool readSheet(const QByteArray &bytes, QList<QStringList> *rows);

} // namespace salesexcel
