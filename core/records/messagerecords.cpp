/*
 * Copies reply objects into message, activity, received-file and office-check records, and builds
 * document trees. Both DocumentNode readers share one recursive helper, which files every
 * descendant in the caller's index maps. The maps hold copies linked by child id, so changing one
 * copy later does not reach the others.
 */
#include "messagerecords.h"

#include <core/records/documentrecords.h>
#include <core/records/readerutil.h>

using readerutil::MapReader;

namespace {

using DocumentIndex = QMap<qint64, DocumentNode>;

// Reads a node and, when the map holds "subList", its subtree. Every
// descendant goes to `index`, and to `second` (when given) only if that
// index does not know its id yet.
void readDocumentNode(DocumentNode &node, const QVariantMap &map, DocumentIndex &index, DocumentIndex *second)
{
    node.record.fromMap(map);
    const MapReader r(map);
    // Without the key the children stay as they were, so a reply about the record alone does not
    // empty a folder read earlier.
    if (!r.has("subList"))
        return;
    node.children.clear();
    r.forEachObject("subList", [&](const QVariantMap &element) {
        DocumentNode child;
        // The subtree is read before the inserts below, so the stored copy already lists its own
        // children. With 1 holding 2 and 2 holding 3, node 3 is stored first, then 2; node 1 is
        // left to the caller.
        readDocumentNode(child, element, index, second);
        const qint64 id = child.record.id;
        node.childIdSet.insert(id);
        node.children.append(id);
        if (second && !second->contains(id))
            second->insert(id, child);
        // Replaces an earlier node of the same id, so the last one read wins here, while `second`
        // keeps its first.
        index.insert(id, child);
    });
}

} // namespace

bool PushMessageRecord::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    type = r.int32("type");
    desc = r.text("desc");
    unreadNum = r.int32("unreadNum");
    data = r.value("data");
    fromId = r.int64("fromId");
    accId = r.int64("accId");
    imAccountId = 0;
    businessType = r.int32("businessType");
    return true;
}

void BehSummaryPage::fromMap(const QVariantMap &map)
{
    const MapReader page(MapReader(map).object("behSummaryBeanList"));
    count = page.int32("count");
    page.forEachObject("list", [this](const QVariantMap &element) {
        BehSummaryBean bean;
        bean.fromMap(element);
        entries.addOrReplace(bean);
        // Each entry overwrites it; an empty list leaves the former value.
        resId = bean.resId;
    });
}

void BehSummaryPage::merge(const BehSummaryPage &other)
{
    // The total is taken over, not added: two pages that both report 50 merge to 50.
    count = other.count;
    for (const BehSummaryBean &bean : other.entries.list)
        entries.addOrReplace(bean);
}

void ReceivedFileRecord::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    creatorId = r.int64("creatorId");
    createDate = r.dateTime("createDate");
    deleteFlag = r.int32("deleteFlag");
    readFlag = r.int32("readFlag");
    arcId = r.int64("arcId");
    receiveId = r.int64("receiveId");
    fileId = r.int64("fileId");
    receiveDate = r.dateTime("receiveDate");
    fileName = r.text("fileName");
    fileSize = r.int64("fileSize");
    fileType = r.int32("fileType");
    leftTime = r.int32("leftTime");
    creatorName = r.text("creatorName");
    receiverName = r.text("receiverName");
}

void OfficeCheckResult::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    fileId = r.int64("fileId");
    fileName = r.text("fileName");
    oosUrl = r.text("oosUrl");
    description = r.text("description");
    operationType = r.text("operationType");
    outOfBounds = r.flag("outOfBounds");
}

void DocumentNode::fromMap(const QVariantMap &map, QMap<qint64, DocumentNode> &index)
{
    readDocumentNode(*this, map, index, nullptr);
}

void DocumentNode::fromMapIndexed(
    const QVariantMap &map, QMap<qint64, DocumentNode> &index, QMap<qint64, DocumentNode> &second)
{
    readDocumentNode(*this, map, index, &second);
}

// Zeroes just the fields listed here; anything else the entry holds stays.
void BehSummaryBean::clearIds()
{
    id = 0;
    belongToResId = 0;
    belongToResType = 0;
    resId = 0;
    resType = 0;
    orgCorporationId = 0;
    behType = 0;
    behCategory = 0;
    readFlag = 0;
    deleteFlag = 0;
    tCategory = 0;
    taskId = 0;
    childTaskId = 0;
    acrId = 0;
    summaryId = 0;
    itemId = 0;
    actionId = 0;
}
