/*
 * Passes activity pushes about the project on screen to one of two virtual handlers. A push gets
 * through only while the widget is visible, its tCategory is 0 and it names the current project.
 * The handlers then turn behType into a scope and ask CSummaryManager for a list or a single
 * record; no data is returned here.
 */
#include "crwbasewidget.h"

#include <projects/csummarymanager.h>
#include <projects/currentproject.h>

#include <core/records/schedulerecords.h>
#include <data/cdatasyncmanager.h>

CRwBaseWidget::CRwBaseWidget(QWidget *parent)
    : QWidget(parent)
{
    qRegisterMetaType<BehSummaryBean *>("BehSummaryBean*");
    connect(CDataSyncManager::instance(), &CDataSyncManager::signal_syncTask, this,
        &CRwBaseWidget::onResponseSyncTask);
}

SummaryListFilter CRwBaseWidget::defaultFilter()
{
    return SummaryListFilter();
}

// A push matches by parent or child project: with taskId 5 and childTaskId 9 it passes when the
// current project is 5 or 9. A current project of 0 is rejected first, as unset ids in a push
// could equal it.
void CRwBaseWidget::onResponseSyncTask(const BehSummaryBean &bean)
{
    if (!isVisible() || bean.tCategory != 0)
        return;
    const qint64 project = currentProjectId();
    if (project == 0 || (project != bean.taskId && project != bean.childTaskId))
        return;
    if (bean.itemId != 0)
        onItemDynamic(bean);
    else
        onSummaryDynamic(bean);
}

void CRwBaseWidget::onSummaryDynamic(BehSummaryBean bean)
{
    CSummaryManager *tasks = CSummaryManager::instance();
    switch (CDataSyncManager::groupNoticeScope(bean.behType)) {
    case TaskNoticeScope::GroupList:
        tasks->findSummaryList(
            bean.childTaskId != 0 ? bean.childTaskId : bean.taskId, CSummaryManager::kProjectOwner);
        break;
    case TaskNoticeScope::Group:
        tasks->findSummaryBo(bean.summaryId);
        break;
    default:
        break;
    }
}

void CRwBaseWidget::onItemDynamic(BehSummaryBean bean)
{
    CSummaryManager *tasks = CSummaryManager::instance();
    switch (CDataSyncManager::taskNoticeScope(bean.behType)) {
    case TaskNoticeScope::TaskList:
        tasks->findItemListBySummary(0, bean.summaryId, defaultFilter(), 0, 0);
        break;
    case TaskNoticeScope::Task:
    case TaskNoticeScope::TaskInPlace:
        tasks->findItemBo(bean.itemId);
        break;
    default:
        break;
    }
}
