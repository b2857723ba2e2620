/*
 * Formats a day as display text and as a fixed-width sort key.
 */
#include <finance/claims/claimdays.h>

#include <core/constants.h>

namespace claimdays {

QString dayText(const QDate &day)
{
    // dayOfWeek counts from 1 for Monday, so 2018-01-02, a Tuesday, takes index 1.
    return day.toString(QStringLiteral("yyyy-MM-dd 周")) + kWeekdayNames.value(day.dayOfWeek() - 1);
}

QString sortKey(const QDate &day, qint64 id)
{
    return QStringLiteral("%1-%2")
        .arg(day.toString(QStringLiteral("yyyy-MM-dd")))
        .arg(id, 20, 10, QLatin1Char('0'));
}

} // namespace claimdays
