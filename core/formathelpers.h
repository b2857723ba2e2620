// Texts the pages and managers show or send: dates and times, days left or
// overdue, numbers, file sizes, unread counts, plus the file-type code of a
// suffix and lists of ints as request parameters.
//
// Pure functions; the lookup table is built once on first use and only read
// afterwards, so every helper may be called on any thread.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

// "%4d/%02d/%02d %02d:%02d": year padded with spaces, no seconds, read on
// the service's clock (serviceTime below); empty for a null date-time.
QString formatDateTime(const QDateTime &dateTime);

// "剩余N天" (or "历时N天" for state 3), "剩余--天" without days, "剩余999+天"
// past 999; overdue days give "超期N天", or "严重超期" past 90. `days` is the
// decimal text from the service, negative when overdue; `overdue` is only
// ever set to true, never cleared.
QString remainingDaysText(int state, const QString &days, bool &overdue);

// The service keeps China Standard Time: its times are instants, and a day a
// person picks is that day at UTC+8, whatever zone this machine is in.
constexpr int kServiceUtcOffsetSeconds = 8 * 3600;

// The service's text of a date-time, "yyyy-MM-ddTHH:mm:ss.zzz+0800". The
// service keeps China Standard Time, so the moment is given as the time at
// UTC+8 whatever zone the date-time is in. Empty for a null date-time.
QString toServiceDateTime(const QDateTime &dateTime);

// The calendar day of an instant in the service's zone: the day a person
// picked when the service's time is the start of it. A null date for a null
// date-time. Every page that shows or sends a picked day reads it so, so that
// a day saved and read again stays the same day in any zone.
QDate serviceDay(const QDateTime &instant);

// The start of a day in the service's zone (midnight at UTC+8), the instant
// the service keeps for a picked day. Null for a null date.
QDateTime serviceDayStart(const QDate &day);

// An instant as the service's clock reads it: the same moment at UTC+8, so
// that its date(), time() and any format of it read as the service's own
// time texts and its days do, whatever zone this machine is in. Every
// instant a page shows (a comment's time, a clock-in, a chat message's time)
// is read through it, so that one moment reads the same on every page. Null
// for a null date-time.
QDateTime serviceTime(const QDateTime &instant);
QDateTime serviceTimeOfMs(qint64 msSinceEpoch);

// The instant in a QDateTime format (say "yyyy-MM-dd hh:mm") on the
// service's clock; empty for a null date-time.
QString serviceTimeText(const QDateTime &instant, const QString &format);

// Today as the service counts it: the day at UTC+8 of this moment. A page's
// "today" (a default day, a first selected day, the end of an "up to today"
// filter) is this day, so that what is made now falls on it in any zone.
QDate serviceToday();

// Fixed notation with exactly `decimals` decimals.
QString formatDouble(double value, int decimals);

// "0KB" for 0, "%.2fMB" from 1 MiB on, "%.2fKB" below (also for negative
// sizes). There is no larger unit.
QString formatFileSize(qint64 bytes);
QString fileSizeText(qint64 bytes);

// "99+" above 99, else the count in decimal.
QString badgeCountText(int count);

// True when the text is not empty and every character is an ASCII digit.
bool isDigits(const QString &text);

// The numbers as a QVariantList of decimal texts, replacing what `out` held,
// so 64-bit ids keep every digit in a request. An empty list gives an empty
// QVariantList, not an empty variant.
void toIntVariantList(const QList<int> &values, QVariant &out);
void toIdVariantList(const QList<qint64> &ids, QVariant &out);
// The ids of such a list (decimal texts or numbers), in order; anything but a
// list gives none.
QList<qint64> idsOfVariantList(const QVariant &ids);

// File-type code of a suffix without the dot: 0 folder (the empty suffix),
// 1 unknown, 2 word processing, 3 spreadsheet, 4 presentation, 5 PDF, 6 text,
// 7 picture, 9 video, 10 audio, 11 archive. The lookup is exact and
// case-sensitive; a suffix not in the table is unknown.
int fileTypeOfSuffix(const QString &suffix);
