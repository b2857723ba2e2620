/*
 * Hands the approver's hours and claims tabs to the ApprovalFramePage base, which holds them as
 * tabs, and keeps typed pointers to both for the accessors.
 */
#include <finance/approvals/cteamwspdpage.h>

#include <company/teampages/cteampagefactory.h>
#include <finance/approvals/cspjzpage.h>
#include <finance/approvals/cwfqdpage.h>

ORV_TEAM_PAGE(CTeamPageFactory::workTypeKey(7), CTeamWSPDPage);

CTeamWSPDPage::CTeamWSPDPage(QWidget *parent)
    : ApprovalFramePage(new CWFQDPage, new CSPJZPage, true, parent)
{
    setObjectName(QStringLiteral("CTeamWSPDPage"));
    m_workHours = qobject_cast<CWFQDPage *>(tabPage(kWorkHoursTab));
    m_claims = qobject_cast<CSPJZPage *>(tabPage(kClaimsTab));
}
