// CDocumentCenter: creation, the hub's own requests, dispatch to the kinds,
// paging, the cache readers and the folder-path walks. Reply slots:
// cdocumentcenterlistings.cpp and cdocumentcenterchanges.cpp.
#include <data/documents/cdocumentcenter.h>

#include <core/constants.h>
#include <core/cwebservice.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/processobjects.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/cachecopy.h>
#include <data/datarequest.h>
#include <data/documents/cmydocument.h>
#include <data/documents/cprojectdocument.h>
#include <data/documents/csharedocument.h>
#include <data/documents/ctemplatedocument.h>
#include <data/logcategories.h>
#include <data/organisation/cusermanager.h>

#include <mutex>

#include <algorithm>

CDocumentCenter *CDocumentCenter::instance()
{
    // A plain pointer instead of a static object, because the teardown below must be able to clear
    // it so that a later call builds a new hub.
    static CDocumentCenter *center = nullptr;
    if (!center) {
        // Registered before a connection is made: Qt can queue an argument to another thread only
        // if its type is known to the meta-type system.
        qRegisterMetaType<RecycleBinListing>("RecycleBinListing");
        qRegisterMetaType<ArcPrivilegeBean>("ArcPrivilegeBean");
        qRegisterMetaType<QList<DocumentRecord>>("QList<DocumentRecord>");
        center = new CDocumentCenter;
        processobjects::startOwnThread(center, "DocumentCenter");
        // Run exactly once for each hub. These connections are not unique ones, so a second run
        // would make every reply slot fire twice.
        center->connectService();
        // The first callback empties the caches and keeps the object with its connections; the
        // second one ends the object itself.
        processobjects::join(
            "CDocumentCenter", [] { center->resetForTesting(); },
            [] {
                processobjects::deleteWithThread(center);
                // Without this the next instance() would return the deleted hub, since it tests
                // only for null.
                center = nullptr;
            });
    }
    return center;
}

// The hub owns the kinds and keys each by its own kKind constant, so a kind number passed by a
// page finds a target only if it equals one of these constants.
CDocumentCenter::CDocumentCenter()
{
    mapKinds.insert(CProjectDocument::kKind, new CProjectDocument);
    mapKinds.insert(CMyDocument::kKind, new CMyDocument);
    mapKinds.insert(CShareDocument::kKind, new CShareDocument);
    mapKinds.insert(CTemplateDocument::kKind, new CTemplateDocument);
    // qAsConst keeps the loop from detaching the map. The kinds share one change order, the same
    // object storeListed asks later; with separate ones a page stamped by one kind could not be
    // compared with changes noted by the hub.
    for (CDocumentBase *kind : qAsConst(mapKinds))
        kind->setChangeOrder(&m_changes);
}

CDocumentCenter::~CDocumentCenter()
{
    // The kinds hold a pointer to m_changes. Members are destroyed after the destructor's body, so
    // the change order still exists while the kinds go.
    qDeleteAll(mapKinds);
}

// Connects the service's reply signals to the hub. The connections are automatic ones, so the
// thread the hub lives in when a signal is emitted decides where the slot runs: a reply emitted on
// another thread is queued to the hub's own. A new reply kind needs its line here, or its answer
// never reaches the hub.
void CDocumentCenter::connectService()
{
    CWebService *s = CWebService::instance();
    datarequest::forwardFailures(this, methodTypesOf(MethodGroup::Documents));
    connect(s, &CWebService::signal_response_getdocumentcenter, this,
        &CDocumentCenter::onResponseGetDocumentCenter);
    connect(s, &CWebService::signal_response_getprojectdoc, this, &CDocumentCenter::onResponseGetProjectDoc);
    connect(s, &CWebService::signal_response_getprojectdocbyrange, this,
        &CDocumentCenter::onResponseGetProjectDocByRange);
    connect(s, &CWebService::signal_response_getprojectcombinedoc, this,
        &CDocumentCenter::onResponseGetProjectCombineDoc);
    connect(
        s, &CWebService::signal_response_getminesharedoc, this, &CDocumentCenter::onResponseGetMineShareDoc);
    connect(s, &CWebService::signal_response_removeminesharedoc, this,
        &CDocumentCenter::onResponseRemoveMineShareDoc);
    connect(s, &CWebService::signal_response_getothersharedoc, this,
        &CDocumentCenter::onResponseGetOtherShareDoc);
    connect(s, &CWebService::signal_response_getdocument, this, &CDocumentCenter::onResponseGetDocument);
    connect(s, &CWebService::signal_response_getdocumentbyrange, this,
        &CDocumentCenter::onResponseGetDocumentByRange);
    connect(s, &CWebService::signal_response_getMyDirsDocument, this,
        &CDocumentCenter::onResponseGetMyDirsDocument);
    connect(s, &CWebService::signal_response_queryDocment, this, &CDocumentCenter::onResponseQueryDocument);
    connect(s, &CWebService::signal_response_queryTeamDocment, this,
        &CDocumentCenter::onResponseQueryTeamDocument);
    connect(s, &CWebService::signal_response_getofflinedoc, this, &CDocumentCenter::onResponseGetOfflineDoc);
    connect(s, &CWebService::signal_response_getprojecttemplate, this,
        &CDocumentCenter::onResponseGetProjectTemplate);
    connect(s, &CWebService::signal_response_createfolder, this, &CDocumentCenter::onResponseCreateFolder);
    connect(s, &CWebService::signal_response_createfile, this, &CDocumentCenter::onResponseCreateFile);
    // This signal is connected twice, and the order matters: Qt serves connections in the order
    // they were made, so the hub's slot has finished before the signal is passed on to the hub's
    // listeners.
    connect(s, &CWebService::signal_response_uploadprojectdoc, this, &CDocumentCenter::onResponseUploadDoc);
    connect(s, &CWebService::signal_response_uploadprojectdoc, this,
        &CDocumentCenter::signal_response_uploadprojectdoc);
    // These signals go straight through, without a slot and without touching a cache.
    // signal_lookPicture leaves under another name, signal_previewPicture.
    connect(s, &CWebService::signal_findExistFiles, this, &CDocumentCenter::signal_findExistFiles);
    connect(s, &CWebService::signal_pictureLoaded, this, &CDocumentCenter::signal_pictureLoaded);
    connect(s, &CWebService::signal_lookPicture, this, &CDocumentCenter::signal_previewPicture);
    connect(
        s, &CWebService::signal_response_tempuploadminedoc, this, &CDocumentCenter::onResponseMyDriveUpload);
    // A failed upload to the drive is also reported through signal_myDriveFilesUploaded, with
    // false and an empty list, so that a listener waiting for that signal alone doesn't wait
    // forever. The tag is read as text, which gives the listener the transfer it belongs to.
    connect(this, &CDocumentCenter::signal_request_failed, this, [this](int type, const QVariant &tag, int) {
        if (type == MethodType_TempULDocument)
            emit signal_myDriveFilesUploaded(tag.toString(), false, QList<DocumentRecord>(), QString());
    });
    connect(s, &CWebService::signal_response_copyto, this, &CDocumentCenter::onResponseCopyTo);
    connect(s, &CWebService::signal_response_renamedocment, this, &CDocumentCenter::onResponseRenameDoc);
    connect(s, &CWebService::signal_response_getdocversion, this, &CDocumentCenter::onResponseGetDocVersion);
    connect(s, &CWebService::signal_response_sendToFriend, this, &CDocumentCenter::onResponseSendToFriend);
    connect(s, &CWebService::signal_response_shareDocument, this, &CDocumentCenter::onResponseShareTo);
    connect(s, &CWebService::signal_response_moveDocment, this, &CDocumentCenter::onResponseMoveDocment);
    connect(s, &CWebService::signal_response_moveto, this, &CDocumentCenter::onResponseMoveTo);
    connect(s, &CWebService::signal_response_deldocversion, this, &CDocumentCenter::onResponseDelDocVersion);
    connect(
        s, &CWebService::signal_response_updatedocstatus, this, &CDocumentCenter::onResponseUpdateDocStatus);
    connect(s, &CWebService::signal_response_updateLockStatus, this,
        &CDocumentCenter::onResponseUpdateLockStatus);
    connect(s, &CWebService::signal_response_updatefilecolortag, this,
        &CDocumentCenter::onResponseUpdateFileColorTag);
    connect(
        s, &CWebService::signal_response_deletedocument, this, &CDocumentCenter::onResponseDeleteDocument);
    connect(s, &CWebService::signal_response_movefiletorecyclebin, this,
        &CDocumentCenter::onResponseMoveFileToRecycleBin);
    connect(s, &CWebService::signal_response_getrecyclebinfilelist, this,
        &CDocumentCenter::onResponseGetRecycleBinFileList);
    connect(
        s, &CWebService::signal_response_clearrecyclebin, this, &CDocumentCenter::onResponseClearRecycleBin);
    connect(s, &CWebService::signal_response_savespacedocument, this,
        &CDocumentCenter::onResponseSaveSpaceDocument);
    connect(s, &CWebService::signal_response_mydoccreatefolder, this,
        &CDocumentCenter::onResponseMyDocCreateFolder);
    connect(s, &CWebService::signal_response_editarcpermission, this,
        &CDocumentCenter::onResponseEditArcPermission);
    connect(s, &CWebService::signal_response_getarcpermission, this,
        &CDocumentCenter::onResponseGetArcPermission);
    connect(s, &CWebService::signal_response_getfolderpath, this, &CDocumentCenter::onResponseGetFolderPath);
}

// The gate for a reply: when it returns false the refusal has already been emitted, so the calling
// slot should just return and not report it again. A refusal by the service passes on the
// service's message, while data of the wrong form gives an empty text, which leaves the wording to
// the listener.
bool CDocumentCenter::acceptReply(
    int type, const QVariant &tag, const QVariantMap &dataMap, const char *what, Payload payload)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDocumentCenter, "%s失败", what);
        emit signal_request_refused(type, tag, ResponseMessage(dataMap));
        return false;
    }
    // A missing "data" yields an invalid variant, whose type matches neither form, so it is
    // refused for List and for Map. An empty list still has the list type and passes. A payload
    // that is neither List nor Map is not checked at all.
    const int form = dataMap.value(QStringLiteral("data")).userType();
    if ((payload == Payload::List && form != QMetaType::QVariantList)
        || (payload == Payload::Map && form != QMetaType::QVariantMap)) {
        qCDebug(lcDocumentCenter, "%s返回的数据格式不对", what);
        emit signal_request_refused(type, tag, QString());
        return false;
    }
    return true;
}

void CDocumentCenter::resetForTesting()
{
    // One lock over the whole reset, so that a reader sees the caches either before it or after it
    // and never half emptied.
    const CacheLock locker(cacheMutex);
    mapCentres.clear();
    mapNodes.clear();
    mapProjectRoots.clear();
    mapMyFolders.clear();
    mapQueryNodes.clear();
    // Has to go together with mapQueryNodes: an old total over an empty cache would make
    // hasMoreQueryResults report more results.
    nQueryTotal = 0;
    mapCombinedDocs.clear();
    mapShareIds.clear();
    mapTemplateNodes.clear();
    mapVersions.clear();
    recycleBin = RecycleBinListing();
    // The noted changes refer to records that have just been dropped. If they stayed, storeListed
    // could refuse a listed document because it is marked as changed but is no longer cached.
    m_changes.clear();
}

qint64 CDocumentCenter::currentPersonId()
{
    return CUserManager::instance()->currentUserInfo().curUser.id;
}

// ----------------------------------------------------------- own requests

// Sent without the user's token: the service decides what it serves.
void CDocumentCenter::requestDocumentCenter()
{
    datarequest::post(
        MethodType_GetDocumentCenter, 0, g_url_IArcSumManagerService_findArcSummaryFolders, QVariantMap());
}

void CDocumentCenter::requestFolderPath(qint64 arcId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("arcId"), QString::number(arcId));
    // The id itself is the tag, as a number, so the answer can be matched to the document whose
    // path was asked.
    datarequest::post(MethodType_GetFolderPath, arcId, g_url_knowledgeService_getArcCatalogById, headers);
}

// The target folder goes into the headers, and the body is the bare id list. The caller's tag
// passes through unchanged, so it is up to the caller to choose one by which it knows the answer
// again.
void CDocumentCenter::copyTo(const QVariant &tag, qint64 targetFolder, const QList<qint64> &ids)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("targetFolder"), QString::number(targetFolder));
    QVariant body;
    toIdVariantList(ids, body);
    datarequest::post(MethodType_CopyTo, tag, g_url_taskService_copyArc, headers, body);
}

void CDocumentCenter::keepUploadedFiles(const QVariant &tag, const QList<qint64> &ids)
{
    QVariant body;
    toIdVariantList(ids, body);
    datarequest::post(
        MethodType_SaveSpaceDocument, tag, g_url_spaceService_formalFile, datarequest::tokenHeaders(), body);
}

// Moves one document in place of another, in one request, so there is no moment between two
// requests in which one step has succeeded and the other has not.
void CDocumentCenter::moveReplacing(int kind, qint64 arcId, qint64 oldId)
{
    QVariant ids;
    QVariant oldIds;
    toIdVariantList({arcId}, ids);
    toIdVariantList({oldId}, oldIds);
    // The body takes lists even for a single id: moving 7 over 4 sends "7" alone in ids and "4"
    // alone in oldIds.
    const QVariantMap body {{QStringLiteral("ids"), ids}, {QStringLiteral("oldIds"), oldIds}};
    // The number is compared here instead of going through documentKind. An unknown kind therefore
    // still sends a request, to the knowledge service, whereas a dispatched operation would send
    // nothing.
    const QString url = kind == 0 ? g_url_taskService_moveArcSums : g_url_knowledgeService_moveArcSums;
    datarequest::post(MethodType_MoveTo, arcId, url, datarequest::tokenHeaders(), body);
}

void CDocumentCenter::findDocumentTitle(const QVariant &tag, const QString &title, qint64 parentId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("title"), title);
    headers.insert(QStringLiteral("parentId"), datarequest::number(parentId));
    headers.insert(QStringLiteral("fileType"), QStringLiteral("1"));
    // The owner is the logged-in person, so the search for the title is limited to that person
    // even if parentId names a folder of someone else.
    headers.insert(QStringLiteral("ownerId"),
        datarequest::number(CUserManager::instance()->currentUserInfo().curUser.id));
    datarequest::post(MethodType_FindFilesExist, tag, g_url_knowledgeService_findExistsByTitle, headers);
}

void CDocumentCenter::requestStoredPicture(qint64 fileId)
{
    const QString token = CUserManager::instance()->currentUserInfo().proxyUserToken;
    // The three-argument form of arg replaces its places in one pass, so a percent sign with a
    // digit in the token is not taken for another place. The file id goes along as the second
    // argument, beside the address that contains it.
    CWebService::instance()->requestPicture(
        QStringLiteral("%1/%2/%3/0/0").arg(g_url_spaceService_showImg, token, QString::number(fileId)),
        fileId);
}

// --------------------------------------------------------------- dispatch

CDocumentBase *CDocumentCenter::documentKind(int kind) const
{
    // Null for a number that is not in the map; the dispatch below relies on that to skip the
    // call.
    return mapKinds.value(kind, nullptr);
}

// Expects a parameter named kind in the function that uses it. The commas between the arguments
// stand inside the call's own parentheses, so the preprocessor sees one argument. The semicolon is
// part of the macro, which is why its uses have none. An unknown kind does nothing and emits
// nothing, so the page gets no sign of it.
#define ORV_DISPATCH(call)                                                                                   \
    if (CDocumentBase *target = documentKind(kind))                                                          \
        target->call;

void CDocumentCenter::requestFolderDocuments(int kind, int ownerType, qint64 ownerId, qint64 folderId)
{
    ORV_DISPATCH(requestFolderDocuments(ownerType, ownerId, folderId))
}

void CDocumentCenter::openFolder(int kind, qint64 id)
{
    ORV_DISPATCH(openFolder(id))
}

void CDocumentCenter::requestSortedFolderDocuments(
    int kind, int ownerType, qint64 ownerId, qint64 folderId, int start, int pageSize)
{
    ORV_DISPATCH(requestSortedFolderDocuments(ownerType, ownerId, folderId, start, pageSize))
}

// A call for a kind without its own version ends in the base class, whose body for this operation
// is empty. Being dispatched is thus no promise that a request goes out.
void CDocumentCenter::requestProjectFolderDocuments(
    int kind, qint64 taskId, qint64 parentId, int start, int pageSize)
{
    ORV_DISPATCH(requestProjectFolderDocuments(taskId, parentId, start, pageSize))
}

void CDocumentCenter::requestMergeRecords(int kind, qint64 taskId)
{
    ORV_DISPATCH(requestMergeRecords(taskId))
}

void CDocumentCenter::requestShareFirstLevel(int kind, int which)
{
    ORV_DISPATCH(requestShareFirstLevel(which))
}

void CDocumentCenter::uploadLocalFiles(int kind, const UploadFilesRequest &request)
{
    ORV_DISPATCH(uploadLocalFiles(request))
}

void CDocumentCenter::coverFiles(int kind, const SameNameFilesRequest &request)
{
    ORV_DISPATCH(coverFiles(request))
}

void CDocumentCenter::keepBothFiles(int kind, const SameNameFilesRequest &request)
{
    ORV_DISPATCH(keepBothFiles(request))
}

void CDocumentCenter::saveSpaceDocuments(int kind, const SpaceDocumentRequest &request)
{
    ORV_DISPATCH(saveSpaceDocuments(request))
}

void CDocumentCenter::createFolder(int kind, const NewFolderRequest &request)
{
    ORV_DISPATCH(createFolder(request))
}

void CDocumentCenter::createTypedFolder(int kind, const NewFileRequest &request)
{
    ORV_DISPATCH(createTypedFolder(request))
}

void CDocumentCenter::renameDocument(int kind, const RenameRequest &request)
{
    ORV_DISPATCH(renameDocument(request))
}

void CDocumentCenter::setAuditState(int kind, const AuditRequest &request)
{
    ORV_DISPATCH(setAuditState(request))
}

void CDocumentCenter::setLockState(int kind, qint64 arcId, bool lock)
{
    ORV_DISPATCH(setLockState(arcId, lock))
}

void CDocumentCenter::setColorTag(int kind, qint64 arcId, int tag)
{
    ORV_DISPATCH(setColorTag(arcId, tag))
}

void CDocumentCenter::sendToMainProject(int kind, const SendDocumentsRequest &request)
{
    ORV_DISPATCH(sendToMainProject(request))
}

void CDocumentCenter::shareDocuments(int kind, const SendDocumentsRequest &request)
{
    ORV_DISPATCH(shareDocuments(request))
}

void CDocumentCenter::cancelShare(int kind, const QList<qint64> &shareIds)
{
    ORV_DISPATCH(cancelShare(shareIds))
}

void CDocumentCenter::moveDocuments(int kind, const MoveRequest &request)
{
    ORV_DISPATCH(moveDocuments(request))
}

void CDocumentCenter::deleteForever(int kind, const QList<qint64> &ids)
{
    ORV_DISPATCH(deleteForever(ids))
}

void CDocumentCenter::deleteDocuments(int kind, qint64 taskId, const QList<qint64> &ids)
{
    ORV_DISPATCH(deleteDocuments(taskId, ids))
}

void CDocumentCenter::clearRecycleBin(int kind, qint64 taskId)
{
    ORV_DISPATCH(clearRecycleBin(taskId))
}

void CDocumentCenter::requestRecycleBin(
    int kind, qint64 taskId, const QStringList &sortFields, bool isFolderPriority, int start, int pageSize)
{
    ORV_DISPATCH(requestRecycleBin(taskId, sortFields, isFolderPriority, start, pageSize))
}

void CDocumentCenter::requestVersionList(int kind, qint64 arcId)
{
    ORV_DISPATCH(requestVersionList(arcId))
}

void CDocumentCenter::restoreVersion(int kind, qint64 arcId, qint64 versionId)
{
    ORV_DISPATCH(restoreVersion(arcId, versionId))
}

void CDocumentCenter::loadMoreProjects(int kind)
{
    ORV_DISPATCH(loadMoreProjects())
}

void CDocumentCenter::loadMoreTeamProjects(int kind)
{
    ORV_DISPATCH(loadMoreTeamProjects())
}

void CDocumentCenter::setPermission(int kind, const PermissionRequest &request)
{
    ORV_DISPATCH(setPermission(request))
}

void CDocumentCenter::requestPermission(int kind, qint64 arcId)
{
    ORV_DISPATCH(requestPermission(arcId))
}

void CDocumentCenter::copyToMyDrive(int kind, const UploadFilesRequest &request)
{
    ORV_DISPATCH(copyToMyDrive(request))
}

#undef ORV_DISPATCH

// The rename request needs the parent folder, which the caller doesn't have, so it is read from
// the cached node in mapNodes. False means the document isn't cached there and nothing was sent.
// True means only that the request was passed to the dispatch, not that the service has renamed
// anything.
bool CDocumentCenter::renameInFolder(int kind, qint64 arcId, const QString &title)
{
    DocumentNode node;
    if (!findFile(arcId, node, false))
        return false;
    RenameRequest request;
    request.arcId = arcId;
    request.title = title;
    request.parentId = node.record.parentId;
    renameDocument(kind, request);
    return true;
}

// ----------------------------------------------------------------- paging

bool CDocumentCenter::hasMoreChildren(int, qint64 folderId)
{
    // The kind plays no part, since folders of different kinds share mapNodes. With 20 ids known
    // of a count of 45 there is more to fetch; with 45 of 45, or for a folder that isn't cached,
    // there is not.
    const CacheLock locker(cacheMutex);
    const auto it = mapNodes.constFind(folderId);
    return it != mapNodes.constEnd() && it->childIdSet.size() < it->childCount;
}

bool CDocumentCenter::hasMoreQueryResults()
{
    const CacheLock locker(cacheMutex);
    // Compares the size of the whole query cache with the total, so a node put into mapQueryNodes
    // for another reason counts as a loaded result too.
    return mapQueryNodes.size() < nQueryTotal;
}

// Continues a folder from the number of children already known: 40 ids give a start of 40. An
// uncached folder sends nothing, so the first page has to be asked for in another way. There is no
// test for the end of the folder; a caller asks hasMoreChildren for that. Two calls before the
// answer arrives ask for the same page, because the count has not moved yet.
void CDocumentCenter::requestNextPage(int kind, int ownerType, qint64 ownerId, qint64 folderId)
{
    int loaded = 0;
    {
        // The block ends the lock before the request is made, so only the count is read under it.
        const CacheLock locker(cacheMutex);
        const auto it = mapNodes.constFind(folderId);
        if (it == mapNodes.constEnd())
            return;
        loaded = it->childIdSet.size();
    }
    requestSortedFolderDocuments(kind, ownerType, ownerId, folderId, loaded, kPageSize);
}

// Works like requestNextPage, but the page is addressed by project and parent folder, and the
// request is one that the base class leaves empty.
void CDocumentCenter::requestNextProjectPage(int kind, qint64 taskId, qint64 parentId)
{
    int loaded = 0;
    {
        const CacheLock locker(cacheMutex);
        const auto it = mapNodes.constFind(parentId);
        if (it == mapNodes.constEnd())
            return;
        loaded = it->childIdSet.size();
    }
    requestProjectFolderDocuments(kind, taskId, parentId, loaded, kPageSize);
}

// ---------------------------------------------------------------- readers

namespace {

// The comparison is strict, as std::sort demands; with <= equal dates would break its contract.
// The sort is not stable and its input comes from a set, so documents of the same date may change
// places between two calls.
bool olderFirst(const DocumentNode &a, const DocumentNode &b)
{
    return a.record.createDate < b.record.createDate;
}

bool newerFirst(const DocumentNode &a, const DocumentNode &b)
{
    return a.record.createDate > b.record.createDate;
}

} // namespace

// The caller must hold cacheMutex. An id without a node in the cache is skipped, so the result can
// be shorter than the set. Nodes are copied, which lets them be used after the lock is gone. They
// come in the set's order, which is arbitrary, so a caller that needs an order has to sort.
void CDocumentCenter::collectChildren(
    const NodeCache &cache, const QSet<qint64> &ids, QList<DocumentNode> &out)
{
    for (const qint64 id : ids) {
        const auto it = cache.constFind(id);
        if (it != cache.constEnd())
            out.append(*it);
    }
}

bool CDocumentCenter::findFile(qint64 id, DocumentNode &out, bool fromMyFolders)
{
    const CacheLock locker(cacheMutex);
    // The two caches are separate, so an id found in one may be missing in the other, and the
    // caller has to know where the document was listed.
    const NodeCache &cache = fromMyFolders ? mapMyFolders : mapNodes;
    return cachecopy::copyOut(cache, id, out);
}

bool CDocumentCenter::getDocumentNode(qint64 id, DocumentNode &out)
{
    const CacheLock locker(cacheMutex);
    return cachecopy::copyOut(mapTemplateNodes, id, out);
}

// False means that the folder is unknown; a cached folder without children gives true and adds
// nothing.
bool CDocumentCenter::childrenOf(qint64 folderId, QList<DocumentNode> &out, bool fromMyFolders)
{
    QList<DocumentNode> children;
    {
        const CacheLock locker(cacheMutex);
        const NodeCache &cache = fromMyFolders ? mapMyFolders : mapNodes;
        const auto it = cache.constFind(folderId);
        if (it == cache.constEnd())
            return false;
        collectChildren(cache, it->childIdSet, children);
    }
    // Sorting works on the local copy after the lock has ended. It also keeps entries that out
    // already held in their place, since only the new ones are sorted before they are appended.
    std::sort(children.begin(), children.end(), olderFirst);
    out.append(children);
    return true;
}

bool CDocumentCenter::projectChildren(qint64 taskId, QList<DocumentNode> &out)
{
    QList<DocumentNode> children;
    {
        const CacheLock locker(cacheMutex);
        const auto it = mapProjectRoots.constFind(taskId);
        if (it == mapProjectRoots.constEnd())
            return false;
        // The root entry holds only ids; the nodes themselves are in mapNodes. An id whose node
        // has been dropped there disappears from this list too.
        collectChildren(mapNodes, it->ids, children);
    }
    std::sort(children.begin(), children.end(), olderFirst);
    out.append(children);
    return true;
}

bool CDocumentCenter::projectSubfolders(qint64 folderId, QList<DocumentNode> &out)
{
    QList<DocumentNode> children;
    {
        const CacheLock locker(cacheMutex);
        const auto it = mapQueryNodes.constFind(folderId);
        if (it == mapQueryNodes.constEnd())
            return false;
        collectChildren(mapQueryNodes, it->childIdSet, children);
    }
    // Newest first, the reverse of childrenOf and projectChildren.
    std::sort(children.begin(), children.end(), newerFirst);
    out.append(children);
    return true;
}

bool CDocumentCenter::templateChildren(qint64 folderId, QList<DocumentNode> &out)
{
    const CacheLock locker(cacheMutex);
    const auto it = mapTemplateNodes.constFind(folderId);
    if (it == mapTemplateNodes.constEnd())
        return false;
    // Appended unsorted and directly into out while the lock is held, so a caller that shows them
    // has to bring its own order.
    collectChildren(mapTemplateNodes, it->childIdSet, out);
    return true;
}

QMap<qint64, DocumentNode> CDocumentCenter::templateFolders()
{
    const CacheLock locker(cacheMutex);
    // The returned map shares its data with the cache until one of them is written to. The copy is
    // therefore cheap under the lock, and later changes by the hub don't show in it.
    return mapTemplateNodes;
}

bool CDocumentCenter::sharedDocuments(int which, QList<DocumentNode> &out)
{
    const CacheLock locker(cacheMutex);
    const auto it = mapShareIds.constFind(which);
    if (it == mapShareIds.constEnd())
        return false;
    // The share list holds ids that are resolved through mapNodes, so a change to a node is seen
    // here without touching the list. The result is unsorted.
    collectChildren(mapNodes, *it, out);
    return true;
}

bool CDocumentCenter::combinedDocuments(qint64 taskId, QList<DocumentNode> &out)
{
    const CacheLock locker(cacheMutex);
    // A missing entry and an empty one differ: false says that no list is stored for the project,
    // while true with nothing added says that the stored one has no documents to show.
    const auto it = mapCombinedDocs.constFind(taskId);
    if (it == mapCombinedDocs.constEnd())
        return false;
    collectChildren(mapNodes, *it, out);
    return true;
}

bool CDocumentCenter::versionList(qint64 arcId, QList<DocumentVersionRecord> &out)
{
    const CacheLock locker(cacheMutex);
    return cachecopy::copyOut(mapVersions, arcId, out);
}

RecycleBinListing CDocumentCenter::recycleBinListing()
{
    const CacheLock locker(cacheMutex);
    return recycleBin;
}

// The parent links come from the service; an id met a second time ends the
// walk, so a chain that loops still ends.
bool CDocumentCenter::walkPath(
    const NodeCache &cache, qint64 id, PathStop stop, QList<QPair<qint64, QString>> &out)
{
    QList<QPair<qint64, QString>> titles;
    QSet<qint64> visited;
    qint64 current = id;
    // The caller must hold cacheMutex. The walk goes from the document upwards and also ends at
    // -1, before a lookup is tried.
    while (!cache.isEmpty() && current != -1 && !visited.contains(current)) {
        const auto it = cache.constFind(current);
        // A parent that isn't cached ends the walk without failing it; the path then begins at the
        // highest known ancestor.
        if (it == cache.constEnd())
            break;
        visited.insert(current);
        titles.append({current, it->record.title});
        const qint64 parentId = it->record.parentId;
        // The title is stored before this test, so the folder that stops the walk belongs to the
        // path. Under Query, 7 below 3 below 0 runs on to 0 and gives 0, 3, 7. Under the other
        // rule the same chain stops at 3, whose parent is 0, and gives 3, 7; a walk that reaches
        // folder 1 stops there whatever its parent is.
        if (stop == PathStop::Query ? current == 0 : (current == 1 || parentId == 0))
            break;
        current = parentId;
    }
    // Collected from the document up, so it is turned round to read from the root down. Only the
    // local list is reversed, not what out already holds.
    std::reverse(titles.begin(), titles.end());
    out.append(titles);
    // False only if not even the starting document was found; a path cut short still counts as
    // found.
    return !titles.isEmpty();
}

bool CDocumentCenter::walkTitles(const NodeCache &cache, qint64 id, PathStop stop, QStringList &out)
{
    QList<QPair<qint64, QString>> entries;
    const bool found = walkPath(cache, id, stop, entries);
    // The ids are dropped here, and the order from the root down is kept.
    for (const auto &entry : qAsConst(entries))
        out.append(entry.second);
    return found;
}

bool CDocumentCenter::folderPathEntries(qint64 id, QList<QPair<qint64, QString>> &out)
{
    // The lock is taken here because walkPath takes none; the whole walk runs under it, so the
    // chain can't change between two steps.
    const CacheLock locker(cacheMutex);
    return walkPath(mapNodes, id, PathStop::Tree, out);
}

bool CDocumentCenter::projectFolderPathEntries(qint64 id, QList<QPair<qint64, QString>> &out)
{
    const CacheLock locker(cacheMutex);
    return walkPath(mapQueryNodes, id, PathStop::Query, out);
}

bool CDocumentCenter::folderPath(qint64 id, QStringList &out)
{
    const CacheLock locker(cacheMutex);
    return walkTitles(mapNodes, id, PathStop::Tree, out);
}

bool CDocumentCenter::projectFolderPath(qint64 id, QStringList &out)
{
    const CacheLock locker(cacheMutex);
    // The query cache needs the Query rule, which includes folder 0 in the path. With the Tree
    // rule the path would lose that top entry.
    return walkTitles(mapQueryNodes, id, PathStop::Query, out);
}

bool CDocumentCenter::templateFolderPath(qint64 id, QStringList &out)
{
    const CacheLock locker(cacheMutex);
    return walkTitles(mapTemplateNodes, id, PathStop::Tree, out);
}

// --------------------------------------------------------- cache helpers

DocumentNode CDocumentCenter::readNode(const QVariantMap &map, NodeCache &subCache)
{
    DocumentNode node;
    node.fromMap(map, subCache);
    return node;
}

// Merges a node into the cache: the new record replaces the known one, while the children of both
// are kept. With 1, 2, 3 known and 3, 4 arriving, the list becomes 3, 4, 1, 2. A child is never
// removed by this, so a deletion has to be carried out elsewhere. The returned reference points
// into the cache and should not be used after the lock is released.
DocumentNode &CDocumentCenter::storeNode(NodeCache &cache, DocumentNode node)
{
    const auto known = cache.constFind(node.record.id);
    if (known != cache.constEnd()) {
        if (node.children.isEmpty()) {
            node.children = known->children;
        } else {
            for (qint64 child : known->children) {
                if (!node.childIdSet.contains(child))
                    node.children.append(child);
            }
        }
        // Must come after the loop above, which tests against the new node's own ids. United
        // earlier, the set would already contain the known children and none of them would be
        // appended to the list.
        node.childIdSet.unite(known->childIdSet);
        // A node that arrives without its children loaded says nothing reliable about their
        // number, so the known flag and count stay. Otherwise paging would go by the count of a
        // bare entry.
        if (!node.childrenLoaded) {
            node.childrenLoaded = known->childrenLoaded;
            node.childCount = known->childCount;
        }
    }
    return *cache.insert(node.record.id, node);
}

// Stores a node from a listing asked for at the moment given by asked. If a document was renamed
// at 15 and the page was asked for at 12, the cached record stays and only the children are
// merged. The result may be null, so a caller has to test it before using it.
const DocumentNode *CDocumentCenter::storeListed(NodeCache &cache, DocumentNode node, quint64 asked)
{
    if (m_changes.changedSince(node.record.id, asked)) {
        const auto known = cache.constFind(node.record.id);
        if (known == cache.constEnd())
            return nullptr;
        node.record = known->record;
    }
    return &storeNode(cache, std::move(node));
}

// The parent a child is linked to is made when the cache lacks it.
DocumentNode &CDocumentCenter::nodeAt(NodeCache &cache, qint64 id)
{
    auto it = cache.find(id);
    if (it == cache.end()) {
        // The placeholder has nothing but its id. When the real record arrives, storeNode takes it
        // over and keeps the children linked here, so a child may be linked before its folder is
        // known.
        DocumentNode node;
        node.record.id = id;
        it = cache.insert(id, node);
    }
    return *it;
}

void CDocumentCenter::linkInto(NodeCache &cache, const DocumentRecord &record, bool countIt)
{
    // Only the id is linked; the record itself is not stored. Until its node is in the same cache,
    // collectChildren leaves the child out.
    nodeAt(cache, record.parentId).addChildId(record.id, countIt);
}

void CDocumentCenter::addToParentSet(NodeCache &cache, const DocumentRecord &record)
{
    // Leaves the list of children and childCount as they are. requestNextPage takes its start from
    // the size of this set, so a new id moves the next page on by one.
    nodeAt(cache, record.parentId).childIdSet.insert(record.id);
}
