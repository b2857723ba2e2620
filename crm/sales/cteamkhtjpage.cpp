/*
 * Holds three statistics pages behind tabs and, for a user without a role in the company, hides
 * the tab bar and moves to the second page.
 */
#include <crm/sales/cteamkhtjpage.h>

#include <company/teampages/cteampagefactory.h>
#include <crm/sales/statistics/cstatisticspages.h>
#include <data/organisation/cteammanager.h>

#include <QPushButton>

ORV_TEAM_PAGE(CTeamPageFactory::workTypeKey(16), CTeamKHTJPage);

CTeamKHTJPage::CTeamKHTJPage(QWidget *parent)
    : CSalesFramePage(false, parent)
{
    addTab(QStringLiteral("渠道资源统计"), new CTeamKhtjQdzytjPage);
    addTab(QStringLiteral("工作统计"), new CTeamKhtjGztjPage);
    addTab(QStringLiteral("客户来源统计"), new CTeamKhtjKhlytjPage);
}

void CTeamKHTJPage::setTeamId(qint64 id)
{
    if (!storeTeam(id))
        return;
    updateTeamInfo();
    for (int i = 0; tabPage(i); ++i)
        pageOf(tabPage(i))->setTeamId(id);
}

void CTeamKHTJPage::activate()
{
    // The role is checked before currentTab() is read, since the check may switch to the second
    // page.
    if (isVisible())
        updateTeamInfo();
    if (ITeamPage *page = pageOf(tabPage(currentTab())))
        page->activate();
}

void CTeamKHTJPage::updateTeamInfo()
{
    if (!showTeamHeader())
        return;
    if (CTeamManager::instance()->myTeamRole(teamId)) {
        tabBar()->show();
        return;
    }
    tabBar()->hide();
    onBtttonClicked(1);
}

void CTeamKHTJPage::onBtttonClicked(int index)
{
    if (!tabButton(index))
        return;
    // The page is activated even when it is already the current one, so a click on its tab loads
    // it again.
    if (ITeamPage *page = pageOf(tabPage(index)))
        page->activate();
    switchToTab(index);
}
