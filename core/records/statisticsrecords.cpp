/*
 * Fills statistics and membership records from decoded JSON objects, key by key through a
 * MapReader. Every reader returns true whatever the map holds, so the result says nothing about
 * missing keys. Two readers go beyond flat fields: MemberGroupBean splits its members between its
 * own id list and a person map owned by the caller, and TaskOutlineBO reads a tree of its own
 * type.
 */
#include "statisticsrecords.h"

#include <core/records/organisationrecords.h>
#include <core/records/readerutil.h>

using readerutil::MapReader;

bool MemberAssessBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    taskId = r.int64("taskId");
    // The next two keys differ only by "Ed". Swapping them would exchange the person judged and
    // the person judging.
    assessPersonEdId = r.int64("assessPersonEdId");
    assessPersonId = r.int64("assessPersonId");
    efficiency = r.int32("efficiency");
    ability = r.int32("ability");
    performance = r.int32("performance");
    createTime = r.dateTime("createTime");
    assessState = r.int32("assessState");
    assessContent = r.text("assessContent");
    assessLable = r.text("assessLable");
    orgCorporationId = r.int64("orgCorporationId");
    taskTitle = r.text("taskTitle");
    pName = r.text("pName");
    return true;
}

bool WorkHourStatBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    resourceId = r.int64("resourceId");
    taskId = r.int64("taskId");
    username = r.text("username");
    teamName = r.text("teamName");
    // Hours, days and months are each taken from the reply; none is computed from another here.
    sumHaur = r.real("sumHaur");
    sumDay = r.real("sumDay");
    sumMonth = r.real("sumMonth");
    occupationName = r.text("occupationName");
    overtimeHaur = r.real("overtimeHaur");
    overtimeDay = r.real("overtimeDay");
    overtimeMonth = r.real("overtimeMonth");
    ratio = r.real("ratio");
    return true;
}

bool MemberGroupBean::fromMap(const QVariantMap &map, QMap<qint64, PersonBean> &persons)
{
    const MapReader r(map);
    id = r.int64("id");
    name = r.text("name");
    taskId = r.int64("taskId");
    defaultType = r.int64("defaultType");
    creatorId = r.int64("creatorId");
    createDate = r.dateTime("createDate");
    updateDate = r.dateTime("updateDate");
    counter = r.int32("counter");
    managerId = r.int64("managerId");
    managerName = r.text("managerName");
    // The group keeps ids only, and each id is the key under which persons holds the full record,
    // so one map can serve several groups. Members 5, 9, 5 give the list 5, 9, 5 but two map
    // entries, with the later record for 5. memberList is not cleared first, so a second read adds
    // to it.
    r.forEachObject("memberList", [&](const QVariantMap &element) {
        // The header only forward-declares PersonBean; creating one here needs the full type from
        // organisationrecords.h.
        PersonBean person;
        person.fromMap(element);
        memberList.append(person.id);
        persons.insert(person.id, person);
    });
    isSetSeeAuthority = r.int32("isSetSeeAuthority");
    return true;
}

bool InvitationLinkBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    initiator = r.int64("initiator");
    url = r.text("url");
    departmentId = r.int64("departmentId");
    isExpire = r.int32("isExpire");
    creatorId = r.int64("creatorId");
    createDate = r.dateTime("createDate");
    initiatorName = r.text("initiatorName");
    teamName = r.text("teamName");
    return true;
}

bool AttendanceStatBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    personName = r.text("personName");
    deparName = r.text("deparName");
    workShift = r.dateTime("workShift");
    closingTime = r.dateTime("closingTime");
    describe = r.text("describe");
    actualDay = r.int32("actualDay");
    minerDay = r.int32("minerDay");
    minerNum = r.int32("minerNum");
    return true;
}

bool TaskOutlineBO::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    count = r.int32("count");
    doingNum = r.int32("doingNum");
    finishedNum = r.int32("finishedNum");
    suspendedNum = r.int32("suspendedNum");
    taskNum = r.int32("taskNum");
    taskTeamNum = r.int32("taskTeamNum");
    date1 = r.text("date1");
    date2 = r.text("date2");
    content = r.text("content");
    // Clearing first lets the same record be read again without doubling its children. The
    // recursion ends at outlines whose array is missing or holds no objects.
    outlineList.clear();
    r.appendRecords("outlineList", outlineList);
    return true;
}

// Total and ids are reset together, so an emptied page does not keep the count of an earlier
// query.
void TaskBoPage::clear()
{
    count = 0;
    ids.clear();
}
