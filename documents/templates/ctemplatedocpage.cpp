/*
 * Ties a folder tree, a path bar and a document list together through m_currentFolderId. Clicks on
 * folders in the tree or list end in openFolder, which shows the cached rows, asks the hub for the
 * first page and rebuilds the path. Answers and failures are compared with m_currentFolderId, so
 * late ones for a folder already left change nothing. Reaching the list's bottom asks for the next
 * page, and m_failedStart tells a retry which kind of request to repeat.
 */
#include "ctemplatedocpage.h"
#include "ui_ctemplatedocpage.h"

#include <core/methodtype.h>
#include <data/documents/cdocumentbase.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/cofficehelper.h>
#include <data/documents/ctemplatedocument.h>
#include <data/documents/documenthelpers.h>
#include <data/requestended.h>
#include <documents/ccopytowidget.h>
#include <documents/docsavehelpers.h>
#include <widgets/inputs/wholecharacters.h>
#include <widgets/showwidgetbyname.h>

#include <QSet>

namespace {

enum Operation { Download = 0, CopyTo = 11 };
// Where the download animation starts: beside the list, at the first
// selected row.
constexpr int kAnimationX = 440;
constexpr int kAnimationDy = 160;
// Templates are asked for their owner, not for the user.
constexpr qint64 kTemplateOwnerId = 0;

// Starts at entry 0. Later pages go through requestNextPage, which takes no start position from
// this page.
void requestFirstPage(qint64 folderId)
{
    CDocumentCenter::instance()->requestSortedFolderDocuments(CTemplateDocument::kKind,
        CDocumentBase::kTemplateOwnerType, kTemplateOwnerId, folderId, 0, CDocumentCenter::kPageSize);
}

} // namespace

CTemplateDocPage::CTemplateDocPage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CTemplateDocPage)
{
    ui->setupUi(this);
    keepWholeCharacters(ui->searchLineEdit);
    m_rootFolderId = CDocumentCenter::kTemplateRootId;
    m_currentFolderId = CDocumentCenter::kTemplateRootId;
    ui->stackedWidget->setCurrentIndex(kIntroductionPage);

    ui->dirNavWidget->setRootId(m_rootFolderId);
    ui->dirNavWidget->setRootName(QStringLiteral("文件模板"));
    ui->dirNavWidget->setOptionFlag(true);
    ui->dirNavWidget->setPath({{QStringLiteral("文件模板"), m_rootFolderId}});

    ui->pushButtonDisplay->setStateStyle(0,
        QStringLiteral("QPushButton{border:none;image:url(:style/blue/DocCenter/my/list_icon.png);}"),
        QStringLiteral("QPushButton:hover{image:url(:style/blue/DocCenter/my/list_icon_hover.png);}"));
    ui->pushButtonDisplay->hide();

    CTemplateDocExplorerWidget *list = ui->myDocAreaWidget;
    list->setHeaderColumns({{3, QStringLiteral("大小"), 0}, {2, QStringLiteral("修改日期"), 125}}, true);
    list->setDocKind(CTemplateDocument::kKind);
    ui->searchLineEdit->hide();

    connect(list, &CExplorerWidget::signal_clicked, this, &CTemplateDocPage::onBtnClicked);
    // The three open signals share one slot, since the record's type and not the signal decides
    // how an entry opens.
    connect(list, &CExplorerWidget::signal_openfileclicked, this, &CTemplateDocPage::onFileDbClicked);
    connect(list, &CExplorerWidget::signal_pdfclicked, this, &CTemplateDocPage::onFileDbClicked);
    connect(list, &CExplorerWidget::signal_readonlyclicked, this, &CTemplateDocPage::onFileDbClicked);
    connect(list, &CExplorerWidget::signal_reachedbottom, this, &CTemplateDocPage::onReachedBottom);
    connect(ui->myTreeView, &CTemplateDocTreeView::signal_itemclicked, this,
        &CTemplateDocPage::onTreeFloderClicked);
    connect(
        ui->dirNavWidget, &CDirNavigateWidget::signal_showfolder, this, &CTemplateDocPage::onDirPathClicked);
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getdocument, this,
        &CTemplateDocPage::onResponseGetDocument);
    // A page of the folder shown that did not come: the reason and "重试".
    datarequest::onRequestEnded(
        CDocumentCenter::instance(), this, [this](int type, const QVariant &tag, const QString &message) {
            // The hub reports other requests here too, so type, owner type and folder must all
            // match before the list shows a failure.
            const QVariantMap request = tag.toMap();
            if (type != MethodType_GetDocumentByRange
                || request.value(QStringLiteral("ownerType")).toInt() != CDocumentBase::kTemplateOwnerType
                || request.value(QStringLiteral("folderId")).toLongLong() != m_currentFolderId)
                return;
            m_failedStart = request.value(QStringLiteral("start")).toInt();
            ui->myDocAreaWidget->showLoadFailure(
                message.isEmpty() ? QStringLiteral("模板列表加载失败，请检查网络") : message);
        });
    // A failed page that started at 0 is asked for again as the first page; one that started at
    // 200, say, is asked for as the next page. The folder is read when the user retries, not when
    // the request failed.
    connect(list, &CExplorerWidget::signal_retry, this, [this] {
        ui->myDocAreaWidget->showLoading();
        if (m_failedStart <= 0)
            requestFirstPage(m_currentFolderId);
        else
            CDocumentCenter::instance()->requestNextPage(CTemplateDocument::kKind,
                CDocumentBase::kTemplateOwnerType, kTemplateOwnerId, m_currentFolderId);
    });
    list->setLoadMoreEnabled(true);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
CTemplateDocPage::~CTemplateDocPage() = default;

CTemplateDocTreeView *CTemplateDocPage::tree() const
{
    return ui->myTreeView;
}

CTemplateDocExplorerWidget *CTemplateDocPage::list() const
{
    return ui->myDocAreaWidget;
}

CDirNavigateWidget *CTemplateDocPage::pathBar() const
{
    return ui->dirNavWidget;
}

QStackedWidget *CTemplateDocPage::stack() const
{
    return ui->stackedWidget;
}

void CTemplateDocPage::activate(int)
{
    // Only the visible page changes: m_currentFolderId and the list's rows stay as they were.
    if (ui->stackedWidget->currentIndex() == kListPage)
        ui->stackedWidget->setCurrentIndex(kIntroductionPage);
    CDocumentCenter::instance()->openFolder(CTemplateDocument::kKind, m_rootFolderId);
}

void CTemplateDocPage::openFolder(qint64 folderId)
{
    // Set before the request and refreshPath, because the answer handlers and the path walk both
    // go by it. The loading state shown below lasts until an answer or a failure for this folder
    // arrives.
    m_currentFolderId = folderId;
    CTemplateDocExplorerWidget *list = ui->myDocAreaWidget;
    list->hideLoading();
    list->loadItems(folderId);
    list->showLoading();
    requestFirstPage(folderId);
    refreshPath();
}

void CTemplateDocPage::onTreeFloderClicked(qlonglong folderId)
{
    ui->stackedWidget->setCurrentIndex(kListPage);
    openFolder(folderId);
}

// The path from the library's root down to the current folder, from a copy
// of the hub's template cache. The bar names the root itself, so it shows
// once; a chain of parent ids that comes back on itself ends the walk.
void CTemplateDocPage::refreshPath()
{
    const QMap<qint64, DocumentNode> nodes = CDocumentCenter::instance()->templateFolders();
    QList<DirPathNode> folders;
    QSet<qint64> seen;
    // Walks upwards and prepends: for folder 12 inside folder 5 under the root it adds 12, then 5
    // in front, giving 5, 12. A parent missing from the cache ends the walk, and the part found so
    // far is still shown.
    for (qint64 id = m_currentFolderId; id != m_rootFolderId && !seen.contains(id);) {
        const auto node = nodes.constFind(id);
        if (node == nodes.constEnd())
            break;
        seen.insert(id);
        folders.prepend({node->record.title, id});
        id = node->record.parentId;
    }
    // Nothing is known about this folder yet, so the bar keeps its previous path. At the root the
    // list is empty too, but there the bar is reset to the root alone.
    if (folders.isEmpty() && m_currentFolderId != m_rootFolderId)
        return;
    ui->dirNavWidget->setPath(QList<DirPathNode> {{QStringLiteral("文件模板"), m_rootFolderId}} + folders);
}

void CTemplateDocPage::onFileDbClicked(qlonglong id)
{
    DocumentNode node;
    if (!CDocumentCenter::instance()->getDocumentNode(id, node))
        return;
    switch (node.record.atype) {
    case 0:
        openFolder(id);
        break;
    case 5:
    case 6:
        openPdfPreview(id);
        break;
    default:
        openOfficeReadOnly(id);
        break;
    }
}

void CTemplateDocPage::onDirPathClicked(qlonglong folderId)
{
    m_currentFolderId = folderId;
    // No request follows here, and an answer for the folder just left will be ignored, so a
    // loading state still showing has to be ended now.
    ui->myDocAreaWidget->hideLoading();
    ui->myDocAreaWidget->loadItems(folderId);
}

void CTemplateDocPage::onResponseGetDocument(qlonglong folderId)
{
    if (folderId != m_currentFolderId)
        return;
    ui->myDocAreaWidget->hideLoading();
    // Loading the same folder again keeps existing rows and their checks, so a further page
    // extends the list without losing the selection.
    ui->myDocAreaWidget->loadItems(m_currentFolderId);
}

void CTemplateDocPage::onReachedBottom()
{
    CDocumentCenter *hub = CDocumentCenter::instance();
    // With no further page to ask for, no answer would come to end the loading state, so the other
    // branch ends it directly.
    if (hub->hasMoreChildren(CTemplateDocument::kKind, m_currentFolderId))
        hub->requestNextPage(
            CTemplateDocument::kKind, CDocumentBase::kTemplateOwnerType, kTemplateOwnerId, m_currentFolderId);
    else
        ui->myDocAreaWidget->hideLoading();
}

void CTemplateDocPage::onBtnClicked(int operation)
{
    QPoint top;
    QList<qint64> ids;
    ui->myDocAreaWidget->selectedIds(top, ids);
    if (ids.isEmpty())
        return;
    if (operation == Download) {
        const QString path = askDownloadSavePath(this, ids);
        if (path.isEmpty())
            return;
        // A point with y of -1 and a nonzero x is used as it stands. Otherwise only y counts: (0,
        // 90) becomes (440, 250).
        const QPoint from
            = (top.x() != 0 && top.y() == -1) ? top : QPoint(kAnimationX, top.y() + kAnimationDy);
        downloadDocuments(ids, path, from, CDocumentCenter::instance());
    } else if (operation == CopyTo) {
        // The cast is not checked at run time, so the widget name and the template argument must
        // keep naming the same class. A null result skips the copy.
        if (auto *copy = static_cast<CCopyToWidget *>(
                ShowWidgetByName<CCopyToWidget>(QStringLiteral("CCopyToWidget"), QStringLiteral("复制到")))) {
            copy->setCopySource(ids, false);
            copy->setProjectTabOption(true);
        }
    }
}
