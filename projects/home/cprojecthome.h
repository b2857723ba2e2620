// CProjectHome: the projects page of the main window (navigation 0). On the
// left the project navigation: an owner filter (all, each company, personal),
// a state filter, the new-project button and the project tree (CXmsWidget);
// on the right the one project page. It decides which project lists are
// asked for, keeps the owner filter in line with the companies the projects
// manager holds (refilled at the next visible paint), opens the project the
// user picks, and closes the project view when a data-sync notice says the
// open project was deleted, finished, stopped or left.
//
// Navigations closer than 500 ms to the last handled one are dropped.
//
// GUI thread only.
#pragma once

#include <app/mainpages/imainpage.h>
#include <core/records/activityrecords.h>
#include <core/timewindow.h>

#include <QWidget>

#include <functional>

class CComboBox;
class CProjectPageWidget;
class CStateButton;
class CXmsWidget;
class QPushButton;

class CProjectHome : public QWidget, public IMainPage
{
    Q_OBJECT
public:
    static constexpr qint64 kNavigationWindowMs = 500;
    static constexpr int kWholeListSize = 999;
    static constexpr int kMorePageSize = 20;

    using Clock = std::function<qint64()>;

    explicit CProjectHome(QWidget *parent = nullptr);
    ~CProjectHome() override;

    static CProjectHome *instance();

    void navigate(NavigateParam &param) override;
    void refreshProjects();
    // The time the navigation window reads (ms since the epoch); tests pass theirs.
    void setClock(Clock clock);

    CComboBox *ownerFilter() const { return m_owner; }
    CComboBox *stateFilter() const { return m_state; }
    CXmsWidget *projectList() const { return m_list; }
    CProjectPageWidget *projectPage() const { return m_page; }
    QWidget *navigationPanel() const { return m_navigation; }

public slots:
    void onResponseSyncProject(const BehSummaryBean &bean);
    void onResponseNeedRefresh();
    void onJzgdClicked(qlonglong ownerId, int start);
    void onProjectClicked(qlonglong projectId);

private slots:
    void on_xjxmBtn_clicked();
    void onCurrentIndexChanged(int index);
    void onResponseProject();
    void onResponseGetGsXms(qlonglong companyId);
    void onResponseRemoveProject(qlonglong projectId, const QString &title);
    void onXmztClicked(int index);
    void onStretchClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fillOwnerFilter();
    void handleNavigation(const NavigateParam &param);
    qint64 ownerId() const;
    int stateFilterValue() const;
    void closeView();
    void closeWithNotice(const QString &text);
    bool isOpenProject(qint64 id) const;

    TimeWindow m_navigationWindow;
    Clock m_clock;
    bool m_ownerStale = false;
    QWidget *m_navigation;
    CComboBox *m_owner;
    CComboBox *m_state;
    QPushButton *m_newProject;
    CXmsWidget *m_list;
    CStateButton *m_stretch;
    CProjectPageWidget *m_page;
};
