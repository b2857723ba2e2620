/*
 * Runs the document page of one owner, a project or a company: the path bar, the tool buttons and
 * the list of the current folder. Opening a folder sets m_currentFolderId and requests its first
 * page; the hub's answer marks a refill, and the next paint loads the list from the cache. Answers
 * that do not fit the current folder, owner or page tag are dropped, since the hub and the check
 * service are shared. Operations on files that may hold restricted content first ask the check
 * service, with the selected ids put aside until its answer arrives.
 */
#include "cownerdocpage.h"

#include <documents/mergearea/ccombinerecwidget.h>

#include "cownerdocexplorer.h"

#include <core/methodtype.h>
#include <core/responsecheck.h>
#include <data/dataconstants.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/cofficehelper.h>
#include <data/documents/crecandsenddocument.h>
#include <data/documents/documenthelpers.h>
#include <data/requestended.h>
#include <documents/assistant/csharelinkwidget.h>
#include <documents/ccopytowidget.h>
#include <documents/cimageviewmanager.h>
#include <documents/docsavehelpers.h>
#include <documents/drive/cmovefilewidget.h>
#include <documents/drive/crecyclebinwidget.h>
#include <documents/drive/drivepath.h>
#include <documents/mergearea/ccombinerecwidget.h>
#include <documents/pageoperations.h>
#include <documents/permissions/cpermissionsettingwidget.h>
#include <documents/sendto/ccontactselectfrom.h>
#include <documents/upload/ccreatefilewidget.h>
#include <documents/upload/cuploadfilewidget.h>
#include <widgets/controls/cdirnavigatewidget.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

constexpr int kPageSize = CDocumentCenter::kPageSize;
// Operation codes of the two checks.
enum CopyCheck { CheckCopy = 0, CheckDownload = 1, CheckShare = 2, CheckSend = 3 };
// These codes overlap with those of CopyCheck: 0 is CheckCopy there and CheckDelete here. That is
// why the ids waiting for an answer are kept in two separate maps, one for each kind of check.
enum OtherCheck { CheckDelete = 0, CheckMove = 1 };
constexpr int kAuthorityType = 4;

const char kScrollStyle[]
    = "QScrollBar{background:transparent; width: 10px;}QScrollBar::handle{ background:lightgray; border:2px "
      "solid transparent; border-radius:5px; }QScrollBar::handle:hover{ background:gray; "
      "}QScrollBar::sub-line{ background:transparent; }QScrollBar::add-line{ background:transparent; }";
const char kBlueButtonStyle[]
    = "QPushButton{background:#409cf2;color:#ffffff;border:1px solid #409cf2;border-radius:3px;font:14px "
      "\"微软雅黑\";}QPushButton:hover{background:#73bbff;border-color:#73bbff;}";
const char kWhiteButtonStyle[]
    = "QPushButton{background:#ffffff;color:#409cf2;border:1px solid #409cf2;border-radius:3px;font:14px "
      "\"微软雅黑\";}QPushButton:hover{color:#73bbff;border-color:#73bbff;}";
const char kLockedTip[] = "有文件被锁定,不能删除";

// The cast is unchecked, so the class name passed in must be that of the template argument.
template <class Dialog>
Dialog *openDialog(const char *className, const QString &title = QString())
{
    return static_cast<Dialog *>(ShowWidgetByName<Dialog>(QString::fromLatin1(className), title));
}

QPushButton *iconButton(const QString &name, const QString &tip, const QString &picture, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setFixedSize(32, 32);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // Both places of %1 take the same name: "recycle" gives recycle_n.png for the normal look and
    // recycle_h.png under the mouse.
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;image:url(:/style/blue/yunpan/%1_n.png);}"
                                         "QPushButton:hover{image:url(:/style/blue/yunpan/%1_h.png);}")
                              .arg(picture));
    return button;
}

QPushButton *textButton(const QString &name, const QString &text, const char *style, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(120, 36);
    button->setCursor(Qt::PointingHandCursor);
    // Read as UTF-8 because the style constants contain a Chinese font name.
    button->setStyleSheet(QString::fromUtf8(style));
    return button;
}

} // namespace

COwnerDocPage::COwnerDocPage(COwnerDocExplorer *list, const Setup &setup, QWidget *parent)
    : QWidget(parent)
    , m_list(list)
    , m_setup(setup)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromUtf8(kScrollStyle));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    m_toolRow = new QWidget(this);
    m_toolRow->setObjectName(QStringLiteral("widget"));
    m_toolRow->setFixedHeight(68);
    m_toolRow->setAttribute(Qt::WA_StyledBackground);
    m_toolRow->setStyleSheet(QStringLiteral("#widget{background:#ffffff;border-bottom:1px solid #dbdbdb;}"));
    auto *tools = new QHBoxLayout(m_toolRow);
    tools->setSpacing(20);
    tools->setContentsMargins(20, 0, 30, 0);
    // The path bar is added first and takes all the spare width, which pushes the buttons to the
    // right edge. addToolButton relies on its being at index 0.
    m_pathBar = new CDirNavigateWidget(m_toolRow);
    m_pathBar->setObjectName(QStringLiteral("dirNavWidget"));
    m_pathBar->setFixedHeight(40);
    tools->addWidget(m_pathBar, 1);
    auto *recycle = iconButton(
        QStringLiteral("recyclebinButton"), QStringLiteral("回收站"), QStringLiteral("recycle"), this);
    auto *refresh = iconButton(QStringLiteral("btnRefresh"), QStringLiteral("刷新"),
        QStringLiteral("yunpan_title_btn_refresh"), this);
    m_newButton = textButton(QStringLiteral("btnNew"), QStringLiteral("  新建"), kWhiteButtonStyle, this);
    m_newButton->setIcon(QIcon(QStringLiteral(":/style/blue/yunpan/yunpan_icon_addfile_a.png")));
    m_uploadButton
        = textButton(QStringLiteral("btnUpload"), QStringLiteral("上传文件"), kBlueButtonStyle, this);
    for (QWidget *button : {static_cast<QWidget *>(recycle), static_cast<QWidget *>(refresh),
             static_cast<QWidget *>(m_newButton), static_cast<QWidget *>(m_uploadButton)})
        tools->addWidget(button);
    layout->addWidget(m_toolRow);

    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("widget_2"));
    band->setFixedHeight(16);
    band->setAttribute(Qt::WA_StyledBackground);
    band->setStyleSheet(QStringLiteral("background:rgb(237, 239, 245);"));
    layout->addWidget(band);
    // The list is created by the caller. From here the page is its parent and deletes it.
    m_list->setParent(this);
    m_list->setObjectName(QStringLiteral("explorerWidget"));
    m_list->setMinimumHeight(45);
    layout->addWidget(m_list, 1);

    // Shown below the upload button while the mouse is over either.
    m_readOnlyButton
        = textButton(QStringLiteral("pReadOnlyBtn"), QStringLiteral("只读上传"), kBlueButtonStyle, this);
    // This button is in no layout; eventFilter places it by hand each time it appears.
    m_readOnlyButton->hide();
    m_readOnlyButton->installEventFilter(this);
    m_uploadButton->installEventFilter(this);

    m_pathBar->setRootName(QStringLiteral("文件"));
    // Folder id 0 stands for "no folder yet" until reloadOwner finds the top.
    m_pathBar->setPath({{QStringLiteral("文件"), 0}});
    m_list->setDocKind(kDocKind);
    CImageViewManager::registerPictureList(m_list->listWidget());

    connect(recycle, &QPushButton::clicked, this, &COwnerDocPage::onRecycleBinClicked);
    connect(refresh, &QPushButton::clicked, this, &COwnerDocPage::reloadCurrentFolder);
    connect(m_newButton, &QPushButton::clicked, this, &COwnerDocPage::onNewClicked);
    connect(m_uploadButton, &QPushButton::clicked, this, &COwnerDocPage::onUploadClicked);
    connect(m_readOnlyButton, &QPushButton::clicked, this, &COwnerDocPage::onReadOnlyUploadClicked);
    connect(m_pathBar, &CDirNavigateWidget::signal_showfolder, this, &COwnerDocPage::onDirPathClicked);
    connect(m_list, &CExplorerWidget::signal_openfileclicked, this, &COwnerDocPage::onFileDbClicked);
    connect(m_list, &CExplorerWidget::signal_pdfclicked, this, &COwnerDocPage::onFileToPdf);
    connect(m_list, &CExplorerWidget::signal_readonlyclicked, this, &COwnerDocPage::onOnlyDbClicked);
    connect(m_list, &CExplorerWidget::signal_reachedbottom, this, &COwnerDocPage::onReachedBottom);
    connect(m_list, &CExplorerWidget::signal_clicked, this, &COwnerDocPage::onBtnClicked);
    connect(m_list, &CExplorerWidget::signal_editingfinished, this, &COwnerDocPage::onRenameFinished);
    connect(m_list, &COwnerDocExplorer::signal_showGroupSetting, this, &COwnerDocPage::onShowGroupSetting);
    CDocumentCenter *hub = CDocumentCenter::instance();
    // The hub announces every kind of refused request here, so the type picks out the permission
    // edits.
    connect(hub, &CDocumentCenter::signal_request_refused, this,
        [this](int type, const QVariant &tag, const QString &message) {
            if (type == MethodType_EditArcPermission)
                onResponseEditPermission(tag, message);
        });
    connect(
        hub, &CDocumentCenter::signal_response_getprojectdoc, this, &COwnerDocPage::onResponseGetProjectDoc);
    connect(hub, &CDocumentCenter::signal_response_getdocument, this, &COwnerDocPage::onResponseGetDocment);
    connect(
        hub, &CDocumentCenter::signal_response_deletedocument, this, &COwnerDocPage::onResponseDeleteDocment);
    connect(hub, &CDocumentCenter::signal_response_moveDocment, this, &COwnerDocPage::onResponseMoveDocument);
    connect(hub, &CDocumentCenter::signal_response_copyto, this, &COwnerDocPage::onResponseCopyTo);
    connect(
        hub, &CDocumentCenter::signal_response_getfolderpath, this, &COwnerDocPage::onResponseGetFolderPath);
    connect(hub, &CDocumentCenter::signal_response_updateLockStatus, this,
        &COwnerDocPage::onResponseUpdateLockStatus);
    connect(hub, &CDocumentCenter::signal_response_updatedocstatus, this,
        &COwnerDocPage::onResponseUpdateDocStatus);
    connect(
        hub, &CDocumentCenter::signal_response_updatedocperm, this, &COwnerDocPage::onResponseUpdateDocPerm);
    connect(hub, &CDocumentCenter::signal_response_sendToFriend, this,
        [] { CTools::showTip(QStringLiteral("发送成功")); });
    connect(hub, &CDocumentCenter::signal_response_ShareToFriend, this,
        [] { CTools::showTip(QStringLiteral("共享成功")); });
    // A page of the folder shown that did not come: the reason and "重试".
    datarequest::onRequestEnded(hub, this, [this](int type, const QVariant &tag, const QString &message) {
        // The request's tag must name this owner and the folder now shown. A late failure for a
        // folder the user has left would otherwise cover the rows of the new one.
        const QVariantMap request = tag.toMap();
        if (type != MethodType_GetProjectDocumentByRange
            || request.value(kTaskIdKey).toLongLong() != m_ownerId
            || request.value(QStringLiteral("parentId")).toLongLong() != m_currentFolderId
            || m_currentFolderId == 0)
            return;
        // Ends the waiting state; otherwise shownState would go on reporting 0 although no answer
        // will come.
        m_waiting = false;
        m_loadFailed = true;
        // Remembered so that a retry knows whether the first page or a later one was lost.
        m_failedStart = request.value(QStringLiteral("start")).toInt();
        m_list->showLoadFailure(message.isEmpty() ? QStringLiteral("文件列表加载失败，请检查网络") : message);
    });
    connect(m_list, &CExplorerWidget::signal_retry, this, &COwnerDocPage::retryFailedLoad);
    CRecAndSendDocument *checks = CRecAndSendDocument::instance();
    connect(checks, &CRecAndSendDocument::signal_response_checkcopyfiles, this,
        &COwnerDocPage::onResponseCheckCopyFiles);
    connect(checks, &CRecAndSendDocument::signal_response_checkcontainsother, this,
        &COwnerDocPage::onResponseCheckContainsOther);
    connect(checks, &CRecAndSendDocument::signal_checkrefused, this, &COwnerDocPage::onCheckRefused);
    // The documents that merges produced in the owner (a project's or a company's).
    QPushButton *mergeArea = addToolButton(QStringLiteral("btnCombineRec"), QStringLiteral("合并区"));
    connect(mergeArea, &QPushButton::clicked, this, &COwnerDocPage::onMergeAreaClicked);
}

COwnerDocPage::~COwnerDocPage()
{
    // The list still exists here: child widgets are deleted later, by the QWidget destructor.
    CImageViewManager::unregisterPictureList(m_list->listWidget());
    // The chooser is created without a parent, so nothing else in the page's object tree would
    // delete it. Deleting a null pointer does nothing.
    delete m_newChooser.data();
}

QPushButton *COwnerDocPage::toolButton(const QString &name) const
{
    // The search goes through all levels, which it has to: adding the buttons to the tool row's
    // layout makes them children of that row.
    return findChild<QPushButton *>(name);
}

QPushButton *COwnerDocPage::addToolButton(const QString &name, const QString &text)
{
    auto *button = textButton(name, text, kWhiteButtonStyle, this);
    auto *tools = static_cast<QHBoxLayout *>(m_toolRow->layout());
    // Index 1 is directly right of the path bar, so a button added later stands to the left of
    // those added before it.
    tools->insertWidget(1, button);
    return button;
}

void COwnerDocPage::onMergeAreaClicked()
{
    if (auto *area = static_cast<CCombineRecWidget *>(ShowWidgetByName<CCombineRecWidget>(
            QStringLiteral("CCombineRecWidget"), QStringLiteral("文档合并区"))))
        area->setProjectId(m_ownerId);
}

int COwnerDocPage::shownState() const
{
    // 0 while a first page is awaited, 1 with rows, 2 when the folder is empty. Waiting is tested
    // first, so rows left from before do not count as the answer.
    if (m_waiting)
        return 0;
    return m_list->documentCount() > 0 ? 1 : 2;
}

void COwnerDocPage::setOwner(qint64 id)
{
    m_list->setLoadMoreEnabled(true);
    m_ownerId = id;
    // Must be zero before reloadOwner runs: that is how it recognises a new owner and chooses its
    // top folder. With the old folder still set, it would take the page as already inside a
    // folder.
    m_currentFolderId = 0;
    m_loadFailed = false;
    reloadOwner();
    m_list->setScopeId(id);
    // The next paint either loads the new owner's folder or, if no folder could be set, empties
    // the list.
    m_refillPending = true;
    update();
}

void COwnerDocPage::onOwnerDetail(qint64 id)
{
    // An id of 0 is refused because it would match a page that has no owner.
    if (id == m_ownerId && id != 0)
        reloadOwner();
}

// Takes over what the owner's record says now: the top folder, the administrator flag and any
// document waiting to be opened. It may run many times for one owner, and a user who has gone into
// a subfolder is left there.
void COwnerDocPage::reloadOwner()
{
    TaskBo record;
    if (!ownerRecord(record))
        return;
    // The top of the owner's documents is the first folder its record
    // names. A record that names none (a list's, before the details come)
    // gets the owner's own id, by which the folder pages address the top,
    // until a record names one while the page still shows that top.
    const qint64 named = record.arcSummaryBeans.isEmpty() ? 0 : record.arcSummaryBeans.first().id;
    // Stays 0 when the folder need not change. Example: owner 42 has a record without folders, so
    // the top is 42. When the details name folder 77 while the page still shows 42, it moves to
    // 77. If the user is in folder 90 by then, nothing moves.
    qint64 top = 0;
    if (m_currentFolderId == 0)
        top = named != 0 ? named : m_ownerId;
    else if (named != 0 && m_currentFolderId == m_rootFolderId && named != m_rootFolderId)
        top = named;
    if (top != 0) {
        // Set before the request, which reads the current folder from this member.
        m_currentFolderId = top;
        m_rootFolderId = top;
        requestFirstPage();
        m_pathBar->setRootId(m_rootFolderId);
        m_pathBar->setPath({{QStringLiteral("文件"), m_currentFolderId}});
    }
    m_admin = record.isCurrentUserAdmin();
    m_list->setAdmin(m_admin);
    // A document asked for before the top was known is opened now. The member is cleared first, so
    // the next reload does not open it again.
    if (m_rootFolderId != 0 && m_pendingDocument != 0) {
        const qint64 pending = m_pendingDocument;
        m_pendingDocument = 0;
        onFileDbClicked(pending);
    }
}

void COwnerDocPage::retryFailedLoad()
{
    // A second click on retry does nothing, because the first one clears the flag.
    if (!m_loadFailed)
        return;
    m_loadFailed = false;
    // A lost first page is loaded from the beginning. For a later page the rows already shown
    // stay, and just the next page is requested.
    if (m_failedStart <= 0) {
        reloadCurrentFolder();
        return;
    }
    m_list->showLoading();
    CDocumentCenter::instance()->requestNextProjectPage(kDocKind, m_ownerId, m_currentFolderId);
}

// Starts loading the current folder. The caller sets m_currentFolderId beforehand; the rows
// themselves change when the answer arrives.
void COwnerDocPage::requestFirstPage()
{
    m_loadFailed = false;
    m_waiting = true;
    m_list->showLoading();
    CDocumentCenter::instance()->requestProjectFolderDocuments(
        kDocKind, m_ownerId, m_currentFolderId, 0, kPageSize);
}

void COwnerDocPage::reloadCurrentFolder()
{
    if (m_ownerId != 0 && m_currentFolderId != 0)
        requestFirstPage();
}

void COwnerDocPage::refill()
{
    // Without a folder there is nothing to look up in the cache, so the list is simply emptied.
    if (m_currentFolderId == 0)
        m_list->clearItems();
    else
        m_list->loadItems(m_currentFolderId);
}

void COwnerDocPage::paintEvent(QPaintEvent *event)
{
    // The flags are cleared before the work, so a refill asked for while it runs is kept for the
    // following paint.
    if (m_refillPending) {
        m_refillPending = false;
        refill();
        // The bar of file operations is brought in line with the new rows.
        m_list->onCheckStateChanged(0);
    }
    if (m_pathPending) {
        m_pathPending = false;
        refreshPath();
    }
    QWidget::paintEvent(event);
}

// The root shows once, as "文件", whatever the hub's cached path holds.
void COwnerDocPage::refreshPath()
{
    QList<DirPathNode> path;
    // If the hub knows no path for the folder, the bar keeps the one it shows. The list is
    // refilled in either case.
    if (drivepath::pathBelowRoot(m_currentFolderId, m_rootFolderId, QStringLiteral("文件"), path))
        m_pathBar->setPath(path);
    refill();
}

void COwnerDocPage::showEvent(QShowEvent *event)
{
    // Makes this page's list the one that picture viewing works with, provided an owner is set.
    if (m_ownerId != 0)
        CImageViewManager::switchPictureList(m_list->listWidget());
    QWidget::showEvent(event);
}

void COwnerDocPage::onFileDbClicked(qlonglong id)
{
    DocumentNode node;
    // An id the hub has not cached is ignored, as its type cannot be told.
    if (!CDocumentCenter::instance()->findFile(id, node, false))
        return;
    switch (node.record.atype) {
    case 0:
        // A folder is opened inside the page: its first page is requested at once, while the path
        // bar and the rows follow at the next paint, which update() brings about.
        m_currentFolderId = id;
        m_pathPending = true;
        requestFirstPage();
        update();
        break;
    // These two types open in the PDF preview; other files go to the online editor.
    case 5:
    case 6:
        openPdfPreview(id);
        break;
    default:
        openOfficeEdit(id);
        break;
    }
}

void COwnerDocPage::onFileToPdf(qlonglong id)
{
    DocumentNode node;
    if (CDocumentCenter::instance()->findFile(id, node, false))
        openPdfPreview(id);
}

void COwnerDocPage::onOnlyDbClicked(qlonglong id)
{
    DocumentNode node;
    // Folders have no read-only view, so type 0 is left out.
    if (CDocumentCenter::instance()->findFile(id, node, false) && node.record.atype != 0)
        openOfficeRead(id);
}

void COwnerDocPage::onDirPathClicked(qlonglong folderId)
{
    m_currentFolderId = folderId;
    // The rows of the folder being left go at once, so they cannot be used while the new page is
    // on its way.
    m_list->clearItems();
    requestFirstPage();
}

void COwnerDocPage::onReachedBottom()
{
    CDocumentCenter *hub = CDocumentCenter::instance();
    // When the hub has no more children for the folder, the loading mark at the bottom has to be
    // removed here, since no answer will come to do it.
    if (hub->hasMoreChildren(kDocKind, m_currentFolderId))
        hub->requestNextProjectPage(kDocKind, m_ownerId, m_currentFolderId);
    else
        m_list->hideLoading();
}

void COwnerDocPage::loadDocuments(qint64 documentId)
{
    // Opens nothing yet: the document opens when the hub answers with its path, in
    // onResponseGetFolderPath.
    CDocumentCenter::instance()->requestFolderPath(documentId);
}

void COwnerDocPage::onResponseGetFolderPath(qlonglong id)
{
    // The answer goes to every page that listens; a hidden one must not react to it.
    if (!isVisible())
        return;
    // Kept for the case that the top folder is still unknown; reloadOwner then opens the document.
    // With a known top it is opened right below and the member is cleared.
    m_pendingDocument = id;
    if (m_rootFolderId != 0 && id != 0) {
        m_pendingDocument = 0;
        onFileDbClicked(id);
    }
}

void COwnerDocPage::onResponseGetProjectDoc(qlonglong folderId)
{
    // The zero test matters while no folder is set: m_currentFolderId is 0 then, and an answer for
    // 0 would pass as a match.
    if (folderId != m_currentFolderId || folderId == 0)
        return;
    m_waiting = false;
    m_loadFailed = false;
    m_list->hideLoading();
    // Several answers before the next paint lead to a single refill.
    m_refillPending = true;
    update();
}

// A change in the shown folder (a new folder, an upload): the list takes
// the hub's cache at once.
void COwnerDocPage::onResponseGetDocment(qlonglong folderId)
{
    if (folderId != m_currentFolderId)
        return;
    m_waiting = false;
    m_list->hideLoading();
    refill();
}

void COwnerDocPage::onResponseDeleteDocment(qlonglong folderId)
{
    if (folderId != m_currentFolderId)
        return;
    QList<DocumentNode> children;
    CDocumentCenter::instance()->childrenOf(m_currentFolderId, children, false);
    // With less than a full page left in the cache, the first page is requested again, which can
    // bring in documents from further down. Otherwise the cache has enough rows and the list is
    // refilled from it without a request.
    if (children.size() < kPageSize) {
        requestFirstPage();
    } else {
        m_list->hideLoading();
        m_list->loadItems(m_currentFolderId);
    }
}

void COwnerDocPage::onResponseMoveDocument(qlonglong, bool ok)
{
    // The folder named in the answer is not looked at: any successful move reloads the folder
    // shown.
    if (ok)
        reloadCurrentFolder();
}

void COwnerDocPage::onResponseCopyTo(const QVariant &, const QVariant &data)
{
    // Only an answer that carries a list reloads the folder.
    if (data.type() == QVariant::List)
        reloadCurrentFolder();
}

void COwnerDocPage::onResponseUpdateLockStatus(qlonglong id, int lock)
{
    m_list->updateLockState(id, lock);
    m_list->onCheckStateChanged(1);
}

// A document sent to review (or decided) may no longer be deleted, renamed
// or edited: the bar offers what its new state allows.
void COwnerDocPage::onResponseUpdateDocStatus(qlonglong, int)
{
    if (isVisible())
        m_list->onCheckStateChanged(1);
}

void COwnerDocPage::onResponseUpdateDocPerm(qlonglong id)
{
    // The tip appears on the page that shows the document. The icon update below makes its own
    // checks and ignores a hidden list or an unlisted id.
    if (isVisible() && m_list->itemOf(id))
        CTools::showTip(QStringLiteral("设置成功"));
    m_list->updatePermissionIcon(id);
}

// A refused write says why; the hub reports only writes that went through.
void COwnerDocPage::onResponseEditPermission(const QVariant &tag, const QString &message)
{
    // The refused request's tag names the document; a page that does not list it stays silent.
    if (!isVisible() || !m_list->itemOf(tag.toMap().value(QStringLiteral("arcId")).toLongLong()))
        return;
    CTools::showTip(message.isEmpty() ? QStringLiteral("设置失败") : message);
}

void COwnerDocPage::onShowGroupSetting(qlonglong id)
{
    auto *dialog
        = openDialog<CPermissionSettingWidget>("CPermissionSettingWidget", QStringLiteral("权限设置"));
    dialog->setOwner(m_ownerId, m_setup.permissionOwnerKind);
    dialog->setArcId(id);
}

QList<qint64> COwnerDocPage::selectedIds(QPoint *top) const
{
    // Starts at (-1, -1), so a caller can tell that the list gave no position.
    QPoint corner(-1, -1);
    QList<qint64> ids;
    m_list->selectedIds(corner, ids);
    if (top)
        *top = corner;
    return ids;
}

void COwnerDocPage::onBtnClicked(int operation)
{
    // Codes outside the range of the known file operations are dropped before anything is read
    // from the list.
    if (operation < fileop::Download || operation > fileop::Compare)
        return;
    const QList<qint64> ids = selectedIds();
    SharedOperationSetup shared;
    shared.list = m_list;
    // Merging needs to know where its result goes: the owner and the folder shown at the time of
    // the click.
    shared.mergeTarget
        = QVariantMap {{kTaskIdKey, m_ownerId}, {QStringLiteral("parentId"), m_currentFolderId}};
    shared.mergeClosed = [this] { reloadCurrentFolder(); };
    shared.context = this;
    // Operations that the document pages have in common are handled there; a true result means the
    // click is done with.
    if (runSharedOperation(operation, ids, shared))
        return;
    CRecAndSendDocument *checks = CRecAndSendDocument::instance();
    const auto askCopyCheck = [&](int code) {
        // The ids are put aside under the check's code before the service is asked, so they are in
        // place whenever the answer comes. The page tag travels with the request and marks the
        // answer as this page's.
        m_copyChecks.insert(code, ids);
        checks->checkCopyFiles(ids, code, kAuthorityType, m_setup.pageTag);
    };
    const auto askOtherCheck = [&](int code) {
        m_otherChecks.insert(code, ids);
        checks->checkContainsOther(ids, code, m_setup.pageTag);
    };
    switch (operation) {
    case fileop::Download:
        askCopyCheck(CheckDownload);
        break;
    case fileop::Share:
        askCopyCheck(CheckShare);
        break;
    case fileop::CopyTo:
        askCopyCheck(CheckCopy);
        break;
    case fileop::Send:
        askCopyCheck(CheckSend);
        break;
    case fileop::Delete:
        if (ids.isEmpty())
            break;
        // An administrator goes straight to the confirmation. For other users the service first
        // checks whether the selection holds files they may not touch. Moving works the same way.
        if (m_admin)
            continueDelete(ids);
        else
            askOtherCheck(CheckDelete);
        break;
    case fileop::Move:
        if (ids.isEmpty())
            break;
        if (m_admin)
            continueMove(ids);
        else
            askOtherCheck(CheckMove);
        break;
    case fileop::Lock: {
        DocumentNode node;
        // A lock applies to exactly one document, which the hub must know.
        if (ids.size() != 1 || !CDocumentCenter::instance()->findFile(ids.first(), node, false))
            break;
        // This reads the cached lock, so a document already locked by anyone, the user included,
        // gives a tip and no request.
        if (node.record.lockPerId != 0) {
            CTools::showTip(QStringLiteral("文件已被锁定"));
            break;
        }
        CDocumentCenter::instance()->setLockState(kDocKind, ids.first(), true);
        break;
    }
    case fileop::Permission:
        // Works on the list's current item, not on the checked ones.
        onShowGroupSetting(m_list->currentItemId());
        break;
    default:
        break;
    }
}

// A check's answer acts on the documents it was asked for: rows checked
// meanwhile were never checked by the service.
void COwnerDocPage::onResponseCheckCopyFiles(int ywid, int tag, bool ok)
{
    if (!isVisible() || tag != m_setup.pageTag || !m_copyChecks.contains(ywid))
        return;
    // Taking the ids out also means that a repeated answer for the same code finds nothing and is
    // ignored.
    const QList<qint64> ids = m_copyChecks.take(ywid);
    if (ok) {
        continueChecked(ywid, ids);
        return;
    }
    auto *warn = openDialog<CWarnWidget>("CWarnWidget", QStringLiteral("提醒"));
    warn->setMessage(QStringLiteral("所选文件夹中包含只读文件，继续操作将跳过\r\n只读文件，是否继续？"));
    // The ids are captured by value, because the user may confirm long after this handler has
    // returned and the selection has changed. The page as context drops the connection when the
    // page is destroyed.
    connect(warn, &CWarnWidget::signal_okclicked, this, [this, ywid, ids] { continueChecked(ywid, ids); });
}

void COwnerDocPage::onResponseCheckContainsOther(int ywid, int tag, bool ok)
{
    if (!isVisible() || tag != m_setup.pageTag || !m_otherChecks.contains(ywid))
        return;
    const QList<qint64> ids = m_otherChecks.take(ywid);
    if (!ok) {
        CTools::showTip(QStringLiteral("操作失败，该文件夹包含您没有操作权限的文件"));
        return;
    }
    // The code decides which waiting operation goes on, now without a further check.
    if (ywid == CheckMove)
        continueMove(ids);
    else if (ywid == CheckDelete)
        continueDelete(ids);
}

void COwnerDocPage::onCheckRefused(int ywid, int tag, const QString &message)
{
    Q_UNUSED(ywid)
    if (isVisible() && tag == m_setup.pageTag)
        CTools::showTip(message);
}

void COwnerDocPage::continueChecked(int ywid, const QList<qint64> &ids)
{
    switch (ywid) {
    case CheckCopy:
        openDialog<CCopyToWidget>("CCopyToWidget", QStringLiteral("复制到"))->setCopySource(ids, false);
        break;
    case CheckDownload: {
        // The dialog may be cancelled; an empty path ends the download before it starts.
        const QString path = askDownloadSavePath(nullptr, ids);
        if (path.isEmpty())
            break;
        QPoint top;
        selectedIds(&top);
        // Where the download animation starts: x comes from the page's setup and y is the
        // selection's top plus 330, so a top of 40 gives 370. A negative top means no row
        // position, and (-1, -1) is passed on.
        const QPoint from = top.y() < 0 ? QPoint(-1, -1) : QPoint(m_setup.downloadFlightX, top.y() + 330);
        downloadDocuments(ids, path, from, CDocumentCenter::instance());
        break;
    }
    case CheckShare: {
        auto *share = openDialog<CShareLinkWidget>("CShareLinkWidget");
        share->setDocumentIds(ids);
        share->setProjectId(m_ownerId);
        share->setExplorer(m_list);
        break;
    }
    case CheckSend:
        openDialog<CContactSelectFrom>("CContactSelectFrom", QStringLiteral("发送"))->setSendItems(ids);
        break;
    default:
        break;
    }
}

void COwnerDocPage::continueMove(const QList<qint64> &ids)
{
    auto *move = openDialog<CMoveFileWidget>("CMoveFileWidget");
    // The folder shown now is given as the source, together with the ids that passed the check.
    move->setSource(m_currentFolderId, ids);
    move->setMode(m_setup.moveMode, m_ownerId);
}

void COwnerDocPage::continueDelete(const QList<qint64> &ids)
{
    auto *warn = openDialog<CWarnWidget>("CWarnWidget", QStringLiteral("删除提醒"));
    warn->setMessage(QStringLiteral("你所选文件(夹)将被删除，是否确认？"));
    // Locks are looked at after the user confirms, not before, so one set while the question was
    // open still counts.
    connect(warn, &CWarnWidget::signal_okclicked, this, [this, ids] { deleteIfUnlocked(ids); });
}

void COwnerDocPage::deleteIfUnlocked(const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return;
    CDocumentCenter *hub = CDocumentCenter::instance();
    // All ids are examined before the one delete call at the end. A single locked or unknown
    // document therefore stops the whole deletion, and nothing is deleted in part.
    for (qint64 id : ids) {
        DocumentNode node;
        if (!hub->findFile(id, node, false))
            return;
        // A file has its own lock; a folder counts as locked when anything below it is.
        const bool locked = node.record.atype != 0 ? node.record.lockPerId != 0 : !isFolderFreeOfLocks(id);
        if (locked) {
            CTools::showTip(QString::fromUtf8(kLockedTip));
            return;
        }
    }
    hub->deleteDocuments(kDocKind, m_ownerId, ids);
}

// Walks the folder tree level by level through the hub's cache, with a queue in place of
// recursion, and stops at the first locked file.
bool COwnerDocPage::isFolderFreeOfLocks(qint64 folderId)
{
    CDocumentCenter *hub = CDocumentCenter::instance();
    QSet<qint64> seen;
    QList<qint64> folders {folderId};
    while (!folders.isEmpty()) {
        const qint64 folder = folders.takeFirst();
        // A folder already visited is skipped, so a loop among cached parents cannot keep the walk
        // going forever.
        if (seen.contains(folder))
            continue;
        seen.insert(folder);
        QList<DocumentNode> children;
        // Children that cannot be read might hold a lock, so the folder is treated as not free.
        if (!hub->childrenOf(folder, children, false))
            return false;
        for (const DocumentNode &child : qAsConst(children)) {
            if (child.record.atype == 0)
                folders.append(child.record.id);
            else if (child.record.lockPerId != 0)
                return false;
        }
    }
    return true;
}

void COwnerDocPage::onRenameFinished(const QVariant &map)
{
    // Anything but a map carries no id and name to rename with.
    if (map.type() != QVariant::Map)
        return;
    const QVariantMap edited = map.toMap();
    CDocumentCenter::instance()->renameInFolder(kDocKind, edited.value(QStringLiteral("Id")).toLongLong(),
        edited.value(QStringLiteral("Name")).toString());
}

void COwnerDocPage::onNewClicked()
{
    // Created at the first click and used again afterwards; the target is set at each click, since
    // the folder may have changed.
    if (!m_newChooser)
        m_newChooser = new CCreateFileWidget;
    m_newChooser->setTarget(m_ownerId, m_currentFolderId, m_setup.newTitle);
    // Page coordinates; the conversion to screen coordinates happens once, in the last line.
    const QPoint corner = m_newButton->mapTo(this, QPoint(0, 0));
    QPoint place;
    if (m_setup.chooserBelowLeft) {
        // Below the button, left of its middle. The button's corner counts
        // once: taken twice (its place in its bar again), the chooser landed
        // off the screen's right edge on a maximised window.
        place = QPoint(int(corner.x() - m_newButton->width() / 2.0 - 40),
            int(corner.y() + m_newButton->height() / 2.0 + 10));
    } else {
        // A button 36 high with its corner at (700, 16) puts the chooser at (695, 62), ten pixels
        // under the button.
        place = QPoint(corner.x() - 5, corner.y() + m_newButton->height() + 10);
    }
    m_newChooser->popUpAt(mapToGlobal(place));
}

void COwnerDocPage::openUpload(bool readOnly)
{
    // The mouse moves to the dialog, so the button is hidden here and does not depend on a leave
    // event.
    m_readOnlyButton->hide();
    auto *upload = openDialog<CUploadFileWidget>("CUploadFileWidget", QStringLiteral("上传文档"));
    upload->setProjectFolder(m_ownerId, m_currentFolderId);
    if (readOnly)
        upload->setReadOnlyUpload();
    // An ordinary upload always shows the target path; a read-only one does so if the page's setup
    // asks for it.
    if (!readOnly || m_setup.readOnlyUploadShowsPath)
        upload->setPathText(m_pathBar->path());
}

void COwnerDocPage::onUploadClicked()
{
    openUpload(false);
}

void COwnerDocPage::onReadOnlyUploadClicked()
{
    openUpload(true);
}

void COwnerDocPage::onRecycleBinClicked()
{
    auto *bin = openDialog<CRecycleBinWidget>("CRecycleBinWidget", QStringLiteral("回收站"));
    bin->setScope(m_ownerId, m_setup.recycleKind);
    // Passes on the administrator flag as the owner's record last gave it.
    bin->setAdminFlag(m_admin);
}

bool COwnerDocPage::eventFilter(QObject *watched, QEvent *event)
{
    // Other objects are left to the base class.
    if (watched != m_uploadButton && watched != m_readOnlyButton)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Enter && watched == m_uploadButton) {
        if (!m_readOnlyButton->isVisible()) {
            const QRect upload(m_uploadButton->mapTo(this, QPoint(0, 0)), m_uploadButton->size());
            // The 30 is the tool row's right margin, so the button lines up with the upload button
            // above it. On a page 1000 wide, an upload button of 120 gives x = 850.
            const int x = width() - upload.width() - 30;
            // QRect's bottom is the last row inside the rectangle, so adding 1 makes the two
            // buttons touch without a gap.
            m_readOnlyButton->move(x, upload.bottom() + 1);
            m_readOnlyButton->show();
            m_readOnlyButton->raise();
            // Covers both buttons, one above the other: twice the upload button's height from its
            // top.
            m_readOnlyArea = QRect(x, upload.top(), upload.width(), upload.height() * 2);
        }
        return true;
    }
    if (event->type() == QEvent::Leave) {
        // Moving from one button to the other also sends a leave event. The cursor is then still
        // inside the joint area, and the button stays; otherwise it would vanish before it could
        // be clicked.
        if (!m_readOnlyArea.contains(mapFromGlobal(QCursor::pos())))
            m_readOnlyButton->hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
