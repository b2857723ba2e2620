// What a person enters into the client's forms, as table rows for the
// write-and-read-back cases: Chinese, a face outside the BMP, a name of 200
// characters, markup, a leading U+FEFF; picked days and the first and last
// minute of a day in the service's zone (UTC+8).
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace personvalues {

// Rows of one column "text" of type QString. Each text starts with `stem`,
// so that the rows of one case and those of another never make two records
// of one name (services refuse a second one); `limit` cuts the long row to
// what the form lets a person type.
void addTextRows(const QString &stem, int limit = 200);

// The text edited as a person would: "改" added, or in place of the last
// character where the form takes no more than `limit`.
QString edited(const QString &text, int limit = 200);

// A text of `length` characters: the stem, then Chinese and Latin letters.
QString longText(const QString &stem, int length);

// Days a person picks at both ends of a year, and the instants of the first
// and last minute of a day at UTC+8.
QDate firstDay();
QDate lastDay();
QDateTime firstMinuteOf(const QDate &day);
QDateTime lastMinuteOf(const QDate &day);

} // namespace personvalues
