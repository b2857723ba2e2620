/*
 * Shows one template folder's entries from the document hub's cache. loadItems only notes the
 * folder and requests a fill; fillNow later reads the cached children and passes their records to
 * showRecords, whose callback stores them in m_records. fillRow takes a row's cells from m_records
 * alone, so a record has to be stored before its row is filled.
 */
#include "ctemplatedocexplorerwidget.h"

#include <core/formathelpers.h>
#include <data/documents/cdocumentcenter.h>
#include <documents/cfileinfoitemwidget.h>
#include <documents/explorerroles.h>

#include <QListWidgetItem>

namespace {

// Wide enough for a whole date and time in the list's font.
constexpr int kTimeCellWidth = 125;
// The explorer's page for a folder without documents.
constexpr int kEmptyPage = 1;

} // namespace

CTemplateDocExplorerWidget::CTemplateDocExplorerWidget(QWidget *parent)
    : CDeferredFillExplorer(parent)
    , m_folderId(CDocumentCenter::kTemplateRootId)
{
    // By title, folders ahead of the templates.
    onSignalStateChanged(0, 1);
}

CTemplateDocExplorerWidget::~CTemplateDocExplorerWidget()
{
    clearItems();
}

void CTemplateDocExplorerWidget::loadItems(qint64 folderId)
{
    // Rows, checks and records of the old folder go at once, so none of them can be picked before
    // the new fill.
    if (folderId != m_folderId) {
        clearItems();
        clearCheckAll();
        m_records.clear();
    }
    m_folderId = folderId;
    requestFill();
}

void CTemplateDocExplorerWidget::fillNow()
{
    QList<DocumentNode> children;
    if (!CDocumentCenter::instance()->templateChildren(m_folderId, children))
        return;
    QList<DocumentRecord> records;
    records.reserve(children.size());
    for (const DocumentNode &child : qAsConst(children))
        records.append(child.record);
    showRecords(
        records,
        [this](QListWidgetItem *item, const DocumentRecord &record, bool added) {
            // Stored first, because fillRow looks the record up here by its id.
            m_records.insert(record.id, record);
            if (!added) {
                writeRecordRoles(item, record);
                if (CFileInfoItemWidget *row = rowWidget(item))
                    fillRow(row, item);
            }
        },
        kEmptyPage);
    // Drops the records whose row is gone: with 7, 8 and 9 stored and 8 no longer listed, only 8
    // is erased. erase returns the next position, so the iterator is advanced by hand just for
    // kept entries.
    for (auto it = m_records.begin(); it != m_records.end();) {
        if (itemOf(it.key()))
            ++it;
        else
            it = m_records.erase(it);
    }
}

void CTemplateDocExplorerWidget::fillRow(CFileInfoItemWidget *row, QListWidgetItem *item)
{
    const DocumentRecord record = m_records.value(item->data(explorerrole::Id).toLongLong());
    row->setFileId(record.id);
    row->setFileIcon(record.atype);
    row->setFileName(record.title);
    row->setColumnText(CFileInfoItemWidget::FirstColumn,
        record.atype == 0 ? QStringLiteral("-") : fileSizeText(record.asize));
    row->setTime(record.operateDate);
    row->setColumnMinimumWidth(CFileInfoItemWidget::SecondColumn, kTimeCellWidth);
    row->setColumnMaximumWidth(CFileInfoItemWidget::SecondColumn, kTimeCellWidth);
    row->applyColumns({2, 5, 7});
}
