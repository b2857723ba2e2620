/*
 * Starts on a page with a spinner and swaps it for the workbench at the first call that needs one.
 * The three forwarding methods all go through workTablePage(), so whichever comes first builds it,
 * while hasWorkTablePage() asks without building.
 */
#include "ui_cteamworktableproxypage.h"
#include <company/workspace/cteamworktableproxypage.h>

#include <company/workspace/cteamworktablepage.h>
#include <widgets/lists/cspinner.h>

namespace {
constexpr int kSpinnerDiameter = 100;
} // namespace

CTeamWorkTableProxyPage::CTeamWorkTableProxyPage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CTeamWorkTableProxyPage)
{
    ui->setupUi(this);
    m_spinner = new CSpinner(kSpinnerDiameter, ui->loadingpage);
    ui->horizontalLayout_2->addWidget(m_spinner, 0, Qt::AlignCenter);
    ui->stackedWidget->setCurrentIndex(0);
}

CTeamWorkTableProxyPage::~CTeamWorkTableProxyPage() = default;

CTeamWorkTablePage *CTeamWorkTableProxyPage::workTablePage()
{
    if (m_workTable)
        return m_workTable;
    // The parent owns the workbench, so the plain pointer needs no delete here.
    m_workTable = new CTeamWorkTablePage(ui->proxyworkpage);
    m_workTable->setObjectName(QStringLiteral("workTableWidget"));
    ui->wkHorizontalLayout->addWidget(m_workTable);
    // The page is turned before the caller's request is forwarded, so the workbench's own page is
    // already in front when setTeam or applyNavigate runs.
    ui->stackedWidget->setCurrentIndex(1);
    m_spinner->stop();
    return m_workTable;
}

void CTeamWorkTableProxyPage::switchTeam(qint64 teamId)
{
    workTablePage()->setTeam(teamId);
}

void CTeamWorkTableProxyPage::navigate(const NavigateParam &param)
{
    workTablePage()->applyNavigate(param);
}

void CTeamWorkTableProxyPage::selectWorkType(int workType, int subIndex)
{
    workTablePage()->selectWorkType(workType, subIndex);
}
