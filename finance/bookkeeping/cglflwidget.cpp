/*
 * Lets the user add expense categories to a project and shows them in two lists, expenditure and
 * income. Setting the project asks CExpenseManager for its categories; the answer arrives as a
 * signal, on which both lists are brought into line with the manager's data. New names go to
 * CategoryAdder under the kind of the page shown. Tab button key and stack index are one number,
 * and the category kind is that number plus one.
 */
#include <finance/bookkeeping/cglflwidget.h>

#include <data/business/cexpensemanager.h>
#include <finance/bookkeeping/categoryadder.h>
#include <finance/bookkeeping/categorylist.h>
#include <finance/bookkeeping/financeframe.h>
#include <widgets/dialogs/dialogframe.h>
#include <widgets/lists/clistwidget.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 54;

// Selection, in-place editing and keyboard focus are switched off because the list only carries
// the rows; renaming and deleting happen on the rows themselves.
CListWidget *categoryList(const char *name, QWidget *parent)
{
    auto *list = new CListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFocusPolicy(Qt::NoFocus);
    list->setStyleSheet(QStringLiteral("QListWidget{border:none;}") + slimScrollBarStyle(Qt::Vertical));
    return list;
}

} // namespace

CGlflWidget::CGlflWidget(QWidget *parent)
    : CUserDialog(parent)
    , m_adder(new CategoryAdder(this))
{
    setObjectName(QStringLiteral("CGlflWidget"));
    dialogframe::makeModalFrameless(this);
    setFixedSize(600, 500);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("bkwidget"));
    background->setAttribute(Qt::WA_StyledBackground);
    // Lets a click on empty background take the keyboard focus out of the name box.
    background->setFocusPolicy(Qt::ClickFocus);
    background->setStyleSheet(QStringLiteral("QWidget#bkwidget{background:#ffffff;}"));
    layout->addWidget(background);
    auto *column = new QVBoxLayout(background);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    financeframe::addTitleBar(this, background, QStringLiteral("管理分类"));

    auto *body = new QWidget(background);
    body->setObjectName(QStringLiteral("widget_2"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(20, 0, 20, 50);
    bodyColumn->setSpacing(0);
    auto *tabs = new QWidget(body);
    tabs->setObjectName(QStringLiteral("widget_3"));
    tabs->setFixedHeight(80);
    auto *tabRow = new QHBoxLayout(tabs);
    tabRow->setContentsMargins(0, 18, 0, 20);
    tabRow->addStretch();
    const char *const names[] = {"zcButton", "srButton"};
    const char *const texts[] = {"支出", "收入"};
    for (int i = 0; i < 2; ++i) {
        auto *button = new QPushButton(QString::fromUtf8(texts[i]), tabs);
        button->setObjectName(QLatin1String(names[i]));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(financeframe::tabButtonStyle());
        tabRow->addWidget(button);
        // The loop index becomes both the map key and the argument of onButtonClicked, so the
        // order of the two arrays above fixes which page a button opens.
        m_pageButtons.insert(i, button);
        connect(button, &QPushButton::clicked, this, [this, i] { onButtonClicked(i); });
    }
    tabRow->addStretch();
    bodyColumn->addWidget(tabs);

    QPushButton *save = nullptr;
    // Hands back the name box and the save button through the two pointers; both must be set
    // before the connections below use them.
    QWidget *addRow = categoryAddRow(body, "widget_4", 8, &m_nameBox, &save);
    addRow->setFixedHeight(45);
    bodyColumn->addWidget(addRow);

    m_stack = new QStackedWidget(body);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_expenseList = categoryList("zcListWidget", m_stack);
    m_incomeList = categoryList("srListWidget", m_stack);
    // The order of adding gives expenditure index 0 and income index 1, which onBtnSaveClicked
    // turns into a kind.
    m_stack->addWidget(m_expenseList);
    m_stack->addWidget(m_incomeList);
    bodyColumn->addWidget(m_stack, 1);
    column->addWidget(body, 1);

    m_pageButtons.value(0)->setChecked(true);
    m_stack->setCurrentIndex(0);
    connect(save, &QPushButton::clicked, this, &CGlflWidget::onBtnSaveClicked);
    connect(m_nameBox, &QLineEdit::returnPressed, this, &CGlflWidget::onBtnSaveClicked);
    connect(CExpenseManager::instance(), &CExpenseManager::signal_gettdfylxlist, this,
        &CGlflWidget::onResponseGetTdFylxList);
}

void CGlflWidget::setTaskId(qint64 projectId)
{
    // Stored before the request, so that the reply passes the project check in
    // onResponseGetTdFylxList.
    m_projectId = projectId;
    CExpenseManager::instance()->requestListConsumptionType(projectId, 0);
}

int CGlflWidget::currentPage() const
{
    return m_stack->currentIndex();
}

void CGlflWidget::onButtonClicked(int index)
{
    if (!m_pageButtons.contains(index))
        return;
    // A checkable button flips itself when clicked, so a click on the current tab would leave it
    // unchecked; setting every button from the index restores exactly one checked tab.
    for (auto it = m_pageButtons.cbegin(); it != m_pageButtons.cend(); ++it)
        it.value()->setChecked(it.key() == index);
    m_stack->setCurrentIndex(index);
}

void CGlflWidget::onBtnSaveClicked()
{
    // Kinds count from 1: on the income page the index is 1, so the name is added under kind 2.
    m_adder->addFrom(m_nameBox, m_projectId, currentPage() + 1);
}

void CGlflWidget::onResponseGetTdFylxList(qlonglong projectId)
{
    // The manager is shared, so its signal can concern a project other than the one shown here.
    if (projectId != m_projectId)
        return;
    // Each row map stays paired with its own list from one sync to the next; swapping them would
    // mix the items of the two lists.
    categorylist::sync(m_projectId, 1, 0, kRowHeight, m_expenseRows, m_expenseList);
    categorylist::sync(m_projectId, 2, 0, kRowHeight, m_incomeRows, m_incomeList);
}
