/*
 * Builds the manager, wires it to CWebService, and handles its read requests and the state they
 * fill. A request packs its parameters into headers and adds a tag; the matching slot later takes
 * ids from that tag, checks the reply, stores the data in a member and emits a signal. Listeners
 * then read the member, so the store has to come before the signal. A refused reply leaves the
 * stored data as it was. Customer list requests also carry a serial number, by which overtaken
 * answers are dropped. The checked customers are local selections, kept per kind and not changed
 * by any answer.
 */
#include "cxsglmanager.h"

#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/processobjects.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/business/businessrequest.h>
#include <data/cachecopy.h>
#include <data/dataconstants.h>
#include <data/datarequest.h>

using bizrequest::tagId;
using datarequest::number;

namespace {

void logFailure(const char *slot, const QVariantMap &dataMap)
{
    qCDebug(lcBusiness) << "CXsglManager::" << slot << "failed, code" << dataMap.value(QStringLiteral("code"))
                        << ResponseMessage(dataMap);
}

// For a reply that was accepted but whose data has an unexpected type. It is kept apart from
// logFailure because the reply's code and message would say nothing about the cause.
void logFormatError(const char *slot)
{
    qCDebug(lcBusiness) << "CXsglManager::" << slot << "answer data has the wrong format";
}

// If the reply has no "data", this gives an invalid QVariant. The slots that check the type then
// report a format error, while those that go straight to toList() see an empty list.
QVariant replyData(const QVariantMap &dataMap)
{
    return dataMap.value(QStringLiteral("data"));
}

} // namespace

// Creates the manager on first use. The pointer is set before connectSignals() runs, so a call to
// instance() during the wiring gets this same object and does not start a second one.
CXsglManager *CXsglManager::instance()
{
    static CXsglManager *manager = nullptr;
    if (!manager) {
        manager = new CXsglManager;
        manager->connectSignals();
        processobjects::join(
            "CXsglManager", [] { manager->resetForTesting(); },
            [] {
                // Clearing the pointer after the delete lets a later instance() build and connect
                // a new manager instead of returning the destroyed one.
                delete manager;
                manager = nullptr;
            });
    }
    return manager;
}

CXsglManager::CXsglManager()
{
    m_saleRole.memberAuth = 2; // the sales pages compare the role with 2
}

// Must run once per object, as instance() does. Qt does not merge repeated connections, so a
// second run would make every slot fire twice for one answer.
void CXsglManager::connectSignals()
{
    CWebService *s = CWebService::instance();
    datarequest::forwardFailures(this, methodTypesOf(MethodGroup::Sales));
    connectStatistics();
    connect(s, &CWebService::signal_response_getxszykhxxlist, this, &CXsglManager::onResponseGetXszyKhxxList);
    connect(s, &CWebService::signal_response_getxsglrole, this, &CXsglManager::onResponseGetXsglRole);
    connect(s, &CWebService::signal_response_getxsglzrrlist, this, &CXsglManager::onResponseGetXsglZrrList);
    connect(
        s, &CWebService::signal_response_getxsglkhcjrlist, this, &CXsglManager::onResponseGetXsglKhcjrList);
    connect(s, &CWebService::signal_response_listDepartment, this, &CXsglManager::onResponseListDepartment);
    connect(
        s, &CWebService::signal_response_editDepartManager, this, &CXsglManager::onResponseEditDepartManager);
    connect(s, &CWebService::signal_response_uploadExcel, this, &CXsglManager::onResponseUploadExcel);
    // Progress and failure of an upload arrive on signals separate from the reply, so three slots
    // share m_excelUploads to decide which guids are still open.
    connect(s, &CWebService::signal_response_uploadprogress, this, &CXsglManager::onUploadProgress);
    connect(s, &CWebService::signal_response_uploadexception, this, &CXsglManager::onUploadFailed);
    connect(s, &CWebService::signal_response_creatCustomer, this, &CXsglManager::onResponseCreatCustomer);
    connect(s, &CWebService::signal_response_updateCustomer, this, &CXsglManager::onResponseUpdateCustomer);
    connect(s, &CWebService::signal_response_getCustomerInfo, this, &CXsglManager::onResponseGetCustomerInfo);
    connect(
        s, &CWebService::signal_response_addCustomerOrder, this, &CXsglManager::onResponseAddCustomerOrder);
    connect(s, &CWebService::signal_response_customerInDiscs, this, &CXsglManager::onResponseCustomerInDiscs);
    connect(
        s, &CWebService::signal_response_customerPutDiscs, this, &CXsglManager::onResponseCustomerPutDiscs);
    connect(
        s, &CWebService::signal_response_approvalCustomer, this, &CXsglManager::onResponseApprovalCustomer);
    connect(
        s, &CWebService::signal_response_listCustomerLabel, this, &CXsglManager::onResponseListCustomerLabel);
    connect(s, &CWebService::signal_response_listSaleProcess, this, &CXsglManager::onResponseListSaleProcess);
    connect(s, &CWebService::signal_response_allotCustomer, this, &CXsglManager::onResponseAllotCustomer);
    connect(s, &CWebService::signal_response_getxsgldspcountlist, this,
        &CXsglManager::onResponseGetXsglDspCountList);
    connect(s, &CWebService::signal_response_bjqxkhgjjl, this, &CXsglManager::onResponseBjqxKhGjjl);
    // The manager listens to its own failure signal here, turning a request without an answer into
    // the specific failure signal of its action. Other listeners of signal_request_failed still
    // receive it as well.
    connect(this, &CXsglManager::signal_request_failed, this, &CXsglManager::onCustomerListFailed);
}

void CXsglManager::fillItem(qint64, QVariantMap &) { }

void CXsglManager::appendItems(QVariantList &) { }

// Empties the caches and selections but keeps the object and its connections, so pointers to the
// manager stay valid.
void CXsglManager::resetForTesting()
{
    m_departments.clear();
    m_excelUploads.clear();
    m_customerPage = SaleCustomerPage();
    m_saleRole = SaleRoleBean();
    // Assigning a new SaleRoleBean also discards the value set by the constructor, so it has to be
    // set again.
    m_saleRole.memberAuth = 2;
    m_responsiblePersons.clear();
    m_customerCreators.clear();
    m_creatorsByCompany.clear();
    m_customerInfos.clear();
    m_saleProcesses.clear();
    m_customerLabels.clear();
    m_checkedCustomers.clear();
    // The counter m_listSerial is not set back. If request 7 is still open, its state now has no
    // recorded serial and reads as 0, so the late answer is dropped, and the next request gets 8
    // instead of reusing a number.
    m_latestListSerial.clear();
    m_noCheckedCustomers.clear();
    m_pendingApprovalCounts.clear();
}

// --- read requests

void CXsglManager::requestListCustomer(qint64 taskId, const QDate &startDate, const QDate &endDate, int start,
    int pageSize, const QString &labelcode, const QString &searchStr, int state, qint64 memberId)
{
    // Filters that are empty, zero or an invalid date are left out of the headers, so state 0
    // means that no state is sent. The tag still records that 0, because the answer needs it.
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    if (!searchStr.isEmpty())
        headers.insert(QStringLiteral("searchStr"), searchStr);
    if (!labelcode.isEmpty())
        headers.insert(QStringLiteral("labelcode"), labelcode);
    if (state != 0)
        headers.insert(QStringLiteral("state"), number(state));
    if (startDate.isValid())
        headers.insert(QStringLiteral("startDate"), bizrequest::dayText(startDate));
    if (endDate.isValid())
        headers.insert(QStringLiteral("endDate"), bizrequest::dayText(endDate));
    // The two paging values go together: start 0 with pageSize 20 sends both, so the first page
    // still names its start. Only 0 and 0 sends neither.
    if (start != 0 || pageSize != 0) {
        headers.insert(QStringLiteral("start"), number(start));
        headers.insert(QStringLiteral("pageSize"), number(pageSize));
    }
    if (memberId != 0)
        headers.insert(QStringLiteral("memberId"), number(memberId));
    // The tag names the request; the headers carry the token, which has no
    // business in a tag.
    const quint64 serial = ++m_listSerial;
    // The latest serial is kept per state, so lists of different states don't cancel each other.
    // If state 1 is requested with serial 4 and again with 5, answer 4 is dropped, while a request
    // for state 2 with serial 6 leaves 5 valid. It is recorded before the post so that the answer
    // finds it.
    m_latestListSerial.insert(state, serial);
    const QVariantMap tag {{kTaskIdKey, number(taskId)}, {QStringLiteral("state"), number(state)},
        {QStringLiteral("serial"), serial}};
    datarequest::post(MethodType_GetXszyKhxxList, tag, g_url_saleService_listCustomer, headers);
}

// The headers are also the tag, from which the slot returns taskId and codeType. With codeType 0
// the key is missing from both.
void CXsglManager::requestListTab(qint64 taskId, int codeType)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    if (codeType != 0)
        headers.insert(QStringLiteral("codeType"), number(codeType));
    datarequest::post(MethodType_GetXsglRole, headers, g_url_saleService_listTab, headers);
}

// State is sent even when it is 0, unlike in requestListCustomer. The search text comes back
// through the tag, so a listener can tell which search the answer belongs to; nothing here drops
// the answer to an older one.
void CXsglManager::requestListCustomerMember(qint64 taskId, int state, const QString &searchStr)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    if (!searchStr.isEmpty())
        headers.insert(QStringLiteral("searchStr"), searchStr);
    headers.insert(QStringLiteral("state"), number(state));
    datarequest::post(MethodType_GetXsglZrrList, headers, g_url_saleService_listCustomerMember, headers);
}

// The name is sent even when empty. The tag's task id matters beyond the signal: the slot files
// the creators under it.
void CXsglManager::requestListCustomerCreator(qint64 taskId, const QString &name)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    headers.insert(QStringLiteral("name"), name);
    datarequest::postToKindUrl(MethodType_GetXsglKhcjrList, headers, headers);
}

// The tag is the plain task id, not a map, so the slot must read it with toId and not with tagId.
void CXsglManager::requestListDepartment(qint64 taskId, int isGetMemberList)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    headers.insert(QStringLiteral("isGetMemberList"), number(isGetMemberList));
    datarequest::post(MethodType_ListDepartment, taskId, g_url_saleService_listDepartment, headers);
}

// Labels belong to no task, so the request has no tag and its slot ignores that argument.
void CXsglManager::requestListCustomerLabel()
{
    datarequest::postUntagged(
        MethodType_ListCustomerLabel, g_url_saleService_ListCustomerLabel, datarequest::tokenHeaders());
}

// Task id 0 asks without naming a task. The header is then left out, but the tag still holds 0,
// and the slot uses it to decide how much of the cached counts to replace.
void CXsglManager::requestListApprovalRecord(qint64 taskId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    if (taskId != 0)
        headers.insert(kTaskIdKey, number(taskId));
    datarequest::post(MethodType_GetXsglDspCountList, taskId, g_url_saleService_listApprovalRecord, headers);
}

void CXsglManager::requestGetCustomerInfo(qint64 taskId, qint64 id, int state)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    // The header key is "Id" with a capital, while the tag below uses "id". The slot reads the
    // tag, so the two spellings are not interchangeable.
    headers.insert(QStringLiteral("Id"), number(id));
    headers.insert(QStringLiteral("state"), number(state));
    QVariantMap tag;
    tag.insert(kTaskIdKey, number(taskId));
    tag.insert(QStringLiteral("id"), number(id));
    datarequest::post(
        MethodType_GetCustomerInfo, tag, g_url_saleService_getCustomerInfo_GetCustomerInfo, headers);
}

// The customer id is both the parameter and the tag, and it becomes the key under which the answer
// is cached.
void CXsglManager::requestListSaleProcess(qint64 customerId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("customerId"), number(customerId));
    datarequest::post(
        MethodType_ListSaleProcess, number(customerId), g_url_saleService_listSaleProcess, headers);
}

// --- read answers

bool CXsglManager::isLatestListAnswer(const QVariant &tag) const
{
    // A state with no recorded request reads as serial 0, so an answer still carrying serial 7
    // after a reset does not match.
    const int state = static_cast<int>(tagId(tag, "state"));
    return tag.toMap().value(QStringLiteral("serial")).toULongLong() == m_latestListSerial.value(state);
}

// Despite its name, this handles the failures of the change requests too. The type decides how the
// tag is read: the customer list has a map, the other actions a single id, and creating or
// updating needs none. Kinds without a case get no further signal from here.
void CXsglManager::onCustomerListFailed(int type, const QVariant &tag, int code)
{
    // A request that got no answer at all (network, time-out): the dialogs
    // that wait for an action's answer hear it as a refusal, so that none of
    // them waits for ever.
    const QString lost = QStringLiteral("网络异常，请稍后重试");
    switch (type) {
    case MethodType_GetXszyKhxxList:
        // The failure of an overtaken list request is ignored, since a newer request for the same
        // state has taken its place and will report its own outcome.
        if (!isLatestListAnswer(tag))
            return;
        qCDebug(lcBusiness) << "CXsglManager: customer list got no answer, code" << code;
        emit signal_getxszykhxxlistFailed(tagId(tag, "taskId"), static_cast<int>(tagId(tag, "state")), lost);
        break;
    case MethodType_CreatCustomer:
    case MethodType_UpdateCustome:
        emit signal_errorRequest(lost);
        break;
    case MethodType_AllotCustomer:
        emit signal_allotCustomerFailed(bizrequest::toId(tag), lost);
        break;
    case MethodType_CustomerInDiscs:
        emit signal_customerInDiscsFailed(bizrequest::toId(tag), lost);
        break;
    case MethodType_CustomerPutDiscs:
        emit signal_customerPutDiscsFailed(bizrequest::toId(tag), lost);
        break;
    case MethodType_ApprovalCustomer:
        emit signal_approvalCustomerFailed(bizrequest::toId(tag), lost);
        break;
    case MethodType_AddCustomerOrder:
        emit signal_addCustomerOrderFailed(bizrequest::toId(tag), lost);
        break;
    case MethodType_EditDepartManager:
        emit signal_editDepartmentManagerFailed(bizrequest::toId(tag), lost);
        break;
    default:
        break;
    }
}

// The serial is checked before anything else, so an overtaken answer neither replaces the page nor
// reports its refusal. Unlike the other read slots here, this one also signals refusals and format
// errors, so a waiting list view gets an end either way.
void CXsglManager::onResponseGetXszyKhxxList(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!isLatestListAnswer(tag))
        return;
    const qint64 taskId = tagId(tag, "taskId");
    const int state = static_cast<int>(tagId(tag, "state"));
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseGetXszyKhxxList", dataMap);
        const QString message = ResponseMessage(dataMap, QStringLiteral("获取客户列表失败"));
        emit signal_getxszykhxxlistFailed(taskId, state, message);
        return;
    }
    const QVariant data = replyData(dataMap);
    if (!readerutil::isObject(data)) {
        logFormatError("onResponseGetXszyKhxxList");
        emit signal_getxszykhxxlistFailed(taskId, state, QStringLiteral("获取客户列表失败"));
        return;
    }
    const readerutil::MapReader r(data.toMap());
    // There is one page for all states. If state 1 is answered and then state 2, only the rows of
    // state 2 remain, so a listener should take the rows while handling the signal and check its
    // state.
    m_customerPage.count = r.int32("count");
    // Without this, rows of the previous page would stay in front of the new ones, because the
    // reader appends.
    m_customerPage.list.clear();
    r.appendRecords("list", m_customerPage.list);
    emit signal_getxszykhxxlist(taskId, state);
}

// There is one role for all tasks, and the last accepted answer decides it. The signal names the
// task it was requested for.
void CXsglManager::onResponseGetXsglRole(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseGetXsglRole", dataMap);
        return;
    }
    const QVariant data = replyData(dataMap);
    if (!readerutil::isObject(data)) {
        logFormatError("onResponseGetXsglRole");
        return;
    }
    m_saleRole.fromMap(data.toMap());
    emit signal_getxsglrole(tagId(tag, "taskId"), bizrequest::tagText(tag, "codeType"));
}

void CXsglManager::onResponseGetXsglZrrList(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseGetXsglZrrList", dataMap);
        return;
    }
    const QVariant data = replyData(dataMap);
    // The type is checked before the old list is cleared, so a malformed reply leaves the previous
    // persons in place.
    if (data.type() != QVariant::List) {
        logFormatError("onResponseGetXsglZrrList");
        return;
    }
    m_responsiblePersons.clear();
    const QVariantList list = data.toList();
    for (const QVariant &element : list) {
        SaleMemberItem item;
        // These elements are read with fromMemberMap, while the creators, held in the same item
        // type, use fromMap. The two readers must not be swapped.
        item.fromMemberMap(readerutil::toObject(element));
        m_responsiblePersons.append(item);
    }
    emit signal_getxsglzrrlist(tagId(tag, "taskId"), bizrequest::tagText(tag, "searchStr"));
}

void CXsglManager::onResponseGetXsglKhcjrList(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseGetXsglKhcjrList", dataMap);
        return;
    }
    const QVariant data = replyData(dataMap);
    if (data.type() != QVariant::List) {
        logFormatError("onResponseGetXsglKhcjrList");
        return;
    }
    m_customerCreators.clear();
    const QVariantList list = data.toList();
    for (const QVariant &element : list) {
        SaleMemberItem item;
        item.fromMap(readerutil::toObject(element));
        m_customerCreators.append(item);
    }
    // The creators are kept twice: as the latest answer and under their task id. A later answer
    // for another task replaces the first but leaves this entry alone.
    m_creatorsByCompany.insert(tagId(tag, "taskId"), m_customerCreators);
    emit signal_getxsglkhcjrlist(tagId(tag, "taskId"));
}

// The type of the data is not checked. Missing data turns into an empty list, which replaces the
// cached departments of this task and is signalled like any other result.
void CXsglManager::onResponseListDepartment(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseListDepartment", dataMap);
        return;
    }
    const qint64 taskId = bizrequest::toId(tag);
    QList<SaleDepartmentBean> departments;
    const QVariantList list = replyData(dataMap).toList();
    for (const QVariant &element : list) {
        SaleDepartmentBean department;
        department.fromMap(readerutil::toObject(element));
        departments.append(department);
    }
    m_departments.insert(taskId, departments);
    emit signal_departments(taskId);
}

// As with the departments, an accepted reply without a list leaves no labels, and the signal is
// still emitted.
void CXsglManager::onResponseListCustomerLabel(const QVariant &, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseListCustomerLabel", dataMap);
        return;
    }
    m_customerLabels.clear();
    const QVariantList list = replyData(dataMap).toList();
    for (const QVariant &element : list) {
        SaleLabelBean label;
        label.fromMap(readerutil::toObject(element));
        m_customerLabels.append(label);
    }
    emit signal_listCustomerLabel();
}

void CXsglManager::onResponseListSaleProcess(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseListSaleProcess", dataMap);
        return;
    }
    const qint64 customerId = bizrequest::toId(tag);
    QList<BehSummaryBean> processes;
    // Here the records sit one level deeper, in "list" inside the data object. If either level is
    // missing, the result is an empty list for this customer.
    const QVariantList list = readerutil::toObject(replyData(dataMap)).value(QStringLiteral("list")).toList();
    for (const QVariant &element : list) {
        BehSummaryBean process;
        process.fromMap(readerutil::toObject(element));
        processes.append(process);
    }
    m_saleProcesses.insert(customerId, processes);
    emit signal_listSaleProcess(customerId);
}

void CXsglManager::onResponseGetCustomerInfo(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseGetCustomerInfo", dataMap);
        return;
    }
    SaleCustomerBean customer;
    customer.fromMap(readerutil::toObject(replyData(dataMap)));
    // The cache key is the id found in the reply, while the signal carries the id that was
    // requested. customerInfo() therefore finds the record under the replied id.
    m_customerInfos.insert(customer.id, customer);
    emit signal_customerInfo(tagId(tag, "taskId"), tagId(tag, "id"));
}

void CXsglManager::onResponseGetXsglDspCountList(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseGetXsglDspCountList", dataMap);
        return;
    }
    const QVariant data = replyData(dataMap);
    if (data.type() != QVariant::List) {
        logFormatError("onResponseGetXsglDspCountList");
        return;
    }
    const qint64 taskId = bizrequest::toId(tag);
    // A request for one task sets that task to 0 first, because the reply may not mention it. With
    // counts 7:3 and 9:2, an empty reply for task 7 gives 7:0 and 9:2. An answer for task id 0
    // stands for the whole set, so all old counts go.
    if (taskId != 0)
        m_pendingApprovalCounts.insert(taskId, 0);
    else
        m_pendingApprovalCounts.clear();
    // Counts are stored under the task id of each element, not that of the tag. If an id occurs
    // twice, the later count replaces the earlier one.
    readerutil::forEachObject(data, [this](const QVariantMap &element) {
        const readerutil::MapReader r(element);
        m_pendingApprovalCounts.insert(r.int64("taskId"), r.int32("count"));
    });
    emit signal_getxsgldspcountlist(taskId);
}

// --- accessors

bool CXsglManager::customerInfo(qint64 id, SaleCustomerBean &out) const
{
    return cachecopy::copyOut(m_customerInfos, id, out);
}

// Task id 0 asks for the total. With counts 7:3 and 9:2 it returns 5, task 7 alone returns 3, and
// an unknown task 8 returns 0.
int CXsglManager::pendingApprovalCount(qint64 taskId) const
{
    if (taskId != 0)
        return m_pendingApprovalCounts.value(taskId, 0);
    int sum = 0;
    for (int count : m_pendingApprovalCounts)
        sum += count;
    return sum;
}

// Returns a reference to the live selection, not a copy. A kind with nothing recorded gets the
// shared empty map, so that asking does not create an entry. Rows must be added with
// setCustomerChecked: one put into the shared map would appear for every kind that has no map of
// its own.
QMap<qint64, SaleCustomerBean> &CXsglManager::checkedCustomers(int kind)
{
    const auto found = m_checkedCustomers.find(kind);
    if (found == m_checkedCustomers.end())
        return m_noCheckedCustomers;
    return *found;
}

// The first checked row of a kind creates its map. Checking the same customer again replaces the
// stored row, so the selection holds one row per id, in its latest form.
void CXsglManager::setCustomerChecked(int kind, const SaleCustomerBean &row)
{
    m_checkedCustomers[kind].insert(row.id, row);
}

// Looks the kind up with find, because operator[] would create an empty map just to remove
// nothing. An unknown kind or id is ignored.
void CXsglManager::setCustomerUnchecked(int kind, qint64 id)
{
    const auto found = m_checkedCustomers.find(kind);
    if (found != m_checkedCustomers.end())
        found->remove(id);
}

// Empties the selection of this kind only and keeps its entry, so checkedCustomers() goes on
// returning the kind's own map.
void CXsglManager::clearCheckedCustomers(int kind)
{
    const auto found = m_checkedCustomers.find(kind);
    if (found != m_checkedCustomers.end())
        found->clear();
}
