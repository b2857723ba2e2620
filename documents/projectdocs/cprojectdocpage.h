// CProjectDocPage: the documents tab of the project page. It lists the files
// and folders at the top of the open project's document tree, as the document
// hub (CDocumentCenter) caches them, and asks the hub for them whenever the
// project page hands it a project. The file operations, folder navigation and
// permission settings of this tab build on it.
//
// GUI thread only.
#pragma once

#include <widgets/itabwidget.h>

#include <QWidget>

class QListWidget;
class QStackedWidget;

class CProjectDocPage : public QWidget, public ITabWidget
{
    Q_OBJECT
public:
    // The hub's document kind of project documents.
    static constexpr int kProjectKind = 0;

    explicit CProjectDocPage(QWidget *parent = nullptr);

    // Stores the project, empties the list and asks for its documents.
    void setProjectId(qint64 projectId) override;
    // Opens the tab on a document of the project: the list is asked for
    // again, and the document's row becomes current once it is there.
    void loadProjectDocuments(qint64 documentId);

    qint64 projectId() const { return m_projectId; }
    QListWidget *list() const { return m_list; }
    // 0 loading, 1 the list, 2 no documents.
    int shownState() const;

private slots:
    void onResponseGetProjectDoc(qlonglong id);

private:
    void request();

    qint64 m_projectId = 0;
    qint64 m_wantedDocument = 0;
    QStackedWidget *m_stack;
    QListWidget *m_list;
};
