/*
 * Builds a title strip, a tab bar and a stack of pages, and passes company and activation on to
 * those pages. A tab's key in m_tabs is also its page's index in the stack, and clicks and
 * selectTab meet in onTabClicked, which relies on that. The title follows the team manager's
 * answers for the current company only. Pages are reached through ITeamPage, so a stack widget
 * that does not implement it is passed over.
 */
#include <projects/gantt/cteamtdgzpage.h>

#include <company/teampages/cteampagefactory.h>
#include <data/organisation/cteammanager.h>
#include <projects/gantt/cteamjdpage.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

ORV_TEAM_PAGE(CTeamPageFactory::workTypeKey(18), CTeamTDGZPage);

CTeamTDGZPage::CTeamTDGZPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CTeamTDGZPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("tdgzTitleWidget"));
    title->setFixedHeight(68);
    title->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background and the border off the labels inside, which a plain
    // QWidget rule would also match.
    title->setStyleSheet(
        QStringLiteral("QWidget#tdgzTitleWidget{background:#ffffff; border-bottom:1px solid #dbdbdb;}"));
    auto *titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(30, 0, 30, 0);
    titleLayout->setSpacing(16);
    auto *picture = new QLabel(title);
    picture->setObjectName(QStringLiteral("label_head"));
    picture->setFixedSize(36, 36);
    picture->setStyleSheet(QStringLiteral("image: url(:/style/blue/team/team_head_n.png);"));
    titleLayout->addWidget(picture);
    m_name = new QLabel(QStringLiteral("公司任务"), title);
    m_name->setObjectName(QStringLiteral("label_name"));
    m_name->setStyleSheet(QStringLiteral("font: 16px \"微软雅黑\"; color: rgb(102, 102, 102);"));
    titleLayout->addWidget(m_name);
    titleLayout->addStretch();
    layout->addWidget(title);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("tdgzTabWidget"));
    bar->setFixedHeight(58);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral(
        "QWidget#tdgzTabWidget{background:#ffffff; border-bottom:1px solid #dbdbdb;}"
        "QPushButton{font: 14px \"微软雅黑\"; color:#666666; border:0px; background:transparent;}"
        "QPushButton:hover, QPushButton:checked{color:#4caff0; border-bottom:2px solid #4caff0;}"));
    auto *barLayout = new QHBoxLayout(bar);
    // The bottom pixel is left free for the bar's border line: 57 for the button and 1 for the
    // margin make the height of 58.
    barLayout->setContentsMargins(0, 0, 0, 1);
    barLayout->setSpacing(0);
    auto *progressButton = new QPushButton(QStringLiteral("任务进度"), bar);
    progressButton->setObjectName(QStringLiteral("btnJd"));
    progressButton->setCheckable(true);
    progressButton->setChecked(true);
    progressButton->setFixedWidth(120);
    progressButton->setMaximumHeight(57);
    progressButton->setCursor(Qt::PointingHandCursor);
    barLayout->addWidget(progressButton);
    barLayout->addStretch();
    layout->addWidget(bar);
    // The key must equal the index the page gets from addWidget below: 0 for the first page. A
    // further tab needs its button and its page added in matching order.
    m_tabs.insert(kProgressTab, progressButton);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_progress = new CTeamJDPage(m_stack);
    m_stack->addWidget(m_progress);
    layout->addWidget(m_stack, 1);

    for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it) {
        const int index = it.key();
        // The index is captured by value because the iterator moves on and is gone when a click
        // arrives.
        connect(it.value(), &QPushButton::clicked, this, [this, index] { onTabClicked(index); });
    }
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this,
        &CTeamTDGZPage::onResponseUpdateTeam);
}

void CTeamTDGZPage::setTeamId(qint64 id)
{
    if (id == teamId)
        return;
    // Set before the title is refreshed, because onResponseUpdateTeam ignores an id other than the
    // current one. The direct call shows a name the manager already holds without waiting for its
    // signal.
    teamId = id;
    onResponseUpdateTeam(id);
    for (int index = 0; index < m_stack->count(); ++index) {
        if (auto *page = dynamic_cast<ITeamPage *>(m_stack->widget(index)))
            page->setTeamId(id);
    }
}

void CTeamTDGZPage::activate()
{
    if (auto *page = dynamic_cast<ITeamPage *>(m_stack->currentWidget()))
        page->activate();
}

void CTeamTDGZPage::selectTab(int index)
{
    onTabClicked(index);
}

void CTeamTDGZPage::onTabClicked(int index)
{
    if (!m_tabs.contains(index))
        return;
    // A click toggles a checkable button, so clicking the current tab would leave it unchecked;
    // setting every button from the index puts it back.
    for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it)
        it.value()->setChecked(it.key() == index);
    // Read before the switch, to know which page is being left. The new page is activated before
    // the old one is deactivated, and picking the current tab again only refreshes it.
    const int before = m_stack->currentIndex();
    m_stack->setCurrentIndex(index);
    if (auto *page = dynamic_cast<ITeamPage *>(m_stack->widget(index)))
        page->activate();
    if (before != index) {
        if (auto *left = dynamic_cast<ITeamPage *>(m_stack->widget(before)))
            left->deactivate();
    }
}

void CTeamTDGZPage::onResponseUpdateTeam(qlonglong id)
{
    // The manager is shared, so its signal can carry the id of another company.
    if (id != teamId)
        return;
    TaskBo company;
    // If the manager has no record for the id, the label keeps its former text.
    if (CTeamManager::instance()->teamById(company, id))
        m_name->setText(company.summaryBean.title + QStringLiteral(" · 公司任务"));
}
