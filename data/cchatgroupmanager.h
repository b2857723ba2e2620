// CChatGroupManager: the logged-in user's discussion groups, TaskBo records
// whose tcategory is 4, each tied to a chat-side team by its teamId (its team
// key, the text read as a 64-bit number; 0 when it is no number).
//
// It loads the group list (one page of up to 999), keeps it in memory (every
// list reply replaces the cache; the reader also stores each group's children
// there, so users filter on tcategory 4), answers lookups by group id and by
// team key, and offers the groups, followed by the companies of
// CTeamManager, to the member pickers through IDataProvider. The project and
// companies managers ask it to reload the list, or to re-read one group after
// a member change.
//
// Still to come with the rest of the class: the detail, quit and team-change
// replies, the team notices and their reload timer, and search hits.
//
// GUI thread only: made on first use there (no lock), requests issued there,
// replies delivered there (queued from the network thread). Nothing is locked.
#pragma once

#include <core/records/taskbo.h>
#include <data/idataprovider.h>

#include <QMap>
#include <QObject>
#include <QVariant>
#include <QVariantMap>

class CChatGroupManager : public QObject, public IDataProvider
{
    Q_OBJECT
    Q_INTERFACES(IDataProvider)
public:
    static CChatGroupManager *instance();

    // The team key of a teamId text.
    static qint64 teamKey(const QString &teamId);

    // Requests the user's discussion groups ("%1/tc/taskService/findMyTaskList").
    void GetChatGroups(int start, int pageSize, int tCategory);
    // Requests one group's details.
    void FindTaskBOById(qint64 groupId);

    // The whole list again: start 0, page size 999, category 4.
    void reloadChatGroups();
    // After a member change of a discussion group: reads "taskId" from the
    // map, re-reads that group and announces it after the next list reply.
    void refreshGroupMembers(const QVariant &tag);

    // Queries.
    bool chatGroupById(qint64 id, TaskBo &out) const;
    // A key the team map lacks is asked of the companies manager; a key whose
    // group is no longer cached gives false.
    bool groupByImTeamId(qint64 key, TaskBo &out) const;
    // The cached entries whose tcategory is 4.
    QMap<qint64, TaskBo> chatGroupMap() const;
    QMap<qint64, TaskBo> companyMap() const;
    qint64 pendingGroupId() const { return m_pendingGroupId; }

    // IDataProvider: a group row carries its team key text as "id"; ids that
    // are no cached group go to the companies manager.
    void fillItem(qint64 id, QVariantMap &item) override;
    // The groups by ascending id, then the companies' rows.
    void appendItems(QVariantList &items) override;

    // Drops the cache and the pending group; tests start each case from it.
    void resetForTesting();

signals:
    void signal_response_addchatgroup(qint64 id);
    void signal_response_removechatgroup(qint64 id, const QString &text);
    void signal_response_getchatgroups();
    void signal_response_gettlzdetail(qint64 id);

private slots:
    void onResponseGetChatGroups(const QVariant &tag, const QVariantMap &dataMap);

private:
    CChatGroupManager() = default;
    void readChatGroupList(int category, const QVariantMap &data);
    void storeChatGroup(const TaskBo &group, bool announce);

    QMap<qint64, TaskBo> m_groups; // by summaryBean.id, children included
    QMap<qint64, qint64> m_teamKeys; // team key -> group id
    qint64 m_pendingGroupId = 0; // announced after the next list reply; 0 none
};
