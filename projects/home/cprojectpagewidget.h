// CProjectPageWidget: the project page of the projects page. It shows one
// project: a header (importance bar, state, title, deadline with progress,
// manager and the header buttons), a bar of seven tab buttons and the tab
// area (documents, activity, chat, members, tasks, Gantt, bookkeeping); or,
// with no project open, the empty state. The page decides which project is
// open, which tab is shown and when the tabs learn of the project; each tab
// loads its own data.
//
// The open project's id is the process-wide currentProjectId() of the task
// manager (projects/currentproject.h): only this page and the project home
// write it. One page exists per process (instance(); the tabs' libraries see
// it as CProjectTabRegistry::host()).
//
// Every tab's page comes from the tab contract (CProjectTabRegistry,
// projects/pagetabs), whose names the page takes over: a tab whose library
// has not registered its page shows the empty state (the tasks tab its plain
// task groups); header buttons whose dialogs are not in the client yet stay
// hidden.
//
// GUI thread only.
#pragma once

#include <app/guide/cbubguidwidget.h>
#include <app/mainpages/imainpage.h>
#include <core/records/taskbo.h>
#include <projects/pagetabs/cprojecttabregistry.h>

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class CElidedLabel;
class IProjectTaskTab;
class CPushButton;
class CTabWidget;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;

class CProjectPageWidget : public QWidget, public CProjectTabRegistry, public IProjectPageHost
{
    Q_OBJECT
public:
    static constexpr int kProjectResourceType = 10010001;

    CProjectPageWidget(QWidget *parent, int page);
    ~CProjectPageWidget() override;

    static CProjectPageWidget *instance();

    // IProjectPageHost
    QObject *hostObject() override { return this; }
    void changeMembers(const QVariant &ids) override { onSignalMembersChanged(ids); }
    void changeManagers(const QVariant &ids) override { onSignalManagersChanged(ids); }
    void openProject(qint64 projectId) override { onJumpProject(projectId); }
    void leaveProject() override { onExitXmSelected(); }

    void setProject(const NavigateParam &param);
    void setCurrentPage(int index);
    int currentPage() const;
    void selectTab(bool exclusive, int index);
    int currentTab() const;

    // Asks the main window to open a chat with a person.
    static void openPersonChat(qint64 personId);

    // A tab's page, made now when the tab was never chosen: a page exists
    // only once its tab is chosen or asked for, and is told the open project
    // when it is made. Reach a tab's page through here, never through
    // tabs()->widget(), which holds a bare placeholder until then.
    QWidget *tabPage(int tab);
    bool tabMade(int tab) const;

    // The parts the tests look at.
    CTabWidget *tabs() const { return m_tabs; }
    CPushButton *tabButton(int tab) const { return m_tabButtons.value(tab); }
    QWidget *headerWidget(const QString &name) const;
    // The documents tab's page (the documents library's, once registered).
    QWidget *docPage();
    // The tasks tab; the plain one unless the task board registered its own.
    IProjectTaskTab *taskPage();
    bool unreadMarkerShown() const;
    const TaskBo &project() const { return m_project; }
    QList<qint64> participantCopy() const { return m_participants; }
    QList<qint64> adminCopy() const { return m_admins; }
    CBubGuidWidget *guide() const { return m_guide; }
    bool guidePending() const;

public slots:
    void onResponseProject();
    void onResponseGetProjectDetial(qlonglong projectId);
    void onResponseDeleteProject(qlonglong projectId);
    void onResponseComingChatMessage(int category, qlonglong a, qlonglong b);
    void onResponseGetUserInfo();
    void onResponseCopyXm(qlonglong projectId);
    void onJumpProject(qlonglong projectId);
    void onResponseShowZXM(qlonglong projectId);
    void onExitXmSelected();
    // The member management dialog's choice (a list of person ids).
    void onSignalMembersChanged(const QVariant &ids);
    void onSignalManagersChanged(const QVariant &ids);
    // The first-use guide: polled every 200 ms after a project opens until
    // the header is laid out; closing it hands over to the tasks tab.
    void onTimeOut();
    void onGuidClose();

private slots:
    void on_btnDoc_clicked(bool checked);
    void on_btnStatus_clicked(bool checked);
    void on_btnChat_clicked(bool checked);
    void on_btnMembers_clicked(bool checked);
    void on_btn_task_clicked(bool checked);
    void on_btn_jindu_clicked(bool checked);
    void on_btnJz_clicked(bool checked);
    void onBtnCreateProjectClicked();
    void on_btnFh_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm(int page);
    void makeShownTab();
    QWidget *buildHeader(QWidget *parent);
    QWidget *buildTabBar(QWidget *parent);
    void buildTabs();
    void initTabs();
    void loadProject(qint64 id);
    void chooseTab(const NavigateParam &param);
    void selectDefaultTab();
    void openTasks();
    void setTaskProject(qint64 projectId, int resourceType);
    void checkButton(int tab);
    void refreshUnreadMarker();
    qint64 projectChatKey() const;
    void showProjectGuide();

    void fillHeader();
    void updateAdminControls();
    void setImportanceStatus(int important);

    TaskBo m_project;
    NavigateParam m_lastNavigation;
    bool m_waiting = false;
    QList<qint64> m_participants;
    QList<qint64> m_admins;
    qint64 m_teamManager = 0;

    QStackedWidget *m_stack = nullptr;
    CTabWidget *m_tabs = nullptr;
    QList<CPushButton *> m_tabButtons;
    unsigned m_madeTabs = 0; // a bit per tab whose page exists
    qint64 m_tabProjectId = 0; // the project the tabs were last told
    QLabel *m_unreadMarker = nullptr;
    QLabel *m_importanceBar = nullptr;
    QLabel *m_stateIcon = nullptr;
    CElidedLabel *m_title = nullptr;
    QWidget *m_deadline = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_daysText = nullptr;
    CElidedLabel *m_manager = nullptr;
    QPushButton *m_btnXjxm = nullptr;
    QPushButton *m_btnFh = nullptr;
    QPushButton *m_btnXmqh = nullptr;
    QPushButton *m_btnCygl = nullptr;
    QMap<int, HeaderAction> m_headerActions; // what the header's buttons do
    QPushButton *m_btnSetting = nullptr;
    QTimer *m_guideTimer = nullptr;
    QPointer<CBubGuidWidget> m_guide;
};
