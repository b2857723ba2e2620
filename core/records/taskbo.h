// One project, company or discussion group as the service returns it: its
// summary, member entries, child items (whole TaskBo records, to any depth),
// documents and plans.
//
// The data managers cache it by value in maps keyed by summaryBean.id, and
// pages receive copies; copying copies the whole tree of children. The
// readers take one JSON object of a reply (decoded by CJsonHelper::parseJson)
// and append to the lists, so callers read into a fresh record. Questions
// about the logged-in user go to the registered IUserDirectory; without one
// they answer false or an empty text. GUI thread only; no locks.
#pragma once

#include <core/records/documentrecords.h>
#include <core/records/organisationrecords.h>
#include <core/records/schedulerecords.h>

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariantMap>

struct TaskBo
{
    TaskSummaryBean summaryBean;
    QList<TaskMemberBean> memberBeans;
    QList<TaskBo> subList; // the child items
    QSet<qint64> childIds; // summaryBean.id of each child; filled by fromMapCached
    QList<DocumentRecord> arcSummaryBeans; // the item's documents
    QList<ScheduleSummaryBo> scheduleSummaryBoList; // the item's plans with their tasks
    bool detailed = false; // set by the managers when a detail reply was stored or merged

    // Fills the record and its children. A reply whose "summaryBean" is not an
    // object leaves the record unchanged.
    void fromMap(const QVariantMap &map);

    // Reads a list entry that may omit what an earlier detail reply delivered:
    // participants, members and documents missing from the reply are taken
    // from the cached entry of the same id. Every item of the tree is stored
    // in `cache` under its id, replacing what was there. A reply whose
    // "summaryBean" is not an object leaves the record and the cache unchanged.
    void fromMapCached(const QVariantMap &map, QMap<qint64, TaskBo> &cache);

    // Reads the summary of a node of a progress tree and records the pair
    // (itemDoingNum, itemDoneNum) of the node and all its descendants in
    // `progress`. The record's subList stays empty.
    void readProgress(const QVariantMap &map, QMap<qint64, QPair<int, int>> &progress);

    qint64 managerId() const { return summaryBean.manager; }

    // True when the person is listed among the administrators, is the team
    // manager or the manager; false for 0.
    bool isAdmin(qint64 personId) const;
    bool isCurrentUserAdmin() const;
    bool isCurrentUserManager() const;
    // True when the id is not 0 and is the team manager.
    bool isTeamManager(qint64 personId) const;
    // True when a member entry carries the person, or the person is the
    // manager.
    bool isMember(qint64 personId) const;
    // The id of the first member entry of the person; 0 when none.
    qint64 memberEntryValue(qint64 personId) const;
    // The person of the member entry with that id; 0 when none.
    qint64 memberPersonId(qint64 memberEntryId) const;
    // The manager's display name when the person is known, else the name on
    // the first member entry of relation type 1, else an empty text.
    QString managerName() const;
    // True when any id of the list but the logged-in user's is an
    // administrator of the item.
    bool hasAdminAmong(const QList<qint64> &personIds) const;
};

Q_DECLARE_METATYPE(TaskBo)
