// CMyDocument: the document kind of the user's personal drive (kind 1 of the
// document hub). Its requests go to the knowledge and space services: the
// drive's folder tree, uploads into the drive and their overwrite conflicts,
// files already in the user's space, new folders, renames, moves, the
// personal recycle bin and the upload of a single file into the user's space
// (the account pages' head picture).
//
// Stateless beyond the base; any thread (see CDocumentBase).
#pragma once

#include <data/documents/cdocumentbase.h>

class CMyDocument : public CDocumentBase
{
    Q_OBJECT
public:
    static constexpr int kKind = 1;
    static constexpr qint64 kRootId = -10;

    CMyDocument();

    void openFolder(qint64 id) override;
    void uploadLocalFiles(const UploadFilesRequest &request) override;
    void coverFiles(const SameNameFilesRequest &request) override;
    void saveSpaceDocuments(const SpaceDocumentRequest &request) override;
    void createFolder(const NewFolderRequest &request) override;
    void renameDocument(const RenameRequest &request) override;
    void moveDocuments(const MoveRequest &request) override;
    void deleteForever(const QList<qint64> &ids) override;
    void deleteDocuments(qint64 taskId, const QList<qint64> &ids) override;
    void clearRecycleBin(qint64 taskId) override;
    void copyToMyDrive(const UploadFilesRequest &request) override;
};
