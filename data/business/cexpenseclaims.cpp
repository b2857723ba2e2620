// Reimbursement claims and claim approvers of CExpenseManager.
#include "cexpensemanager.h"

#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/business/businessrequest.h>
#include <data/business/expensereply.h>
#include <data/cachecopy.h>
#include <data/dataconstants.h>
#include <data/datarequest.h>

using datarequest::number;
using expensereply::logFailure;
using expensereply::replyData;

namespace {

// Used for the request header and for the tag of a state change, which onResponsePlspzm reads back
// by the same key.
const QString kTstateKey = QStringLiteral("tstate");

// The headers of the two claim lists of the user; false when a date is
// invalid, which the service cannot take as a range.
bool claimListHeaders(QVariantMap &headers, qint64 taskId, const QDate &start, const QDate &end, int tstate,
    const char *operation)
{
    // Tested before `headers` is touched, so false means an unchanged map and no request. The
    // callers pass that false on, and whoever asked must not wait for an answer.
    if (!start.isValid() || !end.isValid()) {
        qCWarning(lcBusiness) << "CExpenseManager::" << operation << "refused: invalid date" << start << end;
        return false;
    }
    headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    headers.insert(QStringLiteral("startDate"), bizrequest::dayText(start));
    headers.insert(QStringLiteral("endDate"), bizrequest::dayText(end));
    headers.insert(kTstateKey, number(tstate));
    return true;
}

} // namespace

// True means only that the request was handed over, not that the service accepted it. The tag is
// the company id, under which onResponseMyLaunchTrialRecord stores the claims.
bool CExpenseManager::requestListMyLaunchTrialRecord(
    qint64 taskId, const QDate &start, const QDate &end, int tstate)
{
    QVariantMap headers;
    if (!claimListHeaders(headers, taskId, start, end, tstate, "requestListMyLaunchTrialRecord"))
        return false;
    datarequest::post(
        MethodType_MyLaunchTrialRecord, taskId, g_url_taskAccountService_listMyLaunchTrialRecord, headers);
    return true;
}

bool CExpenseManager::requestListMyTrialRecord(
    qint64 taskId, const QDate &start, const QDate &end, int tstate, int asker)
{
    QVariantMap headers;
    if (!claimListHeaders(headers, taskId, start, end, tstate, "requestListMyTrialRecord"))
        return false;
    // Every state: the service takes a missing "tstate" as no filter.
    if (tstate == 0)
        headers.remove(kTstateKey);
    // The tag's shape decides where the answer is kept. For company 5, asker 0 sends the plain id
    // 5 and fills the shared list; asker 2 sends a map holding 5 and 2, and the answer goes to
    // that asker's own entry.
    const QVariant tag = asker == 0
        ? QVariant(taskId)
        : QVariant(QVariantMap {{kTaskIdKey, taskId}, {QStringLiteral("asker"), asker}});
    datarequest::post(MethodType_MyTrialRecord, tag, g_url_taskAccountService_listMyTrialRecord, headers);
    return true;
}

// Each date is optional here: an invalid one leaves its header out instead of refusing the
// request. "tstate" is sent even when it is 0, unlike in requestListMyTrialRecord.
void CExpenseManager::requestListTrialRecord(qint64 taskId, int tstate, const QDate &start, const QDate &end)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    if (start.isValid())
        headers.insert(QStringLiteral("startDate"), toServiceDateTime(serviceDayStart(start)));
    if (end.isValid())
        headers.insert(QStringLiteral("endDate"), toServiceDateTime(serviceDayStart(end)));
    headers.insert(kTstateKey, number(tstate));
    datarequest::post(MethodType_getXmBxjlList, taskId, g_url_taskAccountService_listTrialRecord, headers);
}

void CExpenseManager::requestListRecordByExpenditure(qint64 taskId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    datarequest::post(
        MethodType_getXmWbxzmList, taskId, g_url_taskAccountService_listRecordByExpenditure, headers);
}

// The company travels as a header and the entry ids as the body. The tag holds the company only,
// so the answer signals cannot tell which entries were claimed.
void CExpenseManager::requestSaveTrialRecord(qint64 taskId, const QList<qint64> &entryIds)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    datarequest::post(MethodType_sqbxXmzm, taskId, g_url_taskAccountService_saveTrialRecord, headers,
        bizrequest::idTexts(entryIds));
}

void CExpenseManager::requestListTrialDetailed(qint64 approvalId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("approvalId"), number(approvalId));
    datarequest::post(
        MethodType_TrialDetailed, approvalId, g_url_taskAccountService_listTrialDetailed, headers);
}

void CExpenseManager::requestUpdateApprovalState(qint64 approvalId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("approvalId"), number(approvalId));
    datarequest::post(
        MethodType_UpdateApproval, approvalId, g_url_taskAccountService_updateApprovalState, headers);
}

// The company is not sent to the service; it goes into the tag only, for the answer signals.
void CExpenseManager::requestUpdateApprovalTrialState(qint64 taskId, const QList<qint64> &ids, int tstate)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTstateKey, number(tstate));
    // The tag carries the ids so that onResponsePlspzm can say which claims were changed. They are
    // stored as texts, as in the body, and turned back there: 11 and 12 travel as "11" and "12".
    const QVariantMap tag {
        {kTaskIdKey, taskId}, {QStringLiteral("ids"), bizrequest::idTexts(ids)}, {kTstateKey, tstate}};
    datarequest::post(MethodType_UpdateTrialState, tag, g_url_taskAccountService_updateApprovalTrialState,
        headers, bizrequest::idTexts(ids));
}

// The tag leaves trialType out, so the approver cache has one entry per company, and an answer for
// another type replaces it.
void CExpenseManager::requestListTaskTrialMember(qint64 taskId, int trialType)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    headers.insert(QStringLiteral("trialType"), number(trialType));
    datarequest::post(MethodType_TaskTrialMember, taskId, g_url_taskTeamService_listTaskTrialMember, headers);
}

// The cached approvers are not patched by this request or its answer; trialMembers gives the
// former ones until requestListTaskTrialMember is answered again.
void CExpenseManager::requestEditTaskTrial(qint64 taskId, int trialType, const QList<qint64> &approverIds)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    headers.insert(QStringLiteral("trialType"), number(trialType));
    datarequest::post(MethodType_EditTrialMember, taskId, g_url_taskTeamService_editTaskTrial, headers,
        bizrequest::idTexts(approverIds));
}

// Meant for accepted answers: a missing "list" gives an empty result, not an error. Elements that
// fromMap rejects are dropped, so three elements with one unreadable give two claims.
QList<ApprovalSheetBean> CExpenseManager::readClaims(const QVariantMap &dataMap)
{
    QList<ApprovalSheetBean> claims;
    const QVariantList list = readerutil::toObject(replyData(dataMap)).value(QStringLiteral("list")).toList();
    for (const QVariant &element : list) {
        ApprovalSheetBean claim;
        if (claim.fromMap(readerutil::toObject(element)))
            claims.append(claim);
    }
    return claims;
}

void CExpenseManager::onResponseMyLaunchTrialRecord(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseMyLaunchTrialRecord", dataMap);
        return;
    }
    const qint64 key = bizrequest::toId(tag);
    // Replaces this company's whole list and leaves other companies' lists alone. It must precede
    // the signal, whose receivers may read the cache at once. A refusal has returned above, so the
    // former list stays.
    m_launchedClaimCache.insert(key, readClaims(dataMap));
    emit signal_gettdmyrecord(key);
}

void CExpenseManager::onResponseMyTrialRecord(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseMyTrialRecord", dataMap);
        return;
    }
    // A plain id converts to an empty map, which yields 0 here and so selects the shared list.
    const int asker = tag.toMap().value(QStringLiteral("asker")).toInt();
    if (asker != 0) {
        const qint64 company = bizrequest::tagId(tag, "taskId");
        // One entry per asker, stored with its company. If asker 2 asks for company 5 and then for
        // 8, the second answer replaces the first, and claimsToApprove(5, 2) returns an empty
        // list.
        m_askerClaimCache.insert(asker, qMakePair(company, readClaims(dataMap)));
        emit signal_trialRecordsFor(company, asker);
        return;
    }
    const qint64 key = bizrequest::toId(tag);
    // Only the company answered last is kept, unlike the launched claims. Clearing comes after the
    // refusal check, so a refused answer does not empty the list.
    m_pendingClaimCache.clear();
    m_pendingClaimCache.insert(key, readClaims(dataMap));
    emit signal_gettdmysprecord(key);
}

void CExpenseManager::onResponseTrialDetailed(const QVariant &, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseTrialDetailed", dataMap);
        return;
    }
    // The tag is ignored and nothing is cached: receivers have to recognise the claim from the
    // detail itself.
    TaskTrialDetailedBo detail;
    detail.fromMap(readerutil::toObject(replyData(dataMap)));
    emit signal_trialDetailed(detail);
}

void CExpenseManager::onResponseSqbxXmzm(const QVariant &tag, const QVariantMap &dataMap)
{
    const qint64 key = bizrequest::toId(tag);
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseSqbxXmzm", dataMap);
        // The code becomes 0 when the answer has none or it is not a number. Exactly one of the
        // two signals follows each answer.
        emit signal_sqbxxmzm_failed(
            key, dataMap.value(QStringLiteral("code")).toInt(), ResponseMessage(dataMap));
        return;
    }
    emit signal_sqbxxmzm(key);
}

void CExpenseManager::onResponsePlspzm(const QVariant &tag, const QVariantMap &dataMap)
{
    const QVariantMap asked = tag.toMap();
    const qint64 taskId = bizrequest::toId(asked.value(kTaskIdKey));
    QList<qint64> ids;
    for (const QVariant &id : asked.value(QStringLiteral("ids")).toList())
        ids.append(bizrequest::toId(id));
    const int tstate = asked.value(kTstateKey).toInt();
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponsePlspzm", dataMap);
        emit signal_trialStateResult(taskId, ids, tstate, false, ResponseMessage(dataMap));
        return;
    }
    // Sent on success only, and before the general result; signal_trialStateResult goes out on
    // both outcomes with the ids and state asked for.
    emit signal_plspzm(taskId);
    emit signal_trialStateResult(taskId, ids, tstate, true, QString());
}

void CExpenseManager::onResponseUpdateApproval(const QVariant &tag, const QVariantMap &dataMap)
{
    const bool ok = IsResponseOk(dataMap);
    if (!ok)
        logFailure("onResponseUpdateApproval", dataMap);
    else
        emit signal_updateApproval();
    // Sent on both outcomes with the approval id from the tag, whereas signal_updateApproval above
    // names no claim and means success only.
    emit signal_approvalResubmitted(bizrequest::toId(tag), ok, ok ? QString() : ResponseMessage(dataMap));
}

void CExpenseManager::onResponseGetTaskTrialMember(const QVariant &tag, const QVariantMap &dataMap)
{
    const qint64 key = bizrequest::toId(tag);
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseGetTaskTrialMember", dataMap);
        emit signal_getTaskTrialMemberFailed(key, ResponseMessage(dataMap));
        return;
    }
    // Without this test, an accepted answer lacking its object would overwrite the cached
    // approvers with a bean read from nothing. It counts as a failure instead, with an empty text
    // because the service refused nothing.
    if (!readerutil::isObject(replyData(dataMap))) {
        logFailure("onResponseGetTaskTrialMember", dataMap);
        emit signal_getTaskTrialMemberFailed(key, QString());
        return;
    }
    TrialMembersBean members;
    members.fromMap(readerutil::toObject(replyData(dataMap)));
    m_approverCache.insert(key, members);
    emit signal_getTaskTrialMember(key);
}

void CExpenseManager::onResponseEditTaskTrialMember(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcBusiness) << QStringLiteral("编辑审批人失败!");
        emit signal_editTaskFailed(bizrequest::toId(tag), ResponseMessage(dataMap));
        return;
    }
    emit signal_editTask(bizrequest::toId(tag));
}

// Searches the launched claims of one company only. `out` is written on a match alone, so it keeps
// its former content when false is returned, be it for an unknown company or an unknown approval.
bool CExpenseManager::findLaunchedClaim(ApprovalSheetBean &out, qint64 taskId, qint64 approvalId) const
{
    const auto claims = m_launchedClaimCache.constFind(taskId);
    if (claims == m_launchedClaimCache.constEnd())
        return false;
    for (const ApprovalSheetBean &claim : *claims) {
        if (claim.approvalId == approvalId) {
            out = claim;
            return true;
        }
    }
    return false;
}

QList<ApprovalSheetBean> CExpenseManager::claimsToApprove(qint64 taskId, int asker) const
{
    // The stored company is compared as well, because the entry may hold the asker's claims for
    // another one. An empty result therefore means either no matching answer yet or an answer
    // without claims.
    const auto found = m_askerClaimCache.constFind(asker);
    if (found == m_askerClaimCache.constEnd() || found->first != taskId)
        return {};
    return found->second;
}

bool CExpenseManager::trialMembers(TrialMembersBean &out, qint64 taskId) const
{
    return cachecopy::copyOut(m_approverCache, taskId, out);
}
