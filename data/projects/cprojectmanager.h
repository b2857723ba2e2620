// CProjectManager: the projects of the logged-in user.
//
// It holds the user's own projects, the projects of the user's companies
// (grouped by company), sub-projects, the recently visited projects and the
// project records other pages asked for. It requests the project lists page
// by page and merges the replies into memory caches (a known id is
// replaced), answers lookups by project id and by chat-team id, fills list
// and tree views and the member pickers through IDataProvider, sends the
// requests of one project (details, create and modify replies, copy,
// hand-over, delete, leave, state, pin, may-I-enter, dynamics, outline,
// document tree, template import, assessments) and of its members, and tells
// the project pages about changes through its signals, which carry only ids
// (and the outline record). Accessors copy out of the caches and return false
// when nothing is held.
//
// Cache rules: `projects` is never emptied (records leave it only through
// removeProject); ownProjectIds and companyProjectIds hold top-level
// projects, an id in at most one of them; sub-projects live in `projects` and
// in their parent's subList and child-id set. An id in companyProjectIds is
// also in the group of its company.
//
// The dynamics replies are shared with the companies manager: this manager's
// tag map carries "isxm"/"xmid" and it ignores replies without "isxm".
//
// GUI thread only: made on first use there (no lock), requests issued there,
// replies delivered there (queued from the network thread). No member is
// locked; a project's details or member list of many members are read into
// records on the reader's worker thread (OffThreadReader) and taken into the
// caches back on the GUI thread, an older or dropped read never. Nothing is
// stored on disk. The code is split by concern:
// cprojectmanager.cpp (caches, lists, item maps), cprojectrequests.cpp
// (single-project requests and replies), cprojectmembers.cpp (members and
// pickers).
#pragma once

#include <core/records/messagerecords.h>
#include <core/records/pickerrecords.h>
#include <core/records/statisticsrecords.h>
#include <core/records/taskbo.h>
#include <data/activitypages.h>
#include <data/changeorder.h>
#include <data/idataprovider.h>
#include <data/managerchange.h>
#include <data/offthreadreader.h>
#include <data/projects/projectrequests.h>

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <QVariantMap>

// The projects of one company that the manager holds, and the company's
// project total as the service reported it.
struct CompanyProjectSet
{
    QSet<qint64> ids;
    int total = 0;
};

class CProjectManager : public QObject, public IDataProvider
{
    Q_OBJECT
    Q_INTERFACES(IDataProvider)
public:
    // Owner types of a project's summaryBean.
    static constexpr int kOwnerTypeOwn = 0;
    static constexpr int kOwnerTypePersonal = 10000003;
    static constexpr int kOwnerTypeCompany = 40010001;

    static CProjectManager *instance();

    // ------------------------------------------------------- queries
    // With joinedOnly set, only projects of the user's own or company sets.
    bool projectById(TaskBo &out, qint64 id, bool joinedOnly) const;
    bool cachedProjectById(TaskBo &out, qint64 id) const;
    bool hasProject(qint64 id) const;
    // The first project (ascending id) whose teamId read as a 64-bit number
    // equals the key.
    bool projectByImTeamId(TaskBo &out, qint64 key) const;
    // The three lists share one member, rebuilt by each call.
    const QList<TaskBo> &projectList();
    const QList<TaskBo> &companyProjectList();
    const QList<TaskBo> &recentProjectList();
    QSet<qint64> ownProjectIdSet() const;
    // companyId 0: every group; otherwise that company's group, when held.
    void companyGroupsOf(qint64 companyId, QMap<qint64, CompanyProjectSet> &out) const;
    // groupId 1: the own-project total; a company id: its total; else 0.
    int projectCount(qint64 groupId) const;
    QString managerNameById(qint64 id) const;
    bool tempProjectById(TaskBo &out, qint64 id) const;
    bool processPage(qint64 id, BehSummaryPage &out) const;
    bool hasMoreProcess(qint64 id) const;
    bool loadMoreProcess(qint64 id);

    // ---------------------------------------------- cache maintenance
    // deleted: the project was deleted (true) or the user left or lost it.
    void removeProject(qint64 id, bool deleted);
    // A state notice of the data sync (syncbehaviour::kFinished, kStopped,
    // kRestarted, data/syncbehaviour.h).
    void applyProjectStateCode(qint64 id, int code);
    // An update reply that concerns a project, handed over by the
    // discussion-group manager.
    void handleModifyReply(const QVariantMap &dataMap);

    // ------------------------------------------------------ requests
    void GetProjects(int ownerType, qint64 ownerId, int states, int start, int pageSize);
    void GetGsXms(qint64 taskId, int state, int dateType, int start, int pageSize);
    void GetZdGsXms(qint64 taskId, int state, int dateType, int start, int pageSize);
    void GetZjxms(int recentCount);
    void GetProjectDetail(qint64 taskId);
    void GetProjectDetailTemp(qint64 taskId);
    // The answer is told by signal_projectOperationDone under the project.
    void CopyXm(const ProjectCopy &copy);
    void QueryCopyProject(qint64 taskId);
    void DeedProject(const ManagerChange &change);
    void DeleteProject(qint64 taskId);
    void ExitProject(qint64 taskId);
    void UpdateTaskTState(qint64 taskId, int tstate);
    // topState 0 pins, 1 unpins; the held record changes when the service
    // accepts.
    void SetProjectTop(qint64 resourcesId, int topState);
    // Returns the request's tag, whose "serial" (new for every request) tells
    // a caller its own answer among the signal_entryDecided answers.
    QVariantMap IsGoIntoXm(qint64 taskId, int tcategory, bool showmsg);
    void GetProjectProcess(qint64 taskId, int start, int pageSize);
    void GetTaskOutLine();
    void GetProjectRootDoc();
    // Copies templates (in order) into a folder of a project. Returns the
    // request's tag, new for every request, which
    // signal_response_importtemplate hands back; an empty map when there is
    // no template (nothing is sent).
    QVariantMap ImportTemplate(qint64 taskId, qint64 parentId, const QList<qint64> &templateIds);
    // Whether a reply's tag is one ImportTemplate made (its key "importSerial").
    static bool isImportTag(const QVariant &tag);
    // Returns the request's tag: its "taskId" and "personEdId".
    QVariantMap GetMemberAssessInfo(qint64 taskId, qint64 personEdId);
    void EditAssess(qint64 taskId, qint64 personEdId, const MemberAssessment &assessment);
    void GetPersonalItemStatistics(qint64 taskId, qint64 personId);
    void GetProjectMember(qint64 taskId);
    void GetXmableMembers(qint64 taskId);
    // type 4: a discussion group; 0: a project. Nothing is sent when both
    // lists are empty.
    void UpdateProjectMember(int type, qint64 taskId, const QList<qint64> &add, const QList<qint64> &remove);
    void UpdateProjectAdmin(int type, qint64 taskId, const QList<qint64> &add, const QList<qint64> &remove);
    // A new project, or a discussion group of the user with the people
    // picked (sent as decimal texts), and a project's saved settings
    // (data/projects/projectchanges.cpp). A creation's answer comes as
    // signal_response_createproject with the tag.
    void CreateProject(const QVariant &tag, const NewProject &project);
    void CreateChatGroup(const QVariant &tag, const QString &title, const QList<qint64> &participants);
    void ModifyProject(const ProjectSettings &settings);

    // ----------------------------------------------------- item maps
    // A project row carries its chat-team id as "id".
    void fillItem(qint64 id, QVariantMap &item) override;
    // The joined projects, oldest first, each with its sub-projects.
    void appendItems(QVariantList &items) override;
    void appendSelectableMemberItems(QVariantList &items, qint64 excludedCompanyId) const;
    void projectMemberItems(qint64 projectId, QVariantList &items) const;
    void fillMemberItem(qint64 personId, QVariantMap &item) const;
    const SelectableMembersData &selectableMembers() const { return m_selectableMembers; }

    // Drops every cache: the state right after creation. The program never
    // calls it; tests start each case from it.
    void resetForTesting();

signals:
    // A request of this manager got no answer (network failure, time-out):
    // its kind, the caller's tag and the network error code.
    void signal_request_failed(int type, const QVariant &tag, int code);
    // The answer to a creation, whole, with its tag.
    void signal_response_createproject(const QVariant &tag, const QVariantMap &reply);
    void signal_response_addproject(qlonglong id);
    void signal_response_addgsxm(qlonglong companyId);
    void signal_response_removeproject(qlonglong id, const QString &title);
    void signal_response_exitproject(qlonglong id, const QString &title);
    void signal_response_getprojectprocess(qlonglong id);
    void signal_response_getprojectdetail(qlonglong id);
    void signal_response_getprojectmember(qlonglong id);
    void signal_response_getprojectdetailtemp(qlonglong id);
    void signal_response_TeamProject(qlonglong id);
    void signal_response_getprojectrootdoc();
    void signal_response_getprojects();
    void signal_updateAllNavCount();
    void signal_response_getgsxms(qlonglong id);
    void signal_response_getzjxms();
    // The recent projects did not come (refused, no answer, an answer
    // without the list); those already read stay.
    void signal_response_getzjxmsFailed();
    void signal_updateView();
    void signal_response_getxmablemembers();
    // The members that may be picked for this project have been read.
    void signal_selectableMembersRead(qlonglong taskId);
    void signal_response_copyxm(qlonglong id);
    void signal_response_isgointoxm(qlonglong id, int code);
    // The same answer with the tag IsGoIntoXm returned, so that a caller
    // tells its own: code 0 when the user may enter.
    void signal_entryDecided(const QVariantMap &asked, int code);
    void signal_response_gettaskoutline(const TaskOutlineBO &bo);
    void signal_response_showzxm(qlonglong parentId);
    void signal_response_needrefresh();
    // A page of an owner's projects (1: the user's own, else a company) was
    // refused or got no answer; whoever waits for that page stops waiting.
    void signal_response_pagefailed(qlonglong ownerId);
    // The outcome of a change to one project (the request kind: hand-over,
    // copy, delete, leave, state, pin): whether the service accepted it, and
    // its message when it did not. Pages tip the outcome from here.
    void signal_projectOperationDone(int type, qlonglong projectId, bool ok, const QString &message);
    // The outcome of a template import (the tag ImportTemplate returned):
    // accepted, or refused with the service's text (empty when no answer
    // came).
    void signal_response_importtemplate(const QVariant &tag, bool ok, const QString &message);
    // The evaluation of a member in a project (GetMemberAssessInfo): the tag
    // the request returned, ok false with the service's text (empty when it
    // gave none) for a refusal, the evaluation, and the member and project
    // the answer names (0 where it names none), so that a dialog can refuse
    // an answer about someone else.
    void signal_memberAssessment(const QVariantMap &asked, bool ok, const MemberAssessBean &assessment,
        qlonglong answeredPersonId, qlonglong answeredProjectId, const QString &message);
    // The answer to EditAssess about the member (the person evaluated):
    // answered false when the request got no answer at all; ok with the
    // service's text of a refusal (empty when it gave none).
    void signal_assessmentSaved(qlonglong memberId, bool answered, bool ok, const QString &message);
    // The counts of a member's tasks in a project
    // (GetPersonalItemStatistics), by the person asked about: all and done
    // (0 where the answer leaves one out), the member and project the answer
    // names (0 where it names none), the service's text of a refusal.
    void signal_personalStatistics(qlonglong personId, bool ok, int total, int done,
        qlonglong answeredPersonId, qlonglong answeredProjectId, const QString &message);
    // What a copy of a project could take along (QueryCopyProject): its
    // files and task groups (0 where the answer leaves one out), and the
    // service's text of a refusal.
    void signal_copyContents(
        qlonglong projectId, bool ok, int fileCount, int groupCount, const QString &message);
    // A project the service deleted, once the caches no longer hold it.
    void signal_projectDeleted(qlonglong projectId);
    // A project's activity page was refused or got no answer.
    void signal_projectProcessFailed(qlonglong projectId);

private slots:
    void onResponseGetProjects(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseMemberAssessment(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetGsXms(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetZdGsXms(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetZjxms(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseCreateProject(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseModifyProject(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseCopyXm(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseDeedProject(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseDeleteProject(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseExitProject(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseFinishedProject(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseUpdateZdxm(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetProjectDetail(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetProjectDetailTemp(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetProjectProcess(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetTaskOutLine(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetProjectRootDoc(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseIsGoIntoXm(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetProjectMember(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetXmableMembers(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseUpdateQzMembers(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseUpdateQzAdmins(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseImportTemplate(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseEditAssess(const QVariant &tag, const QVariantMap &dataMap);
    void onResponsePersonalStatistics(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseQueryCopyProject(const QVariant &tag, const QVariantMap &dataMap);
    void onRequestFailed(int type, const QVariant &tag, int code);

private:
    // A project's details read from a reply: the record and the names of
    // its members.
    struct ProjectDetail
    {
        TaskBo record;
        QMap<qint64, PersonBean> persons;
    };

    CProjectManager() = default;
    void connectSignals();
    // Emits signal_projectOperationDone for a reply; true when accepted.
    bool reportOperation(int type, qint64 projectId, const QVariantMap &dataMap);

    // Reading replies into the caches.
    void readRecord(const QVariantMap &entry, TaskBo &out);
    void readOwnProjectPage(const QVariantMap &data, bool firstPage);
    void readCompanyBlocks(const QVariantList &blocks, bool reset);
    void readCompanyProjectPage(qint64 companyId, const QVariantList &list, int count, bool reset);
    void readRecentProjects(const QVariantMap &data);
    bool indexProject(const TaskBo &record);
    bool storeProjectDetail(const TaskBo &record);
    // Pure: callable on the reader's thread.
    static ProjectDetail readProjectDetail(const QVariantMap &data);
    static QMap<qint64, PersonBean> readMemberPage(const QVariantMap &data);
    void takeProjectDetail(const ProjectDetail &detail, quint64 askedAt);
    void takeMemberPage(qlonglong projectId, const QMap<qint64, PersonBean> &persons);
    bool attachToParent(const TaskBo &record, bool notify);
    void rebuildList(const QList<qint64> &ids);
    void appendProjectItem(const TaskBo &record, QVariantList &items) const;
    void appendMemberItems(const QList<qint64> &personIds, QVariantList &items) const;
    QVariantMap memberItem(qint64 personId) const;
    void sendMemberChange(int methodType, const QString &url, int type, qint64 taskId,
        const QList<qint64> &add, const QList<qint64> &remove);
    void confirmMemberChange(const QVariant &tag);

    int m_ownProjectTotal = 0;
    QSet<qint64> m_ownProjectIds;
    QSet<qint64> m_companyProjectIds;
    QList<qint64> m_recentProjectIds;
    QMap<qint64, CompanyProjectSet> m_companyGroups;
    QMap<qint64, TaskBo> m_projects;
    QMap<qint64, QString> m_managerNames;
    QList<TaskBo> m_projectListCache;
    ActivityPages m_activityPages;
    QMap<qint64, TaskBo> m_tempProjects;
    SelectableMembersData m_selectableMembers;
    // Last: their destructors wait for a read under way, while the caches it
    // would be taken into still exist.
    OffThreadReader m_detailReader {this};
    // A detail asked before a change of its project was confirmed (members,
    // administrators, its name, state or manager, the project left or
    // deleted) leaves the project as the cache holds it, or without it: the
    // detail asked once the change was confirmed stands. A pin changed since
    // (kPinChange) is kept over the detail, which is taken otherwise: the pin
    // asks for no detail after it.
    ChangeOrder m_changes;
    static constexpr int kPinChange = 1;
    OffThreadReader m_memberReader {this};
};
