// Records of a project's plans and tasks: a task (ScheduleItemBean), a plan
// (ScheduleSummaryBean), a plan with its tasks and members as a project
// carries it (ScheduleSummaryBo), a task's member relations, its actions (the
// activity feed) and a member's work-shift rule.
//
// Plain values: each reader fills its record from one JSON object of a reply
// (decoded by CJsonHelper::parseJson); keys are the service's wire names,
// misspellings included ("haurNum"). A missing key reads as 0, an empty text
// or a null date; array elements that are not objects are skipped; lists are
// appended to. Read on the GUI thread and passed by value.
#pragma once

#include <core/records/documentrecords.h>
#include <core/records/organisationrecords.h>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

// One member relation of a task.
struct ItemMemberBean
{
    qint64 id = 0;
    int resourceType = 0;
    qint64 resourceId = 0;
    qint64 personId = 0;
    int relationType = 0;
    QDate createDate;
    QString personName;

    void fromMap(const QVariantMap &map);
};

// One action of a task's activity feed (also a task-dynamic message).
struct ActionBean
{
    qint64 id = 0;
    int resourceType = 0;
    qint64 resourceId = 0;
    qint64 belongToResId = 0;
    int belongToResType = 0;
    QString descript;
    int behCategory = 0;
    int behType = 0;
    int readFlag = 0;
    int deleteFlag = 0;
    QString postResourceId;
    QDateTime createDate;
    QString ext1;
    QString ext2;
    QString ext3;
    QString personName;
    int tCategory = 0;
    qint64 taskId = 0;
    qint64 summaryId = 0;
    qint64 itemId = 0;
    qint64 actionId = 0;

    void fromMap(const QVariantMap &map);
};

// A plan (the service's schedule summary).
struct ScheduleSummaryBean
{
    qint64 id = 0;
    QString title;
    int status = 0;
    int resourceType = 0;
    qint64 resourceId = 0;
    QDateTime startDate;
    QDateTime endDate;
    int orderNo = 0;
    int businessTrip = 0;
    QString description;
    qint64 creatorId = 0;
    QDateTime createDate;
    qint64 manager = 0;
    QList<qint64> participant; // repeats kept
    // The group's task count and finished tasks, from the last task-list
    // reply of the group (not read by fromMap); 0 until then.
    int total = 0;
    int done = 0;

    void fromMap(const QVariantMap &map);
};

// A task (the service's schedule item).
struct ScheduleItemBean
{
    qint64 id = 0;
    QString title;
    int status = 0;
    int resourceType = 0;
    qint64 resourceId = 0;
    QDateTime startDate;
    QDateTime endDate;
    int orderNo = 0;
    int visibilityType = 0;
    QString description;
    qint64 creatorId = 0;
    QDateTime createDate;
    qint64 manager = 0; // person id of the task's manager
    QList<qint64> participant; // each id once
    int tCategory = 0;
    qint64 taskId = 0; // the project the task belongs to
    qint64 teamId = 0;
    QDateTime updateDate;
    int emergencyGrade = 0;
    QString managerName;
    QList<ItemMemberBean> memberList;
    QList<ActionBean> actionList;
    QList<DocumentRecord> arcList; // the task's documents
    TaskSummaryBean taskBean; // the project's summary
    ScheduleSummaryBean scheduleSummaryBean; // the plan the task belongs to

    void fromMap(const QVariantMap &map);
    // Reads the few keys of a row of a plan's task list; other fields stay.
    void fromListRow(const QVariantMap &row);
    // Resets what the task dialog edits; emergencyGrade becomes 1.
    void clearEditable();
};

// A plan with its tasks and member relations, one entry of a project's
// scheduleSummaryBoList.
struct ScheduleSummaryBo
{
    ScheduleSummaryBean summaryBean;
    QMap<qint64, ScheduleItemBean> items; // by task id ("itemList")
    QMap<qint64, ItemMemberBean> members; // by member-relation id ("memberList")

    void fromMap(const QVariantMap &map);
};

// The filter of the task-group and task list requests. A field at its
// default is left out of the request; orderType always goes.
struct SummaryListFilter
{
    QString orderType = QStringLiteral("ASC");
    int status = -1; // any
    qint64 memberId = 0; // any member
    int timeType = -1; // any
    int memberRelType = -1; // any relation
};

// The filters and page of a my-task list request. A project or company id of
// 0 and a status or time type of -1 leave that filter out.
struct MyItemQuery
{
    qint64 taskId = 0; // project
    qint64 taskTeamId = 0; // company
    int status = -1;
    int timeType = -1;
    int start = 0; // first row of the page
    int pageSize = 0;
};

// A member's work-shift rule.
struct WorkShiftBean
{
    qint64 id = 0;
    qint64 taskId = 0;
    qint64 memberId = 0;
    int type = 0;
    qint64 creatorId = 0;
    QDate createDate;
    QDate updateDate;
    float haurNum = 0; // hours; wire spelling
    QDateTime workShift;
    QDateTime closingTime;
    int workCount = 0;
    int workType = 0;
    int closingType = 0;

    void fromMap(const QVariantMap &map);
};
