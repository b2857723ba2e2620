#include <finance/approvals/cteamwfqdpage.h>

#include <company/workspace/cteampagefactory.h>
#include <finance/approvals/cgsspage.h>
#include <finance/claims/cfqjzpage.h>
#include <projects/pages/ctbgswidget.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QPushButton>

ORV_TEAM_PAGE(CTeamPageFactory::workTypeKey(6), CTeamWFQDPage);

CTeamWFQDPage::CTeamWFQDPage(QWidget *parent)
    : CSalesFramePage(false, parent)
    , m_workHours(new CGSSPage)
    , m_claims(new CFQJZPage)
{
    setObjectName(QStringLiteral("CTeamWFQDPage"));
    addTab(QStringLiteral("工时审批"), m_workHours)->setObjectName(QStringLiteral("btnGssp"));
    QPushButton *tasks = addTab(QStringLiteral("任务审批"), new QWidget);
    tasks->setObjectName(QStringLiteral("btnRwsp"));
    tasks->hide();
    addTab(QStringLiteral("报销审批"), m_claims)->setObjectName(QStringLiteral("btnBxsp"));

    auto *filing = new QPushButton(QStringLiteral("报项目工时"), this);
    filing->setObjectName(QStringLiteral("btn_Bgs"));
    filing->setFixedSize(120, 36);
    filing->setCursor(Qt::PointingHandCursor);
    filing->setStyleSheet(QStringLiteral("QPushButton{background:#409cf2;color:#ffffff;border:none;"
                                         "border-radius:3px;font:14px \"微软雅黑\";}"));
    titleLayout()->addWidget(filing);
    connect(filing, &QPushButton::clicked, this, &CTeamWFQDPage::on_btn_Bgs_clicked);
}

void CTeamWFQDPage::setTeamId(qint64 id)
{
    if (!storeTeam(id))
        return;
    showTeamHeader();
    for (int i = 0; i <= kClaimsTab; ++i) {
        if (ITeamPage *page = pageOf(tabPage(i)))
            page->setTeamId(id);
    }
}

void CTeamWFQDPage::activate()
{
    showTeamHeader();
    if (ITeamPage *page = pageOf(tabPage(currentTab())))
        page->activate();
}

void CTeamWFQDPage::onBtttonClicked(int index)
{
    if (!tabButton(index) || index == kTasksTab)
        return;
    // The new tab refreshes before the others are left; a second click on
    // the shown tab refreshes it.
    if (ITeamPage *page = pageOf(tabPage(index)))
        page->activate();
    switchToTab(index);
}

void CTeamWFQDPage::on_btn_Bgs_clicked()
{
    if (auto *dialog = qobject_cast<CTBGSWidget *>(
            ShowWidgetByName<CTBGSWidget>(QStringLiteral("CTBGSWidget"), QStringLiteral("填报工时"), this)))
        dialog->setDate(teamId, QDate());
}
