/*
 * Shows three customer lists behind tabs and adapts them to the user's role in the company.
 * updateTeamInfo() decides which buttons are visible and may move the user off the first tab;
 * setTeamId() calls it, and so does activate() while the page is visible. The lists share
 * g_khglSearchText, which is cleared on a new company, a change of tab or a list's own signal.
 */
#include <crm/sales/cteamkhglpage.h>

#include <app/guide/cbubguidmanager.h>
#include <app/guide/cbubguidwidget.h>
#include <company/teampages/cteampagefactory.h>
#include <crm/sales/lists/csalespages.h>
#include <crm/sales/xsszwidget.h>
#include <data/organisation/cteammanager.h>
#include <widgets/inputs/csearchlineedit.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QPushButton>

ORV_TEAM_PAGE(CTeamPageFactory::workTypeKey(14), CTeamKHGLPage);

CTeamKHGLPage::CTeamKHGLPage(QWidget *parent)
    : CSalesFramePage(true, parent)
{
    m_btnXssz = new QPushButton(QStringLiteral("销售设置"), this);
    m_btnXssz->setObjectName(QStringLiteral("btnXssz"));
    m_btnXssz->setFixedSize(120, 36);
    m_btnXssz->setCursor(Qt::PointingHandCursor);
    m_btnXssz->setStyleSheet(
        QStringLiteral("QPushButton{background:#409cf2;color:white;font:14px \"微软雅黑\";"
                       "border:none;border-radius:3px;}QPushButton:hover{background:#73bbff;}"));
    titleLayout()->addWidget(m_btnXssz);
    auto *pool = new CTeamKhglKplbPage;
    auto *open = new CTeamKhglWcjkhPage;
    auto *closed = new CTeamKhglYcjkhPage;
    addTab(QStringLiteral("客盘列表"), pool);
    addTab(QStringLiteral("未成交客户"), open);
    addTab(QStringLiteral("已成交客户"), closed);
    m_guidePending = CBubGuidManager::instance()->needsTeamXsszGuide();
    connect(searchBox(), &CSearchLineEdit::signal_search, this, &CTeamKHGLPage::onLineEditSearch);
    // The casts give the three different page types one common type, which the braced list needs.
    for (CSalesCustomerPage *page : {static_cast<CSalesCustomerPage *>(pool),
             static_cast<CSalesCustomerPage *>(open), static_cast<CSalesCustomerPage *>(closed)})
        connect(page, &CSalesCustomerPage::signal_resetsearch, this, &CTeamKHGLPage::onResetSearch);
    connect(m_btnXssz, &QPushButton::clicked, this, &CTeamKHGLPage::on_btnXssz_clicked);
}

void CTeamKHGLPage::setTeamId(qint64 id)
{
    if (!storeTeam(id))
        return;
    onResetSearch();
    updateTeamInfo();
    for (int i = 0; tabPage(i); ++i)
        pageOf(tabPage(i))->setTeamId(id);
}

void CTeamKHGLPage::activate()
{
    // The role is looked up again at each visible activation. This may change the current tab, so
    // currentTab() is read afterwards.
    if (isVisible())
        updateTeamInfo();
    if (ITeamPage *page = pageOf(tabPage(currentTab())))
        page->activate();
}

void CTeamKHGLPage::updateTeamInfo()
{
    if (!showTeamHeader())
        return;
    if (CTeamManager::instance()->myTeamRole(teamId)) {
        m_btnXssz->show();
        tabButton(0)->show();
        // A hidden page keeps the guide for its activation.
        if (m_guidePending && isVisible())
            showXsszGuide();
        return;
    }
    m_btnXssz->hide();
    tabButton(0)->hide();
    // Hiding a button does not leave its page, so a user on the first tab is moved to the second.
    if (currentTab() == 0)
        onBtttonClicked(1);
}

void CTeamKHGLPage::onBtttonClicked(int index)
{
    if (!tabButton(index))
        return;
    // The switch and the reset come before the activation, so a list that builds its request then
    // reads an empty search text. A click on the current tab keeps the text and activates the list
    // again.
    const bool changed = switchToTab(index);
    if (changed)
        onResetSearch();
    if (ITeamPage *page = pageOf(tabPage(index)))
        page->activate();
}

void CTeamKHGLPage::onLineEditSearch(const QString &text)
{
    g_khglSearchText = text;
    if (auto *page = dynamic_cast<ISearchXsglPage *>(tabPage(currentTab())))
        page->searchList();
}

void CTeamKHGLPage::onResetSearch()
{
    g_khglSearchText.clear();
    searchBox()->clear();
}

void CTeamKHGLPage::on_btnXssz_clicked()
{
    auto *dialog = qobject_cast<xsszWidget *>(
        ShowWidgetByName<xsszWidget>(QStringLiteral("xsszWidget"), QStringLiteral("销售设置")));
    if (dialog)
        dialog->setCompanyId(teamId);
}

void CTeamKHGLPage::showXsszGuide()
{
    // Lowered first, so a later updateTeamInfo() does not open a second guide.
    m_guidePending = false;
    QPoint point = m_btnXssz->mapToGlobal(QPoint(0, 0));
    // The guide points at the middle of the button's left edge: with a height of 36, a corner at
    // (800, 100) gives (800, 118).
    point.ry() += m_btnXssz->height() / 2;
    BubGuidStep step;
    step.x = point.x();
    step.y = point.y();
    step.text = QStringLiteral(
        "设置部门负责人，启用3层权限结构。公司负责人管理部门负责人、部门成员，部门负责人管理部门成员");
    step.side = 2;
    // The guide ends when the user leaves the page.
    m_guide = new CBubGuidWidget(this);
    // The guide is deleted after it closes, and m_guide, a QPointer, then turns null.
    connect(m_guide, &CBubGuidWidget::signal_close, m_guide, &QObject::deleteLater);
    m_guide->setGuideSteps({step});
    CBubGuidManager::instance()->setTeamXsszGuide(false);
}
