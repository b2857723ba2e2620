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

void CDeferredFillExplorer::sortRows()
{
    sortListWidgetItems(listWidget(), sortKey(), sortState() == 1);
}

void CDeferredFillExplorer::showRecords(
    const QList<DocumentRecord> &records, const RowWriter &write, int emptyPage)
{
    form()->lstWgtStackedWidget->setCurrentIndex(0);
    dropMadeRows();

    QSet<qint64> present;
    present.reserve(records.size());
    for (const DocumentRecord &record : records)
        present.insert(record.id);
    const QList<qint64> shown = idMap().keys();
    for (qint64 id : shown) {
        if (!present.contains(id))
            removeItem(idMap().value(id), true);
    }

    CListWidget *list = listWidget();
    list->setUpdatesEnabled(false);
    for (const DocumentRecord &record : records) {
        QListWidgetItem *item = idMap().value(record.id);
        const bool added = !item;
        if (added)
            item = addDocumentItem(record);
        write(item, record, added);
    }
    list->setUpdatesEnabled(true);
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
