#include "cdeferredfillexplorer.h"
#include "ui_cexplorerwidget.h"

#include <data/documents/cdocumentcenter.h>
#include <data/documents/documentsort.h>
#include <widgets/lists/clistwidget.h>

#include <QSet>
#include <QTimer>

CDeferredFillExplorer::CDeferredFillExplorer(QWidget *parent)
    : CExplorerWidget(parent)
    , m_fillTimer(new QTimer(this))
{
    m_fillTimer->setSingleShot(true);
    m_fillTimer->setInterval(100);
    connect(m_fillTimer, &QTimer::timeout, this, &CDeferredFillExplorer::onTimer);
}

void CDeferredFillExplorer::setFillDelay(int ms)
{
    m_fillTimer->setInterval(ms);
}

void CDeferredFillExplorer::requestFill()
{
    m_fillPending = true;
    update();
}

void CDeferredFillExplorer::paintEvent(QPaintEvent *event)
{
    if (m_fillPending && isVisible()) {
        m_fillPending = false;
        m_fillTimer->start();
    }
    CExplorerWidget::paintEvent(event);
}

void CDeferredFillExplorer::onTimer()
{
    fillNow();
}

QString CDeferredFillExplorer::sortText(const QListWidgetItem *item) const
{
    return documentsort::sortKey([item](int role) { return item->data(role); }, sortKey(), sortState() == 1);
}

Qt::SortOrder CDeferredFillExplorer::sortOrder() const
{
    return sortState() == 1 ? Qt::AscendingOrder : Qt::DescendingOrder;
}

void CDeferredFillExplorer::sortRows()
{
    CListWidget *list = listWidget();
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        if (isDocumentItem(item))
            item->setText(sortText(item));
    }
    list->sortItems(sortOrder());
}

void CDeferredFillExplorer::showRecords(
    const QList<DocumentRecord> &records, const RowWriter &write, int emptyPage)
{
    form()->lstWgtStackedWidget->setCurrentIndex(0);

    QSet<qint64> present;
    present.reserve(records.size());
    for (const DocumentRecord &record : records)
        present.insert(record.id);
    const QList<qint64> shown = idMap().keys();
    for (qint64 id : shown) {
        if (!present.contains(id))
            removeItem(idMap().value(id), true);
    }

    // New rows get their keys before they join the list, and kept rows whose
    // key changed leave it; both then take their places in the list's order,
    // so that a list in order needs no sort, which reads every key many
    // times (and leaves rows of one key in any order). Kept rows of the same
    // key are written in place. The loading and failure rows sort as they
    // always did: by the full sort.
    CListWidget *list = listWidget();
    const bool onlyDocuments = !list->loadingRow() && !list->failureRow();
    list->setUpdatesEnabled(false);
    QList<QListWidgetItem *> placed;
    for (const DocumentRecord &record : records) {
        QListWidgetItem *item = idMap().value(record.id);
        const bool isNew = !item;
        if (isNew)
            item = makeDocumentItem(record);
        // A write may put another text on the item (writeRecordRoles does).
        const QString keyBefore = isNew ? QString() : item->text();
        write(item, record, isNew);
        const QString key = sortText(item);
        if (isNew) {
            item->setText(key);
            placed.append(item);
            continue;
        }
        if (keyBefore == key) {
            item->setText(key);
            continue;
        }
        const int row = list->row(item);
        if (onlyDocuments && row >= 0) {
            list->takeItem(row);
            placed.append(item);
        }
        item->setText(key);
    }
    if (onlyDocuments) {
        list->insertSorted(placed, sortOrder());
    } else {
        for (QListWidgetItem *item : qAsConst(placed))
            list->addItem(item);
    }
    list->setUpdatesEnabled(true);
    if (!onlyDocuments || !list->isSorted(sortOrder()))
        sortRows();
    onCheckStateChanged(0);
    refreshRows();
    update();
    showEmptyPage(emptyPage);
    emit signal_filled(documentCount());
}

bool CDeferredFillExplorer::showFolderChildren(qint64 folderId, const RowWriter &write, int emptyPage)
{
    QList<DocumentNode> children;
    if (!CDocumentCenter::instance()->childrenOf(folderId, children, false))
        return false;
    QList<DocumentRecord> records;
    records.reserve(children.size());
    for (const DocumentNode &child : qAsConst(children))
        records.append(child.record);
    showRecords(records, write, emptyPage);
    return true;
}
