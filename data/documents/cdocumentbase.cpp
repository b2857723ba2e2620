/*
 * Turns document operations into service requests: a body that sends starts from the token
 * headers, adds its own keys and hands request kind, tag, address and headers to datarequest,
 * while upload goes straight to CWebService. Each request chooses its tag by what must be known
 * when the answer comes, from a bare 0 to a full copy of the headers. Page requests also carry a
 * stamp of the shared change order, so setChangeOrder has to run before the first of them. The
 * static helpers hold the forms of body and tag that the derived kinds need for their own
 * requests.
 */
#include <data/documents/cdocumentbase.h>

#include <core/constants.h>
#include <core/cwebservice.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/serviceurls.h>
#include <data/changeorder.h>
#include <data/dataconstants.h>
#include <data/datarequest.h>
#include <data/organisation/cusermanager.h>

// Without a change order the tag goes out as it is, so its answer carries no moment to compare
// with later changes.
QVariantMap CDocumentBase::pageTag(const QVariantMap &tag) const
{
    return m_changes ? m_changes->stamp(tag) : tag;
}

void CDocumentBase::upload(
    int type, const QVariant &tag, const QString &url, const QVariantMap &headers, const QVariant &body)
{
    // datarequest::post takes kind and tag apart, but callUploadFile expects them in one finished
    // map, so they are wrapped here.
    QVariantMap callTag;
    callTag.insert(kTypeKey, type);
    callTag.insert(kTagKey, tag);
    CWebService::instance()->callUploadFile(callTag, url, headers, body);
}

// The first page of a folder. The user's token goes with it, so that the
// service can tell whose drive may be listed.
void CDocumentBase::requestFolderDocuments(int ownerType, qint64 ownerId, qint64 folderId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("ownerType"), decimal(ownerType));
    headers.insert(QStringLiteral("ownerId"), decimal(ownerId));
    headers.insert(QStringLiteral("folderId"), decimal(folderId));
    // Fixed to the first twenty entries. A caller that wants another part of the folder has to use
    // requestSortedFolderDocuments, which takes start and size.
    headers.insert(QStringLiteral("start"), QStringLiteral("0"));
    headers.insert(QStringLiteral("pageSize"), QStringLiteral("20"));
    // The tag is 0, so the answer doesn't name the folder it was asked for, unlike that of the
    // sorted request.
    datarequest::post(MethodType_GetDocument, 0, g_url_knowledgeService_findArcSummarys, headers);
}

void CDocumentBase::openFolder(qint64) { }

// One page of a folder, newest first, with the user's token. The page's own
// keys are the tag, so the answer names the folder, owner and page it
// belongs to and when it was asked (the token stays out of it).
void CDocumentBase::requestSortedFolderDocuments(
    int ownerType, qint64 ownerId, qint64 folderId, int start, int pageSize)
{
    QVariantMap page = folderPage(ownerType, ownerId, folderId, start, pageSize);
    page.insert(QStringLiteral("category"), QStringLiteral("1"));
    // pageTag returns a stamped map and leaves page alone, so the stamp travels in the tag and not
    // in the headers.
    datarequest::post(MethodType_GetDocumentByRange, pageTag(page), g_url_knowledgeService_findArcSummarys,
        datarequest::tokenHeadersWith(page));
}

QVariantMap CDocumentBase::folderPage(int ownerType, qint64 ownerId, qint64 folderId, int start, int pageSize)
{
    // start counts entries, not pages: a folder with 37 children loaded is continued with "37".
    // Successive pages have to share one sort order, or an offset would skip some entries and
    // repeat others.
    return {{QStringLiteral("ownerType"), decimal(ownerType)}, {QStringLiteral("ownerId"), decimal(ownerId)},
        {QStringLiteral("folderId"), decimal(folderId)}, {QStringLiteral("start"), decimal(start)},
        {QStringLiteral("pageSize"), decimal(pageSize)},
        {QStringLiteral("sortFields"), QVariantList {QStringLiteral("createDate desc")}}};
}

void CDocumentBase::requestProjectFolderDocuments(qint64, qint64, int, int) { }

// Selects by arc type; no parent id is sent. With 0 as the tag, the answer doesn't tell which type
// was asked for.
void CDocumentBase::requestFolderByParent(qint64 arcType)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("arcType"), decimal(arcType));
    datarequest::post(MethodType_GetMyDirsDocument, 0, g_url_knowledgeService_showArcTree, headers);
}

// An empty body is a valid end of the hub's dispatch: nothing is sent, so no answer and no failure
// follow. A page must not wait for a reply from a kind that doesn't override the operation.
void CDocumentBase::requestMergeRecords(qint64) { }
void CDocumentBase::requestShareFirstLevel(int) { }
void CDocumentBase::uploadLocalFiles(const UploadFilesRequest &) { }
void CDocumentBase::coverFiles(const SameNameFilesRequest &) { }
void CDocumentBase::keepBothFiles(const SameNameFilesRequest &) { }
void CDocumentBase::saveSpaceDocuments(const SpaceDocumentRequest &) { }
void CDocumentBase::createFolder(const NewFolderRequest &) { }

// toIdVariantList fills an out parameter; returning the value instead lets the ids be used inside
// an initialiser, as sameNameIds does.
QVariant CDocumentBase::idTexts(const QList<qint64> &ids)
{
    QVariant texts;
    toIdVariantList(ids, texts);
    return texts;
}

QVariantMap CDocumentBase::sameNameIds(const SameNameFilesRequest &request)
{
    return {{QStringLiteral("arcIds"), idTexts(request.arcIds)},
        {QStringLiteral("spaceFileIds"), idTexts(request.spaceFileIds)}};
}

// The request kind is fixed and only the address is left to the caller, so answers from different
// addresses are told apart by the guid alone.
void CDocumentBase::overwrite(const QString &url, const SameNameFilesRequest &request)
{
    datarequest::post(MethodType_OverridDocument, guidTag(request.guid), url, datarequest::tokenHeaders(),
        sameNameIds(request));
}

void CDocumentBase::deleteIds(int type, const QString &url, const QList<qint64> &ids)
{
    // Built once and used twice, so the ids named by the answer are exactly those sent for
    // deletion. A reader of the tag gets texts and has to turn "5" back into 5.
    const QVariant idList = idTexts(ids);
    datarequest::post(type, idList, url, datarequest::tokenHeaders(), idList);
}

// The tag is the request itself, under the keys the refusal's readers know.
void CDocumentBase::createTypedFolder(const NewFileRequest &request)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("arcType"), request.arcType);
    headers.insert(QStringLiteral("parentId"), decimal(request.parentId));
    headers.insert(QStringLiteral("title"), request.title);
    // The tag is not a copy of the headers: it keeps parentId as a number and adds the task id,
    // which is not among the headers.
    const QVariantMap tag {{kTaskIdKey, request.taskId}, {QStringLiteral("parentId"), request.parentId},
        {QStringLiteral("title"), request.title}, {QStringLiteral("arcType"), request.arcType}};
    datarequest::post(MethodType_CreateFile, tag, g_url_taskService_createTaskArc, headers);
}

void CDocumentBase::renameDocument(const RenameRequest &request)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("arcId"), decimal(request.arcId));
    headers.insert(QStringLiteral("title"), request.title);
    headers.insert(QStringLiteral("parentId"), decimal(request.parentId));
    // A copy, so that the kind added next stays out of the headers. The new title and the parent
    // travel in it, which lets a reader of the answer work without looking up the request.
    QVariantMap tag = headers;
    tag.insert(kTypeKey, int(MethodType_ReNameDocument));
    datarequest::post(MethodType_ReNameDocument, tag, g_url_taskService_updateTaskArcTitle, headers);
}

void CDocumentBase::setAuditState(const AuditRequest &) { }
void CDocumentBase::setLockState(qint64, bool) { }

void CDocumentBase::setColorTag(qint64 arcId, int colourTag)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("arcId"), decimal(arcId));
    // Under the key "tag" stands the colour number, not the call tag. It is copied into the call
    // tag's inner map below, where it keeps this key.
    headers.insert(QStringLiteral("tag"), decimal(colourTag));
    QVariantMap tag = headers;
    tag.insert(kTypeKey, int(MethodType_UpdateFileColorTag));
    datarequest::post(MethodType_UpdateFileColorTag, tag, g_url_knowledgeService_updateArcTag, headers);
}

void CDocumentBase::sendToMainProject(const SendDocumentsRequest &) { }
void CDocumentBase::shareDocuments(const SendDocumentsRequest &) { }
void CDocumentBase::cancelShare(const QList<qint64> &) { }
void CDocumentBase::moveDocuments(const MoveRequest &) { }
void CDocumentBase::deleteForever(const QList<qint64> &) { }
void CDocumentBase::deleteDocuments(qint64, const QList<qint64> &) { }
void CDocumentBase::clearRecycleBin(qint64) { }

// Task id 0 is the personal drive's bin, any other id the bin of that project.
void CDocumentBase::requestRecycleBin(
    qint64 taskId, const QStringList &sortFields, bool isFolderPriority, int start, int pageSize)
{
    // This choice settles the address as well, because postToKindUrl is given only the kind and no
    // url.
    const int type
        = taskId == 0 ? MethodType_GetRecycleBinFileList_Yp : MethodType_GetRecycleBinFileList_Gsxm;
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("isFolderPriority"),
        isFolderPriority ? QStringLiteral("true") : QStringLiteral("false"));
    headers.insert(QStringLiteral("start"), decimal(start));
    headers.insert(QStringLiteral("pageSize"), decimal(pageSize));
    // The personal drive's request leaves the key out altogether instead of sending "0".
    if (taskId != 0)
        headers.insert(QStringLiteral("taskId"), decimal(taskId));
    // Copied field by field into a list of variants. With no sort fields the header is still
    // present, as an empty list.
    QVariantList fields;
    for (const QString &field : sortFields)
        fields.append(field);
    headers.insert(QStringLiteral("sortFields"), fields);
    // The headers serve as the tag too, so the answer can be matched to its project, start and
    // page size.
    datarequest::postToKindUrl(type, headers, headers);
}

void CDocumentBase::requestVersionList(qint64 arcId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("arcId"), decimal(arcId));
    // The tag names the document, so that a failure reaches its dialog.
    datarequest::post(MethodType_GetDocVersion, QVariantMap {{QStringLiteral("arcId"), arcId}},
        g_url_taskService_findArcVersion_GetDocVersion, headers);
}

// The tag names document and version, which the answer removes from the list.
void CDocumentBase::restoreVersion(qint64 arcId, qint64 versionId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("versionId"), decimal(versionId));
    headers.insert(QStringLiteral("arcId"), decimal(arcId));
    const QVariantMap tag {{QStringLiteral("arcId"), arcId}, {QStringLiteral("versionId"), versionId}};
    // Goes out under MethodType_DeleteDocVersion, so code that watches for the answer or the
    // failure of a restore has to look for that kind.
    datarequest::post(
        MethodType_DeleteDocVersion, tag, g_url_taskService_findArcVersion_DeleteDocVersion, headers);
}

void CDocumentBase::loadMoreProjects() { }
void CDocumentBase::loadMoreTeamProjects() { }
void CDocumentBase::setPermission(const PermissionRequest &) { }
void CDocumentBase::requestPermission(qint64) { }
void CDocumentBase::copyToMyDrive(const UploadFilesRequest &) { }
