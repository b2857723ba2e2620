// The contract of the project page's tabs (CProjectPageWidget,
// projects/home), as app/'s orv_mainpages is for the main window's pages:
// the tabs' indexes and the table of their pages. A library whose page is a
// tab of the project page (the documents, the task board, the Gantt chart,
// the chat, activity and members tabs, the bookkeeping) fills its entry when
// the program starts, with one line in its registration .cpp:
//
//   CProjectTabRegistry::registerTabPage(CProjectTabRegistry::JzTab,
//       [](QWidget *parent) { return new CProjectJzPage(parent); });
//
// so that it links this small library and never the project page's. A tab
// nobody filled shows the empty state (the tasks tab its plain task groups).
// A tab's page that implements ITabWidget (widgets/containers/itabwidget.h)
// is told the project; the documents tab also implements IProjectDocTab.
//
// The header's buttons whose panel or dialog another library provides, and
// the page shown while no project is open, are filled the same way; what
// those and the tabs ask of the page goes through IProjectPageHost, so that
// no library reaches into the page itself.
//
// GUI thread (and static initialisation) only; no lock.
#pragma once

#include <QWidget>

#include <functional>

class IProjectPageHost;
class QPushButton;
class QVariant;

class CProjectTabRegistry
{
public:
    enum Tab { DocTab = 0, StatusTab = 1, ChatTab = 2, MembersTab = 3, TaskTab = 4, GanttTab = 5, JzTab = 6 };
    static constexpr int kTabCount = 7;

    using TabFactory = std::function<QWidget *(QWidget *parent)>;

    // The page of a tab for every project page made from now on; an empty
    // factory restores the empty state.
    static void registerTabPage(int tab, TabFactory factory);
    // The registered page of a tab; empty when nobody filled it.
    static TabFactory tabFactory(int tab);

    // Header buttons whose panel or dialog another library provides.
    enum HeaderButton { SettingButton, SubProjectsButton, MembersButton };
    using HeaderAction = std::function<void(IProjectPageHost *host, QPushButton *button)>;
    // What a header button does on a click, for every project page made from
    // now on; a button without an action stays hidden. An empty action
    // removes it.
    static void registerHeaderAction(HeaderButton button, HeaderAction action);
    static HeaderAction headerAction(HeaderButton button);

    // What the page shows while no project is open, for every project page
    // made from now on (the page's own picture without one).
    using EmptyPageFactory = std::function<QWidget *(IProjectPageHost *host, QWidget *parent)>;
    static void registerEmptyPage(EmptyPageFactory factory);
    static EmptyPageFactory emptyPageFactory();

    // The project page now alive, or null: one exists per process. The page
    // sets itself when made and clears itself when destroyed.
    static IProjectPageHost *host();
    static void setHost(IProjectPageHost *host);
};

// What a tab, a header action or the empty page may ask of the project page
// that hosts them.
class IProjectPageHost
{
public:
    virtual ~IProjectPageHost() = default;

    // The page as an object: the context of a connection that must end with
    // the page.
    virtual QObject *hostObject() = 0;
    // The member management dialog's choice (a list of person ids) for the
    // open project's members or its administrators.
    virtual void changeMembers(const QVariant &ids) = 0;
    virtual void changeManagers(const QVariant &ids) = 0;
    // Shows another project on the page, with its default tab.
    virtual void openProject(qint64 projectId) = 0;
    // Takes the user out of the open project.
    virtual void leaveProject() = 0;
};

// What the project page asks of its documents tab besides ITabWidget: to
// locate a document that a navigation names.
class IProjectDocTab
{
public:
    virtual ~IProjectDocTab() = default;

    virtual void loadProjectDocuments(qint64 documentId) = 0;
};

// What the project page asks of its tasks tab: to show a project's task
// groups (the page calls it each time the tab is selected). The task board's
// tasks tab registers itself as the tasks tab's page.
class IProjectTaskTab
{
public:
    virtual ~IProjectTaskTab() = default;
    virtual void setProject(qint64 projectId, int resourceType) = 0;
    virtual qint64 projectId() const = 0;
    // Called when the project page's own first-use guide has closed while
    // this tab is shown: the tab may show its own guide now.
    virtual void handOverGuide() { }
};
