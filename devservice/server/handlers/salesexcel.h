// The customer sheets of the local service, one sheet of text cells each,
// in the format their names give: the import template (下载模板.xlsx) is an
// .xlsx workbook (a zip of XML parts), the exports (….xls) are workbooks of
// the older binary format (xlsworkbook.h), and an uploaded sheet is read in
// either, so an export can be imported again. A date cell of an uploaded
// sheet reads as the date it shows (sheetdates.h), and no part of an .xlsx
// is unpacked past 64 MiB.
#pragma once

#include <devservice/server/devhttp.h>

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace salesexcel {

// The columns of the import template, in order.
QStringList templateColumns();

// An .xlsx workbook of one sheet holding the rows (the first is the header).
QByteArray writeSheet(const QList<QStringList> &rows);
// The same as an .xls workbook.
QByteArray writeXls(const QList<QStringList> &rows);
// The answer to an .xls export: the workbook of one sheet named
// `sheetName`, or, for more rows than one sheet of the format holds, a
// refusal that says so and how many there are (the format would drop the
// rest without a word). The first row is the header.
DevReply xlsExport(const QList<QStringList> &rows, const QString &sheetName = QStringLiteral("客户"));
// The content type of an .xls export.
extern const char kXlsType[];
// The rows of the first sheet of either kind of workbook; false when the
// bytes are neither.
bool readSheet(const QByteArray &bytes, QList<QStringList> *rows);

} // namespace salesexcel
