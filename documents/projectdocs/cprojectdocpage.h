// CProjectDocPage: the documents tab of the project page: the folders and
// files of the open project, one folder at a time under the path bar, with
// the tool row and the operations of the owner documents page. Handing the
// tab a project (also the one it shows) returns it to that project's top
// folder and asks for it again. GUI thread only.
#pragma once

#include <documents/ownerdocs/cownerdocpage.h>
#include <widgets/itabwidget.h>

class CPrjDocExplorerWidget;

class CProjectDocPage : public COwnerDocPage, public ITabWidget
{
    Q_OBJECT
public:
    explicit CProjectDocPage(QWidget *parent = nullptr);

    void setProjectId(qint64 projectId) override;
    // Opens the tab on a document of the project once the hub names its folder.
    void loadProjectDocuments(qint64 documentId) { loadDocuments(documentId); }

    qint64 projectId() const { return ownerId(); }
    CPrjDocExplorerWidget *list() const;

private slots:
    void onResponseGetProjectDetial(qlonglong id);
    void onMergeAreaClicked();

protected:
    bool ownerRecord(TaskBo &out) const override;
};
