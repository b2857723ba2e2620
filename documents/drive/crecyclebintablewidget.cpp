/*
 * Shows one page of a recycle bin and turns the operation bar's clicks into checked, confirmed
 * requests. A page request goes to the document hub; its answer only records the total and sets a
 * flag, and the next paint fills the list and the pager. Download and copy first wait for an
 * answer from CRecAndSendDocument, told apart by the ywid sent with the question. A permanent
 * deletion ends in a confirmation and, once the hub reports it done, in a new request for the
 * page. The owner has to be set through loadScope(), because both the document kind and the
 * deletion check depend on it.
 */
#include "crecyclebintablewidget.h"
#include "ui_crecyclebintablewidget.h"

#include <core/methodtype.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/cpermissionbase.h>
#include <data/documents/crecandsenddocument.h>
#include <data/documents/documenthelpers.h>
#include <data/requestended.h>
#include <documents/ccopytowidget.h>
#include <documents/docsavehelpers.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/showwidgetbyname.h>

namespace {

// Copy and delete can share 0 because their answers arrive in different slots,
// onResponseCheckCopyFiles() and onResponseCheckContainsOther(). Copy and download share one slot,
// so their two numbers must differ.
constexpr int kCopyYwid = 0;
constexpr int kDownloadYwid = 1;
constexpr int kDeleteYwid = 0;
// The authority a download or a copy out of the bin needs.
constexpr int kCopyAuthority = 4;

} // namespace

CRecycleBinTableWidget::CRecycleBinTableWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CRecycleBinTableWidget)
{
    ui->setupUi(this);
    // Stays hidden until showPage() sees a total other than 0, so an empty bin has no pager.
    ui->flipoverWidget->hide();
    CListWidget *inner = ui->tableWidget->listWidget();
    // Rows cannot be selected through the view itself; the flows work from what the explorer's
    // selectedIds() reports.
    inner->setSelectionMode(QAbstractItemView::NoSelection);
    inner->setEditTriggers(QAbstractItemView::NoEditTriggers);
    inner->setFocusPolicy(Qt::NoFocus);
    inner->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    connect(ui->flipoverWidget, &CFlipOverWidget::signal_currentpagechanged, this,
        &CRecycleBinTableWidget::onCurrentPageChanged);
    connect(ui->tableWidget, &CExplorerWidget::signal_clicked, this, &CRecycleBinTableWidget::onBtnClicked);
    CDocumentCenter *hub = CDocumentCenter::instance();
    connect(hub, &CDocumentCenter::signal_response_getrecyclebinfilelist, this,
        &CRecycleBinTableWidget::onResponseGetRecycleBinFileList);
    connect(hub, &CDocumentCenter::signal_response_deleterecyclebinfiles, this,
        &CRecycleBinTableWidget::onResponseDeleteRecycleBinFiles);
    connect(hub, &CDocumentCenter::signal_response_clearrecyclebinrefused, this,
        &CRecycleBinTableWidget::onResponseClearRefused);
    // A page of the bin that did not come: the reason and "重试".
    datarequest::onRequestEnded(hub, this, [this](int type, const QVariant &, const QString &message) {
        // Other request types ending at the hub are passed over, and an empty message is replaced
        // by a general text.
        if ((type == MethodType_GetRecycleBinFileList_Yp || type == MethodType_GetRecycleBinFileList_Gsxm)
            && isVisible())
            ui->tableWidget->showLoadFailure(
                message.isEmpty() ? QStringLiteral("回收站加载失败，请检查网络") : message);
    });
    // A retry reads the pager again, so it asks for the page the pager stands on.
    connect(ui->tableWidget, &CExplorerWidget::signal_retry, this, &CRecycleBinTableWidget::requestPage);
    CRecAndSendDocument *checks = CRecAndSendDocument::instance();
    connect(checks, &CRecAndSendDocument::signal_response_checkcopyfiles, this,
        &CRecycleBinTableWidget::onResponseCheckCopyFiles);
    connect(checks, &CRecAndSendDocument::signal_response_checkcontainsother, this,
        &CRecycleBinTableWidget::onResponseCheckContainsOther);
    connect(checks, &CRecAndSendDocument::signal_checkrefused, this, &CRecycleBinTableWidget::onCheckRefused);
}

// Defined here, where the Ui class is complete; the header only declares it, and unique_ptr cannot
// delete an incomplete type.
CRecycleBinTableWidget::~CRecycleBinTableWidget() = default;

CRecycleBinExplorerWidget *CRecycleBinTableWidget::explorer() const
{
    return ui->tableWidget;
}

CFlipOverWidget *CRecycleBinTableWidget::pager() const
{
    return ui->flipoverWidget;
}

// The owner is stored before the request because docKind() is derived from it: owner 0 asks with
// kind 1, any other owner with kind 0.
void CRecycleBinTableWidget::loadScope(qint64 ownerId, int listKind)
{
    m_ownerId = ownerId;
    ui->tableWidget->setDocKind(listKind);
    ui->tableWidget->setScopeId(ownerId);
    requestPage();
}

void CRecycleBinTableWidget::requestPage()
{
    // Turns the 1-based page into a row offset: page 3 gives (3 - 1) * 30 = 60. A page below 1
    // counts as page 1 and gives 0.
    const int start = (qMax(1, ui->flipoverWidget->currentPage()) - 1) * kPageSize;
    CDocumentCenter::instance()->requestRecycleBin(docKind(), m_ownerId, {}, false, start, kPageSize);
}

void CRecycleBinTableWidget::setCurrentPage(int page)
{
    ui->flipoverWidget->setCurrentPage(page, false);
}

// The signal goes out first, so directly connected listeners have run before the page is
// requested.
void CRecycleBinTableWidget::onCurrentPageChanged(int page)
{
    emit signal_currentpagechanged(page);
    requestPage();
}

// Only the total is taken here; the rows are read from the hub when the list fills. Several
// answers before one paint lead to a single fill with the latest total.
void CRecycleBinTableWidget::onResponseGetRecycleBinFileList(qlonglong)
{
    if (!isVisible())
        return;
    m_total = CDocumentCenter::instance()->recycleBinListing().nTotal;
    m_pendingFill = true;
    update();
}

// Each flag is cleared before its work starts, so a paint caused by that work finds nothing
// pending. A waiting fill runs before a waiting delete question.
void CRecycleBinTableWidget::paintEvent(QPaintEvent *event)
{
    if (isVisible()) {
        if (m_pendingFill) {
            m_pendingFill = false;
            showPage();
        }
        if (m_pendingDelete) {
            m_pendingDelete = false;
            onContinueDelete();
        }
    }
    QWidget::paintEvent(event);
}

// The page count is rounded up: 61 documents give (61 + 29) / 30 = 3 pages, 60 give 2 and none
// give 0.
void CRecycleBinTableWidget::showPage()
{
    ui->flipoverWidget->setVisible(m_total != 0);
    // A page count below the current page moves the pager to page 1, which
    // asks for that page.
    ui->flipoverWidget->setPageCount((m_total + kPageSize - 1) / kPageSize);
    ui->flipoverWidget->setTotalCount(m_total);
    refreshList();
}

// Sends no request: the list is filled again from the page the hub already holds.
void CRecycleBinTableWidget::refreshList()
{
    ui->tableWidget->refresh();
}

// The position of the first selected row is dropped, as the flows here have no use for it.
QList<qint64> CRecycleBinTableWidget::selectedIds() const
{
    QPoint top;
    QList<qint64> ids;
    ui->tableWidget->selectedIds(top, ids);
    return ids;
}

// Each operation keeps its own id list, so a copy started while a download check is still waiting
// does not overwrite the download's documents. A second click on the same operation does replace
// them.
void CRecycleBinTableWidget::onBtnClicked(int operation)
{
    const QList<qint64> ids = selectedIds();
    CRecAndSendDocument *checks = CRecAndSendDocument::instance();
    switch (operation) {
    case fileop::Download:
        m_downloadIds = ids;
        checks->checkCopyFiles(ids, kDownloadYwid, kCopyAuthority, kPageType);
        break;
    case fileop::CopyTo:
        m_copyIds = ids;
        checks->checkCopyFiles(ids, kCopyYwid, kCopyAuthority, kPageType);
        break;
    case fileop::DeleteForever:
        if (ids.isEmpty())
            return;
        m_deleteIds = ids;
        // Without the check the confirmation opens at once; with it, the confirmation opens from
        // paintEvent() after a positive answer.
        if (m_ownerId != 0 && !m_admin)
            checks->checkContainsOther(ids, kDeleteYwid, kPageType);
        else
            onContinueDelete();
        break;
    default:
        break;
    }
}

void CRecycleBinTableWidget::onResponseCheckCopyFiles(int ywid, int pagetype, bool answer)
{
    if (!isVisible() || pagetype != kPageType)
        return;
    const QList<qint64> ids = ywid == kDownloadYwid ? m_downloadIds : m_copyIds;
    // A negative answer does not end the flow. The user is asked whether to go on without the
    // read-only files, and the same ids are then passed on.
    if (answer) {
        continueCopyOrDownload(ywid, ids);
        return;
    }
    auto *warn = static_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("提醒"), this));
    warn->setMessage(QStringLiteral("所选文件夹中包含只读文件，继续操作将跳过\r\n只读文件，是否继续？"));
    // The lambda holds its own copy of the ids, so a later click that overwrites m_copyIds or
    // m_downloadIds does not change what this confirmation acts on.
    connect(
        warn, &CWarnWidget::signal_okclicked, this, [this, ywid, ids] { continueCopyOrDownload(ywid, ids); });
}

void CRecycleBinTableWidget::continueCopyOrDownload(int ywid, const QList<qint64> &ids)
{
    if (ywid == kDownloadYwid)
        downloadSelection(ids);
    else if (ywid == kCopyYwid)
        copySelection(ids);
}

void CRecycleBinTableWidget::downloadSelection(const QList<qint64> &ids)
{
    const QString path = askDownloadSavePath(this, ids);
    // An empty path starts no download.
    if (!path.isEmpty())
        downloadDocuments(ids, path, QPoint(-1, -1), CDocumentCenter::instance());
}

void CRecycleBinTableWidget::copySelection(const QList<qint64> &ids)
{
    auto *copyTo = static_cast<CCopyToWidget *>(
        ShowWidgetByName<CCopyToWidget>(QStringLiteral("CCopyToWidget"), QStringLiteral("复制到")));
    if (copyTo)
        copyTo->setCopySource(ids, false);
}

// Here a negative answer is final: a tip is shown and nothing is deleted.
void CRecycleBinTableWidget::onResponseCheckContainsOther(int ywid, int pagetype, bool answer)
{
    if (!isVisible() || pagetype != kPageType)
        return;
    if (!answer) {
        CTools::showTip(QStringLiteral("操作失败，该文件夹包含您没有操作权限的文件"));
        return;
    }
    if (ywid == kDeleteYwid) {
        // Leaves the question to the next paint, so the dialog is opened after this slot has
        // returned and not from within the answer's signal.
        m_pendingDelete = true;
        update();
    }
}

// Serves both kinds of check, which is why the ywid does not matter: a refusal ends the flow with
// its message whichever operation had asked.
void CRecycleBinTableWidget::onCheckRefused(int ywid, int pagetype, const QString &message)
{
    Q_UNUSED(ywid)
    if (isVisible() && pagetype == kPageType)
        CTools::showTip(message);
}

void CRecycleBinTableWidget::onContinueDelete()
{
    auto *warn = static_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("删除提醒")));
    warn->setMessage(QStringLiteral("你所选文件(夹)将被删除，是否确认？"));
    // The ids travel through the dialog and come back with signal_okclicked_params, so
    // onDeleteDocument() does not read m_deleteIds.
    warn->setParams(m_deleteIds);
    connect(warn, &CWarnWidget::signal_okclicked_params, this, &CRecycleBinTableWidget::onDeleteDocument);
}

void CRecycleBinTableWidget::onDeleteDocument(const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return;
    CDocumentCenter::instance()->deleteForever(docKind(), ids);
}

// Asking for the page again, instead of removing rows, brings up documents from later pages and
// the new total. If the page no longer exists, showPage() moves the pager.
void CRecycleBinTableWidget::onResponseDeleteRecycleBinFiles(qlonglong)
{
    if (isVisible())
        requestPage();
}

void CRecycleBinTableWidget::onResponseClearRefused(const QString &message)
{
    if (isVisible())
        CTools::showTip(message.isEmpty() ? QStringLiteral("清空回收站失败") : message);
}

// Acts on the whole scope: the request carries only kind and owner, so checked rows and the
// current page play no part.
void CRecycleBinTableWidget::clearBin()
{
    CDocumentCenter::instance()->clearRecycleBin(docKind(), m_ownerId);
}
