/*
 * Turns decoded JSON objects into task, plan, member, action and work-shift records. Each reader
 * wraps its map in a MapReader and assigns the fields one after another, with no check between
 * keys. The task and plan readers hand nested objects and arrays on to the readers of the nested
 * types, so one call on a ScheduleSummaryBo builds the whole plan. Scalars are overwritten on
 * every read while lists and maps only grow, so a record that is read twice can hold elements of
 * both replies.
 */
#include "schedulerecords.h"

#include <core/records/readerutil.h>

using readerutil::MapReader;

void ItemMemberBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    resourceType = r.int32("resourceType");
    resourceId = r.int64("resourceId");
    personId = r.int64("personId");
    relationType = r.int32("relationType");
    createDate = r.date("createDate");
    personName = r.text("personName");
}

void ActionBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    resourceType = r.int32("resourceType");
    resourceId = r.int64("resourceId");
    belongToResId = r.int64("belongToResId");
    belongToResType = r.int32("belongToResType");
    descript = r.text("descript");
    behCategory = r.int32("behCategory");
    behType = r.int32("behType");
    readFlag = r.int32("readFlag");
    deleteFlag = r.int32("deleteFlag");
    postResourceId = r.text("postResourceId");
    createDate = r.dateTime("createDate");
    ext1 = r.text("ext1");
    ext2 = r.text("ext2");
    ext3 = r.text("ext3");
    personName = r.text("personName");
    tCategory = r.int32("tCategory");
    taskId = r.int64("taskId");
    summaryId = r.int64("summaryId");
    itemId = r.int64("itemId");
    actionId = r.int64("actionId");
}

void ScheduleSummaryBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    title = r.text("title");
    status = r.int32("status");
    resourceType = r.int32("resourceType");
    resourceId = r.int64("resourceId");
    startDate = r.dateTime("startDate");
    endDate = r.dateTime("endDate");
    orderNo = r.int32("orderNo");
    businessTrip = r.int32("businessTrip");
    description = r.text("description");
    creatorId = r.int64("creatorId");
    createDate = r.dateTime("createDate");
    manager = r.int64("manager");
    // Nothing is cleared first, and total and done are not touched. Reading a newer reply into a
    // kept bean therefore retains its counts but adds the new ids behind the old ones.
    r.appendIds("participant", participant);
}

void ScheduleItemBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    title = r.text("title");
    status = r.int32("status");
    resourceType = r.int32("resourceType");
    resourceId = r.int64("resourceId");
    startDate = r.dateTime("startDate");
    endDate = r.dateTime("endDate");
    orderNo = r.int32("orderNo");
    visibilityType = r.int32("visibilityType");
    description = r.text("description");
    creatorId = r.int64("creatorId");
    createDate = r.dateTime("createDate");
    manager = r.int64("manager");
    tCategory = r.int32("tCategory");
    taskId = r.int64("taskId");
    teamId = r.int64("teamId");
    updateDate = r.dateTime("updateDate");
    emergencyGrade = r.int32("emergencyGrade");
    managerName = r.text("managerName");

    // Ids come as numbers, digit texts or quoted digit texts; keep each once.
    const QVariantList ids = r.value("participant").toList();
    // The quotes have to go before the conversion, so that 7, "7" and a "7" that carries its own
    // quote marks all become the id 7 and are stored once. The contains test also sees ids that
    // were in participant before this call, so a repeated read does not double them.
    for (const QVariant &element : ids) {
        QString text = element.toString();
        text.remove(QLatin1Char('"'));
        const qint64 personId = readerutil::toInt64(text);
        if (!participant.contains(personId))
            participant.append(personId);
    }
    // Unlike participant, these three lists have no check for repeats: a second read into the same
    // bean adds all their elements again.
    r.appendRecords("memberList", memberList);
    r.appendRecords("actionList", actionList);
    r.appendRecords("arcList", arcList);
    taskBean.fromMap(r.object("taskBean"));
    scheduleSummaryBean.fromMap(r.object("scheduleSummaryBean"));
}

// A row names one person, the manager, and that id goes into both creatorId and manager: managerId
// 42 gives 42 in each. After fromMap, by contrast, creatorId comes from its own key. Participants,
// description and nested beans keep their earlier values.
void ScheduleItemBean::fromListRow(const QVariantMap &row)
{
    const MapReader r(row);
    id = r.int64("id");
    creatorId = r.int64("managerId");
    manager = creatorId;
    managerName = r.text("managerName");
    startDate = r.dateTime("startDate");
    endDate = r.dateTime("endDate");
    orderNo = r.int32("orderNo");
    status = r.int32("status");
    emergencyGrade = r.int32("emergencyGrade");
    title = r.text("title");
}

// Identity, manager, participants and nested lists survive the reset. The result differs from a
// new bean in emergencyGrade, which starts at 0 there.
void ScheduleItemBean::clearEditable()
{
    title.clear();
    description.clear();
    startDate = QDateTime();
    endDate = QDateTime();
    status = 0;
    emergencyGrade = 1;
    visibilityType = 0;
}

void ScheduleSummaryBo::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    summaryBean.fromMap(r.object("summaryBean"));
    // Each element gets a new ScheduleItemBean because its reader appends to lists; a reused one
    // would carry participants over to the next task. The map sorts by id, so the reply's order is
    // not kept, and of two tasks with the same id the later one stays.
    r.forEachObject("itemList", [this](const QVariantMap &element) {
        ScheduleItemBean item;
        item.fromMap(element);
        items.insert(item.id, item);
    });
    // The key is the relation's id and not personId, so a person with two relations to the plan's
    // tasks has two entries.
    r.forEachObject("memberList", [this](const QVariantMap &element) {
        ItemMemberBean member;
        member.fromMap(element);
        members.insert(member.id, member);
    });
}

void WorkShiftBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    taskId = r.int64("taskId");
    memberId = r.int64("memberId");
    type = r.int32("type");
    creatorId = r.int64("creatorId");
    createDate = r.date("createDate");
    updateDate = r.date("updateDate");
    // QVariant::toFloat gives 0 for a value it cannot convert. WorkHourPage::fromMap replaces this
    // number with its own total after calling this reader.
    haurNum = r.value("haurNum").toFloat();
    workShift = r.dateTime("workShift");
    closingTime = r.dateTime("closingTime");
    workCount = r.int32("workCount");
    workType = r.int32("workType");
    closingType = r.int32("closingType");
}
