// CDepartmentManager: the statistics and attendance requests and their
// replies (a member's work dynamics, the company project lists, project
// departments, progress and completion, attendance).
#include <data/organisation/cdepartmentmanager.h>

#include <core/constants.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/dataconstants.h>
#include <data/datarequest.h>
#include <data/logcategories.h>
#include <data/organisation/cusermanager.h>

#include <QDebug>

namespace {

// The reply slots read the member key back from the call tag under the same key names the requests
// wrote, so a name used on both sides must stay one constant.
const QString kPersonIdKey = QStringLiteral("personId");
const QString kYearKey = QStringLiteral("year");
const QString kMonthKey = QStringLiteral("month");
const QString kListKey = QStringLiteral("list");

QString decimal(qint64 value)
{
    return datarequest::number(value);
}

// The reply's "data" as a map: anything else reads as an empty one.
QVariantMap replyData(const QVariantMap &dataMap)
{
    // An accepted reply without "data" therefore does not stop a slot: it goes on with an empty
    // map, and a list looked up in it yields no elements.
    return readerutil::toObject(dataMap.value(kDataKey));
}

// True for an accepted reply; a refused one of kind `type` is logged by its
// kind's name.
bool replyOk(int type, const QVariantMap &dataMap)
{
    if (IsResponseOk(dataMap))
        return true;
    // The log line is all that happens here. A caller that simply returns on false keeps its cache
    // as it was and emits nothing, so a slot whose page must hear of a refusal calls reportOutcome
    // itself.
    datarequest::logRefused(lcDataDepartments(), type);
    return false;
}

// The call tag of the requests whose tag is their parameter map: the same
// map without the token, so that a tag can be compared and shown safely.
QVariantMap paramTag(QVariantMap headers)
{
    // The map is taken by value, so the token is removed from this copy only and the caller's
    // headers still carry it when they are posted.
    headers.remove(kTokenKey);
    return headers;
}

// Zero stands for "not given". Because the callers take the tag after this call, the key is then
// missing from the tag as well as from the request.
void insertWhenNotZero(QVariantMap &headers, const QString &key, qint64 value)
{
    if (value != 0)
        headers.insert(key, decimal(value));
}

} // namespace

QVariantMap CDepartmentManager::companyHeaders(qint64 companyId)
{
    // Each call starts from a fresh map, so a caller may add its own keys without touching another
    // request's headers.
    QVariantMap headers = requestHeaders();
    headers.insert(kTaskIdKey, decimal(companyId));
    return headers;
}

// Only the date's parts are printed, in front of a fixed +0800 offset, and nothing is converted.
// The day passed in must therefore be valid and already be the calendar day at UTC+8.
QString CDepartmentManager::attendanceDayText(const QDate &day)
{
    return QString::asprintf("%4d-%02d-%02dT00:00:00.000+0800", day.year(), day.month(), day.day());
}

// ------------------------------------------------------- statistics requests

void CDepartmentManager::GetTaskOutline(qint64 companyId, qint64 personId)
{
    // The tag is the only link between the answer and its cache entry: for company 12 and person
    // 34 it carries "taskId" 12 and "personId" 34, from which onResponseGetGzdtXmtj builds the key
    // (12, 34).
    QVariantMap headers = companyHeaders(companyId);
    headers.insert(kPersonIdKey, decimal(personId));
    datarequest::post(MethodType_GetGzdtXmtj, paramTag(headers),
        g_url_taskMemberService_getTaskOutline_GetGzdtXmtj, headers);
}

void CDepartmentManager::FindWorkTrends(qint64 companyId, qint64 personId)
{
    QVariantMap headers = companyHeaders(companyId);
    headers.insert(kPersonIdKey, decimal(personId));
    datarequest::post(
        MethodType_GetGzdtCyxmList, paramTag(headers), g_url_taskMemberService_findWorkTrends, headers);
}

void CDepartmentManager::FindTaskAssess(qint64 companyId, qint64 personEdId)
{
    QVariantMap headers = companyHeaders(companyId);
    // The person goes under "personEdId" here, not "personId". onResponseGetGzdtGzpjList reads the
    // same key from the tag, so the two places must change together.
    headers.insert(QStringLiteral("personEdId"), decimal(personEdId));
    datarequest::post(
        MethodType_GetGzdtGzpjList, paramTag(headers), g_url_taskMemberService_findTaskAssess, headers);
}

void CDepartmentManager::FindProjectDepartmentList(qint64 companyId, int start, int pageSize)
{
    QVariantMap headers = companyHeaders(companyId);
    // Paging is left out only when both values are 0. With start 0 and pageSize 20 both keys are
    // sent, so the first page still names its start.
    if (start != 0 || pageSize != 0) {
        headers.insert(QStringLiteral("start"), decimal(start));
        headers.insert(QStringLiteral("pageSize"), decimal(pageSize));
    }
    // The tag is the bare company id, not a parameter map, and the reply slot converts it straight
    // back with toInt64. The paging values do not come back with the answer.
    datarequest::postToKindUrl(MethodType_GetGsxmBmList, qlonglong(companyId), headers);
}

// The company's own figures: the company alone is asked and names the answer.
void CDepartmentManager::FindTeamTaskSchedule(qint64 companyId)
{
    // Also called by onResponseTdZpxm, to read the projects again after an accepted assignment.
    datarequest::post(MethodType_GetTdxmList, qlonglong(companyId),
        g_url_taskStctisticsService_findTeamTaskSchedule_GetTdxmList, companyHeaders(companyId));
}

void CDepartmentManager::FindTeamTaskProgress(qint64 companyId)
{
    datarequest::post(MethodType_GetXmJdList, qlonglong(companyId),
        g_url_taskStctisticsService_findTeamTaskSchedule_GetXmJdList, companyHeaders(companyId));
}

void CDepartmentManager::GetTaskStctisticsOutline(qint64 companyId)
{
    datarequest::post(MethodType_GetTdxmWcd, qlonglong(companyId),
        g_url_taskStctisticsService_getTaskStctisticsOutline, companyHeaders(companyId));
}

void CDepartmentManager::FindTaskMembershipAttendanceBean(qint64 companyId)
{
    QVariantMap headers = companyHeaders(companyId);
    // Today of the service (at UTC+8), the day its attendance records keep.
    headers.insert(
        QStringLiteral("attendanceTime"), attendanceDayText(serviceDay(QDateTime::currentDateTime())));
    // The company id in the tag is needed when the member has no rule: the answer then names no
    // company, and onResponseFindAttendance files the empty rule under this id.
    datarequest::post(MethodType_FindTeamAttendance, qlonglong(companyId),
        g_url_taskMemberService_findTaskMembershipAttendanceBean, headers);
}

QVariantMap CDepartmentManager::FindTeamTaskGeneralize(qint64 companyId, int year, int month)
{
    QVariantMap headers = companyHeaders(companyId);
    insertWhenNotZero(headers, kYearKey, year);
    insertWhenNotZero(headers, kMonthKey, month);
    // The tag is taken after the last insert so that it holds each parameter sent. For company 12,
    // year 2021 and month 0 it has "taskId" and "year" but no "month"; the caller compares this
    // very map with the one in the signal.
    const QVariantMap tag = paramTag(headers);
    datarequest::post(
        MethodType_GetTdxmgkList, tag, g_url_taskStctisticsService_findTeamTaskGeneralize, headers);
    return tag;
}

QVariantMap CDepartmentManager::GetTaskGeneralizeOutline(qint64 companyId)
{
    QVariantMap headers = companyHeaders(companyId);
    const QVariantMap tag = paramTag(headers);
    datarequest::post(
        MethodType_GetTdxmgkXmstj, tag, g_url_taskStctisticsService_getTaskGeneralizeOutline, headers);
    return tag;
}

QVariantMap CDepartmentManager::FindTaskGeneralizeMemberInfo(
    qint64 companyId, qint64 projectId, int year, int month)
{
    // The company goes under "taskId" and the project under "taskTeamId"
    // here, the other way round from GetTeamTaskSchedule.
    QVariantMap headers = requestHeaders();
    headers.insert(QStringLiteral("taskTeamId"), decimal(projectId));
    headers.insert(kTaskIdKey, decimal(companyId));
    insertWhenNotZero(headers, kYearKey, year);
    insertWhenNotZero(headers, kMonthKey, month);
    const QVariantMap tag = paramTag(headers);
    datarequest::post(
        MethodType_GetTdxmcyGsList, tag, g_url_taskStctisticsService_findTaskGeneralizeMemberInfo, headers);
    return tag;
}

QVariantMap CDepartmentManager::GetTeamTaskSchedule(qint64 companyId, qint64 projectId, bool showChildTasks)
{
    // companyHeaders does not fit here, because it would put the company under "taskId", the key
    // that carries the project in this request.
    QVariantMap headers = requestHeaders();
    headers.insert(QStringLiteral("taskTeamId"), decimal(companyId));
    headers.insert(kTaskIdKey, decimal(projectId));
    headers.insert(
        QStringLiteral("showChildTask"), showChildTasks ? QStringLiteral("true") : QStringLiteral("false"));
    const QVariantMap tag = paramTag(headers);
    datarequest::post(
        MethodType_GetTdxmRwwcl, tag, g_url_taskStctisticsService_findTeamTaskScheduleById, headers);
    return tag;
}

void CDepartmentManager::FindDateList(qint64 companyId, const DateListQuery &query)
{
    QVariantMap headers = companyHeaders(companyId);
    if (query.startDate.isValid())
        headers.insert(QStringLiteral("startDate"), query.startDate.toString(QStringLiteral("yyyy-MM-dd")));
    if (query.endDate.isValid())
        headers.insert(QStringLiteral("endDate"), query.endDate.toString(QStringLiteral("yyyy-MM-dd")));
    // The type is optional rather than tested against 0, because 0 is a real choice (a day).
    // insertWhenNotZero would drop it.
    if (query.screenType)
        headers.insert(QStringLiteral("screenType"), decimal(*query.screenType));
    // The tag names the company but not the period, and signal_periodFigures likewise carries only
    // the company id beside the figures.
    datarequest::post(MethodType_GetZdzqTdxmTjList, qlonglong(companyId),
        g_url_taskStctisticsService_findDateList, headers);
}

QVariantMap CDepartmentManager::FindPageTaskMembershipAttendance(
    qint64 companyId, qint64 departmentId, int year, int month)
{
    QVariantMap headers = companyHeaders(companyId);
    insertWhenNotZero(headers, QStringLiteral("dpmId"), departmentId);
    insertWhenNotZero(headers, kYearKey, year);
    insertWhenNotZero(headers, kMonthKey, month);
    // The page size is fixed and no start is sent. It becomes part of the tag too, so a page must
    // compare with the returned map and not with one it builds from its own arguments.
    headers.insert(QStringLiteral("pageSize"), decimal(50));
    const QVariantMap tag = paramTag(headers);
    datarequest::post(
        MethodType_GetTdGstjList, tag, g_url_taskMemberService_findPageTaskMembershipAttendance, headers);
    return tag;
}

QVariantMap CDepartmentManager::GetAttendanceCount(
    qint64 companyId, qint64 personId, const QString &attendanceTime)
{
    QVariantMap headers = companyHeaders(companyId);
    headers.insert(kPersonIdKey, decimal(personId));
    // An empty text leaves the key out of both the request and the tag. Otherwise the text goes as
    // given, so the caller brings it in the form the service expects.
    if (!attendanceTime.isEmpty())
        headers.insert(QStringLiteral("attendanceTime"), attendanceTime);
    const QVariantMap tag = paramTag(headers);
    datarequest::post(
        MethodType_GetTdcyGstj, tag, g_url_taskMemberService_findTaskMembershipAttendanceCount, headers);
    return tag;
}

QVariantMap CDepartmentManager::FindTaskMembershipRecordList(
    qint64 companyId, qint64 personId, int year, int month)
{
    QVariantMap headers = companyHeaders(companyId);
    headers.insert(kPersonIdKey, decimal(personId));
    insertWhenNotZero(headers, kYearKey, year);
    insertWhenNotZero(headers, kMonthKey, month);
    const QVariantMap tag = paramTag(headers);
    datarequest::post(
        MethodType_GetTdcyxmGstj, tag, g_url_taskMemberService_findTaskMembershipRecordList, headers);
    return tag;
}

QVariantMap CDepartmentManager::ListTaskAttendanceStatistics(
    qint64 companyId, const QDate &queryDate, int type, qint64 departmentId, qint64 memberId)
{
    QVariantMap headers = companyHeaders(companyId);
    // The type is sent even when it is 0, unlike the department and member below, where 0 means
    // the key is left out.
    headers.insert(QStringLiteral("type"), decimal(type));
    if (queryDate.isValid()) {
        headers.insert(QStringLiteral("queryDate"),
            QString::asprintf("%4d-%02d-%02d", queryDate.year(), queryDate.month(), queryDate.day()));
    }
    insertWhenNotZero(headers, QStringLiteral("departmentId"), departmentId);
    insertWhenNotZero(headers, QStringLiteral("memberId"), memberId);
    const QVariantMap tag = paramTag(headers);
    datarequest::post(
        MethodType_GetKqtjList, tag, g_url_taskMemberService_listTaskAttendanceStatistics, headers);
    return tag;
}

void CDepartmentManager::EditMembershipAttendance(WorkShiftBean rule)
{
    // The rule travels in the body, and the header map carries no parameter of it. Only type,
    // company and id are copied; other fields of the rule are not sent.
    QVariantMap body;
    body.insert(QStringLiteral("type"), decimal(rule.type));
    body.insert(kTaskIdKey, decimal(rule.taskId));
    // Id 0 marks the empty rule that onResponseFindAttendance keeps for a member without one.
    // Editing that rule sends no "id", while its "taskId", filled in from the request, still names
    // the company.
    if (rule.id != 0)
        body.insert(QStringLiteral("id"), decimal(rule.id));
    datarequest::postUntagged(
        MethodType_SYSTEM_CHECKING, g_url_taskMemberService_editMembershipAttendance, requestHeaders(), body);
}

// -------------------------------------------------------- statistics replies

void CDepartmentManager::onResponseGetGzdtXmtj(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!replyOk(MethodType_GetGzdtXmtj, dataMap))
        return;
    const QVariantMap tagMap = readerutil::toObject(tag);
    // The key comes from the tag and not from the answer, so the outline lands under the member
    // who was asked about whatever the answer contains.
    const MemberKey key(
        readerutil::toInt64(tagMap.value(kTaskIdKey)), readerutil::toInt64(tagMap.value(kPersonIdKey)));
    TaskOutlineBO outline;
    outline.fromMap(replyData(dataMap));
    m_memberOutlines.insert(key, outline);
    emit signal_response_getgzdtxmtj(key.first, key.second);
}

void CDepartmentManager::onResponseGetGzdtCyxmList(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!replyOk(MethodType_GetGzdtCyxmList, dataMap))
        return;
    const QVariantMap tagMap = readerutil::toObject(tag);
    const MemberKey key(
        readerutil::toInt64(tagMap.value(kTaskIdKey)), readerutil::toInt64(tagMap.value(kPersonIdKey)));
    // The answer is read into a new map that then replaces the cached one, so projects missing
    // from it disappear. Should an id occur twice, the later element wins.
    QMap<qint64, TaskBo> projects;
    readerutil::forEachObject(replyData(dataMap).value(kListKey), [&projects](const QVariantMap &element) {
        TaskBo project;
        project.fromMap(element);
        projects.insert(project.summaryBean.id, project);
    });
    m_memberProjects.insert(key, projects);
    emit signal_response_getgzdtcyxmlist(key.first, key.second);
}

void CDepartmentManager::onResponseGetGzdtGzpjList(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!replyOk(MethodType_GetGzdtGzpjList, dataMap))
        return;
    const QVariantMap tagMap = readerutil::toObject(tag);
    const MemberKey key(readerutil::toInt64(tagMap.value(kTaskIdKey)),
        readerutil::toInt64(tagMap.value(QStringLiteral("personEdId"))));
    // Unlike the project list above, this merges into the cached entry: with assessments 1 and 2
    // cached, an answer of 2 and 3 leaves 1, 2 and 3, with 2 renewed. operator[] creates the entry
    // first, so a member without assessments gets an empty one.
    QMap<qint64, MemberAssessBean> &assessments = m_memberAssessments[key];
    readerutil::forEachObject(replyData(dataMap).value(kListKey), [&assessments](const QVariantMap &element) {
        MemberAssessBean assessment;
        assessment.fromMap(element);
        assessments.insert(assessment.id, assessment);
    });
    emit signal_response_getgzdtgzpjlist(key.first, key.second);
}

void CDepartmentManager::onResponseGetGsxmBmList(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!replyOk(MethodType_GetGsxmBmList, dataMap))
        return;
    const qint64 companyId = readerutil::toInt64(tag);
    // The reference points into the hash, so nothing may be inserted into or removed from
    // m_projectDepartments until the loop is done.
    QList<MemberGroupBean> &departments = m_projectDepartments[companyId];
    // Cleared on the answer and not on the request, so pages keep the old list meanwhile. Each
    // answer replaces the whole list: one asked for with a later start leaves only that page's
    // departments, not both pages.
    departments.clear();
    readerutil::forEachObject(replyData(dataMap).value(kListKey), [&departments](const QVariantMap &element) {
        MemberGroupBean department;
        QMap<qint64, PersonBean> persons;
        department.fromMap(element, persons);
        // The person records are handed over before the signal goes out, so a page that looks up a
        // department's members on hearing it finds the records of this answer.
        CUserManager::instance()->mergePersons(persons, true);
        departments.append(department);
    });
    emit signal_response_getgsxmbmlist(companyId);
}

void CDepartmentManager::onResponseGetGsxmBmXmList(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!replyOk(MethodType_GetGsxmBmXmList, dataMap)) {
        // The page waiting for the list ends its loading state with the
        // service's reason instead of turning until the next request.
        reportOutcome(MethodType_GetGsxmBmXmList, tag, dataMap);
        return;
    }
    const qint64 companyId = readerutil::toInt64(tag);
    const QVariantMap data = replyData(dataMap);
    // An answer without the list is no empty company: the projects read
    // before stay and the page hears that this one did not come.
    if (data.value(kListKey).userType() != QMetaType::QVariantList) {
        qCDebug(lcDataDepartments) << "GetGsxmBmXmList: the answer carries no list";
        emit signal_response_orgaction(MethodType_GetGsxmBmXmList, companyId, false, QString());
        return;
    }
    // Reached only when a list came, and an empty list does clear the page. There is one page for
    // all companies, so the last answer wins, whereas m_companyProjects keeps its entries and is
    // only added to or updated below.
    m_projectPage.clear();
    // The count is the service's own figure and may differ from the number of ids collected from
    // this answer.
    m_projectPage.count = readerutil::toInt32(data.value(QStringLiteral("count")));
    readerutil::forEachObject(data.value(kListKey), [this](const QVariantMap &element) {
        // The element is the project's summary itself; sub-projects carry
        // only their summaries too.
        TaskBo project;
        project.summaryBean.fromMap(element);
        // "subProjectList" is an object that wraps its own "list", hence the two steps.
        // Sub-projects stay inside their parent: they get no entry in the page's ids or in
        // m_companyProjects.
        if (element.contains(QStringLiteral("subProjectList"))) {
            const QVariantMap sub = readerutil::toObject(element.value(QStringLiteral("subProjectList")));
            readerutil::forEachObject(sub.value(kListKey), [&project](const QVariantMap &subElement) {
                TaskBo subProject;
                subProject.summaryBean.fromMap(subElement);
                project.subList.append(subProject);
            });
        }
        // The ids keep the order of the answer, which m_companyProjects, sorted by id, cannot
        // give.
        m_projectPage.ids.append(project.summaryBean.id);
        // This list carries summaries only: the members, documents and plans
        // a fuller answer brought stay (the assignment dialog offers only the
        // projects none of its members is in, whichever answer came last).
        const auto known = m_companyProjects.constFind(project.summaryBean.id);
        // The fields are copied before the insert below, because that insert overwrites the very
        // entry `known` points to. The summary and the sub-projects are not taken over: they come
        // from this answer.
        if (known != m_companyProjects.cend()) {
            project.memberBeans = known->memberBeans;
            project.arcSummaryBeans = known->arcSummaryBeans;
            project.scheduleSummaryBoList = known->scheduleSummaryBoList;
            project.detailed = known->detailed;
        }
        m_companyProjects.insert(project.summaryBean.id, project);
    });
    emit signal_response_getgsxmbmxmlist(companyId);
}

void CDepartmentManager::onResponseGetTdxmList(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!replyOk(MethodType_GetTdxmList, dataMap))
        return;
    const qint64 companyId = readerutil::toInt64(tag);
    // This slot only adds ids: with 1 and 2 in the set, an answer of 2 and 3 makes it 1, 2 and 3.
    // An accepted answer without projects still leaves an entry for the company, an empty one if
    // it had none.
    QSet<qint64> &ids = m_companyProjectIds[companyId];
    readerutil::forEachObject(replyData(dataMap).value(kListKey), [this, &ids](const QVariantMap &element) {
        TaskBo project;
        project.fromMap(element);
        ids.insert(project.summaryBean.id);
        // The whole cached project is replaced here, members and documents included, because the
        // element is read as a full project and not as a summary.
        m_companyProjects.insert(project.summaryBean.id, project);
    });
    emit signal_response_gettdxmlist(companyId);
}

void CDepartmentManager::onResponseGetXmjdList(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!replyOk(MethodType_GetXmJdList, dataMap))
        return;
    const qint64 companyId = readerutil::toInt64(tag);
    readerutil::forEachObject(replyData(dataMap).value(kListKey), [this](const QVariantMap &element) {
        TaskBo project;
        // The TaskBo serves only as the reader and is dropped afterwards. The result goes into
        // m_projectProgress, which is keyed by project across companies, so the company id matters
        // only for the signal.
        project.readProgress(element, m_projectProgress);
    });
    emit signal_response_getxmjdlist(companyId);
}

void CDepartmentManager::onResponseGetTdxmWcd(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!replyOk(MethodType_GetTdxmWcd, dataMap))
        return;
    const qint64 companyId = readerutil::toInt64(tag);
    TaskOutlineBO outline;
    outline.fromMap(replyData(dataMap));
    // Replaces the company's earlier figures as a whole. The company comes from the tag, since the
    // outline is stored without looking for an id in the answer.
    m_companyCompletion.insert(companyId, outline);
    emit signal_response_gettdxmwcd(companyId);
}

void CDepartmentManager::onResponseTdZpxm(const QVariant &tag, const QVariantMap &dataMap)
{
    // Reported before the outcome is tested, so that a refused assignment reaches the page as well
    // as an accepted one.
    reportOutcome(MethodType_GetTdZpxm, tag, dataMap);
    const qint64 request = readerutil::toInt64(tag);
    // The tag is itself the default: tag 900 with an entry 900 to 12 gives company 12, while tag
    // 12 without an entry gives 12.
    const qint64 companyId = m_assignmentCompanies.value(request, request);
    // Removed before the refusal check, so a refused assignment leaves no entry behind that a
    // later one with the same tag would pick up.
    m_assignmentCompanies.remove(request);
    if (!replyOk(MethodType_GetTdZpxm, dataMap))
        return;
    // Both lists are read again because the assignment changed them on the service. Each request
    // is tagged with the company found above, not with the caller's tag.
    GetDepartmentList(companyId);
    FindTeamTaskSchedule(companyId);
}

void CDepartmentManager::onResponseFindAttendance(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!replyOk(MethodType_FindTeamAttendance, dataMap))
        return;
    const QVariantMap data = replyData(dataMap);
    WorkShiftBean rule;
    // With empty data the rule stays as constructed, its taskId 0, which leads to the else branch
    // below.
    if (!data.isEmpty())
        rule.fromMap(data);
    if (rule.taskId != 0) {
        // A rule that names its company is stored under that company, even if the tag should hold
        // another id.
        m_workShifts.insert(rule.taskId, rule);
    } else {
        // No rule for this member: keep an all-zero rule (id 0) under the
        // company the request asked about, so the pages can tell.
        rule.taskId = readerutil::toInt64(tag);
        // Without a company in the tag either, nothing is stored, so no rule is ever filed under
        // company 0.
        if (rule.taskId != 0)
            m_workShifts.insert(rule.taskId, rule);
    }
    // Emitted for each accepted answer, with or without a rule. The signal names no company, so a
    // listener asks workShift() for the one it shows.
    emit signal_response_findtddk();
}
