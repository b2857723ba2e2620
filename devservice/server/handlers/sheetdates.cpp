/*
 * Tells whether a number format shows a date, and turns a cell's day number or ISO text into one
 * text form. The two questions are separate: isDateFormat looks only at the format, wireText only
 * at the number and the date system, so a plain amount given to wireText comes out as a date too.
 * Both converters build full dates through wireTextOf and answer with an empty string for input
 * they reject. No state is kept between calls.
 */
#include <devservice/server/handlers/sheetdates.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace sheetdates {

namespace {

    constexpr qint64 kSecondsPerDay = 86400;
    // 10000-01-01 in the 1900 system: later numbers are no dates.
    constexpr double kPastTheLastDay = 2958466;

    bool isBuiltInDate(int formatId)
    {
        return (formatId >= 14 && formatId <= 22) || (formatId >= 45 && formatId <= 47);
    }

    bool isEastAsianBuiltInDate(int formatId)
    {
        return (formatId >= 27 && formatId <= 36) || (formatId >= 50 && formatId <= 58);
    }

    // Scans for the first date letter that is not literal text. Quoted and bracketed parts are
    // skipped whole, since "[Red]0.00" would otherwise count as a date for its "d"; an unclosed
    // quote or bracket ends the scan with false.
    bool isDateCode(const QString &code)
    {
        for (int i = 0; i < code.size(); ++i) {
            const QChar c = code.at(i);
            if (c == QLatin1Char('"')) {
                const int close = code.indexOf(QLatin1Char('"'), i + 1);
                if (close < 0)
                    return false;
                i = close;
            } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
                ++i; // the next character is shown as it is, or is room
            } else if (c == QLatin1Char('[')) {
                const int close = code.indexOf(QLatin1Char(']'), i + 1);
                if (close < 0)
                    return false;
                const QString inside = code.mid(i + 1, close - i - 1).toLower();
                // Elapsed hours, minutes or seconds; colours, locales and conditions are no dates.
                if (!inside.isEmpty()
                    && (inside.count(QLatin1Char('h')) == inside.size()
                        || inside.count(QLatin1Char('m')) == inside.size()
                        || inside.count(QLatin1Char('s')) == inside.size()))
                    return true;
                i = close;
            } else {
                const QChar lower = c.toLower();
                if (lower == QLatin1Char('y') || lower == QLatin1Char('m') || lower == QLatin1Char('d')
                    || lower == QLatin1Char('h'))
                    return true;
            }
        }
        return false;
    }

    QString wireTextOf(const QDate &day, const QTime &time)
    {
        return day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
            + time.toString(QStringLiteral("HH:mm"));
    }

} // namespace

bool isDateFormat(int formatId, const QString &code)
{
    if (isBuiltInDate(formatId))
        return true;
    // A code from the file outranks the East Asian ids: id 30 with the code "0.00" is no date.
    if (code.isEmpty())
        return isEastAsianBuiltInDate(formatId);
    return isDateCode(code);
}

QString wireText(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= kPastTheLastDay)
        return QString();
    // Rounding to whole seconds comes before the split, because a fraction such as 10:20 may land
    // just under its second and would print as 10:19. Rounding may also carry into the next day.
    const qint64 seconds = std::llround(serial * kSecondsPerDay);
    const qint64 days = seconds / kSecondsPerDay;
    const QTime time = QTime(0, 0).addSecs(int(seconds % kSecondsPerDay));
    if (days == 0)
        return time.toString(QStringLiteral("HH:mm"));
    QDate day;
    if (date1904)
        day = QDate(1904, 1, 1).addDays(days);
    else if (days >= 61)
        day = QDate(1899, 12, 30).addDays(days);
    else // before the fictitious 1900-02-29, which reads as 1900-03-01
        day = QDate(1899, 12, 31).addDays(days);
    return wireTextOf(day, time);
}

QString wireTextOfIso(const QString &text)
{
    const QDateTime instant = QDateTime::fromString(text, Qt::ISODate);
    // The date and time are taken as written: "T08:30:00+03:00" stays 08:30.
    if (instant.isValid())
        return wireTextOf(instant.date(), instant.time());
    const QDate day = QDate::fromString(text, Qt::ISODate);
    return day.isValid() ? wireTextOf(day, QTime(0, 0)) : QString();
}

} // namespace sheetdates
