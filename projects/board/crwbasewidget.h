// CRwBaseWidget: the base of the pages that show a project's tasks (the task
// board, the task tree). Another user's change of a task or task group
// reaches every client as an activity push; the base keeps the pushes about
// the project on screen, while the page is visible, and asks the task
// manager to load again what changed. Pages replace the two handlers to
// reload in their own way.
//
// GUI thread only.
#pragma once

#include <core/records/activityrecords.h>
#include <core/records/schedulerecords.h>

#include <QWidget>

class CRwBaseWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CRwBaseWidget(QWidget *parent = nullptr);

    // Default filter of the group reloads: ascending, every status, member,
    // time and relation.
    static SummaryListFilter defaultFilter();

protected:
    // A task-group activity (itemId 0).
    virtual void onSummaryDynamic(BehSummaryBean bean);
    // A task activity.
    virtual void onItemDynamic(BehSummaryBean bean);

private slots:
    void onResponseSyncTask(const BehSummaryBean &bean);
};
