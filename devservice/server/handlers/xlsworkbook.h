// The older binary Excel workbook (.xls): a compound document
// (compounddocument.h) holding one stream "Workbook" of BIFF8 records. The local service writes its .xls
// exports with one sheet of text cells (Unicode strings in the shared string table) and reads the first sheet
// of such a workbook back, whoever wrote it: texts, numbers and the results of formulas, a
// number whose format shows a date as that date (sheetdates.h, in the workbook's date system).
//
// What is read comes from outside: every record length, count and index is
// checked against the bytes there are, and cells past the format's limits
// are left out.
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace xlsworkbook {

// The format's own limits: rows and columns of a sheet, characters of a cell.
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
constexpr int kMaxCellLength = 32767;

// A workbook of one sheet named `sheetName` holding the rows; rows and
// columns past the format's limits are left out and longer texts cut.
QByteArray write(const QList<QStringList> &rows, const QString &sheetName);

// The rows of the first worksheet, each cell as text (empty cells empty,
// rows without cells empty lists); false when the bytes are no BIFF8
// workbook (another format, encrypted, damaged or cut short).
bool read(const QByteArray &bytes, QList<QStringList> *rows);

} // namespace xlsworkbook
