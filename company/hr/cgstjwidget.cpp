/*
 * Shows a member's work hours on two stacked pages, chosen by two tabs. setMember names the member
 * in the title and hands the ids to both pages, which then ask for their own data. A tab's key in
 * m_tabs is also its page's index in m_stack, and onBtttonClicked relies on that to switch.
 */
#include <company/hr/cgstjwidget.h>

#include <company/hr/cgrgstjwidget.h>
#include <company/hr/cgrxmgstjpage.h>
#include <company/hr/hrforms.h>
#include <company/hr/hrtabs.h>
#include <company/workspace/cteampagewidget.h>
#include <core/records/taskbo.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

CGstjWidget::CGstjWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CGstjWidget"));
    setFixedSize(720, 636);
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setModal(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("widget"));
    titleBar->setAttribute(Qt::WA_StyledBackground);
    titleBar->setFixedHeight(50);
    titleBar->setStyleSheet(QStringLiteral("#widget{background:#ffffff;border-bottom:1px solid #dbdbdb;}"));
    auto *titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(20, 0, 20, 1);
    m_title = new QLabel(QStringLiteral("工时统计-成员昵称"), titleBar);
    m_title->setObjectName(QStringLiteral("labelTitle"));
    m_title->setStyleSheet(QStringLiteral("color:rgb(102,102,102);font:12pt \"微软雅黑\";"));
    // The frameless window has no system title bar, so the dialog draws its own close button and
    // ties it to QWidget::close.
    auto *close = new QPushButton(titleBar);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setFixedSize(24, 24);
    close->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;border-radius:3px;image:url(:/style/blue/index/index_header_close.png);}"
        "QPushButton:hover{image:url(:/style/blue/index/index_header_close_hover.png);}"));
    titleRow->addWidget(m_title);
    titleRow->addStretch(1);
    titleRow->addWidget(close);
    column->addWidget(titleBar);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_2"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("#widget_2{background:#f8f8f8;}"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(30, 0, 30, 20);
    bodyColumn->setSpacing(0);
    auto *tabBar = new QWidget(body);
    tabBar->setObjectName(QStringLiteral("widget_3"));
    tabBar->setMinimumHeight(70);
    auto *tabRow = new QHBoxLayout(tabBar);
    tabRow->setContentsMargins(0, 18, 0, 20);
    tabRow->addStretch(1);
    // Keys 0 and 1 must match the order in which the pages are added to the stack below. Adding a
    // page in between means renumbering the tabs.
    m_tabs.insert(0, hrforms::tabButton(tabBar, "grgstjButton", QStringLiteral("个人工时统计"), 100));
    m_tabs.insert(1, hrforms::tabButton(tabBar, "xmgstjButton", QStringLiteral("项目工时统计"), 100));
    tabRow->addWidget(m_tabs.value(0));
    tabRow->addWidget(m_tabs.value(1));
    tabRow->addStretch(1);
    bodyColumn->addWidget(tabBar);
    m_stack = new QStackedWidget(body);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_panel = new CGrGstjWidget(m_stack);
    m_projects = new CGrXmGstjPage(m_stack);
    m_stack->addWidget(m_panel);
    m_stack->addWidget(m_projects);
    m_stack->setCurrentIndex(0);
    bodyColumn->addWidget(m_stack, 1);
    column->addWidget(body, 1);

    // Matches the page set by setCurrentIndex(0). It is done here because onBtttonClicked runs
    // only on a click.
    m_tabs.value(0)->setChecked(true);
    hrtabs::connectTabs(m_tabs, this, &CGstjWidget::onBtttonClicked);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void CGstjWidget::setMember(qint64 companyId, qint64 memberId)
{
    PersonBean person;
    // If the person is not found, the title keeps the text it had.
    if (CUserManager::instance()->personById(memberId, person, true))
        m_title->setText(QStringLiteral("工时统计-%1").arg(person.displayName()));
    // Both pages are given the member at once, including the one not in view, so switching tabs
    // later needs no request.
    m_panel->setMember(companyId, memberId);
    m_projects->setMember(companyId, memberId);
    TaskBo company;
    // The role is looked up in the team of CTeamPageWidget::currentTeamId, not in companyId. The
    // project tab is hidden when that team is found and the user is not its administrator.
    if (CTeamManager::instance()->teamById(company, CTeamPageWidget::currentTeamId)
        && !company.isCurrentUserAdmin())
        m_tabs.value(1)->hide();
}

void CGstjWidget::onBtttonClicked(int index)
{
    // value() gives null for an unknown index, which ends the call before the stack is touched.
    QAbstractButton *button = m_tabs.value(index);
    if (!button)
        return;
    // Set before the early return below, because a click on the tab already in view may have
    // unchecked its button.
    button->setChecked(true);
    if (index == m_stack->currentIndex())
        return;
    m_stack->setCurrentIndex(index);
    hrtabs::checkOnly(m_tabs, index);
}
