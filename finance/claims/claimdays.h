// The day texts and hidden sort keys of the day-grouped claim and work-hour
// lists. A day reads "yyyy-MM-dd 周" and its weekday character. The lists
// sort their items by text; a key is the ISO day, then the record id padded
// to twenty digits, so that days run from old to new, a day's header (id 0)
// comes first and ids within a day compare as numbers (9 before 10).
#pragma once

#include <QDate>
#include <QString>

namespace claimdays {

QString dayText(const QDate &day);
QString sortKey(const QDate &day, qint64 id);
inline QString headerKey(const QDate &day)
{
    return sortKey(day, 0);
}

} // namespace claimdays
