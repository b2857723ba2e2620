// The sales statistics requests of CXsglManager and their answers, decoded
// for the statistics pages.
#include "cxsglmanager.h"

#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/dataconstants.h>
#include <data/datarequest.h>
#include <data/logcategories.h>

using datarequest::number;

namespace {

// Shared by the three customer-list requests below, which add the key only for a label text that
// is not empty.
const QString kLabelcodeKey = QStringLiteral("labelcode");

// The "data" object of an accepted answer. False for a refusal (message: the
// service's text) and for an answer without that object (message: `unreadable`).
bool statisticsData(
    const QVariantMap &dataMap, const QString &unreadable, QVariantMap &data, QString &message)
{
    // The refusal is tested before the data, so a refused answer that also lacks its data reports
    // the service's text and not `unreadable`. On both failures `data` stays as the caller passed
    // it.
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcBusiness) << "CXsglManager: statistics refused, code"
                            << dataMap.value(QStringLiteral("code"));
        message = ResponseMessage(dataMap);
        return false;
    }
    const QVariant value = dataMap.value(QStringLiteral("data"));
    // A missing key yields an invalid QVariant, whose type is not Map either, so absent data and
    // data of another type end here alike. An empty map passes and is read as an accepted answer.
    if (value.type() != QVariant::Map) {
        qCDebug(lcBusiness) << "CXsglManager: statistics answer without a data map";
        message = unreadable;
        return false;
    }
    data = value.toMap();
    return true;
}

// Rows of a statistics page and their total, read from an accepted answer.
template <class R>
bool statisticsRows(const QVariantMap &dataMap, QList<R> &rows, int &count, QString &message)
{
    // R is deduced from the caller's list, so one body serves both row types. On failure rows and
    // count keep the caller's values, which are an empty list and 0 in the slots below.
    QVariantMap data;
    if (!statisticsData(dataMap, QStringLiteral("统计数据读取失败"), data, message))
        return false;
    const readerutil::MapReader r(data);
    r.appendRecords("list", rows);
    // The total reported by the service, not the length of `rows`: with 45 matches and pages of
    // 20, rows may hold 20 while count is 45.
    count = r.int32("count");
    return true;
}

} // namespace

// Must run once per manager: these are plain connects, so a second call would run each slot twice
// per answer and emit every statistics signal twice.
void CXsglManager::connectStatistics()
{
    CWebService *s = CWebService::instance();
    connect(s, &CWebService::signal_response_getxsglgztjlist, this, &CXsglManager::onResponseWorkStatistics);
    connect(
        s, &CWebService::signal_response_getxsglqdzytjlist, this, &CXsglManager::onResponseChannelStatistics);
    connect(
        s, &CWebService::signal_response_getxsglkhlytjlist, this, &CXsglManager::onResponseSourceStatistics);
    connect(s, &CWebService::signal_response_getxsglqdzytjxx, this, &CXsglManager::onResponseChannelOutline);
    // The three customer lists share one slot; a receiver tells them apart by the query in the
    // tag. Looping over a braced list compiles only while the three signals have the same
    // parameter types.
    for (auto signal : {&CWebService::signal_response_getqdzykhxxlist,
             &CWebService::signal_response_getgztjkhxxlist, &CWebService::signal_response_getkhlytjkhxxlist})
        connect(s, signal, this, &CXsglManager::onResponseStatisticsCustomers);
}

// Works on locals only, so answers that overlap or arrive out of order cannot mix. The tag goes
// out unchanged as the query, and an answer overtaken by a newer request is still emitted; the
// receiver has to compare the query. The next two slots work the same way.
void CXsglManager::onResponseWorkStatistics(const QVariant &tag, const QVariantMap &dataMap)
{
    QList<ChannelStatBean> rows;
    int count = 0;
    QString message;
    const bool ok = statisticsRows(dataMap, rows, count, message);
    emit signal_workStatistics(tag, ok, rows, count, message);
}

void CXsglManager::onResponseChannelStatistics(const QVariant &tag, const QVariantMap &dataMap)
{
    QList<ChannelStatBean> rows;
    int count = 0;
    QString message;
    const bool ok = statisticsRows(dataMap, rows, count, message);
    emit signal_channelStatistics(tag, ok, rows, count, message);
}

void CXsglManager::onResponseSourceStatistics(const QVariant &tag, const QVariantMap &dataMap)
{
    QList<CustomerSourceStatBean> rows;
    int count = 0;
    QString message;
    const bool ok = statisticsRows(dataMap, rows, count, message);
    emit signal_sourceStatistics(tag, ok, rows, count, message);
}

// Yields a single record instead of a page, so there are no rows and no count. After a refusal the
// outline goes out default-constructed, with the service's text as message.
void CXsglManager::onResponseChannelOutline(const QVariant &tag, const QVariantMap &dataMap)
{
    ChannelStatBean outline;
    const bool ok = IsResponseOk(dataMap);
    if (ok)
        outline.fromMap(readerutil::toObject(dataMap.value(QStringLiteral("data"))));
    emit signal_channelOutline(tag, ok, outline, ok ? QString() : ResponseMessage(dataMap));
}

void CXsglManager::onResponseStatisticsCustomers(const QVariant &tag, const QVariantMap &dataMap)
{
    SaleCustomerPage page;
    QVariantMap data;
    QString message;
    const bool ok = statisticsData(dataMap, QStringLiteral("客户列表读取失败"), data, message);
    // Count and list are filled together or not at all, so a failed answer carries a
    // default-constructed page.
    if (ok) {
        const readerutil::MapReader r(data);
        page.count = r.int32("count");
        r.appendRecords("list", page.list);
    }
    emit signal_statisticsCustomers(tag, ok, page, message);
}

// Changes `headers` in place; 0 means "not set" for each number. The nesting keeps the period free
// of gaps: 2024, 0, 5 sends just the year, 2024, 3, 0 sends year and month, and 0, 3, 5 sends no
// period.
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
    // The two keys go together: start 0 with pageSize 20, the first page, sends both, as does
    // start 20 with pageSize 0. Only 0 and 0 leaves them out.
    if (paging && (start != 0 || pageSize != 0)) {
        headers.insert(QStringLiteral("start"), number(start));
        headers.insert(QStringLiteral("pageSize"), number(pageSize));
    }
}

// The finished map is passed twice to the post, and the answer's tag brings the parameters back.
// Every key must therefore be inserted before the post, or the page could not recognise its query.
void CXsglManager::requestListWorkStatistics(
    qint64 taskId, qint64 departmentId, int start, int pageSize, int year, int month, int day)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    // Department 0 means no restriction by department: the key is left out instead of being sent
    // as 0.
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
    // With paging false the two zeros are never looked at; totals have no pages.
    addPeriodAndPaging(headers, false, 0, 0, year, month, day);
    datarequest::post(
        MethodType_GetXsglQdzytjXx, headers, g_url_saleService_getChannelStatisticsOutLine, headers);
}

void CXsglManager::requestListCreatorStatistics(
    qint64 taskId, qint64 creator, int start, int pageSize, int year, int month, int day)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    // As with the department above, 0 leaves the key out.
    if (creator != 0)
        headers.insert(QStringLiteral("creator"), number(creator));
    addPeriodAndPaging(headers, true, start, pageSize, year, month, day);
    // No address is passed here, unlike the posts above; the method type is all that names the
    // request.
    datarequest::postToKindUrl(MethodType_GetXsglKhlytjList, headers, headers);
}

void CXsglManager::requestListStatisticsCustomer(qint64 taskId, const QString &channel,
    const QString &labelcode, int start, int pageSize, int year, int month, int day)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    // Sent even when empty, unlike the label code, so the query always contains a channel key.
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
    // Sent even when 0, unlike the optional departmentId of the work statistics: this list belongs
    // to one member's row.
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
    // Sent even when 0, whereas requestListCreatorStatistics drops a creator of 0. A caller cannot
    // use 0 here to leave the creator out.
    headers.insert(QStringLiteral("creator"), number(creator));
    if (!labelcode.isEmpty())
        headers.insert(kLabelcodeKey, labelcode);
    addPeriodAndPaging(headers, true, start, pageSize, year, month, day);
    datarequest::postToKindUrl(MethodType_GetKhlytjKhxxList, headers, headers);
}
