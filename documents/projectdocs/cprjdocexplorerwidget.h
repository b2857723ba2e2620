// CPrjDocExplorerWidget: the list of one folder of a project's documents,
// one CXmFileInfoItemWidget per document, ordered as the header says. The
// project's administrators edit the permission of every protected file.
// GUI thread only.
#pragma once

#include <documents/ownerdocs/cownerdocexplorer.h>

class CPrjDocExplorerWidget : public COwnerDocExplorer
{
    Q_OBJECT
public:
    static const QList<int> kRowColumns;

    explicit CPrjDocExplorerWidget(QWidget *parent = nullptr);

    void setProjectAdmin(bool admin) { setAdmin(admin); }

protected:
    CFileInfoItemWidget *createRow(QWidget *parent) override;
    QList<int> rowColumns() const override { return kRowColumns; }
};
