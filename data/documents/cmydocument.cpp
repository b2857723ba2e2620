#include <data/documents/cmydocument.h>

#include <core/constants.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/serviceurls.h>
#include <data/datarequest.h>

CMyDocument::CMyDocument()
{
    nKind = kKind;
    nRootId = kRootId;
}

// The drive's folder tree of arc type `id`; id 0 names no tree and sends
// nothing (the drive page asks for it when it has no current folder).
void CMyDocument::openFolder(qint64 id)
{
    if (id != 0)
        CDocumentBase::requestFolderByParent(id);
}

void CMyDocument::uploadLocalFiles(const UploadFilesRequest &request)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("parentId"), decimal(request.parentId));
    insertFlag(headers, QStringLiteral("isFolder"), request.isFolder);
    upload(MethodType_UpLoadDocument, guidTag(request.guid), g_url_knowledgeService_uploadSaveFile, headers,
        partsOf(request.paths));
}

// An upload that collides with a drive document is resolved only by
// overwriting; the drive has no keep-both request.
void CMyDocument::coverFiles(const SameNameFilesRequest &request)
{
    overwrite(g_url_knowledgeService_overridArc, request);
}

void CMyDocument::saveSpaceDocuments(const SpaceDocumentRequest &request)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("parentId"), decimal(request.parentId));
    headers.insert(QStringLiteral("title"), request.title);
    headers.insert(QStringLiteral("aType"), decimal(request.aType));
    headers.insert(QStringLiteral("resource"), decimal(request.resource));
    headers.insert(QStringLiteral("downloadLevel"), decimal(request.downloadLevel));
    headers.insert(QStringLiteral("downloadScore"), decimal(request.downloadScore));
    headers.insert(QStringLiteral("remarks"), request.remarks);
    headers.insert(QStringLiteral("ownerTypes"), decimal(request.ownerTypes));
    headers.insert(QStringLiteral("sizes"), decimal(request.sizes));
    datarequest::post(
        MethodType_SaveSpaceDocument, guidTag(request.guid), g_url_knowledgeService_arcAddFile, headers);
}

// The tag is the parent's decimal text, as the drive's folder answers name it.
void CMyDocument::createFolder(const NewFolderRequest &request)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("ownerType"), decimal(request.ownerType));
    const QString parentId = decimal(request.parentId);
    headers.insert(QStringLiteral("parentId"), parentId);
    headers.insert(QStringLiteral("title"), request.name);
    datarequest::post(MethodType_MyDocCreateFolder, parentId, g_url_knowledgeService_addArc, headers);
}

void CMyDocument::renameDocument(const RenameRequest &request)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("parentId"), decimal(request.parentId));
    headers.insert(QStringLiteral("arcId"), decimal(request.arcId));
    headers.insert(QStringLiteral("title"), request.title);
    QVariantMap tag = headers;
    tag.insert(kTypeKey, int(MethodType_MineReNameDocument));
    datarequest::post(MethodType_MineReNameDocument, tag, g_url_knowledgeService_updateArcTitle, headers);
}

// Tag 1 tells a drive move from a project move (tag 0) in the answer.
void CMyDocument::moveDocuments(const MoveRequest &request)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("parentId"), decimal(request.parentId));
    datarequest::post(
        MethodType_MoveDocument, 1, g_url_knowledgeService_arcMoveFile, headers, idTexts(request.ids));
}

void CMyDocument::deleteForever(const QList<qint64> &ids)
{
    deleteIds(MethodType_DeleteDocument, g_url_knowledgeService_deleteArcById, ids);
}

// The personal bin has no task id; the ids go as a JSON array of decimal texts.
void CMyDocument::deleteDocuments(qint64, const QList<qint64> &ids)
{
    QVariant idList;
    toIdVariantList(ids, idList);
    datarequest::postToKindUrl(
        MethodType_MoveFileToRecycleBin_Yp, idList, datarequest::tokenHeaders(), idList);
}

void CMyDocument::clearRecycleBin(qint64)
{
    datarequest::postToKindUrl(MethodType_ClearRecycleBin_Yp, 0, datarequest::tokenHeaders());
}

// Answered by the hub's signal_myDriveFilesUploaded, with the guid.
void CMyDocument::copyToMyDrive(const UploadFilesRequest &request)
{
    upload(MethodType_TempULDocument, guidTag(request.guid), g_url_spaceService_uploadFile,
        datarequest::tokenHeaders(), partsOf(request.paths));
}
