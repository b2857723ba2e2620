/*
 * Fills the project drop-down from the list cached by CProjectManager, both when shown and when
 * the items are loaded, and schedules a refresh when the manager signals a project list.
 */
#include "cfliterxmselectwidget.h"
#include "ui_cfliterselectwidget.h"

#include <data/projects/cprojectmanager.h>

CFliterXmSelectWidget::CFliterXmSelectWidget(QWidget *parent)
    : CFliterSelectWidget(parent)
{
    initFilter(1, 0, QStringLiteral("所有项目"), QStringLiteral("所有项目"), true);
    connect(CProjectManager::instance(), &CProjectManager::signal_response_getprojects, this,
        &CFliterXmSelectWidget::onResponseGetProjects);
}

void CFliterXmSelectWidget::Show()
{
    CFliterSelectWidget::Show();
    ui->listWidget->setFocus(Qt::OtherFocusReason);
    loadItems();
}

void CFliterXmSelectWidget::loadItems()
{
    // Sync first: the height must fit the new rows.
    syncItems(CProjectManager::instance()->projectList());
    refreshHeight();
}

void CFliterXmSelectWidget::onResponseGetProjects()
{
    scheduleRefresh();
}
