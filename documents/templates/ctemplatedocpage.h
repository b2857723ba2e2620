// CTemplateDocPage: the apps page's "文件模板": the service's read-only
// library of document templates. A folder tree on the left (folders only,
// built once), on the right an introduction until a folder is chosen, then
// the folder's entries under the path bar. Templates open in the online
// read-only page or, for PDF and text, the PDF preview, never in the editor;
// the list's operations download them or copy them into the user's drive,
// a project or the company.
//
// Each activation returns to the introduction and asks the document hub
// for the template tree once. Choosing a folder (tree or list) asks for its
// first page; the path bar shows cached rows without asking. Every page of
// a folder is asked for the templates' owner (id 0). The hub's answers
// arrive queued and its caches are read through its copying accessors.
// GUI thread only.
#pragma once

#include <apps/stackpages/idocpagebase.h>
#include <apps/stackpages/iyingyongpage.h>

#include <QWidget>

#include <memory>

namespace Ui {
class CTemplateDocPage;
}
class CDirNavigateWidget;
class CTemplateDocExplorerWidget;
class CTemplateDocTreeView;
class QStackedWidget;

class CTemplateDocPage : public QWidget, public IDocPageBase, public IYingyongPage
{
    Q_OBJECT
public:
    static constexpr int kListPage = 0;
    static constexpr int kIntroductionPage = 1;

    explicit CTemplateDocPage(QWidget *parent = nullptr);
    ~CTemplateDocPage() override;

    // IDocPageBase: the host shows the page.
    void activate(int argument) override;
    // IYingyongPage: the apps page shows the page.
    void showPage(int subIndex) override { activate(subIndex); }

    qint64 currentFolderId() const { return m_currentFolderId; }
    CTemplateDocTreeView *tree() const;
    CTemplateDocExplorerWidget *list() const;
    CDirNavigateWidget *pathBar() const;
    QStackedWidget *stack() const;

public slots:
    void onBtnClicked(int operation);
    void onFileDbClicked(qlonglong id);
    void onReachedBottom();
    void onTreeFloderClicked(qlonglong folderId);
    void onDirPathClicked(qlonglong folderId);
    void onResponseGetDocument(qlonglong folderId);

private:
    // Shows the folder and asks for its first page.
    void openFolder(qint64 folderId);
    void refreshPath();

    std::unique_ptr<Ui::CTemplateDocPage> ui;
    // Where the page that failed to load started (0: the first page).
    int m_failedStart = 0;
};
