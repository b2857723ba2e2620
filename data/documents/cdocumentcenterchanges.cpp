// CDocumentCenter: the reply slots of requests that change documents
// (create, upload, copy, move, rename, version removal, audit status, lock,
// colour tag, permission, recycle bin, sharing and sending). Each runs on the
// hub's thread, brings the caches in line under cacheMutex and emits, or asks
// for a follow-up request, after releasing it.
#include <data/documents/cdocumentcenter.h>

#include <core/methodtype.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <data/documents/cdocumentbase.h>
#include <data/documents/cmydocument.h>
#include <data/documents/csharedocument.h>
#include <data/logcategories.h>

#include <mutex>

namespace {

// Envelope key under which a reply's payload stands. A missing key gives an invalid QVariant,
// which is why the slots check the payload's type before they read it.
const QString kDataKeyName = QStringLiteral("data");

// Code of an envelope whose message the page shows as it stands.
constexpr int kShowMessageCode = 414;

// An envelope without a "code" gives 0 from toInt and so does not match. Callers ask this only
// once the reply is known to have failed, to decide whether the text also goes out as
// signal_errorMessage.
bool isMessageCode(const QVariantMap &dataMap)
{
    return dataMap.value(QStringLiteral("code")).toInt() == kShowMessageCode;
}

// What the pages learn of each uploaded or copied record.
QVariantMap summaryOf(const DocumentRecord &record)
{
    // The keys are not the record's field names: id goes out as "arcId" and resource as
    // "spaceFileId". "exists" lets a page tell a file the service already held from one that was
    // added, since both kinds get a summary.
    QVariantMap summary;
    summary.insert(QStringLiteral("title"), record.title);
    summary.insert(QStringLiteral("arcId"), record.id);
    summary.insert(QStringLiteral("spaceFileId"), record.resource);
    summary.insert(QStringLiteral("exists"), record.exists);
    summary.insert(QStringLiteral("asize"), record.asize);
    summary.insert(QStringLiteral("atype"), record.atype);
    summary.insert(QStringLiteral("privType"), record.privType);
    summary.insert(QStringLiteral("oldId"), record.oldId);
    return summary;
}

} // namespace

// The caches are not edited here: the list of shares is asked for again, and the reply to that
// request brings them in line. When acceptReply turns the reply down, nothing is requested and the
// shares stay as they were.
void CDocumentCenter::onResponseRemoveMineShareDoc(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_RemoveShareDocument, tag, dataMap, "取消分享"))
        return;
    requestShareFirstLevel(CShareDocument::kKind, 0);
}

// Serves two callers, told apart by the tag's type: a folder request carries a plain number, a
// project file handed on by onResponseCreateFile carries a map. Only the folder request gets
// signal_response_createfolder; the refusal signal and the closing signal_response_getdocument
// serve both.
void CDocumentCenter::onResponseCreateFolder(const QVariant &tag, const QVariantMap &dataMap)
{
    // A project file's answer passes through here too; its tag is a map.
    const bool isFolder = tag.userType() != QMetaType::QVariantMap;
    if (!IsResponseOk(dataMap)) {
        if (isMessageCode(dataMap))
            emit signal_errorMessage(ResponseMessage(dataMap));
        if (isFolder)
            emit signal_response_createfolder(tag.toLongLong(), false, ResponseMessage(dataMap));
        qCDebug(lcDocumentCenter, "新建文件夹失败");
        emit signal_request_refused(MethodType_CreateFolder, tag, ResponseMessage(dataMap));
        return;
    }
    const QVariant payload = dataMap.value(kDataKeyName);
    // toMap on another type gives an empty map, from which a node without any of the service's
    // values would be stored and linked. The reply is refused before the caches are touched.
    if (payload.userType() != QMetaType::QVariantMap) {
        if (isFolder)
            emit signal_response_createfolder(tag.toLongLong(), false, QString());
        qCDebug(lcDocumentCenter, "新建文件夹返回的数据格式不对");
        emit signal_request_refused(MethodType_CreateFolder, tag, QString());
        return;
    }
    qint64 parentId = 0;
    {
        // The node is stored before it is linked to its parent. parentId is copied out of the
        // block so that the signals below can go out with the lock already released.
        const CacheLock locker(cacheMutex);
        const DocumentNode &node = storeNode(mapNodes, readNode(payload.toMap(), mapNodes));
        addToParentSet(mapNodes, node.record);
        parentId = node.record.parentId;
        // Marks the id as changed now, so that a listing asked earlier but answered later is
        // recognised as older than this record.
        m_changes.changed(node.record.id);
    }
    if (isFolder)
        emit signal_response_createfolder(tag.toLongLong(), true, QString());
    emit signal_response_getdocument(parentId);
}

// Sorts the reply in a fixed order: refusal, unusable payload, file already there, project file,
// file in my drive. Only the project file is cached from this reply; the drive case relies on
// fresh requests instead.
void CDocumentCenter::onResponseCreateFile(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        if (isMessageCode(dataMap))
            emit signal_errorMessage(ResponseMessage(dataMap));
        qCDebug(lcDocumentCenter, "新建文件失败");
        emit signal_request_refused(MethodType_CreateFile, tag, ResponseMessage(dataMap));
        return;
    }
    const QVariant payload = dataMap.value(kDataKeyName);
    if (payload.userType() != QMetaType::QVariantMap) {
        qCDebug(lcDocumentCenter, "新建文件返回的数据格式不对");
        emit signal_request_refused(MethodType_CreateFile, tag, QString());
        return;
    }
    const QVariantMap map = payload.toMap();
    // The service can accept the request and still report that the file exists. Its description is
    // then shown as the message, and nothing is cached or requested.
    if (map.value(QStringLiteral("exists")).toBool()) {
        emit signal_errorMessage(map.value(QStringLiteral("description")).toString());
        return;
    }
    const QVariantMap request = tag.toMap();
    // A non-zero taskId marks a project file. The tag is a map here, so onResponseCreateFolder
    // caches the record and reports its parent without emitting signal_response_createfolder. A
    // tag without taskId reads as 0 and falls through to the drive case.
    if (request.value(QStringLiteral("taskId")).toLongLong() != 0) {
        onResponseCreateFolder(tag, dataMap);
        return;
    }
    // A file in my drive: the drive's folder tree and the folder are asked again.
    emit signal_errorMessage(QStringLiteral("新建文件成功"));
    openFolder(CMyDocument::kKind, 1);
    requestFolderDocuments(CMyDocument::kKind, CDocumentBase::kMyDriveOwnerType, currentPersonId(),
        request.value(QStringLiteral("parentId")).toLongLong());
}

// Records the service already held are reported, not cached; a new record
// raises its parent's total.
bool CDocumentCenter::applyNewRecords(const QVariantMap &dataMap, QVariantList &summaries, qint64 &folderId)
{
    // Returns false, with both output arguments untouched, when the payload is no list. Otherwise
    // summaries gains one entry per map and folderId becomes the parent of the last new record.
    // For example, an existing record followed by a new one under folder 40 gives two summaries,
    // one cached node and folderId 40.
    const QVariant payload = dataMap.value(kDataKeyName);
    if (payload.userType() != QMetaType::QVariantList)
        return false;
    // New records are collected first so that the lock taken below covers only the work on the
    // caches. Elements that are no maps are passed over without failing the whole reply.
    QList<QVariantMap> newRecords;
    const QVariantList elements = payload.toList();
    for (const QVariant &element : elements) {
        if (element.userType() != QMetaType::QVariantMap)
            continue;
        const QVariantMap map = element.toMap();
        DocumentRecord record;
        record.fromMap(map);
        if (!record.exists)
            newRecords.append(map);
        summaries.append(summaryOf(record));
    }
    // This method takes the lock itself and releases it on return, so its callers call it without
    // holding cacheMutex and emit afterwards.
    const CacheLock locker(cacheMutex);
    for (const QVariantMap &map : qAsConst(newRecords)) {
        const DocumentNode &node = storeNode(mapNodes, readNode(map, mapNodes));
        // The true argument is what raises the parent's total for an added record. The folder
        // listings leave it out, because they set childCount from the count the service sends.
        linkInto(mapNodes, node.record, true);
        folderId = node.record.parentId;
        // A move's record: a page of its old folder answered late keeps it out.
        m_changes.changed(node.record.id);
    }
    return true;
}

// Three signals follow a usable reply: the first answers the request by its tag, the second names
// the folder that gained records, and the third passes the summaries on without the tag.
void CDocumentCenter::onResponseUploadDoc(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_UpLoadDocument, tag, dataMap, "上传文档"))
        return;
    QVariantList summaries;
    // Stays -1 when the list is empty or holds only records that already existed, as no new record
    // then names a folder. signal_response_getdocument still goes out with that -1.
    qint64 folderId = -1;
    if (!applyNewRecords(dataMap, summaries, folderId)) {
        qCDebug(lcDocumentCenter, "上传文档返回的数据格式不对");
        emit signal_request_refused(MethodType_UpLoadDocument, tag, QString());
        return;
    }
    emit signal_response_uploaddoc(tag, summaries);
    emit signal_response_getdocument(folderId);
    emit signal_response_upLoadCopy(summaries);
}

// Answers moves as well as copies, since onResponseMoveDocment forwards here. A change to the
// signals or to the handling of the summaries therefore affects both operations.
void CDocumentCenter::onResponseCopyTo(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_CopyTo, tag, dataMap, "复制文档")) {
        emit signal_response_copytofailed(tag, ResponseMessage(dataMap));
        return;
    }
    QVariantList summaries;
    qint64 folderId = -1;
    if (!applyNewRecords(dataMap, summaries, folderId)) {
        qCDebug(lcDocumentCenter, "复制文档返回的数据格式不对");
        // Unlike an upload, a payload that is no list does not end the slot:
        // signal_response_copyto still answers the tag, with empty summaries, and the folder is
        // reported as 0. A readable list without new records gives -1 instead.
        folderId = 0;
    }
    emit signal_response_copyto(tag, summaries);
    emit signal_response_getdocument(folderId);
}

void CDocumentCenter::onResponseMyDriveUpload(const QVariant &tag, const QVariantMap &dataMap)
{
    // Nothing is cached: the files stay temporary until the page that asked
    // keeps them (keepUploadedFiles).
    const QVariant data = dataMap.value(kDataKeyName);
    // Both outcomes use the same signal and differ in its bool, so whoever waits for this tag gets
    // an answer either way. A reply that is accepted but carries no list counts as a failure too.
    if (!IsResponseOk(dataMap) || data.type() != QVariant::List) {
        qCDebug(lcDocumentCenter, "上传临时文档失败");
        emit signal_myDriveFilesUploaded(
            tag.toString(), false, QList<DocumentRecord>(), ResponseMessage(dataMap));
        return;
    }
    emit signal_myDriveFilesUploaded(
        tag.toString(), true, readerutil::records<DocumentRecord>(data), QString());
}

// Works from two sources: for type 12 the new title is taken from the request's tag, for other
// types the whole record is read from the reply and replaces the cached one. On success the slot
// itself emits no signal.
void CDocumentCenter::onResponseRenameDoc(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_ReNameDocument, tag, dataMap, "重命名文档"))
        return;
    const QVariantMap request = tag.toMap();
    if (request.value(QStringLiteral("type")).toInt() == 12) {
        const qint64 arcId = request.value(QStringLiteral("arcId")).toLongLong();
        const CacheLock locker(cacheMutex);
        // The document need not be cached. find leaves the cache as it is in that case, where
        // operator[] would add an empty node under this id.
        const auto it = mapNodes.find(arcId);
        if (it != mapNodes.end())
            it->record.title = request.value(QStringLiteral("title")).toString();
        m_changes.changed(arcId);
        return;
    }
    const QVariant payload = dataMap.value(kDataKeyName);
    if (payload.userType() != QMetaType::QVariantMap) {
        qCDebug(lcDocumentCenter, "重命名文档返回的数据格式不对");
        emit signal_request_refused(MethodType_ReNameDocument, tag, QString());
        return;
    }
    const CacheLock locker(cacheMutex);
    const DocumentNode node = readNode(payload.toMap(), mapNodes);
    // A record owned by the templates lives in two caches. It is read once against each of them,
    // because a node carries its own child lists and those of one cache must not end up in the
    // other. Both copies have to be updated, or the two trees would show different titles.
    if (node.record.ownerType == CDocumentBase::kTemplateOwnerType) {
        const DocumentNode &mirrored
            = storeNode(mapTemplateNodes, readNode(payload.toMap(), mapTemplateNodes));
        addToParentSet(mapTemplateNodes, mirrored.record);
    }
    storeNode(mapNodes, node);
    addToParentSet(mapNodes, node.record);
    m_changes.changed(node.record.id);
}

// Sending changes no cache, so the signal alone reports success.
void CDocumentCenter::onResponseSendToFriend(const QVariant &tag, const QVariantMap &dataMap)
{
    if (acceptReply(MethodType_SendToFriend, tag, dataMap, "发送文档"))
        emit signal_response_sendToFriend();
}

void CDocumentCenter::onResponseShareTo(const QVariant &tag, const QVariantMap &dataMap)
{
    if (acceptReply(MethodType_ShareDocument, tag, dataMap, "分享文档"))
        emit signal_response_ShareToFriend();
}

// A move is answered like a copy.
void CDocumentCenter::onResponseMoveDocment(const QVariant &tag, const QVariantMap &dataMap)
{
    onResponseCopyTo(tag, dataMap);
}

// Here the tag is the bare id, not a map, and the outcome is the "result" flag that stands beside
// "data" in the envelope. A missing flag reads as false, so an accepted reply can still report
// that the move did not take place.
void CDocumentCenter::onResponseMoveTo(const QVariant &tag, const QVariantMap &dataMap)
{
    if (acceptReply(MethodType_MoveTo, tag, dataMap, "移动文档"))
        emit signal_response_moveDocment(tag.toLongLong(), dataMap.value(QStringLiteral("result")).toBool());
}

// The reply's content is not read: the tag says which version of which document went. With cached
// versions 7, 9 and 12 and versionId 9, the list becomes 7 and 12. A document without cached
// versions is skipped, yet the signal still goes out.
void CDocumentCenter::onResponseDelDocVersion(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_DeleteDocVersion, tag, dataMap, "还原文档版本"))
        return;
    const QVariantMap request = tag.toMap();
    const qint64 arcId = request.value(QStringLiteral("arcId")).toLongLong();
    const qint64 versionId = request.value(QStringLiteral("versionId")).toLongLong();
    {
        const CacheLock locker(cacheMutex);
        const auto it = mapVersions.find(arcId);
        if (it != mapVersions.end()) {
            for (int i = 0; i < it->size(); ++i) {
                if (it->at(i).id == versionId) {
                    it->removeAt(i);
                    // removeAt shifts the later entries down by one, so the scan stops here
                    // instead of going on with an index that would pass one over.
                    break;
                }
            }
        }
    }
    emit signal_response_getdocversion(arcId);
}

// An audit page's own entry (tag with "auditId") is only reported back.
void CDocumentCenter::onResponseUpdateDocStatus(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_UpdateDocStatus, tag, dataMap, "审核文档"))
        return;
    const QVariantMap request = tag.toMap();
    const int status = request.value(QStringLiteral("arcStatus")).toInt();
    // In this case the signal carries the auditId in the place where it otherwise carries the
    // arcId, and mapNodes stays untouched because the tag's entry is not looked up as a document.
    if (request.contains(QStringLiteral("auditId"))) {
        emit signal_response_updatedocstatus(request.value(QStringLiteral("auditId")).toLongLong(), status);
        return;
    }
    const qint64 arcId = request.value(QStringLiteral("arcId")).toLongLong();
    {
        const CacheLock locker(cacheMutex);
        const auto it = mapNodes.find(arcId);
        if (it != mapNodes.end())
            it->record.arcStatus = status;
        // Marked whether or not the node is cached, so that a listing asked before the status
        // changed counts as older in both cases.
        m_changes.changed(arcId);
    }
    emit signal_response_updatedocstatus(arcId, status);
}

// The lock's holder is derived here, not read from the reply. A non-zero lock stores the current
// person's id in lockPerId and 0 clears it: for person 55, lock 1 gives 55 and lock 0 gives 0.
void CDocumentCenter::onResponseUpdateLockStatus(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_UpdateLockStatus, tag, dataMap, "锁定文档"))
        return;
    const QVariantMap request = tag.toMap();
    // Without this check a tag lacking arcId would read as id 0, and the lock would be applied to
    // and reported for that id.
    if (!request.contains(QStringLiteral("arcId")))
        return;
    const qint64 arcId = request.value(QStringLiteral("arcId")).toLongLong();
    const int lock = request.value(QStringLiteral("lock")).toInt();
    const qint64 personId = lock != 0 ? currentPersonId() : 0;
    {
        const CacheLock locker(cacheMutex);
        const auto it = mapNodes.find(arcId);
        if (it != mapNodes.end())
            it->record.lockPerId = personId;
        m_changes.changed(arcId);
    }
    emit signal_response_updateLockStatus(arcId, lock);
}

void CDocumentCenter::onResponseUpdateFileColorTag(const QVariant &tag, const QVariantMap &dataMap)
{
    // The tag is read before the reply is judged because the failure signal needs arcId as well.
    const QVariantMap request = tag.toMap();
    const qint64 arcId = request.value(QStringLiteral("arcId")).toLongLong();
    if (!acceptReply(MethodType_UpdateFileColorTag, tag, dataMap, "设置颜色标签")) {
        // The one who asked tells the user; the tag stays as it was.
        emit signal_response_updatefilecolortagfailed(
            arcId, ResponseMessage(dataMap, QStringLiteral("设置颜色标签失败")));
        return;
    }
    const int colourTag = request.value(QStringLiteral("tag")).toInt();
    {
        const CacheLock locker(cacheMutex);
        const auto it = mapNodes.find(arcId);
        // A document that is not cached ends the slot without a signal; the lock is released by
        // the return. The status and lock slots differ here, as they report even when no node was
        // found.
        if (it == mapNodes.end())
            return;
        it->record.tag = colourTag;
        m_changes.changed(arcId);
    }
    emit signal_response_updatefilecolortag(arcId, colourTag);
}

// The argument 1 sets this signal apart from the one onResponseClearRecycleBin sends with 0.
void CDocumentCenter::onResponseDeleteDocument(const QVariant &tag, const QVariantMap &dataMap)
{
    if (acceptReply(MethodType_DeleteDocument, tag, dataMap, "彻底删除文档"))
        emit signal_response_deleterecyclebinfiles(1);
}

// Takes one id out of the trees that hold it; the parent found last is
// reported. The query, share, merge and centre caches keep their entries.
void CDocumentCenter::removeFromCaches(qint64 id, qint64 &foundParent)
{
    // Takes no lock, so the caller must hold cacheMutex. The list holds pointers so that the
    // caches themselves are changed and not copies of them. An id may be in several of these
    // caches, so the loop goes on after a hit.
    for (NodeCache *cache : {&mapNodes, &mapMyFolders, &mapTemplateNodes}) {
        const auto it = cache->constFind(id);
        if (it == cache->constEnd())
            continue;
        const qint64 parentId = it->record.parentId;
        const auto parent = cache->find(parentId);
        // The parent itself may not be cached; foundParent then keeps its earlier value. Otherwise
        // the set, the ordered list and the count must change together. Removing 8 from folder 3
        // with a childCount of 5 leaves 4 and sets foundParent to 3.
        if (parent != cache->end()) {
            parent->childIdSet.remove(id);
            parent->children.removeAll(id);
            parent->childCount -= 1;
            foundParent = parentId;
        }
        // Only this one entry goes. Nodes below a removed folder keep their own entries in the
        // cache.
        cache->remove(id);
    }
    // mapProjectRoots is keyed by task, so an id found among its keys drops that task's whole set
    // of roots. Any other id is taken out of each set that may list it.
    if (mapProjectRoots.contains(id)) {
        mapProjectRoots.remove(id);
        return;
    }
    for (ProjectRootSet &roots : mapProjectRoots)
        roots.ids.remove(id);
}

void CDocumentCenter::onResponseMoveFileToRecycleBin(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_MoveFileToRecycleBin_Yp, tag, dataMap, "移到回收站"))
        return;
    // The tag lists all ids of the request, but one signal reports them. parentId ends as the
    // parent found last, or stays -1 when no removed document had a cached parent.
    qint64 parentId = -1;
    {
        const CacheLock locker(cacheMutex);
        const QVariantList ids = tag.toList();
        for (const QVariant &id : ids) {
            removeFromCaches(id.toLongLong(), parentId);
            m_changes.changed(id.toLongLong());
        }
    }
    emit signal_response_deletedocument(parentId);
}

// A refusal leaves the bin as it was: the page shows the service's text
// instead of reloading.
void CDocumentCenter::onResponseClearRecycleBin(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDocumentCenter, "清空回收站失败");
        emit signal_request_refused(MethodType_ClearRecycleBin_Yp, tag, ResponseMessage(dataMap));
        emit signal_response_clearrecyclebinrefused(ResponseMessage(dataMap));
        return;
    }
    // recycleBin is not emptied here; onResponseGetRecycleBinFileList replaces its contents when
    // the bin is listed again.
    emit signal_response_deleterecyclebinfiles(0);
}

// Type 33 is answered as an upload; nothing arrives here.
void CDocumentCenter::onResponseSaveSpaceDocument(const QVariant &, const QVariantMap &) { }

// The tag is the id of the folder in which the new one was made. The new folder is not read from
// this reply: the requester is answered first, then the drive's tree and that folder's contents
// are requested.
void CDocumentCenter::onResponseMyDocCreateFolder(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDocumentCenter, "我的文档新建文件夹失败");
        emit signal_request_refused(MethodType_MyDocCreateFolder, tag, ResponseMessage(dataMap));
        emit signal_errorMessage(ResponseMessage(dataMap));
        emit signal_response_createfolder(tag.toLongLong(), false, ResponseMessage(dataMap));
        return;
    }
    emit signal_response_createfolder(tag.toLongLong(), true, QString());
    openFolder(CMyDocument::kKind, 1);
    requestFolderDocuments(
        CMyDocument::kKind, CDocumentBase::kMyDriveOwnerType, currentPersonId(), tag.toLongLong());
}

// Privileges are not cached. They go straight to the listeners with the arcId from the tag, by
// which a page can match the answer to its document.
void CDocumentCenter::onResponseGetArcPermission(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_GetArcPermission, tag, dataMap, "读取文档权限", Payload::Map))
        return;
    ArcPrivilegeBean privileges;
    privileges.fromMap(dataMap.value(QStringLiteral("data")).toMap());
    emit signal_arcPermission(tag.toMap().value(QStringLiteral("arcId")).toLongLong(), privileges);
}

void CDocumentCenter::onResponseEditArcPermission(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!acceptReply(MethodType_EditArcPermission, tag, dataMap, "设置文档权限"))
        return;
    const QVariantMap request = tag.toMap();
    const qint64 arcId = request.value(QStringLiteral("arcId")).toLongLong();
    {
        const CacheLock locker(cacheMutex);
        // The new authorityType is what the request asked for, under the key "openPrivilege"; the
        // reply carries no value that is read here. The signal below goes out even when the
        // document is not cached.
        const auto it = mapNodes.find(arcId);
        if (it != mapNodes.end())
            it->record.authorityType = request.value(QStringLiteral("openPrivilege")).toInt();
    }
    emit signal_response_updatedocperm(arcId);
}
