// CChatGroupManager: the logged-in user's discussion groups (TaskBo records
// whose tcategory is 4, each tied to a chat-side team by its teamId).
//
// Only the requests that the projects and companies managers need are here so
// far: reloading the group list and re-reading one group after a member
// change. The reply slots, the group cache and the IDataProvider rows come
// with the rest of the class.
//
// GUI thread only: made on first use there, no lock.
#pragma once

#include <QObject>
#include <QVariant>

class CChatGroupManager : public QObject
{
    Q_OBJECT
public:
    static CChatGroupManager *instance();

    // Requests the user's discussion groups ("%1/tc/taskService/findMyTaskList").
    void GetChatGroups(int start, int pageSize, int tCategory);
    // Requests one group's details.
    void FindTaskBOById(qint64 groupId);

    // The whole list again: start 0, page size 999, category 4.
    void reloadChatGroups();
    // After a member change of a discussion group: reads "taskId" from the
    // map, re-reads that group and remembers it as the group to announce.
    void refreshGroupMembers(const QVariant &tag);

    qint64 pendingGroupId() const { return m_pendingGroupId; }

    // Forgets the pending group; tests start each case from it.
    void resetForTesting();

private:
    CChatGroupManager() = default;

    qint64 m_pendingGroupId = 0; // announced after the next list reply; 0 none
};
