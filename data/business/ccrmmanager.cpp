/*
 * Keeps the customers and industries of each task, along with countries, provinces and dictionary
 * entries, in caches that follow the service. Requests carry a tag where the answer needs one; the
 * reply slots decode the answer, update the caches and signal the result. Changes to an industry
 * are carried into the cached customers, and a saved or deleted customer leads to new list
 * requests. m_changes is told of each saved or deleted customer and consulted when a customer list
 * arrives, so the order of noting, requesting and storing matters.
 */
#include "ccrmmanager.h"

#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/processobjects.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/business/businessrequest.h>
#include <data/dataconstants.h>
#include <data/datarequest.h>

using bizrequest::tagId;
using datarequest::number;

namespace {

const QString kCustomerIdKey = QStringLiteral("customerId");
// The dictionary type whose arrival is announced by signal_industry.
const QString kIndustryType = QStringLiteral("T00009");
// The tag key of a visibility change: the customer's id.
const QString kVisibilityKey = QStringLiteral("visibilityOf");

// Debug output only; accepted() pairs it with a signal where the page has to hear of the refusal.
void logFailure(const char *slot, const QVariantMap &dataMap)
{
    qCDebug(lcBusiness) << "CCrmManager::" << slot << "failed, code" << dataMap.value(QStringLiteral("code"))
                        << ResponseMessage(dataMap);
}

QVariant replyData(const QVariantMap &dataMap)
{
    return dataMap.value(QStringLiteral("data"));
}

// The empty JSON object some requests carry as their body.
QVariant emptyObject()
{
    return QVariantMap();
}

// Linear search that gives the first match, or -1 when there is none, which callers test before
// they index. T needs an accessible id member comparable with a qint64.
template <typename T>
int indexOfId(const QList<T> &list, qint64 id)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).id == id)
            return i;
    }
    return -1;
}

} // namespace

// Creates, connects and registers the manager on the first call, in that order, so it is never
// handed out unconnected. The second callback nulls the pointer after the delete, and a later call
// then starts over with a new manager.
CCrmManager *CCrmManager::instance()
{
    static CCrmManager *manager = nullptr;
    if (!manager) {
        manager = new CCrmManager;
        manager->connectSignals();
        processobjects::join(
            "CCrmManager", [] { manager->resetForTesting(); },
            [] {
                delete manager;
                manager = nullptr;
            });
    }
    return manager;
}

// Queued signals copy their arguments by registered type, so both beans are registered before the
// first one can be sent. The names have to equal the type names used in the signal signatures.
CCrmManager::CCrmManager()
{
    qRegisterMetaType<TaskCustomerBean>("TaskCustomerBean");
    qRegisterMetaType<TaskIndustryBean>("TaskIndustryBean");
}

void CCrmManager::connectSignals()
{
    CWebService *s = CWebService::instance();
    // Limited to the method types of the Crm group; a request kind outside it would not have its
    // failures forwarded here.
    datarequest::forwardFailures(this, methodTypesOf(MethodGroup::Crm));
    connect(s, &CWebService::signal_addIndustry, this, &CCrmManager::onResponseAddIndustry);
    connect(s, &CWebService::signal_deleteIndustry, this, &CCrmManager::onResponseDeleteIndustry);
    connect(s, &CWebService::signal_findIndustryList, this, &CCrmManager::onResponseFindIndustryList);
    connect(s, &CWebService::signal_updateIndustry, this, &CCrmManager::onResponseUpdateIndustry);
    connect(s, &CWebService::signal_getCountry, this, &CCrmManager::onResponseGetCountry);
    connect(s, &CWebService::signal_getDictioncry, this, &CCrmManager::onResponseGetDictioncry);
    connect(s, &CWebService::signal_getCity, this, &CCrmManager::onResponseGetCity);
    connect(s, &CWebService::signal_addCustomer, this, &CCrmManager::onResponseAddCustomer);
    connect(s, &CWebService::signal_deleteCustomer, this, &CCrmManager::onResponseDeleteCustomer);
    connect(s, &CWebService::signal_findTaskCustomer, this, &CCrmManager::onResponseFindTaskCustomer);
    connect(s, &CWebService::signal_findCustomerInfo, this, &CCrmManager::onResponseFindCustomerInfo);
    connect(s, &CWebService::signal_getkhzlbgjllist, this, &CCrmManager::onResponseCustomerProcess);
    connect(s, &CWebService::signal_response_getdepartmentkjxlist, this,
        &CCrmManager::onResponseDepartmentVisibility);
}

// The gate for slots whose page must hear of a refusal. True lets the slot go on; false means that
// the failure is already logged and signal_request_refused sent with the request kind, the
// unchanged tag and the service's text, so the slot just returns.
bool CCrmManager::accepted(int type, const QVariant &tag, const QVariantMap &dataMap, const char *slot)
{
    if (IsResponseOk(dataMap))
        return true;
    logFailure(slot, dataMap);
    emit signal_request_refused(type, tag, ResponseMessage(dataMap));
    return false;
}

void CCrmManager::fillItem(qint64, QVariantMap &) { }

void CCrmManager::appendItems(QVariantList &) { }

// The ticket counter is left alone, so a save made after the reset cannot get the number of one
// still under way. The notes in m_changes go together with the customers they refer to.
void CCrmManager::resetForTesting()
{
    m_industryCache.clear();
    m_customerCache.clear();
    m_countryCache.clear();
    m_provinceCache.clear();
    m_dictionaryCache.clear();
    m_changes.clear();
}

// --- requests

void CCrmManager::requestAddIndustry(qint64 taskId, const QString &name)
{
    // The owning task travels in the body as resourceId; the reply slot files the new industry
    // under the resourceId of the answer, not under the tag.
    const QVariantMap industry {
        {QStringLiteral("resourceId"), number(taskId)}, {QStringLiteral("name"), name}};
    datarequest::post(MethodType_AddIndustry, taskId, g_url_taskCRMService_addIndustry,
        datarequest::tokenHeaders(), industry);
}

void CCrmManager::requestDelIndustryById(qint64 taskId, qint64 industryId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("industryId"), number(industryId));
    // The reply slot needs both ids: the task to find the cached lists, the industry to find what
    // to remove from them.
    QVariantMap tag;
    tag.insert(kTaskIdKey, taskId);
    tag.insert(QStringLiteral("industryId"), industryId);
    datarequest::post(
        MethodType_DelIndustry, tag, g_url_taskCRMService_delIndustryById, headers, emptyObject());
}

void CCrmManager::requestUpdateIndustryName(qint64 taskId, qint64 industryId, const QString &name)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("industryId"), number(industryId));
    headers.insert(QStringLiteral("name"), name);
    // The answer is filed under the company.
    const QVariantMap tag {{kTaskIdKey, number(taskId)}, {QStringLiteral("industryId"), number(industryId)},
        {QStringLiteral("name"), name}};
    datarequest::post(
        MethodType_UpdateIndustryName, tag, g_url_taskCRMService_updateIndustryName, headers, emptyObject());
}

// Each save takes the next number, so saves under way at the same time can be told apart: after
// ticket 4 they get 5 and 6, and signal_customerSaved returns the number of the one answered. The
// caller has to keep the returned ticket to recognise its own save.
qint64 CCrmManager::postCustomerForm(const QString &url, const QVariantMap &form)
{
    // The service answers an update like an add; one reply path serves both.
    const qint64 ticket = ++m_lastTicket;
    datarequest::post(MethodType_AddCustomer, QVariantMap {{QStringLiteral("ticket"), ticket}}, url,
        datarequest::tokenHeaders(), form);
    return ticket;
}

qint64 CCrmManager::requestAddCustomer(const QVariantMap &form)
{
    return postCustomerForm(g_url_taskCRMService_addCustomer, form);
}

qint64 CCrmManager::requestUpdateCustomer(const QVariantMap &form)
{
    return postCustomerForm(g_url_taskCRMService_updateCustomer, form);
}

void CCrmManager::requestDelCustomer(qint64 taskId, qint64 customerId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    headers.insert(kCustomerIdKey, number(customerId));
    // The headers double as the tag, so the reply slot finds taskId and customerId under the same
    // keys, as texts that tagId() turns back into numbers.
    datarequest::post(MethodType_DelCustomer, headers, g_url_taskCRMService_delCustomer, headers);
}

void CCrmManager::requestFindPageTaskCustomer(qint64 taskId, int start, int pageSize)
{
    // A task id of 0 sends nothing, so onResponseAddCustomer can pass on the answer's taskId
    // without testing it first.
    if (taskId == 0)
        return;
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("start"), number(start));
    headers.insert(QStringLiteral("pageSize"), number(pageSize));
    headers.insert(kTaskIdKey, number(taskId));
    // The tag is made from the headers by m_changes.stamp(). The reply slot reads the task from it
    // and, through ChangeOrder::askedAt(), the point at which the list was asked for.
    datarequest::post(MethodType_FindTaskCustomer, m_changes.stamp(headers),
        g_url_taskCRMService_findPageTaskCustomer, headers);
}

void CCrmManager::requestFindCustomerInfo(qint64 taskId, qint64 customerId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    headers.insert(kCustomerIdKey, number(customerId));
    datarequest::post(MethodType_FindCustomerInfo, taskId, g_url_taskCRMService_findCustomerInfo, headers);
}

void CCrmManager::requestFindTaskCustomerProcess(qint64 customerId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kCustomerIdKey, number(customerId));
    // Tagged with the customer, because signal_customerProcess names the customer and the slot
    // takes the id from nowhere else.
    datarequest::post(
        MethodType_GetKhzlBgjlList, customerId, g_url_taskCRMService_findTaskCustomerProcess, headers);
}

void CCrmManager::requestFindIndustryOutLine(qint64 taskId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    datarequest::post(MethodType_FindIndustryList, taskId, g_url_taskCRMService_findIndustryOutLine, headers,
        emptyObject());
}

void CCrmManager::requestGetCountriesList()
{
    // No tag is needed: the answer fills the single country cache, which has no key.
    datarequest::postUntagged(MethodType_GetCountry, g_url_SystemService_getCountriesList,
        datarequest::tokenHeaders(), emptyObject());
}

void CCrmManager::requestFindDictionaryListByType(const QString &typeStr)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("typeStr"), typeStr);
    // The type is also the tag, which tells the reply slot which cached entries to rebuild.
    datarequest::post(MethodType_GetDictioncry, typeStr, g_url_SystemService_findDictionaryListByType,
        headers, emptyObject());
}

// The argument is ignored: the request names no province, and cityList() picks one from the cache
// afterwards.
void CCrmManager::requestGetAllCitys(const QString &)
{
    datarequest::postUntagged(
        MethodType_GetCity, g_url_SystemService_getAllCitys, datarequest::tokenHeaders(), emptyObject());
}

void CCrmManager::requestFindDepartmentList(qint64 taskId, qint64 customerId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    headers.insert(kCustomerIdKey, number(customerId));
    // The headers serve as the tag here as well; the reply slot reads customerId from it.
    datarequest::post(
        MethodType_GetDepartmentKjxList, headers, g_url_taskDepartmentService_findDepartmentList, headers);
}

void CCrmManager::requestEditCustomerSeeArthrityBean(qint64 customerId, const QList<qint64> &departmentIds)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kCustomerIdKey, number(customerId));
    // Answered on the saves' reply signal; the tag's key tells the two apart.
    datarequest::post(MethodType_EditCustomerSee, QVariantMap {{kVisibilityKey, customerId}},
        g_url_taskCRMService_editCustomerSeeArthrityBean, headers, bizrequest::idTexts(departmentIds));
}

// --- answers

void CCrmManager::onResponseAddIndustry(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!accepted(MethodType_AddIndustry, tag, dataMap, "onResponseAddIndustry"))
        return;
    TaskIndustryBean bean;
    bean.fromMap(readerutil::toObject(replyData(dataMap)));
    // operator[] creates the list when the task has none, so an industry added to a task not
    // loaded yet stands alone there until onResponseFindIndustryList replaces the list.
    QList<TaskIndustryBean> &industries = m_industryCache[bean.resourceId];
    // A list answer that already held the new industry may have arrived first; replacing by id
    // keeps it from showing twice.
    const int index = indexOfId(industries, bean.id);
    if (index >= 0)
        industries[index] = bean;
    else
        industries.append(bean);
    emit signal_addindustry(bean);
}

void CCrmManager::onResponseDeleteIndustry(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!accepted(MethodType_DelIndustry, tag, dataMap, "onResponseDeleteIndustry"))
        return;
    const qint64 taskId = tagId(tag, "taskId");
    const qint64 industryId = tagId(tag, "industryId");
    // find() is used instead of operator[] so that a task without a cached list does not gain an
    // empty one.
    const auto industries = m_industryCache.find(taskId);
    if (industries != m_industryCache.end()) {
        const int index = indexOfId(*industries, industryId);
        if (index >= 0)
            industries->removeAt(index);
    }
    // The customers filed under the deleted industry leave the cache with it.
    const auto customers = m_customerCache.find(taskId);
    if (customers != m_customerCache.end()) {
        // Runs backwards because removeAt(i) moves the later elements down. With matches at 2 and
        // 3, a forward loop would remove 2, shift 3 into its place and step past it.
        for (int i = customers->size() - 1; i >= 0; --i) {
            if (customers->at(i).industryId == industryId)
                customers->removeAt(i);
        }
    }
    // Both lists are announced, even when neither was cached, since the deletion can touch both.
    emit signal_findIndustryList(taskId);
    emit signal_findTaskCustomer(taskId);
}

void CCrmManager::onResponseFindIndustryList(const QVariant &tag, const QVariantMap &dataMap)
{
    // A refusal is only logged: the cached industries stay and no signal goes out.
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseFindIndustryList", dataMap);
        return;
    }
    const qint64 taskId = bizrequest::toId(tag);
    QList<TaskIndustryBean> industries;
    const QVariantList list = replyData(dataMap).toList();
    for (const QVariant &element : list) {
        TaskIndustryBean bean;
        bean.fromMap(readerutil::toObject(element));
        // The task asked for overrides the resourceId read from the element, so each bean agrees
        // with the key it is cached under.
        bean.resourceId = taskId;
        industries.append(bean);
    }
    m_industryCache.insert(taskId, industries);
    emit signal_findIndustryList(taskId);
}

void CCrmManager::onResponseUpdateIndustry(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!accepted(MethodType_UpdateIndustryName, tag, dataMap, "onResponseUpdateIndustry"))
        return;
    const qint64 taskId = tagId(tag, "taskId");
    TaskIndustryBean bean;
    bean.fromMap(readerutil::toObject(replyData(dataMap)));
    const auto industries = m_industryCache.find(taskId);
    if (industries != m_industryCache.end()) {
        const int index = indexOfId(*industries, bean.id);
        if (index >= 0) {
            // The customer count is carried over from the cached bean; otherwise replacing the
            // bean would set it to whatever the rename's answer holds.
            bean.customerNum = industries->at(index).customerNum;
            (*industries)[index] = bean;
            // Sent only when the industry was found in the cache, whereas signal_findTaskCustomer
            // below follows every accepted rename.
            emit signal_updateIndustry(bean);
        }
    }
    const auto customers = m_customerCache.find(taskId);
    if (customers != m_customerCache.end()) {
        // Each customer holds its own copy of the industry name, so the rename has to be written
        // into every customer of that industry.
        for (TaskCustomerBean &customer : *customers) {
            if (customer.industryId == bean.id)
                customer.industryName = bean.name;
        }
    }
    emit signal_findTaskCustomer(taskId);
}

void CCrmManager::onResponseGetCountry(const QVariant &, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseGetCountry", dataMap);
        return;
    }
    // Cleared only after the check, so a refusal keeps the earlier countries. No signal is sent
    // when the new ones are in place.
    m_countryCache.clear();
    const QVariantList list = replyData(dataMap).toList();
    for (const QVariant &element : list) {
        CountryBean country;
        country.fromMap(readerutil::toObject(element));
        m_countryCache.append(country);
    }
}

void CCrmManager::onResponseGetDictioncry(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!accepted(MethodType_GetDictioncry, tag, dataMap, "onResponseGetDictioncry"))
        return;
    // An answer without the list leaves the cached entries as they are.
    if (replyData(dataMap).type() != QVariant::List) {
        qCDebug(lcBusiness) << "CCrmManager:: onResponseGetDictioncry answer without a list";
        emit signal_request_refused(MethodType_GetDictioncry, tag, QString());
        return;
    }
    // The type asked for is rebuilt from this answer alone.
    const auto asked = m_dictionaryCache.find(tag.toString());
    // Without this, asking twice for a type would append its entries a second time. clear()
    // empties the list but keeps the map entry, so an accepted empty list leaves the type without
    // entries.
    if (asked != m_dictionaryCache.end())
        asked->clear();
    QString lastType;
    const QVariantList list = replyData(dataMap).toList();
    for (const QVariant &element : list) {
        DictionaryBean entry;
        entry.fromMap(readerutil::toObject(element));
        // Filed under the entry's own type, which also creates the list for a type seen for the
        // first time.
        m_dictionaryCache[entry.type].append(entry);
        lastType = entry.type;
    }
    // Only the type of the last entry counts. An empty list leaves lastType empty, so no signal
    // follows.
    if (lastType == kIndustryType)
        emit signal_industry();
}

void CCrmManager::onResponseGetCity(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!accepted(MethodType_GetCity, tag, dataMap, "onResponseGetCity"))
        return;
    // toList() would turn missing data into an empty list, and signal_getCity would then report
    // success. The type test keeps the two cases apart and reports a refusal without a text.
    if (replyData(dataMap).type() != QVariant::List) {
        qCDebug(lcBusiness) << "CCrmManager:: onResponseGetCity answer without a list";
        emit signal_request_refused(MethodType_GetCity, tag, QString());
        return;
    }
    const QVariantList list = replyData(dataMap).toList();
    for (const QVariant &element : list) {
        ProvinceCityBean province;
        province.fromMap(readerutil::toObject(element));
        // Provinces are merged by code: known ones stay as cached, cities included, and only new
        // codes are appended. As appended ones are searched too, a code that comes twice in one
        // answer is also kept once. If 11 and 12 are cached and the answer brings 12 and 13, the
        // cache ends with 11, 12, 13.
        bool known = false;
        for (const ProvinceCityBean &cached : qAsConst(m_provinceCache)) {
            if (cached.code == province.code) {
                known = true;
                break;
            }
        }
        if (!known)
            m_provinceCache.append(province);
    }
    emit signal_getCity();
}

void CCrmManager::onResponseAddCustomer(const QVariant &tag, const QVariantMap &dataMap)
{
    // This test has to come before accepted(): otherwise a refused visibility change would be
    // reported as a refused save, and an accepted one would be decoded as a customer.
    if (tag.toMap().contains(kVisibilityKey)) {
        onResponseEditCustomerSee(tag, dataMap);
        return;
    }
    if (!accepted(MethodType_AddCustomer, tag, dataMap, "onResponseAddCustomer"))
        return;
    TaskCustomerBean bean;
    bean.fromMap(readerutil::toObject(replyData(dataMap)));
    // Noted before the new list is requested below, so that the stamp of that request is taken
    // after the change.
    m_changes.changed(bean.id);
    emit signal_customerSaved(tagId(tag, "ticket"), bean);
    // The cache is not touched here; the saved customer enters it with this list, asked for from
    // the start with a page size of 999. The industries are fetched again because their
    // customerNum may have changed.
    requestFindPageTaskCustomer(bean.taskId, 0, 999);
    requestFindIndustryOutLine(bean.taskId);
}

void CCrmManager::onResponseDeleteCustomer(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!accepted(MethodType_DelCustomer, tag, dataMap, "onResponseDeleteCustomer"))
        return;
    const qint64 taskId = tagId(tag, "taskId");
    const qint64 customerId = tagId(tag, "customerId");
    // Noted so that a list asked for before the deletion can be recognised as older when it
    // arrives.
    m_changes.changed(customerId);
    // Sent while the customer is still cached, so a directly connected slot can look it up with
    // findCustomer(). The list signal follows once the customer has been removed.
    emit signal_customerDeleted(taskId, customerId);
    const auto customers = m_customerCache.find(taskId);
    if (customers != m_customerCache.end()) {
        const int index = indexOfId(*customers, customerId);
        if (index >= 0)
            customers->removeAt(index);
        // Only a task with a cached list gets this signal, whether or not the customer was in it.
        emit signal_findTaskCustomer(taskId);
    }
    requestFindIndustryOutLine(taskId);
}

void CCrmManager::onResponseFindTaskCustomer(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseFindTaskCustomer", dataMap);
        return;
    }
    const qint64 taskId = tagId(tag, "taskId");
    QList<TaskCustomerBean> customers;
    const QVariantList list = readerutil::toObject(replyData(dataMap)).value(QStringLiteral("list")).toList();
    for (const QVariant &element : list) {
        TaskCustomerBean customer;
        customer.fromMap(readerutil::toObject(element));
        // An entry whose taskId is 0 is left out of the cache.
        if (customer.taskId != 0)
            customers.append(customer);
    }
    // Has to run before the insert, because it is given the list cached so far, which the insert
    // overwrites. The stamp matters when, say, a list is asked for, customer 5 is deleted, and the
    // list then arrives still holding customer 5.
    m_changes.keepChanges(customers, m_customerCache.value(taskId), ChangeOrder::askedAt(tag),
        [](const TaskCustomerBean &customer) { return customer.id; });
    m_customerCache.insert(taskId, customers);
    emit signal_findTaskCustomer(taskId);
}

void CCrmManager::onResponseFindCustomerInfo(const QVariant &, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseFindCustomerInfo", dataMap);
        return;
    }
    // No cache is written and the tag is not used: the signal alone carries the details to the
    // page.
    TaskCustomerBean customer;
    customer.fromMap(readerutil::toObject(replyData(dataMap)));
    emit signal_findCustomerInfo(customer);
}

void CCrmManager::onResponseEditCustomerSee(const QVariant &tag, const QVariantMap &dataMap)
{
    // The literal has to match kVisibilityKey, under which the request stored the customer's id.
    if (accepted(MethodType_EditCustomerSee, tag, dataMap, "onResponseEditCustomerSee"))
        emit signal_customerSeeEdited(tagId(tag, "visibilityOf"));
}

// Sends one signal per answer: the entries when accepted, or an empty list with the service's text
// when refused. The entries are not cached, so a page that misses the signal has to ask again.
void CCrmManager::onResponseCustomerProcess(const QVariant &tag, const QVariantMap &dataMap)
{
    const bool ok = IsResponseOk(dataMap);
    QList<BehSummaryBean> entries;
    if (ok) {
        // The lambda holds a reference to the local entries, so it may only be called while this
        // slot is running.
        readerutil::forEachObject(
            readerutil::toObject(dataMap.value(QStringLiteral("data"))).value(QStringLiteral("list")),
            [&entries](const QVariantMap &map) {
                BehSummaryBean entry;
                entry.fromMap(map);
                entries.append(entry);
            });
    } else {
        logFailure("onResponseCustomerProcess", dataMap);
    }
    emit signal_customerProcess(
        bizrequest::toId(tag), ok, entries, ok ? QString() : ResponseMessage(dataMap));
}

void CCrmManager::onResponseDepartmentVisibility(const QVariant &tag, const QVariantMap &dataMap)
{
    const bool ok = IsResponseOk(dataMap);
    QList<MemberGroupBean> departments;
    if (ok) {
        // One map serves all departments of this answer and is dropped at the end of the block;
        // the signal carries the departments only.
        QMap<qint64, PersonBean> persons;
        readerutil::forEachObject(
            readerutil::toObject(dataMap.value(QStringLiteral("data"))).value(QStringLiteral("list")),
            [&departments, &persons](const QVariantMap &map) {
                MemberGroupBean department;
                department.fromMap(map, persons);
                departments.append(department);
            });
    } else {
        logFailure("onResponseDepartmentVisibility", dataMap);
    }
    // Sent for a refusal as well, with no departments, so ok has to be read before an empty list
    // is taken to mean that there are none.
    emit signal_departmentVisibility(
        tagId(tag, "customerId"), ok, departments, ok ? QString() : ResponseMessage(dataMap));
}

// --- accessors

QList<ProvinceCityBean> CCrmManager::cityList(const QString &provinceCode) const
{
    // An unknown code and a cache that has not been filled yet give the same empty list;
    // signal_getCity tells when an answer has been merged.
    for (const ProvinceCityBean &province : m_provinceCache) {
        if (province.code == provinceCode)
            return province.citys;
    }
    return {};
}

// Searches the lists of all cached tasks, since the caller has only the industry's id, and stops
// at the first match. out may be null when only the existence matters, and it stays untouched when
// the result is false.
bool CCrmManager::findIndustry(qint64 industryId, TaskIndustryBean *out) const
{
    for (const QList<TaskIndustryBean> &industries : m_industryCache) {
        const int index = indexOfId(industries, industryId);
        if (index >= 0) {
            if (out)
                *out = industries.at(index);
            return true;
        }
    }
    return false;
}

// Works like findIndustry() on the customer lists. False means that the customer is in no cached
// list, not that the service does not know it.
bool CCrmManager::findCustomer(qint64 customerId, TaskCustomerBean *out) const
{
    for (const QList<TaskCustomerBean> &customers : m_customerCache) {
        const int index = indexOfId(customers, customerId);
        if (index >= 0) {
            if (out)
                *out = customers.at(index);
            return true;
        }
    }
    return false;
}
