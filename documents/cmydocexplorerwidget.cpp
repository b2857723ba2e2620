#include "cmydocexplorerwidget.h"
#include "ui_cexplorerwidget.h"

#include "cypfileinfoitemwidget.h"
#include "explorerroles.h"

#include <core/formathelpers.h>
#include <data/cdocumentcenter.h>
#include <data/documentsort.h>
#include <widgets/clistwidget.h>

#include <QCoreApplication>
#include <QSet>

namespace {

// Rows added between two looks at pending events during a long fill.
constexpr int kRowsPerBreath = 500;

} // namespace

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
    if (folderId != m_folderId) {
        clearItems();
        clearCheckAll();
    }
    m_folderId = folderId;
    requestFill();
}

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
    QList<DocumentNode> children;
    if (!CDocumentCenter::instance()->childrenOf(m_folderId, children, false))
        return;
    const qint64 folder = m_folderId;
    form()->lstWgtStackedWidget->setCurrentIndex(0);

    QSet<qint64> present;
    for (const DocumentNode &child : qAsConst(children))
        present.insert(child.record.id);
    const QList<qint64> shown = idMap().keys();
    for (qint64 id : shown) {
        if (!present.contains(id))
            removeItem(idMap().value(id), true);
    }

    CListWidget *list = listWidget();
    list->setUpdatesEnabled(false);
    int added = 0;
    for (const DocumentNode &child : qAsConst(children)) {
        if (QListWidgetItem *item = idMap().value(child.record.id)) {
            updateItem(item, child.record);
            continue;
        }
        addDocumentItem(child.record);
        if (++added % kRowsPerBreath == 0) {
            list->setUpdatesEnabled(true);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // Another folder was asked for meanwhile: its own fill follows.
            if (m_folderId != folder)
                return;
            list->setUpdatesEnabled(false);
        }
    }
    list->setUpdatesEnabled(true);
    sortListWidgetItems(list, sortKey(), sortState() == 1);
    onCheckStateChanged(0);
    refreshRows();
    update();
    showEmptyPage(2);
    emit signal_filled(documentCount());
}

CFileInfoItemWidget *CMyDocExplorerWidget::createRow()
{
    return new CYpFileInfoItemWidget;
}

void CMyDocExplorerWidget::fillRow(CFileInfoItemWidget *shown, QListWidgetItem *item)
{
    auto *row = static_cast<CYpFileInfoItemWidget *>(shown);
    row->setFileId(item->data(explorerrole::Id).toLongLong());
    row->setFileIcon(item->data(explorerrole::FileType).toInt());
    row->setFileName(item->data(explorerrole::Title).toString());
    row->setColorTag(item->data(explorerrole::ColorTag).toInt());
    row->setColumnText(1, formatDateTime(item->data(explorerrole::Date).toDateTime()));
    row->setColumnText(2, fileSizeText(item->data(explorerrole::Size).toLongLong()));
    row->setColumnMinimumWidth(2, 90);
    row->setColumnMaximumWidth(2, 90);
    row->setHoverControlsEnabled(true);
    row->applyColumns(kRowColumns);
}

void CMyDocExplorerWidget::bindRow(CFileInfoItemWidget *row, QListWidgetItem *item)
{
    CExplorerWidget::bindRow(row, item);
    connect(row, &CFileInfoItemWidget::signal_hovercontrolclicked, this,
        &CMyDocExplorerWidget::signal_hovercontrolclicked);
}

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
