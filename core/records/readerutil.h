// Conversions that every record reader repeats.
//
// Replies reach the readers as maps decoded by CJsonHelper::parseJson: long
// numbers (ids, millisecond times) arrive as texts of digits, short ones as
// numbers, objects as maps and arrays as lists. These helpers turn one value
// into a field with the client's rules: a missing key or a value of another
// kind gives 0, false, an empty text or a null date; narrowed fields keep the
// low 32 bits of a 64-bit value; array elements that are not objects are
// skipped. Stateless; safe on any thread.
//
// A reader usually wraps its map once:
//
//     const MapReader r(map);
//     id = r.int64("id");
//     title = r.text("title");
//     r.appendRecords("memberBeans", memberBeans);
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace readerutil {

// 64-bit integer from a text of digits (exact, surrounding blanks ignored) or
// a number; 0 for anything else.
qint64 toInt64(const QVariant &value);

// 32-bit integer with the variant's own conversion (a text that is not a
// 32-bit number gives 0).
int toInt32(const QVariant &value);

// The low 32 bits of the value read as a 64-bit integer.
int toNarrowed(const QVariant &value);

// Date-time from an ISO 8601 text ("2019-05-10T08:30:00" or with a blank
// instead of the T; without a zone it is the service's wall time, UTC+8) or
// from milliseconds since 1970 UTC, given as a text of digits or a number, in
// local time. Zero milliseconds and anything else give a null date-time.
QDateTime toDateTime(const QVariant &value);

// The day of a service time: for milliseconds, the day in the service's zone
// (serviceDay), whatever the machine's; the date an ISO text carries; an ISO
// date text ("2019-05-10") too.
QDate toDate(const QVariant &value);

// True when the value holds an object (a map).
bool isObject(const QVariant &value);

// The object held by the value; an empty map for anything else.
QVariantMap toObject(const QVariant &value);

// Calls fn(const QVariantMap &) for each element of an array value that is an
// object, in order; other elements, and a value that is no array, are skipped.
template <typename Fn>
void forEachObject(const QVariant &array, Fn fn)
{
    if (array.type() != QVariant::List)
        return;
    const QVariantList list = array.toList();
    for (const QVariant &element : list) {
        if (isObject(element))
            fn(element.toMap());
    }
}

// One record per object element of an array value, read with T::fromMap into
// a fresh T; other elements are left out.
template <typename T>
QList<T> records(const QVariant &array)
{
    QList<T> out;
    forEachObject(array, [&out](const QVariantMap &element) {
        T record;
        record.fromMap(element);
        out.append(record);
    });
    return out;
}

// Reads the fields of one JSON object. Keys are the service's wire names;
// they are plain ASCII.
class MapReader
{
public:
    // Keeps its own (shared, cheap) copy of the map, so a temporary is fine.
    explicit MapReader(const QVariantMap &map)
        : m_map(map)
    {
    }

    const QVariantMap &map() const { return m_map; }
    // An absent object (an empty map) is read often, every key of a record
    // missing: no key is made for it.
    bool has(const char *key) const { return !m_map.isEmpty() && m_map.contains(QLatin1String(key)); }
    QVariant value(const char *key) const
    {
        return m_map.isEmpty() ? QVariant() : m_map.value(QLatin1String(key));
    }

    qint64 int64(const char *key) const { return toInt64(value(key)); }
    int int32(const char *key) const { return toInt32(value(key)); }
    int narrowed(const char *key) const { return toNarrowed(value(key)); }
    bool flag(const char *key) const { return value(key).toBool(); }
    QString text(const char *key) const { return value(key).toString(); }
    double real(const char *key) const { return value(key).toDouble(); }
    QDateTime dateTime(const char *key) const { return toDateTime(value(key)); }
    QDate date(const char *key) const { return toDate(value(key)); }

    // The object under the key; an empty map when absent or not an object.
    QVariantMap object(const char *key) const { return toObject(value(key)); }

    // Appends each element of the array under the key as a 64-bit id,
    // duplicates kept.
    void appendIds(const char *key, QList<qint64> &out) const;

    template <typename Fn>
    void forEachObject(const char *key, Fn fn) const
    {
        readerutil::forEachObject(value(key), fn);
    }

    // Appends one record per object element of the array under the key, read
    // with T::fromMap into a fresh T.
    template <typename T>
    void appendRecords(const char *key, QList<T> &out) const
    {
        out.append(records<T>(value(key)));
    }

private:
    QVariantMap m_map;
};

} // namespace readerutil
