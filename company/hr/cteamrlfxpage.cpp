/*
 * Combines the company header, the export button and four tabs over a stack of pages. setTeamId
 * takes over a company known to the cache through takeCompany, or notes it in m_waitingFor until
 * its details reply arrives. activate adapts the tabs to the user's role and goes to tab 0, while
 * the replies refresh the header, the export button and tab 1. Tab and stack share one index, so
 * both have to be built in the same order.
 */
#include <company/hr/cteamrlfxpage.h>

#include <company/hr/cexportexcelwidget.h>
#include <company/hr/cteamdtbasepage.h>
#include <company/hr/cteamwdgspage.h>
#include <company/hr/hrforms.h>
#include <company/hr/hrpages.h>
#include <company/hr/hrtabs.h>
#include <company/organization/orgforms.h>
#include <company/teampages/cteampagefactory.h>
#include <core/records/taskbo.h>
#include <data/organisation/cteammanager.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

ORV_TEAM_PAGE(CTeamPageFactory::workTypeKey(11), CTeamRLFXPage);

CTeamRLFXPage::CTeamRLFXPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CTeamRLFXPage"));
    resize(840, 385);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QWidget *title = hrforms::companyHeader(this, &m_name, &m_manager);
    m_export = orgforms::button(
        title, "exportButton", QStringLiteral("导出Excel"), 120, 36, orgforms::kAccentButtonStyle);
    m_export->setFixedSize(120, 36);
    title->layout()->addWidget(m_export);
    column->addWidget(title);
    // Tabs 1 and 2 start with the same text, but no role sees it twice after activate:
    // administrators do not get tab 1, and for others tab 2 is renamed.
    column->addWidget(hrforms::navBar(this, "hrnavwidget",
        {{"btnCYDT", QStringLiteral("成员动态")}, {"btnWDGS", QStringLiteral("项目工时统计")},
            {"btnGSTJ", QStringLiteral("项目工时统计")}, {"btnKQTJ", QStringLiteral("考勤统计")}},
        &m_tabs));

    auto *work = new QWidget(this);
    work->setObjectName(QStringLiteral("workwidget"));
    auto *workLayout = new QVBoxLayout(work);
    workLayout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(work);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    auto *dynamics = new CTeamDTBasePage(m_stack);
    dynamics->setObjectName(QStringLiteral("cydtpage"));
    m_stack->addWidget(dynamics);
    m_stack->addWidget(new CTeamWDGSPage(m_stack));
    m_stack->addWidget(
        hrpages::tabPage(QStringLiteral("CTeamGSTJPage"), QStringLiteral("gstjpage"), m_stack));
    m_stack->addWidget(
        hrpages::tabPage(QStringLiteral("CTeamKqtjPage"), QStringLiteral("kqtjpage"), m_stack));
    workLayout->addWidget(m_stack);
    column->addWidget(work, 1);

    m_stack->setCurrentIndex(0);
    // Set before the tabs are connected, so this initial state does not run onBtttonClicked.
    m_tabs.value(0)->setChecked(true);
    hrtabs::connectTabs(m_tabs, this, &CTeamRLFXPage::onBtttonClicked);
    connect(m_export, &QPushButton::clicked, this, &CTeamRLFXPage::onBtnExportClicked);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this,
        &CTeamRLFXPage::onResponseGetProjectDetial);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_updateteam, this,
        &CTeamRLFXPage::onResponseUpdateTeam);
}

// While a company is awaited, teamId and the header stay on the previous one. With 5 shown and 8
// not cached, m_waitingFor becomes 8; asking for an uncached 9 next replaces it, and a reply for 8
// is then ignored.
void CTeamRLFXPage::setTeamId(qint64 id)
{
    if (id == teamId)
        return;
    TaskBo company;
    if (!CTeamManager::instance()->teamById(company, id)) {
        // Not cached yet: taken over when its details arrive.
        m_waitingFor = id;
        return;
    }
    takeCompany(id);
}

// The order of the first two lines is essential. onResponseGetProjectDetial would call back into
// this method while m_waitingFor still held the id, and it would ignore the id if teamId were not
// yet set.
void CTeamRLFXPage::takeCompany(qint64 id)
{
    m_waitingFor = 0;
    teamId = id;
    onResponseGetProjectDetial(id);
    for (int i = 0; i < m_stack->count(); ++i) {
        if (auto *page = dynamic_cast<ITeamPage *>(m_stack->widget(i)))
            page->setTeamId(id);
    }
}

// Does nothing while the company is not in the cache, so labels and the current tab stay as they
// were.
void CTeamRLFXPage::activate()
{
    TaskBo company;
    if (!CTeamManager::instance()->teamById(company, teamId))
        return;
    const bool admin = company.isCurrentUserAdmin();
    m_tabs.value(0)->setText(admin ? QStringLiteral("成员动态") : QStringLiteral("工作动态"));
    m_tabs.value(1)->setText(QStringLiteral("项目工时统计"));
    m_tabs.value(1)->setVisible(!admin);
    m_tabs.value(2)->setText(admin ? QStringLiteral("项目工时统计") : QStringLiteral("项目工时排行"));
    m_tabs.value(3)->setText(QStringLiteral("考勤统计"));
    onBtttonClicked(0);
}

// The export button is hidden on tab 3, attendance. For users without the role its visibility is
// not touched here, so it stays hidden as the details reply left it.
void CTeamRLFXPage::onBtttonClicked(int index)
{
    if (!hrtabs::switchTab(m_tabs, m_stack, index))
        return;
    if (CTeamManager::instance()->myTeamRole(teamId))
        m_export->setVisible(index != 3);
}

void CTeamRLFXPage::onBtnExportClicked()
{
    if (auto *dialog = qobject_cast<CExportExcelWidget *>(
            ShowWidgetByName<CExportExcelWidget>(QStringLiteral("CExportExcelWidget"))))
        dialog->setCompany(teamId);
}

// Serves two cases: the awaited company, which is taken over, and the current one, whose controls
// are refreshed. takeCompany calls it as well, to reach the second part. The test against 0 is
// needed because m_waitingFor is 0 when nothing is awaited, and a reply with id 0 would match.
void CTeamRLFXPage::onResponseGetProjectDetial(qint64 id)
{
    if (id != 0 && id == m_waitingFor) {
        TaskBo company;
        if (CTeamManager::instance()->teamById(company, id)) {
            takeCompany(id);
            // A hidden page is not loaded now; its next activate does that.
            if (isVisible())
                activate();
        }
        // Also reached when the cache still lacks the company; m_waitingFor is kept, so a later
        // reply can complete the change.
        return;
    }
    if (id != teamId)
        return;
    const bool admin = CTeamManager::instance()->myTeamRole(teamId);
    m_export->setVisible(admin && m_stack->currentIndex() != 3);
    m_tabs.value(1)->setVisible(!admin);
    onResponseUpdateTeam(id);
}

// Also called at the end of the details reply, so both replies refresh the name and the person in
// charge in the same way.
void CTeamRLFXPage::onResponseUpdateTeam(qint64 id)
{
    if (id == teamId)
        hrforms::showCompany(id, m_name, m_manager);
}
