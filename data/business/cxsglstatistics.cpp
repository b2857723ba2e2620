// The sales statistics requests of CXsglManager. Their answers go to the
// statistics pages, which connect to the web service's response signals.
#include "cxsglmanager.h"

#include <core/methodtype.h>
#include <core/serviceurls.h>
#include <data/dataconstants.h>
#include <data/datarequest.h>

using datarequest::number;

namespace {

const QString kLabelcodeKey = QStringLiteral("labelcode");

} // namespace

void CXsglManager::addPeriodAndPaging(
    QVariantMap &headers, bool paging, int start, int pageSize, int year, int month, int day)
{
    if (year != 0) {
        headers.insert(QStringLiteral("year"), number(year));
        if (month != 0) {
            headers.insert(QStringLiteral("month"), number(month));
            if (day != 0)
                headers.insert(QStringLiteral("day"), number(day));
        }
    }
    if (paging && (start != 0 || pageSize != 0)) {
        headers.insert(QStringLiteral("start"), number(start));
        headers.insert(QStringLiteral("pageSize"), number(pageSize));
    }
}

void CXsglManager::requestListWorkStatistics(
    qint64 taskId, qint64 departmentId, int start, int pageSize, int year, int month, int day)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    if (departmentId != 0)
        headers.insert(QStringLiteral("departmentId"), number(departmentId));
    addPeriodAndPaging(headers, true, start, pageSize, year, month, day);
    datarequest::post(MethodType_GetXsglGztjList, headers, g_url_saleService_listWorkStatistics, headers);
}

void CXsglManager::requestListChannelStatistics(
    qint64 taskId, int start, int pageSize, int year, int month, int day)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    addPeriodAndPaging(headers, true, start, pageSize, year, month, day);
    datarequest::post(
        MethodType_GetXsglQdzytjList, headers, g_url_saleService_listChannelStatistics, headers);
}

void CXsglManager::requestGetChannelStatisticsOutLine(qint64 taskId, int year, int month, int day)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    addPeriodAndPaging(headers, false, 0, 0, year, month, day);
    datarequest::post(
        MethodType_GetXsglQdzytjXx, headers, g_url_saleService_getChannelStatisticsOutLine, headers);
}

void CXsglManager::requestListCreatorStatistics(
    qint64 taskId, qint64 creator, int start, int pageSize, int year, int month, int day)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    if (creator != 0)
        headers.insert(QStringLiteral("creator"), number(creator));
    addPeriodAndPaging(headers, true, start, pageSize, year, month, day);
    datarequest::postToKindUrl(MethodType_GetXsglKhlytjList, headers, headers);
}

void CXsglManager::requestListStatisticsCustomer(qint64 taskId, const QString &channel,
    const QString &labelcode, int start, int pageSize, int year, int month, int day)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    headers.insert(QStringLiteral("channel"), channel);
    if (!labelcode.isEmpty())
        headers.insert(kLabelcodeKey, labelcode);
    addPeriodAndPaging(headers, true, start, pageSize, year, month, day);
    datarequest::post(MethodType_GetQdzyKhxxList, headers, g_url_saleService_listStatisticsCustomer, headers);
}

void CXsglManager::requestListWorkStatisticsCustomer(qint64 taskId, qint64 memberId, const QString &channel,
    const QString &labelcode, int start, int pageSize, int year, int month, int day)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    headers.insert(QStringLiteral("channel"), channel);
    headers.insert(QStringLiteral("memberId"), number(memberId));
    if (!labelcode.isEmpty())
        headers.insert(kLabelcodeKey, labelcode);
    addPeriodAndPaging(headers, true, start, pageSize, year, month, day);
    datarequest::post(
        MethodType_GetGztjKhxxList, headers, g_url_saleService_listWorkStatisticsCustomer, headers);
}

void CXsglManager::requestListStatisticsCreatorCustomer(qint64 taskId, qint64 creator, const QString &channel,
    const QString &labelcode, int start, int pageSize, int year, int month, int day)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    headers.insert(QStringLiteral("channel"), channel);
    headers.insert(QStringLiteral("creator"), number(creator));
    if (!labelcode.isEmpty())
        headers.insert(kLabelcodeKey, labelcode);
    addPeriodAndPaging(headers, true, start, pageSize, year, month, day);
    datarequest::postToKindUrl(MethodType_GetKhlytjKhxxList, headers, headers);
}
