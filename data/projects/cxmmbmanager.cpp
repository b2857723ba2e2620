/*
 * Sends requests about templates and their categories to the web service and keeps the answers in
 * one shared object. Each request method posts headers together with a tag, and the matching
 * onResponse slot checks the answer, updates m_categories or m_detail where there is something to
 * store, and emits a signal. Listeners then read the stored data through templatesOfCategory and
 * templateDetail. Templates are stored inside their category's entry, so a category must already
 * be held when the answer with its templates arrives.
 */
#include "cxmmbmanager.h"

#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/processobjects.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <data/business/businessrequest.h>
#include <data/datahooks.h>
#include <data/datarequest.h>

using datarequest::number;

namespace {

const QString kIdKey = QStringLiteral("id");
const QString kClassIdKey = QStringLiteral("classId");
const QString kNameKey = QStringLiteral("name");

void logFailure(const char *slot, const QVariantMap &dataMap)
{
    qCDebug(lcBusiness) << "CXmmbManager::" << slot << "failed, code" << dataMap.value(QStringLiteral("code"))
                        << ResponseMessage(dataMap);
}

QVariant replyData(const QVariantMap &dataMap)
{
    return dataMap.value(QStringLiteral("data"));
}

// A missing key yields an invalid QVariant and so gives false, while an empty list gives true. The
// list slots rely on this to tell "no list came" from "the list is empty".
bool isArray(const QVariant &value)
{
    return value.userType() == QMetaType::QVariantList;
}

// Returns the position of the first entry with this id, or -1 for none, so callers can change or
// remove the entry in place. With ids 3 and 7, looking for 7 gives 1 and looking for 9 gives -1.
int indexOfCategory(const QList<TemplateCategoryInfo> &categories, qint64 id)
{
    for (int i = 0; i < categories.size(); ++i) {
        if (categories.at(i).id == id)
            return i;
    }
    return -1;
}

} // namespace

CXmmbManager *CXmmbManager::instance()
{
    // A static pointer rather than a static object, so the callback below can delete the manager
    // and a later call can build a new one. Being static, it is usable in the lambdas without a
    // capture.
    static CXmmbManager *manager = nullptr;
    if (!manager) {
        manager = new CXmmbManager;
        // Runs once per object; a second run would connect each slot again and handle every answer
        // twice.
        manager->connectSignals();
        // The first callback clears the data but keeps the object and its connections. The second
        // destroys the object and must null the pointer, or instance() would hand out a deleted
        // manager.
        processobjects::join(
            "CXmmbManager", [] { manager->resetForTesting(); },
            [] {
                delete manager;
                manager = nullptr;
            });
    }
    return manager;
}

void CXmmbManager::connectSignals()
{
    CWebService *s = CWebService::instance();
    datarequest::forwardFailures(this, methodTypesOf(MethodGroup::Templates));
    // Turns failed list requests into signal_xmmblistfailed, the signal the list slots also emit
    // for unusable answers, so listeners need to watch just one signal for both cases.
    connect(this, &CXmmbManager::signal_request_failed, this, [this](int type, const QVariant &tag, int) {
        switch (type) {
        case MethodType_GetXmmbGrmbLmList:
        case MethodType_GetXmmbXtmbLmList:
        case MethodType_GetXmmbAllLmList:
            // These requests concern no single category, so the class id is 0.
            emit signal_xmmblistfailed(type, 0);
            break;
        case MethodType_GetXmmbGrmbList:
        case MethodType_GetXmmbXtmbList:
            // The tag is the classId given to the request, so a failed load for category 12 is
            // reported with 12.
            emit signal_xmmblistfailed(type, bizrequest::toId(tag));
            break;
        default:
            break;
        }
    });
    connect(s, &CWebService::signal_response_addxmmbclass, this, &CXmmbManager::onResponseAddXmmbClass);
    connect(s, &CWebService::signal_response_editxmmbclass, this, &CXmmbManager::onResponseEditXmmbClass);
    connect(s, &CWebService::signal_response_deletexmmbclass, this, &CXmmbManager::onResponseDeleteXmmbClass);
    connect(
        s, &CWebService::signal_response_getxmmbgrmblmlist, this, &CXmmbManager::onResponseGetXmmbGrmbLmList);
    connect(
        s, &CWebService::signal_response_getxmmbXtmblmlist, this, &CXmmbManager::onResponseGetXmmbXtmbLmList);
    connect(
        s, &CWebService::signal_response_getxmmballlmlist, this, &CXmmbManager::onResponseGetXmmbAllLmList);
    connect(s, &CWebService::signal_response_addxmmb, this, &CXmmbManager::onResponseAddXmmb);
    connect(s, &CWebService::signal_response_editxmmb, this, &CXmmbManager::onResponseEditXmmb);
    connect(s, &CWebService::signal_response_editxmmblm, this, &CXmmbManager::onResponseEditXmmbLm);
    connect(s, &CWebService::signal_response_deletexmmb, this, &CXmmbManager::onResponseDeleteXmmb);
    connect(s, &CWebService::signal_response_getxmmbinfo, this, &CXmmbManager::onResponseGetXmmbInfo);
    connect(s, &CWebService::signal_response_getxmmbgrmblist, this, &CXmmbManager::onResponseGetXmmbGrmbList);
    connect(s, &CWebService::signal_response_getxmmbxtmblist, this, &CXmmbManager::onResponseGetXmmbXtmbList);
    connect(s, &CWebService::signal_response_xmtoxmmb, this, &CXmmbManager::onResponseXmToXmmb);
}

void CXmmbManager::resetForTesting()
{
    m_categories = CategoryLists();
    m_detail = TemplateDetail();
}

// --- requests

void CXmmbManager::requestAddXmmbClass(const QString &name)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kNameKey, name);
    // The tag is the name, but the answering slot ignores it and takes the id and name from the
    // answer's data.
    datarequest::postToKindUrl(MethodType_AddXmmbClass, name, headers);
}

void CXmmbManager::requestEditXmmbClass(qint64 classId, const QString &name)
{
    QVariantMap headers = datarequest::tokenHeaders();
    // The key is "Id" here and "id" in the template requests. QVariantMap keys are case-sensitive,
    // so kIdKey can't stand in for it.
    headers.insert(QStringLiteral("Id"), number(classId));
    headers.insert(kNameKey, name);
    datarequest::postToKindUrl(MethodType_EditXmmbClass, headers, headers);
}

void CXmmbManager::requestDeleteXmmbClass(qint64 classId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("Id"), number(classId));
    datarequest::postToKindUrl(MethodType_DeleteXmmbClass, classId, headers);
}

void CXmmbManager::requestGetXmmbGrmbLmList()
{
    datarequest::postToKindUrl(MethodType_GetXmmbGrmbLmList, 0, datarequest::tokenHeaders());
}

void CXmmbManager::requestGetXmmbXtmbLmList()
{
    datarequest::postToKindUrl(MethodType_GetXmmbXtmbLmList, 0, datarequest::tokenHeaders());
}

void CXmmbManager::requestGetXmmbAllLmList()
{
    datarequest::postToKindUrl(MethodType_GetXmmbAllLmList, 0, datarequest::tokenHeaders());
}

void CXmmbManager::requestAddXmmb(qint64 classId, const QString &name)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kClassIdKey, number(classId));
    headers.insert(kNameKey, name);
    datarequest::postToKindUrl(MethodType_AddXmmb, headers, headers);
}

void CXmmbManager::requestEditXmmb(qint64 id, const QList<TemplateGroup> &groups, const QString &newName,
    qint64 classId, bool scheduleEdited)
{
    QVariantMap headers = datarequest::tokenHeaders();
    // An id of 0 is left out of the headers, and thereby out of the tag too, since the same map
    // serves as both.
    if (id != 0)
        headers.insert(kIdKey, number(id));
    headers.insert(QStringLiteral("newName"), newName);
    headers.insert(kClassIdKey, number(classId));
    headers.insert(
        QStringLiteral("scheduleEdited"), scheduleEdited ? QStringLiteral("true") : QStringLiteral("false"));

    // Builds one object per group, in the given order, each with its items nested inside. A group
    // with id 5, name "A" and one item with id 0 and name "x" becomes {id 5, name A, itemList
    // [{name x}]}: zero ids are omitted at both levels.
    QVariantList body;
    for (const TemplateGroup &group : groups) {
        QVariantMap groupObject;
        if (group.id != 0)
            groupObject.insert(kIdKey, number(group.id));
        groupObject.insert(kNameKey, group.name);
        QVariantList items;
        for (const TemplateItem &item : group.itemList) {
            QVariantMap itemObject;
            if (item.id != 0)
                itemObject.insert(kIdKey, number(item.id));
            itemObject.insert(kNameKey, item.name);
            items.append(itemObject);
        }
        // Must follow the item loop: insert stores a copy, so items appended afterwards would not
        // reach the group. A group without items still carries an empty itemList.
        groupObject.insert(QStringLiteral("itemList"), items);
        body.append(groupObject);
    }
    // The headers double as the tag, which lets onResponseEditXmmb read back "id" and "classId".
    datarequest::postToKindUrl(MethodType_EditXmmb, headers, headers, body);
}

void CXmmbManager::requestEditXmmbLm(qint64 id, qint64 classId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kIdKey, number(id));
    headers.insert(kClassIdKey, number(classId));
    // The tag is the whole map, because the answering slot needs both the template id and the
    // class id.
    datarequest::postToKindUrl(MethodType_EditXmmbLm, headers, headers);
}

void CXmmbManager::requestDeleteXmmb(qint64 id)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kIdKey, number(id));
    // The tag is the bare id, not a map, so the answering slot must read it with toId and not
    // tagId. Tag and reader have to change together.
    datarequest::postToKindUrl(MethodType_DeleteXmmb, id, headers);
}

void CXmmbManager::requestGetXmmbInfo(qint64 id)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kIdKey, number(id));
    datarequest::postToKindUrl(MethodType_GetXmmbInfo, id, headers);
}

void CXmmbManager::requestGetXmmbGrmbList(qint64 classId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kClassIdKey, number(classId));
    datarequest::postToKindUrl(MethodType_GetXmmbGrmbList, classId, headers);
}

void CXmmbManager::requestGetXmmbXtmbList(qint64 classId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kClassIdKey, number(classId));
    datarequest::postToKindUrl(MethodType_GetXmmbXtmbList, classId, headers);
}

void CXmmbManager::requestXmToXmmb(qint64 id, const QString &name, qint64 classId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kIdKey, number(id));
    headers.insert(kNameKey, name);
    headers.insert(kClassIdKey, number(classId));
    datarequest::postToKindUrl(MethodType_XmToXmmb, headers, headers);
}

// --- answers

void CXmmbManager::onResponseAddXmmbClass(const QVariant &, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseAddXmmbClass", dataMap);
        return;
    }
    // The answer's data is read as a TemplateInfo just for its id and name, which become a new
    // personal category at the end of the list.
    TemplateInfo info;
    info.fromMap(readerutil::toObject(replyData(dataMap)));
    TemplateCategoryInfo category;
    category.id = info.id;
    category.name = info.name;
    m_categories.personal.append(category);
    emit signal_getxmmblmlist();
}

void CXmmbManager::onResponseEditXmmbClass(const QVariant &, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseEditXmmbClass", dataMap);
        return;
    }
    TemplateInfo info;
    info.fromMap(readerutil::toObject(replyData(dataMap)));
    // A known category is renamed in place, which keeps its templateList; an unknown id is
    // appended as a new entry. With ids 3 and 7 held, an answer for 7 renames index 1, and one for
    // 9 adds a third entry.
    const int index = indexOfCategory(m_categories.personal, info.id);
    if (index >= 0) {
        m_categories.personal[index].name = info.name;
    } else {
        TemplateCategoryInfo category;
        category.id = info.id;
        category.name = info.name;
        m_categories.personal.append(category);
    }
    emit signal_getxmmblmlist();
}

void CXmmbManager::onResponseDeleteXmmbClass(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseDeleteXmmbClass", dataMap);
        return;
    }
    // The id comes from the request's tag, not from the answer.
    const qint64 classId = bizrequest::toId(tag);
    const int index = indexOfCategory(m_categories.personal, classId);
    // Removal comes before both signals, so listeners already see the shortened list. The signals
    // go out even if the category was not held.
    if (index >= 0)
        m_categories.personal.removeAt(index);
    emit signal_getxmmblmlist();
    emit signal_deletexmmblm(classId);
}

void CXmmbManager::onResponseGetXmmbGrmbLmList(const QVariant &, const QVariantMap &dataMap)
{
    // An answer without its list is no empty list: the categories stay.
    if (!IsResponseOk(dataMap) || !isArray(replyData(dataMap))) {
        logFailure("onResponseGetXmmbGrmbLmList", dataMap);
        emit signal_xmmblistfailed(MethodType_GetXmmbGrmbLmList, 0);
        return;
    }
    // Replaces the whole list, so templates that readTemplates stored in the old entries go with
    // it. The system categories are untouched.
    m_categories.personal = readerutil::records<TemplateCategoryInfo>(replyData(dataMap));
    emit signal_getxmmblmlist();
}

void CXmmbManager::onResponseGetXmmbXtmbLmList(const QVariant &, const QVariantMap &dataMap)
{
    // An answer without its list is no empty list: the categories stay.
    if (!IsResponseOk(dataMap) || !isArray(replyData(dataMap))) {
        logFailure("onResponseGetXmmbXtmbLmList", dataMap);
        emit signal_xmmblistfailed(MethodType_GetXmmbXtmbLmList, 0);
        return;
    }
    // Replaces the system categories alone; an empty list in the answer empties them.
    m_categories.system = readerutil::records<TemplateCategoryInfo>(replyData(dataMap));
    emit signal_getxmmblmlist();
}

void CXmmbManager::onResponseGetXmmbAllLmList(const QVariant &, const QVariantMap &dataMap)
{
    const QVariantMap data = readerutil::toObject(replyData(dataMap));
    // Both lists must be present before either is assigned, so an answer with just one of them
    // changes nothing and counts as a failure.
    if (!IsResponseOk(dataMap) || !isArray(data.value(QStringLiteral("sysTemplateClass")))
        || !isArray(data.value(QStringLiteral("personalTemplateClass")))) {
        logFailure("onResponseGetXmmbAllLmList", dataMap);
        emit signal_xmmblistfailed(MethodType_GetXmmbAllLmList, 0);
        return;
    }
    m_categories.system
        = readerutil::records<TemplateCategoryInfo>(data.value(QStringLiteral("sysTemplateClass")));
    m_categories.personal
        = readerutil::records<TemplateCategoryInfo>(data.value(QStringLiteral("personalTemplateClass")));
    // Emitted once, after both assignments, so listeners never see a new system list beside an old
    // personal one.
    emit signal_getxmmblmlist();
}

void CXmmbManager::onResponseAddXmmb(const QVariant &, const QVariantMap &dataMap)
{
    // Success stores nothing and emits nothing; m_categories learns of the new template only from
    // a later list answer.
    if (!IsResponseOk(dataMap))
        logFailure("onResponseAddXmmb", dataMap);
}

void CXmmbManager::onResponseEditXmmb(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseEditXmmb", dataMap);
        // Passes the service's message on to listeners, together with the id from the request's
        // tag.
        emit signal_xmmbrefused(MethodType_EditXmmb, bizrequest::tagId(tag, "id"), ResponseMessage(dataMap));
        return;
    }
    // Reports the ids that were sent: a request for template 8 in class 3 emits (8, 3). The stored
    // lists are not changed here, so they keep the old entry until loaded again.
    emit signal_editxmmb(bizrequest::tagId(tag, "id"), bizrequest::tagId(tag, "classId"));
}

void CXmmbManager::onResponseEditXmmbLm(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseEditXmmbLm", dataMap);
        return;
    }
    // Shares its signal with onResponseEditXmmb, so listeners can't tell a change of class from a
    // full edit.
    emit signal_editxmmb(bizrequest::tagId(tag, "id"), bizrequest::tagId(tag, "classId"));
}

void CXmmbManager::onResponseDeleteXmmb(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseDeleteXmmb", dataMap);
        emit signal_xmmbrefused(MethodType_DeleteXmmb, bizrequest::toId(tag), ResponseMessage(dataMap));
        return;
    }
    // The tag holds just the template id, so the class is given as 0. Listeners of signal_editxmmb
    // must accept 0 as "class not given".
    emit signal_editxmmb(bizrequest::toId(tag), 0);
}

void CXmmbManager::onResponseGetXmmbInfo(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseGetXmmbInfo", dataMap);
        return;
    }
    // Filled from a fresh object so that no field of the previously held template can linger. One
    // detail is held at a time: after this, templateDetail no longer finds the earlier template.
    TemplateDetail detail;
    detail.fromMap(readerutil::toObject(replyData(dataMap)));
    m_detail = detail;
    emit signal_getxmmbinfo(bizrequest::toId(tag));
}

// Shared by the two template list slots, which have already checked that the data is a list. The
// categories argument is a reference to one of the lists in m_categories, so the templates are
// written straight into the stored entry.
void CXmmbManager::readTemplates(
    QList<TemplateCategoryInfo> &categories, const QVariant &tag, const QVariantMap &dataMap)
{
    const qint64 classId = bizrequest::toId(tag);
    const int index = indexOfCategory(categories, classId);
    // The category can be gone by the time the answer arrives, for example after a delete. Nothing
    // is stored then and no signal is emitted.
    if (index < 0)
        return;
    QList<TemplateInfo> &templates = categories[index].templateList;
    // Clearing first keeps a repeated load from listing templates twice. The reference stays valid
    // because the category list itself isn't changed before the last append.
    templates.clear();
    readerutil::forEachObject(replyData(dataMap), [&templates](const QVariantMap &element) {
        TemplateInfo info;
        info.fromMap(element);
        templates.append(info);
    });
    // Comes last, since a listener may read the templates at once through templatesOfCategory.
    emit signal_getxmmblist(classId);
}

void CXmmbManager::onResponseGetXmmbGrmbList(const QVariant &tag, const QVariantMap &dataMap)
{
    // An empty list passes and empties the category; an answer without a list leaves the stored
    // templates as they were and is reported as a failure.
    if (!IsResponseOk(dataMap) || !isArray(replyData(dataMap))) {
        logFailure("onResponseGetXmmbGrmbList", dataMap);
        emit signal_xmmblistfailed(MethodType_GetXmmbGrmbList, bizrequest::toId(tag));
        return;
    }
    readTemplates(m_categories.personal, tag, dataMap);
}

void CXmmbManager::onResponseGetXmmbXtmbList(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap) || !isArray(replyData(dataMap))) {
        logFailure("onResponseGetXmmbXtmbList", dataMap);
        emit signal_xmmblistfailed(MethodType_GetXmmbXtmbList, bizrequest::toId(tag));
        return;
    }
    // Differs from the Grmb slot in the list it fills: system here, personal there. A class id is
    // looked up in that one list alone.
    readTemplates(m_categories.system, tag, dataMap);
}

void CXmmbManager::onResponseXmToXmmb(const QVariant &, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseXmToXmmb", dataMap);
        return;
    }
    // The tip is the sole effect of success; the stored categories and templates stay unchanged.
    datahooks::showTip(QStringLiteral("生成模板成功"));
}

// --- accessors

QList<TemplateInfo> CXmmbManager::templatesOfCategory(bool system, qint64 classId) const
{
    const QList<TemplateCategoryInfo> &categories = system ? m_categories.system : m_categories.personal;
    const int index = indexOfCategory(categories, classId);
    // Returns a copy, so later answers don't alter what the caller holds. An unknown class and a
    // class with no templates loaded both give an empty list.
    return index >= 0 ? categories.at(index).templateList : QList<TemplateInfo>();
}

bool CXmmbManager::templateDetail(TemplateDetail &out, qint64 id) const
{
    // Succeeds only for the template loaded last. With template 8 held, asking for 5 returns false
    // and leaves out untouched.
    if (m_detail.id != id)
        return false;
    out = m_detail;
    return true;
}
