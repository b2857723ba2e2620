// CRecycleBinExplorerWidget: the list of one page of deleted documents (name,
// deleted by, deletion time, size), filled from the document hub's last
// recycle-bin page. A refill keeps the rows still on the page (with their
// checks) and updates them in place, drops the others and adds the new,
// then sorts by the header's order. It runs on a copy of the page taken at
// its start and processes no events meanwhile, so an answer arriving during
// the fill waits for the next one. GUI thread only.
#pragma once

#include <documents/cdeferredfillexplorer.h>

class CRecycleBinExplorerWidget : public CDeferredFillExplorer
{
    Q_OBJECT
public:
    explicit CRecycleBinExplorerWidget(QWidget *parent = nullptr);

    // Fills again from the hub's page at the next paint (after the delay).
    virtual void refresh();

protected:
    void fillNow() override;
    void fillRow(CFileInfoItemWidget *row, QListWidgetItem *item) override;

private:
    void updateRow(QListWidgetItem *item, const DocumentRecord &record);
};
