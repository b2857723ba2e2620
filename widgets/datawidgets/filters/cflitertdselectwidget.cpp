/*
 * Fills the company drop-down from the team list that CTeamManager has cached. Show() sends a
 * request and then syncs the rows without waiting for it; the manager's answer signal only
 * schedules a refresh.
 */
#include "cflitertdselectwidget.h"
#include "ui_cfliterselectwidget.h"

#include <data/organisation/cteammanager.h>
#include <widgets/logcategories.h>

#include <QDebug>

CFliterTdSelectWidget::CFliterTdSelectWidget(QWidget *parent)
    : CFliterSelectWidget(parent)
{
    initFilter(2, 0, QStringLiteral("所有公司"), QStringLiteral("所有公司"), true);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getprojects, this,
        &CFliterTdSelectWidget::onResponseGetProjects);
}

void CFliterTdSelectWidget::Show()
{
    CFliterSelectWidget::Show();
    ui->listWidget->setFocus(Qt::OtherFocusReason);
    CTeamManager::instance()->GetProjects(0, 999);
    refreshTds();
}

void CFliterTdSelectWidget::loadItems()
{
    refreshTds();
}

void CFliterTdSelectWidget::refreshTds()
{
    syncItems(CTeamManager::instance()->teamList());
    refreshHeight();
    qCDebug(lcWidgets) << "CFliterTdSelectWidget::refreshTds show------------- widget text:" << m_currentText;
}

void CFliterTdSelectWidget::onResponseGetProjects()
{
    // An answer that comes while the list is hidden is dropped, as the next Show() syncs from the
    // cache anyway.
    if (!isVisible())
        return;
    scheduleRefresh();
    qCDebug(lcWidgets) << "CFliterTdSelectWidget::onResponseGetProjects show------------- widget text:"
                       << m_currentText;
}
