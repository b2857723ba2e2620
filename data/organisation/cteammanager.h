// CTeamManager: the companies ("teams") of the logged-in user.
//
// A company is a TaskBo whose tcategory is 5; its chat team in the chat kit is
// named by the summaryBean's teamId text. The manager requests the company
// list, one company's details and its dynamics pages, sends the create,
// rename, hand-over, delete and leave requests, keeps what the replies bring
// in memory (a known id is replaced), answers lookups by company id and by
// chat-team key, fills pickers through IDataProvider and tells the company
// pages about changes through its signals, which carry only ids. Accessors
// copy out of the caches and return false when nothing is held.
//
// The chat-team key of a company is its teamId text read as a signed 32-bit
// decimal number widened to 64 bits; an empty text, a text that is no number
// or one outside the 32-bit range gives key 0.
//
// The dynamics replies are shared with the projects manager: this manager's
// tag map carries "istd"/"tdid" and it ignores replies without "istd".
//
// GUI thread only: made on first use there (no lock), requests issued there,
// replies delivered there (queued from the network thread). No member is
// locked. Nothing is stored on disk.
#pragma once

#include <core/records/messagerecords.h>
#include <core/records/taskbo.h>
#include <data/activitypages.h>
#include <data/changeorder.h>
#include <data/idataprovider.h>
#include <data/managerchange.h>

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <QVariantMap>

class CTeamManager : public QObject, public IDataProvider
{
    Q_OBJECT
    Q_INTERFACES(IDataProvider)
public:
    // The company changes whose outcome signal_response_teamaction reports.
    enum TeamAction {
        TeamActionCreate,
        TeamActionRename,
        TeamActionTransfer,
        TeamActionDelete,
        TeamActionQuit,
    };

    static CTeamManager *instance();

    // The chat-team key of a teamId text (see above).
    static qint64 imTeamKey(const QString &teamId);

    // Queries.
    // The cached companies in ascending id order, rebuilt on every call;
    // valid until the next call.
    const QList<TaskBo> &teamList();
    const QMap<qint64, TaskBo> &teamMap() const;
    bool teamById(TaskBo &out, qint64 id) const;
    bool teamByImTeamId(TaskBo &out, qint64 key) const;
    qint64 companyIdByImTeamId(qint64 key) const;
    qint64 imTeamIdByCompanyId(qint64 id) const;
    bool hasTeam(qint64 id) const;
    bool isTeamAdmin(qint64 companyId, qint64 personId) const;
    bool myTeamRole(qint64 companyId) const;
    bool isTeamOwner(qint64 companyId) const;
    bool processPage(qint64 companyId, BehSummaryPage &out) const;
    bool hasMoreProcess(qint64 companyId) const;
    // Asks for the next dynamics page; false (and nothing sent) when the
    // first page never arrived.
    bool loadMoreProcess(qint64 companyId);
    // Drops a cached company and announces it; an unknown id does nothing.
    void removeTeam(qint64 id);

    // Requests.
    void GetProjects(int start, int pageSize);
    void GetGsDetail(qint64 companyId);
    void CreateTeam(const QString &title, const QString &locationProvince, const QString &locationCity,
        const QString &industryCode);
    // A new name; the answer is told by signal_response_teamaction.
    void ModifyTeam(qint64 companyId, const QString &title);
    // The company handed to another member, the user leaving it or not.
    void DeedTeam(const ManagerChange &change);
    void DeleteTeam(qint64 companyId);
    void QuitTeam(qint64 companyId);
    void GetProjectProcess(qint64 companyId, int start, int pageSize);

    // IDataProvider: a company row carries its chat-team id as "id".
    void fillItem(qint64 id, QVariantMap &item) override;
    // The companies, oldest first, with their numeric ids.
    void appendItems(QVariantList &items) override;

    // Drops every cache: the state right after creation. The program never
    // calls it; tests start each case from it.
    void resetForTesting();

signals:
    // A request of this manager got no answer (network failure, time-out):
    // its kind, the caller's tag and the network error code.
    void signal_request_failed(int type, const QVariant &tag, int code);
    // A company's details were refused or came without a company record
    // (tag: the company id; message: the service's text, if any). The
    // cached record stays as it was.
    void signal_request_refused(int type, const QVariant &tag, const QString &message);
    void signal_response_addproject(qlonglong id);
    void signal_response_createproject(qlonglong id);
    void signal_response_removeproject(qlonglong id, const QString &title);
    void signal_response_removegsqunid(qlonglong id, const QString &title);
    void signal_response_exitproject(qlonglong id, const QString &title);
    void signal_response_getprojectprocess(qlonglong id);
    void signal_response_getgsdetail(qlonglong id);
    void signal_response_getgsdetailtemp(qlonglong id);
    void signal_response_TeamProject(qlonglong id);
    void signal_response_getprojectrootdoc();
    void signal_response_getprojects();
    // The user's companies did not come (refused, no answer, an answer
    // without the list); what is cached stays.
    void signal_response_getprojectsFailed();
    void signal_response_updateteam(qlonglong id);
    void signal_updateView();
    void signal_updateAllProject();
    void signal_response_deedgs(qlonglong id);
    // The service's answer to a create, rename, transfer, delete or leave
    // request (TeamAction): ok, else the service's "message" (empty when the
    // reply carried none or never came). id is the company (the new one for
    // a creation; 0 when a creation failed). Emitted before the caches change.
    void signal_response_teamaction(int action, qlonglong id, bool ok, const QString &message);

private slots:
    void onResponseGetProjects(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetGsDetail(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseCreateProject(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseModifyProject(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseDeedTeam(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseDeleteProject(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseExitProject(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseFinishedProject(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetProjectProcess(const QVariant &tag, const QVariantMap &dataMap);

private:
    CTeamManager() = default;
    void connectSignals();
    // The company list answered for a request asked at `askedAt`: a
    // company renamed, made or left since keeps what its own answer brought.
    void readTeamPage(const QVariantList &list, quint64 askedAt);
    void indexTeamKeys(const TaskBo &record);
    void mergeTeam(const TaskBo &record);
    bool takeTeam(qint64 id, TaskBo &out);
    void reportAction(TeamAction action, qint64 id, const QVariantMap &dataMap);

    QSet<qint64> m_teamIds; // always the key set of m_teams
    QMap<qint64, TaskBo> m_teams;
    TaskBo m_currentTeam; // the company merged last
    QList<TaskBo> m_teamListCache;
    QMap<qint64, qint64> m_imTeamKeys; // chat-team key -> company id
    ActivityPages m_activityPages;
    // When each list was asked and each company last changed (readTeamPage).
    ChangeOrder m_changes;
};
