// What the project pages fill in for the requests that create or change a
// project or a discussion group (CProjectManager, CChatGroupManager). The
// managers turn them into the service's fields: ids and owners as decimal
// texts, days as "yyyy-MM-ddT00:00:00.000+0800", and an invalid day as an
// empty text (no end date).
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// A new project from the create dialog.
struct NewProject
{
    QString title;
    QString description;
    qint64 templateId = 0; // 0: no template
    QDate startDate;
    QDate endDate; // invalid: open-ended
    int importance = 0; // 0 normal, 1 important, 2 very important
    qint64 parentId = 0; // 0: a top-level project
    int ownerType = 0; // CProjectManager::kOwnerType*; 0: no owner sent
    qint64 ownerId = 0;
};

// A project's settings as its settings dialog saves them.
struct ProjectSettings
{
    qint64 projectId = 0;
    QString title;
    QString description;
    QDate startDate;
    QDate endDate; // invalid: no end date
    qint64 teamManager = 0;
    qint64 manager = 0;
    int importance = 0;
    int ownerType = 0; // 0: the owner stays as it is (not sent)
    qint64 ownerId = 0;
};

// A copy of a project (CProjectManager::CopyXm) with its new title, where a
// top-level project's copy goes and what it takes along. The manager sends
// "taskId", "title", the owner when set and each part taken as "true".
struct ProjectCopy
{
    qint64 projectId = 0;
    QString title;
    int ownerType = 0; // CProjectManager::kOwnerType*; 0: the service decides (not sent)
    qint64 ownerId = 0;
    bool copyGroups = false; // "copyScheduleSummary": the task groups and tasks
    bool copyFiles = false; // "copyArc"
    bool copyMembers = false; // "copyMember"
};

// A member's evaluation in a project (CProjectManager::EditAssess): the two
// scores ("efficiency", "performance", as decimal texts) and the comment.
struct MemberAssessment
{
    int quality = 0; // "efficiency"
    int attitude = 0; // "performance"
    QString content;
};

// A discussion group made into a project.
struct GroupToProject
{
    qint64 groupId = 0;
    QString title;
    QString description;
    QDate startDate;
    QDate endDate; // invalid: no end date
    QVariant participants; // the member id texts as the member panel holds them
    int importance = 0;
    int ownerType = 0; // 0: no owner sent
    qint64 ownerId = 0;
};

// A discussion group's new name. The service writes every field it is sent,
// so the other fields go with the group's current values.
struct GroupRename
{
    qint64 groupId = 0;
    QString title;
    QVariant participants; // member id texts
    QString description;
    QDate startDate; // sent as "yyyy-MM-dd"
    QDate endDate;
    qint64 manager = 0; // 0: none
    int importance = 0;
};

namespace projectrequests {

// "yyyy-MM-ddT00:00:00.000+0800", or empty for an invalid day.
QString serviceDay(const QDate &day);

} // namespace projectrequests
