// COwnerDocPage: the documents page of an owner of documents (a project or a
// company): one folder at a time under the path bar, the tool row (recycle
// bin, refresh, new, upload with its read-only variant, the merge area) and every operation
// of the list's bar. The project tab and the company page are this page with
// their owner's record, list, page tag and dialog modes.
//
// The page never fills its list inside the hub's answer to a folder page:
// that answer marks a refill, and the next paint refills the list (and the
// path) from the hub's cache; a change in the shown folder (a new folder,
// an upload) has the list take the cache at once. Answers for any other
// folder are ignored. The checks of a selection carry the page's tag, and
// their answers continue an operation only while the page shows and only on
// the documents that were checked when it asked. GUI thread only; the hub's
// answers arrive queued and its caches are read through its copying
// accessors.
#pragma once

#include <core/records/taskbo.h>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class CCreateFileWidget;
class CDirNavigateWidget;
class COwnerDocExplorer;
class QPushButton;

class COwnerDocPage : public QWidget
{
    Q_OBJECT
public:
    // What makes the page a project's or a company's.
    struct Setup
    {
        int pageTag = 0; // the tag of the selection checks
        int recycleKind = 13; // the recycle bin's list kind
        int moveMode = 1; // the move dialog's mode
        int permissionOwnerKind = 0; // the permission dialog's owner kind
        QString newTitle; // the new-document chooser's root title
        // Where the new-document chooser opens: below the button, 5 pixels
        // to its left, or (the company page) centred lower left of it.
        bool chooserBelowLeft = false;
        bool readOnlyUploadShowsPath = true; // the read-only upload dialog names the folder
        int downloadFlightX = 240; // where a download's icon starts its flight
    };
    // The hub's document kind of project and company documents.
    static constexpr int kDocKind = 0;

    COwnerDocPage(COwnerDocExplorer *list, const Setup &setup, QWidget *parent = nullptr);
    ~COwnerDocPage() override;

    qint64 ownerId() const { return m_ownerId; }
    qint64 rootFolderId() const { return m_rootFolderId; }
    qint64 currentFolderId() const { return m_currentFolderId; }
    bool isAdmin() const { return m_admin; }
    COwnerDocExplorer *explorer() const { return m_list; }
    CDirNavigateWidget *pathBar() const { return m_pathBar; }
    QPushButton *toolButton(const QString &name) const;
    // 0 waiting for the shown folder, 1 rows shown, 2 the folder is empty.
    int shownState() const;
    // Opens a document of the owner once the hub names its folder.
    void loadDocuments(qint64 documentId);
    // Asks again for the shown folder's page that did not come, as "重试"
    // does; nothing when the last request of the folder was answered.
    void retryFailedLoad();
    // Whether no file below the folder, as far as the hub has it, is locked;
    // a folder the hub does not know is not free. A parent chain that comes
    // back on itself ends the walk (a folder is examined once).
    static bool isFolderFreeOfLocks(qint64 folderId);

public slots:
    void onBtnClicked(int operation);
    void reloadCurrentFolder();
    void onDirPathClicked(qlonglong folderId);
    void onFileDbClicked(qlonglong id);
    // "合并区": the merge area of the owner.
    void onMergeAreaClicked();

protected:
    // Hands the page an owner: back to its top folder, asked again.
    void setOwner(qint64 id);
    // The owner's cached record, false when it is not cached.
    virtual bool ownerRecord(TaskBo &out) const = 0;
    // The owner's record changed in its manager.
    void onOwnerDetail(qint64 id);
    void reloadOwner();
    // A button added to the tool row before the recycle bin.
    QPushButton *addToolButton(const QString &name, const QString &text);

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onFileToPdf(qlonglong id);
    void onOnlyDbClicked(qlonglong id);
    void onReachedBottom();
    void onResponseGetProjectDoc(qlonglong folderId);
    void onResponseGetDocment(qlonglong folderId);
    void onResponseDeleteDocment(qlonglong folderId);
    void onResponseMoveDocument(qlonglong id, bool ok);
    void onResponseCopyTo(const QVariant &tag, const QVariant &data);
    void onResponseGetFolderPath(qlonglong id);
    void onResponseUpdateLockStatus(qlonglong id, int lock);
    void onResponseUpdateDocStatus(qlonglong id, int status);
    void onResponseUpdateDocPerm(qlonglong id);
    void onResponseCheckCopyFiles(int ywid, int tag, bool ok);
    void onResponseCheckContainsOther(int ywid, int tag, bool ok);
    void onCheckRefused(int ywid, int tag, const QString &message);
    void onRenameFinished(const QVariant &map);
    void onShowGroupSetting(qlonglong id);
    void onResponseEditPermission(const QVariant &tag, const QString &message);
    void onNewClicked();
    void onUploadClicked();
    void onReadOnlyUploadClicked();
    void onRecycleBinClicked();

private:
    void requestFirstPage();
    void refreshPath();
    void refill();
    QList<qint64> selectedIds(QPoint *top = nullptr) const;
    void continueChecked(int ywid, const QList<qint64> &ids);
    void continueDelete(const QList<qint64> &ids);
    void deleteIfUnlocked(const QList<qint64> &ids);
    void continueMove(const QList<qint64> &ids);
    void openUpload(bool readOnly);

    COwnerDocExplorer *m_list;
    CDirNavigateWidget *m_pathBar;
    QWidget *m_toolRow;
    QPushButton *m_readOnlyButton;
    QPushButton *m_uploadButton;
    QPushButton *m_newButton;
    Setup m_setup;
    qint64 m_ownerId = 0;
    qint64 m_rootFolderId = 0;
    qint64 m_currentFolderId = 0;
    qint64 m_pendingDocument = 0;
    bool m_refillPending = true;
    bool m_pathPending = false;
    bool m_waiting = false;
    // Where the page that failed to load started (0: the first page).
    int m_failedStart = 0;
    // The shown folder's last page did not come: its failure row shows.
    bool m_loadFailed = false;
    bool m_admin = false;
    QRect m_readOnlyArea;
    // The ids each check was sent for, by its operation code.
    QHash<int, QList<qint64>> m_copyChecks;
    QHash<int, QList<qint64>> m_otherChecks;
    QPointer<CCreateFileWidget> m_newChooser;
};
