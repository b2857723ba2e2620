// The change requests of CXsglManager and their answers: customers created
// and edited, assigned, taken from and put back into the public pool,
// approved, closed as deals, department managers, call tags and the Excel
// import. None of them touches a cache.
#include "cxsglmanager.h"

#include <core/cwebservice.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/business/businessrequest.h>
#include <data/dataconstants.h>
#include <data/datarequest.h>

using datarequest::number;

namespace {

// Writes one debug line to the lcBusiness category with the code and message of a refused answer.
// The slot name is passed by hand, so it has to be changed together with the name of the calling
// slot.
void logFailure(const char *slot, const QVariantMap &dataMap)
{
    qCDebug(lcBusiness) << "CXsglManager::" << slot << "failed, code" << dataMap.value(QStringLiteral("code"))
                        << ResponseMessage(dataMap);
}

} // namespace

// The map goes out unchanged as the body, so the caller must have filled in all its keys. Its task
// id doubles as the request tag, from which onResponseCreatCustomer gets the id for its signal.
void CXsglManager::requestAddCustomer(const QVariantMap &customer)
{
    datarequest::post(MethodType_CreatCustomer, bizrequest::toId(customer.value(kTaskIdKey)),
        g_url_saleService_addCustomer, datarequest::tokenHeaders(), customer);
}

void CXsglManager::requestUpdateCustomer(const QVariantMap &customer)
{
    datarequest::post(MethodType_UpdateCustome, bizrequest::toId(customer.value(kTaskIdKey)),
        g_url_saleService_updateCustomer, datarequest::tokenHeaders(), customer);
}

// Sends one object per item, with targetId read as the customer. An empty list is not held back
// here: it is posted as an empty body.
void CXsglManager::requestAllotCustomer(qint64 taskId, const QList<SaleAssignItem> &items)
{
    QVariantList body;
    for (const SaleAssignItem &item : items) {
        QVariantMap object;
        object.insert(QStringLiteral("customerId"), number(item.targetId));
        object.insert(QStringLiteral("memberId"), number(item.memberId));
        // An item with id 0 goes out without the key, so the service sees no id instead of the
        // number 0.
        if (item.id != 0)
            object.insert(QStringLiteral("id"), number(item.id));
        body.append(object);
    }
    datarequest::post(
        MethodType_AllotCustomer, taskId, g_url_saleService_allotCustomer, datarequest::tokenHeaders(), body);
}

// The task id travels twice: in the headers for the service, and as the tag for
// onResponseCustomerInDiscs, which passes it on in either outcome. The body is just the list of
// customer ids.
void CXsglManager::requestInDiscs(qint64 taskId, const QList<qint64> &customerIds)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    datarequest::post(MethodType_CustomerInDiscs, number(taskId), g_url_saleService_inDiscs, headers,
        bizrequest::idTexts(customerIds));
}

void CXsglManager::requestPutDiscs(qint64 taskId, const QList<qint64> &customerIds)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    datarequest::post(MethodType_CustomerPutDiscs, number(taskId), g_url_saleService_putDiscs, headers,
        bizrequest::idTexts(customerIds));
}

// Posts the decision in the headers and the ids it applies to in the body. One approvalType covers
// the whole list, so mixed decisions need separate calls.
void CXsglManager::requestApprovalCustomer(qint64 taskId, int approvalType, const QList<qint64> &ids)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    headers.insert(QStringLiteral("approvalType"), number(approvalType));
    QList<qint64> decided;
    // Zero ids are dropped before sending: 5, 0, 7 becomes 5, 7. If nothing is left, the request
    // still goes out with an empty list, and its answer arrives as usual.
    for (qint64 id : ids) {
        if (id != 0)
            decided.append(id);
    }
    datarequest::post(MethodType_ApprovalCustomer, number(taskId), g_url_saleService_approvalCustomer,
        headers, bizrequest::idTexts(decided));
}

// Unlike the pool and approval requests, this one carries the task id in the body and not in the
// headers. The same id is the tag, so the answer can be matched to the task but not to a single
// order.
void CXsglManager::requestAddCustomerOrder(const SaleOrderBean &order)
{
    QVariantMap body;
    body.insert(kTaskIdKey, number(order.taskId));
    body.insert(QStringLiteral("customerId"), number(order.customerId));
    body.insert(QStringLiteral("amount"), formatDouble(order.amount, 2));
    body.insert(QStringLiteral("contractAmount"), formatDouble(order.contractAmount, 2));
    body.insert(QStringLiteral("num"), number(order.num));
    body.insert(QStringLiteral("level"), order.level);
    body.insert(QStringLiteral("remark"), order.remark);
    datarequest::post(MethodType_AddCustomerOrder, order.taskId, g_url_saleService_addCustomerOrder,
        datarequest::tokenHeaders(), body);
}

// Here targetId of a SaleAssignItem means the department, whereas requestAllotCustomer uses it for
// the customer. The optional field differs too: id is sent even when it is 0, and memberId is the
// one left out.
void CXsglManager::requestEditDepartmentManager(qint64 taskId, const QList<SaleAssignItem> &entries)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    QVariantList body;
    for (const SaleAssignItem &entry : entries) {
        QVariantMap object;
        object.insert(QStringLiteral("id"), number(entry.id));
        object.insert(QStringLiteral("departmentId"), number(entry.targetId));
        // Without a member the key is absent, so an entry for department 12 with memberId 0 sends
        // only id and departmentId.
        if (entry.memberId != 0)
            object.insert(QStringLiteral("memberId"), number(entry.memberId));
        body.append(object);
    }
    datarequest::post(
        MethodType_EditDepartManager, taskId, g_url_saleService_editDepartmentManager, headers, body);
}

// The header map serves as the tag as well. onResponseBjqxKhGjjl reads "taskId" from it, so that
// key must stay in the map under this name.
void CXsglManager::requestEditCustomerCallTag(qint64 taskId, int callTag)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    headers.insert(QStringLiteral("tag"), number(callTag));
    datarequest::post(MethodType_BjqxKhGjjl, headers, g_url_saleService_editCustomerCallTag, headers);
}

void CXsglManager::requestReadExcelFile(
    qint64 taskId, const QString &path, const QString &guid, int isContinue, int isCover)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    // Both flags are sent only when set, so a first attempt with 0 and 0 carries neither header.
    if (isContinue != 0)
        headers.insert(QStringLiteral("isContinue"), number(isContinue));
    if (isCover != 0)
        headers.insert(QStringLiteral("isCover"), number(isCover));
    // The upload slots find their request by the keys "guid" and "id" of this inner map. The outer
    // map adds the method type for CWebService, which is called directly here and not through
    // datarequest.
    QVariantMap tag;
    tag.insert(QStringLiteral("guid"), guid);
    tag.insert(QStringLiteral("id"), number(taskId));
    QVariantMap callTag;
    callTag.insert(QStringLiteral("type"), static_cast<int>(MethodType_UpLoadExcel));
    callTag.insert(QStringLiteral("tag"), tag);
    // The guid is recorded before the upload starts, because onUploadProgress and onUploadFailed
    // ignore a guid that is not in the set.
    m_excelUploads.insert(guid);
    CWebService::instance()->callUploadFile(
        callTag, g_url_saleService_readExcelFile, headers, QStringList {path});
}

// A refusal goes to signal_errorRequest, which updates use as well and which carries only the
// message. A listener can't tell from it which task or which of the two actions was refused.
void CXsglManager::onResponseCreatCustomer(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseCreatCustomer", dataMap);
        emit signal_errorRequest(ResponseMessage(dataMap));
        return;
    }
    emit signal_creatCustomer(bizrequest::toId(tag));
}

void CXsglManager::onResponseUpdateCustomer(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseUpdateCustomer", dataMap);
        emit signal_errorRequest(ResponseMessage(dataMap));
        return;
    }
    emit signal_updateCustomer(bizrequest::toId(tag));
}

// Success and refusal both carry the task id from the tag, so a dialog can ignore answers for
// another task. The failure signal is also emitted by onCustomerListFailed when no answer arrives.
void CXsglManager::onResponseAllotCustomer(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseAllotCustomer", dataMap);
        emit signal_allotCustomerFailed(bizrequest::toId(tag), ResponseMessage(dataMap));
        return;
    }
    emit signal_allotCustomer(bizrequest::toId(tag));
}

void CXsglManager::onResponseCustomerInDiscs(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseCustomerInDiscs", dataMap);
        emit signal_customerInDiscsFailed(bizrequest::toId(tag), ResponseMessage(dataMap));
        return;
    }
    emit signal_customerInDiscs(bizrequest::toId(tag));
}

void CXsglManager::onResponseCustomerPutDiscs(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseCustomerPutDiscs", dataMap);
        emit signal_customerPutDiscsFailed(bizrequest::toId(tag), ResponseMessage(dataMap));
        return;
    }
    emit signal_customerPutDiscs(bizrequest::toId(tag));
}

void CXsglManager::onResponseApprovalCustomer(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseApprovalCustomer", dataMap);
        emit signal_approvalCustomerFailed(bizrequest::toId(tag), ResponseMessage(dataMap));
        return;
    }
    emit signal_approvalCustomer(bizrequest::toId(tag));
}

void CXsglManager::onResponseAddCustomerOrder(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseAddCustomerOrder", dataMap);
        emit signal_addCustomerOrderFailed(bizrequest::toId(tag), ResponseMessage(dataMap));
        return;
    }
    emit signal_addCustomerOrder(bizrequest::toId(tag));
}

// The tag is the bare task id given by requestEditDepartmentManager. The cached departments stay
// as they were, so a listener that wants the new managers has to request the list again.
void CXsglManager::onResponseEditDepartManager(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseEditDepartManager", dataMap);
        emit signal_editDepartmentManagerFailed(bizrequest::toId(tag), ResponseMessage(dataMap));
        return;
    }
    emit signal_editDepartmentManager(bizrequest::toId(tag));
}

// A refusal ends in the log and emits no signal, so a caller must not wait for one.
void CXsglManager::onResponseBjqxKhGjjl(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseBjqxKhGjjl", dataMap);
        return;
    }
    emit signal_response_bjqxkhgjjl(bizrequest::tagId(tag, "taskId"));
}

void CXsglManager::onResponseUploadExcel(const QVariant &tag, const QVariantMap &dataMap)
{
    // The import dialog reads the outcome, an error included, from the reply.
    m_excelUploads.remove(bizrequest::tagText(tag, "guid"));
    // The reply is passed on whole and unchecked, with no separate failure signal for a refused
    // import. The guid has already left the set, so later progress for it is ignored.
    emit signal_uploadExcel(bizrequest::tagId(tag, "id"), dataMap);
}

// The progress signal is filtered by guid, so that only an upload started by requestReadExcelFile
// and not yet finished is reported.
void CXsglManager::onUploadProgress(const QVariant &tag, qlonglong bytesSent, qlonglong bytesTotal)
{
    const QString guid = bizrequest::tagText(tag, "guid");
    if (m_excelUploads.contains(guid))
        emit signal_excelUploadProgress(guid, bytesSent, bytesTotal);
}

// Taking the guid out of the set doubles as the test: a second failure for the same guid, or one
// that follows the reply, finds nothing and emits nothing.
void CXsglManager::onUploadFailed(const QVariant &tag)
{
    const QString guid = bizrequest::tagText(tag, "guid");
    if (m_excelUploads.remove(guid))
        emit signal_excelUploadFailed(guid);
}
