/*
 * Stands in for a page until it is needed, switching its stack from the spinner at index 0 to the
 * real page at index 1. realPage() builds that page once, and the forwarding methods go through
 * it. m_pendingTeamId holds the latest company asked for, the inherited teamId the one handed on;
 * activate() brings the two together.
 */
#include "ui_cteambaseproxypage.h"
#include <company/workspace/cteambaseproxypage.h>

#include <company/teampages/cteampagefactory.h>
#include <company/workspace/cteamemptypage.h>
#include <widgets/lists/cspinner.h>

namespace {
constexpr int kSpinnerDiameter = 100;
} // namespace

CTeamBaseProxyPage::CTeamBaseProxyPage(int workType, const QString &realObjectName, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CTeamBaseProxyPage)
    , m_workType(workType)
    , m_realObjectName(realObjectName)
{
    ui->setupUi(this);
    m_spinner = new CSpinner(kSpinnerDiameter, ui->loadingpage);
    ui->horizontalLayout_2->addWidget(m_spinner, 0, Qt::AlignCenter);
    ui->stackedWidget->setCurrentIndex(0);
}

CTeamBaseProxyPage::~CTeamBaseProxyPage() = default;

void CTeamBaseProxyPage::setTeamId(qint64 id)
{
    m_pendingTeamId = id;
    // While hidden only the pending id changes: setting companies 5, 6 and 7 unseen hands just 7
    // to the page at the next activate().
    if (!isVisible() || id == teamId)
        return;
    teamId = id;
    if (ITeamPage *page = realPage())
        page->setTeamId(id);
}

void CTeamBaseProxyPage::activate()
{
    ITeamPage *page = realPage();
    if (!page)
        return;
    // The company first, so that the page loads the right one when activated.
    if (teamId != m_pendingTeamId) {
        teamId = m_pendingTeamId;
        page->setTeamId(teamId);
    }
    page->activate();
}

void CTeamBaseProxyPage::selectTab(int index)
{
    // No company was handed on yet, so a tab choice does not build the page.
    if (teamId == 0)
        return;
    if (ITeamPage *page = realPage())
        page->selectTab(index);
}

ITeamPage *CTeamBaseProxyPage::realPage()
{
    if (m_realPage || m_building)
        return m_realPage;
    m_building = true;
    QWidget *widget
        = CTeamPageFactory::createPage(CTeamPageFactory::workTypeKey(m_workType), ui->proxyworkpage);
    ITeamPage *page = dynamic_cast<ITeamPage *>(widget);
    // Covers both no widget at all and one that is not an ITeamPage; deleting null does nothing,
    // and the empty page takes its place.
    if (!page) {
        delete widget;
        auto *empty = new CTeamEmptyPage(ui->proxyworkpage);
        widget = empty;
        page = empty;
    }
    widget->setObjectName(m_realObjectName);
    ui->wkHorizontalLayout->addWidget(widget);
    ui->stackedWidget->setCurrentIndex(1);
    m_spinner->stop();
    m_realWidget = widget;
    m_realPage = page;
    m_building = false;
    return m_realPage;
}
