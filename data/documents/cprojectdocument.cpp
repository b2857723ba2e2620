#include <data/documents/cprojectdocument.h>

#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/serviceurls.h>
#include <data/datarequest.h>

CProjectDocument::CProjectDocument()
{
    nKind = kKind;
    nRootId = kRootId;
}

// A project's document tree; id 0 asks for the root tree of all projects,
// whose answer goes to the projects manager and the project tree pages.
void CProjectDocument::openFolder(qint64 id)
{
    QVariantMap headers = datarequest::tokenHeaders();
    if (id != 0) {
        headers.insert(QStringLiteral("taskId"), decimal(id));
        datarequest::post(MethodType_GetProjectDocument, 0, g_url_taskService_findTaskArcTree, headers);
    } else {
        headers.insert(QStringLiteral("arcId"), QStringLiteral("0"));
        datarequest::post(
            MethodType_GetRootProjectDocument, 0, g_url_knowledgeService_showArcTaskTree, headers);
    }
}

// The header map is the tag, so the answer names project, folder and page.
void CProjectDocument::requestProjectFolderDocuments(qint64 taskId, qint64 parentId, int start, int pageSize)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("taskId"), decimal(taskId));
    headers.insert(QStringLiteral("parentId"), decimal(parentId));
    headers.insert(QStringLiteral("start"), decimal(start));
    headers.insert(QStringLiteral("pageSize"), decimal(pageSize));
    datarequest::post(MethodType_GetProjectDocumentByRange, pageTag(headers),
        g_url_taskService_findTaskArcTreeByParent, headers);
}

void CProjectDocument::requestMergeRecords(qint64 taskId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("taskId"), decimal(taskId));
    datarequest::post(MethodType_GetProjectCombineDocument, 0, g_url_taskService_findTaskArcMerged, headers);
}

void CProjectDocument::uploadLocalFiles(const UploadFilesRequest &request)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("taskId"), decimal(request.taskId));
    headers.insert(QStringLiteral("parentId"), decimal(request.parentId));
    insertFlag(headers, QStringLiteral("isFolder"), request.isFolder);
    insertFlag(headers, QStringLiteral("isReadOnly"), request.readOnly);
    upload(MethodType_UpLoadDocument, guidTag(request.guid), g_url_taskService_uploadTaskArc, headers,
        partsOf(request.paths));
}

// Overwriting sends the ids as a JSON body; keeping both sends them as
// headers to a path of its own. Both answer as an upload, tagged by the
// transfer's guid.
void CProjectDocument::coverFiles(const SameNameFilesRequest &request)
{
    overwrite(g_url_taskService_overridTaskArc, request);
}

void CProjectDocument::keepBothFiles(const SameNameFilesRequest &request)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(sameNameIds(request));
    datarequest::post(
        MethodType_RenameProjectDoc, guidTag(request.guid), g_url_taskService_overridTaskArc4Rename, headers);
}

void CProjectDocument::createFolder(const NewFolderRequest &request)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("taskId"), decimal(request.taskId));
    headers.insert(QStringLiteral("parentId"), decimal(request.parentId));
    headers.insert(QStringLiteral("folder"), request.name);
    // The tag names the parent, so that the answer can be told to the one who asked.
    datarequest::post(MethodType_CreateFolder, request.parentId, g_url_taskService_addArcFolder, headers);
}

// The tag holds the decision; the answer names the audit notice when one
// decided, else the document.
void CProjectDocument::setAuditState(const AuditRequest &request)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("arcStatus"), decimal(request.arcStatus));
    headers.insert(QStringLiteral("arcId"), decimal(request.arcId));
    QVariantMap tag {
        {QStringLiteral("arcId"), request.arcId}, {QStringLiteral("arcStatus"), request.arcStatus}};
    if (request.opinion) {
        headers.insert(QStringLiteral("opinion"), *request.opinion);
        tag.insert(QStringLiteral("opinion"), *request.opinion);
    }
    if (request.auditId != 0)
        tag.insert(QStringLiteral("auditId"), request.auditId);
    datarequest::post(MethodType_UpdateDocStatus, tag, g_url_taskService_updateTaskArcStatus, headers);
}

void CProjectDocument::setLockState(qint64 arcId, bool lock)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("lock"), decimal(lock ? 1 : 0));
    headers.insert(QStringLiteral("arcId"), decimal(arcId));
    datarequest::post(
        MethodType_UpdateLockStatus, headers, g_url_knowledgeService_updateArcLockPerId, headers);
}

// Answered like a tree request (type 21, tag 0) on the project-document slot.
void CProjectDocument::sendToMainProject(const SendDocumentsRequest &request)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("taskId"), decimal(request.taskId));
    datarequest::post(MethodType_GetProjectDocument, 0, g_url_taskService_importTaskArcToParent, headers,
        idTexts(request.arcIds));
}

void CProjectDocument::moveDocuments(const MoveRequest &request)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("parentId"), decimal(request.parentId));
    headers.insert(QStringLiteral("taskId"), decimal(request.taskId));
    datarequest::post(
        MethodType_MoveDocument, 0, g_url_taskService_arcMoveFile, headers, idTexts(request.ids));
}

void CProjectDocument::deleteForever(const QList<qint64> &ids)
{
    deleteIds(MethodType_DeleteProjectDoc, g_url_taskService_deleteTaskArc, ids);
}

// The ids go as the list header "arcIds", with no body.
void CProjectDocument::deleteDocuments(qint64 taskId, const QList<qint64> &ids)
{
    QVariant idList;
    toIdVariantList(ids, idList);
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("taskId"), decimal(taskId));
    headers.insert(QStringLiteral("arcIds"), idList);
    datarequest::postToKindUrl(MethodType_MoveFileToRecycleBin_Gsxm, idList, headers);
}

void CProjectDocument::clearRecycleBin(qint64 taskId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("taskId"), decimal(taskId));
    datarequest::postToKindUrl(MethodType_ClearRecycleBin_Gsxm, taskId, headers);
}

void CProjectDocument::loadMoreProjects()
{
    datarequest::post(MethodType_QueryProjectDocment, 0, g_url_taskService_findTaskArcTree4Copy,
        datarequest::tokenHeaders());
}

void CProjectDocument::loadMoreTeamProjects()
{
    datarequest::post(MethodType_QueryTeamDocment, 0, g_url_taskService_findTaskTeamArcTree4Copy,
        datarequest::tokenHeaders());
}

// An open document's member lists go as nulls. The tag names the document
// and its access, which the answer writes into the cache.
void CProjectDocument::setPermission(const PermissionRequest &request)
{
    QVariantMap headers = datarequest::tokenHeaders();
    const QString open = request.protectedAccess ? QStringLiteral("1") : QStringLiteral("0");
    headers.insert(QStringLiteral("arcId"), decimal(request.arcId));
    headers.insert(QStringLiteral("openPrivilege"), open);
    QVariantMap body;
    body.insert(
        QStringLiteral("cantSeeIds"), request.protectedAccess ? idTexts(request.cantSeeIds) : QVariant());
    body.insert(QStringLiteral("editIds"), request.protectedAccess ? idTexts(request.editIds) : QVariant());
    QVariantMap tag {{QStringLiteral("arcId"), request.arcId}, {QStringLiteral("openPrivilege"), open}};
    datarequest::postToKindUrl(MethodType_EditArcPermission, tag, headers, body);
}

// Answered on signal_response_getarcpermission to the permission page; the
// tag names the document.
void CProjectDocument::requestPermission(qint64 arcId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("arcId"), decimal(arcId));
    datarequest::postToKindUrl(
        MethodType_GetArcPermission, QVariantMap {{QStringLiteral("arcId"), arcId}}, headers);
}
