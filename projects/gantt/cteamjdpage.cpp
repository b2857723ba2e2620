/*
 * Wraps one Gantt chart in a frameless scroll area, hands it the company id as its project
 * together with the company owner kind, and refreshes it when the page is activated.
 */
#include "cteamjdpage.h"

#include "cgantt.h"
#include "ganttmodel.h"

#include <QScrollArea>
#include <QVBoxLayout>

CTeamJDPage::CTeamJDPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CTeamJDPage"));
    setWindowTitle(QStringLiteral("CTeamJDPage"));
    resize(677, 511);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The contents follow the size of the scroll area, so the geometry set below is only a
    // starting size.
    scroll->setWidgetResizable(true);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setGeometry(0, 0, 677, 511);
    auto *inner = new QVBoxLayout(contents);
    inner->setObjectName(QStringLiteral("verticalLayout_5"));
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    m_gantt = new CGantt(contents);
    m_gantt->setObjectName(QStringLiteral("widget"));
    inner->addWidget(m_gantt);
    // The scroll area takes ownership of the contents, made without a parent; their layout has to
    // be in place by now.
    scroll->setWidget(contents);
    layout->addWidget(scroll);
}

void CTeamJDPage::activate()
{
    m_gantt->refreshData();
}

void CTeamJDPage::setTeamId(qint64 id)
{
    teamId = id;
    m_gantt->setProjectId(id, gantt::kCompanyOwner);
}
