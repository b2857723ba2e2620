/*
 * Offers the companies known to CTeamManager as filter entries, below a fixed entry for all of
 * them with id 0. Show fills the list from what the manager holds now and also requests new data;
 * when the answer comes, a flag and a repaint bring the rows up to date.
 */
#include "cflitertdselectwidget.h"
#include "ui_cfliterselectwidget.h"

#include <data/cteammanager.h>

#include <QDebug>

CFliterTdSelectWidget::CFliterTdSelectWidget(QWidget *parent)
    : CFliterSelectWidget(parent)
{
    m_filterType = 2;
    m_currentId = 0;
    m_defaultId = 0;
    m_currentText = QStringLiteral("所有公司");
    m_caption = QStringLiteral("所有公司");
    setSearchVisible(true);
    addFilterItem(QStringLiteral("所有公司"), true, 0);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getprojects, this,
        &CFliterTdSelectWidget::onResponseGetProjects);
}

void CFliterTdSelectWidget::Show()
{
    CFliterSelectWidget::Show();
    ui->listWidget->setFocus(Qt::OtherFocusReason);
    CTeamManager::instance()->GetProjects(0, 999);
    // Filled at once from the manager's present list, so the user need not wait for the answer to
    // the request.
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
    qDebug() << "CFliterTdSelectWidget::refreshTds show------------- widget text:" << m_currentText;
}

void CFliterTdSelectWidget::onResponseGetProjects()
{
    // A hidden list needs no refresh, because the next Show reads the manager's list again.
    if (!isVisible())
        return;
    m_refreshPending = true;
    update();
    qDebug() << "CFliterTdSelectWidget::onResponseGetProjects show------------- widget text:"
             << m_currentText;
}

void CFliterTdSelectWidget::paintEvent(QPaintEvent *event)
{
    // Cleared before the refresh, so an answer handled during it is not lost.
    if (m_refreshPending) {
        m_refreshPending = false;
        refreshTds();
    }
    CFliterSelectWidget::paintEvent(event);
}
