/*
 * Puts two customer lists behind tabs and keeps one search text, g_gpglSearchText, for both. A
 * search stores that text and then asks the shown list to search, while a new company, a change of
 * tab or a list's own signal clears it. The count on the badge comes from CXsglManager, first when
 * the company is set and again when the manager signals new counts.
 */
#include <crm/sales/cteamgpglpage.h>

#include <company/teampages/cteampagefactory.h>
#include <crm/sales/lists/csalespages.h>
#include <data/business/cxsglmanager.h>
#include <widgets/inputs/csearchlineedit.h>
#include <widgets/teams/teambadge.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

ORV_TEAM_PAGE(CTeamPageFactory::workTypeKey(15), CTeamGPGLPage);

CTeamGPGLPage::CTeamGPGLPage(QWidget *parent)
    : CSalesFramePage(true, parent)
{
    m_headerWhileHidden = true;
    auto *pool = new CTeamGpglGplbPage;
    auto *pending = new CTeamGpglDsplbPage;
    addTab(QStringLiteral("公盘列表"), pool);
    QPushButton *pendingButton = addTab(QStringLiteral("待审批列表"), pending);
    // The badge sits over the right end of the pending tab, in a holder of its own.
    auto *holder = new QWidget(tabBar());
    holder->setObjectName(QStringLiteral("badgeHolder"));
    holder->setFixedWidth(130);
    tabLayout()->replaceWidget(pendingButton, holder);
    // The button is out of the layout now, so it is placed by hand; setParent() hides a widget,
    // hence the show() below.
    pendingButton->setParent(holder);
    pendingButton->setGeometry(0, 0, 120, 57);
    pendingButton->show();
    m_badge = new QLabel(holder);
    m_badge->setObjectName(QStringLiteral("badgeLabel"));
    // Created after the button moved in, the badge lies above it: it spans x 100 to 122, while the
    // button ends at 120 and the holder at 130.
    m_badge->setGeometry(100, 20, 22, 18);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setStyleSheet(
        QStringLiteral("font: 7pt \"微软雅黑\"; color: white; background: rgb(255, 124, 103);"
                       "border: 1px solid rgb(255, 124, 103); border-radius: 8px;"));
    m_badge->hide();

    connect(searchBox(), &CSearchLineEdit::signal_search, this, &CTeamGPGLPage::onLineEditSearch);
    connect(pool, &CSalesCustomerPage::signal_resetsearch, this, &CTeamGPGLPage::onResetSearch);
    connect(pending, &CSalesCustomerPage::signal_resetsearch, this, &CTeamGPGLPage::onResetSearch);
    connect(CXsglManager::instance(), &CXsglManager::signal_getxsgldspcountlist, this,
        &CTeamGPGLPage::onResponseGetXsglDspCountList);
}

void CTeamGPGLPage::setTeamId(qint64 id)
{
    if (!storeTeam(id))
        return;
    onResetSearch();
    setPendingCount(CXsglManager::instance()->pendingApprovalCount(id));
    updateTeamInfo();
    // The loop ends where tabPage() returns null, past the last tab.
    for (int i = 0; tabPage(i); ++i)
        pageOf(tabPage(i))->setTeamId(id);
}

void CTeamGPGLPage::activate()
{
    if (ITeamPage *page = pageOf(tabPage(currentTab())))
        page->activate();
}

void CTeamGPGLPage::selectTab(int index)
{
    onBtttonClicked(index);
}

void CTeamGPGLPage::onBtttonClicked(int index)
{
    if (!tabButton(index))
        return;
    // The tab's list reloads first, also when it is the current one.
    if (ITeamPage *page = pageOf(tabPage(index)))
        page->activate();
    // A click on the current tab reloads its list but keeps the search text; checking the button
    // again undoes a click that toggled it.
    if (index == currentTab()) {
        tabButton(index)->setChecked(true);
        return;
    }
    onResetSearch();
    switchToTab(index);
}

void CTeamGPGLPage::onLineEditSearch(const QString &text)
{
    g_gpglSearchText = text;
    if (auto *page = dynamic_cast<ISearchXsglPage *>(tabPage(currentTab())))
        page->searchList();
}

void CTeamGPGLPage::onResetSearch()
{
    g_gpglSearchText.clear();
    searchBox()->clear();
}

void CTeamGPGLPage::setPendingCount(int count)
{
    teambadge::show(m_badge, count);
}

void CTeamGPGLPage::onResponseGetXsglDspCountList(qlonglong id)
{
    // A refresh of every company's counts (id 0) holds this company's too.
    if (teamId == 0 || (id != teamId && id != 0))
        return;
    setPendingCount(CXsglManager::instance()->pendingApprovalCount(id));
    // The cast holds only while the constructor adds the pending list as the second tab, index 1.
    auto *pending = static_cast<CTeamGpglDsplbPage *>(tabPage(1));
    // A hidden list is not reloaded here; picking its tab activates it.
    if (pending->isVisible())
        pending->reloadPendingApprovals(true);
}
