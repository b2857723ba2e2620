#include "ui_cteamworktableproxypage.h"
#include <company/workspace/cteamworktableproxypage.h>

#include <company/workspace/cteamworktablepage.h>

#include <QMovie>

CTeamWorkTableProxyPage::CTeamWorkTableProxyPage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CTeamWorkTableProxyPage)
    , m_movie(new QMovie(QStringLiteral(":/style/blue/gif/loading_100.gif"), QByteArray(), this))
{
    ui->setupUi(this);
    ui->loadinglabel->setMovie(m_movie);
    m_movie->start();
    ui->stackedWidget->setCurrentIndex(0);
}

CTeamWorkTableProxyPage::~CTeamWorkTableProxyPage() = default;

CTeamWorkTablePage *CTeamWorkTableProxyPage::workTablePage()
{
    if (m_workTable)
        return m_workTable;
    m_workTable = new CTeamWorkTablePage(ui->proxyworkpage);
    m_workTable->setObjectName(QStringLiteral("workTableWidget"));
    ui->wkHorizontalLayout->addWidget(m_workTable);
    ui->stackedWidget->setCurrentIndex(1);
    m_movie->stop();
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
