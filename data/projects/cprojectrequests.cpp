// CProjectManager: the requests and replies of one project.
#include <data/projects/cprojectmanager.h>

#include <core/constants.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/cachecopy.h>
#include <data/dataconstants.h>
#include <data/datahooks.h>
#include <data/datarequest.h>
#include <data/im/cchatgroupmanager.h>
#include <data/logcategories.h>
#include <data/organisation/cusermanager.h>
#include <data/syncbehaviour.h>

#include <QDateTime>
#include <QDebug>

namespace {

// Sends the requests about one project and turns each reply into cache changes and signals. What a
// handler must know about the question travels in the request's tag. Replies to a copy, hand-over,
// deletion, leaving, state or pin change first pass through reportOperation, and the caches change
// only if it returns true. Where a new detail is needed, the change is noted in m_changes before
// the request, so that a detail asked earlier cannot undo it. Details are read by
// readProjectDetail, on a worker thread when there are many members, and merged by
// takeProjectDetail.
const QString kImportSerialKey = QStringLiteral("importSerial");

// Answer codes of signal_response_isgointoxm.
constexpr int kMayEnter = 0;
// Also the answer when the reply was refused or carried no data, since onResponseIsGoIntoXm treats
// these alike.
constexpr int kGone = 1;
// Entry refused with a state other than 3, 4 or 5.
constexpr int kNotMember = 3;
constexpr int kFinished = 5;
// Stands for two states of the reply, 4 and 5.
constexpr int kStopped = 6;

} // namespace

// ------------------------------------------------------------------ queries

bool CProjectManager::tempProjectById(TaskBo &out, qint64 id) const
{
    return cachecopy::copyOut(m_tempProjects, id, out);
}

bool CProjectManager::processPage(qint64 id, BehSummaryPage &out) const
{
    return m_activityPages.page(id, out);
}

bool CProjectManager::hasMoreProcess(qint64 id) const
{
    return m_activityPages.hasMore(id);
}

bool CProjectManager::loadMoreProcess(qint64 id)
{
    int start = 0;
    // With no further page, start is not used and nothing is sent. True means only that the
    // request went out; the page comes later with signal_response_getprojectprocess.
    if (!m_activityPages.nextStart(id, start))
        return false;
    GetProjectProcess(id, start, kWholeList);
    return true;
}

void CProjectManager::applyProjectStateCode(qint64 id, int code)
{
    // Only a held record can change. For an unknown project nothing is created and no signal is
    // sent.
    const auto it = m_projects.find(id);
    if (it == m_projects.end())
        return;
    switch (code) {
    case syncbehaviour::kFinished:
        // The same number that onResponseIsGoIntoXm reads as finished; 4 below is stopped there as
        // well, and 2 sets the project running again.
        it->summaryBean.tstate = 3;
        break;
    case syncbehaviour::kStopped:
        it->summaryBean.tstate = 4;
        break;
    case syncbehaviour::kRestarted:
        it->summaryBean.tstate = 2;
        break;
    // An unknown code leaves the state alone, but the detail signal below is still sent.
    default:
        break;
    }
    emit signal_response_getprojectdetail(id);
}

void CProjectManager::handleModifyReply(const QVariantMap &dataMap)
{
    // The handler does not look at its tag and takes the project id from the reply's data, so it
    // does not matter what is passed here.
    onResponseModifyProject(QString(), dataMap);
}

// ----------------------------------------------------------------- requests

void CProjectManager::GetProjectDetail(qint64 taskId)
{
    // The tag holds the stamp of the asking and no project id: the reply names its project in
    // summaryBean, and takeProjectDetail compares the stamp with later changes.
    datarequest::post(MethodType_GetProjectDetail, m_changes.stamp({}), g_url_taskService_findTaskBOById,
        datarequest::tokenHeadersWith(kTaskIdKey, datarequest::number(taskId)));
}

void CProjectManager::GetProjectDetailTemp(qint64 taskId)
{
    // The same service address as GetProjectDetail; the request kind alone leads the reply to the
    // temporary records. It needs no stamp, because those are not checked against m_changes.
    datarequest::post(MethodType_GetProjectDetailTemp, 0, g_url_taskService_findTaskBOById,
        datarequest::tokenHeadersWith(kTaskIdKey, datarequest::number(taskId)));
}

void CProjectManager::CopyXm(const ProjectCopy &copy)
{
    const QString id = datarequest::number(copy.projectId);
    QVariantMap headers = datarequest::tokenHeadersWith(kTaskIdKey, id);
    headers.insert(QStringLiteral("title"), copy.title);
    // Owner type 0 sends neither owner header, and copy.ownerId is then ignored.
    if (copy.ownerType != 0) {
        headers.insert(QStringLiteral("ownerType"), datarequest::number(copy.ownerType));
        headers.insert(QStringLiteral("ownerId"), datarequest::number(copy.ownerId));
    }
    // An option that is not chosen is left out of the headers; "false" is never sent.
    const QString taken = QStringLiteral("true");
    if (copy.copyGroups)
        headers.insert(QStringLiteral("copyScheduleSummary"), taken);
    if (copy.copyFiles)
        headers.insert(QStringLiteral("copyArc"), taken);
    if (copy.copyMembers)
        headers.insert(QStringLiteral("copyMember"), taken);
    // The tag is the id of the project being copied, as decimal text. onResponseCopyXm gets it
    // back with toLongLong: "42" becomes 42.
    datarequest::post(MethodType_CopyXm, id, g_url_taskService_copyTask, headers);
}

void CProjectManager::QueryCopyProject(qint64 taskId)
{
    datarequest::post(MethodType_QueryCopyPro, qlonglong(taskId), g_url_taskService_findTaskCopyBo,
        datarequest::tokenHeadersWith(kTaskIdKey, datarequest::number(taskId)));
}

void CProjectManager::DeedProject(const ManagerChange &change)
{
    datarequest::postManagerChange(MethodType_DeedProject, change);
}

void CProjectManager::DeleteProject(qint64 taskId)
{
    datarequest::post(MethodType_DeleteProject, qlonglong(taskId), g_url_taskService_deleteTask,
        datarequest::tokenHeadersWith(kTaskIdKey, datarequest::number(taskId)));
}

void CProjectManager::ExitProject(qint64 taskId)
{
    datarequest::post(MethodType_ExitProject, qlonglong(taskId), g_url_taskService_quitTask,
        datarequest::tokenHeadersWith(kTaskIdKey, datarequest::number(taskId)));
}

void CProjectManager::UpdateTaskTState(qint64 taskId, int tstate)
{
    QVariantMap headers = datarequest::tokenHeadersWith(kTaskIdKey, datarequest::number(taskId));
    headers.insert(QStringLiteral("tstate"), datarequest::number(tstate));
    datarequest::post(
        MethodType_FinishedProject, qlonglong(taskId), g_url_taskService_updateTaskTState, headers);
}

void CProjectManager::SetProjectTop(qint64 resourcesId, int topState)
{
    QVariantMap headers
        = datarequest::tokenHeadersWith(QStringLiteral("resourcesId"), datarequest::number(resourcesId));
    headers.insert(QStringLiteral("topState"), datarequest::number(topState));
    // The handler learns from this tag which pin state was asked for; it does not look for it in
    // the reply's data.
    const QVariantMap tag {
        {QStringLiteral("resourcesId"), qlonglong(resourcesId)}, {QStringLiteral("topState"), topState}};
    datarequest::post(MethodType_UpdateZdxm, tag, g_url_taskService_updateTaskTopState, headers);
}

void CProjectManager::onResponseUpdateZdxm(const QVariant &tag, const QVariantMap &dataMap)
{
    // The pin shows only what the service holds: a refused pin changes
    // nothing here.
    const QVariantMap asked = tag.toMap();
    const qint64 id = asked.value(QStringLiteral("resourcesId")).toLongLong();
    if (!reportOperation(MethodType_UpdateZdxm, id, dataMap))
        return;
    // Noted as a pin change only, and before the look-up, so it counts even when the record is not
    // held. A detail asked earlier is then still taken, except for its pin fields.
    m_changes.changed(id, kPinChange);
    const auto it = m_projects.find(id);
    if (it == m_projects.end())
        return;
    // The two numbers run against intuition: topState 0 pins and stores the user's id as topId, 1
    // unpins and stores 0. The date is written only when pinning, from this machine's clock.
    const bool pinned = asked.value(QStringLiteral("topState")).toInt() == 0;
    it->summaryBean.topId = pinned ? CUserManager::instance()->currentUserId() : 0;
    if (pinned)
        it->summaryBean.topCreateDate = QDateTime::currentDateTime();
}

bool CProjectManager::reportOperation(int type, qint64 projectId, const QVariantMap &dataMap)
{
    const bool ok = IsResponseOk(dataMap);
    if (!ok)
        qCDebug(lcDataProjects) << "project change refused" << type << projectId;
    // Handlers call this before they touch the caches, so a directly connected slot still finds
    // the old record. For a deletion, signal_projectDeleted follows once the record is gone.
    emit signal_projectOperationDone(type, projectId, ok, ok ? QString() : ResponseMessage(dataMap));
    return ok;
}

QVariantMap CProjectManager::IsGoIntoXm(qint64 taskId, int tcategory, bool showmsg)
{
    static qlonglong serial = 0;
    QVariantMap tag;
    tag.insert(kTaskIdKey, qlonglong(taskId));
    tag.insert(QStringLiteral("tcategory"), tcategory);
    tag.insert(QStringLiteral("showmsg"), showmsg);
    // Counted across all calls, starting at 1, so two questions about the same project still have
    // different tags.
    tag.insert(QStringLiteral("serial"), ++serial);
    datarequest::post(MethodType_IsGoIntoTask, tag, g_url_taskService_isGetIntoTask,
        datarequest::tokenHeadersWith(kTaskIdKey, datarequest::number(taskId)));
    return tag;
}

void CProjectManager::GetProjectProcess(qint64 taskId, int start, int pageSize)
{
    QVariantMap headers = datarequest::tokenHeadersWith(kTaskIdKey, datarequest::number(taskId));
    headers.insert(QStringLiteral("start"), datarequest::number(start));
    headers.insert(QStringLiteral("pageSize"), datarequest::number(pageSize));
    QVariantMap tag;
    // The reply handler looks for this key before anything else and drops a reply without it;
    // "xmid" then names the project.
    tag.insert(QStringLiteral("isxm"), true);
    tag.insert(QStringLiteral("xmid"), qlonglong(taskId));
    datarequest::post(MethodType_GetProjectProcess, tag, g_url_taskService_findTaskProcess, headers);
}

void CProjectManager::GetTaskOutLine()
{
    // The outline belongs to no single project, and its handler ignores the tag.
    datarequest::postUntagged(
        MethodType_GetTaskOutLine, g_url_taskService_getTaskOutline, datarequest::tokenHeaders());
}

void CProjectManager::GetProjectRootDoc()
{
    datarequest::post(MethodType_GetRootProjectDocument, 0, g_url_knowledgeService_showArcTaskTree,
        datarequest::tokenHeadersWith(QStringLiteral("arcId"), QStringLiteral("0")));
}

bool CProjectManager::isImportTag(const QVariant &tag)
{
    // A plain number or text, as many requests here use for a tag, fails the first test; a map
    // made by another request fails the second.
    return tag.type() == QVariant::Map && tag.toMap().contains(kImportSerialKey);
}

QVariantMap CProjectManager::ImportTemplate(qint64 taskId, qint64 parentId, const QList<qint64> &templateIds)
{
    if (templateIds.isEmpty())
        return {};
    static qlonglong serial = 0;
    QVariantMap headers = datarequest::tokenHeadersWith(kTaskIdKey, datarequest::number(taskId));
    headers.insert(QStringLiteral("parentId"), datarequest::number(parentId));
    QVariant body;
    toIdVariantList(templateIds, body);
    // Its own tag: the import's answer is told from every other project
    // reply, and one import from the next.
    const QVariantMap tag {{kTaskIdKey, qlonglong(taskId)}, {QStringLiteral("parentId"), qlonglong(parentId)},
        {kImportSerialKey, ++serial}};
    datarequest::post(MethodType_ImportTemplate, tag, g_url_taskService_importTaskArc, headers, body);
    return tag;
}

// The import's reply kind is answered on the project documents' reply
// signal; only a tag of ImportTemplate's own makes a reply the import's.
void CProjectManager::onResponseImportTemplate(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!isImportTag(tag))
        return;
    const bool ok = IsResponseOk(dataMap);
    emit signal_response_importtemplate(tag, ok, ok ? QString() : ResponseMessage(dataMap));
}

QVariantMap CProjectManager::GetMemberAssessInfo(qint64 taskId, qint64 personEdId)
{
    // Every evaluation dialog hears every reply: the tag names project and
    // person, so that each takes only the answer to its own question.
    const QVariantMap tag {{kTaskIdKey, datarequest::number(taskId)},
        {QStringLiteral("personEdId"), datarequest::number(personEdId)}};
    QVariantMap headers = datarequest::tokenHeadersWith(kTaskIdKey, datarequest::number(taskId));
    headers.insert(QStringLiteral("personEdId"), datarequest::number(personEdId));
    datarequest::post(MethodType_CxCypj, tag, g_url_taskMemberService_findMemberAssessInfo, headers);
    return tag;
}

namespace {

// The member and project an answer about a member names ("personBean" and
// "assessBean"'s task), 0 where it names none.
void answeredMember(const readerutil::MapReader &data, qint64 &personId, qint64 &projectId)
{
    personId = readerutil::toInt64(data.object("personBean").value(QStringLiteral("id")));
    projectId = readerutil::toInt64(data.object("assessBean").value(kTaskIdKey));
}

} // namespace

void CProjectManager::onResponseMemberAssessment(const QVariant &tag, const QVariantMap &dataMap)
{
    const bool ok = IsResponseOk(dataMap);
    MemberAssessBean assessment;
    qint64 personId = 0;
    qint64 projectId = 0;
    // After a refusal the evaluation stays at its defaults and both ids at 0. The signal is sent
    // all the same, so a waiting dialog is answered either way.
    if (ok) {
        const readerutil::MapReader data(readerutil::toObject(dataMap.value(QStringLiteral("data"))));
        assessment.fromMap(data.object("assessBean"));
        answeredMember(data, personId, projectId);
    } else {
        qCDebug(lcDataProjects) << "CProjectManager: evaluation refused, code"
                                << dataMap.value(QStringLiteral("code"));
    }
    emit signal_memberAssessment(
        tag.toMap(), ok, assessment, personId, projectId, ok ? QString() : ResponseMessage(dataMap));
}

void CProjectManager::EditAssess(qint64 taskId, qint64 personEdId, const MemberAssessment &assessment)
{
    QVariantMap headers = datarequest::tokenHeadersWith(kTaskIdKey, datarequest::number(taskId));
    headers.insert(QStringLiteral("personEdId"), datarequest::number(personEdId));
    // The names on the two sides differ: quality travels as "efficiency" and attitude as
    // "performance". Keep this pairing when changing either side.
    headers.insert(QStringLiteral("efficiency"), datarequest::number(assessment.quality));
    headers.insert(QStringLiteral("performance"), datarequest::number(assessment.attitude));
    headers.insert(QStringLiteral("content"), assessment.content);
    // The person evaluated is the whole tag; signal_assessmentSaved hands this id back as
    // memberId.
    datarequest::post(
        MethodType_EditCypj, qlonglong(personEdId), g_url_taskMemberService_editAssess, headers);
}

void CProjectManager::onResponseEditAssess(const QVariant &tag, const QVariantMap &dataMap)
{
    const bool ok = IsResponseOk(dataMap);
    // The first true says that an answer came at all, which holds whenever this handler runs;
    // whether the service accepted is the value after it.
    emit signal_assessmentSaved(tag.toLongLong(), true, ok, ok ? QString() : ResponseMessage(dataMap));
}

void CProjectManager::onResponsePersonalStatistics(const QVariant &tag, const QVariantMap &dataMap)
{
    const bool ok = IsResponseOk(dataMap);
    int total = 0;
    int done = 0;
    qint64 personId = 0;
    qint64 projectId = 0;
    if (ok) {
        const readerutil::MapReader data(readerutil::toObject(dataMap.value(kDataKey)));
        total = data.int32("totalNum");
        done = data.int32("doneNum");
        // The tag tells who was asked about, the reply whom it describes. Both go into the signal
        // so that the receiver can compare them.
        answeredMember(data, personId, projectId);
    }
    emit signal_personalStatistics(
        tag.toLongLong(), ok, total, done, personId, projectId, ok ? QString() : ResponseMessage(dataMap));
}

void CProjectManager::onResponseQueryCopyProject(const QVariant &tag, const QVariantMap &dataMap)
{
    const bool ok = IsResponseOk(dataMap);
    const readerutil::MapReader data(readerutil::toObject(dataMap.value(kDataKey)));
    if (!ok)
        datarequest::logRefused(lcDataProjects(), MethodType_QueryCopyPro);
    // Files are counted by "arcSummaryCount" and task groups by "scheduleSummaryCount". After a
    // refusal both are sent as 0, whatever the data holds.
    emit signal_copyContents(tag.toLongLong(), ok, ok ? data.int32("arcSummaryCount") : 0,
        ok ? data.int32("scheduleSummaryCount") : 0, ok ? QString() : ResponseMessage(dataMap));
}

void CProjectManager::GetPersonalItemStatistics(qint64 taskId, qint64 personId)
{
    QVariantMap headers = datarequest::tokenHeadersWith(kTaskIdKey, datarequest::number(taskId));
    headers.insert(QStringLiteral("personId"), datarequest::number(personId));
    datarequest::post(
        MethodType_CxGzgk, qlonglong(personId), g_url_taskMemberService_findPersonalItemStatictics, headers);
}

// ------------------------------------------------------------------ replies

void CProjectManager::onResponseCreateProject(const QVariant &, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataProjects) << "新建项目接口调用失败!";
        return;
    }
    TaskBo record;
    record.summaryBean.fromMap(readerutil::toObject(dataMap.value(kDataKey)));
    // A discussion group is created through the same kind of reply but is no project: nothing is
    // stored here, and its own manager loads its list again.
    if (record.summaryBean.tcategory == kChatGroupCategory) {
        CChatGroupManager::instance()->reloadChatGroups();
        return;
    }
    // The record is stored and hung under its parent before any list signal goes out from here, so
    // that receivers reading the cache find it.
    storeProjectDetail(record);
    attachToParent(record, true);
    emit signal_response_getprojects();
    // A company's project is announced a second time, with the company's id, for views that show
    // one company.
    if (record.summaryBean.ownerType == kOwnerTypeCompany)
        emit signal_response_addgsxm(record.summaryBean.ownerId);
}

void CProjectManager::onResponseModifyProject(const QVariant &, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        datarequest::logRefused(lcDataProjects(), MethodType_ModifyProject);
        return;
    }
    TaskSummaryBean summary;
    // Only the id of this summary is used. The record itself is replaced when the full detail
    // arrives, so nothing is merged from the reply here.
    summary.fromMap(readerutil::toObject(dataMap.value(kDataKey)));
    // Must stay ahead of the request below, whose stamp would otherwise be older than the change
    // it is meant to follow.
    m_changes.changed(summary.id);
    GetProjectDetail(summary.id);
    emit signal_response_TeamProject(summary.id);
}

void CProjectManager::onResponseCopyXm(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!reportOperation(MethodType_CopyXm, tag.toLongLong(), dataMap))
        return;
    TaskBo copy;
    // The reply fills only the summary. Members and other parts of the copy stay at their defaults
    // until a detail of it is read.
    copy.summaryBean.fromMap(readerutil::toObject(dataMap.value(kDataKey)));
    const qint64 id = copy.summaryBean.id;
    m_projects.insert(id, copy);
    // A copy with a parent is filed in that parent's child ids, one without is indexed as a
    // top-level project. Copy 90 with parent 40 adds 90 to the children of 40 and calls no
    // indexProject.
    if (copy.summaryBean.parentId != 0)
        m_projects[copy.summaryBean.parentId].childIds.insert(id);
    else
        indexProject(copy);
    emit signal_response_copyxm(id);
}

void CProjectManager::onResponseDeedProject(const QVariant &tag, const QVariantMap &dataMap)
{
    const QVariantMap m = tag.toMap();
    if (!reportOperation(MethodType_DeedProject, m.value(kTaskIdKey).toLongLong(), dataMap))
        return;
    const qint64 taskId = m.value(kTaskIdKey).toLongLong();
    // Noted for both branches: a detail asked before the hand-over would bring back the old
    // manager, or a project that is about to be removed.
    m_changes.changed(taskId);
    // With "quitTask" the user leaves along with the hand-over, so the record is dropped and no
    // detail is asked. The false passed on means left, not deleted.
    if (m.value(QStringLiteral("quitTask")).toBool())
        removeProject(taskId, false);
    else
        GetProjectDetail(taskId);
}

void CProjectManager::onResponseDeleteProject(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!reportOperation(MethodType_DeleteProject, tag.toLongLong(), dataMap))
        return;
    // Removal comes before the signal, whose receivers may rely on the caches no longer holding
    // the project.
    removeProject(tag.toLongLong(), true);
    emit signal_projectDeleted(tag.toLongLong());
}

void CProjectManager::onResponseExitProject(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!reportOperation(MethodType_ExitProject, tag.toLongLong(), dataMap))
        return;
    removeProject(tag.toLongLong(), false);
}

void CProjectManager::onResponseFinishedProject(const QVariant &tag, const QVariantMap &dataMap)
{
    // The views of the project learn the new state from its fresh record.
    if (!reportOperation(MethodType_FinishedProject, tag.toLongLong(), dataMap))
        return;
    // The tag holds only the project id, not the state asked for, so the new state has to come
    // from the detail requested next.
    m_changes.changed(tag.toLongLong());
    GetProjectDetail(tag.toLongLong());
}

void CProjectManager::onResponseGetProjectDetail(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataProjects) << "获取项目详情接口调用失败!";
        return;
    }
    const QVariantMap data = readerutil::toObject(dataMap.value(kDataKey));
    // The id is picked from the raw data before the full reading, because the reader files its
    // work by project and the tag carries only the stamp.
    const qint64 id = readerutil::toInt64(
        readerutil::toObject(data.value(QStringLiteral("summaryBean"))).value(QStringLiteral("id")));
    // Only the stamp is taken now. The comparison waits until takeProjectDetail, so a change
    // confirmed while the worker is still reading counts too.
    const quint64 asked = ChangeOrder::askedAt(tag);
    if (OffThreadReader::isLarge(data.value(QStringLiteral("memberBeans")).toList().size())) {
        m_detailReader.read<ProjectDetail>(
            id, [data] { return readProjectDetail(data); },
            [this, asked](const ProjectDetail &detail) { takeProjectDetail(detail, asked); });
        return;
    }
    // Drops a longer read of the same project still under way, which would otherwise overwrite
    // this newer detail when it finishes.
    m_detailReader.supersede(id);
    takeProjectDetail(readProjectDetail(data), asked);
}

CProjectManager::ProjectDetail CProjectManager::readProjectDetail(const QVariantMap &data)
{
    // Uses nothing but its argument, as it may run on the worker thread; the user manager is
    // reached only later, in takeProjectDetail.
    ProjectDetail detail;
    detail.record.fromMap(data);
    // The member names, so that rows of members the user does not know yet
    // show a name.
    for (const TaskMemberBean &member : qAsConst(detail.record.memberBeans)) {
        PersonBean person;
        person.id = member.resourceId;
        person.setRemarkName(member.personName);
        person.phone1 = member.personName;
        detail.persons.insert(person.id, person);
    }
    return detail;
}

void CProjectManager::takeProjectDetail(const ProjectDetail &detail, quint64 askedAt)
{
    const qint64 id = detail.record.summaryBean.id;
    // Example: a detail is asked, then a member change is confirmed, then the first detail
    // arrives. It is left out here, while the one confirmMemberChange asked for carries a later
    // stamp and is taken.
    if (m_changes.changedSince(id, askedAt)) {
        // A page waiting for the detail still ends its wait.
        emit signal_response_getprojectdetail(id);
        return;
    }
    // A copy, since the detail is const and its pin fields may have to give way to the held ones.
    TaskBo record = detail.record;
    const auto held = m_projects.constFind(id);
    // The user pinned or unpinned after this detail was asked: keep the held pin and its date and
    // take the rest. Without a held record there is no pin to keep.
    if (held != m_projects.constEnd() && m_changes.changedSince(id, askedAt, kPinChange)) {
        record.summaryBean.topId = held->summaryBean.topId;
        record.summaryBean.topCreateDate = held->summaryBean.topCreateDate;
    }
    // Two separate results on purpose: joined in one || expression, a true from storing would skip
    // attachToParent.
    const bool changed = storeProjectDetail(record);
    const bool attached = attachToParent(record, false);
    // The names are merged before the signals, so that rows redrawn by them can already show these
    // members.
    if (!detail.persons.isEmpty())
        CUserManager::instance()->mergePersons(detail.persons, false);
    // The lists are told only when storing or attaching reports a change, but the detail signal
    // goes out each time, as a page may be waiting for it.
    if (changed || attached)
        emit signal_response_getprojects();
    emit signal_response_getprojectdetail(record.summaryBean.id);
}

void CProjectManager::onResponseGetProjectDetailTemp(const QVariant &, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataProjects) << "获取项目详情接口调用失败!";
        return;
    }
    TaskBo record;
    readRecord(readerutil::toObject(dataMap.value(kDataKey)), record);
    // Kept apart from m_projects. A second reply about the same project replaces the first.
    m_tempProjects.insert(record.summaryBean.id, record);
    emit signal_response_getprojectdetailtemp(record.summaryBean.id);
}

void CProjectManager::onResponseGetProjectProcess(const QVariant &tag, const QVariantMap &dataMap)
{
    const QVariantMap m = tag.toMap();
    if (!m.contains(QStringLiteral("isxm")))
        return;
    // Read before the reply is judged, so that the failure signal can name the project too.
    const qint64 id = m.value(QStringLiteral("xmid")).toLongLong();
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataProjects) << "获取项目动态接口调用失败!";
        emit signal_projectProcessFailed(id);
        return;
    }
    m_activityPages.store(id, readerutil::toObject(dataMap.value(kDataKey)));
    emit signal_response_getprojectprocess(id);
}

void CProjectManager::onResponseGetTaskOutLine(const QVariant &, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataProjects) << "获取项目列表接口调用失败!";
        return;
    }
    TaskOutlineBO outline;
    outline.fromMap(readerutil::toObject(dataMap.value(kDataKey)));
    // The outline is not kept: the signal carries the record itself, and a page that is not
    // connected at this moment has to ask again.
    emit signal_response_gettaskoutline(outline);
}

void CProjectManager::onResponseGetProjectRootDoc(const QVariant &, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataProjects) << "获取项目详情接口调用失败!";
        return;
    }
    // The document tree is only checked for its form and not stored; the signal reports that it
    // came, without its contents.
    if (!readerutil::isObject(dataMap.value(kDataKey))) {
        qCDebug(lcDataProjects) << "获取文件夹文档数据格式错误!";
        return;
    }
    emit signal_response_getprojectrootdoc();
}

void CProjectManager::onResponseIsGoIntoXm(const QVariant &tag, const QVariantMap &dataMap)
{
    // A failed reply is judged like an answer without data.
    const bool ok = IsResponseOk(dataMap);
    if (!ok)
        qCDebug(lcDataProjects) << "获取项目列表接口调用失败!";
    const QVariantMap m = tag.toMap();
    const qint64 taskId = m.value(kTaskIdKey).toLongLong();
    // Any category but 0 is treated as a company. This picks the texts and decides whether the
    // project list is loaded again, but does not alter the code.
    const bool company = m.value(QStringLiteral("tcategory")).toLongLong() != 0;
    const bool showmsg = m.value(QStringLiteral("showmsg")).toBool();
    const QVariantMap data = ok ? readerutil::toObject(dataMap.value(kDataKey)) : QVariantMap();

    QString message;
    int code = kMayEnter;
    if (!data.isEmpty()) {
        GoIntoResult result;
        result.fromMap(data);
        // Tested before the state, so someone who may enter gets in even when the project is
        // finished: isGetInto 1 with state 3 gives kMayEnter, isGetInto 0 with state 3 gives
        // kFinished.
        if (result.isGetInto != 0) {
            code = kMayEnter;
        } else if (result.state == 3) {
            code = kFinished;
            // This notice passes on the manager from the reply and is shown at once. message stays
            // empty, so the general notice at the end does not follow it.
            if (showmsg)
                datahooks::showProjectNotice(
                    QStringLiteral("当前项目已经完结，如需操作请联系负责人重启项目！"),
                    QStringLiteral("image: url(:/style/blue/xiangmu/project_tishi_yiwancheng_n.png);"),
                    result.taskManager);
        } else if (result.state == 4 || result.state == 5) {
            code = kStopped;
            if (showmsg)
                datahooks::showProjectNotice(
                    QStringLiteral("当前项目已经中止，如需操作请联系负责人重启项目！"),
                    QStringLiteral("image: url(:/style/blue/xiangmu/project_tishi_yiwancheng_n.png);"),
                    result.taskManager);
        } else {
            // Here only the text is set; it is shown at the end, without a picture or a manager.
            code = kNotMember;
            message = company ? QStringLiteral("无法访问，因为你还不是该公司成员！")
                              : QStringLiteral("无法访问，因为你还不是该项目成员！");
        }
    } else {
        code = kGone;
        if (company) {
            message = QStringLiteral("无法访问，因为当前公司已被删除！");
        } else {
            message = QStringLiteral("无法访问，因为当前项目已被删除！");
            // The held list may still show the project that is gone, so the user's own projects
            // are read again from the start, even when showmsg is false.
            GetProjects(kOwnerTypeOwn, 0, 0, 0, kWholeList);
        }
    }
    if (showmsg && !message.isEmpty())
        datahooks::showProjectNotice(message, QString(), 0);
    emit signal_response_isgointoxm(taskId, code);
    // Both signals carry the same code. The first names only the project; this one returns the
    // whole tag, so a caller can match its serial.
    emit signal_entryDecided(m, code);
}
