/*
 * Fills the list from one folder's documents and keeps its rows in step with later changes.
 * loadItems records the folder and requests a fill; fillNow then walks the folder's children and
 * refreshes the items that were already there. Values are kept in the item's roles, and a row
 * widget is painted from those, so whatever changes a shown value has to write the role as well as
 * the widget.
 */
#include "cmydocexplorerwidget.h"

#include "cypfileinfoitemwidget.h"
#include "explorerroles.h"

#include <core/formathelpers.h>
#include <data/documents/cdocumentcenter.h>

#include <QListWidgetItem>

const QList<int> CMyDocExplorerWidget::kRowColumns {2, 4, 5, 7};

CMyDocExplorerWidget::CMyDocExplorerWidget(QWidget *parent)
    : CDeferredFillExplorer(parent)
{
    requestFill();
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_response_updatefilecolortag, this,
        &CMyDocExplorerWidget::onResponseUpdateFileColorTag);
}

void CMyDocExplorerWidget::loadItems(qint64 folderId)
{
    // The old items and the check-all mark go only when the folder changes; the same folder keeps
    // them for the refill to update. m_folderId is set before the request because fillNow reads
    // it.
    if (folderId != m_folderId) {
        clearItems();
        clearCheckAll();
    }
    m_folderId = folderId;
    requestFill();
}

// The roles are written first and regardless of the widget, so an item that has no row widget yet
// still holds the new values for fillRow.
void CMyDocExplorerWidget::updateItem(QListWidgetItem *item, const DocumentRecord &record)
{
    writeRecordRoles(item, record);
    auto *row = qobject_cast<CYpFileInfoItemWidget *>(rowWidget(item));
    if (!row)
        return;
    row->setFileName(record.title);
    row->setColorTag(record.tag);
    row->setColumnText(1, formatDateTime(record.operateDate));
    row->setColumnText(2, fileSizeText(record.asize));
}

void CMyDocExplorerWidget::fillNow()
{
    showFolderChildren(
        m_folderId,
        [this](QListWidgetItem *item, const DocumentRecord &record, bool added) {
            if (!added)
                updateItem(item, record);
        },
        2);
}

CFileInfoItemWidget *CMyDocExplorerWidget::createRow(QWidget *parent)
{
    return new CYpFileInfoItemWidget(parent);
}

// Reads only the item's roles, never the record. The static_cast relies on createRow, which makes
// rows of just this type.
void CMyDocExplorerWidget::fillRow(CFileInfoItemWidget *shown, QListWidgetItem *item)
{
    auto *row = static_cast<CYpFileInfoItemWidget *>(shown);
    row->setFileId(item->data(explorerrole::Id).toLongLong());
    row->setFileIcon(item->data(explorerrole::FileType).toInt());
    row->setFileName(item->data(explorerrole::Title).toString());
    row->setColorTag(item->data(explorerrole::ColorTag).toInt());
    row->setColumnText(1, formatDateTime(item->data(explorerrole::Date).toDateTime()));
    row->setColumnText(2, fileSizeText(item->data(explorerrole::Size).toLongLong()));
    // Equal minimum and maximum pin the column at 90, so sizes of different length line up from
    // row to row.
    row->setColumnMinimumWidth(2, 90);
    row->setColumnMaximumWidth(2, 90);
    row->setHoverControlsEnabled(true);
    row->applyColumns(kRowColumns);
}

void CMyDocExplorerWidget::bindRow(CFileInfoItemWidget *row)
{
    // The base class makes its own connections first; this class adds only the forwarding of the
    // hover controls.
    CExplorerWidget::bindRow(row);
    connect(row, &CFileInfoItemWidget::signal_hovercontrolclicked, this,
        &CMyDocExplorerWidget::signal_hovercontrolclicked);
}

// Ignores a document that is not in this list, and any change while the list is not visible. The
// role is updated along with the row, so a row painted later from the roles shows the same tag.
void CMyDocExplorerWidget::onResponseUpdateFileColorTag(qlonglong arcId, int tag)
{
    QListWidgetItem *item = itemOf(arcId);
    if (!isVisible() || !item)
        return;
    item->setData(explorerrole::ColorTag, tag);
    if (auto *row = qobject_cast<CYpFileInfoItemWidget *>(rowWidget(item)))
        row->setColorTag(tag);
}

void CMyDocExplorerWidget::checkedStoredFileIds(QList<qint64> &ids)
{
    selectedFileIds(ids);
}
