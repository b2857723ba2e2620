/*
 * Wraps one chart and loads it each time the tab becomes active; setProjectId only stores an id
 * and starts no loading.
 */
#include "cprojectganttpage.h"

#include "cgantt.h"
#include "ganttmodel.h"

#include <app/guide/cbubguidmanager.h>
#include <projects/currentproject.h>

#include <QVBoxLayout>

CProjectGanttPage::CProjectGanttPage(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_gantt = new CGantt(this);
    layout->addWidget(m_gantt);
}

void CProjectGanttPage::setProjectId(qint64 projectId)
{
    m_projectId = projectId;
}

void CProjectGanttPage::setTabActive(bool active)
{
    if (!active)
        return;
    // The stored id counts only while no project is open, that is while currentProjectId() is 0.
    const qint64 project = currentProjectId() != 0 ? currentProjectId() : m_projectId;
    m_gantt->setProjectId(project, gantt::kProjectOwner);
    m_gantt->refreshData();
    if (CBubGuidManager::instance()->needsProjectGanttGuide())
        m_gantt->showProgressGuide();
}
