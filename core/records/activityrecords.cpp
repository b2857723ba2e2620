/*
 * Fills activity, friend-request, contact-group and counter records from decoded JSON objects,
 * with a MapReader over the map looking up one key per field. Scalar fields are overwritten by a
 * second read while list fields grow. BehSummaryList takes finished entries and keeps a list for
 * their order and a set for quick id checks, which must change together. TeamRelationData splits
 * its result between its own header and id list and a person map owned by the caller.
 */
#include "activityrecords.h"

#include <core/records/readerutil.h>

using readerutil::MapReader;

void IdNameItem::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    name = r.text("name");
}

void IdNameItem::fromMemberMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("memberId");
    name = r.text("memberName");
}

void IdNameItem::fromKeyValueMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("key");
    name = r.text("value");
}

void BehSummaryBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    belongToResId = r.int64("belongToResId");
    belongToResType = r.int32("belongToResType");
    resId = r.int64("resId");
    resType = r.int32("resType");
    descript = r.text("descript");
    createTime = r.dateTime("createTime");
    // Reads the same key as createTime, so the text is still there when it does not parse as a
    // date-time.
    createTimeText = r.text("createTime");
    endTime = r.dateTime("endTime");
    orgCorporationId = r.int64("orgCorporationId");
    behType = r.int32("behType");
    behCategory = r.int32("behCategory");
    ext1 = r.text("ext1");
    ext2 = r.text("ext2");
    ext3 = r.text("ext3");
    personName = r.text("personName");
    readFlag = r.int32("readFlag");
    deleteFlag = r.int32("deleteFlag");
    postResourceId = r.text("postResourceId");
    tCategory = r.int32("tCategory");
    taskId = r.int64("taskId");
    childTaskId = r.int64("childTaskId");
    acrId = r.int64("acrId");
    summaryId = r.int64("summaryId");
    itemId = r.int64("itemId");
    actionId = r.int64("actionId");
    // Every element counts, so the entries line up with the reply's list.
    const QVariantList resources = r.value("postResourceList").toList();
    for (const QVariant &element : resources) {
        IdNameItem item;
        // An element {"key": 12, "value": "Plan"} becomes id 12 with name "Plan"; the other two
        // readers look for different keys and would leave id 0 and an empty name.
        item.fromKeyValueMap(readerutil::toObject(element));
        postResourceList.append(item);
    }
    equipmentType = r.int32("equipmentType");
}

// A new id is appended without a scan; a known one costs a linear search. With ids 5 and 7 stored,
// another 5 replaces the entry at index 0 and the order stays 5, 7.
void BehSummaryList::addOrReplace(const BehSummaryBean &bean)
{
    if (!idSet.contains(bean.id)) {
        list.append(bean);
        idSet.insert(bean.id);
        return;
    }
    for (BehSummaryBean &stored : list) {
        if (stored.id == bean.id) {
            stored = bean;
            return;
        }
    }
}

// Both members must be emptied together: an id left in idSet would send addOrReplace into its
// search of the empty list, and the bean would not be stored.
void BehSummaryList::clear()
{
    list.clear();
    idSet.clear();
}

void FriendRequestRecord::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    fromId = r.int64("fromId");
    fromNick = r.text("fromNick");
    fromPicon = r.text("fromPicon");
    toId = r.int64("toId");
    toNick = r.text("toNick");
    message = r.text("message");
    sendTime = r.text("sendTime");
    readFlag = r.int32("readFlag");
    operation = r.int32("operation");
    content = r.text("content");
}

bool TeamRelationData::readTeam(const QVariantMap &team)
{
    const MapReader r(team);
    // All three keys are checked before the first assignment, so an incomplete header changes no
    // field.
    if (!r.has("id") || !r.has("tname") || !r.has("ttype"))
        return false;
    teamId = r.int64("id");
    tname = r.text("tname");
    ttype = r.int32("ttype");
    return true;
}

bool TeamRelationData::fromMap(const QVariantMap &map, QMap<qint64, PersonBean> &persons)
{
    const MapReader r(map);
    if (!readerutil::isObject(r.value("team")))
        return false;
    // The result is held back instead of returned, so the persons are still read. This has to come
    // first because each person below is given teamId.
    const bool ok = readTeam(r.object("team"));

    QMap<qint64, RelationBean> relations;
    r.forEachObject("relationList", [&relations](const QVariantMap &element) {
        RelationBean relation;
        relation.fromMap(element);
        relations.insert(relation.sourceId, relation);
    });

    r.forEachObject("personList", [&](const QVariantMap &element) {
        PersonBean person;
        person.fromMap(element);
        // Relations are matched by sourceId against the person's id, which is why relationList is
        // read before personList.
        const auto relation = relations.find(person.id);
        if (relation != relations.end()) {
            person.relation = relation.value();
            relations.erase(relation);
        }
        person.contactGroupId = teamId;
        // For person ids 4, 9, 4 the second 4 is skipped. Its relation entry was already used up
        // by the first, so storing it would replace the merged person.
        if (memberIds.contains(person.id))
            return;
        memberIds.append(person.id);
        persons.insert(person.id, person);
    });
    return ok;
}

void MyTaskCountBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    totalNum = r.int32("totalNum");
    manageNum = r.int32("manageNum");
    participantNum = r.int32("participantNum");
}
