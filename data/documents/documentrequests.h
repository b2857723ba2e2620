// The typed requests pages hand to the document hub for changes to
// documents. A page fills the fields; the document kind the hub forwards to
// writes the service's keys from them (as texts, ids as decimal texts) and
// sends the request, so the keys of a request are written in one place.
// Value types, copied freely; readable from any thread.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// Local files uploaded into a folder (uploadLocalFiles). The answer and a
// failure carry the guid.
struct UploadFilesRequest
{
    QString guid; // the transfer's key
    QStringList paths; // the local files, one part each
    qint64 parentId = 0; // the folder they go into
    qint64 taskId = 0; // project documents: the project
    // Each flag goes out as "true" or "false" when given, not at all when not.
    std::optional<bool> isFolder; // a packed folder the service unpacks
    std::optional<bool> readOnly; // project documents: readable only
};

// Uploaded files that met documents of the same name: overwrite them
// (coverFiles) or keep both, the new one renamed (keepBothFiles). Both
// lists pair up by position. The answer carries the guid (none: no tag).
struct SameNameFilesRequest
{
    QString guid;
    QList<qint64> arcIds; // the documents met
    QList<qint64> spaceFileIds; // the uploaded files
};

// A stored file saved as a drive document (saveSpaceDocuments); the answer
// carries the guid.
struct SpaceDocumentRequest
{
    QString guid;
    qint64 parentId = 0; // the drive folder
    QString title;
    int aType = 0; // the document's type code
    qint64 resource = 0; // the stored file
    int downloadLevel = 0;
    int downloadScore = 0;
    QString remarks;
    int ownerTypes = 0;
    qint64 sizes = 0; // the file's size in bytes
};

// A new folder (createFolder): in a project's documents (kind 0, taskId
// set) or in the drive (kind 1, its owner type set). The answer names the
// parent.
struct NewFolderRequest
{
    qint64 parentId = 0;
    QString name;
    qint64 taskId = 0; // project documents: the project
    int ownerType = 0; // the drive: the owner type of its documents
};

// A new empty document of a type ("docx", "xlsx", ...) in a project folder
// (createTypedFolder). Refusals carry the request's fields as the tag
// ("taskId", "parentId", "title", "arcType").
struct NewFileRequest
{
    qint64 taskId = 0;
    qint64 parentId = 0;
    QString title;
    QString arcType;
};

// A document renamed (renameDocument) in its folder.
struct RenameRequest
{
    qint64 arcId = 0;
    QString title;
    qint64 parentId = 0;
};

// An approver's decision on a project document (setAuditState): 2 passed, 3
// refused. The answer is told by the audit notice when one decides it, else
// by the document.
struct AuditRequest
{
    qint64 arcId = 0;
    int arcStatus = 0;
    std::optional<QString> opinion; // sent only when given
    qint64 auditId = 0; // the audit notice deciding; 0 for none
};

// Ids of documents sent on: into a parent project (sendToMainProject), to
// people as shares (shareDocuments, "resStrings").
struct SendDocumentsRequest
{
    QList<qint64> arcIds;
    qint64 taskId = 0; // the project receiving them
    QStringList resources; // the people shared with ("10000003_" and the person id)
};

// A share link of documents (CShareCenter::createShareLink): "isPas" "1"
// for a link with a password, else "0", "shareType" (0 public, 1 private,
// 2 read-only) and the ids as the body. The answers' tag is
// {"requestId": requestId}, for the dialog to tell its own.
struct ShareLinkRequest
{
    QList<qint64> arcIds;
    bool withPassword = false;
    int shareType = 0;
    QString requestId;
};

// Documents moved into a folder (moveDocuments); project documents name
// their project.
struct MoveRequest
{
    QList<qint64> ids;
    qint64 parentId = 0;
    qint64 taskId = 0;
};

// The access of a project document (setPermission): open to all, or
// protected with the members who may not see it and those who may edit.
struct PermissionRequest
{
    qint64 arcId = 0;
    bool protectedAccess = false;
    QList<qint64> cantSeeIds;
    QList<qint64> editIds;
};
