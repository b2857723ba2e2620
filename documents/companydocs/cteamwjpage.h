// CTeamWJPage: the documents page of a company: the company's folders and
// files with the tool row and operations of the owner documents page, a
// colour tag per document, and its own recycle bin, move mode and check tag.
// Setting the company it already shows changes nothing. GUI thread only.
#pragma once

#include <company/teampages/iteampage.h>
#include <documents/ownerdocs/cownerdocpage.h>

class CTeamWJExplorer;

class CTeamWJPage : public COwnerDocPage, public ITeamPage
{
    Q_OBJECT
public:
    explicit CTeamWJPage(QWidget *parent = nullptr);

    void setTeamId(qint64 id) override;
    // Shown again: a folder page that did not come is asked for again.
    void activate() override;
    void loadTeamDocuments(qint64 documentId) { loadDocuments(documentId); }
    CTeamWJExplorer *list() const;

private slots:
    void onResponseGetProjectDetial(qlonglong id);

protected:
    bool ownerRecord(TaskBo &out) const override;
};
