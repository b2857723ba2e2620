// CDocumentCenter: the reply slots of listing requests (folder contents,
// project trees, shares, query results, templates, the document centre,
// version lists, the recycle bin and a document's folder chain). Each runs on
// the hub's thread, applies one reply to the caches under cacheMutex and
// emits after releasing it.
#include <data/documents/cdocumentcenter.h>
#include <data/projects/cprojectmanager.h>

#include <core/methodtype.h>
#include <data/documents/cdocumentbase.h>
#include <data/logcategories.h>

#include <mutex>

namespace {

const QString kListKey = QStringLiteral("list");
const QString kCountKey = QStringLiteral("count");
const QString kDataKeyName = QStringLiteral("data");

// Tells an empty list from a missing or mistyped one. toList would give an empty list for a
// missing value as well, and the paged listings must not take a malformed reply for an empty
// folder.
bool isList(const QVariant &value)
{
    return value.userType() == QMetaType::QVariantList;
}

bool isMap(const QVariant &value)
{
    return value.userType() == QMetaType::QVariantMap;
}

// The maps of a list; other elements are skipped.
QList<QVariantMap> mapsOf(const QVariant &list)
{
    // The order of the list is kept, but indexes count only the maps: if the second of three
    // elements is skipped, the third gets index 1. A value that is no list gives no maps, so loops
    // over the result simply do not run.
    QList<QVariantMap> maps;
    const QVariantList elements = list.toList();
    for (const QVariant &element : elements) {
        if (isMap(element))
            maps.append(element.toMap());
    }
    return maps;
}

} // namespace

// Each record is put into three caches: the centres, the document tree and my folders. Entries
// that are cached but absent from the reply stay, as none of the three is cleared first.
void CDocumentCenter::onResponseGetDocumentCenter(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_GetDocumentCenter, tag, dataMap, "获取文档中心", Payload::List))
        return;
    {
        const CacheLock locker(cacheMutex);
        for (const QVariantMap &map : mapsOf(dataMap.value(kDataKeyName))) {
            const DocumentNode node = readNode(map, mapNodes);
            const int id = int(node.record.id);
            mapCentres.insert(id, node);
            storeNode(mapNodes, node);
            storeNode(mapMyFolders, node);
        }
        // The template root is no record of this reply. It is titled here and then copied into the
        // template cache, where it replaces the node held under the same id. After that the two
        // are separate nodes, and a change to one does not reach the other.
        DocumentNode &templateRoot = nodeAt(mapNodes, kTemplateRootId);
        templateRoot.record.title = QStringLiteral("文件模板");
        mapTemplateNodes.insert(kTemplateRootId, templateRoot);
    }
    emit signal_response_getdocumentcenter();
}

void CDocumentCenter::onResponseGetProjectDoc(const QVariant &tag, const QVariantMap &dataMap)
{
    // A template import is answered on this signal too: its copies are no
    // listing of the project's top.
    if (CProjectManager::isImportTag(tag))
        return;
    if (!acceptReply(MethodType_GetProjectDocument, tag, dataMap, "获取项目文档", Payload::List))
        return;
    // The task is learnt from the records themselves, so an empty listing is reported with -1.
    qint64 taskId = -1;
    {
        const CacheLock locker(cacheMutex);
        taskId = storeTaskDocuments(dataMap.value(kDataKeyName),
            [this](qint64 task) -> QSet<qint64> & { return mapProjectRoots[task].ids; });
    }
    emit signal_response_getprojectdoc(taskId);
}

// Applies one page. The tag supplies what the reply may not tell: the folder, the start offset and
// the moment of asking. The closing signal carries the folder's id, where onResponseGetProjectDoc
// sends the task's id on the same signal.
void CDocumentCenter::onResponseGetProjectDocByRange(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_GetProjectDocumentByRange, tag, dataMap, "分页获取项目文档", Payload::Map))
        return;
    const QVariantMap request = tag.toMap();
    const qint64 taskId = request.value(QStringLiteral("taskId")).toLongLong();
    const qint64 parentId = request.value(QStringLiteral("parentId")).toLongLong();
    const int start = request.value(QStringLiteral("start")).toInt();
    // Stamp of when the page was asked. storeListed needs it to tell whether a document was
    // changed after that, in which case the page's record is out of date.
    const quint64 asked = ChangeOrder::askedAt(tag);
    const QVariantMap payload = dataMap.value(kDataKeyName).toMap();
    // A malformed reply must stop here. Further down it would look like an empty page, and an
    // empty first page clears the folder's children.
    if (!isList(payload.value(kListKey))) {
        qCDebug(lcDocumentCenter, "分页获取项目文档返回的数据格式不对");
        emit signal_request_refused(MethodType_GetProjectDocumentByRange, tag, QString());
        return;
    }
    {
        const CacheLock locker(cacheMutex);
        const QList<QVariantMap> maps = mapsOf(payload.value(kListKey));
        if (maps.isEmpty()) {
            // An empty first page means that the folder has no children. An empty later page only
            // means that there is nothing more, so the children from the earlier pages stay.
            if (start == 0) {
                DocumentNode &parent = nodeAt(mapNodes, parentId);
                parent.childIdSet.clear();
                parent.children.clear();
            }
            if (parentId == 0)
                mapProjectRoots[taskId].ids.clear();
        }
        for (int i = 0; i < maps.size(); ++i) {
            DocumentNode node = readNode(maps.at(i), mapNodes);
            node.order = i;
            // A first page replaces the children, so they are cleared once, before the first
            // record is linked; clearing at a later index would drop records of this same page. If
            // the folder held 4 and 5 and the page lists 5 and 6, it ends with 5 and 6.
            if (i == 0 && start == 0) {
                DocumentNode &parent = nodeAt(mapNodes, node.record.parentId);
                parent.childIdSet.clear();
                parent.children.clear();
            }
            // A document moved away since the page was asked stays where it went.
            const DocumentNode *stored = storeListed(mapNodes, node, asked);
            // Say document 9 went from folder 3 to folder 7 after the page was asked. The page
            // still names 3 as its parent while the stored record says 7, so 9 is not linked into
            // 3 again. A null result is skipped in the same way.
            if (!stored || stored->record.parentId != node.record.parentId)
                continue;
            linkInto(mapNodes, stored->record);
            // Parent 0 stands for the project's top level, whose documents are also kept by task
            // in mapProjectRoots.
            if (parentId == 0)
                mapProjectRoots[taskId].ids.insert(stored->record.id);
        }
        // This is the service's total, not the size of the page: a page of 20 from a folder of 130
        // sets 130. It comes after the loop so that linking cannot alter it.
        nodeAt(mapNodes, parentId).childCount = payload.value(kCountKey).toInt();
    }
    emit signal_response_getprojectdoc(parentId);
}

// Same steps as onResponseGetProjectDoc, but the ids go into mapCombinedDocs. The project's roots
// are left alone, though the records share mapNodes.
void CDocumentCenter::onResponseGetProjectCombineDoc(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_GetProjectCombineDocument, tag, dataMap, "获取项目合并文档", Payload::List))
        return;
    qint64 taskId = -1;
    {
        const CacheLock locker(cacheMutex);
        taskId = storeTaskDocuments(dataMap.value(kDataKeyName),
            [this](qint64 task) -> QSet<qint64> & { return mapCombinedDocs[task]; });
    }
    emit signal_response_getprojectcombinedoc(taskId);
}

// Needs cacheMutex held by the caller. idSetOf chooses which per-task set receives the ids, so two
// listings can share the loop. It has to return a reference, or the ids would go into a copy. The
// result is the last record's task, or -1 for a list without maps.
qint64 CDocumentCenter::storeTaskDocuments(
    const QVariant &list, const std::function<QSet<qint64> &(qint64)> &idSetOf)
{
    qint64 taskId = -1;
    bool first = true;
    for (const QVariantMap &map : mapsOf(list)) {
        const DocumentNode &node = storeNode(mapNodes, readNode(map, mapNodes));
        addToParentSet(mapNodes, node.record);
        QSet<qint64> &ids = idSetOf(node.record.taskId);
        // The set is emptied only when the first record arrives, since its task is not known
        // earlier. With ids 1 and 2 held for task 10, a list of 2 and 3 leaves 2 and 3. A list
        // without records leaves the old ids in place.
        if (first)
            ids.clear();
        ids.insert(node.record.id);
        first = false;
        taskId = node.record.taskId;
    }
    return taskId;
}

// Replaces one of the two share lists: 0 for what the user shared, 1 for what others shared with
// the user. A payload without a list returns before the clearing, so the earlier shares survive
// it.
void CDocumentCenter::applyShareList(int which, const QVariantMap &dataMap)
{
    const QVariantMap payload = dataMap.value(kDataKeyName).toMap();
    if (!payload.contains(kListKey))
        return;
    const CacheLock locker(cacheMutex);
    QSet<qint64> &shareIds = mapShareIds[which];
    shareIds.clear();
    for (const QVariantMap &map : mapsOf(payload.value(kListKey))) {
        const DocumentNode node = readNode(map, mapNodes);
        // The node is entered under its shareId as well as through storeNode. mapShareIds holds
        // share ids, so a listed share can be looked up in mapNodes directly by the id found
        // there.
        mapNodes.insert(node.record.shareId, node);
        storeNode(mapNodes, node);
        addToParentSet(mapNodes, node.record);
        shareIds.insert(node.record.shareId);
    }
}

// The signal goes out after applyShareList has returned and released the lock. Its argument is the
// index just filled, which tells listeners which of the two share lists to read again.
void CDocumentCenter::onResponseGetMineShareDoc(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_GetMineShareDocument, tag, dataMap, "获取我的分享", Payload::Map))
        return;
    applyShareList(0, dataMap);
    emit signal_response_getsharedoc(0);
}

void CDocumentCenter::onResponseGetOtherShareDoc(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_GetOtherShareDocument, tag, dataMap, "获取分享给我的文档", Payload::Map))
        return;
    applyShareList(1, dataMap);
    emit signal_response_getsharedoc(1);
}

// Records owned by the templates are mirrored into the template cache. The
// folder is the last record's parent; a listing without records names none.
qint64 CDocumentCenter::applyFolderList(const QVariantList &list, int count, quint64 asked)
{
    // Does not lock, so the caller must hold cacheMutex, as both slots that use it do. -1 stays
    // the result when the list holds no map; in that case no node is touched.
    qint64 folderId = -1;
    bool templateFolder = false;
    int i = 0;
    for (const QVariant &element : list) {
        if (!isMap(element))
            continue;
        const QVariantMap map = element.toMap();
        DocumentNode node = readNode(map, mapNodes);
        // Counts only the maps, so a skipped element leaves no gap in the order.
        node.order = i++;
        templateFolder = node.record.ownerType == CDocumentBase::kTemplateOwnerType;
        folderId = node.record.parentId;
        // A document moved away since the page was asked stays where it went.
        if (templateFolder) {
            // Read anew against the template cache because the node's children there are not those
            // in mapNodes. The order is copied over so that both trees sort the document alike.
            DocumentNode mirrored = readNode(map, mapTemplateNodes);
            mirrored.order = node.order;
            // Each cache is checked for itself: the document is linked only if the record stored
            // in that cache still names the listed folder as its parent.
            const DocumentNode *stored = storeListed(mapTemplateNodes, mirrored, asked);
            if (stored && stored->record.parentId == folderId)
                linkInto(mapTemplateNodes, stored->record);
        }
        const DocumentNode *stored = storeListed(mapNodes, node, asked);
        if (stored && stored->record.parentId == folderId)
            linkInto(mapNodes, stored->record);
    }
    // Without a record there is no folder to update, and nodeAt would be asked for a node with id
    // -1. Only one cache gets the count: the template cache when the last record belongs to the
    // templates, otherwise mapNodes.
    if (folderId != -1) {
        DocumentNode &folder = nodeAt(templateFolder ? mapTemplateNodes : mapNodes, folderId);
        folder.childCount = count;
        folder.childrenLoaded = true;
    }
    return folderId;
}

void CDocumentCenter::onResponseGetDocument(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_GetDocument, tag, dataMap, "获取文件夹文档", Payload::Map))
        return;
    const QVariantMap payload = dataMap.value(kDataKeyName).toMap();
    // The folder is learnt from the records and not from the tag, so an empty folder or a payload
    // without a list is reported as -1.
    qint64 folderId = -1;
    if (isList(payload.value(kListKey))) {
        const CacheLock locker(cacheMutex);
        folderId = applyFolderList(
            payload.value(kListKey).toList(), payload.value(kCountKey).toInt(), ChangeOrder::askedAt(tag));
    }
    emit signal_response_getdocument(folderId);
}

void CDocumentCenter::onResponseGetDocumentByRange(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_GetDocumentByRange, tag, dataMap, "分页获取文件夹文档", Payload::Map))
        return;
    const QVariantMap request = tag.toMap();
    // Taken from the request, so that even an empty page is reported for the right folder, unlike
    // in onResponseGetDocument.
    const qint64 folderId = request.value(QStringLiteral("folderId")).toLongLong();
    const int start = request.value(QStringLiteral("start")).toInt();
    const bool templates
        = request.value(QStringLiteral("ownerType")).toInt() == CDocumentBase::kTemplateOwnerType;
    const QVariantMap payload = dataMap.value(kDataKeyName).toMap();
    const int count = payload.value(kCountKey).toInt();
    {
        const CacheLock locker(cacheMutex);
        // A first page is a reload: the folder's children are counted afresh.
        if (start == 0) {
            // Template folders exist in both caches, so both child lists are cleared. If only one
            // were, documents that have gone from the folder would linger in the other tree.
            if (templates) {
                DocumentNode &folder = nodeAt(mapTemplateNodes, folderId);
                folder.childIdSet.clear();
                folder.children.clear();
            }
            DocumentNode &folder = nodeAt(mapNodes, folderId);
            folder.childIdSet.clear();
            folder.children.clear();
        }
        // Set here because applyFolderList writes a count only when the page has records. An empty
        // first page with count 0 thus still leaves 0 in the template cache.
        if (templates)
            nodeAt(mapTemplateNodes, folderId).childCount = count;
        if (isList(payload.value(kListKey)))
            applyFolderList(payload.value(kListKey).toList(), count, ChangeOrder::askedAt(tag));
        // Repeated for mapNodes after the list is applied: for a template folder applyFolderList
        // sets the count in the template cache alone.
        nodeAt(mapNodes, folderId).childCount = count;
    }
    emit signal_response_getdocument(folderId);
}

// The count of this reply stands beside "data" in the envelope.
void CDocumentCenter::onResponseGetMyDirsDocument(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_GetMyDirsDocument, tag, dataMap, "获取我的文件夹", Payload::List))
        return;
    qint64 folderId = -1;
    {
        const CacheLock locker(cacheMutex);
        // The reply holds the whole set of folders, so the cache is rebuilt and folders that no
        // longer exist drop out. mapNodes also serves other listings and is only added to.
        mapMyFolders.clear();
        int i = 0;
        for (const QVariantMap &map : mapsOf(dataMap.value(kDataKeyName))) {
            DocumentNode node;
            node.fromMapIndexed(map, mapMyFolders, mapNodes);
            node.order = i++;
            storeNode(mapMyFolders, node);
            linkInto(mapMyFolders, node.record);
            // A node already in mapNodes is kept as it is, with the children it has gathered; it
            // is merely linked to its parent again. Only an unknown folder is inserted.
            if (!mapNodes.contains(node.record.id))
                mapNodes.insert(node.record.id, node);
            linkInto(mapNodes, node.record);
            folderId = node.record.parentId;
        }
        // folderId is the last record's parent, or -1 if there was none, in which case no node is
        // marked as loaded. The count is read from the envelope itself, not from the payload.
        if (folderId != -1) {
            DocumentNode &folder = nodeAt(mapMyFolders, folderId);
            folder.childCount = dataMap.value(kCountKey).toInt();
            folder.childrenLoaded = true;
        }
    }
    emit signal_response_getmydirsdocument(folderId);
}

// Takes cacheMutex itself, so it must be called without it. The query cache holds one result at a
// time, shared by the project and the team query: a new reply of either kind replaces the other's.
qint64 CDocumentCenter::applyQueryList(const QVariantMap &dataMap, const char *what)
{
    const QVariantMap payload = dataMap.value(kDataKeyName).toMap();
    // Returns before the cache is cleared, so a malformed reply leaves the previous result and its
    // total standing. The caller still emits its signal, with -1.
    if (!isList(payload.value(kListKey))) {
        qCDebug(lcDocumentCenter, "%s返回的列表格式不对", what);
        return -1;
    }
    qint64 folderId = -1;
    const CacheLock locker(cacheMutex);
    mapQueryNodes.clear();
    nQueryTotal = 0;
    // The ids and the parents are collected first and compared after the loop, since a child may
    // come before its folder. For entries 5 under 2, 2 under 1 and 6 under 2, the parents are 2,
    // 1, 2 and the listed ids 5, 2, 6. The first parent not listed is 1, which becomes the result.
    QSet<qint64> listed;
    QList<qint64> parents;
    for (const QVariantMap &map : mapsOf(payload.value(kListKey))) {
        // The tree comes in any order: a folder listed after its children
        // keeps the children already linked to it.
        const DocumentNode &node = storeNode(mapQueryNodes, readNode(map, mapQueryNodes));
        linkInto(mapQueryNodes, node.record);
        listed.insert(node.record.id);
        parents.append(node.record.parentId);
    }
    // The reply names the top of the tree: the parent no listed entry is.
    for (qint64 parent : qAsConst(parents)) {
        if (!listed.contains(parent)) {
            folderId = parent;
            break;
        }
    }
    const int count = payload.value(kCountKey).toInt();
    nQueryTotal = count;
    // The top folder is itself not among the listed entries, so it takes its count and its loaded
    // mark here. An empty result has no top and leaves only nQueryTotal set.
    if (folderId != -1) {
        DocumentNode &folder = nodeAt(mapQueryNodes, folderId);
        folder.childCount = count;
        folder.childrenLoaded = true;
    }
    return folderId;
}

void CDocumentCenter::onResponseQueryDocument(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_QueryProjectDocment, tag, dataMap, "查询项目文档", Payload::Map))
        return;
    const qint64 folderId = applyQueryList(dataMap, "查询项目文档");
    emit signal_response_querydocument(folderId);
}

// Fills the same query cache as onResponseQueryDocument and differs only in the signal, by which
// listeners tell the two searches apart.
void CDocumentCenter::onResponseQueryTeamDocument(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_QueryTeamDocment, tag, dataMap, "查询公司文档", Payload::Map))
        return;
    const qint64 folderId = applyQueryList(dataMap, "查询公司文档");
    emit signal_response_queryTeamdocument(folderId);
}

// No request of the client is answered on this signal.
void CDocumentCenter::onResponseGetOfflineDoc(const QVariant &, const QVariantMap &) { }

// Every template record hangs under the template root, whatever parent the
// service names.
void CDocumentCenter::onResponseGetProjectTemplate(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_GetProjectTemplate, tag, dataMap, "获取文件模板", Payload::List))
        return;
    {
        const CacheLock locker(cacheMutex);
        nodeAt(mapTemplateNodes, kTemplateRootId).children.clear();
        for (const QVariantMap &map : mapsOf(dataMap.value(kDataKeyName))) {
            // The parent is overwritten before the node is stored, so that the stored record
            // agrees with the root it is linked to below.
            DocumentNode templateNode = readNode(map, mapTemplateNodes);
            templateNode.record.parentId = kTemplateRootId;
            const qint64 id = templateNode.record.id;
            storeNode(mapTemplateNodes, templateNode);
            // Fetched again for each record, after storeNode has written to the same cache, so no
            // reference to the root is held across a write to the container.
            DocumentNode &templateRoot = nodeAt(mapTemplateNodes, kTemplateRootId);
            templateRoot.childIdSet.insert(id);
            templateRoot.children.append(id);

            // A second node is read for the document tree, with the same parent set, so that a
            // template is found under the template root in either cache.
            DocumentNode node = readNode(map, mapNodes);
            node.record.parentId = kTemplateRootId;
            storeNode(mapNodes, node);
            addToParentSet(mapNodes, node.record);
        }
    }
    emit signal_response_getprojecttemplate();
}

void CDocumentCenter::onResponseGetDocVersion(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_GetDocVersion, tag, dataMap, "获取文档版本", Payload::Map))
        return;
    const QVariantMap payload = dataMap.value(kDataKeyName).toMap();
    // Stays -1 when there is no list or no version in it; cached versions are then left alone, as
    // no record says whose they are.
    qint64 arcId = -1;
    if (isList(payload.value(kListKey))) {
        const CacheLock locker(cacheMutex);
        bool first = true;
        for (const QVariantMap &map : mapsOf(payload.value(kListKey))) {
            DocumentVersionRecord version;
            version.fromMap(map);
            // The first version clears what was cached for its document, so a repeated request
            // replaces the list instead of doubling it. With versions 1 and 2 cached and 1, 2 and
            // 3 in the reply, the list ends as 1, 2 and 3.
            if (first && mapVersions.contains(version.arcId))
                mapVersions[version.arcId].clear();
            first = false;
            mapVersions[version.arcId].append(version);
            arcId = version.arcId;
        }
    }
    emit signal_response_getdocversion(arcId);
}

// Each listed document's cached node becomes a bare node of its record.
void CDocumentCenter::onResponseGetRecycleBinFileList(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_GetRecycleBinFileList_Yp, tag, dataMap, "获取回收站", Payload::Map))
        return;
    const QVariantMap payload = dataMap.value(kDataKeyName).toMap();
    {
        const CacheLock locker(cacheMutex);
        // nTotal is the service's count, while listFiles holds just the files of this reply, so
        // the two may differ. Both are replaced under one lock, and a reader that takes the lock
        // sees them in step.
        recycleBin.nTotal = payload.value(kCountKey).toInt();
        recycleBin.listFiles.clear();
        for (const QVariantMap &map : mapsOf(payload.value(kListKey))) {
            DocumentNode node;
            node.record.fromMap(map);
            recycleBin.listFiles.append(node.record);
            mapNodes.insert(node.record.id, node);
        }
    }
    emit signal_response_getrecyclebinfilelist(1);
}

// The chain may come from the document upwards, so a parent is often made
// (empty) by linking its child before its own record arrives: each record
// goes into its node, which keeps the children it already has.
void CDocumentCenter::onResponseGetFolderPath(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_GetFolderPath, tag, dataMap, "获取文件路径", Payload::List))
        return;
    qint64 folderId = -1;
    {
        const CacheLock locker(cacheMutex);
        for (const QVariantMap &map : mapsOf(dataMap.value(kDataKeyName))) {
            DocumentRecord record;
            record.fromMap(map);
            // Only the record is assigned, not the whole node. With 9 under 4 followed by 4 under
            // 1, linking 9 makes an empty node 4 with child 9; the next round fills in the record
            // of 4 and keeps that child.
            nodeAt(mapNodes, record.id).record = record;
            if (record.ownerType == CDocumentBase::kTemplateOwnerType) {
                nodeAt(mapTemplateNodes, record.id).record = record;
                // In the template cache a record is linked only to a parent that is already there,
                // so this slot makes no empty parent in that cache. The document tree below has no
                // such condition.
                if (mapTemplateNodes.contains(record.parentId))
                    linkInto(mapTemplateNodes, record);
            }
            linkInto(mapNodes, record);
            folderId = record.parentId;
        }
    }
    // folderId is the parent of the last record, so -1 means that the chain was empty. The user
    // then gets the error text, and signal_response_getfolderpath is not emitted.
    if (folderId == -1)
        emit signal_errorMessage(QStringLiteral("未找到文件（夹）所在路径！"));
    else
        emit signal_response_getfolderpath(folderId);
}
