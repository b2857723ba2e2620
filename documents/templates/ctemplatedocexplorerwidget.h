// CTemplateDocExplorerWidget: the document list of the templates page: the
// entries of one template folder (sub-folders and templates) from the
// document hub's template cache. Asked to show a folder it marks a fill and
// fills at its next paint; another folder starts empty, the same folder
// keeps the rows still there (with their checks), updates them and drops
// the vanished. A folder the hub has not listed leaves the list as it is.
// GUI thread only; the cache is read through the hub's copying accessors.
#pragma once

#include <documents/cdeferredfillexplorer.h>

#include <QHash>

class CTemplateDocExplorerWidget : public CDeferredFillExplorer
{
    Q_OBJECT
public:
    explicit CTemplateDocExplorerWidget(QWidget *parent = nullptr);
    ~CTemplateDocExplorerWidget() override;

    void loadItems(qint64 folderId) override;
    qint64 folderId() const { return m_folderId; }

protected:
    void fillNow() override;
    void fillRow(CFileInfoItemWidget *row, QListWidgetItem *item) override;

private:
    qint64 m_folderId;
    QHash<qint64, DocumentRecord> m_records;
};
