/*
 * Copies decoded JSON objects into sales records, where the accessor chosen for each key fixes the
 * conversion. Scalar fields are overwritten on every read, but lists differ: the role empties its
 * list first, while the department and the dictionary group append, so those two need a fresh
 * record. The department's two lookups search the people its reader stored, one by person id, the
 * other by the member id held as text.
 */
#include "salesrecords.h"

#include <core/records/readerutil.h>

using readerutil::MapReader;

void DictionaryBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    code = r.text("code");
    name = r.text("name");
    alias = r.text("alias");
    sort = r.int32("sort");
    parentid = r.int64("parentid");
    type = r.text("type");
    dstate = r.int32("dstate");
}

bool SaleCustomerBean::fromMap(const QVariantMap &map)
{
    // Replaces the former row whole, so keys of an earlier read do not linger. From here on the
    // row and the typed fields are independent: changing one does not update the other.
    row = map;
    const MapReader r(map);
    id = r.int64("id");
    taskId = r.int64("taskId");
    name = r.text("name");
    phone = r.text("phone");
    otherPhone = r.text("otherPhone");
    weChat = r.text("weChat");
    email = r.text("email");
    provinceCode = r.text("provinceCode");
    provinceName = r.text("provinceName");
    address = r.text("address");
    channel = r.text("channel");
    leavingDate = r.text("leavingDate");
    leavingMes = r.text("leavingMes");
    state = r.int32("state");
    callTag = r.int32("callTag");
    createDate = r.dateTime("createDate");
    creatorId = r.int64("creatorId");
    responsibilityId = r.int64("responsibilityId");
    ersonLiable = r.text("ersonLiable");
    departmentId = r.int64("departmentId");
    departmentName = r.text("departmentName");
    memeberId = r.int64("memeberId");
    personId = r.int64("personId");
    memberName = r.text("memberName");
    distributionDate = r.dateTime("distributionDate");
    labelRecordId = r.int64("labelRecordId");
    labelCustomerStr = r.text("labelCustomerStr");
    labelParentCode = r.text("labelParentCode");
    labelSubCode = r.text("labelSubCode");
    labelContent = r.text("labelContent");
    orderDate = r.dateTime("orderDate");
    orderAmount = r.real("orderAmount");
    contractAmount = r.real("contractAmount");
    num = r.int64("num");
    level = r.text("level");
    orderRemark = r.text("orderRemark");
    ersonLiableTemp = r.text("ersonLiableTemp");
    departmentIdTemp = r.int64("departmentIdTemp");
    departmentNameTemp = r.text("departmentNameTemp");
    memeberIdTemp = r.int64("memeberIdTemp");
    memberNameTemp = r.text("memberNameTemp");
    updateDate = r.dateTime("updateDate");
    updateId = r.int64("updateId");
    // Reading has no failing case: even an empty map gives true, with the fields at their
    // defaults.
    return true;
}

void CustomerSourceStatBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    name = r.text("name");
    depart = r.text("depart");
    channel = r.text("channel");
    total = r.int32("total");
    valid = r.int32("valid");
    // The percentages come from the reply and are not worked out from the counts. Being read as
    // whole numbers, a text such as "45.5" would give 0.
    validPercent = r.int32("validPercent");
    invalid = r.int32("invalid");
    invalidPercent = r.int32("invalidPercent");
    recordTotal = r.int32("recordTotal");
    orderTotal = r.int32("orderTotal");
}

void ChannelStatBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    channelName = r.text("channelName");
    memberId = r.int64("memberId");
    invalidNum = r.int32("invalidNum");
    effectiveNum = r.int32("effectiveNum");
    totalNum = r.int32("totalNum");
    notProjectNum = r.int32("notProjectNum");
    rejectionNum = r.int32("rejectionNum");
    noAnswerNum = r.int32("noAnswerNum");
    shutDownNum = r.int32("shutDownNum");
    downtimeNum = r.int32("downtimeNum");
    vacantNumberNum = r.int32("vacantNumberNum");
    directGuestNum = r.int32("directGuestNum");
    departmentName = r.text("departmentName");
    ersonLiable = r.text("ersonLiable");
    recordNum = r.int32("recordNum");
    diskNum = r.int32("diskNum");
    orderNum = r.int32("orderNum");
}

void SaleDepartmentBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    departmentId = r.int64("departmentId");
    departmentName = r.text("departmentName");
    memberId = r.int64("memberId");
    memberName = r.text("memberName");
    // Adds to the people already held: reading three persons twice into one record leaves six,
    // though the scalar fields show only the second read.
    r.appendRecords("personList", personList);
}

bool SaleDepartmentBean::findPerson(qint64 personId, PersonBean &out) const
{
    for (const PersonBean &person : personList) {
        if (person.id == personId) {
            out = person;
            return true;
        }
    }
    return false;
}

PersonBean SaleDepartmentBean::memberPerson() const
{
    for (const PersonBean &person : personList) {
        bool ok = false;
        const qint64 member = person.spareVal.toLongLong(&ok, 10);
        // The ok test matters when memberId is 0: an empty or non-numeric spareVal also converts
        // to 0 and would otherwise pass for the manager.
        if (ok && member == memberId)
            return person;
    }
    return PersonBean();
}

void SaleRoleBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    memberAuth = r.int32("memberAuth");
    departmanager = r.flag("departmanager");
    // Needed because appendRecords only adds: after a reply with five entries, one with three must
    // leave three, not eight. A reply without the list leaves it empty.
    dictionaryList.clear();
    r.appendRecords("dictionaryList", dictionaryList);
}

void DictionaryGroupBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    dictionaryBean.fromMap(r.object("dictionaryBean"));
    const QVariant sub = r.value("subDictionaryList");
    // Anything but a list ends the read with the label itself already filled and no sub-entries
    // added.
    if (sub.type() != QVariant::List)
        return;
    const QVariantList list = sub.toList();
    for (const QVariant &element : list) {
        DictionaryBean entry;
        // A non-object element becomes an empty map here, whereas appendRecords would skip it. For
        // a list of object, number, object this gives three entries, the middle one with id 0, and
        // the last object keeps index 2.
        entry.fromMap(readerutil::toObject(element));
        subDictionaryList.append(entry);
    }
}
