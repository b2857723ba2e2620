// CDocumentBase: the common base of the document kinds (my drive, project,
// shared and template documents). The document hub keeps one instance of
// each kind and forwards every document operation a page asks for to the kind
// the caller names by its kind number.
//
// An operation turns its arguments into at most one request to the service
// and returns at once; the answer arrives later on the web service's reply
// signal of the request's kind (mostly on the hub's reply slots). A base body
// either does nothing or sends the request shared by every kind that does not
// override it. Every request goes out in one form: a header map that starts
// with the logged-in user's token (where the request carries it), the
// request's own keys as texts, a call tag {"type", "tag"} and an optional JSON
// body, handed to CWebService.
//
// Threads: the kinds keep no state beyond their kind number, root id and the
// hub's change order, set once before the hub is handed out, so an operation
// may run on any thread (the GUI
// thread when a page asks, the hub's thread when a reply asks for a follow-up
// request). The token is read through CUserManager::currentUserInfo, which
// takes the user lock; CWebService queues the call to its network thread.
// No request logs its tag or headers.
#pragma once

#include <data/documents/documentrequests.h>

class ChangeOrder;

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class CDocumentBase : public QObject
{
    Q_OBJECT
public:
    // Owner type of the personal drive's documents.
    static constexpr int kMyDriveOwnerType = 10000003;
    // Owner type of template documents.
    static constexpr int kTemplateOwnerType = 10000001;

    ~CDocumentBase() override = default;

    qint64 rootId() const { return nRootId; }
    int kind() const { return nKind; }
    // Where the page requests note the moment they are asked, so that the
    // hub keeps what changed after it over a late page (changeorder.h).
    void setChangeOrder(ChangeOrder *changes) { m_changes = changes; }

    // Listings.
    virtual void requestFolderDocuments(int ownerType, qint64 ownerId, qint64 folderId);
    virtual void openFolder(qint64 id);
    virtual void requestSortedFolderDocuments(
        int ownerType, qint64 ownerId, qint64 folderId, int start, int pageSize);
    virtual void requestProjectFolderDocuments(qint64 taskId, qint64 parentId, int start, int pageSize);
    virtual void requestFolderByParent(qint64 arcType);
    virtual void requestMergeRecords(qint64 taskId);
    virtual void requestShareFirstLevel(int which);

    // Changes from typed requests (documentrequests.h).
    virtual void uploadLocalFiles(const UploadFilesRequest &request);
    virtual void coverFiles(const SameNameFilesRequest &request);
    virtual void keepBothFiles(const SameNameFilesRequest &request);
    virtual void saveSpaceDocuments(const SpaceDocumentRequest &request);
    virtual void createFolder(const NewFolderRequest &request);
    virtual void createTypedFolder(const NewFileRequest &request);
    virtual void renameDocument(const RenameRequest &request);
    virtual void setAuditState(const AuditRequest &request);
    virtual void setLockState(qint64 arcId, bool lock);
    virtual void setColorTag(qint64 arcId, int tag);
    virtual void sendToMainProject(const SendDocumentsRequest &request);
    virtual void shareDocuments(const SendDocumentsRequest &request);
    virtual void cancelShare(const QList<qint64> &shareIds);
    virtual void moveDocuments(const MoveRequest &request);
    virtual void deleteForever(const QList<qint64> &ids);
    virtual void deleteDocuments(qint64 taskId, const QList<qint64> &ids);
    virtual void clearRecycleBin(qint64 taskId);
    virtual void requestRecycleBin(
        qint64 taskId, const QStringList &sortFields, bool isFolderPriority, int start, int pageSize);
    virtual void requestVersionList(qint64 arcId);
    virtual void restoreVersion(qint64 arcId, qint64 versionId);
    virtual void loadMoreProjects();
    virtual void loadMoreTeamProjects();
    virtual void setPermission(const PermissionRequest &request);
    virtual void requestPermission(qint64 arcId);
    // A file uploaded for the moment (a head picture), kept apart from the
    // drive's folders until it is kept for good.
    virtual void copyToMyDrive(const UploadFilesRequest &request);

protected:
    CDocumentBase() = default;

    // The call tag of a page request: `tag` with the moment it is asked.
    QVariantMap pageTag(const QVariantMap &tag) const;

    // Multipart upload of the local files listed in `body` through
    // CWebService::callUploadFile.
    static void upload(
        int type, const QVariant &tag, const QString &url, const QVariantMap &headers, const QVariant &body);
    // The two id lists of a same-name decision ("arcIds", "spaceFileIds").
    static QVariantMap sameNameIds(const SameNameFilesRequest &request);
    // Overwrites the documents through `url`, the lists in a JSON body; the
    // answer comes as an upload's, tagged by the guid.
    static void overwrite(const QString &url, const SameNameFilesRequest &request);
    // Deletes for good: the ids as decimal texts are both the body and the tag.
    static void deleteIds(int type, const QString &url, const QList<qint64> &ids);
    // Decimal text of a number, as the service reads numbers in headers.
    static QString decimal(qint64 value) { return QString::number(value); }
    // The keys of one page of a folder, newest first: the page requests'
    // headers and tag.
    static QVariantMap folderPage(int ownerType, qint64 ownerId, qint64 folderId, int start, int pageSize);
    // The ids as a list of decimal texts, as the service reads id lists.
    static QVariant idTexts(const QList<qint64> &ids);
    // The call tag of a transfer's guid: none for an empty guid.
    // The local files of an upload, one part each.
    static QVariant partsOf(const QStringList &paths) { return QVariantList(paths.cbegin(), paths.cend()); }
    static QVariant guidTag(const QString &guid) { return guid.isEmpty() ? QVariant() : QVariant(guid); }
    static QString flagText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
    // Adds the flag under key as "true" or "false", only when the caller gave it.
    static void insertFlag(QVariantMap &headers, const QString &key, const std::optional<bool> &value)
    {
        if (value)
            headers.insert(key, flagText(*value));
    }
    // "true" or "false" for a params value read as an int.
    static QString flagText(const QVariant &value)
    {
        return value.toInt() != 0 ? QStringLiteral("true") : QStringLiteral("false");
    }

    qint64 nRootId = 0; // the kind's virtual root folder
    int nKind = -1; // the number under which the hub keeps the kind

private:
    ChangeOrder *m_changes = nullptr;
};
