/*
 * Lays out a project dialog with a row of three tab buttons over a stack of three pages.
 * setProjectId calls the two pages made here directly and reaches the third, taken from the page
 * table, through a slot looked up by name. The keys in m_tabs equal the stack indexes, and
 * onBtttonClicked relies on that when it uses a key to choose the page.
 */
#include <company/statistics/cxmgkwidget.h>

#include <company/hr/hrforms.h>
#include <company/hr/hrpages.h>
#include <company/hr/hrtabs.h>
#include <company/statistics/crwwclpage.h>
#include <company/statistics/cxmgspage.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Wraps a page in a holder that supplies the margins. The stack therefore holds the holder at that
// index, not the page itself.
QWidget *tabHolder(QStackedWidget *stack, QWidget *page, const QMargins &margins)
{
    auto *holder = new QWidget(stack);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(margins);
    page->setParent(holder);
    column->addWidget(page);
    stack->addWidget(holder);
    return holder;
}

} // namespace

CXmgkWidget::CXmgkWidget(QWidget *parent)
    : CUserDialog(parent)
{
    QVBoxLayout *column
        = hrforms::dialogFrame(this, "CXmgkWidget", QSize(720, 712), QStringLiteral("项目概况"));
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("bodyWidget"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("#bodyWidget{background:#f8f8f8;}"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    auto *tabBar = new QWidget(body);
    tabBar->setMinimumHeight(70);
    auto *tabRow = new QHBoxLayout(tabBar);
    tabRow->setContentsMargins(0, 18, 0, 20);
    tabRow->addStretch(1);
    m_tabs.insert(0, hrforms::tabButton(tabBar, "xmgsButton", QStringLiteral("项目工时"), 100));
    m_tabs.insert(1, hrforms::tabButton(tabBar, "rwwclButton", QStringLiteral("任务完成率"), 100));
    m_tabs.insert(2, hrforms::tabButton(tabBar, "zmtjButton", QStringLiteral("账目统计"), 100));
    // QMap iterates by ascending key, so the buttons stand in the order 0, 1, 2 however they were
    // inserted.
    for (QAbstractButton *button : qAsConst(m_tabs))
        tabRow->addWidget(button);
    tabRow->addStretch(1);
    bodyColumn->addWidget(tabBar);
    m_stack = new QStackedWidget(body);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    // Made without a parent; tabHolder puts both pages under a holder, and the widget tree then
    // owns them.
    m_hours = new CXmgsPage;
    m_completion = new CRwwclPage;
    tabHolder(m_stack, m_hours, QMargins(30, 0, 30, 20));
    tabHolder(m_stack, m_completion, QMargins(30, 0, 30, 20));
    m_accounts = hrpages::tabPage(QStringLiteral("CZMTJWidget"), QStringLiteral("zmtjpage"), m_stack);
    m_stack->addWidget(m_accounts);
    bodyColumn->addWidget(m_stack, 1);
    column->addWidget(body, 1);

    m_stack->setCurrentIndex(0);
    m_tabs.value(0)->setChecked(true);
    hrtabs::connectTabs(m_tabs, this, &CXmgkWidget::onBtttonClicked);
}

void CXmgkWidget::setProjectId(qint64 projectId, qint64 companyId)
{
    m_hours->setProjectId(projectId, companyId);
    m_completion->setProjectId(projectId, companyId);
    // The accounts page comes from the page table; it loads when it has
    // the slot.
    if (m_accounts->metaObject()->indexOfMethod("setProjectId(qint64)") >= 0)
        QMetaObject::invokeMethod(m_accounts, "setProjectId", Q_ARG(qint64, projectId));
}

void CXmgkWidget::onBtttonClicked(int index)
{
    if (!m_tabs.contains(index))
        return;
    // Exactly one button stays checked, also after a second click on it.
    hrtabs::checkOnly(m_tabs, index);
    if (index == m_stack->currentIndex())
        return;
    m_stack->setCurrentIndex(index);
}
