/*
 * Shows the pending claims of a date range as tickable rows and passes the decision on them to
 * CExpenseManager. A changed date or loadPending leads to requestList; the manager's answer
 * schedules rebuildList, which brings the rows in line with the manager's list. A decision goes
 * out through sendDecision, and its result comes back by signal to onTrialStateResult, which ends
 * it. m_companyId ties these together: requests carry it, answers are matched against it, and 0
 * stops both.
 */
#include <finance/approvals/cplspjzwidget.h>

#include <data/business/cexpensemanager.h>
#include <finance/approvals/approvalrows.h>
#include <finance/approvals/approvalstates.h>
#include <finance/approvals/cplspjzitem.h>
#include <finance/bookkeeping/financeclock.h>
#include <finance/bookkeeping/financeframe.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/deferredwork.h>
#include <widgets/dialogs/dialogframe.h>
#include <widgets/lists/clistwidget.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

namespace {

const char kDialogStyle[] = R"(
QCheckBox { font: 14px "微软雅黑"; color: #666666; }
QDateEdit { font: 14px "微软雅黑"; color: #666666; border: 1px solid #dbdbdb; border-radius: 2px; padding-left: 8px; }
)";

CDateEdit *dateEdit(QWidget *parent, const char *name)
{
    auto *edit = new CDateEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setFixedSize(180, 36);
    edit->setStyleSheet(financeframe::calendarDropDownStyle(26));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setupCalendarPopup();
    return edit;
}

} // namespace

CPLSPJZWidget::CPLSPJZWidget(QWidget *parent)
    : CBatchApprovalDialog(parent)
{
    QVBoxLayout *layout = buildFrame("CPLSPJZWidget", QSize(600, 672), QString::fromUtf8(kDialogStyle));
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_body"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(50, 20, 50, 40);
    bodyLayout->setSpacing(20);
    auto *dates = new QHBoxLayout;
    dates->setSpacing(8);
    m_start = dateEdit(body, "lineEditStartDate");
    dates->addWidget(m_start);
    auto *line = new QLabel(body);
    line->setObjectName(QStringLiteral("line"));
    line->setFixedSize(8, 1);
    line->setStyleSheet(QStringLiteral("background:#dbdbdb;"));
    dates->addWidget(line);
    m_end = dateEdit(body, "lineEditEndDate");
    dates->addWidget(m_end);
    dates->addStretch();
    bodyLayout->addLayout(dates);
    auto *selection = new QHBoxLayout;
    selection->addWidget(makeSelectAll(body));
    m_counter = new QLabel(body);
    m_counter->setObjectName(QStringLiteral("label_selected"));
    m_counter->setStyleSheet(QStringLiteral("font:12px \"微软雅黑\";color:#999999;"));
    selection->addWidget(m_counter);
    selection->addStretch();
    bodyLayout->addLayout(selection);
    m_list = new CListWidget(body);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QListWidget{border:1px solid #ebecf0;background:#ffffff;}")
        + slimScrollBarStyle(Qt::Vertical));
    bodyLayout->addWidget(m_list, 1);
    setRowList(m_list);
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(15);
    auto *hint = new QLabel(QStringLiteral("批量操作只会通过、驳回成员审批中的报销申请"), body);
    hint->setObjectName(QStringLiteral("label_2"));
    hint->setStyleSheet(QStringLiteral("font:12px \"微软雅黑\";color:#999999;"));
    bottom->addWidget(hint);
    bottom->addStretch();
    addDecisionButtons(bottom, body);
    bodyLayout->addLayout(bottom);
    layout->addWidget(body, 1);

    dialogframe::makeModalFrameless(this);
    m_rebuild = new DeferredWork(this, [this] { rebuildList(); });
    const QDate today = financeclock::today();
    // The first dates are set before the signals are connected, so opening the dialog asks for
    // nothing. The start may not lie after today, and the end may not lie before the start.
    m_start->setDate(today);
    m_start->setMaximumDate(today);
    m_end->setMinimumDate(today);
    m_end->setDate(today);
    m_end->setNullable(true);
    setButtonsEnabled(false);

    connect(m_start, &CDateEdit::dateChanged, this, &CPLSPJZWidget::onStartDateChanged);
    connect(m_end, &CDateEdit::dateChanged, this, &CPLSPJZWidget::onEndDateChanged);
    CExpenseManager *manager = CExpenseManager::instance();
    connect(manager, &CExpenseManager::signal_trialRecordsFor, this, &CPLSPJZWidget::onResponseMySPReocrd);
    connect(manager, &CExpenseManager::signal_trialStateResult, this, &CPLSPJZWidget::onTrialStateResult);
}

CPLSPJZWidget::~CPLSPJZWidget() = default;

void CPLSPJZWidget::setDates(const QDate &start, const QDate &end)
{
    // Set without asking: loadPending asks once.
    const qint64 company = m_companyId;
    // requestList returns at once for company 0, which silences the date slots that the setDate
    // calls below set off.
    m_companyId = 0;
    if (start.isValid()) {
        m_start->setDate(start);
        // The minimum moves before the end date is set, because a date edit holds its date to its
        // minimum. With the minimum still on the 20th, an end of the 10th would become the 20th.
        m_end->setMinimumDate(start);
    }
    m_end->setDate(end);
    m_companyId = company;
}

void CPLSPJZWidget::loadPending(qint64 companyId)
{
    m_companyId = companyId;
    m_selectAllOnLoad = true;
    requestList();
}

void CPLSPJZWidget::requestList()
{
    // Returning here leaves the rows on show untouched.
    if (m_companyId == 0 || !m_end->date().isValid())
        return;
    // kAsker marks the request as this dialog's own; onResponseMySPReocrd drops answers that carry
    // another number.
    CExpenseManager::instance()->requestListMyTrialRecord(
        m_companyId, m_start->date(), m_end->date(), 1, kAsker);
}

void CPLSPJZWidget::onStartDateChanged(const QDate &)
{
    // Keeps the range from running backwards: with the end on the 5th, a start moved to the 10th
    // takes the end to the 10th as well.
    if (m_start->date().isValid())
        m_end->setMinimumDate(m_start->date());
    requestList();
}

void CPLSPJZWidget::onEndDateChanged(const QDate &)
{
    requestList();
}

void CPLSPJZWidget::onResponseMySPReocrd(qlonglong companyId, int asker)
{
    // The test against 0 matters before loadPending has run, when an answer for company 0 would
    // otherwise match.
    if (asker == kAsker && companyId == m_companyId && m_companyId != 0)
        m_rebuild->schedule();
}

// Updates the rows in place instead of refilling the list, so a claim that is still pending keeps
// its row and its tick. With rows 1 and 2 on show and 2 and 3 pending, 1 goes, 2 stays as it is
// and 3 is added at the end. A kept row is not given the newer claim data.
void CPLSPJZWidget::rebuildList()
{
    const QList<ApprovalSheetBean> claims = CExpenseManager::instance()->claimsToApprove(m_companyId, kAsker);
    QSet<qint64> pending;
    for (const ApprovalSheetBean &claim : claims) {
        // The first entry of the state list decides; a claim without states counts as not pending.
        if (!claim.tstateList.isEmpty() && approvalstates::isPending(claim.tstateList.first()))
            pending.insert(claim.approvalId);
    }
    approvalrows::dropRowsNotIn(m_list, m_rows, pending);
    for (const ApprovalSheetBean &claim : claims) {
        if (pending.contains(claim.approvalId) && !m_rows.contains(claim.approvalId))
            addClaimRow(claim);
    }
    // The flag is used up by the first list that yields rows, so an empty answer leaves it set.
    // Later reloads do not tick everything again and so respect what the user has unticked.
    if (m_selectAllOnLoad && !m_rows.isEmpty()) {
        m_selectAllOnLoad = false;
        selectAll()->setChecked(true);
        // Already ticked before: tick the rows that came with this list.
        on_checkBox_stateChanged(Qt::Checked);
    }
    if (m_rows.isEmpty()) {
        // Unticked with its signals blocked, so nothing that listens to the box reacts; the
        // counter and the buttons are therefore reset here by hand.
        selectAll()->blockSignals(true);
        selectAll()->setChecked(false);
        selectAll()->blockSignals(false);
        m_counter->clear();
        setButtonsEnabled(false);
    }
}

void CPLSPJZWidget::addClaimRow(const ApprovalSheetBean &claim)
{
    // Made without a parent, as setItemWidget hands the row over to the list.
    auto *row = new CPLSPJZItem;
    row->setData(claim);
    row->setCompanyId(m_companyId);
    watchRow(row);
    auto *item = new QListWidgetItem(m_list);
    // The height has to match the fixed 50 pixels of CPLSPJZItem; the width of 0 asks for no room
    // of its own, so no row widens the list.
    item->setSizeHint(QSize(0, 50));
    m_list->setItemWidget(item, row);
    // Rows are keyed by approval id, while decisions are sent with relation ids; the two must not
    // be mixed up.
    m_rows.insert(claim.approvalId, item);
}

QList<qint64> CPLSPJZWidget::decisionIds(CBatchApprovalRow *row) const
{
    auto *claim = qobject_cast<CPLSPJZItem *>(row);
    return claim ? QList<qint64> {claim->relationId()} : QList<qint64>();
}

void CPLSPJZWidget::sendDecision(const QList<qint64> &ids, int state)
{
    CExpenseManager::instance()->requestUpdateApprovalTrialState(m_companyId, ids, state);
}

void CPLSPJZWidget::showChosen(const QString &text)
{
    m_counter->setText(text);
}

void CPLSPJZWidget::onTrialStateResult(
    qlonglong companyId, const QList<qint64> &ids, int, bool ok, const QString &message)
{
    // The manager's signal reaches every listener, so results for another company or for ids this
    // dialog did not send are passed over.
    if (companyId == m_companyId && isAnswerToDecision(ids))
        finishDecision(ok, message);
}

QList<CPLSPJZItem *> CPLSPJZWidget::rows() const
{
    return rowsOf<CPLSPJZItem>();
}
