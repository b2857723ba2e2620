/*
 * Formats days and id lists for requests and reads ids and texts back out of tags, keeping no
 * state of its own.
 */
#include "businessrequest.h"

#include <core/records/readerutil.h>

namespace bizrequest {

QString dayText(const QDate &date)
{
    if (!date.isValid())
        return QString();
    // Month and day are zero-padded, so 5 March 2024 gives 2024-03-05T00:00:00.000+0800; no zone
    // conversion happens here.
    return QString::asprintf("%4d-%02d-%02dT00:00:00.000+0800", date.year(), date.month(), date.day());
}

QVariantList idTexts(const QList<qint64> &ids)
{
    QVariantList list;
    list.reserve(ids.size());
    for (qint64 id : ids)
        list.append(QString::number(id));
    return list;
}

qint64 toId(const QVariant &value)
{
    return readerutil::toInt64(value);
}

qint64 tagId(const QVariant &tag, const char *key)
{
    return readerutil::toInt64(tag.toMap().value(QLatin1String(key)));
}

QString tagText(const QVariant &tag, const char *key)
{
    return tag.toMap().value(QLatin1String(key)).toString();
}

} // namespace bizrequest
