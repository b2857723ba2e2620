// CProjectDocument: the document kind of project and company documents
// (kind 0 of the document hub). A project is a "task" to the service, so its
// id goes out as "taskId". Besides the project's document tree and its pages
// it sends the merged-document records, uploads with both ways of resolving a
// conflict, folders, audit and lock states, sending documents to the parent
// project, the project's recycle bin, a document's access rights and the
// document trees of all projects and of the company's projects that the copy
// and browse pages list.
//
// Stateless beyond the base; any thread (see CDocumentBase).
#pragma once

#include <data/documents/cdocumentbase.h>

class CProjectDocument : public CDocumentBase
{
    Q_OBJECT
public:
    static constexpr int kKind = 0;
    static constexpr qint64 kRootId = -11;

    CProjectDocument();

    void openFolder(qint64 id) override;
    void requestProjectFolderDocuments(qint64 taskId, qint64 parentId, int start, int pageSize) override;
    void requestMergeRecords(qint64 taskId) override;
    void uploadLocalFiles(const UploadFilesRequest &request) override;
    void coverFiles(const SameNameFilesRequest &request) override;
    void keepBothFiles(const SameNameFilesRequest &request) override;
    void createFolder(const NewFolderRequest &request) override;
    void setAuditState(const AuditRequest &request) override;
    void setLockState(qint64 arcId, bool lock) override;
    void sendToMainProject(const SendDocumentsRequest &request) override;
    void moveDocuments(const MoveRequest &request) override;
    void deleteForever(const QList<qint64> &ids) override;
    void deleteDocuments(qint64 taskId, const QList<qint64> &ids) override;
    void clearRecycleBin(qint64 taskId) override;
    void loadMoreProjects() override;
    void loadMoreTeamProjects() override;
    void setPermission(const PermissionRequest &request) override;
    void requestPermission(qint64 arcId) override;
};
