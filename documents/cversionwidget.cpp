/*
 * Lists a document's versions and starts viewing, downloading or comparing them. setArcId() stores
 * the document and requests its list; the matching answer only sets m_refresh and schedules a
 * repaint, and the next paintEvent() copies the versions and rebuilds the rows. Row buttons come
 * back through onItemBtnClicked(), while comparing reads the tick boxes directly. m_versions stays
 * as the dialog's own copy, from which downloads take the file size.
 */
#include "cversionwidget.h"
#include "ui_cversionwidget.h"

#include "cversionitemwidget.h"
#include "docsavehelpers.h"

#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/cdownloader.h>
#include <data/documents/cofficehelper.h>
#include <data/documents/documenthelpers.h>
#include <data/requestended.h>
#include <widgets/ctools.h>
#include <widgets/lists/clistwidget.h>

#include <QListWidgetItem>

namespace {

// Item data slot holding a row's file id, written in rebuildList() and read back when comparing.
constexpr int kFileIdRole = Qt::UserRole + 1;

} // namespace

CVersionWidget::CVersionWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CVersionWidget)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Dialog);
    setModal(true);
    ui->listWidget->setDragEnabled(false);
    ui->listWidget->setAcceptDrops(false);
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnCompare, &QPushButton::clicked, this, &CVersionWidget::onCompareBtnClicked);
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getdocversion, this,
        &CVersionWidget::onResponseGetDocVersion);
    // A list that did not come: the reason and "重试" in its place.
    datarequest::onRequestEnded(
        CDocumentCenter::instance(), this, [this](int type, const QVariant &tag, const QString &message) {
            // The hub serves other requests and documents as well, so both the request type and
            // the tag's document id must match.
            if (type == MethodType_GetDocVersion
                && tag.toMap().value(QStringLiteral("arcId")).toLongLong() == m_arcId)
                ui->listWidget->showFailureRow(
                    message.isEmpty() ? QStringLiteral("版本列表读取失败，请检查网络") : message);
        });
    // Retrying repeats the whole request for the current document, including the loading row.
    connect(ui->listWidget, &CListWidget::retryRequested, this, [this] { setArcId(m_arcId, m_privType); });
}

CVersionWidget::~CVersionWidget() = default;

void CVersionWidget::setArcId(qint64 arcId, int privType)
{
    // Stored before the request, because answers and failures are matched against m_arcId.
    m_arcId = arcId;
    m_privType = privType;
    ui->listWidget->showLoadingRow();
    CDocumentCenter::instance()->requestVersionList(0, arcId);
}

void CVersionWidget::onResponseGetDocVersion(qlonglong arcId)
{
    if (arcId != m_arcId)
        return;
    // Several answers before the next paint cause just one rebuild.
    m_refresh = true;
    update();
}

void CVersionWidget::paintEvent(QPaintEvent *event)
{
    if (m_refresh) {
        // Cleared before rebuilding, so an answer arriving later can set it again.
        m_refresh = false;
        rebuildList();
    }
    CUserDialog::paintEvent(event);
}

void CVersionWidget::rebuildList()
{
    m_versions.clear();
    ui->listWidget->hideLoadingRow();
    CDocumentCenter *hub = CDocumentCenter::instance();
    // Without versions, or without the document's record below, the existing rows are left
    // untouched.
    if (!hub->versionList(m_arcId, m_versions) || m_versions.isEmpty())
        return;
    DocumentNode node;
    if (!hub->findFile(m_arcId, node, false))
        return;
    ui->listWidget->hideFailureRow();
    while (ui->listWidget->count() > 0) {
        QListWidgetItem *item = ui->listWidget->item(0);
        // The widget is fetched while it is still attached to its item. takeItem() hands over
        // ownership, so the item is deleted here; a row without a widget gives null, which delete
        // accepts.
        QWidget *row = ui->listWidget->itemWidget(item);
        ui->listWidget->removeItemWidget(item);
        delete ui->listWidget->takeItem(0);
        delete row;
    }
    ui->listWidget->clear();
    // The type belongs to the document, so one value decides the buttons of all its versions.
    const int fileType = node.record.atype;
    for (const DocumentVersionRecord &version : qAsConst(m_versions)) {
        auto *row = new CVersionItemWidget(this);
        row->setVersionInfo(version.fileId, QStringLiteral("V%1").arg(version.version),
            formatDateTime(version.createDate) + QLatin1Char(' ') + version.ext1,
            formatFileSize(version.fileSize));
        row->hideViewForType(fileType);
        if (m_privType == -1 || m_privType == 1)
            row->hideDownload();
        // Passing the list to the constructor already appends the item; its widget can then be
        // set.
        auto *item = new QListWidgetItem(ui->listWidget);
        item->setData(kFileIdRole, version.fileId);
        item->setSizeHint(QSize(620, 45));
        ui->listWidget->setItemWidget(item, row);
        connect(row, &CVersionItemWidget::signal_btnclicked, this, &CVersionWidget::onItemBtnClicked);
    }
    if (ui->listWidget->count() > 0)
        ui->btnCompare->setVisible(fileType == 2);
}

void CVersionWidget::onItemBtnClicked(qlonglong fileId, int action)
{
    if (action == CVersionItemWidget::ViewAction)
        viewVersion(fileId);
    else if (action == CVersionItemWidget::DownloadAction)
        downloadVersion(fileId);
}

void CVersionWidget::viewVersion(qint64 fileId)
{
    DocumentNode node;
    if (!CDocumentCenter::instance()->findFile(m_arcId, node, false))
        return;
    // Type 7 opens in the preview with the document's title; other types open read-only by file
    // id.
    if (node.record.atype == 7)
        openDocumentPreview(fileId, 7, node.record.title);
    else
        openOfficeReadOnlyByArc(fileId);
}

void CVersionWidget::downloadVersion(qint64 fileId)
{
    // With a single id the proposed name comes from the document's title, whichever version is
    // chosen.
    const QString path = askDownloadSavePath(this, {m_arcId});
    if (path.isEmpty())
        return;
    FileDownload request;
    request.fileId = fileId;
    request.path = path;
    // The size is that of the chosen version, while the file type below comes from the document.
    for (const DocumentVersionRecord &version : qAsConst(m_versions)) {
        if (version.fileId == fileId) {
            request.fileSize = version.fileSize;
            break;
        }
    }
    DocumentNode node;
    if (CDocumentCenter::instance()->findFile(m_arcId, node, false))
        request.fileType = node.record.atype;
    CDownLoader::instance()->downloadFile(request);
}

void CVersionWidget::onCompareBtnClicked()
{
    // Starts afresh, so ticks from an earlier attempt are not counted.
    m_checkedFileIds.clear();
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        QListWidgetItem *item = ui->listWidget->item(i);
        // A row that is not a version widget gives null and is skipped.
        auto *row = qobject_cast<CVersionItemWidget *>(ui->listWidget->itemWidget(item));
        if (row && row->isChecked())
            m_checkedFileIds.append(item->data(kFileIdRole).toLongLong());
    }
    if (m_checkedFileIds.size() != 2) {
        CTools::showTip(QStringLiteral("请选择两个版本进行对比"));
        return;
    }
    // Ids were collected from top to bottom, so the lower ticked row is passed first: with rows 0
    // and 3 ticked, row 3 and then row 0.
    openOfficeCompare(m_checkedFileIds.at(1), m_checkedFileIds.at(0));
}
