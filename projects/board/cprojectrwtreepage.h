// CProjectRwTreePage: the list view of the project's tasks tab: the task
// groups of the project on the left (paged, 20 at a time), the filter strip
// with the view switch, a "新建任务" button and the task table of the picked
// group on the right.
//
// Replies only mark the page; the group rows are rebuilt 100 ms after the
// next paint while visible, so a burst of replies gives one rebuild and a
// hidden page rebuilds nothing. Rows are reused by group id.
//
// GUI thread only.
#pragma once

#include "crwbasewidget.h"

#include <widgets/containers/itabwidget.h>

#include <QMap>
#include <QTimer>

class CListWidget;
class CRwTableWidget;
class CTaskFilterBar;
class QListWidgetItem;
class QPushButton;

class CProjectRwTreePage : public CRwBaseWidget, public ITabWidget
{
    Q_OBJECT
public:
    static constexpr int kGroupPage = 20;
    static constexpr int kRebuildDelay = 100;

    explicit CProjectRwTreePage(QWidget *parent = nullptr);

    void setProjectId(qint64 projectId) override;
    void setTabActive(bool active) override;
    void showTabGuide(bool show) override;

    void setProject(qint64 projectId, int resourceType);
    qint64 projectId() const { return m_projectId; }
    void loadGroups(bool force, int start);
    void loadTasks(qint64 groupId, int start);
    // The group of the list's current row; 0 without one.
    qint64 currentGroupId() const;

    CListWidget *groupList() const { return m_groups; }
    CRwTableWidget *table() const { return m_table; }
    CTaskFilterBar *filterBar() const { return m_filters; }
    QTimer *rebuildTimer() { return &m_refreshTimer; }
    // How many rebuilds ran (a burst of replies gives one).
    int rebuildCount() const { return m_rebuilds; }

signals:
    void signal_switch_clicked();

public slots:
    void onBtnXjjhClicked();
    void onBtnXjrwClicked();
    void onReachedBottom();
    void onResponseGetRwjhList(qlonglong id);
    void onResponseUpdate(qlonglong id);
    void onResponseRwjhClicked(qlonglong groupId);
    void onResponseCurrentChanged();
    void onCurrentPageChanged(int page);
    void onTimer();

protected:
    void paintEvent(QPaintEvent *event) override;
    void onSummaryDynamic(BehSummaryBean bean) override;
    void onItemDynamic(BehSummaryBean bean) override;

private:
    void clearGroups();
    void addGroupRow(const ScheduleSummaryBean &group);

    qint64 m_projectId = 0;
    int m_resourceType = 0;
    bool m_refreshPending = false;
    int m_rebuilds = 0;
    QMap<qint64, QListWidgetItem *> m_groupRows;
    QTimer m_refreshTimer;

    CTaskFilterBar *m_filters;
    CListWidget *m_groups;
    CRwTableWidget *m_table;
    QPushButton *m_newGroup;
    QPushButton *m_newTask;
};
