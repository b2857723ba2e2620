/*
 * Fills bookkeeping entries, expense categories, claims and approvers from decoded JSON objects,
 * one key per field. Nested objects and arrays are handed on to the reader of the element's own
 * type, so a detail record is built from the outside in. Arrays are appended to what a list
 * already holds, while single values are overwritten. Most readers report nothing; the claim row
 * returns whether its three lists hold anything.
 */
#include "bookkeepingrecords.h"

#include <core/records/readerutil.h>

using readerutil::MapReader;

namespace {

// Every element of the array under the key, read as a record from the
// element taken as an object (an element of another kind gives a default
// record, so positions match the reply).
template <typename T>
void appendEveryElement(const QVariant &array, QList<T> &out)
{
    const QVariantList list = array.toList();
    for (const QVariant &element : list) {
        T record;
        record.fromMap(readerutil::toObject(element));
        out.append(record);
    }
}

} // namespace

void AccountOutlineBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    expenditureCount = r.real("expenditureCount");
    incomeCount = r.real("incomeCount");
    moneyCount = r.real("moneyCount");
}

void AccountRecordBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    taskId = r.int64("taskId");
    consumptionId = r.int64("consumptionId");
    creatorId = r.int64("creatorId");
    updateId = r.int64("updateId");
    tstate = r.int32("tstate");
    recordType = r.text("recordType");
    remarks = r.text("remarks");
    consumptionName = r.text("consumptionName");
    createName = r.text("createName");
    accountDate = r.dateTime("accountDate");
    createDate = r.dateTime("createDate");
    updateDate = r.dateTime("updateDate");
    accountMoney = r.real("accountMoney");
    const QVariantList names = r.value("participantNameList").toList();
    // Each element gives one text, an empty one if it has no text form, so the names keep the
    // positions they had in the array.
    for (const QVariant &name : names)
        participantNameList.append(name.toString());
    r.appendIds("participants", participants);
}

void AccountMemberBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    recordId = r.int64("recordId");
    memberId = r.int64("memberId");
    personId = r.int64("personId");
    personName = r.text("personName");
}

void ConsumptionTypeBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    taskId = r.int64("taskId");
    creatorId = r.int64("creatorId");
    name = r.text("name");
    strType = r.text("strType");
    alias = r.text("alias");
    // Kept as a plain date without a time of day, unlike createDate of a bookkeeping entry, which
    // is a date-time.
    createDate = r.date("createDate");
}

void TaskAccountBO::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    r.appendRecords("accountMemberList", accountMemberList);
    r.appendRecords("arcSummaryList", arcSummaryList);
    // The entry fields sit in a nested object, while both lists above are at the top level. The
    // base class must be named here, as a plain fromMap call would pick this method again and
    // never end.
    AccountRecordBean::fromMap(r.object("accountRecordBean"));
}

// The result is worked out last, so a false return still leaves the fields filled. One person id
// and one name with an empty tstateList give false. Old entries in a reused record would count as
// well, which is why the record must be fresh.
bool ApprovalSheetBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    r.appendIds("personIdList", personIdList);
    const QVariantList names = r.value("createNameList").toList();
    for (const QVariant &name : names)
        createNameList.append(name.toString());
    const QVariantList states = r.value("tstateList").toList();
    for (const QVariant &state : states)
        tstateList.append(readerutil::toInt32(state));
    title = r.text("title");
    accountMoney = r.real("accountMoney");
    approvalId = r.int64("approvalId");
    createDate = r.date("createDate");
    relationId = r.int64("relationId");
    return !personIdList.isEmpty() && !createNameList.isEmpty() && !tstateList.isEmpty();
}

void TrialRecordBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    creatorId = r.int64("creatorId");
    createDate = r.date("createDate");
    accountMoney = r.real("accountMoney");
    recordCode = r.text("recordCode");
    tstate = r.int32("tstate");
}

void TaskTrialDetailedBo::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    // The array is one level down: the key holds an object, and the entries are under its "list".
    appendEveryElement(
        r.object("accountRecordBeanList").value(QStringLiteral("list")), accountRecordBeanList);
    // The member has the type TrialRecordBean, so this runs the claim header's reader and not
    // ApprovalSheetBean::fromMap, despite the name.
    approvalSheetBean.fromMap(r.object("approvalSheetBean"));
}

void TrialMemberBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    taskId = r.int64("taskId");
    memberId = r.int64("memberId");
    trialType = r.int32("trialType");
    tstate = r.int32("tstate");
    creatorId = r.int64("creatorId");
    createDate = r.date("createDate");
    personId = r.int64("personId");
    personName = r.text("personName");
}

// The two lists are read independently and need not match in length or order. A trial member built
// from an element that is no object has id 0.
void TrialMembersBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    appendEveryElement(r.value("trialMemberList"), trialMemberList);
    appendEveryElement(r.value("personBeanList"), personBeanList);
}
