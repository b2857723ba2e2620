#include "readerutil.h"

#include <core/formathelpers.h>

namespace {

bool isDigitText(const QString &text)
{
    if (text.isEmpty())
        return false;
    const int first = text.at(0) == QLatin1Char('-') ? 1 : 0;
    if (first == text.size())
        return false;
    for (int i = first; i < text.size(); ++i) {
        if (!text.at(i).isDigit())
            return false;
    }
    return true;
}

bool isNumber(const QVariant &value)
{
    switch (static_cast<QMetaType::Type>(value.type())) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

namespace readerutil {

qint64 toInt64(const QVariant &value)
{
    if (value.type() == QVariant::String)
        return value.toString().trimmed().toLongLong();
    return value.toLongLong();
}

int toInt32(const QVariant &value)
{
    return value.toInt();
}

int toNarrowed(const QVariant &value)
{
    return static_cast<int>(static_cast<quint32>(static_cast<quint64>(toInt64(value))));
}

QDateTime toDateTime(const QVariant &value)
{
    qint64 msecs = 0;
    if (value.type() == QVariant::String) {
        const QString text = value.toString().trimmed();
        if (!isDigitText(text)) {
            // A time text without a zone is the service's wall time, UTC+8
            // (the texts it formats itself, as an activity's "createTime"),
            // whatever zone this machine is in.
            const QDateTime parsed = QVariant(text).toDateTime();
            if (parsed.isValid() && parsed.timeSpec() == Qt::LocalTime)
                return QDateTime(parsed.date(), parsed.time(), Qt::OffsetFromUTC, kServiceUtcOffsetSeconds);
            return parsed;
        }
        msecs = text.toLongLong();
    } else if (isNumber(value)) {
        msecs = value.toLongLong();
    } else {
        return value.toDateTime();
    }
    if (msecs == 0)
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(msecs);
}

QDate toDate(const QVariant &value)
{
    if (value.type() == QVariant::String) {
        const QDate date = value.toDate();
        if (date.isValid())
            return date;
    }
    // A time of the service is an instant; its day is the day in the
    // service's zone, the day a person picked, whatever the machine's zone.
    return serviceDay(toDateTime(value));
}

bool isObject(const QVariant &value)
{
    return value.type() == QVariant::Map;
}

QVariantMap toObject(const QVariant &value)
{
    return isObject(value) ? value.toMap() : QVariantMap();
}

void MapReader::appendIds(const char *key, QList<qint64> &out) const
{
    const QVariant array = value(key);
    if (array.type() != QVariant::List)
        return;
    const QVariantList list = array.toList();
    for (const QVariant &element : list)
        out.append(toInt64(element));
}

} // namespace readerutil
