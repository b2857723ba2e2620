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

CRwBaseWidget::Reload CRwBaseWidget::summaryReload(int behType)
{
    switch (behType) {
    case 20001001:
    case 20001002:
    case 20001005:
        return Reload::Groups;
    case 20001003:
    case 20001004:
        return Reload::Group;
    default:
        return Reload::None;
    }
}

CRwBaseWidget::Reload CRwBaseWidget::itemReload(int behType)
{
    switch (behType) {
    case 10002001:
    case 10002002:
    case 10002005:
        return Reload::GroupTasks;
    case 10002003:
    case 10002004:
    case 10002009:
    case 10002010:
    case 10002011:
        return Reload::Task;
    default:
        return Reload::None;
    }
}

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
    switch (summaryReload(bean.behType)) {
    case Reload::Groups:
        tasks->findSummaryList(
            bean.childTaskId != 0 ? bean.childTaskId : bean.taskId, CSummaryManager::kProjectOwner);
        break;
    case Reload::Group:
        tasks->findSummaryBo(bean.summaryId);
        break;
    default:
        break;
    }
}

void CRwBaseWidget::onItemDynamic(BehSummaryBean bean)
{
    CSummaryManager *tasks = CSummaryManager::instance();
    switch (itemReload(bean.behType)) {
    case Reload::GroupTasks:
        tasks->findItemListBySummary(0, bean.summaryId, defaultFilter(), 0, 0);
        break;
    case Reload::Task:
        tasks->findItemBo(bean.itemId);
        break;
    default:
        break;
    }
}
