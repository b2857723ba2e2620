// Dates in uploaded spreadsheets. A spreadsheet keeps a date as a number of
// days (the time of day its fraction) and shows it as a date by the cell's
// number format; read as text such a cell would become "46357". Both kinds
// of workbook the service reads (.xls and .xlsx) say which number format a
// cell has and which date system the workbook counts in: days since
// 1899-12-31 (with the fictitious 1900-02-29 of old spreadsheets) or, in
// the "1904" system, since 1904-01-01.
#pragma once

#include <QString>

namespace sheetdates {

// Whether a number format shows a date or a time: the built-in formats
// 14-22 and 45-47, those the East Asian spreadsheets build in as dates
// (27-36, 50-58) when the file gives no code for them, and any format
// whose code holds y, m, d or h outside quoted text, escapes and bracketed
// colours or locales ("[h]" elapsed hours count). `code` is empty when the
// file names none.
bool isDateFormat(int formatId, const QString &code);

// The date and time of a cell's number as the customer records keep them,
// "yyyy-MM-dd HH:mm" (to the minute; a number below 1, a time of day
// alone, as "HH:mm"); empty for a number that is no date (negative, past
// the year 9999, not finite).
QString wireText(double serial, bool date1904);

// A cell that holds a date as ISO 8601 text (.xlsx cell type "d") in the
// same form; empty when the text is no date.
QString wireTextOfIso(const QString &text);

} // namespace sheetdates
