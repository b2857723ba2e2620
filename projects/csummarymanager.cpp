/*
 * Sends the requests for task groups, tasks, attachments and evaluations, caches the answers and
 * tells the pages by signal. A request leaves with a tag; CWebService hands it back with the reply
 * to the matching handler, which updates the cache first and signals afterwards. m_summaryMap
 * holds the groups with their tasks and is written through writeGroups, which drops the pointer
 * index over the tasks. The group and task lists are asked for with a stamp in their tag, so that
 * a list older than a change does not undo it. The changes a page may wait on also end in
 * signal_taskAnswer.
 */
#include "csummarymanager.h"

#include <core/constants.h>
#include <core/cwebservice.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/processobjects.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/business/businessrequest.h>
#include <data/cachecopy.h>
#include <data/dataconstants.h>
#include <data/datahooks.h>
#include <data/datarequest.h>
#include <data/organisation/cusermanager.h>
#include <data/releaseelsewhere.h>
#include <projects/currentproject.h>

#include <algorithm>
#include <utility>

using datarequest::number;

namespace {

// Look-ups of tasks searched in their groups after a change before the
// tasks are indexed again, besides an eighth of their number.
constexpr int kLookupsBeforeIndex = 16;

// Logged by logFailure for failures of quite different requests, so this text in the log does not
// tell which request failed.
const char *const kFailedText = "新建项目接口调用失败!";
// Shared by two refusals of onResponseIsGoIntoRw: an answer with no data at all (code 1) and one
// with data but no task in it (code 2).
const QString kDeletedText = QStringLiteral("无法访问，因为当前任务已被删除！");

void logFailure()
{
    qCDebug(lcProjects) << kFailedText;
}

QVariantMap dataObject(const QVariantMap &reply)
{
    return readerutil::toObject(reply.value(kDataKey));
}

// Accepts a QVariantList and no other type, so an empty list passes while a missing or null value
// does not. The list handlers rely on that difference: the first means that nothing is there, the
// second keeps what is cached.
bool isArray(const QVariant &value)
{
    return value.userType() == QMetaType::QVariantList;
}

// The headers of a request: the token and the request's own keys.
QVariantMap withToken(const QVariantMap &keys)
{
    QVariantMap headers = datarequest::tokenHeaders();
    for (auto it = keys.constBegin(); it != keys.constEnd(); ++it)
        headers.insert(it.key(), it.value());
    return headers;
}

// The filter as request keys; a field at its default stays out.
void addFilter(QVariantMap &keys, const SummaryListFilter &filter)
{
    // orderType is the exception: it goes out whatever its value, and as it is rather than through
    // number.
    keys.insert(QStringLiteral("orderType"), filter.orderType);
    // For status, timeType and memberRelType -1 marks an unset field, so 0 is sent as a filter of
    // its own; for memberId 0 is the unset mark. A filter with status 0, memberId 0 and the rest
    // at -1 sends status beside orderType.
    if (filter.status != -1)
        keys.insert(QStringLiteral("status"), number(filter.status));
    if (filter.memberId != 0)
        keys.insert(QStringLiteral("memberId"), number(filter.memberId));
    if (filter.timeType != -1)
        keys.insert(QStringLiteral("timeType"), number(filter.timeType));
    if (filter.memberRelType != -1)
        keys.insert(QStringLiteral("memberRelType"), number(filter.memberRelType));
}

// Start and size go out together or not at all. (0, 0) asks without a page; (0, 50) sends both
// keys, since a start of 0 is left out only when the size is 0 too.
void addPage(QVariantMap &keys, int start, int pageSize)
{
    if (start == 0 && pageSize == 0)
        return;
    keys.insert(QStringLiteral("start"), number(start));
    keys.insert(QStringLiteral("pageSize"), number(pageSize));
}

// The filters and page of a my-task request. The same keys travel back as
// the tag (without the token), so that the reply knows which page it answers.
QVariantMap queryKeys(const MyItemQuery &query, bool withPage)
{
    QVariantMap keys;
    // findMyItemStatistics passes false, so its headers and tag carry the filters alone.
    if (withPage) {
        keys.insert(QStringLiteral("start"), number(query.start));
        keys.insert(QStringLiteral("pageSize"), number(query.pageSize));
    }
    if (query.taskId != 0)
        keys.insert(kTaskIdKey, number(query.taskId));
    if (query.status != -1)
        keys.insert(QStringLiteral("status"), number(query.status));
    if (query.taskTeamId != 0)
        keys.insert(QStringLiteral("taskTeamId"), number(query.taskTeamId));
    if (query.timeType != -1)
        keys.insert(QStringLiteral("timeType"), number(query.timeType));
    return keys;
}

// A request whose own keys are also its tag.
void postKeys(int type, const QString &url, const QVariantMap &keys, const QVariant &body = QVariant())
{
    datarequest::post(type, keys, url, withToken(keys), body);
}

qint64 tagId(const QVariant &tag, const char *key)
{
    return bizrequest::tagId(tag, key);
}

QVariantList idTexts(const QList<qint64> &ids)
{
    return bizrequest::idTexts(ids);
}

// A group as the update request sends it; days of missing dates go empty.
QVariantMap summaryBody(const ScheduleSummaryBean &summary)
{
    QVariantMap body;
    body.insert(QStringLiteral("title"), summary.title);
    body.insert(QStringLiteral("resourceId"), number(summary.resourceId));
    body.insert(QStringLiteral("endDate"), bizrequest::dayText(serviceDay(summary.endDate)));
    body.insert(QStringLiteral("startDate"), bizrequest::dayText(serviceDay(summary.startDate)));
    body.insert(QStringLiteral("manager"), number(summary.manager));
    body.insert(QStringLiteral("participant"), idTexts(summary.participant));
    body.insert(QStringLiteral("id"), number(summary.id));
    return body;
}

} // namespace

// Built once and returned by reference, so the reference stays good for later calls. refuseOpen
// passes it for codes 5 and 6 along with the id of the project's manager.
const QString &CSummaryManager::contactNoticeStyle()
{
    static const QString style
        = QStringLiteral("image: url(:/style/blue/xiangmu/project_tishi_yiwancheng_n.png);");
    return style;
}

// Creates the manager on the first call. The pointer is static so that the captureless lambdas
// given to processobjects can reach it; the second deletes the manager and nulls the pointer,
// after which the next call builds, connects and joins a new one.
CSummaryManager *CSummaryManager::instance()
{
    static CSummaryManager *manager = nullptr;
    if (!manager) {
        manager = new CSummaryManager;
        // Called once for each manager: a second call would connect the slots twice, and a reply
        // would then be handled and announced twice.
        manager->connectSignals();
        processobjects::join(
            "CSummaryManager", [] { manager->resetForTesting(); },
            [] {
                delete manager;
                manager = nullptr;
            });
    }
    return manager;
}

CSummaryManager::CSummaryManager()
{
    // Registered so that signal_taskAnswer can carry its argument over queued connections and in a
    // QVariant.
    qRegisterMetaType<TaskAnswer>();
}

// Binds the reply signals of the web service to the handlers that understand their tags. The
// manager is the receiver or the context object of each connection, so Qt breaks them when it is
// deleted.
void CSummaryManager::connectSignals()
{
    CWebService *s = CWebService::instance();
    using M = CSummaryManager;
    using W = CWebService;
    connect(s, &W::signal_response_getrwjhlistex, this, &M::onResponseGetRwjhListEx);
    connect(s, &W::signal_response_getrwjhlist, this, &M::onResponseGetRwjhList);
    connect(s, &W::signal_response_getrwlist, this, &M::onResponseGetRwList);
    connect(s, &W::signal_response_getMyItemList, this, &M::onResponseGetMySummary);
    connect(s, &W::signal_response_getMyZXItemList, this, &M::onResponseGetMyZXSummary);
    connect(s, &W::signal_response_getwdrwstjxx, this, &M::onResponseGetWdrwsTjxx);
    connect(s, &W::signal_response_updaterwzt, this, &M::onResponseUpdateRwZt);
    connect(s, &W::signal_response_uploadTaskdoc, this, &M::onResponseUploadDoc);
    connect(s, &W::signal_response_gettaskdocument, this, &M::onResponseGetDocument);
    connect(s, &W::signal_response_findestimate, this, &M::onResponseFindEstimate);
    connect(s, &W::signal_response_updateestimateTask, this, &M::onResponseUpdateEstimateTask);
    connect(s, &W::signal_response_deleteestimateTask, this, &M::onResponseDeleteEstimateTask);
    connect(s, &W::signal_response_deleteArcItem, this, &M::onResponseDeleteArcItem);
    connect(s, &W::signal_response_sendSummaryonlinefile, this, &M::onResponseSendOnLineFile);
    connect(s, &W::signal_isGoIntoItem, this, &M::onResponseIsGoIntoRw);
    connect(s, &W::signal_changeOrder, this, &M::onResponseChangeOrder);
    connect(s, &W::signal_request_failed, this, &M::onRequestFailed);

    // The changes a page may wait on: the manager's own handling first, then
    // the page hears the answer, so that what it reads is already cached.
    const auto handleThenAnswer
        = [this, s](auto signal, int kind, void (M::*handle)(const QVariant &, const QVariantMap &)) {
              // One lambda calls both steps, so their order does not depend on the order of
              // connections. answerChange runs even when the handler returned early, for instance
              // on a refused deletion.
              connect(s, signal, this, [this, kind, handle](const QVariant &tag, const QVariantMap &reply) {
                  (this->*handle)(tag, reply);
                  answerChange(kind, tag, reply);
              });
          };
    // The kinds connected this way are those isAwaitedChange lists. A kind added here has to be
    // added there too, or a page waiting on it hears nothing when the request fails.
    handleThenAnswer(
        &W::signal_response_createSummary, MethodType_CreateSummary, &M::onResponseCreateSummary);
    handleThenAnswer(&W::signal_response_updaterwjh, MethodType_UpdateSummary, &M::onResponseUpdateSummary);
    handleThenAnswer(&W::signal_response_deleterwjh, MethodType_DeleteSummary, &M::onResponseDeleteSummary);
    handleThenAnswer(
        &W::signal_response_createSummaryItem, MethodType_CreateSummaryItem, &M::onResponseCreateSummaryItem);
    handleThenAnswer(
        &W::signal_response_updateSummaryItem, MethodType_UpdateSummaryItem, &M::onResponseUpdateSummaryItem);
    handleThenAnswer(
        &W::signal_response_deleteSummaryItem, MethodType_DeleteSummaryItem, &M::onResponseDeleteSummaryItem);
    handleThenAnswer(
        &W::signal_response_copySummaryItem, MethodType_CopyTaskToPlan, &M::onResponseCopySummaryItem);
    handleThenAnswer(&W::signal_response_estimateTask, MethodType_EstimateTask, &M::onResponseEstimateTask);
}

bool CSummaryManager::isAwaitedChange(int kind)
{
    switch (kind) {
    case MethodType_CreateSummary:
    case MethodType_UpdateSummary:
    case MethodType_DeleteSummary:
    case MethodType_CreateSummaryItem:
    case MethodType_UpdateSummaryItem:
    case MethodType_DeleteSummaryItem:
    case MethodType_CopyTaskToPlan:
    case MethodType_EstimateTask:
        return true;
    default:
        return false;
    }
}

// Turns a reply into the TaskAnswer a page waits for, with the tag passed on unchanged so that the
// page can recognise its own request. answered is set even for a reply that reports an error;
// onRequestFailed does not set it, which separates a refusal from a request without an answer.
void CSummaryManager::answerChange(int kind, const QVariant &tag, const QVariantMap &reply)
{
    TaskAnswer answer;
    answer.kind = kind;
    answer.tag = tag;
    answer.answered = true;
    answer.ok = IsResponseOk(reply);
    // A deletion is done only when the service says it deleted.
    if (kind == MethodType_DeleteSummary || kind == MethodType_DeleteSummaryItem)
        answer.ok = answer.ok && reply.value(kDataKey).toBool();
    // Only an accepted creation or copy fills task; for the other kinds it stays as constructed.
    if (answer.ok && (kind == MethodType_CreateSummaryItem || kind == MethodType_CopyTaskToPlan))
        answer.task.fromMap(readerutil::toObject(dataObject(reply).value(QStringLiteral("itemBean"))));
    if (!answer.ok)
        answer.message = ResponseMessage(reply);
    emit signal_taskAnswer(answer);
}

// First gives a failed request the signal its own listeners expect, then, for the awaited kinds, a
// TaskAnswer with kind and tag only. A failed task update therefore emits twice:
// signal_response_updaterwitem with false, and signal_taskAnswer.
void CSummaryManager::onRequestFailed(int type, const QVariant &tag, int code)
{
    Q_UNUSED(code)
    switch (type) {
    case MethodType_GetRwjhListEx:
    case MethodType_GetRwjhList:
    case MethodType_GetRwList:
    case MethodType_GetMyItemList:
    case MethodType_GetMyZXItemList:
        announceListFailure(type, tag);
        break;
    case MethodType_IsGoIntoItem:
        answerFailedCheck(bizrequest::toId(tag));
        break;
    case MethodType_UpdateSummaryItem:
        // The tag of a task update is either the bare task id or a map holding it under id,
        // depending on what updateItem was given. The group is not known here, hence the 0.
        emit signal_response_updaterwitem(
            0, tag.userType() == QMetaType::QVariantMap ? tagId(tag, "id") : bizrequest::toId(tag), false);
        break;
    case MethodType_UpdateRwZt:
        // updateItemStatus put the group's id into the tag as jhid, so this failure can name the
        // group as well.
        emit signal_response_updaterwitem(tagId(tag, "jhid"), tagId(tag, "id"), false);
        break;
    default:
        break;
    }
    if (isAwaitedChange(type)) {
        TaskAnswer lost;
        lost.kind = type;
        lost.tag = tag;
        emit signal_taskAnswer(lost);
    }
}

// Names the failed list by its request and the id it was asked for, so that a page can tell its
// own list from others. The reply handlers call it too when a reply is refused or carries no list,
// so both kinds of failure look the same to the pages.
void CSummaryManager::announceListFailure(int type, const QVariant &tag)
{
    logFailure();
    switch (type) {
    case MethodType_GetRwjhListEx:
        emit signal_response_listfailed(QStringLiteral("findAllBoListByResource"), tagId(tag, "resourceId"));
        break;
    case MethodType_GetRwjhList:
        emit signal_response_listfailed(QStringLiteral("findBoListByTask"), tagId(tag, "resourceId"));
        break;
    case MethodType_GetRwList:
        emit signal_response_listfailed(QStringLiteral("findItemListBySummary"), tagId(tag, "resourceId"));
        break;
    case MethodType_GetMyItemList:
        // The my-task lists have no id to name, so the constant for the kind of list takes its
        // place.
        emit signal_response_listfailed(QStringLiteral("findMyItemList"), kMyTasks);
        break;
    case MethodType_GetMyZXItemList:
        emit signal_response_listfailed(QStringLiteral("findMyManageItemList"), kMyManagedTasks);
        break;
    default:
        break;
    }
}

void CSummaryManager::answerFailedCheck(qint64 itemId)
{
    // The check failed, which says nothing about the task: the web service
    // has reported the error or the service's message already. The caller
    // still gets its answer.
    qCDebug(lcProjects) << "获取项目列表接口调用失败!";
    // Takes back one tip request for this task, if there was one, so that it does not turn a later
    // refusal into a tip.
    m_tipItemIds.removeOne(itemId);
    emit signal_response_isgointorw(itemId, kCheckFailed);
}

void CSummaryManager::resetForTesting()
{
    // Readings still under way are dropped before the groups are cleared; a plan handed over
    // afterwards would fill them again.
    m_planReader.dropAll();
    writeGroups().clear();
    // m_groupOfItem itself is left as it is: marked stale, it is rebuilt from the groups before it
    // is next read.
    m_groupOfItemStale = true;
    m_summaryTotal = 0;
    m_arcMap.clear();
    m_actionMap.clear();
    m_itemActionMap.clear();
    m_myItemList.clear();
    m_myItemIds.clear();
    m_myManageItemList.clear();
    m_myManageItemIds.clear();
    m_tipItemIds.clear();
    m_myItemStatistics = MyTaskCountBean();
    m_draftTask = ScheduleItemBean();
    m_changes.clear();
}

// Settles a listed group against the changes made since the list was asked for. False means that
// the group is to be left out; true means that listed can be used, which may by then hold the
// cached version.
bool CSummaryManager::keepNewerGroup(
    ScheduleSummaryBean &listed, const QMap<qint64, ScheduleSummaryBo> &before, quint64 askedAtSequence) const
{
    if (!m_changes.changedSince(listed.id, askedAtSequence, kGroupChange))
        return true;
    const auto cached = before.constFind(listed.id);
    // Changed since the request but no longer cached: the group was removed meanwhile, and the
    // older list must not bring it back.
    if (cached == before.constEnd())
        return false;
    // The place comes from this listing, the rest from the cache. A group listed at place 4 with
    // an outdated title comes out at place 4 with the cached title.
    const int orderNo = listed.orderNo;
    listed = cached->summaryBean;
    listed.orderNo = orderNo;
    return true;
}

// The same rule for a task, looked up in the cached version of its group. Without that group, or
// without the task in it, a task changed since the request counts as removed and is left out.
bool CSummaryManager::keepNewerItem(
    ScheduleItemBean &listed, const ScheduleSummaryBo *cachedGroup, quint64 askedAtSequence) const
{
    if (!m_changes.changedSince(listed.id, askedAtSequence, kItemChange))
        return true;
    if (!cachedGroup)
        return false;
    const auto cached = cachedGroup->items.constFind(listed.id);
    if (cached == cachedGroup->items.constEnd())
        return false;
    const int orderNo = listed.orderNo;
    listed = cached.value();
    listed.orderNo = orderNo;
    return true;
}

// --- task-group requests

void CSummaryManager::findAllBoListByResource(
    int resourceType, qint64 resourceId, const SummaryListFilter &filter)
{
    QVariantMap keys;
    keys.insert(QStringLiteral("resourceId"), number(resourceId));
    keys.insert(QStringLiteral("resourceType"), number(resourceType));
    addFilter(keys, filter);
    // stamp marks the tag with the point in the sequence of changes at which the request goes out.
    // The headers are built from the plain keys; the reply handler reads the mark back with
    // ChangeOrder::askedAt.
    datarequest::post(MethodType_GetRwjhListEx, m_changes.stamp(keys),
        g_url_schedule_summaryService_findAllBoListByResource, withToken(keys), QVariantMap());
}

void CSummaryManager::findSummaryList(qint64 projectId, int resourceType)
{
    findAllBoListByResource(resourceType, projectId, SummaryListFilter());
}

void CSummaryManager::findBoListByTask(
    int resourceType, qint64 projectId, const SummaryListFilter &filter, int start, int pageSize)
{
    Q_UNUSED(filter)
    QVariantMap keys;
    keys.insert(QStringLiteral("TaskId"), number(projectId));
    keys.insert(QStringLiteral("resourceType"), number(resourceType));
    addPage(keys, start, pageSize);
    // The service takes the project as TaskId, while the reply and failure handlers look for
    // resourceId, so the tag gets the id under that key as well.
    QVariantMap tag = keys;
    tag.insert(QStringLiteral("resourceId"), number(projectId));
    datarequest::post(MethodType_GetRwjhList, m_changes.stamp(tag),
        g_url_schedule_summaryService_findBoListByTask, withToken(keys), QVariantMap());
}

// Goes out under the type and tag of updateSummary, so a plain reading comes back to
// onResponseUpdateSummary and refreshes the cached group in the same way.
void CSummaryManager::findSummaryBo(qint64 summaryId)
{
    datarequest::post(MethodType_UpdateSummary, summaryId, g_url_schedule_summaryService_findBo,
        datarequest::tokenHeadersWith(QStringLiteral("id"), number(summaryId)), QVariantMap());
}

// Sends the whole group rather than the changed fields, so summary has to be complete: what it
// holds for manager, participants and days is what the service receives.
void CSummaryManager::updateSummary(const ScheduleSummaryBean &summary)
{
    datarequest::post(MethodType_UpdateSummary, summary.id, g_url_schedule_summaryService_update,
        datarequest::tokenHeaders(), summaryBody(summary));
}

void CSummaryManager::deleteSummary(qint64 summaryId)
{
    datarequest::post(MethodType_DeleteSummary, summaryId, g_url_schedule_summaryService_delete,
        datarequest::tokenHeadersWith(QStringLiteral("id"), number(summaryId)), QVariantMap());
}

// Posted without a tag, as the answer is handled alike for groups and tasks: onResponseChangeOrder
// loads the current project's plan again. A targetId of 0 leaves its key out.
void CSummaryManager::changeSummaryOrder(qint64 sourceId, qint64 targetId)
{
    QVariantMap headers = datarequest::tokenHeadersWith(QStringLiteral("sourceId"), number(sourceId));
    if (targetId != 0)
        headers.insert(QStringLiteral("targetId"), number(targetId));
    datarequest::postUntagged(MethodType_ChangeOrder, g_url_schedule_summaryService_changeOrderNo, headers);
}

// --- task requests

void CSummaryManager::findItemListBySummary(
    int resourceType, qint64 summaryId, const SummaryListFilter &filter, int start, int pageSize)
{
    Q_UNUSED(resourceType)
    QVariantMap keys;
    // The group's id serves as resourceId in the header and, through the tag, tells
    // onResponseGetRwList and announceListFailure which group is meant.
    keys.insert(QStringLiteral("resourceId"), number(summaryId));
    addFilter(keys, filter);
    addPage(keys, start, pageSize);
    datarequest::post(MethodType_GetRwList, m_changes.stamp(keys),
        g_url_schedule_itemService_findItemListBySummary, withToken(keys), QVariantMap());
}

// Shares its type with updateItem, so onResponseUpdateSummaryItem stores a task that was only read
// just as one that was changed, and records it in m_changes too.
void CSummaryManager::findItemBo(qint64 itemId)
{
    datarequest::post(MethodType_UpdateSummaryItem, itemId, g_url_schedule_itemService_findBo,
        datarequest::tokenHeadersWith(QStringLiteral("id"), number(itemId)), QVariantMap());
}

// Sends the whole task. A null tag becomes the task's id; a caller's own map has to hold that id
// under id, and may hold cached, which onResponseUpdateSummaryItem reads to clear the draft task
// after a success.
void CSummaryManager::updateItem(const ScheduleItemBean &item, const QVariant &tag)
{
    QVariantMap body;
    body.insert(QStringLiteral("title"), item.title);
    body.insert(QStringLiteral("resourceType"), number(kTaskResourceType));
    body.insert(QStringLiteral("resourceId"), number(item.resourceId));
    body.insert(QStringLiteral("description"), item.description);
    body.insert(QStringLiteral("status"), number(item.status));
    // A task need not have dates: a missing day goes as an empty text.
    body.insert(QStringLiteral("endDate"), bizrequest::dayText(serviceDay(item.endDate)));
    body.insert(QStringLiteral("startDate"), bizrequest::dayText(serviceDay(item.startDate)));
    body.insert(QStringLiteral("manager"), number(item.manager));
    body.insert(QStringLiteral("participant"), idTexts(item.participant));
    body.insert(QStringLiteral("visibilityType"), number(item.visibilityType));
    body.insert(QStringLiteral("id"), number(item.id));
    datarequest::post(MethodType_UpdateSummaryItem, tag.isNull() ? QVariant(item.id) : tag,
        g_url_schedule_itemService_update, datarequest::tokenHeaders(), body);
}

void CSummaryManager::updateItemStatus(qint64 summaryId, qint64 itemId, int status)
{
    QVariantMap keys;
    keys.insert(QStringLiteral("id"), number(itemId));
    keys.insert(QStringLiteral("status"), number(status));
    // The reply is not read for the new status: group, task and status travel in the tag, and
    // onResponseUpdateRwZt writes to the cache from there. jhid stays out of the headers.
    QVariantMap tag = keys;
    tag.insert(QStringLiteral("jhid"), summaryId);
    datarequest::post(
        MethodType_UpdateRwZt, tag, g_url_schedule_itemService_updateItemStatus, withToken(keys));
}

// An id of 0 leaves its key out. 0 is what dropmaths::targetGroup returns for a card that stays in
// its list, so a reorder goes without targetSummaryId, while a move into group 12 sends 12.
void CSummaryManager::changeItemOrder(qint64 sourceId, qint64 targetId, qint64 targetSummaryId)
{
    QVariantMap headers = datarequest::tokenHeadersWith(QStringLiteral("sourceId"), number(sourceId));
    if (targetId != 0)
        headers.insert(QStringLiteral("targetId"), number(targetId));
    if (targetSummaryId != 0)
        headers.insert(QStringLiteral("targetSummaryId"), number(targetSummaryId));
    datarequest::postUntagged(MethodType_ChangeOrder, g_url_schedule_itemService_changeOrderNo, headers);
}

// The tag is the target group and not the copied task, because onResponseCopySummaryItem needs to
// know where to put the new task, whose own id first comes with the reply.
void CSummaryManager::copyItem(qint64 itemId, qint64 targetSummaryId)
{
    QVariantMap headers = datarequest::tokenHeadersWith(QStringLiteral("id"), itemId);
    headers.insert(QStringLiteral("summaryId"), targetSummaryId);
    datarequest::post(MethodType_CopyTaskToPlan, targetSummaryId, g_url_schedule_itemService_copy, headers);
}

void CSummaryManager::deleteItem(qint64 itemId)
{
    datarequest::post(MethodType_DeleteSummaryItem, itemId, g_url_schedule_itemService_delete,
        datarequest::tokenHeadersWith(QStringLiteral("id"), number(itemId)), QVariantMap());
}

// Asks whether the task may be opened; the answer comes through signal_response_isgointorw. With
// showTip the id is noted before the request goes out, and a refusal then shows a tip instead of a
// notice.
void CSummaryManager::isGetIntoItem(qint64 itemId, bool showTip)
{
    if (showTip)
        m_tipItemIds.append(itemId);
    datarequest::post(MethodType_IsGoIntoItem, itemId, g_url_schedule_itemService_isGetIntoItem,
        datarequest::tokenHeadersWith(QStringLiteral("id"), number(itemId)));
}

// --- my tasks

void CSummaryManager::findMyItemList(const MyItemQuery &query)
{
    // start and pageSize are sent even when both are 0, unlike with addPage. The start in the tag
    // also decides in readMyItemPage whether the list is replaced or continued.
    postKeys(MethodType_GetMyItemList, g_url_schedule_itemService_findMyItemList, queryKeys(query, true));
}

void CSummaryManager::findMyManageItemList(const MyItemQuery &query)
{
    postKeys(
        MethodType_GetMyZXItemList, g_url_schedule_itemService_findMyManageItemList, queryKeys(query, true));
}

void CSummaryManager::findMyItemStatistics(qint64 taskId, qint64 taskTeamId, int status, int timeType)
{
    MyItemQuery query;
    query.taskId = taskId;
    query.taskTeamId = taskTeamId;
    query.status = status;
    query.timeType = timeType;
    postKeys(
        MethodType_GetWdrwsTjxx, g_url_schedule_itemService_findMyItemStaticticsBo, queryKeys(query, false));
}

// --- attachments and evaluations

void CSummaryManager::uploadLocalArc(const LocalArcUpload &upload)
{
    // Nothing to upload means no request, and hence no answer signal for the caller to wait on.
    if (upload.paths.isEmpty())
        return;
    QVariantMap callTag;
    callTag.insert(kTypeKey, int(MethodType_UpLoadSummaryDocument));
    callTag.insert(kTagKey, upload.guid);
    CWebService::instance()->callUploadFile(callTag, g_url_schedule_itemService_uploadLocalArc,
        datarequest::localArcUploadHeaders(upload), upload.paths);
}

void CSummaryManager::uploadOnlineArc(qint64 itemId, const QList<qint64> &documentIds)
{
    // Returns without a request, so signal_onlineArcResult does not follow for an empty list.
    if (documentIds.isEmpty())
        return;
    QVariantMap headers = datarequest::tokenHeadersWith(QStringLiteral("id"), itemId);
    headers.insert(QStringLiteral("allowSameTitle"), QStringLiteral("true"));
    headers.insert(QStringLiteral("autoRename"), QStringLiteral("true"));
    datarequest::post(MethodType_SendSummaryOnLineFile, itemId, g_url_schedule_itemService_uploadOnlineArc,
        headers, idTexts(documentIds));
}

void CSummaryManager::findArcSummarys(qint64 itemId)
{
    // With the user's token: the service answers a task's attachments to
    // its members only. The tag names the task, so that an empty list still
    // marks that task's attachments as loaded.
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(itemId));
    headers.insert(QStringLiteral("category"), QStringLiteral("14"));
    headers.insert(QStringLiteral("folderId"), QStringLiteral("14"));
    // Asks for a single page of at most 99 entries from the first; no later page is fetched here.
    headers.insert(QStringLiteral("start"), QStringLiteral("0"));
    headers.insert(QStringLiteral("pageSize"), QStringLiteral("99"));
    datarequest::post(MethodType_GetTaskDocument, itemId, g_url_knowledgeService_findArcSummarys, headers);
}

void CSummaryManager::deleteItemArc(qint64 documentId)
{
    datarequest::post(MethodType_DeleteArcItem, documentId, g_url_schedule_itemService_deleteItemArc,
        datarequest::tokenHeaders(), idTexts({documentId}));
}

// The text travels as a header and the persons as the body. The tag is the task, which tells
// onResponseEstimateTask whose list the new evaluation joins.
void CSummaryManager::estimateItem(qint64 itemId, const QString &text, const QList<qint64> &personIds)
{
    QVariantMap headers = datarequest::tokenHeadersWith(QStringLiteral("id"), itemId);
    headers.insert(QStringLiteral("descript"), text);
    datarequest::post(MethodType_EstimateTask, itemId, g_url_schedule_itemService_estimateItem, headers,
        idTexts(personIds));
}

// Asks for one page of at most 99 evaluations; onResponseFindEstimate puts what comes back in
// place of the task's cached list.
void CSummaryManager::findActionList(qint64 itemId)
{
    QVariantMap headers = datarequest::tokenHeadersWith(QStringLiteral("id"), itemId);
    headers.insert(QStringLiteral("start"), QStringLiteral("0"));
    headers.insert(QStringLiteral("pageSize"), QStringLiteral("99"));
    datarequest::post(MethodType_FindEstimate, itemId, g_url_schedule_itemService_findActionList, headers);
}

// The tag is the evaluation's id, but the reply handler does not use it: it takes both the
// evaluation's and the task's id from the reply.
void CSummaryManager::updateActionItem(qint64 actionId, const QString &text, const QList<qint64> &personIds)
{
    QVariantMap headers = datarequest::tokenHeadersWith(QStringLiteral("actionId"), actionId);
    headers.insert(QStringLiteral("descript"), text);
    datarequest::post(MethodType_UpdateEstimateTask, actionId, g_url_schedule_itemService_updateActionItem,
        headers, idTexts(personIds));
}

void CSummaryManager::deleteActionItem(qint64 actionId)
{
    datarequest::post(MethodType_DeleteEstimateTask, actionId, g_url_schedule_itemService_deleteActionItem,
        datarequest::tokenHeadersWith(QStringLiteral("actionId"), actionId));
}

// --- lookups

bool CSummaryManager::findItem(qint64 summaryId, ScheduleSummaryBo &out) const
{
    // The id check refuses the entry without a summary that onResponseGetRwList makes for an
    // uncached group: the key is there, but its bean does not bear the id. On false, out is left
    // untouched.
    const auto it = m_summaryMap.constFind(summaryId);
    if (it == m_summaryMap.constEnd() || it->summaryBean.id != summaryId)
        return false;
    out = it.value();
    return true;
}

QMap<qint64, ScheduleSummaryBo>::const_iterator CSummaryManager::groupHolding(
    qint64 itemId, const ScheduleItemBean **item) const
{
    // item is optional and is cleared first, so a caller whose task is not found reads null. On
    // success it points into m_summaryMap and is good until the groups are next written.
    if (item)
        *item = nullptr;
    // Tests one group and, on a hit, sets the caller's pointer as well, so that the hint and the
    // scan below share one path.
    const auto held = [itemId, item](const ScheduleSummaryBo &group) {
        const auto found = group.items.constFind(itemId);
        if (found == group.items.constEnd())
            return false;
        if (item)
            *item = &found.value();
        return true;
    };
    // The notes are rebuilt here, at the first look-up after they went stale, rather than at each
    // replacement of the plan. The members this const method changes are caches over the groups,
    // not the groups themselves.
    if (m_groupOfItemStale) {
        m_groupOfItemStale = false;
        releaseElsewhere(std::exchange(m_groupOfItem, {}));
        // In the groups' order: a task listed twice is found in the first.
        for (auto group = m_summaryMap.constBegin(); group != m_summaryMap.constEnd(); ++group) {
            for (auto item = group->items.constBegin(); item != group->items.constEnd(); ++item) {
                // contains keeps the first group: a task 7 in groups 3 and 5 is noted under 3, as
                // the map runs in the order of the group ids.
                if (!m_groupOfItem.contains(item.key()))
                    m_groupOfItem.insert(item.key(), group.key());
            }
        }
    }
    // A note is only a hint. The group may have lost the task or been removed since, so it is
    // confirmed before use; handlers that remove something therefore need not clear the notes.
    const auto hint = m_groupOfItem.constFind(itemId);
    if (hint != m_groupOfItem.constEnd()) {
        const auto group = m_summaryMap.constFind(hint.value());
        if (group != m_summaryMap.constEnd() && held(*group))
            return group;
    }
    // With no note or an outdated one, each group is asked in turn and the note put right. A task
    // that is in no group costs the whole pass and adds no note.
    for (auto group = m_summaryMap.constBegin(); group != m_summaryMap.constEnd(); ++group) {
        if (held(*group)) {
            m_groupOfItem.insert(itemId, group.key());
            return group;
        }
    }
    return m_summaryMap.constEnd();
}

// Called after a task was written into a group. The note makes that group win over the map's
// order: if groups 3 and 5 both list task 7 and 5 was written last, look-ups go to 5.
void CSummaryManager::noteGroupOfItem(qint64 itemId, qint64 groupId)
{
    // A stale hint is noted again in full at the next look-up.
    if (!m_groupOfItemStale)
        m_groupOfItem.insert(itemId, groupId);
}

// Copies the task out, so that the caller's version outlives later writes to the groups;
// cachedItem gives the pointer without a copy.
bool CSummaryManager::containsItem(qint64 itemId, ScheduleItemBean &out) const
{
    const ScheduleItemBean *item = cachedItem(itemId);
    if (!item)
        return false;
    out = *item;
    return true;
}

// Finds a task through the sorted index when there is one, else through groupHolding. The pointer
// goes into m_summaryMap, so it must not be kept over a call that reaches writeGroups.
const ScheduleItemBean *CSummaryManager::cachedItem(qint64 itemId) const
{
    // The index pays off only for many look-ups. With 800 tasks noted the limit is 16 + 800 / 8 =
    // 116, so the 117th look-up since the last write builds it. With stale notes a full pass is
    // due anyway, so it is built at once.
    if (!m_itemAtValid
        && (m_groupOfItemStale || ++m_lookupsUnindexed > kLookupsBeforeIndex + m_groupOfItem.size() / 8))
        indexItems();
    if (m_itemAtValid) {
        // lower_bound stops at the first entry not below itemId: among 2, 5 and 9 a search for 6
        // ends at 9, hence the test for equality.
        const auto found = std::lower_bound(m_itemAt.cbegin(), m_itemAt.cend(), itemId,
            [](const IndexedItem &entry, qint64 id) { return entry.id < id; });
        return found != m_itemAt.cend() && found->id == itemId ? found->item : nullptr;
    }
    const ScheduleItemBean *item = nullptr;
    groupHolding(itemId, &item);
    return item;
}

// Gives write access to m_summaryMap. m_itemAt holds pointers into the map, which a removal or a
// detach can leave dangling, so the index is dropped before the reference is handed out. Finish
// the write before the next look-up: an index built in between would not notice what follows.
QMap<qint64, ScheduleSummaryBo> &CSummaryManager::writeGroups()
{
    m_itemAtValid = false;
    m_itemAt.clear();
    m_lookupsUnindexed = 0;
    return m_summaryMap;
}

void CSummaryManager::indexItems() const
{
    // One pass in the groups' order gives what groupHolding gives: the group
    // noted for a task when it holds the task, else the first that does.
    const bool renote = m_groupOfItemStale;
    // Remembered beyond the clearing of the flag, since the loops below work differently when the
    // notes start out empty.
    if (renote) {
        m_groupOfItemStale = false;
        // Freed on a worker: a node per task, cold in the cache.
        releaseElsewhere(std::exchange(m_groupOfItem, {}));
    }
    struct Listed
    {
        qint64 id;
        const ScheduleItemBean *item;
        qint64 group;
    };
    std::vector<Listed> listed;
    std::vector<size_t> runs; // where each group's tasks start
    int count = 0;
    for (const ScheduleSummaryBo &group : m_summaryMap)
        count += group.items.size();
    listed.reserve(size_t(count));
    for (auto group = m_summaryMap.constBegin(); group != m_summaryMap.constEnd(); ++group) {
        // Marks where the group's tasks begin. An empty group gives two equal marks, which is an
        // empty run for the merging.
        runs.push_back(listed.size());
        for (auto item = group->items.constBegin(); item != group->items.constEnd(); ++item)
            listed.push_back({item.key(), &item.value(), group.key()});
    }
    // Each group's tasks come in id order: merged pairwise, the groups'
    // order kept among the listings of one task.
    const auto byId = [](const Listed &a, const Listed &b) { return a.id < b.id; };
    // A closing mark, so that run r spans runs[r] to runs[r + 1]. Three groups with the tasks 2 5,
    // 3 and 2 9 give the marks 0 2 3 5. Without groups there is only a 0 here, and the loop is
    // skipped.
    runs.push_back(listed.size());
    while (runs.size() > 2) {
        std::vector<size_t> merged;
        // Each round merges neighbouring runs and about halves their number. With the marks 0 2 3
        // 5 the first two runs become 2 3 5 and the third waits, leaving 0 3 5; the next round
        // gives 2 2 3 5 9 with the marks 0 5, and the loop ends.
        for (size_t r = 0; r + 2 < runs.size(); r += 2) {
            // inplace_merge is stable, so of equal ids the earlier group's listing stays in front.
            // The choice of the first listing further down depends on it.
            std::inplace_merge(listed.begin() + std::ptrdiff_t(runs[r]),
                listed.begin() + std::ptrdiff_t(runs[r + 1]), listed.begin() + std::ptrdiff_t(runs[r + 2]),
                byId);
            merged.push_back(runs[r]);
        }
        // An even number of marks means an odd number of runs: the last one had no partner, and
        // its start is carried over unmerged.
        if (runs.size() % 2 == 0)
            merged.push_back(runs[runs.size() - 2]);
        merged.push_back(runs.back());
        runs.swap(merged);
    }
    m_itemAt.clear();
    m_itemAt.reserve(listed.size());
    if (renote)
        m_groupOfItem.reserve(count);
    // Walks over stretches of equal ids, each being one task. The ids 2 2 3 give the stretches 0
    // to 2 and 2 to 3, end being the place just behind.
    for (size_t i = 0; i < listed.size();) {
        size_t end = i + 1;
        while (end < listed.size() && listed[end].id == listed[i].id)
            ++end;
        // A task listed by several groups: the one noted for it, else the first.
        size_t chosen = i;
        // When the notes are being renewed there is nothing to prefer, so the first listing
        // stands. Otherwise the noted group is looked for, and if it no longer lists the task, the
        // first stands too.
        if (end - i > 1 && !renote) {
            const auto noted = m_groupOfItem.constFind(listed[i].id);
            for (size_t j = i; noted != m_groupOfItem.constEnd() && j < end; ++j) {
                if (listed[j].group == noted.value()) {
                    chosen = j;
                    break;
                }
            }
        }
        // Appended in ascending id and without repeats, which is what the binary search in
        // cachedItem needs.
        m_itemAt.push_back({listed[chosen].id, listed[chosen].item});
        if (renote)
            m_groupOfItem.insert(listed[chosen].id, listed[chosen].group);
        i = end;
    }
    m_itemAtValid = true;
    m_lookupsUnindexed = 0;
}

// Null for an uncached group. Unlike findItem it also gives the entry without a summary that a
// task list may have left. The pointer is good until the next write to the groups.
const ScheduleSummaryBo *CSummaryManager::cachedGroup(qint64 summaryId) const
{
    const auto it = m_summaryMap.constFind(summaryId);
    return it == m_summaryMap.constEnd() ? nullptr : &it.value();
}

// Scans the cached groups, so the result comes in the order of their ids; their place in the list
// they came with is in orderNo.
QList<ScheduleSummaryBean> CSummaryManager::summariesOfProject(qint64 projectId) const
{
    QList<ScheduleSummaryBean> out;
    for (const ScheduleSummaryBo &summary : m_summaryMap) {
        if (summary.summaryBean.resourceId == projectId)
            out.append(summary.summaryBean);
    }
    return out;
}

// An unknown group gives an empty list and leaves summary as the caller passed it, so the empty
// list alone does not tell it from a group without tasks. The tasks come in id order, not by
// orderNo.
QList<ScheduleItemBean> CSummaryManager::summaryItems(qint64 summaryId, ScheduleSummaryBean &summary) const
{
    const ScheduleSummaryBo *group = cachedGroup(summaryId);
    if (!group)
        return {};
    summary = group->summaryBean;
    return group->items.values();
}

QList<ScheduleItemBean> CSummaryManager::myTasks(int kind) const
{
    if (kind == kMyTasks)
        return m_myItemList;
    if (kind == kMyManagedTasks)
        return m_myManageItemList;
    return {};
}

bool CSummaryManager::findAction(qint64 actionId, ActionBean &out) const
{
    return cachecopy::copyOut(m_actionMap, actionId, out);
}

// Empty both for a task without evaluations and for one whose evaluations have not been loaded.
QList<ActionBean> CSummaryManager::actionsOfItem(qint64 itemId) const
{
    return m_itemActionMap.value(itemId);
}

// Goes by the task named in each record, so attachments stored after an upload and those listed by
// findArcSummarys are found alike.
QList<DocumentNode> CSummaryManager::itemArcs(qint64 itemId) const
{
    QList<DocumentNode> out;
    for (const DocumentNode &node : m_arcMap) {
        if (node.record.taskId == itemId)
            out.append(node);
    }
    return out;
}

bool CSummaryManager::findFile(qint64 documentId, DocumentNode &out, bool unused)
{
    Q_UNUSED(unused)
    return cachecopy::copyOut(m_arcMap, documentId, out);
}

void CSummaryManager::fillItem(qint64 id, QVariantMap &item)
{
    Q_UNUSED(id)
    Q_UNUSED(item)
}

void CSummaryManager::appendItems(QVariantList &items)
{
    Q_UNUSED(items)
}

// --- shared reading

void CSummaryManager::cacheMembers(const QList<ItemMemberBean> &members)
{
    if (members.isEmpty())
        return;
    // Keyed by person, so someone who is a member of several tasks goes in once, with the last
    // entry deciding the name.
    QMap<qint64, PersonBean> persons;
    for (const ItemMemberBean &member : members) {
        PersonBean person;
        person.id = member.personId;
        person.pname = member.personName;
        persons.insert(person.id, person);
    }
    CUserManager::instance()->mergePersons(persons, false);
}

ScheduleSummaryBo CSummaryManager::readSummaryBo(
    const QVariantMap &entry, bool numbered, QList<ItemMemberBean> &members)
{
    // Uses nothing of the manager, so readPlan can run this on a worker. The members are handed
    // back through the parameter for that reason, and cacheMembers is left to the caller.
    ScheduleSummaryBo summary;
    summary.summaryBean.fromMap(readerutil::toObject(entry.value(QStringLiteral("summaryBean"))));
    readerutil::forEachObject(
        entry.value(QStringLiteral("itemList")), [&summary, numbered](const QVariantMap &row) {
            // Read in place: a plan may hold thousands of tasks. A later entry
            // of the same id replaces the earlier one.
            const int place = summary.items.size();
            // The size has to be taken before this line, as operator[] adds the entry. The ids 7,
            // 9, 4 get the places 0, 1, 2, although the map will run 4, 7, 9.
            ScheduleItemBean &item = summary.items[readerutil::toInt64(row.value(QStringLiteral("id")))];
            item = ScheduleItemBean();
            item.fromMap(row);
            if (numbered)
                item.orderNo = place;
        });
    const QList<ItemMemberBean> listed
        = readerutil::records<ItemMemberBean>(entry.value(QStringLiteral("memberList")));
    for (const ItemMemberBean &member : listed)
        summary.members.insert(member.id, member);
    members += listed;
    return summary;
}

// Reads a whole plan without touching the cache: the groups in the order of the reply, their
// members gathered in one list. Both paths of onResponseGetRwjhListEx use it, and takePlan stores
// the result.
CSummaryManager::ReadPlan CSummaryManager::readPlan(const QVariant &data)
{
    ReadPlan plan;
    readerutil::forEachObject(data,
        [&plan](const QVariantMap &entry) { plan.groups.append(readSummaryBo(entry, true, plan.members)); });
    return plan;
}

// Adds up the rows without reading them into tasks, so that the choice between worker and direct
// reading comes cheap. Two groups with 300 and 20 rows count as 320.
int CSummaryManager::planTaskCount(const QVariant &data)
{
    int count = 0;
    for (const QVariant &entry : data.toList())
        count += entry.toMap().value(QStringLiteral("itemList")).toList().size();
    return count;
}

// -1 and not 0 stands for no group, so callers have to compare with -1.
qint64 CSummaryManager::summaryOfItem(qint64 itemId) const
{
    const auto group = groupHolding(itemId);
    return group == m_summaryMap.constEnd() ? -1 : group.key();
}

// --- task-group replies

void CSummaryManager::onResponseCreateSummary(const QVariant &tag, const QVariantMap &reply)
{
    Q_UNUSED(tag)
    if (!IsResponseOk(reply)) {
        logFailure();
        return;
    }
    QList<ItemMemberBean> members;
    const ScheduleSummaryBo summary = readSummaryBo(dataObject(reply), false, members);
    cacheMembers(members);
    // A reply without a usable id is not cached, as there is no key to store it under; the signal
    // then carries 0.
    const qint64 id = summary.summaryBean.id;
    if (id != 0)
        writeGroups().insert(id, summary);
    emit signal_response_addrwjh(id);
}

void CSummaryManager::onResponseGetRwjhListEx(const QVariant &tag, const QVariantMap &reply)
{
    const qint64 resourceId = tagId(tag, "resourceId");
    const QVariant data = reply.value(kDataKey);
    // An answer without a list keeps what is cached: dropping every
    // project's groups for it would empty the boards for nothing.
    if (!IsResponseOk(reply) || !isArray(data)) {
        announceListFailure(MethodType_GetRwjhListEx, tag);
        return;
    }
    const quint64 asked = ChangeOrder::askedAt(tag);
    // A large plan is read on the reader's worker: at 100,000 tasks the
    // reading held the GUI thread over a second. Every answer replaces the
    // whole plan, so they share one key: the newest answer read wins.
    if (OffThreadReader::isLarge(planTaskCount(data))) {
        // Nothing of the manager is captured for the reading itself; the cache is changed by
        // takePlan in the second function, once the plan is finished.
        m_planReader.read<ReadPlan>(
            kPlanKey,
            [held = reply]() mutable {
                ReadPlan plan = readPlan(held.value(kDataKey));
                // Back with the plan, so that it is let go of once the hand-over
                // that brought it has let go of its own copy.
                plan.reply = std::move(held);
                return plan;
            },
            [this, resourceId, asked](ReadPlan &plan) { takePlan(resourceId, asked, plan); });
        return;
    }
    // A large plan from an earlier answer may still be on the worker. Superseded, it cannot arrive
    // after this newer one and replace it.
    m_planReader.supersede(kPlanKey);
    ReadPlan plan = readPlan(data);
    // The reply is held until the hand-over that brought it has let go of
    // its own copy (after this slot), so that the copy let go of is the last.
    QMetaObject::invokeMethod(
        this, [this, held = reply]() mutable { releaseReply(std::move(held)); }, Qt::QueuedConnection);
    // plan.reply is empty on this path, so takePlan releases no reply; the queued call above does
    // that.
    takePlan(resourceId, asked, plan);
}

// Takes the list out of the map first, so that releaseElsewhere gets the large part as a list of
// its own.
void CSummaryManager::releaseReply(QVariantMap reply)
{
    QVariantList list = reply.take(kDataKey).toList();
    releaseElsewhere(std::move(list), std::move(reply));
}

// Replaces the cached groups by those of the plan, except where a group or task was changed after
// the request went out. It serves the direct and the worker path and uses up the plan's contents.
void CSummaryManager::takePlan(qint64 resourceId, quint64 asked, ReadPlan &plan)
{
    m_groupOfItemStale = true;
    // The old groups move aside and m_summaryMap starts empty. before stays unchanged through the
    // loop, so the pointer cachedGroup into it holds.
    QMap<qint64, ScheduleSummaryBo> before = std::exchange(writeGroups(), {});
    // Most plans come with no task written since they were asked: their
    // tasks are then not looked at one by one.
    const bool taskWrittenSince = m_changes.anyChangedSince(asked, kItemChange);
    for (ScheduleSummaryBo &summary : plan.groups) {
        // The size counts the groups taken so far, so a group that is skipped leaves no gap: if
        // the second of three is left out, the others get 0 and 1.
        summary.summaryBean.orderNo = m_summaryMap.size();
        const qint64 id = summary.summaryBean.id;
        if (id == 0)
            continue;
        if (!keepNewerGroup(summary.summaryBean, before, asked))
            continue;
        const auto cached = before.constFind(id);
        const ScheduleSummaryBo *cachedGroup = cached == before.constEnd() ? nullptr : &cached.value();
        if (taskWrittenSince && cachedGroup) {
            // Runs only for plans that a task change has overtaken. A task changed since is
            // replaced by its cached version; one removed since is erased, so that the older plan
            // does not bring it back.
            for (auto item = summary.items.begin(); item != summary.items.end();) {
                if (keepNewerItem(item.value(), cachedGroup, asked))
                    ++item;
                else
                    item = summary.items.erase(item);
            }
        }
        writeGroups().insert(id, std::move(summary));
    }
    cacheMembers(plan.members);
    // The plan read before is let go of on a worker, in slices, so that a
    // chart shown and scrolled meanwhile does not wait on the heap the
    // worker frees into.
    releaseElsewhere(std::move(before));
    releaseElsewhere(std::exchange(plan.groups, {}));
    if (!plan.reply.isEmpty())
        releaseReply(std::exchange(plan.reply, {}));
    // Comes last, when groups and persons are in place, because a page may read them straight from
    // its slot.
    emit signal_response_getrwjhlist(resourceId);
}

void CSummaryManager::onResponseGetRwjhList(const QVariant &tag, const QVariantMap &reply)
{
    const qint64 projectId = tagId(tag, "resourceId");
    const QVariantMap data = dataObject(reply);
    const QVariant list = data.value(QStringLiteral("list"));
    if (!IsResponseOk(reply) || !isArray(list)) {
        announceListFailure(MethodType_GetRwjhList, tag);
        return;
    }
    m_summaryTotal = readerutil::toInt32(data.value(QStringLiteral("count")));
    // A page carries no tasks: a group already cached keeps its own, as
    // after an update.
    const QMap<qint64, ScheduleSummaryBo> before = m_summaryMap;
    // The first page starts the cache afresh and later ones add to it. before was taken ahead of
    // this, so the tasks of the groups cleared here can still be carried over.
    if (tagId(tag, "start") == 0) {
        writeGroups().clear();
        m_groupOfItemStale = true;
    }
    const quint64 asked = ChangeOrder::askedAt(tag);
    readerutil::forEachObject(list, [this, projectId, asked, &before](const QVariantMap &entry) {
        ScheduleSummaryBo summary;
        summary.summaryBean.fromMap(entry);
        summary.summaryBean.resourceId = projectId;
        // The numbering runs on over the pages: with 20 groups cached from the first page, the
        // second begins at 20.
        summary.summaryBean.orderNo = m_summaryMap.size();
        const qint64 id = summary.summaryBean.id;
        if (id == 0)
            return;
        if (!keepNewerGroup(summary.summaryBean, before, asked))
            return;
        const auto cached = before.constFind(id);
        if (cached != before.constEnd()) {
            summary.items = cached->items;
            summary.members = cached->members;
        }
        writeGroups().insert(id, summary);
    });
    emit signal_response_getrwjhlist(projectId);
}

void CSummaryManager::onResponseUpdateSummary(const QVariant &tag, const QVariantMap &reply)
{
    if (!IsResponseOk(reply)) {
        logFailure();
        return;
    }
    const qint64 summaryId = bizrequest::toId(tag);
    const QVariantMap bean = readerutil::toObject(dataObject(reply).value(QStringLiteral("summaryBean")));
    // A success without a group means that the group no longer exists. The tag supplies the id to
    // remove, and the change is recorded so that a list asked for earlier cannot bring it back.
    // signal_response_getrwjhinfo carries 2 here and 0 for a group that is there.
    if (bean.isEmpty()) {
        writeGroups().remove(summaryId);
        m_changes.changed(summaryId, kGroupChange);
        emit signal_response_getrwjhinfo(summaryId, 2);
        emit signal_response_deleterwjh(summaryId);
        return;
    }
    ScheduleSummaryBo summary;
    summary.summaryBean.fromMap(bean);
    const qint64 id = summary.summaryBean.id;
    // Only the group's own fields are read from the reply; tasks and members are carried over from
    // the cache, or the update would empty the group.
    const auto cached = m_summaryMap.constFind(id);
    if (cached != m_summaryMap.constEnd()) {
        summary.items = cached->items;
        summary.members = cached->members;
    }
    if (id != 0) {
        writeGroups().insert(id, summary);
        m_changes.changed(id, kGroupChange);
    }
    emit signal_response_getrwjhinfo(id, 0);
    emit signal_response_updaterwjh(id);
}

void CSummaryManager::onResponseDeleteSummary(const QVariant &tag, const QVariantMap &reply)
{
    if (!IsResponseOk(reply)) {
        logFailure();
        return;
    }
    // An accepted request whose data is false did not delete: the cache stays, and answerChange
    // reports the change as not ok.
    if (!reply.value(kDataKey).toBool())
        return;
    const qint64 summaryId = bizrequest::toId(tag);
    writeGroups().remove(summaryId);
    // Recorded although the group is gone: keepNewerGroup needs the mark to keep an older list
    // from restoring it.
    m_changes.changed(summaryId, kGroupChange);
    emit signal_response_deleterwjh(summaryId);
}

void CSummaryManager::onResponseChangeOrder(const QVariant &tag, const QVariantMap &reply)
{
    Q_UNUSED(tag)
    if (!IsResponseOk(reply)) {
        logFailure();
        return;
    }
    // The new order of a group or task is not applied to the cache; the plan is loaded again
    // instead, for the project that is current at this moment.
    findSummaryList(currentProjectId(), kProjectOwner);
}

// --- task replies

void CSummaryManager::onResponseGetRwList(const QVariant &tag, const QVariantMap &reply)
{
    const qint64 summaryId = tagId(tag, "resourceId");
    const QVariantMap data = dataObject(reply);
    const QVariant rows
        = readerutil::toObject(data.value(QStringLiteral("itemList"))).value(QStringLiteral("list"));
    // An answer without its list keeps the group's tasks.
    if (!IsResponseOk(reply) || !isArray(rows)) {
        announceListFailure(MethodType_GetRwList, tag);
        return;
    }
    // An uncached group gets an entry without a summary that only holds the
    // counts and tasks.
    ScheduleSummaryBo &summary = writeGroups()[summaryId];
    // Copied before the clearing below, so that keepNewerItem can still find the cached version of
    // a task changed since the request. The containers are implicitly shared, so the copy itself
    // costs little.
    const ScheduleSummaryBo before = summary;
    const quint64 asked = ChangeOrder::askedAt(tag);
    summary.items.clear();
    summary.summaryBean.total = readerutil::toInt32(data.value(QStringLiteral("total")));
    summary.summaryBean.done = readerutil::toInt32(data.value(QStringLiteral("done")));
    readerutil::forEachObject(rows, [this, &summary, &before, summaryId, asked](const QVariantMap &row) {
        ScheduleItemBean item;
        item.fromListRow(row);
        item.resourceId = summaryId;
        item.resourceType = kProjectOwner;
        item.visibilityType = 0;
        // Tasks left out by keepNewerItem are not counted, so the places stay without gaps.
        item.orderNo = summary.items.size();
        if (!keepNewerItem(item, &before, asked))
            return;
        summary.items.insert(item.id, item);
        noteGroupOfItem(item.id, summaryId);
    });
    emit signal_response_getrwlist(summaryId);
}

void CSummaryManager::onResponseCreateSummaryItem(const QVariant &tag, const QVariantMap &reply)
{
    // The task dialog handles its own create answer.
    Q_UNUSED(tag)
    Q_UNUSED(reply)
}

// Takes the answers of updateItem and findItemBo alike. The parts of the reply are put together
// into one task, which is stored in its group; the signal then names the task by the id from the
// tag.
void CSummaryManager::onResponseUpdateSummaryItem(const QVariant &tag, const QVariantMap &reply)
{
    int cached = 0;
    qint64 itemId = 0;
    if (tag.userType() == QMetaType::QVariantMap) {
        cached = readerutil::toInt32(tag.toMap().value(QStringLiteral("cached")));
        itemId = tagId(tag, "id");
    } else {
        itemId = bizrequest::toId(tag);
    }
    if (!IsResponseOk(reply)) {
        logFailure();
        emit signal_response_updaterwitem(0, itemId, false);
        return;
    }
    // Reached only after a success: a refused update leaves the draft as it is, so that it can be
    // sent again.
    if (cached != 0)
        m_draftTask.clearEditable();

    const QVariantMap data = dataObject(reply);
    QVariantMap itemMap = readerutil::toObject(data.value(QStringLiteral("itemBean")));
    const QVariantMap taskBean = readerutil::toObject(data.value(QStringLiteral("taskBean")));
    const QVariantMap groupBean = readerutil::toObject(data.value(QStringLiteral("scheduleSummaryBean")));
    // The reply lists project, group, attachments and evaluations beside the task. They are put
    // into the task's own map here, because ScheduleItemBean::fromMap reads from a single map.
    itemMap.insert(QStringLiteral("taskBean"), taskBean);
    itemMap.insert(QStringLiteral("scheduleSummaryBean"), groupBean);
    itemMap.insert(QStringLiteral("arcList"), data.value(QStringLiteral("arcList")));
    itemMap.insert(QStringLiteral("actionList"), data.value(QStringLiteral("actionList")));
    ScheduleItemBean item;
    item.fromMap(itemMap);
    const QList<ItemMemberBean> members
        = readerutil::records<ItemMemberBean>(data.value(QStringLiteral("memberList")));
    cacheMembers(members);

    ScheduleSummaryBo summary;
    const auto cachedGroup = m_summaryMap.constFind(item.resourceId);
    if (cachedGroup != m_summaryMap.constEnd()) {
        summary = cachedGroup.value();
        const auto known = summary.items.constFind(item.id);
        // When the reply lacks the project or the group, both are kept from the cached task, so
        // that the two come from the same source.
        if ((taskBean.isEmpty() || groupBean.isEmpty()) && known != summary.items.constEnd()) {
            item.taskBean = known->taskBean;
            item.scheduleSummaryBean = known->scheduleSummaryBean;
        }
    } else {
        summary.summaryBean.fromMap(groupBean);
    }
    summary.items.insert(item.id, item);
    for (const ItemMemberBean &member : members)
        summary.members.insert(member.id, member);
    const qint64 summaryId = summary.summaryBean.id;
    // Without a group id there is no key to store under. The signal below still goes out, with 0
    // as the group.
    if (summaryId != 0) {
        writeGroups().insert(summaryId, summary);
        // The mark makes keepNewerItem prefer this version to the one in a list asked for earlier.
        m_changes.changed(item.id, kItemChange);
        noteGroupOfItem(item.id, summaryId);
    }
    emit signal_response_updaterwitem(summaryId, itemId, true);
}

void CSummaryManager::onResponseUpdateRwZt(const QVariant &tag, const QVariantMap &reply)
{
    const qint64 summaryId = tagId(tag, "jhid");
    const qint64 itemId = tagId(tag, "id");
    const int status = readerutil::toInt32(tag.toMap().value(QStringLiteral("status")));
    if (!IsResponseOk(reply)) {
        logFailure();
        emit signal_response_updaterwitem(summaryId, itemId, false);
        return;
    }
    // The status is set in place, so the group is looked up through writeGroups. When group or
    // task is not cached there is nothing to change, and no signal follows.
    const auto summary = writeGroups().find(summaryId);
    if (summary == m_summaryMap.end())
        return;
    const auto item = summary->items.find(itemId);
    if (item == summary->items.end())
        return;
    item->status = status;
    m_changes.changed(itemId, kItemChange);
    emit signal_response_updaterwitem(summaryId, itemId, true);
}

void CSummaryManager::onResponseCopySummaryItem(const QVariant &tag, const QVariantMap &reply)
{
    if (!IsResponseOk(reply)) {
        logFailure();
        return;
    }
    const qint64 targetId = bizrequest::toId(tag);
    const QVariantMap data = dataObject(reply);
    ScheduleItemBean item;
    item.fromMap(readerutil::toObject(data.value(QStringLiteral("itemBean"))));
    const QList<ItemMemberBean> members
        = readerutil::records<ItemMemberBean>(data.value(QStringLiteral("memberList")));
    // value gives an empty group when the target is not cached. Its id is then 0, so nothing is
    // stored, and the signal carries 0 as the group.
    ScheduleSummaryBo summary = m_summaryMap.value(targetId);
    summary.items.insert(item.id, item);
    for (const ItemMemberBean &member : members)
        summary.members.insert(member.id, member);
    cacheMembers(members);
    const qint64 summaryId = summary.summaryBean.id;
    if (summaryId != 0) {
        writeGroups().insert(summaryId, summary);
        noteGroupOfItem(item.id, summaryId);
    }
    emit signal_response_addrwitem(summaryId, item.id);
}

void CSummaryManager::onResponseDeleteSummaryItem(const QVariant &tag, const QVariantMap &reply)
{
    if (!IsResponseOk(reply)) {
        logFailure();
        return;
    }
    if (!reply.value(kDataKey).toBool())
        return;
    const qint64 itemId = bizrequest::toId(tag);
    // The reply names no group, so it is looked up before the write, while the task is still
    // there. The note of its group stays behind afterwards, which groupHolding allows for.
    const qint64 summaryId = summaryOfItem(itemId);
    if (summaryId == -1)
        return;
    writeGroups()[summaryId].items.remove(itemId);
    m_changes.changed(itemId, kItemChange);
    emit signal_response_deleterwitem(itemId);
}

// Tells the user why a task does not open, then answers the caller with the same code. A pending
// tip request is used up here, one entry for one refusal, so two refused requests with showTip
// give two tips. Without such an entry a notice is shown.
void CSummaryManager::refuseOpen(
    qint64 itemId, int code, const QString &text, const QString &tipText, const TaskSummaryBean &project)
{
    const int tipAt = m_tipItemIds.indexOf(itemId);
    if (tipAt >= 0) {
        m_tipItemIds.removeAt(tipAt);
        datahooks::showTip(tipText);
    } else if (code == 5 || code == 6) {
        // Codes 5 and 6 pass the manager of the project, whom the text asks the user to contact;
        // the other codes pass 0 and no style.
        datahooks::showProjectNotice(text, contactNoticeStyle(), project.manager);
    } else {
        datahooks::showProjectNotice(text, QString(), 0);
    }
    emit signal_response_isgointorw(itemId, code);
}

// Gives the caller one answer: 0 to open, 1 or 2 for a missing task, 3 to 6 for a refusal, or
// kCheckFailed. The checks run in a fixed order, and the first that applies decides.
void CSummaryManager::onResponseIsGoIntoRw(const QVariant &tag, const QVariantMap &reply)
{
    const qint64 itemId = bizrequest::toId(tag);
    const TaskSummaryBean noProject;
    if (!IsResponseOk(reply)) {
        answerFailedCheck(itemId);
        return;
    }
    const QVariantMap data = dataObject(reply);
    if (data.isEmpty()) {
        refuseOpen(itemId, 1, kDeletedText, kDeletedText, noProject);
        return;
    }
    const QVariantMap itemBean = readerutil::toObject(data.value(QStringLiteral("itemBean")));
    if (itemBean.isEmpty()) {
        refuseOpen(itemId, 2, kDeletedText, kDeletedText, noProject);
        return;
    }
    const qint64 me = CUserManager::instance()->currentUserId();
    bool taskMember = false;
    for (const ItemMemberBean &member :
        readerutil::records<ItemMemberBean>(data.value(QStringLiteral("memberList"))))
        taskMember = taskMember || member.personId == me;
    TaskSummaryBean project;
    project.fromMap(readerutil::toObject(data.value(QStringLiteral("taskBean"))));

    if (project.isGetInto == 1) {
        // isGetInto 1 opens the task before the rest is looked at, so neither membership nor the
        // project's state matters then.
        emit signal_response_isgointorw(itemId, 0);
    } else if (!project.participant.contains(me)) {
        const QString text = QStringLiteral("无法访问，因为您已被移出当前项目！");
        refuseOpen(itemId, 3, text, text, project);
    } else if (!taskMember) {
        const QString text = QStringLiteral("无法访问，因为您已被移出当前任务！");
        refuseOpen(itemId, 4, text, text, project);
    } else if (project.isCurrentUserAdmin()) {
        // An administrator is spared only the checks of the project's state below, since
        // membership was tested above: one outside the task gets 4, one inside it gets 0 even at
        // tstate 3.
        emit signal_response_isgointorw(itemId, 0);
    } else if (project.tstate == 3) {
        // Two texts, of which refuseOpen shows one: the longer, with its advice to contact the
        // manager, in the notice, the shorter in the tip.
        refuseOpen(itemId, 5, QStringLiteral("当前项目已经完结，如需操作请联系负责人重启项目！"),
            QStringLiteral("无法访问，当前项目已经完结！"), project);
    } else if (project.tstate == 4 || project.tstate == 5) {
        refuseOpen(itemId, 6, QStringLiteral("当前项目已经中止，如需操作请联系负责人重启项目！"),
            QStringLiteral("无法访问，当前项目已经中止！"), project);
    } else {
        emit signal_response_isgointorw(itemId, 0);
    }
}

// --- my-task replies

void CSummaryManager::onResponseGetMySummary(const QVariant &tag, const QVariantMap &reply)
{
    readMyItemPage(tag, reply, m_myItemList, m_myItemIds, "所有任务-重复任务id：", kMyTasks);
}

void CSummaryManager::onResponseGetMyZXSummary(const QVariant &tag, const QVariantMap &reply)
{
    readMyItemPage(
        tag, reply, m_myManageItemList, m_myManageItemIds, "我执行的-重复任务id：", kMyManagedTasks);
}

// Reads a page into either of the two my-task lists. ids mirrors the ids in list, so that a repeat
// is found without searching the list; the two must be changed together.
void CSummaryManager::readMyItemPage(const QVariant &tag, const QVariantMap &reply,
    QList<ScheduleItemBean> &list, QSet<qint64> &ids, const char *repeatText, int kind)
{
    const QVariant rows = dataObject(reply).value(QStringLiteral("list"));
    // An answer without its list is no empty page: what is shown stays.
    if (!IsResponseOk(reply) || !isArray(rows)) {
        announceListFailure(kind == kMyTasks ? MethodType_GetMyItemList : MethodType_GetMyZXItemList, tag);
        return;
    }
    // A start of 0 begins a new list; a later page is appended to what is there.
    if (tagId(tag, "start") == 0) {
        list.clear();
        ids.clear();
    }
    readerutil::forEachObject(rows, [&](const QVariantMap &row) {
        ScheduleItemBean item;
        item.fromMap(row);
        // Pages can overlap when tasks are added between two requests. If the first page ended
        // with task 20 and the second starts with it, the later row is logged and dropped, and the
        // earlier one keeps its place.
        if (ids.contains(item.id)) {
            qCDebug(lcProjects).noquote() << QString::fromUtf8(repeatText) + QString::number(item.id);
            return;
        }
        ids.insert(item.id);
        list.append(item);
    });
    emit signal_response_wdrwlist(kind);
}

void CSummaryManager::onResponseGetWdrwsTjxx(const QVariant &tag, const QVariantMap &reply)
{
    Q_UNUSED(tag)
    // Counters are kept until an answer carries new ones.
    if (!IsResponseOk(reply) || !readerutil::isObject(reply.value(kDataKey))) {
        logFailure();
        return;
    }
    m_myItemStatistics.fromMap(dataObject(reply));
    emit signal_response_getwdrwstjxx();
}

// --- attachment and evaluation replies

void CSummaryManager::storeAttachment(const QVariantMap &entry)
{
    // The node is built afresh, so one cached under the same id is replaced whole.
    DocumentNode node;
    node.record.fromMap(entry);
    m_arcMap.insert(node.record.id, node);
}

void CSummaryManager::onResponseUploadDoc(const QVariant &tag, const QVariantMap &reply)
{
    if (!IsResponseOk(reply)) {
        qCDebug(lcProjects) << "获取项目文档接口调用失败!";
        return;
    }
    const QVariant data = reply.value(kDataKey);
    if (!isArray(data)) {
        qCDebug(lcProjects) << "获取项目文档数据格式错误!";
        return;
    }
    QVariantList files;
    qint64 itemId = 0;
    readerutil::forEachObject(data, [&](const QVariantMap &entry) {
        storeAttachment(entry);
        QVariantMap file;
        file.insert(QStringLiteral("title"), entry.value(QStringLiteral("title")));
        file.insert(QStringLiteral("arcId"), entry.value(QStringLiteral("id")));
        file.insert(QStringLiteral("spaceFileId"), entry.value(QStringLiteral("resource")));
        for (const char *key : {"exists", "asize", "atype", "privType", "oldId"})
            file.insert(QString::fromLatin1(key), entry.value(QString::fromLatin1(key)));
        files.append(file);
        // Each entry overwrites the id, so the last one names the task; an empty list leaves 0 for
        // signal_response_addrwfjs.
        itemId = readerutil::toInt64(entry.value(QStringLiteral("taskId")));
    });
    emit signal_response_uploaddoc(tag, files);
    emit signal_response_addrwfjs(itemId);
}

void CSummaryManager::onResponseSendOnLineFile(const QVariant &tag, const QVariantMap &reply)
{
    const qint64 itemId = bizrequest::toId(tag);
    if (!IsResponseOk(reply)) {
        qCDebug(lcProjects) << "获取文件夹文档接口调用失败!";
        emit signal_onlineArcResult(itemId, false, ResponseMessage(reply));
        return;
    }
    const QVariant data = reply.value(kDataKey);
    if (!isArray(data)) {
        qCDebug(lcProjects) << "获取文件夹文档数据格式错误!";
    } else {
        readerutil::forEachObject(data, [this](const QVariantMap &entry) { storeAttachment(entry); });
        emit signal_response_addrwfjs(itemId);
    }
    // The service took the files even when it did not list them.
    emit signal_onlineArcResult(itemId, true, QString());
}

void CSummaryManager::onResponseGetDocument(const QVariant &tag, const QVariantMap &reply)
{
    if (!IsResponseOk(reply)) {
        qCDebug(lcProjects) << "获取文件夹文档接口调用失败!";
        return;
    }
    const QVariant dataValue = reply.value(kDataKey);
    // The type is tested before toMap, which would turn a wrong type into an empty map; that would
    // read as a task without attachments and be marked as loaded.
    if (dataValue.userType() != QMetaType::QVariantMap) {
        qCDebug(lcProjects) << "获取文件夹文档数据格式错误!";
        return;
    }
    const QVariantMap data = dataValue.toMap();
    qint64 itemId = bizrequest::toId(tag);
    const QVariant list = data.value(QStringLiteral("list"));
    if (isArray(list)) {
        int counter = 0;
        readerutil::forEachObject(list, [&](const QVariantMap &entry) {
            DocumentNode node;
            node.fromMap(entry, m_arcMap);
            node.order = counter++;
            const qint64 id = node.record.id;
            m_arcMap.insert(id, node);
            // operator[] creates the parent's entry when there is none yet, so that the child's id
            // has a place to go.
            m_arcMap[node.record.parentId].addChildId(id, false);
            // Without a task in the tag, the first entry that names one supplies it.
            if (itemId == 0)
                itemId = node.record.taskId;
        });
    }
    if (itemId == 0)
        return;
    // The task has a node of its own in m_arcMap, keyed by the task's id, which carries the state
    // of its attachment list. It is filled in for an empty list too: a count of 0, and loaded.
    DocumentNode &root = m_arcMap[itemId];
    root.childCount = readerutil::toInt32(data.value(QStringLiteral("count")));
    root.childrenLoaded = true;
    const qint64 summaryId = summaryOfItem(itemId);
    // Loaded attachments are announced as an update of the task. That signal names the group, so
    // it goes out only for a task that is in a cached group.
    if (summaryId != -1)
        emit signal_response_updaterwitem(summaryId, itemId, true);
}

void CSummaryManager::onResponseDeleteArcItem(const QVariant &tag, const QVariantMap &reply)
{
    if (!IsResponseOk(reply)) {
        logFailure();
        return;
    }
    const qint64 documentId = bizrequest::toId(tag);
    m_arcMap.remove(documentId);
    emit signal_response_deleteArcItem(documentId);
}

void CSummaryManager::onResponseEstimateTask(const QVariant &tag, const QVariantMap &reply)
{
    if (!IsResponseOk(reply)) {
        logFailure();
        return;
    }
    const qint64 itemId = bizrequest::toId(tag);
    ActionBean action;
    action.fromMap(dataObject(reply));
    // An evaluation is kept twice: by its own id for findAction and in its task's list for
    // actionsOfItem. A change has to reach both, or the two look-ups disagree.
    m_actionMap.insert(action.id, action);
    m_itemActionMap[itemId].append(action);
    emit signal_response_estimateTask(itemId, action.id);
}

void CSummaryManager::onResponseFindEstimate(const QVariant &tag, const QVariantMap &reply)
{
    if (!IsResponseOk(reply)) {
        logFailure();
        return;
    }
    const qint64 itemId = bizrequest::toId(tag);
    // Collected in a fresh list that then takes the place of the old one, so loading twice does
    // not double the evaluations. m_actionMap is only added to or overwritten.
    QList<ActionBean> actions;
    readerutil::forEachObject(dataObject(reply).value(QStringLiteral("list")), [&](const QVariantMap &entry) {
        ActionBean action;
        action.fromMap(entry);
        m_actionMap.insert(action.id, action);
        actions.append(action);
    });
    m_itemActionMap.insert(itemId, actions);
    emit signal_response_findEstimate(itemId);
}

void CSummaryManager::onResponseUpdateEstimateTask(const QVariant &tag, const QVariantMap &reply)
{
    Q_UNUSED(tag)
    if (!IsResponseOk(reply)) {
        logFailure();
        return;
    }
    ActionBean action;
    action.fromMap(dataObject(reply));
    const qint64 itemId = action.resourceId;
    m_actionMap.insert(action.id, action);
    // A copy, written back only on a match. The changed evaluation moves to the end: of 4, 5, 6 an
    // update of 5 leaves 4, 6, 5. A list that does not hold it stays as it is.
    QList<ActionBean> actions = m_itemActionMap.value(itemId);
    for (int i = 0; i < actions.size(); ++i) {
        if (actions.at(i).id == action.id) {
            actions.removeAt(i);
            actions.append(action);
            m_itemActionMap.insert(itemId, actions);
            break;
        }
    }
    emit signal_response_updateEstimateTask(itemId, action.id);
}

void CSummaryManager::onResponseDeleteEstimateTask(const QVariant &tag, const QVariantMap &reply)
{
    if (!IsResponseOk(reply)) {
        logFailure();
        return;
    }
    // Data of false means that nothing was deleted: both caches stay, and no signal goes out.
    if (!reply.value(kDataKey).toBool())
        return;
    const qint64 actionId = bizrequest::toId(tag);
    // The tag holds only the evaluation's id, so the lists are searched task by task, ending at
    // the first hit.
    for (auto it = m_itemActionMap.begin(); it != m_itemActionMap.end(); ++it) {
        const auto found = std::find_if(
            it->begin(), it->end(), [actionId](const ActionBean &action) { return action.id == actionId; });
        if (found != it->end()) {
            it->erase(found);
            break;
        }
    }
    m_actionMap.remove(actionId);
    emit signal_response_deleteEstimateTask(actionId);
}
