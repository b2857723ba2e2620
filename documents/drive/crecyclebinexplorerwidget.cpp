#include "crecyclebinexplorerwidget.h"
#include "ui_cexplorerwidget.h"

#include <core/formathelpers.h>
#include <data/cdocumentcenter.h>
#include <data/documentsort.h>
#include <documents/cfileinfoitemwidget.h>
#include <documents/explorerroles.h>
#include <widgets/clistwidget.h>

#include <QSet>

namespace {

constexpr int kOwnerRole = documentsort::TextRole;
const QList<int> kRowColumns {2, 5, 7, 11};

} // namespace

CRecycleBinExplorerWidget::CRecycleBinExplorerWidget(QWidget *parent)
    : CDeferredFillExplorer(parent)
{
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
    writeRecordRoles(item, record);
    item->setData(explorerrole::Kind, record.atype);
    item->setData(explorerrole::Access, record.privType);
    item->setData(kOwnerRole, record.ownerName);
    if (CFileInfoItemWidget *row = rowWidget(item))
        fillRow(row, item);
}

void CRecycleBinExplorerWidget::fillNow()
{
    const RecycleBinListing page = CDocumentCenter::instance()->recycleBinListing();
    form()->lstWgtStackedWidget->setCurrentIndex(0);

    QSet<qint64> present;
    for (const DocumentRecord &record : page.listFiles)
        present.insert(record.id);
    const QList<qint64> shown = idMap().keys();
    for (qint64 id : shown) {
        if (!present.contains(id))
            removeItem(idMap().value(id), true);
    }

    CListWidget *list = listWidget();
    list->setUpdatesEnabled(false);
    for (const DocumentRecord &record : page.listFiles) {
        QListWidgetItem *item = idMap().value(record.id);
        if (!item)
            item = addDocumentItem(record);
        updateRow(item, record);
    }
    list->setUpdatesEnabled(true);
    sortListWidgetItems(list, sortKey(), sortState() == 1);
    onCheckStateChanged(0);
    refreshRows();
    update();
    showEmptyPage(1);
    emit signal_filled(documentCount());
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
    row->setColumnMinimumWidth(CFileInfoItemWidget::ThirdColumn, 90);
    row->setColumnMaximumWidth(CFileInfoItemWidget::ThirdColumn, 90);
    row->applyColumns(kRowColumns);
}
