/*
 * Shows one bookkeeping entry on a stack of three pages: loading at index 0, the editor at index 1
 * and the failure pane last. loadAccountRecord() stores the ids and sends the requests; the
 * answers come back as signals of the shared CExpenseManager, and each response slot drops those
 * of another entry. The stack itself holds the window's state: a refusal counts only while the
 * loading page is current. A save or a retry asks for the record again, so the editor is filled
 * from manager answers. Codes sent by the editor resize or close the window.
 */
#include <finance/bookkeeping/czmxqwidget.h>

#include <data/business/cexpensemanager.h>
#include <finance/bookkeeping/cbjzmwidget.h>
#include <finance/bookkeeping/entrykinds.h>
#include <finance/bookkeeping/financeframe.h>
#include <platform/windowlooks/translucency.h>
#include <widgets/dialogs/dialogframe.h>
#include <widgets/lists/failurepane.h>

#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Height is what differs between showing (code 0) and editing (code 2); the width stays 600.
const QSize kShowSize(600, 540);
const QSize kEditSize(600, 750);

} // namespace

CZmxqWidget::CZmxqWidget(QWidget *parent)
    : CUserDialog(parent)
    , m_movie(new QMovie(QStringLiteral(":/style/blue/tubiaobuchong/loading_icon32.gif"), QByteArray(), this))
{
    setObjectName(QStringLiteral("CZmxqWidget"));
    resize(kShowSize);
    auto *layout = new QVBoxLayout(this);
    // The 5 px left free around the background keep what paintEvent() draws visible; without them
    // the child would cover it.
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("bkwidget"));
    auto *column = new QVBoxLayout(background);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    layout->addWidget(background);
    financeframe::addTitleBar(this, background, QStringLiteral("账目详情"));

    auto *body = new QWidget(background);
    body->setObjectName(QStringLiteral("zmxqbkwidget"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("QWidget#zmxqbkwidget{background:#ffffff;}"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    // The order in which pages are added matters: loadingShown(), onRetry() and
    // onResponseGetZmInfo() address loading and editor by the indexes 0 and 1. The failure pane is
    // found by pointer, so a further page belongs after the editor.
    m_stack = new QStackedWidget(body);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    auto *loading = new QWidget(m_stack);
    loading->setObjectName(QStringLiteral("loadpage"));
    auto *loadingColumn = new QVBoxLayout(loading);
    loadingColumn->setContentsMargins(0, 150, 0, 200);
    loadingColumn->addStretch();
    auto *spinner = new QLabel(loading);
    spinner->setObjectName(QStringLiteral("loadinglabel"));
    spinner->setFixedSize(32, 32);
    spinner->setMovie(m_movie);
    loadingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    auto *text = new QLabel(QStringLiteral("加载中, 请稍后..."), loading);
    text->setObjectName(QStringLiteral("nodatainfolabel"));
    text->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#999999;"));
    loadingColumn->addWidget(text, 0, Qt::AlignHCenter);
    loadingColumn->addStretch();
    m_stack->addWidget(loading);
    m_editor = new CBjzmWidget(m_stack);
    m_editor->setObjectName(QStringLiteral("zmxqwidget"));
    m_stack->addWidget(m_editor);
    auto *failure = new FailurePane(QString(), m_stack);
    failure->setObjectName(QStringLiteral("failpage"));
    failure->layout()->setContentsMargins(0, 150, 0, 200);
    failure->textLabel()->setObjectName(QStringLiteral("failinfolabel"));
    m_failure = failure;
    m_failureText = failure->textLabel();
    m_stack->addWidget(m_failure);
    connect(failure, &FailurePane::retryClicked, this, &CZmxqWidget::onRetry);
    bodyColumn->addWidget(m_stack);
    column->addWidget(body, 1);

    dialogframe::makeModalFrameless(this);
    translucency::makeTranslucent(this);
    // Done before signal_clicked is connected, so nothing the editor might emit during setup can
    // resize or close the window.
    m_editor->setMode(0, 0);
    m_stack->setCurrentIndex(0);
    // Registered by name so that an entry can also travel as the argument of a queued signal.
    qRegisterMetaType<TaskAccountBO>("TaskAccountBO");
    m_movie->start();
    connect(m_editor, &CBjzmWidget::signal_clicked, this, &CZmxqWidget::onBjPageBtnClicked);
    CExpenseManager *manager = CExpenseManager::instance();
    // The manager is shared, so every open details window gets every answer; the slots compare the
    // entry id before they act.
    connect(manager, &CExpenseManager::singal_getzminfo, this, &CZmxqWidget::onResponseGetZmInfo);
    connect(manager, &CExpenseManager::signal_updatezminfo, this, &CZmxqWidget::onResponseUpdateZmInfo);
    connect(manager, &CExpenseManager::signal_getzminfoFailed, this, &CZmxqWidget::onResponseGetZmInfoFailed);
}

void CZmxqWidget::setEditAllowed(bool allowed)
{
    m_editor->setEditAllowed(allowed);
}

// The ids are stored before anything is sent, because the response slots match against
// m_accountId. The page is not switched here: a new window already shows loading.
void CZmxqWidget::loadAccountRecord(qint64 projectId, qint64 accountId)
{
    m_projectId = projectId;
    m_accountId = accountId;
    m_editor->setProjectId(projectId);
    CExpenseManager *manager = CExpenseManager::instance();
    manager->requestListConsumptionType(projectId, 0);
    manager->requestGetAccountRecord(accountId);
}

bool CZmxqWidget::loadingShown() const
{
    return m_stack->currentIndex() == 0;
}

bool CZmxqWidget::failureShown() const
{
    return m_stack->currentWidget() == m_failure;
}

void CZmxqWidget::onResponseGetZmInfoFailed(qlonglong accountId, const QString &message)
{
    // Only while this window still waits for its entry: a refused reload
    // after an edit leaves the entry shown.
    if (accountId != m_accountId || !loadingShown())
        return;
    m_failureText->setText(message);
    m_stack->setCurrentWidget(m_failure);
}

// The loading page must come back before the request goes out: onResponseGetZmInfoFailed() ignores
// a refusal while any other page is shown, so a second failure would otherwise go unnoticed. Only
// the record is asked for again, not the consumption types.
void CZmxqWidget::onRetry()
{
    m_stack->setCurrentIndex(0);
    CExpenseManager::instance()->requestGetAccountRecord(m_accountId);
}

void CZmxqWidget::onResponseGetZmInfo(const TaskAccountBO &entry)
{
    // The answer of another window's entry is not this window's.
    if (entry.id != m_accountId)
        return;
    m_stack->setCurrentIndex(1);
    // Kind numbers start at 1 and editor modes at 0: "T00004" is kind 2 and gives mode 1. An
    // unknown code gives kind 0, and the editor then keeps the mode it had.
    const int kind = entrykinds::kindOfCode(entry.recordType);
    if (kind != 0)
        m_editor->setMode(kind - 1, 0);
    m_editor->setAccountRecord(entry);
}

// The signal carries only ids, so the saved entry is fetched again and reaches the editor through
// onResponseGetZmInfo(). Until then the old contents stay on screen.
void CZmxqWidget::onResponseUpdateZmInfo(qlonglong, qlonglong accountId)
{
    if (accountId == m_accountId)
        CExpenseManager::instance()->requestGetAccountRecord(m_accountId);
}

// Code 1 closes the window and ends there; 0 and 2 change its height, and other codes are ignored.
void CZmxqWidget::onBjPageBtnClicked(qint64 code)
{
    if (code == 1) {
        close();
        return;
    }
    if (code == 0 || code == 2) {
        resize(code == 0 ? kShowSize : kEditSize);
        // A resize keeps the top left corner, so going from 540 to 750 px would extend the window
        // only downwards; centring again spreads the growth.
        moveToParentCenter();
    }
}

void CZmxqWidget::paintEvent(QPaintEvent *)
{
    paintShadowFrame(this, Qt::black);
}
