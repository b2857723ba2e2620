/*
 * Turns a task's due date, urgency and status into texts and style keys, and answers whether the
 * logged-in user may see or change a task or group. The rights checks that take a record first
 * compare the user with ids stored in it, then fall back on currentUserAdministers, which looks
 * the owner up in the project and company managers. No result is kept between calls.
 */
#include <projects/tasklooks.h>

#include <projects/csummarymanager.h>

#include <core/records/schedulerecords.h>
#include <core/records/taskbo.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>

namespace tasklooks {

DueBadge dueBadge(const QDate &due, bool finished, const QDate &today)
{
    DueBadge badge;
    if (!due.isValid())
        return badge;
    badge.shown = true;
    badge.text = QStringLiteral("%1月%2日截止").arg(due.month()).arg(due.day());
    badge.toolTip = badge.text;
    // Finished is tested before the date, so a task due on 3 May and done stays "finished" on 4
    // May. The date test is strict: an open task due today is still "normal".
    if (finished) {
        badge.status = QStringLiteral("finished");
    } else if (due < today) {
        badge.status = QStringLiteral("outTime");
        badge.toolTip = QStringLiteral("当前任务已超出截止时间");
    } else {
        badge.status = QStringLiteral("normal");
    }
    return badge;
}

QString urgencyStatus(int grade)
{
    switch (grade) {
    case 0:
        return QStringLiteral("normal");
    case 1:
        return QStringLiteral("general");
    case 2:
        return QStringLiteral("exigence");
    default:
        return QString();
    }
}

QString statusText(int status)
{
    return status != 0 ? QStringLiteral("已完成") : QStringLiteral("未完成");
}

bool currentUserAdministers(int ownerKind, qint64 ownerId, bool joinedOnly)
{
    TaskBo owner;
    // Each test excludes only the opposite kind, so 0 or an unknown kind tries both. A project
    // that is found decides alone: a company with the same id is then not asked.
    if (ownerKind != CSummaryManager::kCompanyOwner
        && CProjectManager::instance()->projectById(owner, ownerId, joinedOnly))
        return owner.isCurrentUserAdmin();
    if (ownerKind != CSummaryManager::kProjectOwner && CTeamManager::instance()->teamById(owner, ownerId))
        return owner.isCurrentUserAdmin();
    return false;
}

bool currentUserMayChange(const ScheduleItemBean &task, int ownerKind, qint64 ownerId, bool joinedOnly)
{
    return CUserManager::instance()->isCurrentUser(task.manager)
        || currentUserAdministers(ownerKind, ownerId, joinedOnly);
}

bool currentUserSeesTask(const ScheduleItemBean &task, int ownerKind)
{
    if (task.visibilityType == 0)
        return true;
    const CUserManager *users = CUserManager::instance();
    if (users->isCurrentUser(task.manager) || task.participant.contains(users->currentUserId()))
        return true;
    // Without this guard another kind would reach both lookups in currentUserAdministers.
    if (ownerKind != CSummaryManager::kProjectOwner && ownerKind != CSummaryManager::kCompanyOwner)
        return false;
    // The owner's id is read from task.taskId; the task's own id is task.id.
    return currentUserAdministers(ownerKind, task.taskId, false);
}

bool currentUserManagesGroup(const ScheduleSummaryBean &group, int ownerKind, qint64 ownerId)
{
    if (CUserManager::instance()->isCurrentUser(group.creatorId))
        return true;
    if (ownerKind != CSummaryManager::kProjectOwner && ownerKind != CSummaryManager::kCompanyOwner)
        return false;
    return currentUserAdministers(ownerKind, ownerId, false);
}

bool currentUserMayEditGroup(const ScheduleSummaryBean &group)
{
    if (CUserManager::instance()->isCurrentUser(group.creatorId))
        return true;
    // Any type but company counts as a project, so currentUserAdministers never tries both lookups
    // here.
    const int kind = group.resourceType == CSummaryManager::kCompanyOwner ? CSummaryManager::kCompanyOwner
                                                                          : CSummaryManager::kProjectOwner;
    return currentUserAdministers(kind, group.resourceId, false);
}

} // namespace tasklooks
