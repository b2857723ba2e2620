/*
 * Lists the claims of one project, filtered by state and date range, or shows an empty page.
 * Filter edits and setProjectId() lead to requestRecords(), which remembers the filter it sent so
 * that an unchanged one is not sent twice. The manager's answer returns by signal, is matched by
 * project and goes to ClaimDayList, whose count picks the page. The two date handlers only keep
 * the range consistent and send nothing; the view button or a change of state does.
 */
#include <finance/claims/cbxjlpage.h>

#include <core/responsecheck.h>
#include <data/business/cexpensemanager.h>
#include <finance/bookkeeping/financeclock.h>
#include <finance/claims/cfqjzitem.h>
#include <finance/claims/claimdaylist.h>
#include <finance/logcategories.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/lists/clistwidget.h>

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

CBxjlPage::CBxjlPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CBxjlPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("topwidget"));
    bar->setFixedHeight(86);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(
        QStringLiteral("QWidget#topwidget{background:#ffffff;border-bottom:1px solid #dbdbdb;}"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(30, 0, 30, 0);
    row->setSpacing(14);
    m_filter = claimfilterbar::build(row, QStringLiteral("spztComBox"), 120);
    m_filter.state->setFixedWidth(120);
    layout->addWidget(bar);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("bodywidget"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("QWidget#bodywidget{background:#f8f8f8;}"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(30, 20, 30, 58);
    m_stack = new QStackedWidget(body);
    m_stack->setObjectName(QStringLiteral("bxjlStackedWidget"));
    m_stack->setStyleSheet(QStringLiteral("QStackedWidget#bxjlStackedWidget{background:#ffffff;"
                                          "border:1px solid #e1e4ea;}"));
    // The list is added first and the empty page second; emptyPageShown() and the answer handler
    // rely on the indexes 0 and 1.
    m_list = claimfilterbar::claimList(m_stack);
    m_stack->addWidget(m_list);
    m_stack->addWidget(claimfilterbar::emptyPage(m_stack, QStringLiteral("暂无相关报销提交记录"), 200));
    bodyLayout->addWidget(m_stack);
    layout->addWidget(body, 1);

    ClaimDayList::Look look;
    look.headerHeight = 54;
    look.header = DayHeaderLook::cfqjzWidgetWhite();
    look.prepareRow = [](CFQJZItem *row) {
        // The project is known, and a press anywhere opens the details.
        row->setColumnVisible(2, false);
        row->setColumnVisible(4, false);
        row->setHoverable(true);
        row->setNarrowApprovers(false);
    };
    m_claims = new ClaimDayList(m_list, look);
    // Until an answer brings claims, the empty page is shown.
    m_stack->setCurrentIndex(1);

    // The filter gets its first values before the signals are connected, so setting them runs no
    // handler and sends no request. The start begins empty, meaning no lower limit, and neither
    // date may lie after today.
    const QDate today = financeclock::today();
    m_filter.start->setNullable(true);
    m_filter.start->setDate(QDate());
    m_filter.end->setDate(today);
    m_filter.start->setMaximumDate(today);
    m_filter.end->setMaximumDate(today);
    // Remembered as if already sent, to match the end date the filter shows.
    m_lastEnd = today;

    connect(m_claims, &ClaimDayList::claimClicked, this, &CBxjlPage::signal_ckmxclicked);
    connect(m_filter.start, &CDateEdit::dateChanged, this, &CBxjlPage::onStartDateChanged);
    connect(m_filter.end, &CDateEdit::dateChanged, this, &CBxjlPage::onEndDateChanged);
    connect(m_filter.state, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CBxjlPage::onCurrentIndexChanged);
    connect(m_filter.view, &QPushButton::clicked, this, &CBxjlPage::on_ckButton_clicked);
    connect(CExpenseManager::instance(), &CExpenseManager::signal_claimRecords, this,
        &CBxjlPage::onResponseGetXmbxjlList);
}

// Forced, because the comparison in requestRecords() covers the filter but not the project: a new
// project under the same filter would otherwise not be loaded.
void CBxjlPage::setProjectId(qint64 projectId)
{
    m_projectId = projectId;
    requestRecords(true);
}

// Project 0 means none has been set yet, so there is nothing to ask for.
void CBxjlPage::reload()
{
    if (m_projectId != 0)
        requestRecords(true);
}

bool CBxjlPage::emptyPageShown() const
{
    return m_stack->currentIndex() == 1;
}

// All three filter values are read afresh on each call and remembered before sending. Pressing the
// view button twice without a change therefore sends one request; `force` skips the comparison.
void CBxjlPage::requestRecords(bool force)
{
    const int state = m_filter.state->currentIndex();
    const QDate start = m_filter.start->date();
    const QDate end = m_filter.end->date();
    if (!force && state == m_lastState && start == m_lastStart && end == m_lastEnd)
        return;
    m_lastState = state;
    m_lastStart = start;
    m_lastEnd = end;
    CExpenseManager::instance()->requestListTrialRecord(m_projectId, state, start, end);
}

void CBxjlPage::onStartDateChanged(const QDate &)
{
    const QDate start = m_filter.start->date();
    // An emptied start removes the lower limit, so the end may again go back as far as the user
    // likes.
    if (!start.isValid()) {
        m_filter.end->clearMinimumDate();
        return;
    }
    // The end is moved before its minimum is raised, so the limit never excludes the date shown.
    // If that move runs onEndDateChanged(), it finds both dates equal and moves neither, so the
    // handlers do not chase each other.
    if (m_filter.end->date().isValid() && start > m_filter.end->date())
        m_filter.end->setDate(start);
    m_filter.end->setMinimumDate(start);
}

// The mirror of onStartDateChanged(): an end before the start pulls the start back with it. An
// invalid end leaves the limits as they are.
void CBxjlPage::onEndDateChanged(const QDate &)
{
    const QDate end = m_filter.end->date();
    if (!end.isValid())
        return;
    if (m_filter.start->date().isValid() && m_filter.start->date() > end)
        m_filter.start->setDate(end);
    m_filter.start->setMaximumDate(end);
}

void CBxjlPage::on_ckButton_clicked()
{
    requestRecords(false);
}

// A new state is sent at once and takes along date edits the user has not yet confirmed with the
// view button.
void CBxjlPage::onCurrentIndexChanged(int)
{
    requestRecords(false);
}

void CBxjlPage::onResponseGetXmbxjlList(
    qint64 projectId, bool ok, const QList<ApprovalSheetBean> &claims, const QString &message)
{
    // The signal reports claims of any project, so those of others are dropped.
    if (projectId != m_projectId)
        return;
    // A refusal is only logged; the claims already shown stay.
    if (!ok) {
        qCDebug(lcFinance) << "CBxjlPage: claim records refused" << message;
        return;
    }
    // min_element() on an empty list returns the end, which must not be dereferenced.
    if (!claims.isEmpty()) {
        const auto earliest = std::min_element(
            claims.cbegin(), claims.cend(), [](const ApprovalSheetBean &a, const ApprovalSheetBean &b) {
                return a.createDate < b.createDate;
            });
        fillEmptyStartDate(earliest->createDate);
    }
    m_claims->setClaims(claims);
    // The page follows what the list holds after filling, so an answer without claims brings the
    // empty page back.
    m_stack->setCurrentIndex(m_claims->count() > 0 ? 0 : 1);
}

// Acts only when the last request had no start date, so a start the user asked for is not
// overwritten. With claims of 3 March and 9 April, an empty start becomes 3 March.
void CBxjlPage::fillEmptyStartDate(const QDate &earliest)
{
    if (m_lastStart.isValid() || !earliest.isValid())
        return;
    // After the first load the start shows the oldest claim's day, and
    // "查看" without a change sends nothing.
    m_lastStart = earliest;
    m_filter.start->setDate(earliest);
    // The limits are set here too, so the start cannot pass the end that was asked for, nor the
    // end fall before the oldest claim.
    if (m_lastEnd.isValid())
        m_filter.start->setMaximumDate(m_lastEnd);
    m_filter.end->setMinimumDate(earliest);
}
