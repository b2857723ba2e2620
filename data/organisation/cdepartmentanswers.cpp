// CDepartmentManager: the statistics answers the company's pages wait on,
// decoded and handed on with the tag of the request they answer.
#include <data/organisation/cdepartmentmanager.h>

#include <core/cjsonhelper.h>
#include <core/cwebservice.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <data/logcategories.h>

namespace {

// True for an accepted answer; a refusal is logged and its text kept.
bool accepted(const QVariantMap &dataMap, QString &message)
{
    if (IsResponseOk(dataMap))
        return true;
    // Only the code is logged; the service's text goes to the caller through message, and from
    // there into the handler's signal.
    qCDebug(lcDataDepartments) << "CDepartmentManager: statistics refused, code"
                               << dataMap.value(QStringLiteral("code"));
    message = ResponseMessage(dataMap);
    return false;
}

QVariant data(const QVariantMap &dataMap)
{
    // An answer without "data" gives an invalid QVariant here, which the readers then receive in
    // place of an object or a list.
    return dataMap.value(QStringLiteral("data"));
}

// One record read from the answer's "data" object.
template <typename T>
T record(const QVariantMap &dataMap)
{
    // T needs a default constructor and a fromMap taking a map; keys the answer lacks are left to
    // fromMap.
    T out;
    out.fromMap(readerutil::toObject(data(dataMap)));
    return out;
}

} // namespace

// Called once, from connectSignals when the instance is made. A second call would connect each
// slot twice, and one answer would then be emitted twice.
void CDepartmentManager::connectAnswers()
{
    using W = CWebService;
    using M = CDepartmentManager;
    CWebService *s = CWebService::instance();
    connect(s, &W::signal_response_gettdcyxmgstj, this, &M::onResponseMemberProjectHours);
    connect(s, &W::signal_response_gettdcygstj, this, &M::onResponseMemberHourTotals);
    connect(s, &W::signal_response_gettdxmrwwcl, this, &M::onResponseProjectSchedule);
    connect(s, &W::signal_response_getkqtjlist, this, &M::onResponseAttendanceStatistics);
    connect(s, &W::signal_response_gettdxmgklist, this, &M::onResponseProjectHours);
    connect(s, &W::signal_response_gettdxmgkxmstj, this, &M::onResponseProjectHoursOutline);
    connect(s, &W::signal_response_gettdgstjlist, this, &M::onResponseDepartmentMemberHours);
    connect(s, &W::signal_response_gettdxmcygslist, this, &M::onResponseProjectMemberHours);
    connect(s, &W::signal_response_getzdzqtdxmtjlist, this, &M::onResponsePeriodFigures);
}

// The signal goes out on a refusal too, with ok false, an empty list and the service's text, so a
// waiting page can stop waiting. The tag goes back as the map the request was sent with, by which
// a page can tell its own answer from another's.
void CDepartmentManager::onResponseMemberProjectHours(const QVariant &tag, const QVariantMap &dataMap)
{
    QString message;
    const bool ok = accepted(dataMap, message);
    emit signal_memberProjectHours(tag.toMap(), ok,
        ok ? readerutil::records<WorkHourRecord>(data(dataMap)) : QList<WorkHourRecord>(), message);
}

void CDepartmentManager::onResponseMemberHourTotals(const QVariant &tag, const QVariantMap &dataMap)
{
    QString message;
    const bool ok = accepted(dataMap, message);
    // On a refusal the record is a default-made one, so a receiver has to look at ok before it
    // reads any figure.
    emit signal_memberHourTotals(
        tag.toMap(), ok, ok ? record<WorkHourStatBean>(dataMap) : WorkHourStatBean(), message);
}

void CDepartmentManager::onResponseProjectSchedule(const QVariant &tag, const QVariantMap &dataMap)
{
    QString message;
    const bool ok = accepted(dataMap, message);
    emit signal_projectSchedule(tag.toMap(), ok, ok ? record<TaskBo>(dataMap) : TaskBo(), message);
}

void CDepartmentManager::onResponseAttendanceStatistics(const QVariant &tag, const QVariantMap &dataMap)
{
    QString message;
    const bool ok = accepted(dataMap, message);
    emit signal_attendanceStatistics(tag.toMap(), ok,
        ok ? readerutil::records<AttendanceStatBean>(data(dataMap)) : QList<AttendanceStatBean>(), message);
}

void CDepartmentManager::onResponseProjectHours(const QVariant &tag, const QVariantMap &dataMap)
{
    QString message;
    const bool ok = accepted(dataMap, message);
    // The rows lie one level deeper here, in data.list, while onResponseMemberProjectHours reads
    // data itself as the list. The value is picked out before ok is tested, but on a refusal no
    // record is read from it.
    const QVariant list = readerutil::toObject(data(dataMap)).value(QStringLiteral("list"));
    emit signal_projectHours(
        tag.toMap(), ok, ok ? readerutil::records<WorkHourRecord>(list) : QList<WorkHourRecord>(), message);
}

void CDepartmentManager::onResponseProjectHoursOutline(const QVariant &tag, const QVariantMap &dataMap)
{
    QString message;
    const bool ok = accepted(dataMap, message);
    emit signal_projectHoursOutline(
        tag.toMap(), ok, ok ? record<TaskOutlineBO>(dataMap) : TaskOutlineBO(), message);
}

void CDepartmentManager::onResponseDepartmentMemberHours(const QVariant &tag, const QVariantMap &dataMap)
{
    QString message;
    const bool ok = accepted(dataMap, message);
    // Nested in data.list as in onResponseProjectHours.
    const QVariant list = readerutil::toObject(data(dataMap)).value(QStringLiteral("list"));
    emit signal_departmentMemberHours(tag.toMap(), ok,
        ok ? readerutil::records<WorkHourStatBean>(list) : QList<WorkHourStatBean>(), message);
}

void CDepartmentManager::onResponseProjectMemberHours(const QVariant &tag, const QVariantMap &dataMap)
{
    QString message;
    const bool ok = accepted(dataMap, message);
    // This has the same record type as onResponseDepartmentMemberHours, but the list is data
    // itself; reading data.list here would find no rows.
    emit signal_projectMemberHours(tag.toMap(), ok,
        ok ? readerutil::records<WorkHourStatBean>(data(dataMap)) : QList<WorkHourStatBean>(), message);
}

// The tag is a plain number here, not a map. An accepted answer travels twice: decoded into the
// record, and whole as JSON text, with its code and not only its data.
void CDepartmentManager::onResponsePeriodFigures(const QVariant &tag, const QVariantMap &dataMap)
{
    QString message;
    const bool ok = accepted(dataMap, message);
    emit signal_periodFigures(tag.toLongLong(), ok, ok ? record<TaskOutlineBO>(dataMap) : TaskOutlineBO(),
        ok ? CJsonHelper::mapToJson(dataMap) : QByteArray(), message);
}
