/*
 * Fills cloud-drive documents, file sources, audits, privileges, share links and versions from
 * decoded JSON objects, and keeps the child lists of tree nodes. Pages and folders pass their
 * array elements to the reader of the element type and append the results, so they must be cleared
 * before an unrelated listing is read into them. The two node types hold child ids in order
 * together with a set of the same ids; adding and clearing through their methods keeps both in
 * step.
 */
#include "documentrecords.h"

#include <core/records/readerutil.h>

#include <algorithm>

using readerutil::MapReader;

// Every field is assigned on each read, so a key absent from a later map resets its field instead
// of keeping the earlier value.
void DocumentRecord::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    title = r.text("title");
    atype = r.int32("atype");
    creatorId = r.int64("creatorId");
    createDate = r.dateTime("createDate");
    category = r.int32("category");
    resource = r.int64("resource");
    deleteFlag = r.int32("deleteFlag");
    parentId = r.int64("parentId");
    downloadTimes = r.int32("downloadTimes");
    readTimes = r.int32("readTimes");
    asort = r.int32("asort");
    asize = r.int64("asize");
    description = r.int32("description");
    ownerType = r.int32("ownerType");
    ownerId = r.int64("ownerId");
    recommPost = r.text("recommPost");
    path = r.text("path");
    level = r.int32("level");
    changeSub = r.int32("changeSub");
    orgCorporationId = r.narrowed("orgCorporationId");
    collectTimes = r.int32("collectTimes");
    origin = r.int32("origin");
    downloadTotalScore = r.int32("downloadTotalScore");
    appraiseTimes = r.int32("appraiseTimes");
    starLevel = r.int32("starLevel");
    appraiseTotalScore = r.int32("appraiseTotalScore");
    swfSpaceId = r.narrowed("swfSpaceId");
    taskId = r.int64("taskId");
    oldId = r.int64("oldId");
    oldParentId = r.int64("oldParentId");
    arcStatus = r.int32("arcStatus");
    sharePerName = r.text("sharePerName");
    exists = r.flag("exists");
    lockPerId = r.int64("lockPerId");
    showType = r.int32("showType");
    shareId = r.int64("shareId");
    sharePerId = r.int64("sharePerId");
    shareDate = r.dateTime("shareDate");
    personName = r.text("personName");
    version = r.int32("version");
    privType = r.int32("privType");
    ownerName = r.text("ownerName");
    definedPriv = r.flag("definedPriv");
    isTranscoding = r.int32("isTranscoding");
    isGetInto = r.int32("isGetInto");
    operatorId = r.int64("operatorId");
    operateDate = r.dateTime("operateDate");
    dateType = r.int32("dateType");
    tag = r.int32("tag");
    authorityType = r.int32("authorityType");
    // Runs after both names are read. With an empty ownerName and personName "Ann" the owner
    // becomes "Ann"; if both are empty it stays empty.
    if (ownerName.isEmpty())
        ownerName = personName;
}

// The set answers the duplicate check without a scan, and the list keeps the order of arrival. An
// uncounted child is listed without raising childCount, so the count can differ from the length of
// children.
void DocumentNode::addChildId(qint64 id, bool counted)
{
    if (childIdSet.contains(id))
        return;
    childIdSet.insert(id);
    children.append(id);
    if (counted)
        ++childCount;
}

// The set has to be emptied with the list, or addChildId would ignore the same ids when the
// children are read again. Resetting childrenLoaded marks the node as not loaded.
void DocumentNode::clearChildren()
{
    childrenLoaded = false;
    childCount = 0;
    childIdSet.clear();
    children.clear();
}

// The count is taken from the reply and not from the list. Reading two pages of 20 documents that
// both report 45 leaves count at 45 and 40 entries in the list.
void DocumentPage::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    count = r.int32("count");
    r.appendRecords("list", list);
}

void DocumentPage::clear()
{
    count = 0;
    list.clear();
}

// The folder's own fields and "subList" are on the same level, so the one map is read twice.
void DocumentFolderRecord::fromMap(const QVariantMap &map)
{
    record.fromMap(map);
    // Each child is read flat: DocumentRecord ignores its own "subList".
    MapReader(map).appendRecords("subList", subList);
}

void FileSourceRecord::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    fileId = r.int64("fileId");
    fileType = r.int32("fileType");
    fileName = r.text("fileName");
    arcType = r.text("arcType");
    // Stays text because the page sorts its entries by comparing these strings.
    createDate = r.text("createDate");
    creatorId = r.int64("creatorId");
    creatorName = r.text("creatorName");
    sourceId = r.narrowed("sourceId");
    sourceTitle = r.text("sourceTitle");
}

// The sort covers the whole list, including entries from earlier reads, so an entry's index can
// change with each page. Text is compared character by character: "10:00" comes before "9:00"
// because '1' is less than '9'.
void FileSourcePage::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    count = r.int32("count");
    r.appendRecords("list", list);
    // Plain text order, as the page shows it; equal texts in any order.
    std::sort(list.begin(), list.end(),
        [](const FileSourceRecord &a, const FileSourceRecord &b) { return a.createDate < b.createDate; });
}

void FileSourcePage::clear()
{
    count = 0;
    list.clear();
}

// The two nested records are read by their own readers from sub-objects, the behaviour entries
// from an array at the top level. Call clear() before reading a new status, since behaviorList is
// appended to.
void DocumentStatusData::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    allPersonSize = r.int32("allPersonSize");
    onlineSize = r.int32("onlineSize");
    taskFiles.fromMap(r.object("taskFiles"));
    sharList.fromMap(r.object("sharList"));
    r.appendRecords("behaviorList", behaviorList);
}

// Clears the nested records through their own clear(), so what they reset is decided there.
void DocumentStatusData::clear()
{
    allPersonSize = 0;
    onlineSize = 0;
    taskFiles.clear();
    sharList.clear();
    behaviorList.clear();
}

void FileAuditRecord::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    taskId = r.int64("taskId");
    arcId = r.int64("arcId");
    fileId = r.int64("fileId");
    fileName = r.text("fileName");
    fileSize = r.int64("fileSize");
    fileType = r.int32("fileType");
    creatorId = r.int64("creatorId");
    creatorName = r.text("creatorName");
    createDate = r.dateTime("createDate");
    auditorId = r.int64("auditorId");
    auditorName = r.text("auditorName");
    auditDate = r.dateTime("auditDate");
    arcStatus = r.int32("arcStatus");
    // A text here, whereas DocumentRecord reads the same key as a number.
    description = r.text("description");
    deleteFlag = r.int32("deleteFlag");
    readFlag = r.int32("readFlag");
}

void ArcPrivilegeItem::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    pid = r.int64("pid");
    pname = r.text("pname");
    canSee = r.flag("canSee");
    readOnly = r.flag("readOnly");
}

void ArcPrivilegeBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    arcId = r.int64("arcId");
    authorityType = r.int32("authorityType");
    creatorId = r.text("creatorId");
    // Entries are stored under their pid, so a privilege is looked up by that id and not by its
    // position in the reply. An element without "pid" is stored under 0.
    r.forEachObject("privilegeList", [this](const QVariantMap &element) {
        ArcPrivilegeItem item;
        item.fromMap(element);
        privilegeItems.insert(item.pid, item);
    });
}

void ShareLinkRecord::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    title = r.text("title");
    categoryType = r.int32("categoryType");
    categoryName = r.text("categoryName");
    fileType = r.int32("fileType");
    atype = r.int32("atype");
    shareType = r.int32("shareType");
    deleteShare = r.int32("deleteShare");
    // This id and resource are texts, while DocumentRecord holds its id and resource as 64-bit
    // numbers, so comparing the two needs a conversion.
    arcId = r.text("arcId");
    resource = r.text("resource");
    url = r.text("url");
    pas = r.text("pas");
    isPas = r.int32("isPas");
    // Read as 64 bits, so values above 2147483647 are kept whole.
    size = r.int64("size");
    creatorId = r.int64("creatorId");
    createDate = r.dateTime("createDate");
}

// Follows the same rule as DocumentNode::addChildId. Adding 8 counted, 9 uncounted and 8 again
// gives children 8, 9 and raises childCount by 1, since the repeat returns before the count is
// touched.
void ShareLinkNode::addChildId(qint64 id, bool counted)
{
    if (childIdSet.contains(id))
        return;
    childIdSet.insert(id);
    children.append(id);
    if (counted)
        ++childCount;
}

// List, set and count are reset together, so an id added before can be added and counted again.
void ShareLinkNode::clear()
{
    childCount = 0;
    childIdSet.clear();
    children.clear();
}

// The entry's own id, arcId and fileId come from separate keys and are not interchangeable when a
// version is looked up.
void DocumentVersionRecord::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    taskId = r.int64("taskId");
    arcId = r.int64("arcId");
    fileId = r.int64("fileId");
    fileName = r.text("fileName");
    fileSize = r.int64("fileSize");
    creatorId = r.int64("creatorId");
    createDate = r.dateTime("createDate");
    version = r.int32("version");
    ext1 = r.text("ext1");
    ext2 = r.text("ext2");
    ext3 = r.text("ext3");
}
