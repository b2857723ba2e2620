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
// GUI thread (and static initialisation) only; no lock.
#pragma once

#include <QWidget>

#include <functional>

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
};

// What the project page asks of its documents tab besides ITabWidget: to
// locate a document that a navigation names.
class IProjectDocTab
{
public:
    virtual ~IProjectDocTab() = default;

    virtual void loadProjectDocuments(qint64 documentId) = 0;
};
