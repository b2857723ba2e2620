/*
 * Selects and sums the project and hour records behind the HR figures. companyProjects picks a
 * company's projects; joinedProjects narrows them to a person's top-level ones, and hoursIn uses
 * the same kind of map to pick that person's hour records. hoursByDay then totals such records per
 * service day, while overtime and inPeriod work on a single day's value. Nothing here writes to
 * the store.
 */
#include <devservice/server/handlers/hrrecords.h>

#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/taskrecords.h>

#include <algorithm>

#include <QDateTime>

namespace hrrecords {

const QString kHours = QStringLiteral("hourRecord");

QDate hourDay(const QVariant &storedMs)
{
    return handlerutil::serviceDay(storedMs.toLongLong());
}

qint64 idOf(const QVariantMap &row)
{
    return row.value(QStringLiteral("id")).toLongLong();
}

QList<QVariantMap> joinedProjects(const DevStore &store, qint64 companyId, qint64 personId)
{
    QList<QVariantMap> out;
    for (const QVariantMap &row : companyProjects(store, companyId)) {
        if (row.value(QStringLiteral("parentId")).toLongLong() == 0 && taskrecords::isMember(row, personId))
            out << row;
    }
    // The projects come out of a QHash, whose iteration order is unspecified; sorting by id gives
    // callers a stable list.
    std::sort(
        out.begin(), out.end(), [](const QVariantMap &a, const QVariantMap &b) { return idOf(a) < idOf(b); });
    return out;
}

int ongoingProjectCount(const DevStore &store, qint64 companyId, qint64 personId)
{
    int doing = 0;
    for (const QVariantMap &row : joinedProjects(store, companyId, personId))
        doing += row.value(QStringLiteral("tstate")).toInt() == 2 ? 1 : 0;
    return doing;
}

QHash<qint64, QVariantMap> companyProjects(const DevStore &store, qint64 companyId)
{
    QHash<qint64, QVariantMap> out;
    for (const QVariantMap &row : store.rowsWhere(taskrecords::kind(), [companyId](const QVariantMap &r) {
             return r.value(QStringLiteral("tcategory")).toInt() == taskrecords::kProjectCategory
                 && r.value(QStringLiteral("ownerId")).toLongLong() == companyId;
         }))
        out.insert(idOf(row), row);
    return out;
}

QList<QVariantMap> hoursIn(const DevStore &store, const QHash<qint64, QVariantMap> &projects, qint64 personId)
{
    return store.rowsWhere(kHours, [&](const QVariantMap &row) {
        return row.value(QStringLiteral("personId")).toLongLong() == personId
            && projects.contains(row.value(QStringLiteral("taskId")).toLongLong());
    });
}

QMap<QDate, float> hoursByDay(const QList<QVariantMap> &records)
{
    QMap<QDate, float> days;
    // operator[] starts a new day at 0, so records of one day add up: 3 and 6.5 hours give 9.5, of
    // which overtime returns 1.5. Days without records are absent from the map.
    for (const QVariantMap &row : records)
        days[hourDay(row.value(QStringLiteral("recordDate")))]
            += row.value(QStringLiteral("manHaur")).toFloat();
    return days;
}

float overtime(float hours)
{
    return hours > kWorkDay ? hours - kWorkDay : 0;
}

bool inPeriod(const QDate &day, int year, int month)
{
    // Year and month are tested independently: year 0 with month 3 takes March of every year.
    return (year == 0 || day.year() == year) && (month == 0 || day.month() == month);
}

} // namespace hrrecords
