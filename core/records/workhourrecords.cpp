/*
 * Reads filed work-hour records and sums a page of them. A record may nest further records of its
 * own type, which the same reader handles by recursion.
 */
#include "workhourrecords.h"

#include <core/records/readerutil.h>

using readerutil::MapReader;

void WorkHourRecord::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    taskTitle = r.text("taskTitle");
    taskManagerName = r.text("taskManagerName");
    manHaur = r.value("manHaur").toFloat();
    taskTeamId = r.int64("taskTeamId");
    taskId = r.int64("taskId");
    attendanceId = r.int64("attendanceId");
    recordId = r.int64("recordId");
    recordCode = r.text("recordCode");
    recordDate = r.dateTime("recordDate");
    tstate = r.int32("tstate");
    recordType = r.int32("recordType");
    const QVariantList names = r.value("approverNameList").toList();
    // Names and ids of approvers are read from separate arrays, and nothing here makes the two
    // lists equally long.
    for (const QVariant &name : names)
        approverNameList.append(name.toString());
    r.appendIds("approverPIDList", approverPIDList);
    const QVariantList types = r.value("recordTypeList").toList();
    for (const QVariant &type : types)
        recordTypeList.append(readerutil::toInt32(type));
    const QVariantList infos = r.value("recordInfoList").toList();
    // There is no test for objects, so every array element yields one nested record.
    for (const QVariant &info : infos) {
        WorkHourRecord nested;
        nested.fromMap(readerutil::toObject(info));
        recordInfoList.append(nested);
    }
}

void WorkHourPage::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    const QVariantList list
        = readerutil::toObject(r.value("recordObj")).value(QStringLiteral("list")).toList();
    float total = 0;
    for (const QVariant &element : list) {
        WorkHourRecord record;
        record.fromMap(readerutil::toObject(element));
        // Only the hours of the listed records count; those in their recordInfoList are not added.
        total += record.manHaur;
        records.append(record);
    }
    attendanceBean.fromMap(r.object("attendanceBean"));
    // This must follow the attendance read, which sets haurNum itself. Records of 7.5 and 4 hours
    // give 11.5 in both haurNum and totalManHaur.
    attendanceBean.haurNum = total;
    totalManHaur = total;
}
