/*
 * Stacks three pages under a company header and a tab bar, and registers the whole with the page
 * factory under work type key 12. setTeamId updates the header and passes the id to each stacked
 * page; activate then shows or hides the tab bar by the company record and returns to the first
 * tab.
 */
#include <company/statistics/cteamxmtjpage.h>

#include <company/hr/hrforms.h>
#include <company/hr/hrtabs.h>
#include <company/statistics/cteamsjtjpage.h>
#include <company/statistics/cteamxmlbpage.h>
#include <company/teampages/cteampagefactory.h>
#include <core/records/taskbo.h>
#include <data/organisation/cteammanager.h>

#include <QAbstractButton>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

ORV_TEAM_PAGE(CTeamPageFactory::workTypeKey(12), CTeamXMTJPage);

CTeamXMTJPage::CTeamXMTJPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CTeamXMTJPage"));
    resize(827, 455);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(hrforms::companyHeader(this, &m_name, &m_manager));
    m_nav = hrforms::navBar(this, "xmtjnavwidget",
        {{"btnXMTJ", QStringLiteral("项目统计")}, {"btnXMJD", QStringLiteral("项目概况")},
            {"btnGTT", QStringLiteral("甘特图")}},
        &m_tabs);
    // Shown once the company is known to be administered by the user.
    m_nav->hide();
    column->addWidget(m_nav);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    // The order of these calls fixes the stack indexes, which have to follow the order of the tabs
    // above.
    m_stack->addWidget(new CTeamSJTJPage(m_stack));
    m_stack->addWidget(new CTeamXMJDPage(m_stack));
    m_stack->addWidget(new CTeamXMLBPage(m_stack));
    column->addWidget(m_stack, 1);

    m_stack->setCurrentIndex(0);
    m_tabs.value(0)->setChecked(true);
    hrtabs::connectTabs(m_tabs, this, &CTeamXMTJPage::onBtttonClicked);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this,
        &CTeamXMTJPage::onResponseUpdateTeam);
}

void CTeamXMTJPage::setTeamId(qint64 id)
{
    if (id == teamId)
        return;
    teamId = id;
    // Fills the header from what is known now; the same slot runs again when the details of this
    // company arrive.
    onResponseUpdateTeam(id);
    for (int i = 0; i < m_stack->count(); ++i) {
        // ITeamPage is a second base beside QWidget, so the cast goes across the hierarchy; a
        // widget without it gives null and is skipped.
        if (auto *page = dynamic_cast<ITeamPage *>(m_stack->widget(i)))
            page->setTeamId(id);
    }
}

void CTeamXMTJPage::activate()
{
    TaskBo company;
    // For an unknown company the tab bar and the current tab stay as they were.
    if (!CTeamManager::instance()->teamById(company, teamId))
        return;
    m_nav->setVisible(company.isCurrentUserAdmin());
    onBtttonClicked(0);
}

void CTeamXMTJPage::onBtttonClicked(int index)
{
    hrtabs::switchTab(m_tabs, m_stack, index);
}

void CTeamXMTJPage::onResponseUpdateTeam(qint64 id)
{
    if (id == teamId)
        hrforms::showCompany(id, m_name, m_manager);
}

CTeamXMJDPage::CTeamXMJDPage(QWidget *parent)
    : CProjectHoursPage(false, parent)
{
    setObjectName(QStringLiteral("CTeamXMJDPage"));
}
