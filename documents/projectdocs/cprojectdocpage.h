// CProjectDocPage: the documents tab of the project page: the folders and
// files of the open project, one folder at a time under the path bar, with
// the tool row and the operations of the owner documents page. Handing the
// tab a project (also the one it shows) returns it to that project's top
// folder and asks for it again. Beside the owner page's tools it opens the
// project's merge area and, for project administrators, the template
// import; the tab refreshes when the service confirms an import it sent and
// shows the service's text when it refuses. It joins the project page
// through the tab contract (doctabregistration.cpp). GUI thread only.
#pragma once

#include <documents/ownerdocs/cownerdocpage.h>
#include <projects/pagetabs/cprojecttabregistry.h>
#include <widgets/containers/itabwidget.h>

#include <QList>
#include <QVariantMap>

class CPrjDocExplorerWidget;

class CProjectDocPage : public COwnerDocPage, public ITabWidget, public IProjectDocTab
{
    Q_OBJECT
public:
    explicit CProjectDocPage(QWidget *parent = nullptr);

    void setProjectId(qint64 projectId) override;
    // Opens the tab on a document of the project once the hub names its folder.
    void loadProjectDocuments(qint64 documentId) override { loadDocuments(documentId); }

    qint64 projectId() const { return ownerId(); }
    CPrjDocExplorerWidget *list() const;

private slots:
    void onResponseGetProjectDetial(qlonglong id);
    // Project administrators get the template import; anyone else a tip.
    void onImportTemplateClicked();
    void onImportSent(const QVariantMap &tag);
    void onImportAnswered(const QVariant &tag, bool ok, const QString &message);
    // A confirmed import: the shown folder is asked again.
    void onRefresh();

protected:
    bool ownerRecord(TaskBo &out) const override;

private:
    // The tags of the imports this tab sent that are still unanswered.
    QList<QVariantMap> m_pendingImports;
};
