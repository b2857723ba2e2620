/*
 * Keeps the projects and companies reported by the web service in one map by id, with separate id
 * collections that say which are the user's own, which belong to a company and which are recent. A
 * request posts its headers with a tag, and the tag comes back with the reply or failure to tell
 * the handler which owner and page it concerns. Handlers update the map and the indexes first and
 * emit their signal afterwards, so listeners can query the new state at once. The list queries and
 * the tree rows are built from these indexes on demand and share one result buffer.
 */
#include <data/projects/cprojectmanager.h>

#include <core/constants.h>
#include <core/cwebservice.h>
#include <core/iconhelpers.h>
#include <core/methodtype.h>
#include <core/processobjects.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/cachecopy.h>
#include <data/dataconstants.h>
#include <data/datarequest.h>
#include <data/im/cchatgroupmanager.h>
#include <data/logcategories.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>

#include <QDebug>
#include <algorithm>

namespace {

const char *const kListFailed = "获取项目列表接口调用失败!";
const char *const kListMalformed = "获取项目列表数据格式错误!";

// The data object of a project list reply; false (and logged) when the reply
// failed or carries no object.
bool listObjectReply(const QVariantMap &dataMap, QVariantMap &data)
{
    // On either failure the caller's data stays untouched and nothing is signalled. Each caller
    // sends its own failure signal, because only it knows which owner or list was asked for.
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataProjects) << kListFailed;
        return false;
    }
    const QVariant value = dataMap.value(kDataKey);
    if (!readerutil::isObject(value)) {
        qCDebug(lcDataProjects) << kListMalformed;
        return false;
    }
    data = value.toMap();
    return true;
}

// The owner whose page a project list request asks for: 1 for the user's
// own projects, else the company (0 when the tag names none).
qint64 pageOwnerOf(int type, const QVariant &tag)
{
    // Two tag layouts meet here: the paged company request carries the company under taskId, while
    // a GetProjects tag carries ownerType and ownerId. A company tag with ownerId 42 gives 42, and
    // an own or personal tag gives 1 whatever its ownerId. Missing keys read as 0. The value 1
    // must match the one projectCount takes for the user's own projects.
    const QVariantMap m = tag.toMap();
    if (type == MethodType_GetZdGsXms)
        return m.value(QStringLiteral("taskId")).toLongLong();
    const int ownerType = m.value(QStringLiteral("ownerType")).toInt();
    if (ownerType == CProjectManager::kOwnerTypeOwn || ownerType == CProjectManager::kOwnerTypePersonal)
        return 1;
    return m.value(QStringLiteral("ownerId")).toLongLong();
}

// Strictly less-than, as std::stable_sort requires. Projects with equal dates compare as
// equivalent and keep their earlier order.
bool createdBefore(const TaskBo &a, const TaskBo &b)
{
    return a.summaryBean.createDate < b.summaryBean.createDate;
}

} // namespace

CProjectManager *CProjectManager::instance()
{
    // Built on first use and assigned before connectSignals runs, so a nested instance() call
    // there gets this same object instead of starting a second one. The joined callbacks reset or
    // delete it. Clearing the pointer after the delete lets a later call build and connect a fresh
    // manager.
    static CProjectManager *manager = nullptr;
    if (!manager) {
        manager = new CProjectManager;
        manager->connectSignals();
        processobjects::join(
            "CProjectManager", [] { manager->resetForTesting(); },
            [] {
                delete manager;
                manager = nullptr;
            });
    }
    return manager;
}

void CProjectManager::connectSignals()
{
    CWebService *s = CWebService::instance();
    datarequest::forwardFailures(this, methodTypesOf(MethodGroup::Projects));
    connect(s, &CWebService::signal_response_getprojects, this, &CProjectManager::onResponseGetProjects);
    connect(s, &CWebService::signal_response_cxcypj, this, &CProjectManager::onResponseMemberAssessment);
    connect(s, &CWebService::signal_response_getgsxms, this, &CProjectManager::onResponseGetGsXms);
    connect(s, &CWebService::signal_response_getzdgsxms, this, &CProjectManager::onResponseGetZdGsXms);
    connect(s, &CWebService::signal_response_getzjxms, this, &CProjectManager::onResponseGetZjxms);
    // The reply has two connections, and Qt runs them in the order they were made. The manager's
    // own handler therefore comes first, and whoever listens to the forwarded signal runs after
    // it. Keep the two in this order.
    connect(s, &CWebService::signal_response_createproject, this, &CProjectManager::onResponseCreateProject);
    connect(s, &CWebService::signal_response_createproject, this,
        &CProjectManager::signal_response_createproject);
    connect(s, &CWebService::signal_response_modifyproject, this, &CProjectManager::onResponseModifyProject);
    connect(s, &CWebService::signal_response_copyxm, this, &CProjectManager::onResponseCopyXm);
    connect(s, &CWebService::signal_response_deedproject, this, &CProjectManager::onResponseDeedProject);
    connect(s, &CWebService::signal_response_deleteproject, this, &CProjectManager::onResponseDeleteProject);
    connect(s, &CWebService::signal_response_exitproject, this, &CProjectManager::onResponseExitProject);
    connect(
        s, &CWebService::signal_response_finishedproject, this, &CProjectManager::onResponseFinishedProject);
    connect(s, &CWebService::signal_response_updatezdxm, this, &CProjectManager::onResponseUpdateZdxm);
    connect(s, &CWebService::signal_response_getprojectdetail, this,
        &CProjectManager::onResponseGetProjectDetail);
    connect(s, &CWebService::signal_response_getprojectdetailtemp, this,
        &CProjectManager::onResponseGetProjectDetailTemp);
    connect(s, &CWebService::signal_response_getprojectprocess, this,
        &CProjectManager::onResponseGetProjectProcess);
    connect(
        s, &CWebService::signal_response_gettaskoutline, this, &CProjectManager::onResponseGetTaskOutLine);
    connect(s, &CWebService::signal_response_getprojectrootdoc, this,
        &CProjectManager::onResponseGetProjectRootDoc);
    connect(s, &CWebService::signal_isGoIntoTask, this, &CProjectManager::onResponseIsGoIntoXm);
    connect(s, &CWebService::signal_response_getprojectmember, this,
        &CProjectManager::onResponseGetProjectMember);
    connect(s, &CWebService::signal_response_getxmablemembers, this,
        &CProjectManager::onResponseGetXmableMembers);
    connect(
        s, &CWebService::signal_response_updateqzmembers, this, &CProjectManager::onResponseUpdateQzMembers);
    connect(
        s, &CWebService::signal_response_updateqzadmins, this, &CProjectManager::onResponseUpdateQzAdmins);
    connect(s, &CWebService::signal_response_getprojectdoc, this, &CProjectManager::onResponseImportTemplate);
    connect(s, &CWebService::signal_response_editcypj, this, &CProjectManager::onResponseEditAssess);
    connect(s, &CWebService::signal_response_cxgzgk, this, &CProjectManager::onResponsePersonalStatistics);
    connect(s, &CWebService::signal_response_querycopyproject, this,
        &CProjectManager::onResponseQueryCopyProject);
    connect(s, &CWebService::signal_request_failed, this, &CProjectManager::onRequestFailed);
}

// Turns a failed request into the signal its waiting page listens for, using the tag because there
// is no reply to read. The list types share their failure signals with the reply handlers, so a
// page treats a lost connection and a refused request alike. Types without a branch emit nothing
// here.
void CProjectManager::onRequestFailed(int type, const QVariant &tag, int)
{
    if (type == MethodType_GetProjects || type == MethodType_GetZdGsXms)
        emit signal_response_pagefailed(pageOwnerOf(type, tag));
    else if (type == MethodType_GetGsXms)
        emit signal_response_pagefailed(0);
    else if (type == MethodType_ImportTemplate)
        emit signal_response_importtemplate(tag, false, QString());
    else if (type == MethodType_GetZjXms)
        emit signal_response_getzjxmsFailed();
    else if (type == MethodType_EditCypj)
        emit signal_assessmentSaved(tag.toLongLong(), false, false, QString());
    else if (type == MethodType_GetProjectProcess && tag.toMap().contains(QStringLiteral("isxm")))
        emit signal_projectProcessFailed(tag.toMap().value(QStringLiteral("xmid")).toLongLong());
}

// Empties the caches and indexes together, since the id sets refer to records in m_projects. The
// signal connections stay, so the same object goes on serving afterwards.
void CProjectManager::resetForTesting()
{
    m_ownProjectTotal = 0;
    m_ownProjectIds.clear();
    m_companyProjectIds.clear();
    m_recentProjectIds.clear();
    m_companyGroups.clear();
    m_projects.clear();
    m_managerNames.clear();
    m_projectListCache.clear();
    m_activityPages.clear();
    m_tempProjects.clear();
    m_selectableMembers = SelectableMembersData();
    // A reply still being read belongs to the session that asked for it.
    m_detailReader.dropAll();
    m_memberReader.dropAll();
    m_changes.clear();
}

// ------------------------------------------------------------------- queries

bool CProjectManager::projectById(TaskBo &out, qint64 id, bool joinedOnly) const
{
    // With joinedOnly, an id must be in the own or company index. A sub-project or a company entry
    // can sit in m_projects without being in either, and is then refused even though a record
    // exists.
    if (joinedOnly && !m_ownProjectIds.contains(id) && !m_companyProjectIds.contains(id))
        return false;
    return cachedProjectById(out, id);
}

bool CProjectManager::cachedProjectById(TaskBo &out, qint64 id) const
{
    return cachecopy::copyOut(m_projects, id, out);
}

bool CProjectManager::hasProject(qint64 id) const
{
    return id > 0 && m_projects.contains(id);
}

// A linear search, since nothing indexes the team keys. The key is stored as text and must parse:
// an empty text would convert to 0, and without the ok check it would match a search for key 0.
// The first match wins, and out is left alone when there is none.
bool CProjectManager::projectByImTeamId(TaskBo &out, qint64 key) const
{
    for (auto it = m_projects.constBegin(); it != m_projects.constEnd(); ++it) {
        bool ok = false;
        const qint64 teamKey = it->summaryBean.teamId.toLongLong(&ok);
        if (ok && teamKey == key) {
            out = it.value();
            return true;
        }
    }
    return false;
}

// Refills the one buffer behind projectList, companyProjectList and recentProjectList. A reference
// got from one of them shows the other list's content after the next call, so copy the list if it
// has to outlive that. Ids without a held record are skipped, so the result can be shorter than
// ids.
void CProjectManager::rebuildList(const QList<qint64> &ids)
{
    m_projectListCache.clear();
    for (qint64 id : ids) {
        const auto it = m_projects.constFind(id);
        if (it != m_projects.constEnd())
            m_projectListCache.append(it.value());
    }
}

// Own projects come first, then the company projects not already among them, so a project in both
// sets appears once. With own ids {5, 7} and company ids {7, 9}, the list holds 5, 7 and 9. The
// order within each part is the set's and means nothing.
const QList<TaskBo> &CProjectManager::projectList()
{
    QList<qint64> ids = m_ownProjectIds.values();
    for (qint64 id : qAsConst(m_companyProjectIds)) {
        if (!m_ownProjectIds.contains(id))
            ids.append(id);
    }
    rebuildList(ids);
    return m_projectListCache;
}

const QList<TaskBo> &CProjectManager::companyProjectList()
{
    rebuildList(m_companyProjectIds.values());
    return m_projectListCache;
}

const QList<TaskBo> &CProjectManager::recentProjectList()
{
    rebuildList(m_recentProjectIds);
    return m_projectListCache;
}

QSet<qint64> CProjectManager::ownProjectIdSet() const
{
    return m_ownProjectIds;
}

// Company 0 means every company and replaces out as a whole. Any other id sets just that company's
// entry and keeps the others in out, so calls can be gathered into one map. An unknown company
// changes nothing.
void CProjectManager::companyGroupsOf(qint64 companyId, QMap<qint64, CompanyProjectSet> &out) const
{
    if (companyId == 0) {
        out = m_companyGroups;
        return;
    }
    const auto it = m_companyGroups.constFind(companyId);
    if (it != m_companyGroups.constEnd())
        out[companyId] = it.value();
}

// Group 1 stands for the user's own projects, as in pageOwnerOf, and other values are company ids.
// The result is the total the service reported, which can exceed the number of ids loaded so far
// while pages are outstanding. An unknown company counts 0.
int CProjectManager::projectCount(qint64 groupId) const
{
    if (groupId == 1)
        return m_ownProjectTotal;
    const auto it = m_companyGroups.constFind(groupId);
    return it == m_companyGroups.constEnd() ? 0 : it->total;
}

QString CProjectManager::managerNameById(qint64 id) const
{
    return m_managerNames.value(id);
}

// ------------------------------------------------------------ cache upkeep

void CProjectManager::readRecord(const QVariantMap &entry, TaskBo &out)
{
    // The cache is passed along with the entry, and the callers rely on this call to store the
    // record there. They index it themselves but never insert it.
    out.fromMapCached(entry, m_projects);
}

// The first page starts the index anew and later pages add to it. Clearing touches only the ids;
// the records stay in m_projects. Discussion groups are delivered in the same list but are kept
// out of the project index.
void CProjectManager::readOwnProjectPage(const QVariantMap &data, bool firstPage)
{
    if (firstPage)
        m_ownProjectIds.clear();
    m_ownProjectTotal = readerutil::toInt32(data.value(QStringLiteral("count")));
    bool chatGroupSeen = false;
    readerutil::forEachObject(data.value(QStringLiteral("list")), [&](const QVariantMap &element) {
        TaskBo record;
        readRecord(element, record);
        if (record.summaryBean.tcategory == kChatGroupCategory)
            chatGroupSeen = true;
        else
            indexProject(record);
    });
    // One reload covers every discussion group of the page.
    if (chatGroupSeen)
        CChatGroupManager::instance()->reloadChatGroups();
    // A reported count of 0 falls back to the number of indexed ids, so a reply listing three
    // projects with count 0 still gives 3. This has to follow the loop that fills the index.
    if (m_ownProjectTotal == 0)
        m_ownProjectTotal = m_ownProjectIds.size();
}

// Each block pairs a company's summary with a page of its projects. A reset drops the groups and
// company ids of all companies before the first block is read, while the records in m_projects
// stay.
void CProjectManager::readCompanyBlocks(const QVariantList &blocks, bool reset)
{
    if (reset) {
        m_companyGroups.clear();
        m_companyProjectIds.clear();
    }
    readerutil::forEachObject(blocks, [this](const QVariantMap &block) {
        TaskBo company;
        company.summaryBean.fromMap(readerutil::toObject(block.value(QStringLiteral("summaryBean"))));
        const qint64 companyId = company.summaryBean.id;
        // Looked up before the insert below replaces the entry. A block that gives the team
        // manager as 0 would otherwise wipe a known one: with 77 held and 0 received, 77 is kept.
        const auto held = m_projects.constFind(companyId);
        if (company.summaryBean.teamManager == 0 && held != m_projects.constEnd())
            company.summaryBean.teamManager = held->summaryBean.teamManager;
        m_projects.insert(companyId, company);
        const QVariantMap page = readerutil::toObject(block.value(QStringLiteral("taskBo")));
        // A block without a list says nothing about the company's projects, so its group is left
        // as it is. A list, even an empty one, starts that company's group anew, whatever the
        // outer reset says.
        if (page.contains(QStringLiteral("list"))) {
            readCompanyProjectPage(companyId, page.value(QStringLiteral("list")).toList(),
                readerutil::toInt32(page.value(QStringLiteral("count"))), true);
        }
    });
}

void CProjectManager::readCompanyProjectPage(
    qint64 companyId, const QVariantList &list, int count, bool reset)
{
    // The lookup creates the group when it is absent, so a company with an empty page still gets
    // an entry and its reported total.
    CompanyProjectSet &group = m_companyGroups[companyId];
    if (reset)
        group.ids.clear();
    group.total = count;
    readerutil::forEachObject(list, [this, companyId](const QVariantMap &element) {
        TaskBo record;
        readRecord(element, record);
        // The stored record keeps what the reply said; the index sees the
        // project under this company.
        record.summaryBean.ownerId = companyId;
        record.summaryBean.ownerType = kOwnerTypeCompany;
        indexProject(record);
        m_managerNames.insert(record.summaryBean.id, record.summaryBean.managerName);
    });
}

void CProjectManager::readRecentProjects(const QVariantMap &data)
{
    m_recentProjectIds.clear();
    readerutil::forEachObject(data.value(QStringLiteral("list")), [this](const QVariantMap &element) {
        // Parsing into a throwaway map yields the entry's id without touching the cache. A project
        // already held keeps its record, which may be fuller than this short entry; only an
        // unknown one is parsed again into m_projects. The ids are appended in the order of the
        // reply, and recentProjectList keeps that order.
        QMap<qint64, TaskBo> scratch;
        TaskBo record;
        record.fromMapCached(element, scratch);
        if (!m_projects.contains(record.summaryBean.id)) {
            TaskBo stored;
            readRecord(element, stored);
        }
        m_recentProjectIds.append(record.summaryBean.id);
    });
}

// Files a project under either the own or the company index and takes it out of the other. Returns
// true when that membership changed, so indexing the same record twice gives true and then false.
// Sub-projects are refused, as they are reached through their parent. A new id in a company's
// group does not count as a change by itself.
bool CProjectManager::indexProject(const TaskBo &record)
{
    const TaskSummaryBean &s = record.summaryBean;
    if (s.parentId != 0)
        return false;
    bool changed = false;
    if (s.ownerType == kOwnerTypeCompany) {
        if (!m_companyProjectIds.contains(s.id)) {
            m_companyProjectIds.insert(s.id);
            changed = true;
        }
        if (s.ownerId != 0)
            m_companyGroups[s.ownerId].ids.insert(s.id);
        // A company entry for the project tree's group row; a project without
        // an owner id has none.
        if (s.ownerId != 0 && !m_projects.contains(s.ownerId)) {
            // Companies share m_projects with the projects, keyed by their own id. This entry is a
            // minimal one with id and title; when the record names no owner, the title comes from
            // the team manager if it knows the team.
            TaskBo company;
            company.summaryBean.id = s.ownerId;
            company.summaryBean.title = s.ownerName;
            if (s.ownerName.isEmpty()) {
                TaskBo known;
                if (CTeamManager::instance()->teamById(known, s.ownerId))
                    company.summaryBean.title = known.summaryBean.title;
            }
            m_projects.insert(s.ownerId, company);
        }
        // The project was in the own index and now belongs to a company. That counts as a change
        // even if the company index already had it.
        if (m_ownProjectIds.remove(s.id))
            return true;
        return changed;
    }
    if (!m_ownProjectIds.contains(s.id)) {
        m_ownProjectIds.insert(s.id);
        changed = true;
    }
    // The reverse move: a former company project is now the user's own and must leave both the
    // company index and the group that listed it, or it would still show under the company.
    if (m_companyProjectIds.remove(s.id)) {
        for (auto it = m_companyGroups.begin(); it != m_companyGroups.end(); ++it) {
            if (it->ids.remove(s.id))
                break;
        }
        changed = true;
    }
    return changed;
}

bool CProjectManager::storeProjectDetail(const TaskBo &record)
{
    // Creates the entry if the project is new. For a held one only the fields assigned below
    // change, so its childIds and subList survive a detail reply.
    TaskBo &held = m_projects[record.summaryBean.id];
    held.summaryBean = record.summaryBean;
    // An empty list is taken as not delivered and does not erase the members already held. The
    // same goes for the arc summaries below.
    if (!record.memberBeans.isEmpty())
        held.memberBeans = record.memberBeans;
    if (!record.arcSummaryBeans.isEmpty())
        held.arcSummaryBeans = record.arcSummaryBeans;
    held.detailed = true;
    return indexProject(record);
}

// Hangs a sub-project under its held parent and returns true only when it was newly attached. A
// missing parent asks listeners for a refresh; the record is still stored, but the result is
// false.
bool CProjectManager::attachToParent(const TaskBo &record, bool notify)
{
    const qint64 id = record.summaryBean.id;
    const qint64 parentId = record.summaryBean.parentId;
    if (parentId != 0 && !m_projects.contains(parentId))
        emit signal_response_needrefresh();
    // Top-level projects and those already indexed in their own right never become children here.
    if (m_ownProjectIds.contains(id) || m_companyProjectIds.contains(id) || parentId == 0)
        return false;
    if (!m_projects.contains(id))
        m_projects.insert(id, record);
    const auto parent = m_projects.find(parentId);
    // childIds guards subList against duplicates: attaching the same sub-project a second time
    // returns false and emits nothing. Both must be extended together.
    if (parent == m_projects.end() || parent->childIds.contains(id))
        return false;
    parent->subList.append(record);
    parent->childIds.insert(id);
    if (notify)
        emit signal_response_showzxm(parentId);
    return true;
}

// Takes a project out after it was deleted, left or lost; deleted tells the first case from the
// others. The change is recorded before the lookup, so it is noted even for an id that is not
// held. A removal signal goes out only if something that listed the project really lost it.
void CProjectManager::removeProject(qint64 id, bool deleted)
{
    m_changes.changed(id);
    const auto it = m_projects.find(id);
    if (it == m_projects.end())
        return;
    // Copied now because the entry may be erased before the signal that carries the title.
    const QString title = it->summaryBean.title;
    const qint64 parentId = it->summaryBean.parentId;
    if (parentId != 0) {
        const auto parent = m_projects.find(parentId);
        if (parent != m_projects.end() && parent->childIds.remove(id))
            emit signal_response_removeproject(id, title);
        return;
    }
    // The user may still belong to sub-projects of a project left or lost.
    if (!it->childIds.isEmpty() && !deleted
        && !CUserManager::instance()->isCurrentUser(it->summaryBean.manager)) {
        // The project stays in the map and the indexes so that its sub-projects keep a parent row.
        // Zero in isGetInto makes that row unselectable in appendProjectItem. Deleted projects,
        // those without children and those the current user manages go on to the full removal.
        it->summaryBean.isGetInto = 0;
        emit signal_response_removeproject(id, title);
        return;
    }
    m_projects.erase(it);
    bool listed = m_ownProjectIds.remove(id);
    // The removal stands to the left of the or, so it runs even when listed is already true.
    // Swapping the operands would leave the id in the recent list whenever the project was also an
    // own one.
    listed = m_recentProjectIds.removeAll(id) > 0 || listed;
    if (m_companyProjectIds.remove(id)) {
        listed = true;
        for (auto group = m_companyGroups.begin(); group != m_companyGroups.end(); ++group) {
            if (group->ids.remove(id))
                break;
        }
    }
    if (listed)
        emit signal_response_removeproject(id, title);
}

// ------------------------------------------------------------- list requests

void CProjectManager::GetProjects(int ownerType, qint64 ownerId, int states, int start, int pageSize)
{
    qCDebug(lcDataProjects, "CProjectManager::GetProjects start:%d pagesize:%d\n", start, pageSize);
    QVariantMap headers = datarequest::tokenHeadersWith(QStringLiteral("start"), datarequest::number(start));
    headers.insert(QStringLiteral("pageSize"), datarequest::number(pageSize));
    if (ownerType != 0)
        headers.insert(QStringLiteral("ownerType"), datarequest::number(ownerType));
    if (ownerId != 0)
        headers.insert(QStringLiteral("ownerId"), datarequest::number(ownerId));
    if (states != 0)
        headers.insert(QStringLiteral("states"), datarequest::number(states));
    QVariantMap tag;
    tag.insert(QStringLiteral("ownerType"), ownerType);
    tag.insert(QStringLiteral("ownerId"), qlonglong(ownerId));
    tag.insert(QStringLiteral("start"), start);
    datarequest::post(MethodType_GetProjects, tag, g_url_taskService_findTaskBos, headers);
}

void CProjectManager::GetGsXms(qint64 taskId, int state, int dateType, int start, int pageSize)
{
    qCDebug(lcDataProjects, "CProjectManager::GetGsXms start:%d pagesize:%d\n", start, pageSize);
    QVariantMap headers = datarequest::tokenHeadersWith(QStringLiteral("start"), datarequest::number(start));
    headers.insert(QStringLiteral("pageSize"), datarequest::number(pageSize));
    headers.insert(QStringLiteral("dateType"), datarequest::number(dateType));
    // Without a taskId the request is not limited to one company. The tag still carries the 0,
    // which the reply handler passes on in its signal as every company.
    if (taskId != 0)
        headers.insert(QStringLiteral("taskId"), datarequest::number(taskId));
    if (state != 0)
        headers.insert(QStringLiteral("state"), datarequest::number(state));
    QVariantMap tag;
    tag.insert(QStringLiteral("taskId"), qlonglong(taskId));
    tag.insert(QStringLiteral("dateType"), dateType);
    tag.insert(QStringLiteral("start"), start);
    tag.insert(QStringLiteral("state"), state);
    datarequest::post(MethodType_GetGsXms, tag, g_url_taskTeamService_listMyTeamTask, headers);
}

void CProjectManager::GetZdGsXms(qint64 taskId, int state, int dateType, int start, int pageSize)
{
    QVariantMap headers = datarequest::tokenHeadersWith(QStringLiteral("start"), datarequest::number(start));
    headers.insert(QStringLiteral("pageSize"), datarequest::number(pageSize));
    // Here taskId names the one company whose page is wanted, so it is sent unconditionally. The
    // reply is filed under the taskId in the tag, not under anything in the reply itself.
    headers.insert(QStringLiteral("taskId"), datarequest::number(taskId));
    headers.insert(QStringLiteral("dateType"), datarequest::number(dateType));
    if (state != 0)
        headers.insert(QStringLiteral("state"), datarequest::number(state));
    QVariantMap tag;
    tag.insert(QStringLiteral("taskId"), qlonglong(taskId));
    tag.insert(QStringLiteral("dateType"), dateType);
    tag.insert(QStringLiteral("start"), start);
    tag.insert(QStringLiteral("state"), state);
    datarequest::post(MethodType_GetZdGsXms, tag, g_url_taskTeamService_listMyTeamTaskByTaskPage, headers);
}

void CProjectManager::GetZjxms(int recentCount)
{
    QVariantMap headers = datarequest::tokenHeaders();
    if (recentCount != 0)
        headers.insert(QStringLiteral("recentCount"), datarequest::number(recentCount));
    // The tag is a plain 0 because the reply replaces the whole recent list and needs no context.
    datarequest::post(MethodType_GetZjXms, 0, g_url_taskService_listTaskHistory, headers);
}

// ------------------------------------------------------------- list replies

void CProjectManager::onResponseGetProjects(const QVariant &tag, const QVariantMap &dataMap)
{
    QVariantMap data;
    if (!listObjectReply(dataMap, data)) {
        emit signal_response_pagefailed(pageOwnerOf(MethodType_GetProjects, tag));
        return;
    }
    const QVariantMap m = tag.toMap();
    const int ownerType = m.value(QStringLiteral("ownerType")).toInt();
    const qint64 ownerId = m.value(QStringLiteral("ownerId")).toLongLong();
    // A tag without start reads as 0 and so counts as a first page, which resets the list.
    const bool firstPage = m.value(QStringLiteral("start")).toInt() <= 0;
    if (ownerType == kOwnerTypeOwn || ownerType == kOwnerTypePersonal)
        readOwnProjectPage(data, firstPage);
    else if (ownerType == kOwnerTypeCompany)
        readCompanyBlocks(data.value(QStringLiteral("list")).toList(), true);
    emit signal_response_getprojects();
    if (ownerId != 0)
        emit signal_response_getgsxms(ownerId);
}

void CProjectManager::onResponseGetGsXms(const QVariant &tag, const QVariantMap &dataMap)
{
    // The companies' projects did not come: owner 0, every company.
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataProjects) << kListFailed;
        emit signal_response_pagefailed(0);
        return;
    }
    const QVariant data = dataMap.value(kDataKey);
    // Unlike the other list replies, the data is itself the list of company blocks, so
    // listObjectReply does not fit and both checks are repeated here.
    if (data.type() != QVariant::List) {
        qCDebug(lcDataProjects) << kListMalformed;
        emit signal_response_pagefailed(0);
        return;
    }
    const QVariantMap m = tag.toMap();
    const qint64 taskId = m.value(QStringLiteral("taskId")).toLongLong();
    readCompanyBlocks(data.toList(), m.value(QStringLiteral("start")).toInt() <= 0);
    emit signal_response_getgsxms(taskId);
}

void CProjectManager::onResponseGetZdGsXms(const QVariant &tag, const QVariantMap &dataMap)
{
    QVariantMap data;
    if (!listObjectReply(dataMap, data)) {
        emit signal_response_pagefailed(pageOwnerOf(MethodType_GetZdGsXms, tag));
        return;
    }
    const QVariantMap m = tag.toMap();
    const qint64 taskId = m.value(QStringLiteral("taskId")).toLongLong();
    // Only the first page empties the company's group. A request with start 20 adds its projects
    // to those already there and updates the total.
    readCompanyProjectPage(taskId, data.value(QStringLiteral("list")).toList(),
        readerutil::toInt32(data.value(QStringLiteral("count"))),
        m.value(QStringLiteral("start")).toInt() <= 0);
    emit signal_response_getgsxms(taskId);
}

void CProjectManager::onResponseGetZjxms(const QVariant &, const QVariantMap &dataMap)
{
    QVariantMap data;
    // An answer without its list is no empty list: the recent projects stay.
    if (!listObjectReply(dataMap, data)
        || data.value(QStringLiteral("list")).userType() != QMetaType::QVariantList) {
        emit signal_response_getzjxmsFailed();
        return;
    }
    // Reached only with a real list, because reading starts by clearing the recent ids. A valid
    // but empty list therefore does empty them.
    readRecentProjects(data);
    emit signal_response_getzjxms();
}

// ---------------------------------------------------------------- item maps

void CProjectManager::fillItem(qint64 id, QVariantMap &item)
{
    const auto it = m_projects.constFind(id);
    if (it == m_projects.constEnd())
        return;
    const TaskSummaryBean &s = it->summaryBean;
    item.insert(QStringLiteral("id"), s.teamId);
    item.insert(QStringLiteral("type"), s.parentId == 0 ? 1 : 0);
    item.insert(QStringLiteral("title"), s.title);
    const QString icon
        = s.parentId != 0 ? projectChildIcon(s.archived == 0) : fileItemIcon(s.isGetInto != 0, s.important);
    item.insert(QStringLiteral("icon"), QStringLiteral(":") + icon);
    item.insert(QStringLiteral("disredraw"), 1);
}

void CProjectManager::appendItems(QVariantList &items)
{
    // Refers to the shared buffer that projectList fills on the next line, so the sort works in
    // place without a copy. Nothing in the loop may call a list query, as that would refill the
    // buffer during the iteration.
    QList<TaskBo> &list = m_projectListCache;
    projectList();
    std::stable_sort(list.begin(), list.end(), createdBefore);
    for (const TaskBo &record : qAsConst(list)) {
        if (record.summaryBean.archived != 1)
            appendProjectItem(record, items);
    }
}

void CProjectManager::appendProjectItem(const TaskBo &record, QVariantList &items) const
{
    const TaskSummaryBean &s = record.summaryBean;
    // Despite the name, 1 marks an unfinished project and 0 one at 100 percent.
    const QString done = s.progress != 100 ? QStringLiteral("1") : QStringLiteral("0");
    const QString created = QString::number(s.createDate.toMSecsSinceEpoch());
    QVariantMap row;
    row.insert(QStringLiteral("id"), s.id);
    row.insert(QStringLiteral("type"), 0);
    row.insert(QStringLiteral("title"), s.title);
    row.insert(QStringLiteral("height"), 58);
    // The sort key joins state, creation time and child count. A project at 40 percent, created at
    // 1700000000000 ms with three children, gets 1_1700000000000_3. The count is that of childIds,
    // including children whose record is not held and which get no row.
    row.insert(
        QStringLiteral("index"), QStringLiteral("%1_%2_%3").arg(done, created).arg(record.childIds.size()));
    row.insert(QStringLiteral("selectable"), s.isGetInto);
    row.insert(QStringLiteral("icon"), QStringLiteral(":") + fileItemIcon(s.isGetInto != 0, s.important));
    row.insert(QStringLiteral("disredraw"), 1);
    row.insert(QStringLiteral("info"), QStringLiteral("负责人:%1").arg(record.managerName()));

    QVariantList children;
    for (qint64 childId : record.childIds) {
        const auto child = m_projects.constFind(childId);
        if (child == m_projects.constEnd())
            continue;
        QVariantMap childRow;
        childRow.insert(QStringLiteral("id"), childId);
        childRow.insert(QStringLiteral("type"), 1);
        childRow.insert(QStringLiteral("title"), child->summaryBean.title);
        childRow.insert(
            QStringLiteral("icon"), QStringLiteral(":/style/blue/yunpan/yunpan_icon_son-item_n.png"));
        childRow.insert(QStringLiteral("disredraw"), 1);
        // Children repeat their parent's state and creation time with a final 0 in place of the
        // child count.
        childRow.insert(QStringLiteral("index"), QStringLiteral("%1_%2_0").arg(done, created));
        // A child the user can neither enter nor administer gets the greyed icon, replacing the
        // one set above, and takes its selectable value from the parent. Other children carry no
        // selectable key at all.
        if (child->summaryBean.isGetInto == 0 && !child->isCurrentUserAdmin()) {
            childRow.insert(QStringLiteral("selectable"), s.isGetInto);
            childRow.insert(QStringLiteral("icon"),
                QStringLiteral(":/style/blue/yunpan/yunpan_icon_son-item_notclickable.png"));
        }
        children.append(childRow);
    }
    // The items key exists only when at least one child row was built, so a reader has to allow
    // for its absence.
    if (!children.isEmpty())
        row.insert(QStringLiteral("items"), children);
    items.append(row);
}
