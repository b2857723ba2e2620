#include "csummarymanager.h"

#include <core/constants.h>
#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/datarequest.h>

Q_LOGGING_CATEGORY(lcProjects, "orv.projects")

namespace {

// The filters and page as request keys, numbers as decimal texts. The same
// keys travel back as the tag (without the token), so that the reply knows
// which page it answers.
QVariantMap queryKeys(const MyItemQuery &query, bool withPage)
{
    QVariantMap keys;
    if (withPage) {
        keys.insert(QStringLiteral("start"), datarequest::number(query.start));
        keys.insert(QStringLiteral("pageSize"), datarequest::number(query.pageSize));
    }
    if (query.taskId != 0)
        keys.insert(QStringLiteral("taskId"), datarequest::number(query.taskId));
    if (query.status != -1)
        keys.insert(QStringLiteral("status"), datarequest::number(query.status));
    if (query.taskTeamId != 0)
        keys.insert(QStringLiteral("taskTeamId"), datarequest::number(query.taskTeamId));
    if (query.timeType != -1)
        keys.insert(QStringLiteral("timeType"), datarequest::number(query.timeType));
    return keys;
}

void postQuery(int type, const QString &url, const QVariantMap &keys)
{
    QVariantMap headers = datarequest::tokenHeaders();
    for (auto it = keys.constBegin(); it != keys.constEnd(); ++it)
        headers.insert(it.key(), it.value());
    datarequest::post(type, keys, url, headers);
}

} // namespace

CSummaryManager *CSummaryManager::instance()
{
    static CSummaryManager *manager = new CSummaryManager;
    return manager;
}

CSummaryManager::CSummaryManager()
{
    CWebService *service = CWebService::instance();
    connect(
        service, &CWebService::signal_response_getMyItemList, this, &CSummaryManager::onResponseGetMySummary);
    connect(service, &CWebService::signal_response_getMyZXItemList, this,
        &CSummaryManager::onResponseGetMyZXSummary);
    connect(
        service, &CWebService::signal_response_getwdrwstjxx, this, &CSummaryManager::onResponseGetWdrwsTjxx);
}

void CSummaryManager::findMyItemList(const MyItemQuery &query)
{
    postQuery(MethodType_GetMyItemList, g_url_schedule_itemService_findMyItemList, queryKeys(query, true));
}

void CSummaryManager::findMyManageItemList(const MyItemQuery &query)
{
    postQuery(
        MethodType_GetMyZXItemList, g_url_schedule_itemService_findMyManageItemList, queryKeys(query, true));
}

void CSummaryManager::findMyItemStatistics(qint64 taskId, qint64 taskTeamId, int status, int timeType)
{
    MyItemQuery query;
    query.taskId = taskId;
    query.taskTeamId = taskTeamId;
    query.status = status;
    query.timeType = timeType;
    postQuery(
        MethodType_GetWdrwsTjxx, g_url_schedule_itemService_findMyItemStaticticsBo, queryKeys(query, false));
}

QList<ScheduleItemBean> CSummaryManager::myTasks(int kind) const
{
    if (kind == kMyTasks)
        return m_myItemList;
    if (kind == kMyManagedTasks)
        return m_myManageItemList;
    return {};
}

void CSummaryManager::resetForTesting()
{
    m_myItemList.clear();
    m_myItemIds.clear();
    m_myManageItemList.clear();
    m_myManageItemIds.clear();
    m_myItemStatistics = MyTaskCountBean();
}

void CSummaryManager::onResponseGetMySummary(const QVariant &tag, const QVariantMap &reply)
{
    readMyItemPage(tag, reply, m_myItemList, m_myItemIds, "所有任务-重复任务id：", kMyTasks);
}

void CSummaryManager::onResponseGetMyZXSummary(const QVariant &tag, const QVariantMap &reply)
{
    readMyItemPage(
        tag, reply, m_myManageItemList, m_myManageItemIds, "我执行的-重复任务id：", kMyManagedTasks);
}

void CSummaryManager::readMyItemPage(const QVariant &tag, const QVariantMap &reply,
    QList<ScheduleItemBean> &list, QSet<qint64> &ids, const char *repeatText, int kind)
{
    if (!IsResponseOk(reply)) {
        qCDebug(lcProjects) << "新建项目接口调用失败!";
        return;
    }
    if (tag.toMap().value(QStringLiteral("start")).toInt() == 0) {
        list.clear();
        ids.clear();
    }
    const QVariantMap data = readerutil::toObject(reply.value(kDataKey));
    for (const QVariant &row : data.value(QStringLiteral("list")).toList()) {
        if (row.type() != QVariant::Map)
            continue;
        ScheduleItemBean item;
        item.fromMap(row.toMap());
        if (ids.contains(item.id)) {
            qCDebug(lcProjects).noquote() << QString::fromUtf8(repeatText) + QString::number(item.id);
            continue;
        }
        ids.insert(item.id);
        list.append(item);
    }
    emit signal_response_wdrwlist(kind);
}

void CSummaryManager::onResponseGetWdrwsTjxx(const QVariant &tag, const QVariantMap &reply)
{
    Q_UNUSED(tag)
    if (!IsResponseOk(reply)) {
        qCDebug(lcProjects) << "新建项目接口调用失败!";
        return;
    }
    m_myItemStatistics.fromMap(readerutil::toObject(reply.value(kDataKey)));
    emit signal_response_getwdrwstjxx();
}
