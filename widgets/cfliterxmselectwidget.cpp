/*
 * Offers the projects known to CProjectManager as filter entries, below a fixed entry for all
 * projects with id 0. Show fills the list from the manager's present data and sends no request
 * here; answers to project requests refresh it through a flag and a repaint.
 */
#include "cfliterxmselectwidget.h"
#include "ui_cfliterselectwidget.h"

#include <data/cprojectmanager.h>

CFliterXmSelectWidget::CFliterXmSelectWidget(QWidget *parent)
    : CFliterSelectWidget(parent)
{
    m_filterType = 1;
    m_currentId = 0;
    m_defaultId = 0;
    m_currentText = QStringLiteral("所有项目");
    m_caption = QStringLiteral("所有项目");
    setSearchVisible(true);
    addFilterItem(QStringLiteral("所有项目"), true, 0);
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
    syncItems(CProjectManager::instance()->projectList());
    refreshHeight();
}

void CFliterXmSelectWidget::onResponseGetProjects()
{
    // While hidden, the answer can be skipped, since Show loads the items anew.
    if (!isVisible())
        return;
    m_refreshPending = true;
    update();
}

void CFliterXmSelectWidget::paintEvent(QPaintEvent *event)
{
    // Several answers before one paint cost one reload.
    if (m_refreshPending) {
        m_refreshPending = false;
        loadItems();
    }
    CFliterSelectWidget::paintEvent(event);
}
