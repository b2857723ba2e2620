// CDocumentCenter: the process-wide document hub. Every document list the
// client shows (the document centre's roots, my drive, project and company
// documents, shares, templates, query results, the recycle bin, version
// lists) is read from caches the hub keeps, and every document operation a
// page starts goes through the hub to one of its four document kinds
// (0 project, 1 my drive, 2 shared, 3 templates), which send the request.
// The answers come back to the hub's reply slots, which fill the caches and
// tell the pages by the hub's signals. As an IFileProvider it lets other
// managers look a cached file up by id.
//
// Threads: the hub lives on a QThread of its own, made by instance(). Its
// reply slots run there (the web service's reply signals reach them queued)
// and its signals are emitted there; pages connect with the automatic type
// and get them on the GUI thread. The GUI thread calls instance(), the
// requests, the dispatchers, the paging operations and the cache readers
// directly; the hub's thread calls three dispatchers itself when a reply
// asks for a follow-up request.
//
// Lock: cacheMutex guards every cache (everything but mapKinds, which the
// constructor fills before the hub is handed out and which is only read
// afterwards). A reply slot holds it for the whole cache update of one reply;
// readers hold it while they copy; the paging operations only while they read
// the counts. Nothing leaves the hub (service, kinds, signals, the user
// manager) while it is held. Readers hand out copies, never references.
#pragma once

#include <core/records/documentrecords.h>
#include <data/changeorder.h>
#include <data/documents/documentrequests.h>
#include <data/documents/ifileprovider.h>

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <mutex>

class CDocumentBase;

// The ids of one project's top-level documents.
struct ProjectRootSet
{
    QSet<qint64> ids;
};

// The last recycle-bin page.
struct RecycleBinListing
{
    int nTotal = 0; // the reply's count
    QList<DocumentRecord> listFiles; // in reply order
};

class CDocumentCenter : public QObject, public IFileProvider
{
    Q_OBJECT
public:
    // Documents are listed 30 at a time.
    static constexpr int kPageSize = 30;
    // Id of the template tree's root in the caches.
    static constexpr qint64 kTemplateRootId = 3;

    // The hub; the first call (on the GUI thread) makes it, starts its
    // thread and connects it to the web service.
    static CDocumentCenter *instance();

    // The hub's own requests.
    void requestDocumentCenter();
    void requestFolderPath(qint64 arcId);
    // The tag comes back with the reply (signal_response_copyto) or the
    // failure (signal_response_copytofailed).
    void copyTo(const QVariant &tag, qint64 targetFolder, const QList<qint64> &ids);
    // Keeps files uploaded for the moment (an avatar) for good; the answer
    // comes as signal_response_uploadprojectdoc with the tag.
    void keepUploadedFiles(const QVariant &tag, const QList<qint64> &ids);
    // Moves `arcId` over the document `oldId` it replaces, in a project's
    // documents (kind 0) or the knowledge base (any other kind); the tag is
    // arcId (signal_response_moveDocment, or the request's end).
    void moveReplacing(int kind, qint64 arcId, qint64 oldId);
    // Asks whether the user's document `title` exists in the folder; the
    // answer comes as signal_findExistFiles with the tag.
    void findDocumentTitle(const QVariant &tag, const QString &title, qint64 parentId);
    // The picture of stored file `fileId`, whole, for the picture viewer:
    // signal_pictureLoaded names the file it belongs to.
    void requestStoredPicture(qint64 fileId);

    // Dispatch to the kind numbered `kind`; an unknown kind does nothing.
    void requestFolderDocuments(int kind, int ownerType, qint64 ownerId, qint64 folderId);
    void openFolder(int kind, qint64 id);
    void requestSortedFolderDocuments(
        int kind, int ownerType, qint64 ownerId, qint64 folderId, int start, int pageSize);
    void requestProjectFolderDocuments(int kind, qint64 taskId, qint64 parentId, int start, int pageSize);
    void requestMergeRecords(int kind, qint64 taskId);
    void requestShareFirstLevel(int kind, int which);
    void uploadLocalFiles(int kind, const UploadFilesRequest &request);
    void coverFiles(int kind, const SameNameFilesRequest &request);
    void keepBothFiles(int kind, const SameNameFilesRequest &request);
    void saveSpaceDocuments(int kind, const SpaceDocumentRequest &request);
    void createFolder(int kind, const NewFolderRequest &request);
    void createTypedFolder(int kind, const NewFileRequest &request);
    void renameDocument(int kind, const RenameRequest &request);
    // Renames a cached document in the folder the cache knows it in; false,
    // with nothing sent, when the hub holds no such document.
    bool renameInFolder(int kind, qint64 arcId, const QString &title);
    void setAuditState(int kind, const AuditRequest &request);
    void setLockState(int kind, qint64 arcId, bool lock);
    void setColorTag(int kind, qint64 arcId, int tag);
    void sendToMainProject(int kind, const SendDocumentsRequest &request);
    void shareDocuments(int kind, const SendDocumentsRequest &request);
    void cancelShare(int kind, const QList<qint64> &shareIds);
    void moveDocuments(int kind, const MoveRequest &request);
    void deleteForever(int kind, const QList<qint64> &ids);
    void deleteDocuments(int kind, qint64 taskId, const QList<qint64> &ids);
    void clearRecycleBin(int kind, qint64 taskId);
    void requestRecycleBin(int kind, qint64 taskId, const QStringList &sortFields, bool isFolderPriority,
        int start, int pageSize);
    void requestVersionList(int kind, qint64 arcId);
    void restoreVersion(int kind, qint64 arcId, qint64 versionId);
    void loadMoreProjects(int kind);
    void loadMoreTeamProjects(int kind);
    void setPermission(int kind, const PermissionRequest &request);
    void requestPermission(int kind, qint64 arcId);
    void copyToMyDrive(int kind, const UploadFilesRequest &request);

    // Paging: the next page starts at the number of children already loaded.
    bool hasMoreChildren(int kind, qint64 folderId);
    bool hasMoreQueryResults();
    void requestNextPage(int kind, int ownerType, qint64 ownerId, qint64 folderId);
    void requestNextProjectPage(int kind, qint64 taskId, qint64 parentId);

    // Cache readers; they append to the caller's (empty) list.
    bool findFile(qint64 id, DocumentNode &out, bool fromMyFolders) override;
    bool getDocumentNode(qint64 id, DocumentNode &out);
    // Oldest createDate first.
    bool childrenOf(qint64 folderId, QList<DocumentNode> &out, bool fromMyFolders);
    bool projectChildren(qint64 taskId, QList<DocumentNode> &out);
    // Newest createDate first.
    bool projectSubfolders(qint64 folderId, QList<DocumentNode> &out);
    // Unsorted (set order).
    bool templateChildren(qint64 folderId, QList<DocumentNode> &out);
    QMap<qint64, DocumentNode> templateFolders();
    bool sharedDocuments(int which, QList<DocumentNode> &out);
    bool combinedDocuments(qint64 taskId, QList<DocumentNode> &out);
    bool versionList(qint64 arcId, QList<DocumentVersionRecord> &out);
    RecycleBinListing recycleBinListing();
    // Titles from the top folder down to the item; true when any was found.
    bool folderPath(qint64 id, QStringList &out);
    bool projectFolderPath(qint64 id, QStringList &out);
    bool templateFolderPath(qint64 id, QStringList &out);
    // The same walks with each folder's id: (id, title), top folder first.
    bool folderPathEntries(qint64 id, QList<QPair<qint64, QString>> &out);
    bool projectFolderPathEntries(qint64 id, QList<QPair<qint64, QString>> &out);

    // The kind numbered `kind`, or null.
    CDocumentBase *documentKind(int kind) const;

    // Empties every cache: the state right after creation. The program never
    // calls it (a new login restarts the program); tests start each case from it.
    void resetForTesting();
    // The moment the last page request was stamped with: a page asked after
    // this call carries a later one in its tag (ChangeOrder::askedAt).
    quint64 lastPageAsked() const { return m_changes.lastAsked(); }

signals:
    // A request of this manager got no answer (network failure, time-out):
    // its kind, the caller's tag and the network error code.
    void signal_request_failed(int type, const QVariant &tag, int code);
    // A request of this hub was answered, but not with what it asked for:
    // the service refused it (its text) or the reply had not the expected
    // form (no text). The kind is the reply's (of kinds that share one reply
    // the first) and the tag the caller's, so that the page that waits for
    // the answer can end its wait.
    void signal_request_refused(int type, const QVariant &tag, const QString &message);
    void signal_response_getdocumentcenter();
    void signal_response_getdocument(qlonglong folderId);
    void signal_response_deletedocument(qlonglong folderId);
    void signal_response_getprojectdoc(qlonglong id);
    void signal_response_getprojectcombinedoc(qlonglong taskId);
    void signal_response_getsharedoc(int which);
    void signal_response_getdocversion(qlonglong arcId);
    void signal_response_updatedocperm(qlonglong arcId);
    // The protection of a document (its read asked with {"arcId"}); a
    // refusal or an answer without it is told by signal_request_refused.
    void signal_arcPermission(qlonglong arcId, const ArcPrivilegeBean &privileges);
    void signal_response_updatedocstatus(qlonglong id, int status);
    void signal_response_updateLockStatus(qlonglong arcId, int lock);
    void signal_response_updatefilecolortag(qlonglong arcId, int colourTag);
    // The service refused a colour-tag change; its text for the user.
    void signal_response_updatefilecolortagfailed(qlonglong arcId, const QString &message);
    void signal_response_uploaddoc(const QVariant &tag, const QVariant &results);
    void signal_response_copyto(const QVariant &tag, const QVariant &results);
    // The web service's answers the pages read whole: the tag and the reply.
    // signal_response_uploadprojectdoc is shared by several kinds of request;
    // the tag tells them apart.
    void signal_response_uploadprojectdoc(const QVariant &tag, const QVariantMap &reply);
    void signal_findExistFiles(const QVariant &tag, const QVariantMap &reply);
    void signal_pictureLoaded(qlonglong fileId, const QByteArray &data, bool ok);
    // Every answer to copyToMyDrive, with the request's guid (empty when it
    // had none), and its end when no answer came: whether the service stored
    // the files (its answer holds their list), the records it stored, and the
    // service's text of a refusal (empty when it gave none or none came).
    void signal_myDriveFilesUploaded(
        const QString &guid, bool ok, const QList<DocumentRecord> &records, const QString &message);
    // The bytes of a picture document fetched for the picture viewer (a
    // preview that opens a picture not yet kept locally).
    void signal_previewPicture(const QByteArray &data);
    // The service refused a copy or a move; its text for the user.
    void signal_response_copytofailed(const QVariant &tag, const QString &message);
    void signal_response_getprojecttemplate();
    void signal_response_getmydirsdocument(qlonglong folderId);
    void signal_response_querydocument(qlonglong folderId);
    void signal_response_queryTeamdocument(qlonglong folderId);
    void signal_response_sendToFriend();
    void signal_response_ShareToFriend();
    void signal_response_moveDocment(qlonglong id, bool result);
    void signal_response_upLoadCopy(const QVariant &results);
    void signal_errorMessage(const QString &text);
    // The answer to a new folder in `parentId` (my drive or a project):
    // made, or refused with the service's text.
    void signal_response_createfolder(qlonglong parentId, bool ok, const QString &message);
    void signal_response_getfolderpath(qlonglong folderId);
    void signal_response_getrecyclebinfilelist(qlonglong always1);
    void signal_response_deleterecyclebinfiles(qlonglong which);
    // The service refused to empty a recycle bin; its text for the user.
    void signal_response_clearrecyclebinrefused(const QString &message);

private slots:
    // Listing replies are in cdocumentcenterlistings.cpp, change replies in
    // cdocumentcenterchanges.cpp.
    void onResponseGetDocumentCenter(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetProjectDoc(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetProjectDocByRange(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetProjectCombineDoc(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetMineShareDoc(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseRemoveMineShareDoc(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetOtherShareDoc(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetDocument(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetDocumentByRange(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetMyDirsDocument(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseQueryDocument(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseQueryTeamDocument(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetOfflineDoc(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetProjectTemplate(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseCreateFolder(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseCreateFile(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseUploadDoc(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseCopyTo(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseMyDriveUpload(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseRenameDoc(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetDocVersion(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseSendToFriend(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseShareTo(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseMoveDocment(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseMoveTo(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseDelDocVersion(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseUpdateDocStatus(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseUpdateLockStatus(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseUpdateFileColorTag(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseDeleteDocument(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseMoveFileToRecycleBin(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetRecycleBinFileList(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseClearRecycleBin(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseSaveSpaceDocument(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseMyDocCreateFolder(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseEditArcPermission(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetArcPermission(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetFolderPath(const QVariant &tag, const QVariantMap &dataMap);

private:
    using NodeCache = QMap<qint64, DocumentNode>;
    using CacheLock = std::lock_guard<std::mutex>;
    enum class PathStop { Tree, Query };
    // The form a reply's "data" must have.
    enum class Payload { Any, List, Map };

    CDocumentCenter();
    ~CDocumentCenter() override;
    void connectService();
    // True when the reply is the answer asked for; otherwise logs one line
    // naming the call and emits signal_request_refused.
    bool acceptReply(int type, const QVariant &tag, const QVariantMap &dataMap, const char *what,
        Payload payload = Payload::Any);

    // Cache helpers; the caller holds cacheMutex.
    static DocumentNode readNode(const QVariantMap &map, NodeCache &subCache);
    // Puts a node read from a reply into the cache. A document listed again
    // (a folder named anew in its parent's page after its own page was read)
    // keeps the children the cache knows of it, with their count.
    static DocumentNode &storeNode(NodeCache &cache, DocumentNode node);
    // The same for a node of a listing page asked at `asked`: a document
    // changed since (renamed, tagged, moved) keeps the record the cache holds,
    // one removed since is left out (null), so a page answered late never
    // undoes a change on screen.
    const DocumentNode *storeListed(NodeCache &cache, DocumentNode node, quint64 asked);
    static void linkInto(NodeCache &cache, const DocumentRecord &record, bool countIt = false);
    static void addToParentSet(NodeCache &cache, const DocumentRecord &record);
    static DocumentNode &nodeAt(NodeCache &cache, qint64 id);
    static bool walkPath(
        const NodeCache &cache, qint64 id, PathStop stop, QList<QPair<qint64, QString>> &out);
    static bool walkTitles(const NodeCache &cache, qint64 id, PathStop stop, QStringList &out);
    static void collectChildren(const NodeCache &cache, const QSet<qint64> &ids, QList<DocumentNode> &out);
    // Reads a task's documents into the node index; they become the only
    // members of the id set that `idSetOf` names for their task. Returns the
    // last document's task id, -1 when the list holds none.
    qint64 storeTaskDocuments(const QVariant &list, const std::function<QSet<qint64> &(qint64)> &idSetOf);
    // Steps shared by the two folder listings (the page asked at `asked`);
    // returns the folder id.
    qint64 applyFolderList(const QVariantList &list, int count, quint64 asked);
    // Shared by the two share lists.
    void applyShareList(int which, const QVariantMap &dataMap);
    // Shared by the two query lists; returns the folder id.
    qint64 applyQueryList(const QVariantMap &dataMap, const char *what);
    // Shared by upload, copy and move answers: the summaries of every record,
    // the new records cached; returns false when the payload is not a list.
    bool applyNewRecords(const QVariantMap &dataMap, QVariantList &summaries, qint64 &folderId);
    void removeFromCaches(qint64 id, qint64 &foundParent);

    static qint64 currentPersonId();

    QMap<int, DocumentNode> mapCentres;
    NodeCache mapNodes;
    QMap<qint64, ProjectRootSet> mapProjectRoots;
    NodeCache mapMyFolders;
    NodeCache mapQueryNodes;
    int nQueryTotal = 0;
    QMap<qint64, QSet<qint64>> mapCombinedDocs;
    QMap<int, QSet<qint64>> mapShareIds;
    NodeCache mapTemplateNodes;
    QMap<qint64, QList<DocumentVersionRecord>> mapVersions;
    RecycleBinListing recycleBin;
    QMap<int, CDocumentBase *> mapKinds;
    // When each page was asked and each document last changed, for storeListed.
    ChangeOrder m_changes;
    // A standard mutex: ThreadSanitizer sees its locking, which it cannot
    // see inside an uninstrumented Qt build.
    std::mutex cacheMutex;
};

Q_DECLARE_METATYPE(RecycleBinListing)
