/*
 * Offers three entry editors, for expenditure, income and contract amount, behind one row of tabs.
 * Setting the project passes it to all editors and starts a chain of draft requests: each draft
 * that arrives goes to the next editor and triggers the request for the following one. m_drafts
 * counts the drafts received and so picks the editor. Tabs, stack pages and editor modes share the
 * indexes 0 to 2.
 */
#include <finance/bookkeeping/cxjzmwidget.h>

#include <core/responsecheck.h>
#include <data/business/cexpensemanager.h>
#include <data/projects/cprojectmanager.h>
#include <finance/bookkeeping/cbjzmwidget.h>
#include <finance/bookkeeping/financeframe.h>
#include <widgets/dialogs/dialogframe.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Sizes the three arrays and bounds the loops and the draft chain, so a further page needs an
// entry in each array.
constexpr int kPages = 3;
const char *const kButtonNames[kPages] = {"jlzcButton", "jlsrButton", "htjeButton"};
const char *const kButtonTexts[kPages] = {"记录支出", "记录收入", "合同金额"};
const char *const kPageNames[kPages] = {"jlzcpage", "jlsrpage", "htjepage"};

} // namespace

CXjzmWidget::CXjzmWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CXjzmWidget"));
    setFixedSize(600, 750);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    financeframe::addTitleBar(this, this, QStringLiteral("新建账目"));

    auto *tabs = new QWidget(this);
    tabs->setObjectName(QStringLiteral("widget_3"));
    tabs->setMinimumHeight(50);
    auto *tabRow = new QHBoxLayout(tabs);
    tabRow->setContentsMargins(20, 12, 20, 0);
    tabRow->setSpacing(0);
    for (int i = 0; i < kPages; ++i) {
        auto *button = new QPushButton(QString::fromUtf8(kButtonTexts[i]), tabs);
        button->setObjectName(QLatin1String(kButtonNames[i]));
        button->setCheckable(true);
        button->setMinimumSize(100, 38);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(financeframe::tabButtonStyle());
        tabRow->addWidget(button);
        m_tabs.insert(i, button);
    }
    tabRow->addStretch();
    layout->addWidget(tabs);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    for (int i = 0; i < kPages; ++i) {
        auto *editor = new CBjzmWidget(m_stack);
        editor->setObjectName(QLatin1String(kPageNames[i]));
        m_stack->addWidget(editor);
    }
    layout->addWidget(m_stack, 1);
    // Comes last, because it reaches the editors through the stack and the buttons through m_tabs.
    initPages();
}

void CXjzmWidget::initPages()
{
    dialogframe::makeModalFrameless(this);
    m_stack->setCurrentIndex(0);
    for (int i = 0; i < kPages; ++i) {
        // The page index serves as the editor's mode: 0 expenditure, 1 income, 2 contract amount.
        page(i)->setMode(i, 2);
        connect(m_tabs.value(i), &QPushButton::clicked, this, [this, i] { onButtonClicked(i); });
        connect(page(i), &CBjzmWidget::signal_clicked, this, &CXjzmWidget::onBjPageBtnClicked);
    }
    m_tabs.value(0)->setChecked(true);
    connect(CExpenseManager::instance(), &CExpenseManager::signal_draftCreated, this,
        &CXjzmWidget::onResponseCreateTmpzm);
}

// Gives nullptr for an index without a page.
CBjzmWidget *CXjzmWidget::page(int index) const
{
    return qobject_cast<CBjzmWidget *>(m_stack->widget(index));
}

int CXjzmWidget::currentIndex() const
{
    return m_stack->currentIndex();
}

void CXjzmWidget::setProjectId(qint64 projectId)
{
    m_projectId = projectId;
    TaskBo project;
    // A project missing from the cache gets no requests, and the editors are not touched.
    if (!CProjectManager::instance()->projectById(project, projectId, false))
        return;
    // Back to the first editor before the new chain starts.
    m_drafts = 0;
    for (int i = 0; i < kPages; ++i)
        page(i)->setProjectId(projectId);
    CExpenseManager *manager = CExpenseManager::instance();
    manager->requestListConsumptionType(projectId, 0);
    manager->requestSaveTempAccountRecord(projectId, 0);
}

// With m_drafts at 0, the draft goes to page 0 and a second is requested; at 1, page 1 and a
// third; at 2, page 2 and no more. From 3 on, further drafts are ignored. A refused reply or one
// for another project neither fills a page nor continues the chain.
void CXjzmWidget::onResponseCreateTmpzm(qint64 projectId, bool ok, const TaskAccountBO &draft)
{
    if (!ok || projectId != m_projectId)
        return;
    if (m_drafts < kPages)
        page(m_drafts)->setAccountRecord(draft);
    if (m_drafts < kPages - 1)
        CExpenseManager::instance()->requestSaveTempAccountRecord(m_projectId, 0);
    ++m_drafts;
}

void CXjzmWidget::onButtonClicked(int index)
{
    if (!m_tabs.contains(index) || index == m_stack->currentIndex()) {
        // Clicking the current tab has just unchecked its button, so it is checked again. For an
        // unknown index value() gives nullptr and nothing happens.
        if (QPushButton *button = m_tabs.value(index))
            button->setChecked(true);
        return;
    }
    m_stack->setCurrentIndex(index);
    for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it)
        it.value()->setChecked(it.key() == index);
}

void CXjzmWidget::onBjPageBtnClicked(qint64 code)
{
    // Code 0 from an editor closes the whole dialog; other codes have no effect here.
    if (code == 0)
        close();
}
