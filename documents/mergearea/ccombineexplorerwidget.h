// CCombineExplorerWidget: the list of the merge area of a project: the
// documents that merges produced there, from the document hub's cache of
// merge records, each with its size, time and the person who merged it.
// Rows are grouped by file type (folders first); within a type they keep the
// hub's order. GUI thread only; the cache is read through the hub's copying
// accessor.
#pragma once

#include <documents/cexplorerwidget.h>

#include <QHash>

class CCombineExplorerWidget : public CExplorerWidget
{
    Q_OBJECT
public:
    explicit CCombineExplorerWidget(QWidget *parent = nullptr);
    ~CCombineExplorerWidget() override;

    void setProjectId(qint64 projectId);
    qint64 projectId() const { return m_projectId; }
    // Rebuilds the rows from the hub's cache of the project's merge records.
    void reloadRecords();

protected:
    void fillRow(CFileInfoItemWidget *row, QListWidgetItem *item) override;

private:
    qint64 m_projectId = 0;
    QHash<qint64, DocumentRecord> m_records;
};
