// CChatGroupManager: the logged-in user's discussion groups (TaskBo records
// whose summaryBean.tcategory is 4, each tied to a chat-side team by its
// teamId, a decimal text).
//
// It loads the list from the service (one page of at most 999 groups), keeps
// it in memory with a map from chat-team key to group id, fetches one group's
// details on demand, leaves a group, follows the team notices of the chat
// side (a burst within 500 ms leads to one reload) and the team changes other
// parts of the client send, and offers the groups, followed by the
// companies, to the member pickers through IDataProvider. Its signals carry
// only ids; pages copy records out through the accessors.
//
// The list and detail readers also store a group's children in the group
// cache, so chatGroupMap and appendItems filter on tcategory 4.
//
// A failed reply writes one debug line and changes nothing; nothing is shown
// to the user here (a refused list is told by signal_request_refused).
//
// GUI thread only: made on first use there (no lock), requests issued there,
// replies delivered there (queued from the network thread), the reload timer
// belongs to it. Nothing is locked; nothing is stored on disk.
#pragma once

#include <core/records/taskbo.h>
#include <data/dataconstants.h>
#include <data/idataprovider.h>
#include <data/projects/projectrequests.h>

#include <QMap>
#include <QObject>
#include <QVariant>
#include <QVariantMap>

class QTimer;

class CChatGroupManager : public QObject, public IDataProvider
{
    Q_OBJECT
    Q_INTERFACES(IDataProvider)
public:
    static constexpr int kReloadDelayMs = 500;

    static CChatGroupManager *instance();

    // The chat-team key of a teamId text: the text read as a 64-bit number,
    // 0 when it is not one.
    static qint64 teamKey(const QString &teamId);

    // ------------------------------------------------------------ requests
    // Requests the user's discussion groups ("%1/tc/taskService/findMyTaskList").
    void GetChatGroups(int start, int pageSize, int tCategory);
    // Requests one group's details.
    void FindTaskBOById(qint64 groupId);
    // Leaves a group.
    void QuitChatGroup(qint64 groupId);
    // A new name for a group, and a group made into a project
    // (data/projects/projectchanges.cpp).
    void RenameGroup(const GroupRename &rename);
    void TurnIntoProject(const GroupToProject &change);
    // The whole list again: start 0, page size 999, category 4.
    void reloadChatGroups();
    // After a member change of a discussion group: reads "taskId" from the
    // map, re-reads that group and remembers it as the group to announce.
    void refreshGroupMembers(const QVariant &tag);
    // A team notice of the chat side: kind 1 (the user left or lost a team)
    // announces the removal of a known group and reloads; kind 0 reloads.
    // The reload waits 500 ms; each notice restarts the wait.
    void onTeamNotice(int kind, qint64 key);

    // ------------------------------------------------------------- queries
    bool chatGroupById(qint64 id, TaskBo &out) const;
    // A group by chat-team key; for a key no group has, a company's team.
    bool groupByImTeamId(qint64 key, TaskBo &out) const;
    // The cached discussion groups (tcategory 4 only).
    QMap<qint64, TaskBo> chatGroupMap() const;
    // The companies of CTeamManager.
    QMap<qint64, TaskBo> companyMap() const;
    // A group hit of the contact search, kept so that it can be opened; an
    // id already cached is left alone.
    void addChatGroupFromSearch(qint64 id, const QString &name);
    qint64 pendingGroupId() const { return m_pendingGroupId; }
    bool isReloadPending() const;

    // IDataProvider: a group row carries its chat-team key as "id"; ids
    // that are no group are asked of CTeamManager.
    void fillItem(qint64 id, QVariantMap &item) override;
    // The groups in ascending id order, then the companies' rows.
    void appendItems(QVariantList &items) override;

    // Drops every cache, the pending group and a waiting reload: the state
    // right after creation. The program never calls it; tests start each
    // case from it.
    void resetForTesting();

signals:
    // A request of this manager got no answer (network failure, time-out):
    // its kind, the caller's tag and the network error code.
    void signal_request_failed(int type, const QVariant &tag, int code);
    // The service refused the list or answered it without its data object:
    // its kind, the tag and the service's text where it gave one.
    void signal_request_refused(int type, const QVariant &tag, const QString &message);
    void signal_response_addchatgroup(qint64 id);
    void signal_response_removechatgroup(qint64 id, const QString &text);
    void signal_response_getchatgroups();
    void signal_response_gettlzdetail(qint64 id);

private slots:
    void onResponseGetChatGroups(const QVariant &tag, const QVariantMap &data);
    void onResponseQuitChatGroups(const QVariant &tag, const QVariantMap &data);
    void onResponseUpdateChatGroups(const QVariant &tag, const QVariantMap &data);
    void onTimerGetTlz();
    void onResponseGetTlzDetail(const QVariant &tag, const QVariantMap &data);

private:
    CChatGroupManager();
    void readChatGroupList(int category, const QVariantMap &data);
    void storeChatGroup(const TaskBo &group, bool announce);
    void removeChatGroup(qint64 id);
    // Returns the id of the group removed; 0 when the key named none.
    qint64 removeChatGroupByTeamKey(qint64 key);

    QMap<qint64, TaskBo> m_groups; // by summaryBean.id, children included
    QMap<qint64, qint64> m_teamKeys; // chat-team key -> group id
    qint64 m_pendingGroupId = 0; // announced after the next list reply; 0 none
    QTimer *m_reloadTimer = nullptr; // single-shot; owned
};
