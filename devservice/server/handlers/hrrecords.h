// The HR records of the local service as the HR handlers read them: a
// company's projects, the people's hour records ("hourRecord") on them and
// the check-ins ("attendance"), day by day in the service's time zone (UTC+8).
#pragma once

#include <devservice/server/devstore.h>

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QVariantMap>

namespace hrrecords {

extern const QString kHours;
// A day's hours beyond this are overtime.
constexpr float kWorkDay = 8;

// The service's day (at UTC+8) of a stored time in ms, whatever this
// machine's zone.
QDate hourDay(const QVariant &storedMs);
qint64 idOf(const QVariantMap &row);
// The company's projects (top level and sub-projects) by id.
QHash<qint64, QVariantMap> companyProjects(const DevStore &store, qint64 companyId);
// The top-level projects of the company the person takes part in, by id.
QList<QVariantMap> joinedProjects(const DevStore &store, qint64 companyId, qint64 personId);
// How many of them run (state 2).
int ongoingProjectCount(const DevStore &store, qint64 companyId, qint64 personId);
// The person's hour records on the projects.
QList<QVariantMap> hoursIn(
    const DevStore &store, const QHash<qint64, QVariantMap> &projects, qint64 personId);
// Hours per day of the records.
QMap<QDate, float> hoursByDay(const QList<QVariantMap> &records);
float overtime(float hours);
// Whether a day lies in the period asked: a year and month of 0 take any.
bool inPeriod(const QDate &day, int year, int month);

} // namespace hrrecords
