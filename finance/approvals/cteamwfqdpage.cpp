/*
 * Joins the two pages of the user's own submissions into one framed page and adds a button for
 * filing hours. The base class ApprovalFramePage receives both tabs at construction, and the
 * constructor reads them back as typed pointers. A click on the button opens the filing dialog for
 * whatever company teamId holds at that moment.
 */
#include <finance/approvals/cteamwfqdpage.h>

#include <company/teampages/cteampagefactory.h>
#include <finance/approvals/cgsspage.h>
#include <finance/approvals/ctbgswidget.h>
#include <finance/claims/cfqjzpage.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QPushButton>

ORV_TEAM_PAGE(CTeamPageFactory::workTypeKey(6), CTeamWFQDPage);

CTeamWFQDPage::CTeamWFQDPage(QWidget *parent)
    : ApprovalFramePage(new CGSSPage, new CFQJZPage, false, parent)
{
    setObjectName(QStringLiteral("CTeamWFQDPage"));
    m_workHours = qobject_cast<CGSSPage *>(tabPage(kWorkHoursTab));
    m_claims = qobject_cast<CFQJZPage *>(tabPage(kClaimsTab));

    auto *filing = new QPushButton(QStringLiteral("报项目工时"), this);
    filing->setObjectName(QStringLiteral("btn_Bgs"));
    filing->setFixedSize(120, 36);
    filing->setCursor(Qt::PointingHandCursor);
    filing->setStyleSheet(QStringLiteral("QPushButton{background:#409cf2;color:#ffffff;border:none;"
                                         "border-radius:3px;font:14px \"微软雅黑\";}"));
    // Before "设置审批人", as the header reads.
    titleLayout()->insertWidget(titleLayout()->indexOf(approverButton()), filing);
    connect(filing, &QPushButton::clicked, this, &CTeamWFQDPage::on_btn_Bgs_clicked);
}

void CTeamWFQDPage::on_btn_Bgs_clicked()
{
    // The null date makes the dialog choose today.
    if (auto *dialog = qobject_cast<CTBGSWidget *>(
            ShowWidgetByName<CTBGSWidget>(QStringLiteral("CTBGSWidget"), QStringLiteral("填报工时"), this)))
        dialog->setDate(teamId, QDate());
}
