// CTaskDragWidget: the task board of a project or company: one column per
// task group side by side in the groups' order, the cards of each group's
// tasks in its column, a filter strip with the view switch above, and the
// "new task group" row at the right end. Cards move between columns by drag
// and drop; a column held by its header moves among the others and the new
// order is stored when it is released.
//
// The board talks to the service only through the task manager: it asks
// for the groups with their tasks, and rebuilds its columns from the cache
// at the next paint after a reply (a hidden board stays dirty and asks
// nothing). Activity pushes of other users reach it through CRwBaseWidget.
//
// Guides (once per user) never spin an event loop of their own: the plan
// guide waits for its anchor by a timer that gives up when the column goes
// or after a few seconds, so a rebuild can never delete a column whose wait
// is running.
//
// GUI thread only.
#pragma once

#include "crwbasewidget.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QTimer>

class CBubGuidWidget;
class CNewPlanItem;
class CTaskFilterBar;
class CTaskWidget;
class QHBoxLayout;

class CTaskDragWidget : public CRwBaseWidget
{
    Q_OBJECT
public:
    static constexpr int kAnchorWaitStep = 200;
    static constexpr int kAnchorWaitSteps = 15;

    explicit CTaskDragWidget(QWidget *parent = nullptr);
    ~CTaskDragWidget() override;

    void setProjectId(qint64 id, int resourceType);
    qint64 projectId() const { return m_projectId; }
    int resourceType() const { return m_resourceType; }
    void clearColumns();
    void reloadIfSet();
    void refresh(bool force);
    void requestGroupTasks(qint64 groupId, int start);
    void playSwitchAnimation();
    void showPlanGuide();

    QList<CTaskWidget *> columns() const { return m_columns; }
    CTaskWidget *columnOf(qint64 groupId) const;
    CTaskFilterBar *filterBar() const { return m_filters; }
    QWidget *columnsArea() const { return m_columnsArea; }
    CNewPlanItem *newGroupRow() const { return m_newGroup; }
    bool isDirty() const { return m_dirty; }
    bool planGuidePending() const { return m_planGuidePending; }
    // Rebuilds the columns from the cache now (a paint does it when dirty).
    void rebuildColumns();

signals:
    void signal_switch_clicked();

public slots:
    void onGuidClose();
    void BtnMove_slots();
    void BtnRelease_slots();
    void onResponseUpdateItems();
    void onResponseUpdate(qlonglong id);
    void onResponseAddSummary(qlonglong id);
    void onResponseGetRwjhList(qlonglong id);
    void onResponseDeleteSummary(qlonglong id);
    void onResponseUpdateSummary(qlonglong id);
    void onResponseCurrentChanged();
    void onResponseRwjhDeleted(qlonglong id);
    void onTimeOut();

protected:
    void onSummaryDynamic(BehSummaryBean bean) override;
    void onItemDynamic(BehSummaryBean bean) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void relayoutColumns();
    void updateAreaWidth();
    void markDirty();
    void waitForAnchor(int stepsLeft);

    QList<CTaskWidget *> m_columns;
    QMap<qint64, CTaskWidget *> m_shown;
    qint64 m_projectId = 0;
    int m_resourceType = 0;
    bool m_dirty = false;
    bool m_rebuilding = false;
    bool m_planGuideRequested = false;
    bool m_planGuidePending = false;
    QPointer<CBubGuidWidget> m_guide;
    QTimer m_cardGuideTimer;

    CTaskFilterBar *m_filters;
    QWidget *m_columnsArea;
    QHBoxLayout *m_homeLayout;
    CNewPlanItem *m_newGroup;
};
