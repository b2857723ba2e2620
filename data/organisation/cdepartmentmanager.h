// CDepartmentManager: a company's organisation and its statistics.
//
// The organisation side keeps each company's departments (MemberGroupBean
// lists, members as person ids whose records live in CUserManager), the task
// members of the company asked for last and the member's work-shift rule; it
// sends the department, member, manager, invitation and administrator
// requests. The statistics side (cdepartmentstatistics.cpp) keeps a member's
// work dynamics, the company project lists, project departments, progress and
// completion, and sends the statistics and attendance requests, some of which
// are answered by CWebService's response signal straight to the page.
//
// Every request posts through CWebService with the user's token; each reply
// slot checks the envelope, stores what it holds in a cache and emits a
// signal that carries only keys; pages then copy the data out through the
// accessors, which return false when nothing is cached. A failed reply
// writes one debug line and changes no cache; the department and member
// changes that the user starts show the service's message in a tip
// (datahooks::showTip).
//
// GUI thread only: made on first use there (no lock), requests issued there,
// replies delivered there (queued from the network thread). Nothing is
// locked; nothing is stored on disk.
#pragma once

#include <core/records/organisationrecords.h>
#include <core/records/schedulerecords.h>
#include <core/records/statisticsrecords.h>
#include <core/records/taskbo.h>
#include <core/records/workhourrecords.h>
#include <data/idataprovider.h>

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Departments with the larger defaultType first, then by name in the
// locale's order.
bool departmentLessThan(const MemberGroupBean &a, const MemberGroupBean &b);

// The period of the company's project statistics by date (FindDateList):
// a day (screen type 0, the start date) or a week (2, start and end). Unset
// fields are not sent; dates go as "yyyy-MM-dd".
struct DateListQuery
{
    std::optional<int> screenType;
    QDate startDate;
    QDate endDate;
};

class CDepartmentManager : public QObject, public IDataProvider
{
    Q_OBJECT
    Q_INTERFACES(IDataProvider)
public:
    // (company id, person id)
    using MemberKey = QPair<qint64, qint64>;

    static CDepartmentManager *instance();

    // ------------------------------------------------ organisation requests
    void GetDepartmentList(qint64 companyId);
    void GetBmcyList(qint64 companyId, qint64 departmentId);
    void AddDepartment(qint64 companyId, const QString &name);
    void DelDepartmentKeepMembers(qint64 tag, qint64 departmentId, bool keepMembers);
    void RenameDepartment(qint64 tag, qint64 departmentId, const QString &name);
    // The people go as the body, a list of decimal texts.
    void AddDepartmentMember(qint64 tag, qint64 departmentId, const QList<qint64> &personIds);
    void DelMemberByDpmId(qint64 tag, qint64 departmentId, const QList<qint64> &personIds);
    void UpdateMember(qint64 tag, qint64 oldDepartmentId, qint64 newDepartmentId,
        const QList<qint64> &personIds, bool continueMove);
    // managerId 0 removes the department's manager.
    void UpdateDepartmentManager(qint64 companyId, qint64 departmentId, qint64 managerId);
    // urlType 0: a company invitation, 1: a project invitation.
    void AddMemberInvitation(qint64 id, int urlType);
    void ResetMemberInvitation(qint64 tag, qint64 invitationId);
    void FindTaskMemberByTaskId(qint64 companyId, const QString &memberName);
    void EditAdminGroup(qint64 companyId, const QList<qint64> &personIds);
    // The members join each of the company's projects: the body
    // {"taskIds", "members"}, both lists of decimal texts. Once the service
    // accepts, the company's departments and projects are read again: the
    // company is companyId, or the tag itself when companyId is 0.
    void AddTaskMember(
        qint64 tag, const QList<qint64> &projectIds, const QList<qint64> &memberIds, qint64 companyId = 0);
    // The company the user works in by default: signal_defaultCompanyRead.
    void FindDefaultTaskTeam();
    // important and state -1: not sent; start and pageSize both 0: not sent.
    void FindProjectBoByDpmId(qint64 companyId, qint64 departmentId, const QString &projectName,
        const QString &sort, int important, int state, const QList<qint64> &memberIds, int start,
        int pageSize);

    // -------------------------------------------------- statistics requests
    void GetTaskOutline(qint64 companyId, qint64 personId);
    void FindWorkTrends(qint64 companyId, qint64 personId);
    void FindTaskAssess(qint64 companyId, qint64 personEdId);
    void FindProjectDepartmentList(qint64 companyId, int start, int pageSize);
    void FindTeamTaskSchedule(qint64 companyId);
    void FindTeamTaskProgress(qint64 companyId);
    void GetTaskStctisticsOutline(qint64 companyId);
    // The logged-in member's attendance record of today.
    void FindTaskMembershipAttendanceBean(qint64 companyId);
    // The requests below are answered, decoded, by the statistics signals
    // (cdepartmentanswers.cpp); the manager keeps nothing of them. Every
    // page that listens hears every answer, so each request is tagged with
    // its parameters (without the token), which the call returns and the
    // signal carries: a page takes only the answer whose tag equals that of
    // its own latest request.
    QVariantMap FindTeamTaskGeneralize(qint64 companyId, int year, int month);
    QVariantMap GetTaskGeneralizeOutline(qint64 companyId);
    QVariantMap FindTaskGeneralizeMemberInfo(qint64 companyId, qint64 projectId, int year, int month);
    QVariantMap GetTeamTaskSchedule(qint64 companyId, qint64 projectId, bool showChildTasks);
    void FindDateList(qint64 companyId, const DateListQuery &query);
    QVariantMap FindPageTaskMembershipAttendance(qint64 companyId, qint64 departmentId, int year, int month);
    QVariantMap GetAttendanceCount(qint64 companyId, qint64 personId, const QString &attendanceTime);
    QVariantMap FindTaskMembershipRecordList(qint64 companyId, qint64 personId, int year, int month);
    QVariantMap ListTaskAttendanceStatistics(
        qint64 companyId, const QDate &queryDate, int type, qint64 departmentId, qint64 memberId);
    // Sends the rule's type, taskId and (when not 0) id.
    void EditMembershipAttendance(WorkShiftBean rule);

    // "attendanceTime" of a day: "2021-03-05T00:00:00.000+0800".
    static QString attendanceDayText(const QDate &day);

    // ------------------------------------------------------------ accessors
    bool departmentList(qint64 companyId, QList<MemberGroupBean> &out) const;
    bool departmentMembers(qint64 companyId, qint64 departmentId, MemberGroupBean &out) const;
    // Department rows (type 0) with their members (type 1) for the
    // organisation tree of the member pickers.
    void departmentItems(qint64 companyId, QVariantList &items) const;
    void personItem(qint64 personId, QVariantMap &item) const;
    QList<TaskMemberBean> taskMembers(qint64 companyId) const;
    bool findTaskMember(qint64 companyId, qint64 personId, TaskMemberBean &out) const;
    bool projectDepartmentList(qint64 companyId, QList<MemberGroupBean> &out) const;
    bool projectDepartmentById(qint64 companyId, qint64 departmentId, MemberGroupBean &out) const;
    bool projectPage(qint64 companyId, TaskBoPage &out) const;
    bool companyProjectById(qint64 projectId, TaskBo &out) const;
    // The cached project read in place (null when not cached), for callers
    // that only read it: valid until the next answer of company projects.
    const TaskBo *companyProject(qint64 projectId) const;
    bool cachedIdSet(qint64 companyId, QSet<qint64> &out) const;
    bool projectProgress(qint64 projectId, QPair<int, int> &out) const;
    bool gzdtCyxmList(qint64 companyId, qint64 personId, QMap<qint64, TaskBo> &out) const;
    bool gzdtGzpjList(qint64 companyId, qint64 personId, QMap<qint64, MemberAssessBean> &out) const;
    bool gzdtXmtj(qint64 companyId, qint64 personId, TaskOutlineBO &out) const;
    bool workShift(WorkShiftBean &out, qint64 companyId) const;
    qint64 currentTeamId() const { return m_currentTeamId; }
    // Stores the id and asks for the member's attendance record of today.
    void setCurrentTeamId(qint64 companyId);

    // IDataProvider: no picker takes its rows from this manager; both leave
    // the caller's containers as they are.
    void fillItem(qint64 id, QVariantMap &item) override;
    void appendItems(QVariantList &items) override;

    // Drops every cache: the state right after creation. The program never
    // calls it; tests start each case from it.
    void resetForTesting();

signals:
    void signal_response_getdepartmentlist(qlonglong id);
    void signal_response_getbmcylist(qlonglong gsid, qlonglong bmid);
    // Declared for listeners; nothing here emits it.
    void signal_response_updatebmfzr(qlonglong teamid, qlonglong bmid);
    void signal_response_getgzdtxmtj(qlonglong teamid, qlonglong id);
    void signal_response_getgzdtcyxmlist(qlonglong teamid, qlonglong id);
    void signal_response_getgzdtgzpjlist(qlonglong teamid, qlonglong id);
    void signal_response_gettdxmlist(qlonglong teamid);
    void signal_response_getgsxmbmlist(qlonglong teamid);
    void signal_response_getgsxmbmxmlist(qlonglong teamid);
    void signal_response_getxmjdlist(qlonglong teamid);
    void signal_response_gettdxmwcd(qlonglong teamid);
    void signal_response_findtddk();
    void signal_response_getteaminvitelink(const QVariant &tag, const QVariantMap &dataMap);
    void signal_response_xgbmcy(int type, qlonglong teamid, int code);
    // The outcome of a department list, rename, deletion, link renewal or
    // project assignment of a company: its request type, whether the service
    // accepted it and the service's "message". The pages tell the user from it.
    void signal_response_orgaction(int type, qlonglong companyId, bool ok, const QString &message);
    // Every answer to EditAdminGroup: the company, whether the service took
    // it and, when not, its text (empty when it gave none).
    void signal_adminGroupEdited(qlonglong companyId, bool ok, const QString &message);
    // Every answer to FindDefaultTaskTeam, and its end when no answer came:
    // whether the service told the company, its id (0 when not) and the
    // service's text of a refusal (empty when it gave none or none came).
    void signal_defaultCompanyRead(bool ok, qlonglong companyId, const QString &message);
    // A request of this manager got no answer (network failure, time-out):
    // its kind, the caller's tag and the network error code.
    void signal_request_failed(int type, const QVariant &tag, int code);
    // The statistics answers: the tag the request returned (`asked`), ok
    // false with the service's text (empty when it gave none) for a
    // refusal, and the records read. A member's hours per project
    // (FindTaskMembershipRecordList), a member's hour totals
    // (GetAttendanceCount), a project's task schedule (GetTeamTaskSchedule),
    // the attendance statistics (ListTaskAttendanceStatistics), the
    // projects' hours and their outline (FindTeamTaskGeneralize,
    // GetTaskGeneralizeOutline), the members' hours of a department
    // (FindPageTaskMembershipAttendance) and of a project
    // (FindTaskGeneralizeMemberInfo).
    void signal_memberProjectHours(
        const QVariantMap &asked, bool ok, const QList<WorkHourRecord> &records, const QString &message);
    void signal_memberHourTotals(
        const QVariantMap &asked, bool ok, const WorkHourStatBean &totals, const QString &message);
    void signal_projectSchedule(
        const QVariantMap &asked, bool ok, const TaskBo &project, const QString &message);
    void signal_attendanceStatistics(
        const QVariantMap &asked, bool ok, const QList<AttendanceStatBean> &records, const QString &message);
    void signal_projectHours(
        const QVariantMap &asked, bool ok, const QList<WorkHourRecord> &records, const QString &message);
    void signal_projectHoursOutline(
        const QVariantMap &asked, bool ok, const TaskOutlineBO &outline, const QString &message);
    void signal_departmentMemberHours(
        const QVariantMap &asked, bool ok, const QList<WorkHourStatBean> &records, const QString &message);
    void signal_projectMemberHours(
        const QVariantMap &asked, bool ok, const QList<WorkHourStatBean> &records, const QString &message);
    // The company's project figures of a period (FindDateList): the
    // company, the figures and the whole answer as JSON for the chart.
    void signal_periodFigures(qlonglong companyId, bool ok, const TaskOutlineBO &figures,
        const QByteArray &answerJson, const QString &message);

private slots:
    // Organisation replies (cdepartmentmanager.cpp).
    void onResponseGetDepartmentList(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetBmcyList(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseCreateDepartment(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseDeleteDepartment(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseRenameDepartment(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseUpdateDepartmentMember(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseUpdateBmfzr(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetTeamInviteLink(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseResetTeamInviteLink(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseSystemChecking(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseEditAdminGroup(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseDefaultTaskTeam(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseFindTaskMember(const QVariant &tag, const QVariantMap &dataMap);
    // Statistics replies (cdepartmentstatistics.cpp).
    void onResponseGetGzdtXmtj(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetGzdtCyxmList(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetGzdtGzpjList(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetTdxmList(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetGsxmBmList(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetGsxmBmXmList(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseTdZpxm(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetXmjdList(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetTdxmWcd(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseFindAttendance(const QVariant &tag, const QVariantMap &dataMap);
    // Statistics answers handed on to the pages (cdepartmentanswers.cpp).
    void onResponseMemberProjectHours(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseMemberHourTotals(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseProjectSchedule(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseAttendanceStatistics(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseProjectHours(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseProjectHoursOutline(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseDepartmentMemberHours(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseProjectMemberHours(const QVariant &tag, const QVariantMap &dataMap);
    void onResponsePeriodFigures(const QVariant &tag, const QVariantMap &dataMap);

private:
    CDepartmentManager() = default;
    void connectSignals();
    void connectAnswers();
    // The request with the user's token already in the header map; the
    // caller adds its keys and posts.
    static QVariantMap requestHeaders();
    // The same with the company ("taskId") most statistics requests start from.
    static QVariantMap companyHeaders(qint64 companyId);
    // A call tag "tag" that carries the request's header map back to the
    // reply slot, with "type" and the caller's tag added (the mirror tag).
    static QVariantMap mirrorTag(const QVariantMap &headers, int type, qint64 tag);
    MemberGroupBean *findDepartment(qint64 companyId, qint64 departmentId);
    void reportOutcome(int type, const QVariant &tag, const QVariantMap &dataMap);

    QMap<qint64, QList<MemberGroupBean>> m_departments;
    QMap<MemberKey, QMap<qint64, TaskBo>> m_memberProjects;
    QMap<MemberKey, QMap<qint64, MemberAssessBean>> m_memberAssessments;
    QMap<MemberKey, TaskOutlineBO> m_memberOutlines;
    QMap<qint64, TaskOutlineBO> m_companyCompletion;
    QMap<qint64, QPair<int, int>> m_projectProgress;
    QMap<qint64, QSet<qint64>> m_companyProjectIds;
    QMap<qint64, TaskBo> m_companyProjects;
    // Per company; a request keeps the last answer until its own arrives.
    QHash<qint64, QList<MemberGroupBean>> m_projectDepartments;
    TaskBoPage m_projectPage;
    QMap<qint64, WorkShiftBean> m_workShifts;
    QMap<qint64, QList<TaskMemberBean>> m_taskMembers;
    // The company of each assignment under way whose tag is not its company.
    QHash<qint64, qint64> m_assignmentCompanies;
    qint64 m_currentTeamId = 0;
};
