/*
 * Takes picked or dropped files and folders, shows a row for each and uploads them one at a time.
 * Each queue entry shares a guid with its row, and that guid ties packer reports, progress,
 * replies and failures to them. Folders are zipped on the packer's thread before they can be sent.
 * sendHead starts the first entry and notes it as in flight; a reply or failure removes the entry
 * and sends the next, while its row stays to show the outcome. The upload type decides which
 * manager takes the request.
 */
#include "cuploadfilewidget.h"
#include "ui_cuploadfilewidget.h"

#include <widgets/transfers/cuploadfileitem.h>

#include <core/formathelpers.h>
#include <data/business/cexpensemanager.h>
#include <data/dataconstants.h>
#include <data/documents/ccompresser.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/cuploader.h>
#include <data/documents/documenthelpers.h>
#include <documents/docsavehelpers.h>
#include <documents/logcategories.h>
#include <platform/windowlooks/translucency.h>
#include <projects/csummarymanager.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QFile>
#include <QFileInfo>
#include <QListWidgetItem>
#include <QPainter>
#include <QUuid>

#include <cmath>

namespace {

constexpr int kRowHeight = 58;

QString newGuid()
{
    return QUuid::createUuid().toString();
}

// Replace and keep-both act on the existing document with the new file.
SameNameFilesRequest sameNameRequest(const QVariantMap &row)
{
    SameNameFilesRequest request;
    request.guid = row.value(QStringLiteral("guid")).toString();
    request.arcIds = {row.value(QStringLiteral("arcId")).toLongLong()};
    request.spaceFileIds = {row.value(QStringLiteral("spaceFileId")).toLongLong()};
    return request;
}

} // namespace

CUploadFileWidget::CUploadFileWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CUploadFileWidget)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog);
    translucency::makeTranslucent(this);
    setModal(true);

    // Page 1 is the one for an empty list and page 0 holds the rows, as in showPageForRows.
    ui->stackedWidget->setCurrentIndex(1);
    ui->btnMin->hide();
    applyButtonsRule();

    m_packer = new CCompresser;
    // The packer has no parent and deletes itself when its thread ends, so it can outlive the
    // dialog while it finishes a zip.
    connect(m_packer, &QThread::finished, m_packer, &QObject::deleteLater);
    m_packer->start(QThread::InheritPriority);

    // Enter starts the upload, as 开始上传 does (and does nothing while it
    // is disabled). No other button takes Enter when it has the keyboard:
    // after a pick the keyboard rests on 添加文件, and Enter there opened the
    // picker again.
    for (QPushButton *button : {ui->btnMin, ui->btnClose, ui->pushButton, ui->btnSelectFile})
        button->setAutoDefault(false);
    ui->btnImport->setDefault(true);
    connect(ui->btnClose, &QPushButton::clicked, this, &CUploadFileWidget::onBtnCloseClicked);
    connect(ui->btnImport, &QPushButton::clicked, this, &CUploadFileWidget::onBtnOkClicked);
    connect(ui->btnSelectFile, &QPushButton::clicked, this, &CUploadFileWidget::onBtnSelectFileClicked);
    connect(ui->pushButton, &QPushButton::clicked, this, &CUploadFileWidget::on_pushButton_clicked);
    connect(ui->listWidget, &CListWidget::signal_dropFiles, this, &CUploadFileWidget::onDropFiles);
    connect(ui->tipInfoWidget, &CDragWidget::signal_dropFiles, this, &CUploadFileWidget::onDropFiles);
    connect(ui->tipInfoWidget, &CDragWidget::signal_doubleClick, this, &CUploadFileWidget::onDoubleClick);
    // Queued, so the slot runs later from the dialog's own event loop and not inside the packer's
    // emit.
    connect(m_packer, &CCompresser::signal_response_finish, this, &CUploadFileWidget::onCompressFinished,
        Qt::QueuedConnection);

    // The uploader and the managers below are shared objects, so reports on uploads started
    // elsewhere arrive here too. The slots sort them out by guid and leave the queue alone when
    // none matches.
    CUpLoader *uploads = CUpLoader::instance();
    connect(uploads, &CUpLoader::signal_uploadProgress, this, &CUploadFileWidget::onResponseUploadProgress);
    connect(uploads, &CUpLoader::signal_uploadFailed, this, &CUploadFileWidget::onResponseUpLoadException);
    connect(uploads, &CUpLoader::signal_uploadFileMissing, this,
        &CUploadFileWidget::onResponseUpLoadFileNotExistException);
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_response_uploaddoc, this,
        &CUploadFileWidget::onResponseUploadDoc);
    connect(CSummaryManager::instance(), &CSummaryManager::signal_response_uploaddoc, this,
        &CUploadFileWidget::onResponseUploadDoc);
    connect(CExpenseManager::instance(), &CExpenseManager::signal_response_uploadzmlocalfile, this,
        &CUploadFileWidget::onResponseUploadDoc);
}

CUploadFileWidget::~CUploadFileWidget()
{
    // However the dialog goes, no zip of its own stays behind: those still
    // being packed are removed once the packer has let go of them.
    QStringList packing = m_abandonedZips.values();
    for (const UploadEntry &entry : qAsConst(m_queue)) {
        if (entry.isFolder != 1)
            continue;
        if (entry.packing)
            packing.append(entry.path);
        else
            QFile::remove(entry.path);
    }
    if (!packing.isEmpty()) {
        // The packer is the receiver and the paths are copied into the lambda, so the clean-up
        // still runs after the dialog is gone. It is connected before stop(), so that the end of
        // the thread cannot be missed.
        connect(m_packer, &QThread::finished, m_packer, [packing] {
            for (const QString &zip : packing)
                QFile::remove(zip);
        });
    }
    m_packer->stop();
}

// --- set-up

void CUploadFileWidget::setParentFolder(qint64 folderId)
{
    m_folderId = folderId;
    // Owner 0 selects the member's drive: onBtnOkClicked derives the document kind from it.
    m_ownerId = 0;
}

void CUploadFileWidget::setProjectFolder(qint64 ownerId, qint64 folderId)
{
    m_ownerId = ownerId;
    m_folderId = folderId;
}

void CUploadFileWidget::setTargetId(qint64 id)
{
    m_ownerId = id;
}

void CUploadFileWidget::setUploadType(int type)
{
    m_uploadType = type;
}

void CUploadFileWidget::setFolderUpload(bool allowed)
{
    m_foldersAllowed = allowed;
    ui->label_8->setText(
        allowed ? QStringLiteral("单个文件（夹）请勿超过500MB") : QStringLiteral("单个文件请勿超过500MB"));
}

void CUploadFileWidget::setRemainingCount(int count)
{
    // The two limits differ on purpose of use: m_shownLimit is the number named in messages,
    // m_addLimit the one the queue is held to. With a count of 3 the queue takes three entries,
    // while the message still names the full attachment limit.
    m_shownLimit = kAttachmentLimit;
    m_addLimit = count;
}

void CUploadFileWidget::setReadOnlyUpload()
{
    m_readOnlyUpload = true;
    ui->label_7->setFixedHeight(50);
    ui->label_7->setText(
        QStringLiteral("你的文件将以只读模式共享给项目成员\n上传以后你仍然可以通过文件的“权限”"
                       "按钮进行只读设置"));
    ui->label_8->setText(
        QStringLiteral("还未上传任何文件，点击或将文件拖拽至此上传！\n支持文件、图片、音视频格式，"
                       "单个文件\\文件夹不能超过500MB"));
    ui->label->setText(QStringLiteral("只读上传"));
}

void CUploadFileWidget::setPathText(const QList<DirPathNode> &path)
{
    ui->widget_7->setPath(path, 600);
}

void CUploadFileWidget::setUnusedOption(int option)
{
    Q_UNUSED(option)
}

// --- picking and adding

void CUploadFileWidget::onBtnSelectFileClicked()
{
    const QStringList files = selectLocalFiles(this);
    if (files.isEmpty())
        return;
    addFiles(files);
    showPageForRows();
}

void CUploadFileWidget::on_pushButton_clicked()
{
    onBtnSelectFileClicked();
}

void CUploadFileWidget::onDoubleClick()
{
    // Double-clicking opens the picker only while there are no rows.
    if (ui->listWidget->count() == 0)
        onBtnSelectFileClicked();
}

void CUploadFileWidget::onDropFiles(const QStringList &files)
{
    addFiles(files);
    showPageForRows();
}

// Checks each path and adds a row and a queue entry for those accepted. Check results 1 and 3 are
// remembered and told once after the loop, so ten refused files raise one warning; other non-zero
// results are skipped without a word.
void CUploadFileWidget::addFiles(const QStringList &paths)
{
    bool refused = false;
    bool emptyFolder = false;
    for (const QString &picked : paths) {
        const int check = checkUploadFileType(picked);
        if (check == 1) {
            emptyFolder = true;
            continue;
        }
        if (check == 3) {
            refused = true;
            continue;
        }
        if (check != 0)
            continue;
        QFileInfo info(picked);
        if (!m_foldersAllowed && info.isDir()) {
            CTools::showTip(QStringLiteral("不支持文件夹上传"));
            // Ends the whole batch: paths after this one are not looked at, those already added
            // stay.
            return;
        }
        // Measured against the queue and not the rows, so entries whose upload has ended no longer
        // count.
        if (m_queue.size() >= m_addLimit) {
            CTools::showTip(QStringLiteral("添加的文件过多，单次窗口最多只能添加%1个文件").arg(m_shownLimit));
            return;
        }
        // For a link the target is what gets sent, while the row keeps the name the user picked.
        const QString path = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
        const QString name = QFileInfo(picked).fileName();
        UploadEntry entry;
        if (QFileInfo(path).isDir()) {
            entry = packFolder(path, name);
        } else {
            entry.name = name;
            entry.path = path;
            entry.guid = newGuid();
        }
        addItemRow(entry);
        m_queue.append(entry);
        // The packer is started last, when the row and the entry that its report looks up by guid
        // both exist.
        if (entry.isFolder == 1)
            m_packer->addTask(entry.guid, entry.path, m_folderSources.value(entry.guid));
    }
    if (refused) {
        auto *warn = qobject_cast<CWarnWidget *>(
            ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("提示"), this));
        if (warn)
            warn->setMessage(QStringLiteral(
                "不允许上传exe,bat,msi,sh等类型的文件，单个文件(夹)\n最大为500MB。并且单次最多上传%1个文件")
                                 .arg(m_shownLimit));
    }
    if (emptyFolder)
        CTools::showTip(QStringLiteral("暂不支持空文件夹上传！"));
}

// Only prepares the entry: it picks a guid whose zip path is still free and marks the entry as
// packing. The caller hands the work to the packer.
UploadEntry CUploadFileWidget::packFolder(const QString &folder, const QString &name)
{
    UploadEntry entry;
    entry.isFolder = 1;
    entry.name = name;
    entry.packing = true;
    // The zip goes to the user's cache folder, never beside the user's own
    // files: those may be read-only, and a zip left there would litter them.
    do {
        entry.guid = newGuid();
        entry.path = CUpLoader::zipPathFor(folder, entry.guid);
    } while (QFile::exists(entry.path));
    // The source folder is remembered beyond the upload, because a retry has to pack it again.
    m_folderSources.insert(entry.guid, folder);
    return entry;
}

void CUploadFileWidget::addItemRow(const UploadEntry &entry)
{
    // The count before the item is added is the new row's 0-based index; onDeleteSelectOk
    // renumbers the rows after a removal.
    auto *row = new CUpLoadFileItem(ui->listWidget->count(), this);
    row->setUploadEntry(entry);
    // A file without a suffix is a file of no known type, not a folder.
    const QString suffix = QFileInfo(entry.path).suffix();
    // Icon type 0 is used for a folder and 1 for a file without a suffix.
    row->setFileIcon(entry.isFolder == 1 ? 0 : (suffix.isEmpty() ? 1 : fileTypeOfSuffix(suffix)));
    row->setFileName(entry.name);
    row->setState(CUpLoadFileItem::Waiting);
    if (entry.isFolder == 1)
        row->setState(CUpLoadFileItem::Packing);

    auto *item = new QListWidgetItem;
    // The item holds the guid too, so rowOfGuid can find a row without asking its widget.
    item->setData(kFolderRole, entry.isFolder);
    item->setData(kPathRole, entry.path);
    item->setData(kGuidRole, entry.guid);
    item->setSizeHint(QSize(row->width(), kRowHeight));
    ui->listWidget->addItem(item);
    ui->listWidget->setItemWidget(item, row);

    connect(row, &CUpLoadFileItem::signal_controlclickeditem, this, &CUploadFileWidget::onControlClickedItem);
    connect(row, &CUpLoadFileItem::signal_controlCoveritem, this, &CUploadFileWidget::onControlCoverItem);
    connect(row, &CUpLoadFileItem::signal_renameUploadItem, this, &CUploadFileWidget::onRenameUploadItem);
    connect(row, &CUpLoadFileItem::signal_reUploadItem, this, &CUploadFileWidget::onReUploadItem);
}

CUpLoadFileItem *CUploadFileWidget::rowAt(int row) const
{
    QListWidgetItem *item = ui->listWidget->item(row);
    return item ? qobject_cast<CUpLoadFileItem *>(ui->listWidget->itemWidget(item)) : nullptr;
}

int CUploadFileWidget::rowCount() const
{
    return ui->listWidget->count();
}

// Gives the index of the row with this guid, or -1. With skipUploaded a row already uploaded also
// gives -1, so that late progress or a late failure does not overwrite its final state.
int CUploadFileWidget::rowOfGuid(const QString &guid, bool skipUploaded) const
{
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        if (ui->listWidget->item(i)->data(kGuidRole).toString() != guid)
            continue;
        CUpLoadFileItem *row = rowAt(i);
        if (skipUploaded && row && row->state() == CUpLoadFileItem::Uploaded)
            return -1;
        return i;
    }
    return -1;
}

void CUploadFileWidget::showPageForRows()
{
    ui->stackedWidget->setCurrentIndex(ui->listWidget->count() > 0 ? 0 : 1);
}

// Locks starting and adding while the queue holds anything, and turns the close button's hint into
// one for cancelling. It reads the queue as it is now, so it has to run after the queue has
// changed.
void CUploadFileWidget::applyButtonsRule()
{
    const bool idle = m_queue.isEmpty();
    ui->btnImport->setEnabled(idle);
    ui->btnSelectFile->setEnabled(idle);
    ui->btnClose->setToolTip(idle ? QStringLiteral("关闭") : QStringLiteral("全部取消上传"));
    ui->btnMin->hide();
}

// Opens the buttons whatever the queue holds, unlike applyButtonsRule: entries that have been
// packed but not started still need the start button.
void CUploadFileWidget::enableAdding()
{
    ui->btnImport->setEnabled(true);
    ui->btnSelectFile->setEnabled(true);
    ui->btnClose->setToolTip(QStringLiteral("关闭"));
}

// --- sending

void CUploadFileWidget::onBtnOkClicked()
{
    if (m_queue.isEmpty()) {
        CTools::showTip(QStringLiteral("请选择上传文件"));
        return;
    }
    applyButtonsRule();
    // The head is under way: nothing more to start.
    if (!m_inFlight.isEmpty())
        return;
    // Looks for the first row that is packing or waiting and passes over finished and failed ones.
    // A packing row unlocks the buttons again and asks the user to wait; a waiting one is shown as
    // uploading.
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        CUpLoadFileItem *row = rowAt(i);
        if (!row)
            continue;
        if (row->state() == CUpLoadFileItem::Packing) {
            enableAdding();
            CTools::showTip(QStringLiteral("正在压缩,请稍后..."));
            break;
        }
        if (row->state() == CUpLoadFileItem::Waiting) {
            row->setState(CUpLoadFileItem::Uploading);
            break;
        }
    }
    // Kind 1 is the member's drive, chosen by owner 0; any other owner gives kind 0. sendEntry and
    // onControlCoverItem use the result.
    if (m_uploadType == DocumentUpload)
        m_documentKind = m_ownerId == 0 ? 1 : 0;
    m_started = true;
    sendHead();
}

void CUploadFileWidget::sendHead()
{
    // One request at a time: a second one for the same entry would upload
    // its file twice.
    if (!m_started || !m_inFlight.isEmpty() || m_queue.isEmpty())
        return;
    // A copy, not a reference: the missing-file path below removes this entry from the queue while
    // its guid is still being used.
    const UploadEntry head = m_queue.first();
    if (head.packing)
        return;
    // A missing file fails its row, and uploadNext then calls sendHead again. A run of missing
    // files is worked off this way until one exists or the queue is empty.
    if (!QFile::exists(head.path)) {
        onResponseUpLoadFileNotExistException(head.guid);
        return;
    }
    // Noted before the request goes out, so a report that comes back during the call already finds
    // the entry in flight.
    m_inFlight = head.guid;
    sendEntry(head);
}

void CUploadFileWidget::sendEntry(const UploadEntry &entry)
{
    // Both attachment types send the same request and differ only in the manager that takes it.
    // They use the owner alone; the folder id matters only for document uploads below.
    if (m_uploadType == TaskAttachment || m_uploadType == EntryAttachment) {
        LocalArcUpload upload;
        upload.guid = entry.guid;
        upload.ownerId = m_ownerId;
        upload.paths = QStringList {entry.path};
        upload.isFolder = entry.isFolder != 0;
        upload.allowSameTitle = true;
        upload.autoRename = true;
        if (m_uploadType == TaskAttachment)
            CSummaryManager::instance()->uploadLocalArc(upload);
        else
            CExpenseManager::instance()->requestUploadLocalArc(upload);
        return;
    }
    UploadFilesRequest request;
    request.guid = entry.guid;
    request.paths = QStringList {entry.path};
    request.parentId = m_folderId;
    request.isFolder = entry.isFolder != 0;
    // The drive request goes without an owner id; only kind 0 names one.
    if (m_documentKind == 0) {
        request.taskId = m_ownerId;
        // The page names the flag only for a read-only upload.
        if (m_readOnlyUpload)
            request.readOnly = true;
    }
    CDocumentCenter::instance()->uploadLocalFiles(m_documentKind, request);
}

void CUploadFileWidget::onResponseUploadDoc(const QVariant &tag, const QVariant &data)
{
    if (data.userType() != QMetaType::QVariantList) {
        qCDebug(lcUpload) << "获取项目文档数据格式错误!";
        return;
    }
    const QString guid = tag.toString();
    const QVariantList list = data.toList();
    for (const QVariant &element : list) {
        if (element.userType() != QMetaType::QVariantMap)
            continue;
        QVariantMap map = element.toMap();
        // The tag of the reply is the entry's guid. It is put into each element so that
        // applyUploadResult can find the row and the row keeps it with its data.
        map.insert(QStringLiteral("guid"), guid);
        applyUploadResult(map);
    }
    // The reply ends the request even when it reports a name clash: the entry leaves the queue,
    // the next one starts and the row waits for the user's choice.
    uploadNext(guid);
    applyButtonsRule();
}

// Turns one element of a reply into a row state. No "exists" key, or "exists" false, means
// uploaded. If it is true, privType decides: any value but -1 offers the same-name choices for the
// project or the drive, while -1 in a project shows that the user lacks the right.
void CUploadFileWidget::applyUploadResult(const QVariantMap &map)
{
    const int rowIndex = rowOfGuid(map.value(QStringLiteral("guid")).toString(), false);
    if (rowIndex < 0)
        return;
    CUpLoadFileItem *row = rowAt(rowIndex);
    if (!row)
        return;
    if (row->isRenaming())
        row->setRenaming(false);
    // Uploaded is final; a repeated reply does not take the row back to a name clash.
    if (row->state() == CUpLoadFileItem::Uploaded)
        return;
    const int privType = map.value(QStringLiteral("privType")).toInt();
    QListWidgetItem *item = ui->listWidget->item(rowIndex);
    if (!map.contains(QStringLiteral("exists"))) {
        row->setState(CUpLoadFileItem::Uploaded);
        ui->listWidget->scrollToItem(item, QAbstractItemView::PositionAtTop);
        return;
    }
    const bool exists = map.value(QStringLiteral("exists")).toBool();
    if (exists && privType != -1) {
        row->setState(m_ownerId != 0 ? CUpLoadFileItem::SameNameInProject : CUpLoadFileItem::SameNameInDrive);
        row->setItemData(map);
        return;
    }
    if (exists) {
        if (m_ownerId != 0) {
            row->setItemData(map);
            row->setState(CUpLoadFileItem::SameNameNoRight);
        }
        return;
    }
    row->setItemData(map);
    row->setState(CUpLoadFileItem::Uploaded);
    ui->listWidget->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void CUploadFileWidget::uploadNext(const QString &key)
{
    // A reply or failure of no queued entry (a replace, a keep-both, one
    // caused elsewhere) leaves the queue alone.
    if (!removeEntry(key))
        return;
    // Only the entry in flight frees the slot. A folder further back whose zip failed also passes
    // through here and must not let a second upload start beside the running one.
    if (m_inFlight == key)
        m_inFlight.clear();
    // Once the queue has drained, files added later wait for the start button again.
    if (m_queue.isEmpty())
        m_started = false;
    sendHead();
}

// Takes the entry out by guid wherever it stands, discards its zip and forgets a pending automatic
// send. The result tells whether the guid was queued at all.
bool CUploadFileWidget::removeEntry(const QString &guid)
{
    for (int i = 0; i < m_queue.size(); ++i) {
        if (m_queue.at(i).guid != guid)
            continue;
        discardZip(m_queue.takeAt(i));
        m_sendWhenPacked.remove(guid);
        return true;
    }
    return false;
}

void CUploadFileWidget::discardZip(const UploadEntry &entry)
{
    // The path of a plain entry is the user's own file and must not be deleted; only zips made for
    // this dialog go further.
    if (entry.isFolder != 1)
        return;
    // A zip still being written is removed once the packer reports it.
    if (entry.packing && !m_packer->removeTask(entry.guid))
        m_abandonedZips.insert(entry.guid, entry.path);
    else
        QFile::remove(entry.path);
}

void CUploadFileWidget::onResponseUploadProgress(const QString &guid, qint64 bytesSent, qint64 bytesTotal)
{
    const int rowIndex = rowOfGuid(guid, true);
    if (CUpLoadFileItem *row = rowIndex >= 0 ? rowAt(rowIndex) : nullptr)
        row->setProgress(bytesSent, bytesTotal);
}

// Marks the row first and then moves the queue on, since uploadNext may already start the next
// entry. The button rule comes last, when the queue has its new length.
void CUploadFileWidget::failRow(const QString &guid, int state)
{
    const int rowIndex = rowOfGuid(guid, true);
    if (CUpLoadFileItem *row = rowIndex >= 0 ? rowAt(rowIndex) : nullptr)
        row->setState(state);
    uploadNext(guid);
    applyButtonsRule();
}

void CUploadFileWidget::onResponseUpLoadException(const QString &guid)
{
    failRow(guid, CUpLoadFileItem::Failed);
}

void CUploadFileWidget::onResponseUpLoadFileNotExistException(const QString &guid)
{
    failRow(guid, CUpLoadFileItem::FileMissing);
}

void CUploadFileWidget::onCompressFinished(const QString &guid)
{
    // The entry was removed while its zip was being written; now that the packer has let go, the
    // file can be deleted.
    if (m_abandonedZips.contains(guid)) {
        QFile::remove(m_abandonedZips.take(guid));
        return;
    }
    // Iterates by reference, because the packing flag has to change in the queue itself: sendHead
    // holds back an entry while it is set.
    for (UploadEntry &entry : m_queue) {
        if (entry.guid != guid)
            continue;
        entry.packing = false;
        if (!QFile::exists(entry.path)) {
            // Nothing to send: the row fails now rather than when its turn comes.
            failRow(guid, CUpLoadFileItem::Failed);
            // failRow has applied the button rule, which locks the buttons if other entries
            // remain; with nothing in flight the user must be able to start them.
            if (m_inFlight.isEmpty())
                enableAdding();
            // Must leave here: failRow has removed the entry from the list this loop runs over.
            return;
        }
        break;
    }
    const int rowIndex = rowOfGuid(guid, false);
    if (CUpLoadFileItem *row = rowIndex >= 0 ? rowAt(rowIndex) : nullptr) {
        if (row->state() == CUpLoadFileItem::Packing)
            row->setState(CUpLoadFileItem::Waiting);
    }
    // Only a folder packed again for a retry is in this set, and it is sent without another click.
    // A folder packed for the first time goes on to enableAdding and waits for the start button.
    if (m_sendWhenPacked.remove(guid)) {
        if (CUpLoadFileItem *row = rowIndex >= 0 ? rowAt(rowIndex) : nullptr)
            row->setState(CUpLoadFileItem::Uploading);
        sendHead();
        return;
    }
    enableAdding();
}

// --- row buttons

void CUploadFileWidget::onControlClickedItem(const QVariantMap &map)
{
    const int state = map.value(QStringLiteral("state")).toInt();
    const int index = map.value(QStringLiteral("index")).toInt();
    switch (state) {
    case CUpLoadFileItem::Uploading:
    case CUpLoadFileItem::Waiting:
    case CUpLoadFileItem::SameNameNoRight:
    case CUpLoadFileItem::Failed:
    case CUpLoadFileItem::FileMissing:
        onDeleteItem(index);
        break;
    case CUpLoadFileItem::SameNameInProject:
    case CUpLoadFileItem::SameNameInDrive:
        m_pendingRow = index;
        onDeleteSelectOk();
        break;
    default:
        break;
    }
}

void CUploadFileWidget::onDeleteItem(int row)
{
    // Kept in a member because the confirmation arrives later through a signal that carries no
    // row.
    m_pendingRow = row;
    auto *warn = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("提醒"), this));
    if (!warn)
        return;
    warn->setMessage(QStringLiteral("上传还未完成，确定要删除任务？"));
    connect(warn, &CWarnWidget::signal_okclicked, this, &CUploadFileWidget::onDeleteSelectOk);
}

// Removes the pending row, its upload and its queue entry. The index is reset to -1 at the end, so
// a second confirmation finds no item and does nothing.
void CUploadFileWidget::onDeleteSelectOk()
{
    QListWidgetItem *item = m_pendingRow >= 0 ? ui->listWidget->item(m_pendingRow) : nullptr;
    if (!item)
        return;
    const QString guid = item->data(kGuidRole).toString();
    // Remembered now, since the flag is cleared before the abort but the next upload may start
    // only after the row and the entry are gone.
    const bool wasInFlight = m_inFlight == guid;
    if (wasInFlight)
        m_inFlight.clear();
    CUpLoader::instance()->abort(guid);
    removeEntry(guid);
    if (qobject_cast<CUpLoadFileItem *>(ui->listWidget->itemWidget(item)))
        ui->listWidget->removeItemAndWidget(item);
    if (m_queue.isEmpty()) {
        m_started = false;
        enableAdding();
    }
    // Rows report their own index with a click, so it must match the list again: after row 1 of
    // four is removed, the old rows 2 and 3 become 1 and 2.
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        if (CUpLoadFileItem *row = rowAt(i))
            row->setIndex(i);
    }
    m_pendingRow = -1;
    showPageForRows();
    // The cancelled request's report finds no entry; the queue goes on here.
    if (wasInFlight)
        sendHead();
}

// Replaces the existing document. The entry left the queue when the clash was reported, so this
// request runs beside the queue and uses the document kind fixed when the upload was started.
void CUploadFileWidget::onControlCoverItem(const QVariantMap &map)
{
    const int state = map.value(QStringLiteral("state")).toInt();
    if (state != CUpLoadFileItem::SameNameInProject && state != CUpLoadFileItem::SameNameInDrive)
        return;
    CDocumentCenter::instance()->coverFiles(m_documentKind, sameNameRequest(map));
}

void CUploadFileWidget::onRenameUploadItem(const QVariantMap &map)
{
    // Keeping both applies only to a project row without the right to replace, hence the fixed
    // kind 0.
    if (map.value(QStringLiteral("state")).toInt() != CUpLoadFileItem::SameNameNoRight || m_ownerId == 0)
        return;
    CDocumentCenter::instance()->keepBothFiles(0, sameNameRequest(map));
}

// Rebuilds the queue entry from the row's data under its old guid, so that later reports still
// find the same row. A plain file is ready to send at once; a folder first goes back to the packer
// with the same zip path.
void CUploadFileWidget::onReUploadItem(const QVariantMap &map)
{
    const QString guid = map.value(QStringLiteral("guid")).toString();
    UploadEntry entry;
    entry.isFolder = map.value(QStringLiteral("type")).toInt();
    entry.path = map.value(QStringLiteral("path")).toString();
    entry.guid = guid;
    // Its zip went with the failed upload: a folder is packed again first.
    const QString folder = m_folderSources.value(guid);
    if (entry.isFolder == 1 && !folder.isEmpty()) {
        entry.packing = true;
        // Set before the task is handed over, so that the packer's report finds it and sends the
        // entry.
        m_sendWhenPacked.insert(guid);
        const int rowIndex = rowOfGuid(guid, false);
        if (CUpLoadFileItem *row = rowIndex >= 0 ? rowAt(rowIndex) : nullptr)
            row->setState(CUpLoadFileItem::Packing);
        m_packer->addTask(guid, entry.path, folder);
    }
    // The retry goes to the front and is sent next. If another entry is in flight, it moves to
    // second place without harm, because its reply is matched by guid and not by position.
    m_queue.prepend(entry);
    m_started = true;
    applyButtonsRule();
    sendHead();
}

// --- closing

void CUploadFileWidget::onBtnCloseClicked()
{
    // Stays true for an empty list, so a dialog without rows closes without asking. A failed row
    // or one with a name clash counts as unfinished.
    bool allDone = true;
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        CUpLoadFileItem *row = rowAt(i);
        if (row && row->state() != CUpLoadFileItem::Uploaded)
            allDone = false;
    }
    if (allDone) {
        emit signal_close();
        close();
        return;
    }
    auto *warn = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("提示")));
    if (!warn)
        return;
    warn->setRichMessage(QStringLiteral("有未完成上传的文件，关闭后将不会保存，确定要<br>退出？")
        + QStringLiteral("<font color = '#999999'>%1</font>").arg(QStringLiteral("（可选择隐藏窗口）")));
    connect(warn, &CWarnWidget::signal_okclicked, this, &CUploadFileWidget::onCloseSelectOk);
}

// Aborts the uploads of all rows, then resets the sending state and empties the queue. With
// m_started false, no report that arrives late can start another entry.
void CUploadFileWidget::onCloseSelectOk()
{
    for (int i = 0; i < ui->listWidget->count(); ++i)
        CUpLoader::instance()->abort(ui->listWidget->item(i)->data(kGuidRole));
    m_inFlight.clear();
    m_started = false;
    // A zip still being written lands in m_abandonedZips here, and the destructor leaves its
    // removal until the packer has finished.
    while (!m_queue.isEmpty())
        discardZip(m_queue.takeFirst());
    emit signal_close();
    close();
}

void CUploadFileWidget::on_btnMin_clicked()
{
    // The minimise button stays hidden.
}

void CUploadFileWidget::onShowNarmal()
{
    // Only reached through the hidden minimise button.
}

void CUploadFileWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(3, 3, width() - 6, height() - 6), Qt::white);
    // Three outlines around the white body, each one pixel further out and fainter: alpha 90 - 40
    // * sqrt(k) gives 90, 50 and 33 for k = 0, 1 and 2. The body's margin of 3 leaves room for
    // them.
    for (int k = 0; k < 3; ++k) {
        QColor colour(Qt::black);
        colour.setAlpha(int(90 - 40 * std::sqrt(double(k))));
        painter.setPen(colour);
        painter.drawRect(QRect(3 - k, 3 - k, width() - 6 + 2 * k, height() - 6 + 2 * k));
    }
    QDialog::paintEvent(event);
}
