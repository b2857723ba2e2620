#include "cimporttemplatewidget.h"
#include "ui_cfileinfoitemwidget.h"
#include "ui_cimporttemplatewidget.h"

#include <data/documents/cdocumentbase.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/cofficehelper.h>
#include <data/documents/ctemplatedocument.h>
#include <data/projects/cprojectmanager.h>
#include <documents/cfileinfoitemwidget.h>
#include <documents/explorerroles.h>
#include <widgets/controls/cdirnavigatewidget.h>
#include <widgets/lists/clistwidget.h>

#include <QListWidget>
#include <QScrollBar>
#include <QSet>

namespace {

constexpr int kRowWidth = 675;
constexpr int kRowHeight = 45;

// A row of the dialog places its cells as soon as it has sized them. The
// row's own pass leaves that to a later event, so its first frame (and a
// grab) showed the size where the previous layout had put it, while a
// checked row, restyled meanwhile, showed it in place.
class TemplateRow : public CFileInfoItemWidget
{
public:
    using CFileInfoItemWidget::CFileInfoItemWidget;

    void layoutColumns() override
    {
        CFileInfoItemWidget::layoutColumns();
        if (QLayout *cells = ui->widget->layout())
            cells->activate();
    }
};

} // namespace

CImportTemplateWidget::CImportTemplateWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CImportTemplateWidget)
    // The library's top is the hub's template root, where the template tree
    // hangs its first level.
    , m_rootFolderId(CDocumentCenter::kTemplateRootId)
    , m_currentFolderId(CDocumentCenter::kTemplateRootId)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Dialog);
    setModal(true);
    initView();
}

CImportTemplateWidget::~CImportTemplateWidget()
{
    clearList();
}

QListWidget *CImportTemplateWidget::listWidget() const
{
    return ui->listWidget;
}

CDirNavigateWidget *CImportTemplateWidget::pathBar() const
{
    return ui->dirNavWidget;
}

void CImportTemplateWidget::setTarget(qint64 projectId, qint64 folderId)
{
    m_projectId = projectId;
    m_folderId = folderId;
}

void CImportTemplateWidget::initView()
{
    QListWidget *list = ui->listWidget;
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFocusPolicy(Qt::NoFocus);
    list->verticalScrollBar()->setStyleSheet(slimScrollBarStyle(Qt::Vertical));
    list->horizontalScrollBar()->setStyleSheet(slimScrollBarStyle(Qt::Horizontal));
    showFolder(m_rootFolderId);
    ui->dirNavWidget->setRootName(QStringLiteral("文件模板"));
    ui->dirNavWidget->setRootId(m_rootFolderId);
    ui->dirNavWidget->appendFolder({QStringLiteral("文件模板"), m_rootFolderId});

    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnImport, &QPushButton::clicked, this, &CImportTemplateWidget::onBtnImportClicked);
    connect(list, &QListWidget::itemClicked, this, &CImportTemplateWidget::itemClicked);
    connect(ui->dirNavWidget, &CDirNavigateWidget::signal_showfolder, this,
        &CImportTemplateWidget::onDirNavShowFolder);
    CDocumentCenter *hub = CDocumentCenter::instance();
    connect(hub, &CDocumentCenter::signal_response_getdocument, this,
        &CImportTemplateWidget::onResponseGetDocument);
    connect(hub, &CDocumentCenter::signal_response_getprojecttemplate, this,
        &CImportTemplateWidget::onResponseGetTemplateTree);
    // The library's first level comes with the template tree; a dialog
    // opened before the templates page ever was would otherwise stay empty.
    hub->openFolder(CTemplateDocument::kKind, m_rootFolderId);
}

void CImportTemplateWidget::clearList()
{
    QListWidget *list = ui->listWidget;
    for (int i = list->count() - 1; i >= 0; --i) {
        QListWidgetItem *item = list->item(i);
        if (QWidget *row = list->itemWidget(item)) {
            list->removeItemWidget(item);
            delete row;
        }
        delete item;
    }
    list->clear();
}

void CImportTemplateWidget::showFolder(qint64 folderId)
{
    // The same folder shown again (its fresh listing arrived) keeps the
    // templates the user has ticked meanwhile.
    QSet<qint64> ticked;
    if (folderId == m_shownFolderId) {
        QList<qint64> ids;
        checkedIds(ids);
        for (qint64 id : qAsConst(ids))
            ticked.insert(id);
    }
    m_shownFolderId = folderId;
    clearList();
    const QMap<qint64, DocumentNode> nodes = CDocumentCenter::instance()->templateFolders();
    const auto folder = nodes.constFind(folderId);
    if (folder == nodes.constEnd())
        return;
    QListWidget *list = ui->listWidget;
    for (qint64 childId : folder->children) {
        const auto child = nodes.constFind(childId);
        if (child == nodes.constEnd())
            continue;
        const DocumentRecord &record = child->record;
        auto *row = new TemplateRow;
        // The name and the size share the row; the hidden time cell keeps
        // the size cell from being squeezed by a name as wide as the row.
        row->applyColumns({2, 5, 7});
        row->setFileId(record.id);
        row->setFileIcon(record.atype);
        row->setFileName(record.title);
        // A folder has no size of its own.
        if (record.atype != 0)
            row->setFirstCellSize(record.asize);
        if (ticked.contains(record.id))
            row->setSelected(true, true);
        auto *item = new QListWidgetItem;
        item->setData(explorerrole::Id, qlonglong(record.id));
        item->setData(explorerrole::FileType, record.atype);
        item->setText(QStringLiteral("      %1").arg(record.atype));
        item->setSizeHint(QSize(kRowWidth, kRowHeight));
        list->addItem(item);
        list->setItemWidget(item, row);
    }
    // Folders first, then the documents grouped by type; a stable sort
    // keeps the cache's order within a type.
    list->sortItems(Qt::AscendingOrder);
}

int CImportTemplateWidget::checkedIds(QList<qint64> &ids) const
{
    int count = 0;
    QListWidget *list = ui->listWidget;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        auto *row = qobject_cast<CFileInfoItemWidget *>(list->itemWidget(item));
        if (row && row->isSelected()) {
            ids.append(item->data(explorerrole::Id).toLongLong());
            ++count;
        }
    }
    return count;
}

void CImportTemplateWidget::itemClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    const qint64 id = item->data(explorerrole::Id).toLongLong();
    DocumentNode node;
    if (!CDocumentCenter::instance()->getDocumentNode(id, node))
        return;
    if (node.record.atype != 0) {
        openOfficeRead(id);
        return;
    }
    m_currentFolderId = id;
    showFolder(id);
    ui->dirNavWidget->appendFolder({node.record.title, id});
    CDocumentCenter::instance()->requestFolderDocuments(
        CTemplateDocument::kKind, CDocumentBase::kTemplateOwnerType, 0, id);
}

void CImportTemplateWidget::onResponseGetDocument(qlonglong folderId)
{
    if (folderId == m_currentFolderId)
        showFolder(folderId);
}

void CImportTemplateWidget::onResponseGetTemplateTree()
{
    if (m_currentFolderId == m_rootFolderId)
        showFolder(m_rootFolderId);
}

void CImportTemplateWidget::onDirNavShowFolder(qlonglong folderId)
{
    m_currentFolderId = folderId;
    showFolder(folderId);
}

void CImportTemplateWidget::onBtnImportClicked()
{
    QList<qint64> ids;
    if (checkedIds(ids) == 0)
        return;
    const QVariantMap tag = CProjectManager::instance()->ImportTemplate(m_projectId, m_folderId, ids);
    emit signal_importSent(tag);
    close();
}
