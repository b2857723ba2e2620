/*
 * Turns work-hour and approval calls into tagged posts, and the web service's answers into cached
 * records and signals. A request puts its values as texts on top of the token headers and posts
 * them with a tag; the matching reply slot gets the tag back, takes its cache key or ids from it,
 * decodes the data and emits. Initiated approvals, approval pages, month records and record dates
 * stay in maps for the accessors, while day records, edits and state changes are only passed on by
 * signal. The connections are made by instance(), so every use has to start there.
 */
#include "capprovalmanager.h"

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
#include <data/datarequest.h>

using datarequest::number;

namespace {

// Logs a refused answer at debug level and emits nothing; a slot that has to tell its page about
// the refusal does so itself.
void logFailure(const char *slot, const QVariantMap &dataMap)
{
    qCDebug(lcBusiness) << "CApprovalManager::" << slot << "failed, code"
                        << dataMap.value(QStringLiteral("code")) << ResponseMessage(dataMap);
}

QVariant replyData(const QVariantMap &dataMap)
{
    return dataMap.value(QStringLiteral("data"));
}

// Gives one record per element, in reply order, with no filtering and no merging of duplicates.
QList<WorkHourRecord> readRecords(const QVariantList &list)
{
    QList<WorkHourRecord> records;
    for (const QVariant &element : list) {
        WorkHourRecord record;
        record.fromMap(readerutil::toObject(element));
        records.append(record);
    }
    return records;
}

// The headers of the two paging requests: the caller's filters, the token,
// start and pageSize. Filter values go out as texts.
QVariantMap pagingHeaders(const ApprovalQuery &query, int start, int pageSize)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(query.companyId));
    // An unset day is left out entirely, because dayText() would turn it into an empty header
    // value.
    if (query.day.isValid())
        headers.insert(QStringLiteral("attendanceStr"), bizrequest::dayText(query.day));
    if (query.from.isValid())
        headers.insert(QStringLiteral("startTime"), bizrequest::dayText(query.from));
    if (query.to.isValid())
        headers.insert(QStringLiteral("endTime"), bizrequest::dayText(query.to));
    // Zero and negative states send no filter, whereas memberId below is left out only when it is
    // exactly 0.
    if (query.recordType > 0)
        headers.insert(QStringLiteral("recordType"), number(query.recordType));
    if (query.memberId != 0)
        headers.insert(QStringLiteral("memberPid"), number(query.memberId));
    headers.insert(QStringLiteral("start"), number(start));
    headers.insert(QStringLiteral("pageSize"), number(pageSize));
    return headers;
}

} // namespace

// Creates the manager on the first call and registers two callbacks with processobjects: one
// empties the caches, the other deletes the object. The second also nulls the pointer, so a later
// call builds a new manager instead of returning a dangling one. The lambdas can use manager
// without a capture because it is static.
CApprovalManager *CApprovalManager::instance()
{
    static CApprovalManager *manager = nullptr;
    if (!manager) {
        manager = new CApprovalManager;
        // Connected before any caller gets the pointer, so no request can go out whose answer
        // would find no slot.
        manager->connectSignals();
        processobjects::join(
            "CApprovalManager", [] { manager->resetForTesting(); },
            [] {
                delete manager;
                manager = nullptr;
            });
    }
    return manager;
}

// Runs once per manager; a second run would double the connections, and each answer would be
// handled twice.
void CApprovalManager::connectSignals()
{
    CWebService *s = CWebService::instance();
    // Covers the method types of the Approvals group, so a new request kind has to belong to that
    // group for its failures to be forwarded.
    datarequest::forwardFailures(this, methodTypesOf(MethodGroup::Approvals));
    connect(s, &CWebService::signal_response_findMyInitiateApproval, this,
        &CApprovalManager::onResponseFindMyInitiateApproval);
    connect(
        s, &CWebService::signal_response_findMyApproval, this, &CApprovalManager::onResponseFindMyApproval);
    connect(s, &CWebService::signal_response_getMonthApproval, this,
        &CApprovalManager::onResponseGetMonthApproval);
    connect(s, &CWebService::signal_response_gettdytjjllist, this,
        &CApprovalManager::onResponseGetTaskRecordDates);
    connect(s, &CWebService::signal_response_updateRecord, this, &CApprovalManager::onResponseUpdateRecord);
    connect(s, &CWebService::signal_response_gettdxmrgslist, this, &CApprovalManager::onResponseDayRecords);
    connect(
        s, &CWebService::signal_response_edittdxmrgslist, this, &CApprovalManager::onResponseEditTaskRecord);
}

// The counter m_approvalRequests is deliberately not among the cleared members: numbers keep
// rising, so an answer still under way from before the reset carries a number no later request
// reuses. With the map of latest numbers empty, value() gives 0, and as numbering starts at 1 that
// answer is dropped.
void CApprovalManager::resetForTesting()
{
    m_initiatedApprovals.clear();
    m_approvalPages.clear();
    m_latestApprovalRequest.clear();
    m_monthApprovals.clear();
    m_taskRecordDates.clear();
}

// --- requests

bool CApprovalManager::requestEditTaskRecord(
    qint64 taskId, const QString &attendanceStr, const QList<WorkHourEntry> &entries)
{
    // The whole body is built before anything is posted, so one entry with an invalid date stops
    // the request without a partial filing. An empty entries list passes the loop and is posted as
    // an empty array.
    QVariantList body;
    for (const WorkHourEntry &entry : entries) {
        // The days of instants, as the service counts days (UTC+8): a record's
        // date read from the service is its day there, whatever the zone here.
        const QString createDay = bizrequest::dayText(serviceDay(entry.createDate));
        const QString updateDay = bizrequest::dayText(serviceDay(entry.updateDate));
        const QString recordDay = bizrequest::dayText(serviceDay(entry.recordDate));
        if (createDay.isEmpty() || updateDay.isEmpty() || recordDay.isEmpty()) {
            qCWarning(lcBusiness) << "CApprovalManager::requestEditTaskRecord refused: entry" << entry.id
                                  << "has an invalid date";
            return false;
        }
        QVariantMap object;
        object.insert(QStringLiteral("id"), number(entry.id));
        object.insert(kTaskIdKey, number(entry.taskId));
        object.insert(QStringLiteral("creatorId"), number(entry.creatorId));
        object.insert(QStringLiteral("updateId"), number(entry.updateId));
        // Six significant digits without trailing zeros: 7.5 goes out as 7.5, 8 as 8, and 22/3 as
        // 7.33333.
        object.insert(QStringLiteral("manHaur"), QString::number(static_cast<double>(entry.manHaur), 'g', 6));
        object.insert(QStringLiteral("recordCode"), entry.recordCode);
        object.insert(QStringLiteral("createDate"), createDay);
        object.insert(QStringLiteral("updateDate"), updateDay);
        object.insert(QStringLiteral("recordDate"), recordDay);
        body.append(object);
    }
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    headers.insert(QStringLiteral("attendanceStr"), attendanceStr);
    // The plain taskId is the tag; signal_taskRecordEdited hands it back as the owner.
    datarequest::post(
        MethodType_EditTdxmRgsList, taskId, g_url_taskMemberService_editTaskRecord, headers, body);
    return true;
}

void CApprovalManager::requestGetTaskRecordDates(qint64 taskId, int year, int month)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    headers.insert(QStringLiteral("year"), number(year));
    headers.insert(QStringLiteral("month"), number(month));
    // The tag is taskId alone, so the days are cached per task without their year and month;
    // taskRecordDates() shows the answer that arrived last.
    datarequest::post(MethodType_GetTdYtjjlList, taskId, g_url_taskMemberService_getTaskRecordDates, headers);
}

void CApprovalManager::requestFindPageTaskRecord(qint64 taskId, const QString &attendanceStr, int isApproval)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    headers.insert(QStringLiteral("attendanceStr"), attendanceStr);
    headers.insert(QStringLiteral("isApproval"), number(isApproval));
    // The tag keeps taskId as a number while the header carries it as text; tagId() reads either
    // form.
    const QVariantMap tag {{kTaskIdKey, taskId}, {QStringLiteral("attendanceStr"), attendanceStr}};
    datarequest::post(MethodType_GetTdxmRgsList, tag, g_url_taskMemberService_findPageTaskRecord, headers);
}

// The literal has to match kTaskIdKey, under which requestFindPageTaskRecord stored the owner.
qint64 CApprovalManager::pageTagOwner(const QVariant &tag)
{
    return bizrequest::tagId(tag, "taskId");
}

QString CApprovalManager::pageTagDay(const QVariant &tag)
{
    return bizrequest::tagText(tag, "attendanceStr");
}

void CApprovalManager::requestFindPageMyApproval(const ApprovalQuery &query, int start, int pageSize)
{
    const qint64 company = query.companyId;
    // One counter numbers the requests of all companies, but each answer is compared with its own
    // company's entry. If company 7 asks twice and gets 4 and 5, its entry holds 5 and the answer
    // tagged 4 is dropped; company 8's request 6 does not affect that.
    m_latestApprovalRequest.insert(company, ++m_approvalRequests);
    const QVariantMap tag {
        {QStringLiteral("company"), company}, {QStringLiteral("request"), m_approvalRequests}};
    datarequest::post(MethodType_FindMyApproval, tag, g_url_taskMemberService_findPageMyApproval,
        pagingHeaders(query, start, pageSize));
}

void CApprovalManager::requestFindPageMyInitiateApproval(const ApprovalQuery &query, int start, int pageSize)
{
    // No request number is kept here: each accepted answer replaces the company's list in the
    // order the answers arrive.
    datarequest::post(MethodType_FindMyInitiateApproval, query.companyId,
        g_url_taskMemberService_findPageMyInitiateApproval, pagingHeaders(query, start, pageSize));
}

void CApprovalManager::requestGetMyApprovalDates(qint64 taskId, int year, int month)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    headers.insert(QStringLiteral("year"), number(year));
    headers.insert(QStringLiteral("month"), number(month));
    datarequest::post(
        MethodType_GetMonthApproval, taskId, g_url_taskMemberService_getMyApprovalDates, headers);
}

void CApprovalManager::requestUpdateRecordType(const QList<qint64> &recordIds, int recordType)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("recordType"), number(recordType));
    // The tag brings the records back with the answer, so that the page can
    // tell whose decision was taken or refused.
    const QVariantMap tag {{QStringLiteral("recordIds"), bizrequest::idTexts(recordIds)},
        {QStringLiteral("recordType"), recordType}};
    // The ids go out twice as texts: in the body for the service, and in the tag for
    // onResponseUpdateRecord, which turns them back into numbers.
    datarequest::post(MethodType_UpdateRecord, tag, g_url_taskMemberService_updateRecordType, headers,
        bizrequest::idTexts(recordIds));
}

// --- answers

void CApprovalManager::onResponseFindMyInitiateApproval(const QVariant &tag, const QVariantMap &dataMap)
{
    // A refusal keeps the list cached earlier and emits no signal.
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseFindMyInitiateApproval", dataMap);
        return;
    }
    const qint64 key = bizrequest::toId(tag);
    // The records sit in the list field of the data object. A missing field reads as an empty
    // list, which then replaces the cached one.
    m_initiatedApprovals.insert(
        key, readRecords(readerutil::toObject(replyData(dataMap)).value(QStringLiteral("list")).toList()));
    emit signal_findMyInitiateApproval(key);
}

void CApprovalManager::onResponseFindMyApproval(const QVariant &tag, const QVariantMap &dataMap)
{
    const qint64 key = bizrequest::toId(tag.toMap().value(QStringLiteral("company")));
    // The number is compared before the answer's code is looked at, so even the refusal of an
    // outdated request is dropped, without a log line.
    if (tag.toMap().value(QStringLiteral("request")).toULongLong() != m_latestApprovalRequest.value(key))
        return;
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseFindMyApproval", dataMap);
        return;
    }
    WorkHourPage page;
    page.fromMap(readerutil::toObject(replyData(dataMap)));
    // Stored before the emit, because a directly connected slot reads approvalPage() while the
    // signal is running.
    m_approvalPages.insert(key, page);
    emit signal_findMyApproval(key);
}

void CApprovalManager::onResponseGetMonthApproval(const QVariant &tag, const QVariantMap &dataMap)
{
    // Cleared before the check, unlike the initiated approvals: a refusal leaves the cache empty,
    // and an accepted answer leaves just its own key. Once an answer for task 9 has come,
    // monthApprovals(7) is empty.
    m_monthApprovals.clear();
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseGetMonthApproval", dataMap);
        return;
    }
    const qint64 key = bizrequest::toId(tag);
    m_monthApprovals.insert(key, readRecords(replyData(dataMap).toList()));
    emit signal_getMonthApproval(key);
}

void CApprovalManager::onResponseGetTaskRecordDates(const QVariant &tag, const QVariantMap &dataMap)
{
    // Emptied for a refusal too, so the days of an earlier task or month do not linger.
    m_taskRecordDates.clear();
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseGetTaskRecordDates", dataMap);
        return;
    }
    const qint64 key = bizrequest::toId(tag);
    QList<QDate> dates;
    const QVariantList list = replyData(dataMap).toList();
    // An element not in yyyy-MM-dd form becomes an invalid QDate and stays in the list, which is
    // therefore as long as the reply.
    for (const QVariant &element : list)
        dates.append(QDate::fromString(element.toString(), QStringLiteral("yyyy-MM-dd")));
    m_taskRecordDates.insert(key, dates);
    emit signal_getTaskRecordDates(key);
}

void CApprovalManager::onResponseUpdateRecord(const QVariant &tag, const QVariantMap &dataMap)
{
    // Ids and state are read before the check because both outcomes report them.
    QList<qint64> ids;
    for (const QVariant &id : tag.toMap().value(QStringLiteral("recordIds")).toList())
        ids.append(bizrequest::toId(id));
    const int recordType = tag.toMap().value(QStringLiteral("recordType")).toInt();
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseUpdateRecord", dataMap);
        emit signal_updateRecordResult(ids, recordType, false, ResponseMessage(dataMap));
        return;
    }
    // This signal carries no data and marks success only; the result signal after it goes out for
    // either outcome. No cached record is changed here, so a page has to request its lists again
    // to see the new state.
    emit signal_updateRecord();
    emit signal_updateRecordResult(ids, recordType, true, QString());
}

// Emits once for each answer, accepted or not, so a waiting dialog hears back either way; a
// refusal carries a page that was never filled. Nothing is cached.
void CApprovalManager::onResponseDayRecords(const QVariant &tag, const QVariantMap &dataMap)
{
    WorkHourPage page;
    const bool ok = IsResponseOk(dataMap);
    if (ok)
        page.fromMap(readerutil::toObject(dataMap.value(QStringLiteral("data"))));
    else
        logFailure("onResponseDayRecords", dataMap);
    emit signal_dayRecords(
        pageTagOwner(tag), pageTagDay(tag), ok, page, ok ? QString() : ResponseMessage(dataMap));
}

void CApprovalManager::onResponseEditTaskRecord(const QVariant &tag, const QVariantMap &dataMap)
{
    const bool ok = IsResponseOk(dataMap);
    if (!ok)
        logFailure("onResponseEditTaskRecord", dataMap);
    emit signal_taskRecordEdited(bizrequest::toId(tag), ok, ok ? QString() : ResponseMessage(dataMap));
}

bool CApprovalManager::approvalPage(qint64 key, WorkHourPage &out) const
{
    return cachecopy::copyOut(m_approvalPages, key, out);
}
