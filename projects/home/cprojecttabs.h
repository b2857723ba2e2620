// Tab pages of the project page that this folder builds.
//
// CProjectTaskGroupsPage, the plain tasks tab of a project page made
// without the task board: the project's task groups with their tasks, from
// the task manager (CSummaryManager), asked for whenever the tab is given a
// project and whenever it becomes the shown tab.
//
// CProjectTabEmptyPage: the empty state of a tab whose page another part of
// the client provides (activity, chat, members, Gantt, bookkeeping), until
// that part registers its page with CProjectTabRegistry::registerTabPage. It
// shows that there is nothing here yet; it pretends no content.
//
// GUI thread only.
#pragma once

#include <projects/pagetabs/cprojecttabregistry.h>
#include <widgets/containers/itabwidget.h>

#include <QWidget>

class QLabel;
class QStackedWidget;
class QTreeWidget;

class CProjectTaskGroupsPage : public QWidget, public ITabWidget, public IProjectTaskTab
{
    Q_OBJECT
public:
    static constexpr int kProjectResourceType = 10010001;

    explicit CProjectTaskGroupsPage(QWidget *parent = nullptr);

    // The project page hands the project over by setProject, so this does nothing.
    void setProjectId(qint64 projectId) override;
    void setTabActive(bool active) override;
    // Shows the project's task groups and asks for them.
    void setProject(qint64 projectId, int resourceType) override;

    qint64 projectId() const override { return m_projectId; }
    QTreeWidget *groups() const { return m_groups; }
    // How often the groups were asked for (each setProject and activation).
    int requestCount() const { return m_requests; }

private slots:
    void onResponseGetRwjhList(qlonglong projectId);

private:
    void request();
    void fill();

    qint64 m_projectId = 0;
    int m_resourceType = kProjectResourceType;
    int m_requests = 0;
    QStackedWidget *m_stack;
    QTreeWidget *m_groups;
};

class CProjectTabEmptyPage : public QWidget
{
    Q_OBJECT
public:
    explicit CProjectTabEmptyPage(QWidget *parent = nullptr);
};
