// CDepartmentManager: creation, the organisation requests and replies, the
// accessors and the department rows. The statistics side lives in
// cdepartmentstatistics.cpp.
#include <data/organisation/cdepartmentmanager.h>

#include <core/constants.h>
#include <core/cwebservice.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/processobjects.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/cachecopy.h>
#include <data/dataconstants.h>
#include <data/datahooks.h>
#include <data/datarequest.h>
#include <data/logcategories.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>

#include <QDebug>

namespace {

// This key serves as a request header and also, in GetBmcyList, as the tag key that
// onResponseGetBmcyList reads back.
const QString kDpmIdKey = QStringLiteral("dpmId");
const QString kListKey = QStringLiteral("list");
const QString kTrue = QStringLiteral("true");
QString decimal(qint64 value)
{
    return datarequest::number(value);
}

// Departments keep only member ids, and departmentItems asks the users manager for the names. The
// persons of a reply must therefore be merged before the signal that makes the pages read the
// departments again, or new members would be left out of the rows.
void mergeIntoUsers(const QMap<qint64, PersonBean> &persons)
{
    CUserManager::instance()->mergePersons(persons, true);
}

} // namespace

// A sort order: the higher defaultType comes first, and the name decides only between equal types.
// A department of type 1 stands before one of type 0 whatever the two are called.
bool departmentLessThan(const MemberGroupBean &a, const MemberGroupBean &b)
{
    if (a.defaultType != b.defaultType)
        return a.defaultType > b.defaultType;
    // Equal names compare as 0, so neither department is less than the other, as std::sort
    // requires of its comparison.
    return QString::localeAwareCompare(a.name, b.name) < 0;
}

// The manager is made on the first call. The check and the creation take no lock, so that call
// belongs on the thread that uses the manager.
CDepartmentManager *CDepartmentManager::instance()
{
    static CDepartmentManager *manager = nullptr;
    if (!manager) {
        manager = new CDepartmentManager;
        // The pointer is already set when the signals are connected, so a call of instance() from
        // within gets this object instead of making a second one.
        manager->connectSignals();
        processobjects::join(
            "CDepartmentManager", [] { manager->resetForTesting(); },
            [] {
                // The pointer is cleared after the delete, so a later instance() makes a new
                // manager rather than handing out a deleted one.
                delete manager;
                manager = nullptr;
            });
    }
    return manager;
}

void CDepartmentManager::connectSignals()
{
    CWebService *service = CWebService::instance();
    using M = CDepartmentManager;
    using W = CWebService;
    connect(service, &W::signal_response_getdepartmentlist, this, &M::onResponseGetDepartmentList);
    connect(service, &W::signal_response_getbmcylist, this, &M::onResponseGetBmcyList);
    connect(service, &W::signal_response_createdepartment, this, &M::onResponseCreateDepartment);
    connect(service, &W::signal_response_deletedepartment, this, &M::onResponseDeleteDepartment);
    connect(service, &W::signal_response_renamedepartment, this, &M::onResponseRenameDepartment);
    // Three kinds of member change share one slot. It tells them apart by the type that mirrorTag
    // put into the tag, not by the signal that arrived.
    connect(service, &W::signal_response_adddepartmentmember, this, &M::onResponseUpdateDepartmentMember);
    connect(service, &W::signal_response_deletedepartmentmember, this, &M::onResponseUpdateDepartmentMember);
    connect(service, &W::signal_response_updatedepartmentmember, this, &M::onResponseUpdateDepartmentMember);
    connect(service, &W::signal_response_updatebmfzr, this, &M::onResponseUpdateBmfzr);
    connect(service, &W::signal_response_getteaminvitelink, this, &M::onResponseGetTeamInviteLink);
    connect(service, &W::signal_response_resetteaminvitelink, this, &M::onResponseResetTeamInviteLink);
    connect(service, &W::signal_response_getgzdtxmtj, this, &M::onResponseGetGzdtXmtj);
    connect(service, &W::signal_response_getgzdtcyxmlist, this, &M::onResponseGetGzdtCyxmList);
    connect(service, &W::signal_response_getgzdtgzpjlist, this, &M::onResponseGetGzdtGzpjList);
    connect(service, &W::signal_response_gettdxmlist, this, &M::onResponseGetTdxmList);
    connect(service, &W::signal_response_getgsxmbmlist, this, &M::onResponseGetGsxmBmList);
    connect(service, &W::signal_response_getgsxmbmxmlist, this, &M::onResponseGetGsxmBmXmList);
    connect(service, &W::signal_response_tdzpxm, this, &M::onResponseTdZpxm);
    connect(service, &W::signal_response_getxmjdlist, this, &M::onResponseGetXmjdList);
    connect(service, &W::signal_response_gettdxmwcd, this, &M::onResponseGetTdxmWcd);
    connect(service, &W::signal_response_findTeamAttendance, this, &M::onResponseFindAttendance);
    connect(service, &W::signal_response_systemchecking, this, &M::onResponseSystemChecking);
    connect(service, &W::signal_editAdminGroup, this, &M::onResponseEditAdminGroup);
    connect(service, &W::signal_getTaskMembers, this, &M::onResponseFindTaskMember);
    connect(service, &W::signal_response_defaultTaskTeam, this, &M::onResponseDefaultTaskTeam);
    // Connects the statistics answers, whose slots are in cdepartmentanswers.cpp.
    connectAnswers();
    datarequest::forwardFailures(this, methodTypesOf(MethodGroup::Departments));
    // The manager listens to its own failure signal to finish two requests. A failed
    // FindDefaultTaskTeam becomes signal_defaultCompanyRead(false), so one signal tells the asker
    // of success, refusal and failure alike.
    connect(this, &M::signal_request_failed, this, [this](int type, const QVariant &tag, int) {
        if (type == MethodType_FindDefaultTaskTeam)
            emit signal_defaultCompanyRead(false, 0, QString());
        // AddTaskMember noted a company under this tag before it posted. After a failure that note
        // is let go, so that it cannot be taken for the company of a later assignment with the
        // same tag.
        if (type == MethodType_GetTdZpxm)
            m_assignmentCompanies.remove(readerutil::toInt64(tag));
    });
}

// Empties the cached answers, the noted assignment companies and the current team. The object and
// its connections stay, so it can be used again at once.
void CDepartmentManager::resetForTesting()
{
    m_departments.clear();
    m_memberProjects.clear();
    m_memberAssessments.clear();
    m_memberOutlines.clear();
    m_companyCompletion.clear();
    m_projectProgress.clear();
    m_companyProjectIds.clear();
    m_companyProjects.clear();
    m_projectDepartments.clear();
    m_projectPage.clear();
    m_workShifts.clear();
    m_taskMembers.clear();
    m_assignmentCompanies.clear();
    m_currentTeamId = 0;
}

QVariantMap CDepartmentManager::requestHeaders()
{
    return datarequest::tokenHeaders();
}

// Builds a tag from a copy of the request's headers plus the method type and the caller's tag; the
// headers to be sent stay unchanged. The two keys go in last, so they win over a header of the
// same name. onResponseUpdateDepartmentMember reads both of them back.
QVariantMap CDepartmentManager::mirrorTag(const QVariantMap &headers, int type, qint64 tag)
{
    QVariantMap mirror = headers;
    mirror.insert(kTypeKey, type);
    mirror.insert(kTagKey, tag);
    return mirror;
}

// Returns a pointer into the cache for changing a department in place, or null when the company or
// the department is not cached. Use it at once: replacing or growing the company's list makes it
// dangle. Lists handed out earlier by departmentList are copies and do not see the change.
MemberGroupBean *CDepartmentManager::findDepartment(qint64 companyId, qint64 departmentId)
{
    auto company = m_departments.find(companyId);
    if (company == m_departments.end())
        return nullptr;
    for (MemberGroupBean &department : *company) {
        if (department.id == departmentId)
            return &department;
    }
    return nullptr;
}

// ----------------------------------------------------- organisation requests

void CDepartmentManager::GetDepartmentList(qint64 companyId)
{
    // The company id is sent as a header and also kept as the tag, by which the reply handler
    // knows whose list to replace.
    QVariantMap headers = requestHeaders();
    headers.insert(kTaskIdKey, decimal(companyId));
    headers.insert(QStringLiteral("isGetMemberList"), kTrue);
    headers.insert(QStringLiteral("isShowTaskNum"), kTrue);
    datarequest::post(MethodType_GetDepartmentList, qlonglong(companyId),
        g_url_taskDepartmentService_findDepartmentList, headers);
}

// The tag carries both ids because the handler needs the company to find the cached list and the
// department to find the entry in it. The company id is not sent to the service. Both ids are
// stored as text and turned back into numbers by the handler.
void CDepartmentManager::GetBmcyList(qint64 companyId, qint64 departmentId)
{
    QVariantMap headers = requestHeaders();
    headers.insert(kDpmIdKey, decimal(departmentId));
    headers.insert(QStringLiteral("isShowManeger"), kTrue); // wire spelling
    QVariantMap tag;
    tag.insert(kDpmIdKey, decimal(departmentId));
    tag.insert(QStringLiteral("teamid"), decimal(companyId));
    datarequest::postToKindUrl(MethodType_GetBmcyList, tag, headers);
}

// On success the handler appends the department found in the answer; unlike a deletion or a
// renaming, it does not fetch the list again.
void CDepartmentManager::AddDepartment(qint64 companyId, const QString &name)
{
    QVariantMap headers = requestHeaders();
    headers.insert(kTaskIdKey, decimal(companyId));
    headers.insert(QStringLiteral("name"), name);
    datarequest::post(MethodType_CreateDepartment, qlonglong(companyId),
        g_url_taskDepartmentService_addDepartment, headers);
}

// The flag only picks the address; the headers are the same either way. The tag has to be the
// company's id, since onResponseDeleteDepartment fetches that company's list again with it.
void CDepartmentManager::DelDepartmentKeepMembers(qint64 tag, qint64 departmentId, bool keepMembers)
{
    QVariantMap headers = requestHeaders();
    headers.insert(kDpmIdKey, decimal(departmentId));
    const QString &url = keepMembers ? g_url_taskDepartmentService_delDepartmentKeepMembers
                                     : g_url_taskDepartmentService_delDepartment;
    datarequest::post(MethodType_DeleteDepartment, qlonglong(tag), url, headers);
}

// As with a deletion, the tag has to be the company's id: the reply handler reloads the list of
// whatever id it holds.
void CDepartmentManager::RenameDepartment(qint64 tag, qint64 departmentId, const QString &name)
{
    QVariantMap headers = requestHeaders();
    headers.insert(kDpmIdKey, decimal(departmentId));
    headers.insert(QStringLiteral("name"), name);
    datarequest::post(
        MethodType_RenameDepartment, qlonglong(tag), g_url_taskDepartmentService_reName, headers);
}

// The person ids travel as the body, the department as a header. The type given to mirrorTag must
// equal the one posted, since the shared reply handler picks its tip by the type in the tag.
void CDepartmentManager::AddDepartmentMember(qint64 tag, qint64 departmentId, const QList<qint64> &personIds)
{
    QVariant body;
    toIdVariantList(personIds, body);
    QVariantMap headers = requestHeaders();
    headers.insert(kDpmIdKey, decimal(departmentId));
    datarequest::post(MethodType_AddDepartmentMember, mirrorTag(headers, MethodType_AddDepartmentMember, tag),
        g_url_taskDepartmentService_addDepartmentMember, headers, body);
}

void CDepartmentManager::DelMemberByDpmId(qint64 tag, qint64 departmentId, const QList<qint64> &personIds)
{
    QVariant body;
    toIdVariantList(personIds, body);
    QVariantMap headers = requestHeaders();
    headers.insert(kDpmIdKey, decimal(departmentId));
    datarequest::post(MethodType_DeleteDepartmentMember,
        mirrorTag(headers, MethodType_DeleteDepartmentMember, tag),
        g_url_taskDepartmentService_delMemberByDpmId, headers, body);
}

// Moves persons between two departments. isContinue is sent only when continueMove is set;
// otherwise the header is absent, not "false". The tag has to be the company's id, which the
// shared handler uses to reload the departments and the company record.
void CDepartmentManager::UpdateMember(qint64 tag, qint64 oldDepartmentId, qint64 newDepartmentId,
    const QList<qint64> &personIds, bool continueMove)
{
    QVariant body;
    toIdVariantList(personIds, body);
    QVariantMap headers = requestHeaders();
    headers.insert(QStringLiteral("oldDpmId"), decimal(oldDepartmentId));
    headers.insert(QStringLiteral("newDpmId"), decimal(newDepartmentId));
    if (continueMove)
        headers.insert(QStringLiteral("isContinue"), kTrue);
    datarequest::post(MethodType_UpdateDepartmentMember,
        mirrorTag(headers, MethodType_UpdateDepartmentMember, tag), g_url_taskDepartmentService_updateMember,
        headers, body);
}

// A managerId of 0 releases the department's manager: the header is then left out of the request,
// while the tag still carries the 0, from which the handler picks its tip and clears the cached
// manager.
void CDepartmentManager::UpdateDepartmentManager(qint64 companyId, qint64 departmentId, qint64 managerId)
{
    QVariantMap headers = requestHeaders();
    headers.insert(QStringLiteral("id"), decimal(departmentId));
    if (managerId != 0)
        headers.insert(QStringLiteral("managerId"), decimal(managerId));
    QVariantMap tag;
    // These three keys must match those onResponseUpdateBmfzr reads. The department is "dptid"
    // here, not the "dpmId" of GetBmcyList's tag.
    tag.insert(QStringLiteral("teamid"), qlonglong(companyId));
    tag.insert(QStringLiteral("dptid"), qlonglong(departmentId));
    tag.insert(QStringLiteral("managerId"), qlonglong(managerId));
    datarequest::postToKindUrl(MethodType_UpdateBmfzr, tag, headers);
}

void CDepartmentManager::AddMemberInvitation(qint64 id, int urlType)
{
    QVariantMap headers = requestHeaders();
    headers.insert(kTaskIdKey, decimal(id));
    headers.insert(QStringLiteral("urlType"), decimal(urlType));
    datarequest::post(MethodType_GetTeamInviteLink, qlonglong(id),
        g_url_taskDepartmentService_addMemberInvitation, headers);
}

// Only the invitation id is sent; the tag stays on this side and comes back with the link. The
// header is spelled "Id", and map keys are case-sensitive, so it is not the "id" that
// UpdateDepartmentManager sends.
void CDepartmentManager::ResetMemberInvitation(qint64 tag, qint64 invitationId)
{
    QVariantMap headers = requestHeaders();
    headers.insert(QStringLiteral("Id"), decimal(invitationId));
    datarequest::post(MethodType_ResetTeamInviteLink, qlonglong(tag),
        g_url_taskDepartmentService_resetMemberInvitation, headers);
}

// An empty name leaves the filter out. The handler does not know whether a name was given, so the
// reply to a search by name replaces the cached members just as a full one does.
void CDepartmentManager::FindTaskMemberByTaskId(qint64 companyId, const QString &memberName)
{
    QVariantMap headers = requestHeaders();
    headers.insert(kTaskIdKey, decimal(companyId));
    if (!memberName.isEmpty())
        headers.insert(QStringLiteral("memberName"), memberName);
    datarequest::post(MethodType_GetTaskMembers, qlonglong(companyId),
        g_url_taskMemberService_findTaskMemberByTaskId, headers);
}

// The ids go into the body as decimal text. An empty selection still sends memberIds, as an empty
// list.
void CDepartmentManager::EditAdminGroup(qint64 companyId, const QList<qint64> &personIds)
{
    QVariantMap headers = requestHeaders();
    headers.insert(kTaskIdKey, decimal(companyId));
    QVariantList ids;
    for (qint64 id : personIds)
        ids.append(decimal(id));
    QVariantMap body;
    body.insert(QStringLiteral("memberIds"), ids);
    datarequest::post(
        MethodType_EditAdminGroup, qlonglong(companyId), g_url_taskTeamService_editAdminGroup, headers, body);
}

void CDepartmentManager::AddTaskMember(
    qint64 tag, const QList<qint64> &projectIds, const QList<qint64> &memberIds, qint64 companyId)
{
    // Noted before the post, so that the company is there when the answer or the failure arrives.
    // With tag 7 and company 42 the map holds 7 -> 42; another call with tag 7 replaces the 42. A
    // company of 0 notes nothing.
    if (companyId != 0)
        m_assignmentCompanies.insert(tag, companyId);
    QVariant projects;
    QVariant members;
    toIdVariantList(projectIds, projects);
    toIdVariantList(memberIds, members);
    const QVariantMap body {{QStringLiteral("taskIds"), projects}, {QStringLiteral("members"), members}};
    datarequest::post(
        MethodType_GetTdZpxm, qlonglong(tag), g_url_taskMemberService_addTaskMember, requestHeaders(), body);
}

// No tag is needed, as the handler ignores it; the answer comes out through
// signal_defaultCompanyRead.
void CDepartmentManager::FindDefaultTaskTeam()
{
    datarequest::post(
        MethodType_FindDefaultTaskTeam, 0, g_url_taskTeamService_findDefaultTaskTeam, requestHeaders());
}

void CDepartmentManager::onResponseDefaultTaskTeam(const QVariant &, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        emit signal_defaultCompanyRead(false, 0, ResponseMessage(dataMap));
        return;
    }
    // Here data is the company's id itself, not an object holding it.
    emit signal_defaultCompanyRead(true, readerutil::toInt64(dataMap.value(kDataKey)), QString());
}

// Asks for one page of a department's projects. Filters left unset are not sent: an empty name,
// sort or member list, or -1 for important and state. The department id is sent even when it is 0.
void CDepartmentManager::FindProjectBoByDpmId(qint64 companyId, qint64 departmentId,
    const QString &projectName, const QString &sort, int important, int state, const QList<qint64> &memberIds,
    int start, int pageSize)
{
    // A page that reads the project page before the reply gets an empty one.
    m_projectPage.clear();
    QVariantMap headers = requestHeaders();
    headers.insert(kTaskIdKey, decimal(companyId));
    headers.insert(kDpmIdKey, decimal(departmentId));
    if (!projectName.isEmpty())
        headers.insert(QStringLiteral("taskName"), projectName);
    if (!sort.isEmpty())
        headers.insert(QStringLiteral("sort"), sort);
    // Unset is -1 because 0 is a value to ask for: important 0 is sent as a filter, -1 leaves it
    // out.
    if (important != -1)
        headers.insert(QStringLiteral("important"), decimal(important));
    if (state != -1)
        headers.insert(QStringLiteral("state"), decimal(state));
    if (!memberIds.isEmpty()) {
        QStringList ids;
        for (qint64 id : memberIds)
            ids.append(decimal(id));
        headers.insert(QStringLiteral("memberIds"), ids);
    }
    // Paging is left out only when both numbers are 0. A first page with start 0 and pageSize 20
    // still sends both, so the start of 0 is not lost.
    if (start != 0 || pageSize != 0) {
        headers.insert(QStringLiteral("start"), decimal(start));
        headers.insert(QStringLiteral("pageSize"), decimal(pageSize));
    }
    datarequest::postToKindUrl(MethodType_GetGsxmBmXmList, qlonglong(companyId), headers);
}

// ------------------------------------------------------ organisation replies

void CDepartmentManager::reportOutcome(int type, const QVariant &tag, const QVariantMap &dataMap)
{
    // The tag is read as a plain number, so this suits requests tagged with an id, not those whose
    // tag is a map from mirrorTag. It is emitted for success and refusal alike.
    emit signal_response_orgaction(
        type, readerutil::toInt64(tag), IsResponseOk(dataMap), ResponseMessage(dataMap));
}

void CDepartmentManager::onResponseGetDepartmentList(const QVariant &tag, const QVariantMap &dataMap)
{
    // The outcome goes out before the cache is filled. A directly connected slot still finds the
    // old list; signal_response_getdepartmentlist below is the one that says the new list can be
    // read.
    reportOutcome(MethodType_GetDepartmentList, tag, dataMap);
    if (!IsResponseOk(dataMap)) {
        datarequest::logRefused(lcDataDepartments(), MethodType_GetDepartmentList);
        return;
    }
    const qint64 companyId = readerutil::toInt64(tag);
    const QVariantMap data = readerutil::toObject(dataMap.value(kDataKey));
    QList<MemberGroupBean> departments;
    // The persons met inside each department are merged as it is read, so they are known to the
    // users manager before the signal goes out.
    readerutil::forEachObject(data.value(kListKey), [&departments](const QVariantMap &element) {
        MemberGroupBean department;
        QMap<qint64, PersonBean> persons;
        department.fromMap(element, persons);
        mergeIntoUsers(persons);
        departments.append(department);
    });
    // The whole list of the company is replaced, including members that onResponseGetBmcyList had
    // set, so a deleted department disappears. An accepted answer without rows stores an empty
    // list, and the company then counts as cached.
    m_departments.insert(companyId, departments);
    emit signal_response_getdepartmentlist(companyId);
}

void CDepartmentManager::onResponseGetBmcyList(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        datarequest::logRefused(lcDataDepartments(), MethodType_GetBmcyList);
        return;
    }
    const QVariantMap tagMap = readerutil::toObject(tag);
    const qint64 companyId = readerutil::toInt64(tagMap.value(QStringLiteral("teamid")));
    const qint64 departmentId = readerutil::toInt64(tagMap.value(kDpmIdKey));
    // Members are kept only for a company whose departments are cached, since there is no entry to
    // hold them otherwise. The signal below is emitted in both cases.
    if (m_departments.contains(companyId)) {
        QList<qint64> memberIds;
        QMap<qint64, PersonBean> persons;
        const QVariantMap data = readerutil::toObject(dataMap.value(kDataKey));
        readerutil::forEachObject(data.value(kListKey), [&](const QVariantMap &element) {
            PersonBean person;
            person.fromMap(element);
            // The list keeps the order of the answer, while the map, sorted by id, only feeds the
            // merge.
            memberIds.append(person.id);
            persons.insert(person.id, person);
        });
        mergeIntoUsers(persons);
        // The department may have left the list since the request was sent. Its members are then
        // dropped, but the persons stay merged.
        if (MemberGroupBean *department = findDepartment(companyId, departmentId))
            department->memberList = memberIds;
    }
    emit signal_response_getbmcylist(companyId, departmentId);
}

void CDepartmentManager::onResponseCreateDepartment(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        datarequest::logRefused(lcDataDepartments(), MethodType_CreateDepartment);
        datahooks::showTip(ResponseMessage(dataMap));
        return;
    }
    datahooks::showTip(QStringLiteral("新建部门成功"));
    const qint64 companyId = readerutil::toInt64(tag);
    MemberGroupBean department;
    QMap<qint64, PersonBean> persons;
    department.fromMap(readerutil::toObject(dataMap.value(kDataKey)), persons);
    mergeIntoUsers(persons);
    // operator[] makes the list if the company has none yet. The new department goes to the end;
    // no sorting takes place here.
    m_departments[companyId].append(department);
    // This is the signal of a full fetch, so whoever shows the departments needs no second path
    // for a new one.
    emit signal_response_getdepartmentlist(companyId);
}

void CDepartmentManager::onResponseDeleteDepartment(const QVariant &tag, const QVariantMap &dataMap)
{
    reportOutcome(MethodType_DeleteDepartment, tag, dataMap);
    if (!IsResponseOk(dataMap)) {
        // The user asked for the deletion; tell them why nothing changed.
        datarequest::logRefused(lcDataDepartments(), MethodType_DeleteDepartment);
        datahooks::showTip(ResponseMessage(dataMap));
        return;
    }
    // The cached list is not edited here: it is fetched again, and its reply tells the pages.
    // Until then the deleted department is still in the cache.
    GetDepartmentList(readerutil::toInt64(tag));
}

void CDepartmentManager::onResponseRenameDepartment(const QVariant &tag, const QVariantMap &dataMap)
{
    reportOutcome(MethodType_RenameDepartment, tag, dataMap);
    if (!IsResponseOk(dataMap)) {
        datarequest::logRefused(lcDataDepartments(), MethodType_RenameDepartment);
        datahooks::showTip(ResponseMessage(dataMap));
        return;
    }
    // The old name stays in the cache until this fetch is answered.
    GetDepartmentList(readerutil::toInt64(tag));
}

// Handles adding, removing and moving members. The tag is the map made by mirrorTag, so the type
// and the company are read from it and not from the tag directly.
void CDepartmentManager::onResponseUpdateDepartmentMember(const QVariant &tag, const QVariantMap &dataMap)
{
    const QVariantMap tagMap = readerutil::toObject(tag);
    const int type = readerutil::toInt32(tagMap.value(kTypeKey));
    const qint64 companyId = readerutil::toInt64(tagMap.value(kTagKey));
    QString text;
    if (type == MethodType_UpdateDepartmentMember)
        text = QStringLiteral("移动成员");
    else if (type == MethodType_DeleteDepartmentMember)
        text = QStringLiteral("删除部门成员");
    else if (type == MethodType_AddDepartmentMember)
        text = QStringLiteral("添加部门成员");
    if (IsResponseOk(dataMap)) {
        // Both records are asked for again, the departments and the company's own, rather than
        // changing the cached member lists by hand.
        GetDepartmentList(companyId);
        CTeamManager::instance()->GetGsDetail(companyId);
        // The action's name and this word make up the tip: a move gives "移动成员成功". On a refusal the
        // name is replaced by the service's text.
        text += QStringLiteral("成功");
    } else {
        datarequest::logRefused(lcDataDepartments(), type);
        text = ResponseMessage(dataMap);
    }
    datahooks::showTip(text);
    // Sent after success and refusal alike, with the service's code to tell them apart. The
    // fetches above have only been asked for, so a listener should not expect the new members in
    // the cache yet.
    emit signal_response_xgbmcy(type, companyId, readerutil::toInt32(dataMap.value(kCodeKey)));
}

void CDepartmentManager::onResponseUpdateBmfzr(const QVariant &tag, const QVariantMap &dataMap)
{
    const QVariantMap tagMap = readerutil::toObject(tag);
    // The answer is not read for ids; they all come from the tag that UpdateDepartmentManager
    // filled.
    const qint64 managerId = readerutil::toInt64(tagMap.value(QStringLiteral("managerId")));
    QString text = managerId == 0 ? QStringLiteral("解除部门负责人") : QStringLiteral("设置部门负责人");
    if (IsResponseOk(dataMap)) {
        text += QStringLiteral("成功");
        const qint64 companyId = readerutil::toInt64(tagMap.value(QStringLiteral("teamid")));
        const qint64 departmentId = readerutil::toInt64(tagMap.value(QStringLiteral("dptid")));
        // A cached department is changed in place, without another fetch. If the company is not
        // cached there is nothing to change and no list signal, only the tip.
        if (m_departments.contains(companyId)) {
            if (MemberGroupBean *department = findDepartment(companyId, departmentId)) {
                PersonBean manager;
                department->managerId = managerId;
                // A person the users manager cannot find gives an empty name, so the former
                // manager's name never stays beside the new id.
                department->managerName = CUserManager::instance()->personById(managerId, manager, true)
                    ? manager.displayName()
                    : QString();
            }
            emit signal_response_getdepartmentlist(companyId);
        }
    } else {
        datarequest::logRefused(lcDataDepartments(), MethodType_UpdateBmfzr);
        text = ResponseMessage(dataMap);
    }
    datahooks::showTip(text);
}

void CDepartmentManager::onResponseGetTeamInviteLink(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        datarequest::logRefused(lcDataDepartments(), QStringLiteral("团队邀请链接"));
        // Whoever shows the link says that none came.
        reportOutcome(MethodType_GetTeamInviteLink, tag, dataMap);
        return;
    }
    // The answer is passed on undecoded; the receiver reads the link from the map itself.
    emit signal_response_getteaminvitelink(tag, dataMap);
}

void CDepartmentManager::onResponseResetTeamInviteLink(const QVariant &tag, const QVariantMap &dataMap)
{
    // A refused reset is reported twice, here as a reset and then by the call below as
    // MethodType_GetTeamInviteLink. An accepted one is reported once and then handed on as a new
    // link.
    reportOutcome(MethodType_ResetTeamInviteLink, tag, dataMap);
    onResponseGetTeamInviteLink(tag, dataMap);
}

void CDepartmentManager::onResponseEditAdminGroup(const QVariant &tag, const QVariantMap &dataMap)
{
    const qint64 companyId = readerutil::toInt64(tag);
    if (!IsResponseOk(dataMap)) {
        datarequest::logRefused(lcDataDepartments(), MethodType_EditAdminGroup);
        emit signal_adminGroupEdited(companyId, false, ResponseMessage(dataMap));
        return;
    }
    // The company record carries the administrators; fetch it again.
    CTeamManager::instance()->GetGsDetail(companyId);
    // The company record has only been asked for at this point, so its cached administrators may
    // still be the old ones when this signal is heard.
    emit signal_adminGroupEdited(companyId, true, QString());
}

void CDepartmentManager::onResponseFindTaskMember(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataDepartments) << "获取用户信息接口调用失败!";
        return;
    }
    // Clears the members of all companies, so only the last answered company is held: after
    // replies for 3 and then 5, taskMembers(3) is empty. A refusal returns before this line and
    // keeps what was there.
    m_taskMembers.clear();
    QList<TaskMemberBean> members;
    // Elements that are not objects are skipped: they would become members
    // with id 0 that findTaskMember could match.
    readerutil::forEachObject(dataMap.value(kDataKey), [&members](const QVariantMap &element) {
        TaskMemberBean member;
        member.fromMap(element);
        members.append(member);
    });
    m_taskMembers.insert(readerutil::toInt64(tag), members);
}

void CDepartmentManager::onResponseSystemChecking(const QVariant &, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        datarequest::logRefused(lcDataDepartments(), MethodType_SYSTEM_CHECKING);
        return;
    }
    WorkShiftBean rule;
    rule.fromMap(readerutil::toObject(dataMap.value(kDataKey)));
    // The company is taken from the rule's own taskId, not from the tag, which this handler
    // ignores. The signal names no company either; a listener asks workShift for the one it needs.
    m_workShifts.insert(rule.taskId, rule);
    emit signal_response_findtddk();
}

// ----------------------------------------------------------------- accessors

bool CDepartmentManager::departmentList(qint64 companyId, QList<MemberGroupBean> &out) const
{
    // The caller gets a copy, which later replies do not change.
    return cachecopy::copyOut(m_departments, companyId, out);
}

// When nothing matches, out keeps what the caller had in it, so only the return value tells
// whether it was filled.
bool CDepartmentManager::departmentMembers(qint64 companyId, qint64 departmentId, MemberGroupBean &out) const
{
    auto it = m_departments.constFind(companyId);
    if (it == m_departments.constEnd())
        return false;
    for (const MemberGroupBean &department : *it) {
        if (department.id == departmentId) {
            out = department;
            return true;
        }
    }
    return false;
}

// Builds a two-level tree of rows: departments have type 0, persons type 1 under "items". The rows
// are appended to whatever items already holds, and an uncached company adds none.
void CDepartmentManager::departmentItems(qint64 companyId, QVariantList &items) const
{
    auto it = m_departments.constFind(companyId);
    if (it == m_departments.constEnd())
        return;
    // The loop walks its own copy, so a change of the cache during the person lookups cannot
    // disturb it. QList shares its data until one side is written, which keeps the copy cheap.
    const QList<MemberGroupBean> departments = *it;
    CUserManager *users = CUserManager::instance();
    for (const MemberGroupBean &department : departments) {
        QVariantMap row;
        row.insert(QStringLiteral("id"), department.id);
        row.insert(QStringLiteral("type"), 0);
        row.insert(QStringLiteral("title"), department.name);
        QVariantList children;
        for (qint64 personId : department.memberList) {
            // A member the users manager has not met yet is left out; the
            // department and the later departments are still shown.
            PersonBean person;
            if (!users->personById(personId, person, true))
                continue;
            QVariantMap child;
            child.insert(QStringLiteral("id"), person.id);
            child.insert(QStringLiteral("type"), 1);
            child.insert(QStringLiteral("title"), person.displayName());
            child.insert(QStringLiteral("iconid"), person.id);
            children.append(child);
        }
        // Inserted only after the loop, because the row takes a copy of the list as it is now. A
        // department without known members gets an empty list, not a missing key.
        row.insert(QStringLiteral("items"), children);
        items.append(row);
    }
}

// An unknown person leaves item untouched. The keys are those of a child row in departmentItems,
// so a change to one belongs in both.
void CDepartmentManager::personItem(qint64 personId, QVariantMap &item) const
{
    PersonBean person;
    if (!CUserManager::instance()->personById(personId, person, true))
        return;
    item.insert(QStringLiteral("id"), person.id);
    item.insert(QStringLiteral("type"), 1);
    item.insert(QStringLiteral("title"), person.displayName());
    item.insert(QStringLiteral("iconid"), person.id);
}

// An empty list can mean a company without members or one whose members are not cached; the result
// does not tell which.
QList<TaskMemberBean> CDepartmentManager::taskMembers(qint64 companyId) const
{
    return m_taskMembers.value(companyId);
}

bool CDepartmentManager::findTaskMember(qint64 companyId, qint64 personId, TaskMemberBean &out) const
{
    auto it = m_taskMembers.constFind(companyId);
    if (it == m_taskMembers.constEnd())
        return false;
    for (const TaskMemberBean &member : *it) {
        // Either id may match, and the first member in list order wins: for 12, a member whose own
        // id is 12 is taken before a later one whose resourceId is 12.
        if (member.resourceId == personId || member.id == personId) {
            out = member;
            return true;
        }
    }
    return false;
}

// Unlike departmentMembers, a miss also clears out, so a list left from another company is not
// shown.
bool CDepartmentManager::projectDepartmentList(qint64 companyId, QList<MemberGroupBean> &out) const
{
    const auto found = m_projectDepartments.constFind(companyId);
    if (found == m_projectDepartments.constEnd()) {
        out.clear();
        return false;
    }
    out = found.value();
    return true;
}

bool CDepartmentManager::projectDepartmentById(
    qint64 companyId, qint64 departmentId, MemberGroupBean &out) const
{
    // value() returns a list of its own, empty for an unknown company, and the loop keeps it alive
    // while it runs. On a miss out is left as it was.
    for (const MemberGroupBean &department : m_projectDepartments.value(companyId)) {
        if (department.id == departmentId) {
            out = department;
            return true;
        }
    }
    return false;
}

// There is one page for all companies, so the id is ignored, and the result is true even before a
// reply has come. FindProjectBoByDpmId empties the page, so out may be an empty one.
bool CDepartmentManager::projectPage(qint64, TaskBoPage &out) const
{
    out = m_projectPage;
    return true;
}

bool CDepartmentManager::companyProjectById(qint64 projectId, TaskBo &out) const
{
    return cachecopy::copyOut(m_companyProjects, projectId, out);
}

// Gives access to the cached project without a copy. Do not keep the pointer across a change of
// the cache; companyProjectById gives a copy that can be kept.
const TaskBo *CDepartmentManager::companyProject(qint64 projectId) const
{
    return cachecopy::inPlace(m_companyProjects, projectId);
}

bool CDepartmentManager::cachedIdSet(qint64 companyId, QSet<qint64> &out) const
{
    return cachecopy::copyOut(m_companyProjectIds, companyId, out);
}

bool CDepartmentManager::projectProgress(qint64 projectId, QPair<int, int> &out) const
{
    return cachecopy::copyOut(m_projectProgress, projectId, out);
}

bool CDepartmentManager::gzdtCyxmList(qint64 companyId, qint64 personId, QMap<qint64, TaskBo> &out) const
{
    // The key joins company and person, so someone who belongs to two companies has a separate
    // entry for each.
    return cachecopy::copyOut(m_memberProjects, MemberKey(companyId, personId), out);
}

bool CDepartmentManager::gzdtGzpjList(
    qint64 companyId, qint64 personId, QMap<qint64, MemberAssessBean> &out) const
{
    return cachecopy::copyOut(m_memberAssessments, MemberKey(companyId, personId), out);
}

bool CDepartmentManager::gzdtXmtj(qint64 companyId, qint64 personId, TaskOutlineBO &out) const
{
    return cachecopy::copyOut(m_memberOutlines, MemberKey(companyId, personId), out);
}

bool CDepartmentManager::workShift(WorkShiftBean &out, qint64 companyId) const
{
    return cachecopy::copyOut(m_workShifts, companyId, out);
}

// Also asks for the company's attendance data, even when the id is the one already set, so a
// repeated call sends another request.
void CDepartmentManager::setCurrentTeamId(qint64 companyId)
{
    m_currentTeamId = companyId;
    FindTaskMembershipAttendanceBean(companyId);
}

void CDepartmentManager::fillItem(qint64, QVariantMap &) { }

void CDepartmentManager::appendItems(QVariantList &) { }
