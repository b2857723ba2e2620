/*
 * Holds the user's companies in m_teams, with m_teamIds and m_imTeamKeys as indexes that have to
 * change together with it. List answers rebuild the map in readTeamPage; details, creations and
 * renames pass through mergeTeam, and departures through removeTeam. Merges and removals are noted
 * in m_changes, so that a list asked for before such a change can be reconciled with it when its
 * answer comes later. For user actions, reportAction announces the outcome before the cache
 * changes, while the signals about the added, removed or detailed company follow the change.
 */
#include <data/organisation/cteammanager.h>

#include <core/constants.h>
#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/processobjects.h>
#include <core/records/pickerrecords.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/cachecopy.h>
#include <data/dataconstants.h>
#include <data/datarequest.h>
#include <data/im/cchatgroupmanager.h>
#include <data/logcategories.h>
#include <data/organisation/cdepartmentmanager.h>

#include <utility>

#include <QDebug>
#include <algorithm>

namespace {

const QString kTeamIcon = QStringLiteral(":/style/blue/team/team32x32.png");
// readTeamPage gives this category to the list's entries, and appendItems shows only records that
// carry it.
constexpr int kCompanyCategory = 5;

// A strict comparison, as the sort needs: two companies with the same date count as equal and keep
// the order they came in.
bool createdBefore(const TaskBo &a, const TaskBo &b)
{
    return a.summaryBean.createDate < b.summaryBean.createDate;
}

} // namespace

CTeamManager *CTeamManager::instance()
{
    static CTeamManager *manager = nullptr;
    if (!manager) {
        manager = new CTeamManager;
        // Connected once for each manager made; a second call on the same object would run the
        // reply slots twice for one answer.
        manager->connectSignals();
        processobjects::join(
            "CTeamManager", [] { manager->resetForTesting(); },
            [] {
                delete manager;
                manager = nullptr;
            });
    }
    return manager;
}

void CTeamManager::connectSignals()
{
    CWebService *service = CWebService::instance();
    datarequest::forwardFailures(this, methodTypesOf(MethodGroup::Teams));
    connect(service, &CWebService::signal_response_getteams, this, &CTeamManager::onResponseGetProjects);
    // The manager listens to its own failure signal, so a list request that got no answer ends in
    // the same signal as one that was refused or malformed. Other request types are left to
    // outside listeners.
    connect(this, &CTeamManager::signal_request_failed, this, [this](int type, const QVariant &, int) {
        if (type == MethodType_GetTeams)
            emit signal_response_getprojectsFailed();
    });
    connect(service, &CWebService::signal_response_getgsdetail, this, &CTeamManager::onResponseGetGsDetail);
    connect(service, &CWebService::signal_response_createteam, this, &CTeamManager::onResponseCreateProject);
    connect(
        service, &CWebService::signal_response_uploadteaminfo, this, &CTeamManager::onResponseModifyProject);
    connect(service, &CWebService::signal_response_deedteam, this, &CTeamManager::onResponseDeedTeam);
    connect(service, &CWebService::signal_response_deleteteam, this, &CTeamManager::onResponseDeleteProject);
    connect(service, &CWebService::signal_response_exitproject, this, &CTeamManager::onResponseExitProject);
    connect(service, &CWebService::signal_response_finishedproject, this,
        &CTeamManager::onResponseFinishedProject);
    connect(service, &CWebService::signal_response_getprojectprocess, this,
        &CTeamManager::onResponseGetProjectProcess);
}

void CTeamManager::resetForTesting()
{
    m_teamIds.clear();
    m_teams.clear();
    m_currentTeam = TaskBo();
    m_teamListCache.clear();
    m_imTeamKeys.clear();
    m_activityPages.clear();
    m_changes.clear();
}

// The text has to fit an int: "4711" gives 4711, while an empty text, letters or "3000000000"
// (above 2147483647) give 0. Lookups also return 0 for an unknown company, so 0 stands for no key.
qint64 CTeamManager::imTeamKey(const QString &teamId)
{
    bool ok = false;
    const int key = teamId.toInt(&ok);
    return ok ? qint64(key) : 0;
}

// ------------------------------------------------------------------- queries

const QList<TaskBo> &CTeamManager::teamList()
{
    // Rebuilt on each call and returned by reference, so a caller that keeps the list across
    // another call needs its own copy.
    m_teamListCache.clear();
    // In ascending id order: the lists that show the companies in this order
    // show them the same in every session (a set's order changes with the
    // process).
    QList<qint64> ids = m_teamIds.values();
    std::sort(ids.begin(), ids.end());
    for (qint64 id : qAsConst(ids)) {
        // An id without a record gets an empty one, which stays in m_teams too, so the result has
        // one entry for each id.
        auto it = m_teams.find(id);
        if (it == m_teams.end())
            it = m_teams.insert(id, TaskBo());
        m_teamListCache.append(it.value());
    }
    return m_teamListCache;
}

const QMap<qint64, TaskBo> &CTeamManager::teamMap() const
{
    return m_teams;
}

bool CTeamManager::teamById(TaskBo &out, qint64 id) const
{
    return cachecopy::copyOut(m_teams, id, out);
}

// Goes from key to company id to record. Keys of sub-teams are indexed under the sub-team's own
// id, so such a key succeeds only if m_teams holds a record for that id.
bool CTeamManager::teamByImTeamId(TaskBo &out, qint64 key) const
{
    const auto company = m_imTeamKeys.constFind(key);
    if (company == m_imTeamKeys.constEnd())
        return false;
    return teamById(out, company.value());
}

qint64 CTeamManager::companyIdByImTeamId(qint64 key) const
{
    return m_imTeamKeys.value(key, 0);
}

// The index runs from key to company only, so the way back is a linear search; the first key found
// for the id is returned.
qint64 CTeamManager::imTeamIdByCompanyId(qint64 id) const
{
    for (auto it = m_imTeamKeys.constBegin(); it != m_imTeamKeys.constEnd(); ++it) {
        if (it.value() == id)
            return it.key();
    }
    return 0;
}

bool CTeamManager::hasTeam(qint64 id) const
{
    return id > 0 && m_teamIds.contains(id);
}

bool CTeamManager::isTeamAdmin(qint64 companyId, qint64 personId) const
{
    // A company that is not cached answers false, so false can also mean that its record has not
    // arrived yet. The two role checks below work the same way.
    const auto it = m_teams.constFind(companyId);
    return it != m_teams.constEnd() && it->isAdmin(personId);
}

bool CTeamManager::myTeamRole(qint64 companyId) const
{
    const auto it = m_teams.constFind(companyId);
    return it != m_teams.constEnd() && it->isCurrentUserAdmin();
}

bool CTeamManager::isTeamOwner(qint64 companyId) const
{
    const auto it = m_teams.constFind(companyId);
    return it != m_teams.constEnd() && it->isCurrentUserManager();
}

bool CTeamManager::processPage(qint64 companyId, BehSummaryPage &out) const
{
    return m_activityPages.page(companyId, out);
}

bool CTeamManager::hasMoreProcess(qint64 companyId) const
{
    return m_activityPages.hasMore(companyId);
}

// True means that a request went out, not that entries have arrived; those come with
// signal_response_getprojectprocess. The start offset is taken from the stored pages, so callers
// need not count entries.
bool CTeamManager::loadMoreProcess(qint64 companyId)
{
    int start = 0;
    if (!m_activityPages.nextStart(companyId, start))
        return false;
    GetProjectProcess(companyId, start, kWholeList);
    return true;
}

// ------------------------------------------------------------ cache upkeep

void CTeamManager::readTeamPage(const QVariantList &list, quint64 askedAt)
{
    // The ids are refilled at the end from the finished map, not from the list, so they match what
    // m_teams really holds.
    m_teamIds.clear();
    // Every company whose detail came before keeps its members, documents
    // and the mark of its detail: a list answered after two details must not
    // take the first one's away (a page waiting for that detail would wait
    // for an answer that already came).
    const QMap<qint64, TaskBo> before = std::exchange(m_teams, {});
    readerutil::forEachObject(list, [this, &before](const QVariantMap &element) {
        DepartmentMembersBean entry;
        // fromMap wants a map for members; nothing reads it afterwards.
        SelectableMemberMap scratch;
        entry.fromMap(element, scratch);
        // Picks the record to build on. With company 7 as m_currentTeam, 7 and 9 held before and a
        // list of 7, 9 and 12, entry 7 starts from m_currentTeam, 9 from its earlier record and 12
        // from an empty one. The list's fields are then written over that base.
        TaskBo record = entry.id == m_currentTeam.summaryBean.id ? m_currentTeam : before.value(entry.id);
        record.summaryBean.id = entry.id;
        record.summaryBean.title = entry.name;
        record.summaryBean.managerName = entry.pname;
        record.summaryBean.teamId = QString::number(entry.teamId);
        record.summaryBean.tcategory = kCompanyCategory;
        // The list names neither owner nor creation date of every company;
        // what it gives is kept, what it omits stays as merged before.
        if (element.contains(QStringLiteral("createDate")))
            record.summaryBean.createDate
                = readerutil::toDateTime(element.value(QStringLiteral("createDate")));
        if (element.contains(QStringLiteral("manager")))
            record.summaryBean.manager = element.value(QStringLiteral("manager")).toLongLong();
        // If the list names a company twice, the later entry replaces the earlier one.
        m_teams.insert(entry.id, record);
    });
    // Has to run before the loop below, as ids and keys are built from the map this step leaves.
    // It gets the earlier records and the time of asking, so that changes made while the list was
    // under way can be told from older ones.
    m_changes.keepChanges(m_teams, before, askedAt);
    for (const TaskBo &record : qAsConst(m_teams)) {
        m_teamIds.insert(record.summaryBean.id);
        indexTeamKeys(record);
    }
}

// Adds or overwrites keys and removes none. Old keys go when takeTeam drops a company or when a
// list starting at 0 clears the index.
void CTeamManager::indexTeamKeys(const TaskBo &record)
{
    m_imTeamKeys.insert(imTeamKey(record.summaryBean.teamId), record.summaryBean.id);
    for (const TaskBo &child : record.subList)
        m_imTeamKeys.insert(imTeamKey(child.summaryBean.teamId), child.summaryBean.id);
}

void CTeamManager::mergeTeam(const TaskBo &record)
{
    const qint64 id = record.summaryBean.id;
    auto it = m_teams.find(id);
    if (it == m_teams.end()) {
        // A new company is stored whole, sub-teams included; the assignments below then only
        // repeat what is already there.
        it = m_teams.insert(id, record);
        m_teamIds.insert(id);
    }
    // The summary is replaced in any case, but an empty member or document list counts as not
    // given. A rename reply is read for its summary alone and would otherwise wipe the members a
    // detail had brought.
    it->summaryBean = record.summaryBean;
    if (!record.memberBeans.isEmpty())
        it->memberBeans = record.memberBeans;
    if (!record.arcSummaryBeans.isEmpty())
        it->arcSummaryBeans = record.arcSummaryBeans;
    it->detailed = true;
    // Copied from the merged record and not from `record`, so it includes the kept members and
    // documents. readTeamPage prefers this copy when the company appears in the next list.
    m_currentTeam = it.value();
    indexTeamKeys(record);
    m_changes.changed(id);
}

// Takes the company out of the map and both indexes and hands its record over. Returns false and
// touches nothing when the id is missing from the map or from the id set.
bool CTeamManager::takeTeam(qint64 id, TaskBo &out)
{
    const auto it = m_teams.find(id);
    if (it == m_teams.end() || !m_teamIds.contains(id))
        return false;
    // Copied before the erase, which invalidates the iterator; the key removed below is read from
    // this copy.
    out = it.value();
    m_teams.erase(it);
    m_imTeamKeys.remove(imTeamKey(out.summaryBean.teamId));
    m_teamIds.remove(id);
    m_changes.changed(id);
    return true;
}

void CTeamManager::removeTeam(qint64 id)
{
    // The title has to come from the removed record, because a listener can no longer look it up.
    // For a company already gone nothing is emitted, so two answers about the same departure
    // announce it once.
    TaskBo removed;
    if (takeTeam(id, removed))
        emit signal_response_removeproject(id, removed.summaryBean.title);
}

// Sends success and refusal through one signal; the message is empty on success.
void CTeamManager::reportAction(TeamAction action, qint64 id, const QVariantMap &dataMap)
{
    const bool ok = IsResponseOk(dataMap);
    emit signal_response_teamaction(action, id, ok, ok ? QString() : ResponseMessage(dataMap));
}

// ------------------------------------------------------------------ requests

void CTeamManager::GetProjects(int start, int pageSize)
{
    qCDebug(lcDataTeams, "CTeamManager::GetProjects start:%d pagesize:%d\n", start, pageSize);
    QVariantMap headers = datarequest::tokenHeadersWith(QStringLiteral("start"), datarequest::number(start));
    headers.insert(QStringLiteral("pageSize"), datarequest::number(pageSize));
    // The stamp adds the moment of asking to the tag. ChangeOrder::askedAt reads it back in
    // onResponseGetProjects, where it decides how the answer relates to later changes.
    datarequest::post(MethodType_GetTeams, m_changes.stamp({{QStringLiteral("start"), start}}),
        g_url_taskService_getMyCompanyList, headers);
}

void CTeamManager::GetGsDetail(qint64 companyId)
{
    // Tagged with the company, so that a dialog waiting on it knows the
    // failure is its own.
    datarequest::post(MethodType_GetGsDetail, qlonglong(companyId), g_url_taskTeamService_findTaskTeamBo,
        datarequest::tokenHeadersWith(kTaskIdKey, datarequest::number(companyId)));
}

void CTeamManager::CreateTeam(const QString &title, const QString &locationProvince,
    const QString &locationCity, const QString &industryCode)
{
    QVariantMap headers = datarequest::tokenHeadersWith(QStringLiteral("title"), title);
    headers.insert(QStringLiteral("locationProvince"), locationProvince);
    headers.insert(QStringLiteral("locationCity"), locationCity);
    headers.insert(QStringLiteral("industryCode"), industryCode);
    datarequest::post(MethodType_CreateTeam, title, g_url_taskTeamService_addTaskTeam, headers);
}

void CTeamManager::ModifyTeam(qint64 companyId, const QString &title)
{
    // The id travels as text in both the header and the tag; onResponseModifyProject turns the tag
    // back into a number with toLongLong().
    const QString id = datarequest::number(companyId);
    QVariantMap headers = datarequest::tokenHeadersWith(kTaskIdKey, id);
    headers.insert(QStringLiteral("title"), title);
    datarequest::post(MethodType_UpdateTaskTeam, id, g_url_taskTeamService_updateTaskTeam, headers);
}

void CTeamManager::DeedTeam(const ManagerChange &change)
{
    datarequest::postManagerChange(MethodType_DeedTeam, change);
}

void CTeamManager::DeleteTeam(qint64 companyId)
{
    // The bare number as tag is what marks a deletion: QuitTeam shares the method type and sends a
    // map instead.
    datarequest::post(MethodType_DeleteTeam, qlonglong(companyId), g_url_taskTeamService_deleteTaskTeam,
        datarequest::tokenHeadersWith(kTaskIdKey, datarequest::number(companyId)));
}

void CTeamManager::QuitTeam(qint64 companyId)
{
    // Answered like a deletion: the company leaves the cache the same way;
    // the tag tells the outcome apart.
    const QVariantMap tag {{kTaskIdKey, qlonglong(companyId)}, {QStringLiteral("quit"), true}};
    datarequest::post(MethodType_DeleteTeam, tag, g_url_taskMemberService_quitTask,
        datarequest::tokenHeadersWith(kTaskIdKey, datarequest::number(companyId)));
}

void CTeamManager::GetProjectProcess(qint64 companyId, int start, int pageSize)
{
    QVariantMap headers = datarequest::tokenHeadersWith(kTaskIdKey, datarequest::number(companyId));
    headers.insert(QStringLiteral("start"), datarequest::number(start));
    headers.insert(QStringLiteral("pageSize"), datarequest::number(pageSize));
    // onResponseGetProjectProcess skips answers whose tag lacks "istd" and finds the company under
    // "tdid", so both keys have to stay in step with it.
    QVariantMap tag;
    tag.insert(QStringLiteral("istd"), true);
    tag.insert(QStringLiteral("tdid"), qlonglong(companyId));
    datarequest::post(MethodType_GetProjectProcess, tag, g_url_taskService_findTaskProcess, headers);
}

// -------------------------------------------------------------- item maps

void CTeamManager::fillItem(qint64 id, QVariantMap &item)
{
    // An unknown company leaves the item as it was, so the caller's own entries survive.
    const auto it = m_teams.constFind(id);
    if (it == m_teams.constEnd())
        return;
    // Here "id" is the summary's teamId with type 1, whereas the rows of appendItems carry the
    // company id with type 0. The two ids are not interchangeable.
    item.insert(QStringLiteral("id"), it->summaryBean.teamId);
    item.insert(QStringLiteral("type"), 1);
    item.insert(QStringLiteral("title"), it->summaryBean.title);
    item.insert(QStringLiteral("icon"), kTeamIcon);
}

void CTeamManager::appendItems(QVariantList &items)
{
    // A copy, so sorting does not disturb m_teamListCache. It arrives in ascending id order and
    // the stable sort keeps that for equal dates: companies 3, 5 and 8 created in May, March and
    // March on the same instant come out as 5, 8, 3.
    QList<TaskBo> companies = teamList();
    std::stable_sort(companies.begin(), companies.end(), createdBefore);
    for (const TaskBo &company : qAsConst(companies)) {
        // Records from a detail or a creation keep the category the service sent, and teamList()
        // may add empty ones, so not every record is known to be a company.
        if (company.summaryBean.tcategory != kCompanyCategory)
            continue;
        QVariantMap row;
        row.insert(QStringLiteral("id"), company.summaryBean.id);
        row.insert(QStringLiteral("type"), 0);
        row.insert(QStringLiteral("title"), company.summaryBean.title);
        row.insert(QStringLiteral("icon"), kTeamIcon);
        row.insert(QStringLiteral("selectable"), 1);
        row.insert(QStringLiteral("info"), QStringLiteral("负责人:%1").arg(company.managerName()));
        items.append(row);
    }
}

// -------------------------------------------------------------------- replies

void CTeamManager::onResponseGetProjects(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataTeams) << "获取项目列表接口调用失败!";
        emit signal_response_getprojectsFailed();
        return;
    }
    const QVariant data = dataMap.value(kDataKey);
    // Checked before anything is cleared, so a malformed answer leaves the held companies in
    // place. An empty list is a valid answer and goes on to readTeamPage.
    if (data.type() != QVariant::List) {
        qCDebug(lcDataTeams) << "获取项目列表数据格式错误!";
        emit signal_response_getprojectsFailed();
        return;
    }
    // The page's reading replaces the held companies, keeping what their
    // details brought.
    const QVariant start
        = tag.userType() == QMetaType::QVariantMap ? tag.toMap().value(QStringLiteral("start")) : tag;
    // A list from the beginning drops the old keys, so those of vanished companies do not linger;
    // a later page, say from 50, adds to the index. This has to precede readTeamPage, which fills
    // it again.
    if (start.toInt() == 0)
        m_imTeamKeys.clear();
    readTeamPage(data.toList(), ChangeOrder::askedAt(tag));
    emit signal_response_getprojects();
}

void CTeamManager::onResponseGetGsDetail(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataTeams) << "获取项目详情接口调用失败!";
        emit signal_request_refused(MethodType_GetGsDetail, tag, ResponseMessage(dataMap));
        return;
    }
    TaskBo record;
    record.fromMap(readerutil::toObject(dataMap.value(kDataKey)));
    // An answer without the company would cache an empty company of id 0.
    if (record.summaryBean.id == 0) {
        qCDebug(lcDataTeams) << "获取项目详情返回的数据格式不对";
        // The empty message tells listeners that the service gave no reason; the tag still lets
        // the waiting dialog recognise its own request.
        emit signal_request_refused(MethodType_GetGsDetail, tag, QString());
        return;
    }
    mergeTeam(record);
    emit signal_response_getgsdetail(record.summaryBean.id);
}

void CTeamManager::onResponseCreateProject(const QVariant &, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataTeams) << "新建项目接口调用失败!";
        // No company exists yet, so the refusal is reported with id 0.
        reportAction(TeamActionCreate, 0, dataMap);
        return;
    }
    TaskBo record;
    record.summaryBean.fromMap(readerutil::toObject(dataMap.value(kDataKey)));
    // A new chat group is not a company: its own manager reloads the groups, and nothing is cached
    // or reported here.
    if (record.summaryBean.tcategory == kChatGroupCategory) {
        CChatGroupManager::instance()->GetChatGroups(0, kWholeList, kChatGroupCategory);
        return;
    }
    reportAction(TeamActionCreate, record.summaryBean.id, dataMap);
    // Merged before the two signals, so their listeners find the company in the cache.
    mergeTeam(record);
    emit signal_response_addproject(record.summaryBean.id);
    emit signal_response_createproject(record.summaryBean.id);
    // Asked after the merge, so the request's stamp is taken once the new company has been noted
    // as a change.
    GetProjects(0, kWholeList);
}

void CTeamManager::onResponseModifyProject(const QVariant &tag, const QVariantMap &dataMap)
{
    // Reported before the check, since reportAction handles both outcomes; the id comes from the
    // tag because a refusal need not name the company.
    reportAction(TeamActionRename, tag.toLongLong(), dataMap);
    if (!IsResponseOk(dataMap)) {
        datarequest::logRefused(lcDataTeams(), MethodType_ModifyProject);
        return;
    }
    TaskBo record;
    record.summaryBean.fromMap(readerutil::toObject(dataMap.value(kDataKey)));
    // The answer is read for its summary only. The new title shows at once from the merge, and the
    // two requests below bring departments and details up to date.
    mergeTeam(record);
    CDepartmentManager::instance()->GetDepartmentList(record.summaryBean.id);
    GetGsDetail(record.summaryBean.id);
}

void CTeamManager::onResponseDeedTeam(const QVariant &tag, const QVariantMap &dataMap)
{
    const QVariantMap m = tag.toMap();
    const qint64 taskId = m.value(kTaskIdKey).toLongLong();
    reportAction(TeamActionTransfer, taskId, dataMap);
    if (!IsResponseOk(dataMap)) {
        datarequest::logRefused(lcDataTeams(), MethodType_DeedTeam);
        return;
    }
    // The tag says whether the user also leaves with the transfer. If so the company goes from the
    // cache; otherwise it stays, and its detail is fetched again because the roles have changed.
    if (m.value(QStringLiteral("quitTask")).toBool()) {
        removeTeam(taskId);
    } else {
        GetGsDetail(taskId);
        emit signal_response_deedgs(taskId);
    }
}

void CTeamManager::onResponseDeleteProject(const QVariant &tag, const QVariantMap &dataMap)
{
    // A deletion is tagged with the id, a leave with {"taskId", "quit"}.
    const QVariantMap leave = tag.toMap();
    const bool quit = leave.value(QStringLiteral("quit")).toBool();
    const qint64 id = quit ? leave.value(kTaskIdKey).toLongLong() : tag.toLongLong();
    reportAction(quit ? TeamActionQuit : TeamActionDelete, id, dataMap);
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataTeams) << "删除项目接口调用失败!";
        return;
    }
    removeTeam(id);
}

void CTeamManager::onResponseExitProject(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataTeams) << "退出项目接口调用失败!";
        return;
    }
    // No action outcome is reported on this path; listeners learn of the exit through the removal
    // signal alone.
    removeTeam(tag.toLongLong());
}

void CTeamManager::onResponseFinishedProject(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataTeams) << "获取项目归档接口调用失败!";
        return;
    }
    removeTeam(tag.toLongLong());
    // Emitted even when the company was not cached and removeTeam stayed silent.
    emit signal_updateAllProject();
}

void CTeamManager::onResponseGetProjectProcess(const QVariant &tag, const QVariantMap &dataMap)
{
    const QVariantMap m = tag.toMap();
    // Comes before the response check, so an answer with a foreign tag is neither logged nor
    // stored.
    if (!m.contains(QStringLiteral("istd")))
        return;
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataTeams) << "获取项目动态接口调用失败!";
        return;
    }
    const qint64 companyId = m.value(QStringLiteral("tdid")).toLongLong();
    // Stored before the signal, so a listener can fetch the entries with processPage() and ask
    // hasMoreProcess() straight away.
    m_activityPages.store(companyId, readerutil::toObject(dataMap.value(kDataKey)));
    emit signal_response_getprojectprocess(companyId);
}
