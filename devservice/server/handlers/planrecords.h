// Task groups and tasks of project and company plans in the service's wire
// form.
//
// A task group is a "summary" record ("resourceType" 10010001 for a project,
// 40010001 for a company; "resourceId" the owner). A task is a "schedule"
// record: "taskId" the owning project or company and "summaryId" its group;
// a task without a group belongs to the first group of its project. A
// task's attachments are "itemArc" records ("itemId" the task, "_fileId"
// the stored bytes), its evaluations "itemAction" records ("resourceId" the
// task).
#pragma once

#include <QList>
#include <QVariantList>
#include <QVariantMap>

class DevStore;

namespace planrecords {

const QString &summaryKind();
const QString &itemKind();
const QString &arcKind();
const QString &actionKind();

// The project or company a group or task belongs to, when the person is one
// of its members; empty otherwise.
QVariantMap ownerOf(const DevStore &store, qint64 ownerId, qint64 personId);

// The groups of an owner by orderNo, and the group a task belongs to.
QList<QVariantMap> groupsOf(const DevStore &store, qint64 ownerId);
qint64 groupOf(const DevStore &store, const QVariantMap &item);
QList<QVariantMap> itemsOf(const DevStore &store, qint64 groupId);

// Wire forms: the group alone, the full task, a row of a group's task list,
// the task's member relations, attachments and evaluations.
QVariantMap groupWire(const QVariantMap &group);
QVariantMap itemWire(const DevStore &store, const QVariantMap &item);
QVariantMap itemRow(const DevStore &store, const QVariantMap &item);
QVariantList memberList(const DevStore &store, const QVariantMap &item);
QVariantList groupMemberList(const DevStore &store, const QVariantMap &group);
QVariantMap arcWire(const QVariantMap &arc);
QVariantList arcList(const DevStore &store, qint64 itemId);
QVariantList actionList(const DevStore &store, qint64 itemId);
// {"summaryBean", "itemList", "memberList"} of a group.
QVariantMap groupBo(const DevStore &store, const QVariantMap &group);
// {"itemBean", "taskBean", "scheduleSummaryBean", "memberList", "arcList",
// "actionList"} of a task; every part empty for a task that is gone.
QVariantMap itemBo(const DevStore &store, qint64 itemId, qint64 nowMs);

// A new group of an owner (not stored yet): a new id, the given place
// among the owner's groups, open, made and managed by the person.
QVariantMap newGroup(
    DevStore &store, qint64 ownerId, int resourceType, int orderNo, qint64 personId, qint64 nowMs);

// A day text of a body ("yyyy-MM-ddT00:00:00.000+0800", or empty) as the
// stored milliseconds text; empty for an empty or unreadable day.
QString storedDay(const QString &text);

} // namespace planrecords
