/*
 * Shows a project's merge records as list rows. A reload empties the list, copies the hub's cached
 * records into a hash keyed by document id and makes one item per record. When a row widget is
 * needed, fillRow takes the id from the item and looks its record up in that hash, so the two must
 * be rebuilt together.
 */
#include "ccombineexplorerwidget.h"

#include <core/records/organisationrecords.h>
#include <data/documents/cdocumentcenter.h>
#include <data/organisation/cusermanager.h>
#include <documents/cfileinfoitemwidget.h>
#include <documents/explorerroles.h>
#include <widgets/lists/clistwidget.h>

namespace {

constexpr int kNameCellWidth = 130;

} // namespace

CCombineExplorerWidget::CCombineExplorerWidget(QWidget *parent)
    : CExplorerWidget(parent)
{
}

CCombineExplorerWidget::~CCombineExplorerWidget()
{
    // Must run here: m_records is destroyed before the base class destructor starts.
    clearItems();
}

void CCombineExplorerWidget::setProjectId(qint64 projectId)
{
    m_projectId = projectId;
    reloadRecords();
}

void CCombineExplorerWidget::reloadRecords()
{
    clearItems();
    m_records.clear();
    QList<DocumentNode> merged;
    // When the hub has nothing for the project the list stays empty, because the old rows are
    // already gone.
    if (!CDocumentCenter::instance()->combinedDocuments(m_projectId, merged))
        return;
    for (const DocumentNode &node : qAsConst(merged)) {
        m_records.insert(node.record.id, node.record);
        // The item's text exists for the sort below; the visible cells come from fillRow.
        QListWidgetItem *item = addDocumentItem(node.record);
        // Grouped by type, folders first; a stable sort keeps the hub's
        // order within a type.
        item->setText(QStringLiteral("     %1").arg(node.record.atype));
    }
    listWidget()->sortItems(Qt::AscendingOrder);
    refreshRows();
    onCheckStateChanged(0);
}

void CCombineExplorerWidget::fillRow(CFileInfoItemWidget *row, QListWidgetItem *item)
{
    const DocumentRecord record = m_records.value(item->data(explorerrole::Id).toLongLong());
    row->setFileId(record.id);
    row->setFileIcon(record.atype);
    row->setFileName(record.title);
    row->setFirstCellSize(record.asize);
    row->setTimeCell(record.createDate);
    row->setNameCellWidth(kNameCellWidth);
    // A merger who is not among the user's contacts leaves the cell empty.
    PersonBean creator;
    const bool known = CUserManager::instance()->personById(record.creatorId, creator, true);
    row->setOwnerName(known ? creator.displayName() : QString());
    row->narrowOwnerCell();
    row->applyColumns({5, 7, 9});
}
