/*
 * Runs the page of the user's own drive: the folder list, the path bar and the operations on
 * documents. Clicks in the list or the path bar and resolved folder paths go through
 * scheduleOpen(), which stores an id for the next paint to open. Opening a folder moves
 * m_currentFolderId and requests its documents, while a file goes to a preview or an editor.
 * Answers about a folder's documents or a deletion are compared with m_currentFolderId, so a late
 * answer for a folder already left does not touch the list. Operations send requests or open
 * dialogs, and their outcome returns through the hub's signals.
 */
#include "cyunpanpagewidget.h"
#include "ui_cyunpanpagewidget.h"

#include "cmovefilewidget.h"
#include "crecyclebinwidget.h"
#include "csendfilewidget.h"
#include "drivepath.h"

#include <app/mainpages/cmainpageregistry.h>
#include <core/cnavigatemanager.h>
#include <core/methodtype.h>
#include <data/documents/cdocumentbase.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/cofficehelper.h>
#include <data/documents/cpermissionbase.h>
#include <data/documents/documenthelpers.h>
#include <data/organisation/cusermanager.h>
#include <data/requestended.h>
#include <documents/assistant/csharelinkwidget.h>
#include <documents/ccopytowidget.h>
#include <documents/cimageviewmanager.h>
#include <documents/cmydocexplorerwidget.h>
#include <documents/docsavehelpers.h>
#include <documents/pageoperations.h>
#include <documents/sendto/ccontactselectfrom.h>
#include <documents/upload/ccreatefilewidget.h>
#include <documents/upload/cuploadfilewidget.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QCursor>

ORV_MAIN_PAGE(NavigateParam::kCloudDrive, CYunpanPageWidget);

namespace {

// The user's own documents, in the hub and in the permission rules.
constexpr int kDriveKind = 1;
constexpr int kDriveBinKind = 12;
const QString kDeleteQuestion = QStringLiteral("你所选文件(夹)将被删除，是否确认？");

// Asked for with each request instead of being stored by the page.
qint64 personId()
{
    return CUserManager::instance()->currentUserId();
}

// The cast to Dialog is unchecked and the class name is a plain string, so callers must keep the
// name and the template argument in step.
template <class Dialog>
Dialog *openDialog(const char *className, const QString &title = QString())
{
    return static_cast<Dialog *>(ShowWidgetByName<Dialog>(QString::fromLatin1(className), title));
}

} // namespace

CYunpanPageWidget::CYunpanPageWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CYunpanPageWidget)
{
    ui->setupUi(this);
    // Root and current folder start out equal, which lets the first activate() load the root
    // unless setMode() has chosen another folder before.
    m_rootFolderId = drivepath::kRootId;
    m_currentFolderId = drivepath::kRootId;
    ui->btnUpFile->setIcon(QIcon(QStringLiteral(":/style/blue/DocCenter/my/shangchuan.png")));
    ui->btnCreateFolder->setNormalIcon(QStringLiteral(":/style/blue/yunpan/yunpan_icon_addfile_a.png"));
    ui->btnCreateFolder->setHoverIcon(QStringLiteral(":/style/blue/yunpan/yunpan_icon_addfile_h.png"));

    CMyDocExplorerWidget *list = ui->myDocAreaWidget;
    list->setHeaderColumns(
        {{1, QStringLiteral("标记"), 0}, {2, QStringLiteral("修改时间"), 0}, {3, QStringLiteral("大小"), 90}},
        false);
    list->setDocKind(kDriveKind);
    list->setFileProvider(CDocumentCenter::instance());

    CDirNavigateWidget *path = ui->dirNavWidget;
    path->setRootId(m_rootFolderId);
    path->setRootName(drivepath::rootName());
    path->setOptionFlag(true);
    // The path starts with the root entry alone; openDocument() replaces it once a folder's path
    // is known.
    path->setPath({{drivepath::rootName(), m_rootFolderId}});

    connect(list, &CExplorerWidget::signal_clicked, this, &CYunpanPageWidget::onBtnClicked);
    // Both kinds of click lead to one slot, because openDocument() looks up the document's type
    // itself.
    connect(list, &CExplorerWidget::signal_openfileclicked, this, &CYunpanPageWidget::onFileDbClicked);
    connect(list, &CExplorerWidget::signal_pdfclicked, this, &CYunpanPageWidget::onFileDbClicked);
    connect(list, &CExplorerWidget::signal_editingfinished, this, &CYunpanPageWidget::onRenameFinished);
    connect(list, &CExplorerWidget::signal_reachedbottom, this, &CYunpanPageWidget::onReachedBottom);
    connect(
        list, &CMyDocExplorerWidget::signal_hovercontrolclicked, this, &CYunpanPageWidget::onHoverBtnClicked);
    connect(path, &CDirNavigateWidget::signal_showfolder, this, &CYunpanPageWidget::onDirPathClicked);
    connect(ui->btnUpFile, &QPushButton::clicked, this, &CYunpanPageWidget::onBtnUlClicked);
    connect(ui->btnCreateFolder, &QPushButton::clicked, this, &CYunpanPageWidget::onBtnCreateFolderClicked);
    connect(ui->refreshButton, &QPushButton::clicked, this, &CYunpanPageWidget::onBtnRefreshClicked);
    connect(ui->recyclebinButton, &QPushButton::clicked, this, &CYunpanPageWidget::onBtnRecycleBinClicked);
    CDocumentCenter *hub = CDocumentCenter::instance();
    // Two hub signals report that a folder's documents have come; both end in the same slot and
    // pass the same folder check.
    connect(hub, &CDocumentCenter::signal_response_getmydirsdocument, this,
        &CYunpanPageWidget::onResponseGetDocument);
    connect(
        hub, &CDocumentCenter::signal_response_getdocument, this, &CYunpanPageWidget::onResponseGetDocument);
    connect(hub, &CDocumentCenter::signal_response_deletedocument, this,
        &CYunpanPageWidget::onResponseDeleteDocment);
    connect(hub, &CDocumentCenter::signal_response_moveDocment, this,
        &CYunpanPageWidget::onResponseMoveMyDocument);
    connect(hub, &CDocumentCenter::signal_response_sendToFriend, this,
        &CYunpanPageWidget::onResponseSendToFriend);
    connect(hub, &CDocumentCenter::signal_response_copyto, this, &CYunpanPageWidget::onResponseCopyTo);
    connect(hub, &CDocumentCenter::signal_response_getfolderpath, this,
        &CYunpanPageWidget::onResponseGetFolderPath);

    connect(list, &CExplorerWidget::signal_retry, this, &CYunpanPageWidget::onRetry);
    datarequest::onRequestEnded(hub, this, [this](int type, const QVariant &tag, const QString &message) {
        onRequestEnded(type, tag, message);
    });

    list->setLoadMoreEnabled(true);
    // Paired with the call in the destructor, which takes the list out of the manager again.
    CImageViewManager::registerPictureList(list->listWidget());
    CNavigateManager::instance()->clear();
}

CYunpanPageWidget::~CYunpanPageWidget()
{
    // Has to run here, while the list still exists: child widgets are deleted only after this
    // body, by the base class.
    CImageViewManager::unregisterPictureList(ui->myDocAreaWidget->listWidget());
    // The popup is created without a parent, so the page has to delete it.
    delete m_createPopup;
}

CMyDocExplorerWidget *CYunpanPageWidget::explorer() const
{
    return ui->myDocAreaWidget;
}

CDirNavigateWidget *CYunpanPageWidget::pathBar() const
{
    return ui->dirNavWidget;
}

// With an object id the page first activates and then asks for the document's path, whose answer
// opens it. An object id of 0 only activates the page.
void CYunpanPageWidget::navigate(NavigateParam &param)
{
    activate(param.subId);
    if (param.objectId != 0)
        loadDocuments(param.objectId);
}

// -1 stands for the root. This loads the folder's documents but leaves the path bar as it is,
// unlike openDocument().
void CYunpanPageWidget::setMode(qint64 folderId)
{
    m_currentFolderId = folderId == -1 ? m_rootFolderId : folderId;
    refresh();
}

// The first call opens the root in the hub and loads the list, unless setMode() has already moved
// the page elsewhere. Later calls lead back to the root from another folder and do nothing, not
// even a reload, when the root is already shown.
void CYunpanPageWidget::activate(int argument)
{
    Q_UNUSED(argument)
    if (!m_activated) {
        m_activated = true;
        CDocumentCenter::instance()->openFolder(kDriveKind, m_rootFolderId);
        if (m_currentFolderId == m_rootFolderId)
            refresh();
        return;
    }
    if (m_currentFolderId != m_rootFolderId)
        scheduleOpen(m_rootFolderId);
}

// Sends only the path request. The document is opened from onResponseGetFolderPath(), and only if
// the page is visible by then.
void CYunpanPageWidget::loadDocuments(qint64 documentId)
{
    CDocumentCenter::instance()->requestFolderPath(documentId);
}

// Loads the current folder from its beginning: start 0, one page of documents. The loading row
// shown here is ended by onResponseGetDocument(), or by onRequestEnded() when the page fails to
// come.
void CYunpanPageWidget::refresh()
{
    // With no real folder id there is nothing to list, so the hub is only told to open folder 0
    // and no loading row appears.
    if (m_currentFolderId == -1) {
        CDocumentCenter::instance()->openFolder(kDriveKind, 0);
        return;
    }
    ui->myDocAreaWidget->showLoading();
    CDocumentCenter::instance()->requestSortedFolderDocuments(kDriveKind, CDocumentBase::kMyDriveOwnerType,
        personId(), m_currentFolderId, 0, CDocumentCenter::kPageSize);
}

void CYunpanPageWidget::onReachedBottom()
{
    CDocumentCenter *hub = CDocumentCenter::instance();
    // At the end of the folder the loading row is taken away, since no answer will come to do it.
    if (!hub->hasMoreChildren(kDriveKind, m_currentFolderId)) {
        ui->myDocAreaWidget->hideLoading();
        return;
    }
    hub->requestNextPage(kDriveKind, CDocumentBase::kMyDriveOwnerType, personId(), m_currentFolderId);
}

// A page of the folder shown that did not come ends the loading row with
// the reason and "重试"; a refused rename takes the name back.
void CYunpanPageWidget::onRequestEnded(int type, const QVariant &tag, const QString &message)
{
    const QVariantMap request = tag.toMap();
    if (type == MethodType_GetDocumentByRange) {
        // The tag says which folder the failed request was for; a failure for another owner type
        // or a folder already left must not replace the list now shown.
        if (request.value(QStringLiteral("ownerType")).toInt() != CDocumentBase::kMyDriveOwnerType
            || request.value(QStringLiteral("folderId")).toLongLong() != m_currentFolderId)
            return;
        // Kept for onRetry(), which tells a failed first page from a failed later one by it.
        m_failedStart = request.value(QStringLiteral("start")).toInt();
        ui->myDocAreaWidget->showLoadFailure(
            message.isEmpty() ? QStringLiteral("文件列表加载失败，请检查网络") : message);
        return;
    }
    if (type == MethodType_ReNameDocument && m_activated)
        refresh();
}

// A failed start of 0 means the first page is missing, so the folder is loaded anew. With a start
// above 0, say 50, earlier rows are already listed and only the next page is requested.
void CYunpanPageWidget::onRetry()
{
    if (m_failedStart <= 0) {
        refresh();
        return;
    }
    ui->myDocAreaWidget->showLoading();
    CDocumentCenter::instance()->requestNextPage(
        kDriveKind, CDocumentBase::kMyDriveOwnerType, personId(), m_currentFolderId);
}

// The signal brings just the folder's id; the rows are loaded by the list for that id.
void CYunpanPageWidget::onResponseGetDocument(qlonglong folderId)
{
    if (folderId != m_currentFolderId)
        return;
    ui->myDocAreaWidget->hideLoading();
    ui->myDocAreaWidget->loadItems(m_currentFolderId);
}

// Opening waits for the next paint, so the list is not refilled while it is still handling the
// click that asked for it. There is room for one id: a second call before the paint replaces the
// first. While the page is hidden it is not painted, and the request waits until it is shown.
void CYunpanPageWidget::scheduleOpen(qint64 id)
{
    m_pendingOpenId = id;
    m_openPending = true;
    update();
}

void CYunpanPageWidget::onFileDbClicked(qlonglong id)
{
    scheduleOpen(id);
}

void CYunpanPageWidget::onTreeFloderClicked(qlonglong id)
{
    scheduleOpen(id);
}

void CYunpanPageWidget::onDirPathClicked(qlonglong id)
{
    scheduleOpen(id);
}

// An answer that comes while the page is hidden is dropped, so it does not change the folder
// behind the user's back.
void CYunpanPageWidget::onResponseGetFolderPath(qlonglong id)
{
    if (isVisible())
        scheduleOpen(id);
}

void CYunpanPageWidget::paintEvent(QPaintEvent *event)
{
    if (m_openPending) {
        // Cleared before opening, because openDocument() calls update() itself and a flag still
        // set would open the document again at each paint. The id stays, as showEvent() looks at
        // it.
        m_openPending = false;
        openDocument(m_pendingOpenId, true);
    }
    QWidget::paintEvent(event);
}

void CYunpanPageWidget::showEvent(QShowEvent *event)
{
    // The id is kept after opening, so this holds once a document has been scheduled, not only
    // while one is waiting.
    if (m_pendingOpenId != 0)
        CImageViewManager::switchPictureList(ui->myDocAreaWidget->listWidget());
    QWidget::showEvent(event);
}

// Opens a folder in the list and a file in its viewer. An id of 0, or one the hub does not find,
// changes nothing. With reload false a folder is shown only from what the hub already holds.
void CYunpanPageWidget::openDocument(qint64 id, bool reload)
{
    if (id == 0)
        return;
    DocumentNode node;
    if (!CDocumentCenter::instance()->findFile(id, node, false))
        return;
    const int type = node.record.atype;
    // Type 0 is handled as a folder, 5 and 6 go to the PDF preview, and the rest go to the office
    // editor.
    if (type == 0) {
        m_currentFolderId = id;
        // Rows the hub already holds appear first and refresh() then asks for current ones. The
        // folder id has to be set before that, because refresh() and the check of its answer both
        // use it.
        ui->myDocAreaWidget->loadItems(id);
        if (reload)
            refresh();
        QList<DirPathNode> path;
        // If no path is found, the path bar keeps the previous one.
        if (drivepath::pathOf(id, path))
            ui->dirNavWidget->setPath(path);
    } else if (type == 5 || type == 6) {
        openPdfPreview(id);
    } else {
        openOfficeEdit(id);
    }
    if (id > 1)
        ui->btnUpFile->setVisible(true);
    update();
}

// The first selected position is handed out only if the caller passes a pointer; null is allowed.
QList<qint64> CYunpanPageWidget::checkedIds(QPoint *top) const
{
    QPoint first;
    QList<qint64> ids;
    ui->myDocAreaWidget->selectedIds(first, ids);
    if (top)
        *top = first;
    return ids;
}

// If askDownloadSavePath() gives no path, nothing is downloaded.
void CYunpanPageWidget::download(const QList<qint64> &ids, const QPoint &from)
{
    const QString path = askDownloadSavePath(nullptr, ids);
    if (!path.isEmpty())
        downloadDocuments(ids, path, from, CDocumentCenter::instance());
}

void CYunpanPageWidget::confirmDelete(const QString &title, const QList<qint64> &ids)
{
    auto *warn = openDialog<CWarnWidget>("CWarnWidget", title);
    warn->setMessage(kDeleteQuestion);
    // The documents checked when the user asked are the ones deleted.
    warn->setParams(ids);
    // The same ids come back with the signal, so onWarnSelectOk() does not look at the list's
    // checks again.
    connect(warn, &CWarnWidget::signal_okclicked_params, this, &CYunpanPageWidget::onWarnSelectOk);
}

void CYunpanPageWidget::openShareLinks(const QList<qint64> &ids)
{
    auto *share = openDialog<CShareLinkWidget>("CShareLinkWidget");
    share->setDocumentIds(ids);
    share->setProjectId(0);
    share->setExplorer(ui->myDocAreaWidget);
}

// Takes the checked ids once, before a dialog can open, and uses them for whichever operation
// follows. The shared operations get the first chance; the switch runs only for those that
// runSharedOperation() did not handle.
void CYunpanPageWidget::onBtnClicked(int operation)
{
    CMyDocExplorerWidget *list = ui->myDocAreaWidget;
    QPoint top;
    const QList<qint64> ids = checkedIds(&top);
    SharedOperationSetup shared;
    shared.list = list;
    shared.versionRights = 0; // the user's own documents
    // The folder is noted at the click, so a merge keeps its target even if the page has moved to
    // another folder meanwhile.
    shared.mergeTarget = QVariantMap {{QStringLiteral("parentId"), m_currentFolderId}};
    shared.mergeClosed = [this] { onCombineWidgetClose(); };
    shared.context = this;
    if (runSharedOperation(operation, ids, shared))
        return;
    switch (operation) {
    case fileop::Download:
        // The start point follows the first selected row: with top.y() at 100 it is (240, 310).
        // With nothing selected, (-1, -1) is passed instead.
        download(ids, ids.isEmpty() ? QPoint(-1, -1) : QPoint(240, top.y() + 210));
        break;
    case fileop::Delete:
        confirmDelete(QStringLiteral("删除确认"), ids);
        break;
    case fileop::Share:
        openShareLinks(ids);
        break;
    case fileop::SendToParent: {
        auto *send = openDialog<CSendFileWidget>("CSendFileWidget");
        // Mode 0 makes the dialog offer projects as targets, not persons.
        send->setMode(0);
        send->setDocumentIds(ids);
        break;
    }
    case fileop::Move: {
        auto *move = openDialog<CMoveFileWidget>("CMoveFileWidget");
        move->setSource(m_currentFolderId, ids);
        move->setMode(0);
        break;
    }
    case fileop::CopyTo:
        openDialog<CCopyToWidget>("CCopyToWidget", QStringLiteral("复制到"))->setCopySource(ids, false);
        break;
    case fileop::Send:
        openDialog<CContactSelectFrom>("CContactSelectFrom", QStringLiteral("发送"))->setSendItems(ids);
        break;
    default:
        break;
    }
}

// Acts on the one row the pointer is over; checked rows are not taken along.
void CYunpanPageWidget::onHoverBtnClicked(int operation, qlonglong id)
{
    switch (operation) {
    case fileop::Download:
        // No row position is at hand here, so the cursor's height within the page is used: a
        // cursor at y 300 gives (240, 365).
        download({id}, QPoint(240, mapFromGlobal(QCursor::pos()).y() + 65));
        break;
    case fileop::Delete:
        confirmDelete(QStringLiteral("删除"), {id});
        break;
    case fileop::Share:
        openShareLinks({id});
        break;
    default:
        break;
    }
}

void CYunpanPageWidget::onWarnSelectOk(const QList<qint64> &ids)
{
    // The list is left alone for now; it is updated when the hub answers in
    // onResponseDeleteDocment().
    if (!ids.isEmpty())
        CDocumentCenter::instance()->deleteDocuments(kDriveKind, 0, ids);
}

void CYunpanPageWidget::onResponseDeleteDocment(qlonglong folderId)
{
    if (folderId != m_currentFolderId)
        return;
    QList<DocumentNode> children;
    CDocumentCenter::instance()->childrenOf(m_currentFolderId, children, false);
    // When fewer documents than a page remain in the hub, the folder is loaded again so that
    // further ones can fill the gap. With a full page or more left, the list is rebuilt from the
    // hub without a request.
    if (children.size() < CDocumentCenter::kPageSize) {
        refresh();
        return;
    }
    ui->myDocAreaWidget->hideLoading();
    ui->myDocAreaWidget->loadItems(m_currentFolderId);
}

// Expects a map with "Id" and "Name" and drops anything else. A rename that fails comes back
// through onRequestEnded().
void CYunpanPageWidget::onRenameFinished(const QVariant &map)
{
    if (map.type() != QVariant::Map)
        return;
    const QVariantMap edited = map.toMap();
    CDocumentCenter::instance()->renameInFolder(kDriveKind, edited.value(QStringLiteral("Id")).toLongLong(),
        edited.value(QStringLiteral("Name")).toString());
}

// The folder id is not compared: a successful move reloads the folder shown, and a failed one
// leaves the list as it is.
void CYunpanPageWidget::onResponseMoveMyDocument(qlonglong folderId, bool ok)
{
    Q_UNUSED(folderId)
    if (ok) {
        CTools::showTip(QStringLiteral("移动成功"));
        refresh();
    } else {
        CTools::showTip(QStringLiteral("移动失败"));
    }
}

void CYunpanPageWidget::onResponseCopyTo(const QVariant &tag, const QVariant &data)
{
    // Only an answer whose data is a list causes a reload; other data leaves the rows untouched.
    Q_UNUSED(tag)
    if (data.type() == QVariant::List)
        refresh();
}

void CYunpanPageWidget::onResponseSendToFriend()
{
    CTools::showTip(QStringLiteral("发送成功"));
}

// Called through the mergeClosed callback set in onBtnClicked(); the reload lets a merged document
// appear in the folder.
void CYunpanPageWidget::onCombineWidgetClose()
{
    refresh();
}

void CYunpanPageWidget::onBtnRefreshClicked()
{
    refresh();
}

void CYunpanPageWidget::onBtnUlClicked()
{
    auto *upload = openDialog<CUploadFileWidget>("CUploadFileWidget", QStringLiteral("上传文档"));
    // The target is handed over as the dialog opens, so changing folder on the page afterwards
    // does not redirect the upload.
    upload->setParentFolder(m_currentFolderId);
    upload->setPathText(ui->dirNavWidget->path());
}

// The popup is created at the first click and reused, so its target is set again each time, as the
// current folder may have changed.
void CYunpanPageWidget::onBtnCreateFolderClicked()
{
    if (!m_createPopup)
        m_createPopup = new CCreateFileWidget;
    m_createPopup->setTarget(0, m_currentFolderId, drivepath::rootName());
    // The button's place is worked out in page coordinates first and mapped to the screen after. A
    // button at (200, 100) of size 80 x 30 puts the popup at x 200 - 40 - 50 = 110 and y 100 + 15
    // + 10 = 125.
    const QRect button(ui->btnCreateFolder->mapTo(this, QPoint(0, 0)), ui->btnCreateFolder->size());
    m_createPopup->popUpAt(
        mapToGlobal(QPoint(button.x() - button.width() / 2 - 50, button.y() + button.height() / 2 + 10)));
}

void CYunpanPageWidget::onBtnRecycleBinClicked()
{
    // Owner 0 selects the drive's bin and starts its loading. No admin flag is set, since for
    // owner 0 the table goes to the delete confirmation without consulting it.
    openDialog<CRecycleBinWidget>("CRecycleBinWidget", QStringLiteral("回收站"))->setScope(0, kDriveBinKind);
}
