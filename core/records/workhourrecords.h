// Records of work-hour filing: one filed record (with the records of its
// day when the service nests them), a page of records awaiting the user's
// approval, and one filing as the filing dialog hands it over.
//
// Plain value types; readers fill them from one JSON object of a reply
// (decoded by CJsonHelper::parseJson). A missing key gives 0, an empty text,
// a null date-time or an empty list; readers append to lists, so callers read
// into a fresh record. Hours are floats as the service counts them. Used on
// the GUI thread, passed by value.
#pragma once

#include <core/records/schedulerecords.h>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// One work-hour filing record.
struct WorkHourRecord
{
    QString taskTitle;
    QString taskManagerName;
    float manHaur = 0; // hours; wire spelling
    QStringList approverNameList;
    QList<qint64> approverPIDList;
    qint64 taskTeamId = 0;
    qint64 taskId = 0;
    qint64 attendanceId = 0;
    qint64 recordId = 0;
    QString recordCode;
    int recordType = 0; // 1 under approval, 2 approved, 3 rejected
    QList<int> recordTypeList;
    QDateTime recordDate;
    QList<WorkHourRecord> recordInfoList;
    int tstate = 0;
    QDateTime createDate; // not read from replies
    QDateTime updateDate; // not read from replies

    void fromMap(const QVariantMap &map);
};

// A page of work-hour records awaiting the user's approval.
struct WorkHourPage
{
    QList<WorkHourRecord> records;
    WorkShiftBean attendanceBean; // haurNum holds the records' total hours
    float totalManHaur = 0;

    // Records from "recordObj"."list", the attendance from "attendanceBean";
    // the total replaces the attendance's own hours.
    void fromMap(const QVariantMap &map);
};

// One filing as the work-hour dialog hands it to CApprovalManager.
struct WorkHourEntry
{
    qint64 id = 0; // the record it files or edits
    QString recordCode;
    qint64 taskId = 0; // the project or company
    float manHaur = 0; // hours
    qint64 creatorId = 0;
    qint64 updateId = 0;
    QDateTime createDate;
    QDateTime updateDate;
    QDateTime recordDate;
};
