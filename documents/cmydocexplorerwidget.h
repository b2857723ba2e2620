// CMyDocExplorerWidget: the file list of the cloud drive: the base list
// filled with the children of one folder of the user's own documents, one
// cloud-drive row (with its colour tag) per document. It fills itself from
// the document hub's cache, never from a reply: the page asks the hub for a
// folder and calls loadItems again once the hub has it. A refill of the same
// folder keeps the items of documents still there (with their checks) and
// updates them in place, drops the vanished and adds the new, then sorts by
// the header's current order; another folder starts empty. Colour-tag
// changes confirmed by the hub recolour their row.
//
// The hub answers on its own thread; its signals arrive queued, and the
// list reads the cache only through the hub's copying accessors during a
// fill, keeping nothing of it across an event-loop turn. GUI thread only.
#pragma once

#include "cdeferredfillexplorer.h"

class CMyDocExplorerWidget : public CDeferredFillExplorer
{
    Q_OBJECT
public:
    // The top of the user's own documents.
    static constexpr qint64 kRootFolderId = 1;
    // The column list every row gets.
    static const QList<int> kRowColumns;

    explicit CMyDocExplorerWidget(QWidget *parent = nullptr);

    void loadItems(qint64 folderId) override;
    qint64 folderId() const { return m_folderId; }
    void checkedStoredFileIds(QList<qint64> &ids);

signals:
    void signal_hovercontrolclicked(int operation, qlonglong fileId);

public slots:
    void onResponseUpdateFileColorTag(qlonglong arcId, int tag);

protected:
    void fillNow() override;
    CFileInfoItemWidget *createRow(QWidget *parent) override;
    void fillRow(CFileInfoItemWidget *row, QListWidgetItem *item) override;
    void bindRow(CFileInfoItemWidget *row) override;

private:
    void updateItem(QListWidgetItem *item, const DocumentRecord &record);

    qint64 m_folderId = kRootFolderId;
};
