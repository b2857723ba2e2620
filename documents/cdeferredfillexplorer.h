// CDeferredFillExplorer: a document list that fills itself from a cache of
// the document hub after it was painted, never inside the handler of the
// hub's answer: a request to fill marks the list and repaints it; the next
// paint of the visible list starts a short single-shot timer (100 ms by
// default), whose timeout runs the subclass's fill. Requests before the fill
// run it once. GUI thread only.
#pragma once

#include "cexplorerwidget.h"

#include <functional>

class QTimer;

class CDeferredFillExplorer : public CExplorerWidget
{
    Q_OBJECT
public:
    explicit CDeferredFillExplorer(QWidget *parent = nullptr);

    // The wait between the paint that finds a fill pending and the fill.
    void setFillDelay(int ms);

signals:
    // A fill ran (with the number of rows it left).
    void signal_filled(int rows);

public slots:
    void onTimer();

protected:
    // Writes a record into its item (added: the item is new).
    using RowWriter = std::function<void(QListWidgetItem *item, const DocumentRecord &record, bool added)>;

    void requestFill();
    // Fills the list from the cache; emits signal_filled when it did.
    virtual void fillNow() = 0;
    // The key a document's row sorts by (its item text) and the order of
    // the keys; the base by the header's column and direction.
    virtual QString sortText(const QListWidgetItem *item) const;
    virtual Qt::SortOrder sortOrder() const;
    // Gives every document's row its key and sorts the list.
    void sortRows();
    // The fill of every list of this kind, in one pass without yielding:
    // items of ids not among `records` go, kept and new items are written
    // through `write` (new ones before they join the list), and every row
    // takes its place in the list's order (new ones of one key in the
    // records' order); then the check-all box and operation buttons follow,
    // the rows in view are made, the empty page `emptyPage` shows when
    // nothing is left, and signal_filled is emitted.
    void showRecords(const QList<DocumentRecord> &records, const RowWriter &write, int emptyPage);
    // showRecords with the children of a folder in the document hub's cache;
    // false (the list unchanged) when the hub has not listed the folder.
    bool showFolderChildren(qint64 folderId, const RowWriter &write, int emptyPage);
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_fillTimer = nullptr;
    bool m_fillPending = false;
};
