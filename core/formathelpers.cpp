/*
 * Turns dates, day counts, sizes and ids into the texts and lists that are shown or sent. Date
 * work goes through one fixed offset, UTC+8, so results do not depend on the computer's time zone:
 * serviceTime and serviceDay both start from an instant's milliseconds, and the formatting
 * functions build on them. Invalid dates give an empty text or an invalid date rather than an
 * error. The functions keep no state between calls, apart from a constant suffix table.
 */
#include <core/formathelpers.h>

#include <QHash>

QString formatDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QString();
    const QDateTime shown = serviceTime(dateTime);
    const QDate date = shown.date();
    const QTime time = shown.time();
    // The fields are read from the shifted time: 2024-03-05 01:07 UTC gives "2024/03/05 09:07".
    return QString::asprintf(
        "%4d/%02d/%02d %02d:%02d", date.year(), date.month(), date.day(), time.hour(), time.minute());
}

// State 3 labels the count as elapsed time, other states as time left. The flag is only ever set
// to true here, so the caller has to start it at false.
QString remainingDaysText(int state, const QString &days, bool &overdue)
{
    const QString label = state == 3 ? QStringLiteral("历时") : QStringLiteral("剩余");
    if (days.isEmpty())
        return label + QStringLiteral("--天");

    // Read wide so that no text of digits overflows; the magnitude is taken
    // unsigned, which is exact even for the most negative value.
    const qint64 n = days.toLongLong();
    // For -5 the cast gives 2^64 - 5, and 0 minus that wraps round to 5. Negating the signed value
    // would overflow for the lowest one.
    const quint64 magnitude = n < 0 ? 0 - quint64(n) : quint64(n);

    // State 3 stays in this branch even for a negative count: -5 gives "历时5天" and sets the flag.
    if (n >= 0 || state == 3) {
        if (n < 0)
            overdue = true;
        if (magnitude > 999)
            return label + QStringLiteral("999+天");
        // A count that is not negative is shown as the text it came in, so "007" keeps its zeros.
        const QString digits = n < 0 ? QString::number(magnitude) : days;
        return label + digits + QStringLiteral("天");
    }

    overdue = true;
    // -90 still gives "超期90天"; from -91 on the number is dropped.
    if (magnitude > 90)
        return QStringLiteral("严重超期");
    return QStringLiteral("超期") + QString::number(magnitude) + QStringLiteral("天");
}

QString toServiceDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QString();
    const QDateTime beijing = dateTime.toOffsetFromUtc(kServiceUtcOffsetSeconds);
    // The suffix is fixed text, so it has to agree with kServiceUtcOffsetSeconds.
    return beijing.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("+0800");
}

QDate serviceDay(const QDateTime &instant)
{
    // Asked for every dated row a page fills: a fixed offset needs no zone,
    // so the day is worked out from the instant's milliseconds rather than
    // by making a date-time at UTC+8 and reading its day.
    if (!instant.isValid())
        return QDate();
    constexpr qint64 msPerDay = 24 * 3600 * 1000;
    constexpr qint64 offsetMs = qint64(kServiceUtcOffsetSeconds) * 1000;
    constexpr qint64 epochJulianDay = 2440588; // 1970-01-01
    const qint64 ms = instant.toMSecsSinceEpoch();
    // Days counted down for instants before 1970, and the offset added to
    // the time of day so that an instant near the end of the range cannot
    // overflow.
    qint64 days = ms / msPerDay;
    qint64 timeOfDay = ms % msPerDay;
    // C++ division rounds towards zero. For -1 ms it gives day 0 and time -1, corrected here to
    // day -1 and 86399999; the offset then carries it back to day 0, 1970-01-01.
    if (timeOfDay < 0) {
        --days;
        timeOfDay += msPerDay;
    }
    // The offset is under a day, so it can add one day at most. The step falls at 16:00 UTC:
    // 57600000 + 28800000 is exactly 86400000.
    if (timeOfDay + offsetMs >= msPerDay)
        ++days;
    return QDate::fromJulianDay(epochJulianDay + days);
}

// Goes the other way from serviceDay: the instant at which that day begins at UTC+8, which is
// 16:00 UTC on the day before.
QDateTime serviceDayStart(const QDate &day)
{
    return day.isValid() ? QDateTime(day, QTime(0, 0), Qt::OffsetFromUTC, kServiceUtcOffsetSeconds)
                         : QDateTime();
}

QDateTime serviceTime(const QDateTime &instant)
{
    // Made from the instant's milliseconds: a fixed offset needs no zone.
    return instant.isValid() ? serviceTimeOfMs(instant.toMSecsSinceEpoch()) : QDateTime();
}

// Takes each number as a real instant: 0 gives 1970-01-01 08:00, not an invalid date. Callers with
// a possibly invalid date go through serviceTime.
QDateTime serviceTimeOfMs(qint64 msSinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::OffsetFromUTC, kServiceUtcOffsetSeconds);
}

QString serviceTimeText(const QDateTime &instant, const QString &format)
{
    return instant.isValid() ? serviceTime(instant).toString(format) : QString();
}

QDate serviceToday()
{
    return serviceDay(QDateTime::currentDateTime());
}

QString formatDouble(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Exactly zero gets a short form without decimals. Otherwise 1536 gives "1.50KB" and 1572864 gives
// "1.50MB", with the unit changing at 1048576 bytes.
QString formatFileSize(qint64 bytes)
{
    constexpr qint64 mebi = 1024 * 1024;
    if (bytes == 0)
        return QStringLiteral("0KB");
    if (bytes >= mebi)
        return QString::asprintf("%.2fMB", double(bytes) / double(mebi));
    return QString::asprintf("%.2fKB", double(bytes) / 1024.0);
}

QString fileSizeText(qint64 bytes)
{
    return formatFileSize(bytes);
}

QString badgeCountText(int count)
{
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

// Accepts ASCII digits only, so signs, spaces and digits of other scripts fail, and so does an
// empty text. The length is not limited: a text that passes may still be too long for an integer.
bool isDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

namespace {

// Stores the numbers as decimal strings, not as numbers, and replaces whatever the variant held;
// an empty input leaves an empty list.
template <typename Number>
void toDecimalTexts(const QList<Number> &values, QVariant &out)
{
    QVariantList list;
    list.reserve(values.size());
    for (const Number value : values)
        list.append(QString::number(value));
    out = list;
}

} // namespace

void toIntVariantList(const QList<int> &values, QVariant &out)
{
    toDecimalTexts(values, out);
}

void toIdVariantList(const QList<qint64> &ids, QVariant &out)
{
    toDecimalTexts(ids, out);
}

// Reads back lists such as toIdVariantList makes, in the same order. An entry that is no number
// becomes 0 instead of being dropped.
QList<qint64> idsOfVariantList(const QVariant &ids)
{
    QList<qint64> out;
    for (const QVariant &id : ids.toList())
        out.append(id.toLongLong());
    return out;
}

int fileTypeOfSuffix(const QString &suffix)
{
    static const QHash<QString, int> table = {
        {QString(), 0},
        {QStringLiteral("doc"), 2},
        {QStringLiteral("docx"), 2},
        {QStringLiteral("xls"), 3},
        {QStringLiteral("xlsx"), 3},
        {QStringLiteral("ppt"), 4},
        {QStringLiteral("pptx"), 4},
        {QStringLiteral("pdf"), 5},
        {QStringLiteral("txt"), 6},
        {QStringLiteral("png"), 7},
        {QStringLiteral("bmp"), 7},
        {QStringLiteral("ico"), 7},
        {QStringLiteral("jpg"), 7},
        {QStringLiteral("gif"), 7},
        {QStringLiteral("mp4"), 9},
        {QStringLiteral("mp3"), 10},
        {QStringLiteral("rar"), 11},
        {QStringLiteral("zip"), 11},
    };
    // The match is exact, so the suffix has to come in lower case and without its dot. No suffix
    // gives 0, an unlisted one 1.
    return table.value(suffix, 1);
}
