// CUploadFileWidget: the modal dialog through which a member uploads local
// files and folders into a folder of the cloud drive (owner id 0), of a
// project or of a company (optionally read-only), or as the attachments of a
// task (upload type 1) or of a bookkeeping entry (upload type 2).
//
// Each picked or dropped path becomes a row (CUpLoadFileItem) and an entry
// of the upload queue (UploadEntry). A folder is first packed into a zip in
// the user's cache folder by the dialog's packer; the zip is removed when
// its upload ends, when its row is deleted and when the dialog closes. On
// "开始上传" the queue is sent one entry at a time through the document hub,
// the task manager or the bookkeeping manager. Only one entry is in flight:
// a reply or a failure for it moves the queue on; anything else (a reply for
// no queued entry, a second "开始上传") sends nothing.
//
// Threads: the dialog lives on the GUI thread. The packer runs on a thread
// of its own and reports by a queued signal; the web service's progress and
// failures and the hub's replies arrive queued. The dialog takes no lock.
#pragma once

#include <widgets/transfers/uploadentry.h>

#include <core/records/documentrecords.h>
#include <widgets/controls/cdirnavigatewidget.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace Ui {
class CUploadFileWidget;
}
class CCompresser;
class CUpLoadFileItem;
class QListWidgetItem;

class CUploadFileWidget : public CUserDialog
{
    Q_OBJECT
public:
    enum UploadType { DocumentUpload = 0, TaskAttachment = 1, EntryAttachment = 2 };

    static constexpr int kGuidRole = Qt::UserRole + 14; // 270
    static constexpr int kPathRole = Qt::UserRole + 12; // 268
    static constexpr int kFolderRole = Qt::UserRole + 6; // 262
    static constexpr int kDefaultLimit = 50;
    static constexpr int kAttachmentLimit = 10;

    explicit CUploadFileWidget(QWidget *parent = nullptr);
    ~CUploadFileWidget() override;

    // Set-up by the opener, right after the dialog is shown.
    void setParentFolder(qint64 folderId);
    void setProjectFolder(qint64 ownerId, qint64 folderId);
    void setTargetId(qint64 id);
    void setUploadType(int type);
    void setFolderUpload(bool allowed);
    void setRemainingCount(int count);
    void setReadOnlyUpload();
    void setPathText(const QList<DirPathNode> &path);
    void setUnusedOption(int option);

    // Checks and queues the paths in order (picked or dropped).
    void addFiles(const QStringList &paths);

    const QList<UploadEntry> &queue() const { return m_queue; }
    CUpLoadFileItem *rowAt(int row) const;
    int rowCount() const;
    int documentKind() const { return m_documentKind; }

    // Reached by explicit connections only (plain functions, so that the
    // form's by-name wiring does not call them a second time).
    void on_pushButton_clicked();
    void on_btnMin_clicked();

signals:
    void signal_close();

public slots:
    void onBtnSelectFileClicked();
    void onDoubleClick();
    void onDropFiles(const QStringList &files);
    void onBtnOkClicked();
    void onBtnCloseClicked();
    void onCloseSelectOk();
    void onDeleteItem(int row);
    void onDeleteSelectOk();
    void onControlClickedItem(const QVariantMap &map);
    void onControlCoverItem(const QVariantMap &map);
    void onRenameUploadItem(const QVariantMap &map);
    void onReUploadItem(const QVariantMap &map);
    void onCompressFinished(const QString &guid);
    void onResponseUploadDoc(const QVariant &tag, const QVariant &data);
    void onResponseUploadProgress(const QString &guid, qint64 bytesSent, qint64 bytesTotal);
    void onResponseUpLoadException(const QString &guid);
    void onResponseUpLoadFileNotExistException(const QString &guid);
    void onShowNarmal();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    // A request of an attachment upload ended without an answer.

private:
    void addItemRow(const UploadEntry &entry);
    void applyUploadResult(const QVariantMap &map);
    void uploadNext(const QString &key);
    // Sends the head of the queue unless one is in flight, it is being
    // packed or the upload has not been started.
    void sendHead();
    void sendEntry(const UploadEntry &entry);
    void failRow(const QString &guid, int state);
    void applyButtonsRule();
    void enableAdding();
    void showPageForRows();
    // Queues the packing of `folder` for a new entry; returns the entry.
    UploadEntry packFolder(const QString &folder, const QString &name);
    // Removes the queue entry of `guid` (and its zip); true when one was there.
    bool removeEntry(const QString &guid);
    void discardZip(const UploadEntry &entry);
    int rowOfGuid(const QString &guid, bool skipUploaded) const;

    std::unique_ptr<Ui::CUploadFileWidget> ui;
    int m_uploadType = DocumentUpload;
    qint64 m_ownerId = 0;
    qint64 m_folderId = 0;
    bool m_foldersAllowed = true;
    bool m_readOnlyUpload = false;
    int m_documentKind = 1;
    QList<UploadEntry> m_queue;
    int m_pendingRow = -1;
    int m_shownLimit = kDefaultLimit;
    int m_addLimit = kDefaultLimit;
    CCompresser *m_packer = nullptr;
    // The entry whose request is under way, empty when none.
    QString m_inFlight;
    // "开始上传" was pressed and the queue has not run empty since.
    bool m_started = false;
    // guid -> the folder its zip is packed from, to pack it again on retry.
    QHash<QString, QString> m_folderSources;
    // Folders uploaded again: sent as soon as their zip is written.
    QSet<QString> m_sendWhenPacked;
    // Zips of deleted rows still being packed, removed once written.
    QHash<QString, QString> m_abandonedZips;
};
