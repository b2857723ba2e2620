/*
 * Reads a project tree in three ways and answers questions about people's roles in it. fromMap
 * fills a standalone record, fromMapCached also completes it from a cache and stores every node
 * there, and readProgress keeps just the counters of each node. All three stop before changing
 * anything when the summary is not an object, which also drops that node's subtree. The role
 * questions compare person ids with the summary and the member entries, so they are only as
 * complete as the last read.
 */
#include "taskbo.h"

#include <core/records/iuserdirectory.h>
#include <core/records/readerutil.h>

using readerutil::MapReader;

namespace {

// Nobody is the logged-in user while no directory is registered or before
// the user information arrived (id 0).
bool isLoggedInUser(qint64 personId)
{
    const IUserDirectory *users = IUserDirectory::current();
    // The test for 0 keeps a manager field of 0 from matching a user whose id is still 0.
    return users && users->currentUserId() != 0 && users->isCurrentUser(personId);
}

} // namespace

void TaskBo::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    if (!readerutil::isObject(r.value("summaryBean")))
        return;
    summaryBean.fromMap(r.object("summaryBean"));
    r.appendRecords("memberBeans", memberBeans);
    r.appendRecords("arcSummaryBeans", arcSummaryBeans);
    r.appendRecords("subList", subList);
    r.appendRecords("scheduleSummaryBoList", scheduleSummaryBoList);
}

void TaskBo::fromMapCached(const QVariantMap &map, QMap<qint64, TaskBo> &cache)
{
    const MapReader r(map);
    if (!readerutil::isObject(r.value("summaryBean")))
        return;
    summaryBean.fromMap(r.object("summaryBean"));
    // Without the key, the members already in this record stay. Documents below are cleared in
    // either case.
    if (r.has("memberBeans")) {
        memberBeans.clear();
        r.appendRecords("memberBeans", memberBeans);
    }
    arcSummaryBeans.clear();
    r.appendRecords("arcSummaryBeans", arcSummaryBeans);

    // The gaps are filled before the children are read, because reading them changes the cache.
    // The tests look at emptiness, so an empty array in the reply also brings back the cached
    // list. Plans and the detailed flag are not taken from the cached entry.
    const auto cached = cache.constFind(summaryBean.id);
    if (cached != cache.constEnd()) {
        if (summaryBean.participant.isEmpty())
            summaryBean.participant = cached->summaryBean.participant;
        if (memberBeans.isEmpty())
            memberBeans = cached->memberBeans;
        if (arcSummaryBeans.isEmpty())
            arcSummaryBeans = cached->arcSummaryBeans;
    }

    // childIds describes subList, so both start over together.
    subList.clear();
    childIds.clear();
    r.forEachObject("subList", [this, &cache](const QVariantMap &element) {
        TaskBo child;
        child.fromMapCached(element, cache);
        childIds.insert(child.summaryBean.id);
        subList.append(child);
    });
    // Storing comes last so that the cached copy includes the finished children. For item 1 with
    // children 2 and 3, where 2 has child 4, the order of storing is 4, 2, 3, 1.
    cache.insert(summaryBean.id, *this);
}

void TaskBo::readProgress(const QVariantMap &map, QMap<qint64, QPair<int, int>> &progress)
{
    const MapReader r(map);
    if (!readerutil::isObject(r.value("summaryBean")))
        return;
    summaryBean.fromMap(r.object("summaryBean"));
    // The doing count comes first: 2 doing and 5 done are stored as (2, 5). A node is recorded
    // before its descendants, so if an id occurs again deeper down, the deeper pair replaces it.
    progress.insert(summaryBean.id, qMakePair(summaryBean.itemDoingNum, summaryBean.itemDoneNum));
    r.forEachObject("subList", [&progress](const QVariantMap &element) {
        TaskBo node;
        node.readProgress(element, progress);
    });
}

bool TaskBo::isAdmin(qint64 personId) const
{
    // An id of 0 would otherwise match a teamManager or manager field that is 0.
    if (personId == 0)
        return false;
    return summaryBean.adminGroups.contains(personId) || personId == summaryBean.teamManager
        || personId == summaryBean.manager;
}

bool TaskBo::isCurrentUserAdmin() const
{
    return summaryBean.isCurrentUserAdmin();
}

bool TaskBo::isCurrentUserManager() const
{
    return isLoggedInUser(summaryBean.manager);
}

bool TaskBo::isTeamManager(qint64 personId) const
{
    return personId != 0 && personId == summaryBean.teamManager;
}

bool TaskBo::isMember(qint64 personId) const
{
    for (const TaskMemberBean &member : memberBeans) {
        if (member.resourceId == personId)
            return true;
    }
    return personId == summaryBean.manager;
}

qint64 TaskBo::memberEntryValue(qint64 personId) const
{
    // In a member entry, id names the entry and resourceId the person. With entry 31 for person 7,
    // this returns 31 for 7, and memberPersonId returns 7 for 31.
    for (const TaskMemberBean &member : memberBeans) {
        if (member.resourceId == personId)
            return member.id;
    }
    return 0;
}

qint64 TaskBo::memberPersonId(qint64 memberEntryId) const
{
    for (const TaskMemberBean &member : memberBeans) {
        if (member.id == memberEntryId)
            return member.resourceId;
    }
    return 0;
}

QString TaskBo::managerName() const
{
    if (const IUserDirectory *users = IUserDirectory::current()) {
        PersonBean person;
        // A person found here ends the search even if the display name is empty. The member
        // entries below serve when there is no directory or it does not know the manager.
        if (users->personById(summaryBean.manager, person, true))
            return person.displayName();
    }
    for (const TaskMemberBean &member : memberBeans) {
        if (member.relationType == 1)
            return member.personName;
    }
    return QString();
}

bool TaskBo::hasAdminAmong(const QList<qint64> &personIds) const
{
    for (qint64 personId : personIds) {
        // Without a directory nobody counts as logged in, so no id is skipped. The test that
        // follows uses the same three conditions as isAdmin; keep the two in step.
        if (isLoggedInUser(personId))
            continue;
        if (summaryBean.adminGroups.contains(personId) || personId == summaryBean.teamManager
            || personId == summaryBean.manager)
            return true;
    }
    return false;
}
