/*
 * Shows the hub's recycle bin listing as rows with deleter, deletion time and size. Data passes
 * through the list items: updateRow() writes a record into item roles, and fillRow() draws a row
 * widget from those roles alone, without the record. refresh() merely asks the base class for a
 * fill; fillNow() reads the listing.
 */
#include "crecyclebinexplorerwidget.h"

#include <core/formathelpers.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/documentsort.h>
#include <documents/cfileinfoitemwidget.h>
#include <documents/explorerroles.h>
#include <widgets/lists/clistwidget.h>

namespace {

// The name shown in the first column is kept in the role documentsort uses for text, so display
// and sort text stay one value.
constexpr int kOwnerRole = documentsort::TextRole;
const QList<int> kRowColumns {2, 5, 7, 11};

} // namespace

CRecycleBinExplorerWidget::CRecycleBinExplorerWidget(QWidget *parent)
    : CDeferredFillExplorer(parent)
{
    // The order matches the first, second and third column texts set in fillRow(); change both
    // together.
    setHeaderColumns({{4, QStringLiteral("删除人"), 0}, {2, QStringLiteral("删除时间"), 0},
                         {3, QStringLiteral("大小"), 80}},
        false);
}

void CRecycleBinExplorerWidget::refresh()
{
    requestFill();
}

void CRecycleBinExplorerWidget::updateRow(QListWidgetItem *item, const DocumentRecord &record)
{
    // Roles are written before the row is filled, since fillRow() reads them back.
    writeRecordRoles(item, record);
    item->setData(explorerrole::Kind, record.atype);
    item->setData(explorerrole::Access, record.privType);
    item->setData(kOwnerRole, record.ownerName);
    // An item may have no row widget; its roles are updated all the same.
    if (CFileInfoItemWidget *row = rowWidget(item))
        fillRow(row, item);
}

void CRecycleBinExplorerWidget::fillNow()
{
    showRecords(
        CDocumentCenter::instance()->recycleBinListing().listFiles,
        [this](QListWidgetItem *item, const DocumentRecord &record, bool) { updateRow(item, record); }, 1);
}

void CRecycleBinExplorerWidget::fillRow(CFileInfoItemWidget *row, QListWidgetItem *item)
{
    row->setFileId(item->data(explorerrole::Id).toLongLong());
    row->setFileIcon(item->data(explorerrole::FileType).toInt());
    row->setFileName(item->data(explorerrole::Title).toString());
    row->setColumnText(CFileInfoItemWidget::FirstColumn, item->data(kOwnerRole).toString());
    row->setColumnText(
        CFileInfoItemWidget::SecondColumn, formatDateTime(item->data(explorerrole::Date).toDateTime()));
    row->setColumnText(
        CFileInfoItemWidget::ThirdColumn, fileSizeText(item->data(explorerrole::Size).toLongLong()));
    // Equal minimum and maximum fix the width, so the size column does not shift with its text.
    row->setColumnMinimumWidth(CFileInfoItemWidget::ThirdColumn, 90);
    row->setColumnMaximumWidth(CFileInfoItemWidget::ThirdColumn, 90);
    row->applyColumns(kRowColumns);
}
