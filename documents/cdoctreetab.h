// CDocTreeTab: what the project and company tabs of the copy-to dialog and
// the cloud-file chooser share. A tree of the projects (or companies with
// their projects) and the folders marked for the tree, from the hub's
// project query cache; a click on a row slides over to the list of that
// entry's contents, in which the user walks further down; a breadcrumb whose
// root leads back to the tree. The folder the lists show is the copy target;
// in file mode files are listed too and the checked rows are the picks.
//
// Two lists take turns: a newly entered folder fills the list not shown,
// which slides in when the hub's listing reply comes. GUI thread only; the
// hub's replies arrive queued and the caches are read through its copying
// accessors.
#pragma once

#include <core/records/documentrecords.h>

#include <QWidget>

class CDirNavigateWidget;
class CProTreeItem;
class CStackedWidget;
class CTreeWidget;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMovie;
class QStackedWidget;
class QTreeWidgetItem;

// The widgets of a tab's form the shared code drives.
struct DocTreeTabForm
{
    CDirNavigateWidget *breadcrumb = nullptr;
    QStackedWidget *mainStack = nullptr;
    CStackedWidget *treeOrLists = nullptr;
    CTreeWidget *tree = nullptr;
    CStackedWidget *lists = nullptr;
    QListWidget *firstList = nullptr;
    QListWidget *secondList = nullptr;
    QStackedWidget *emptyStack = nullptr;
    QLabel *loadingLabel = nullptr;

    // The parts of a tab's form whose widgets carry the tab's names
    // (ProDirNavWidget, mainStackedWidget, myProjectTree, ...); the tree or
    // lists stack is named differently in each form.
    template <class Form>
    static DocTreeTabForm of(Form *ui, CStackedWidget *treeOrLists)
    {
        DocTreeTabForm form;
        form.breadcrumb = ui->ProDirNavWidget;
        form.mainStack = ui->mainStackedWidget;
        form.treeOrLists = treeOrLists;
        form.tree = ui->myProjectTree;
        form.lists = ui->wjStackedWidget;
        form.firstList = ui->listWidget;
        form.secondList = ui->listWidget_2;
        form.emptyStack = ui->emptyStackedWidget;
        form.loadingLabel = ui->labelloading;
        return form;
    }
};

class CDocTreeTab : public QWidget
{
    Q_OBJECT
public:
    static constexpr qint64 kRootId = 0;

    // The tab interface of the copy-to dialog.
    void reload();
    // The folder the lists show; 0 while the tree is in view.
    qint64 currentFolderId() const { return m_listsShown ? m_currentFolder : 0; }
    void checkedIds(QList<qint64> &out);
    void setFileMode(bool on) { m_fileMode = on; }

    bool isShowingLists() const { return m_listsShown; }
    qint64 currentProjectId() const { return m_currentProject; }
    CTreeWidget *tree() const { return m_form.tree; }
    QListWidget *shownList() const;

public slots:
    void on_myProjectTree_itemClicked(QTreeWidgetItem *item, int column);
    void on_listWidget_itemClicked(QListWidgetItem *item);
    void on_listWidget_2_itemClicked(QListWidgetItem *item);
    void onResponseGetDocment(qlonglong folderId);
    void onResponseQueryDocument(qlonglong id);
    void onResponseGetProjects();
    void onProDirPathClicked(qlonglong folderId);
    void onItemClicked(bool checked);
    void onParentItemClicked(bool expanded);

protected:
    explicit CDocTreeTab(QWidget *parent);
    // After the subclass built its form: the breadcrumb root, the animation
    // and the hub's listing replies.
    void setupTab(const DocTreeTabForm &form, const QString &rootName, qint64 treeTopId);

    // Asks the service for the whole tree (projects or companies).
    virtual void requestTree() = 0;
    // The request kind requestTree sends.
    virtual int treeRequestKind() const = 0;
    // Whether a folder child of a tree entry gets a row under it.
    virtual bool acceptsChild(const DocumentRecord &entry, const DocumentRecord &child) const = 0;
    // The picture of a tree row, and whether the row may be opened.
    virtual QString treePicture(const DocumentRecord &entry, bool child) const = 0;
    virtual bool hasAccessCheck() const = 0;

    void paintEvent(QPaintEvent *event) override;

private:
    enum class Shown { Content, Loading, NoData };

    void showState(Shown state);
    QListWidget *activeList() const;
    void requestFolder();
    bool fillTree(qint64 id);
    void addNode(const DocumentRecord &entry, QTreeWidgetItem *parent);
    QTreeWidgetItem *addTreeRow(const DocumentRecord &entry, QTreeWidgetItem *parent);
    bool fillList(qint64 folderId, QListWidget *list);
    bool openFolder(qint64 id, bool request, QListWidget *list);
    void enterFrom(QListWidgetItem *item, QListWidget *hidden);
    void showPath(qint64 folderId);
    void slideToLists();

    DocTreeTabForm m_form;
    QString m_rootName;
    qint64 m_treeTopId = kRootId;
    qint64 m_currentProject = 0;
    qint64 m_currentFolder = 0;
    bool m_pendingNavigation = false;
    qint64 m_pendingFolder = -1;
    bool m_secondActive = false;
    bool m_fileMode = false;
    bool m_listsShown = false;
    QMovie *m_movie = nullptr;
};
