// The task table of the task tree page: one page (30 tasks) of the tasks of
// the group the user picked, with a pager that also tells the group's task
// total and its unfinished count.
//
// CRwItemWidget: one line of the table; the same task face as a board card
// (urgency bar, status icon that finishes or reopens the task, title, due
// badge, executor), laid out in one row, drawn finished at any status but 0
// (a card only at status 1). A click opens the task dialog.
//
// CRwTableWidget asks the task manager for a page and rebuilds its rows
// from the cache at its next paint after the answer. A failed or
// timed-out request replaces the loading page with an error and a retry.
//
// GUI thread only.
#pragma once

#include "ctaskitem.h"

#include <core/records/schedulerecords.h>

#include <QMap>
#include <QWidget>

class CFlipOverWidget;
class CListWidget;
class CLoadingBaseWidget;
class QLabel;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;

class CRwItemWidget : public CTaskItem
{
    Q_OBJECT
public:
    explicit CRwItemWidget(QWidget *parent = nullptr);
};

class CRwTableWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 30;

    explicit CRwTableWidget(QWidget *parent = nullptr);

    virtual void setProjectId(qint64 projectId);
    // One page of a group's tasks; start -1: the page the pager shows.
    void loadTasks(qint64 groupId, const SummaryListFilter &filter, int start);
    qint64 groupId() const { return m_groupId; }

    virtual void refresh();
    virtual void rebuildRows();
    virtual void clear();

    CListWidget *list() const { return m_list; }
    CLoadingBaseWidget *loadingWidget() const { return m_loading; }
    CFlipOverWidget *pager() const { return m_pager; }
    CRwItemWidget *rowOf(qint64 taskId) const;
    // The error page of a failed request is shown.
    bool showsError() const;

signals:
    void signal_currentpagechanged(int page);

public slots:
    void onResponseGetRwList(qlonglong groupId);
    void onResponseDeleteRw(qlonglong taskId);
    void onResponseDeleteRwJh(qlonglong groupId);
    void onResponseListFailed(const QString &request, qlonglong key);
    void onRetry();
    // A task the manager stored in a group (a save or a copy): a task of the
    // shown group that has no row yet brings the shown page again.
    void onResponseTaskStored(qlonglong groupId, qlonglong taskId);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updatePager();
    void updateRow(QListWidgetItem *item, const ScheduleItemBean &task);
    void addRow(const ScheduleItemBean &task);
    void removeRow(qint64 taskId);

    bool m_rebuildPending = false;
    QMap<qint64, QListWidgetItem *> m_rows;
    QList<ScheduleItemBean> m_tasks;
    ScheduleSummaryBean m_group;
    qint64 m_projectId = 0;
    qint64 m_groupId = 0;
    // The last request, for the retry.
    SummaryListFilter m_filter;
    int m_start = 0;

    QStackedWidget *m_pages;
    CLoadingBaseWidget *m_loading;
    CListWidget *m_list;
    CFlipOverWidget *m_pager;
    QWidget *m_error;
    QPushButton *m_retry;
};
