// CTeamWJExplorer: the list of one folder of a company's documents, one
// CGsFileInfoItemWidget (with its colour tag) per document; folders first,
// then the most recently changed first. Rows added while check-all is on
// arrive checked, and the operation bar follows them. A colour tag changes
// when the document hub confirms it, while the list shows. GUI thread only.
#pragma once

#include <documents/ownerdocs/cownerdocexplorer.h>

class CTeamWJExplorer : public COwnerDocExplorer
{
    Q_OBJECT
public:
    static const QList<int> kRowColumns;

    explicit CTeamWJExplorer(QWidget *parent = nullptr);

    void setCompanyAdmin(bool admin) { setAdmin(admin); }

public slots:
    void onResponseUpdateFileColorTag(qlonglong arcId, int tag);

protected:
    CFileInfoItemWidget *createRow(QWidget *parent) override;
    QList<int> rowColumns() const override { return kRowColumns; }
    void fillExtra(CFileInfoItemWidget *row, const DocumentRecord &record) override;
    QString sortText(const QListWidgetItem *item) const override;
    Qt::SortOrder sortOrder() const override;
};
