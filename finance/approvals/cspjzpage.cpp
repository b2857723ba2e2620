/*
 * Lists the claims to approve for one company, sends single decisions and opens the batch dialog.
 * reload asks CExpenseManager for the records; the answer arrives as a signal, and cachedClaims
 * reads the claims from the manager. A decision on a row is noted in m_waiting under the claim's
 * relation id until onTrialStateResult takes it out, so a row created in between can be set
 * waiting again. The manager's signals carry a company id, and those for other companies are
 * ignored.
 */
#include <finance/approvals/cspjzpage.h>

#include <data/business/cexpensemanager.h>
#include <finance/approvals/approvalstates.h>
#include <finance/approvals/cplspjzwidget.h>
#include <finance/approvals/cspjzitem.h>
#include <finance/claims/claimdaylist.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/ctools.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

ClaimDayList::Look CSPJZPage::listLook(CSPJZPage *page)
{
    ClaimDayList::Look look;
    look.header = DayHeaderLook::cspjzWidget();
    look.joinedBorders = true;
    // listLook runs in the base class's initialiser, before this page's own members exist, so the
    // lambda may only store the pointer here and use it later.
    look.makeRow = [page](QWidget *viewport) { return page->makeRow(viewport); };
    look.rowStyleSheet = CSPJZItem::listStyleSheet();
    return look;
}

CSPJZPage::CSPJZPage(QWidget *parent)
    : ClaimListPage({"CSPJZPage", QMargins(30, 20, 30, 0), 14, 110, 0, true}, listLook(this), parent)
{
    m_batch = new QPushButton(QStringLiteral("批量操作"), filterRow()->parentWidget());
    m_batch->setObjectName(QStringLiteral("controlBtn"));
    m_batch->setFixedWidth(56);
    m_batch->setCursor(Qt::PointingHandCursor);
    m_batch->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;background:transparent;font:14px \"微软雅黑\";color:#409CF2;}"));
    filterRow()->insertWidget(1, m_batch);

    connect(m_filter.end, &CDateEdit::dateChanged, this, &CSPJZPage::onEndDateChanged);
    connect(m_filter.state, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CSPJZPage::on_comBox_Type_currentIndexChanged);
    connect(m_filter.view, &QPushButton::clicked, this, &CSPJZPage::on_ckButton_clicked);
    connect(m_batch, &QPushButton::clicked, this, &CSPJZPage::on_controlBtn_clicked);
    connect(m_list, &QListWidget::itemClicked, this, &CSPJZPage::on_listWidget_itemClicked);
    CExpenseManager *manager = CExpenseManager::instance();
    connect(manager, &CExpenseManager::signal_trialRecordsFor, this, &CSPJZPage::onResponseMySPReocrd);
    connect(manager, &CExpenseManager::signal_plspzm, this, &CSPJZPage::onResponsePlspzm);
    connect(manager, &CExpenseManager::signal_trialStateResult, this, &CSPJZPage::onTrialStateResult);
}

QWidget *CSPJZPage::makeRow(QWidget *viewport)
{
    auto *row = new CSPJZItem(viewport);
    row->setCompanyId(teamId);
    connect(row, &CSPJZItem::signal_decided, this, &CSPJZPage::onRowDecided);
    // A row made again while its decision waits shows it waiting.
    QMetaObject::invokeMethod(
        row,
        [this, row] {
            // The new row holds no claim yet, so the check is queued until control is back in the
            // event loop. With the row as context, the call is dropped if the row is deleted
            // first. The entries are searched by approval id because the map's key is the relation
            // id.
            for (const auto &waiting : qAsConst(m_waiting)) {
                if (waiting.first == row->claim().approvalId)
                    row->setWaiting(waiting.second);
            }
        },
        Qt::QueuedConnection);
    return row;
}

void CSPJZPage::activate()
{
    if (teamId != 0)
        reload();
}

// Returns false without sending anything when there is no company or the end date is invalid;
// otherwise it returns what the manager's request returns. The list itself changes later, when
// onResponseMySPReocrd hears the answer.
bool CSPJZPage::reload()
{
    if (teamId == 0)
        return false;
    const QDate end = m_filter.end->date();
    if (!end.isValid()) {
        CTools::showTip(QStringLiteral("请选择结束日期"));
        return false;
    }
    return CExpenseManager::instance()->requestListMyTrialRecord(
        teamId, m_filter.start->date(), end, m_filter.state->currentIndex(), kAsker);
}

void CSPJZPage::onEndDateChanged(const QDate &) { }

void CSPJZPage::on_ckButton_clicked()
{
    reload();
}

void CSPJZPage::on_comBox_Type_currentIndexChanged(int)
{
    reload();
}

// The signal also names who asked; only answers to requests made with this page's kAsker lead to a
// rebuild.
void CSPJZPage::onResponseMySPReocrd(qlonglong companyId, int asker)
{
    if (asker == kAsker && companyId == teamId && teamId != 0)
        scheduleRebuild();
}

void CSPJZPage::onResponsePlspzm(qlonglong companyId)
{
    if (companyId == teamId && teamId != 0)
        reload();
}

// Must use the same kAsker as the request in reload, since the manager looks the claims up by
// company and asker.
QList<ApprovalSheetBean> CSPJZPage::cachedClaims() const
{
    return CExpenseManager::instance()->claimsToApprove(teamId, kAsker);
}

// The row speaks in approval ids, the service in relation ids. For approval 31 with relation 7 and
// a pass, m_waiting gets 7 -> (31, 2) and the request carries {7}. The entry is made before the
// request, so even an immediate answer finds it.
void CSPJZPage::onRowDecided(qint64 approvalId, int state)
{
    if (!m_claims->hasClaim(approvalId))
        return;
    const ApprovalSheetBean claim = m_claims->claim(approvalId);
    m_waiting.insert(claim.relationId, qMakePair(approvalId, state));
    CExpenseManager::instance()->requestUpdateApprovalTrialState(teamId, {claim.relationId}, state);
}

void CSPJZPage::onTrialStateResult(
    qlonglong companyId, const QList<qint64> &ids, int tstate, bool ok, const QString &message)
{
    // A row's decision is sent with exactly one id, so a result with several ids cannot be its
    // answer. A single id that is not in m_waiting was not sent by a row here.
    if (companyId != teamId || ids.size() != 1 || !m_waiting.contains(ids.first()))
        return;
    // take removes the entry, so a repeated result for the same id is ignored.
    const QPair<qint64, int> waiting = m_waiting.take(ids.first());
    const ApprovalSheetBean claim = m_claims->claim(waiting.first);
    CSPJZItem *item = row(waiting.first);
    if (!ok) {
        // Ending the wait enables the box again and shows the state from before the choice. The
        // row may no longer exist, but the tip is shown either way.
        if (item)
            item->setWaiting(0);
        CTools::showTip(message.isEmpty() ? QStringLiteral("审批失败，请稍后重试") : message);
        return;
    }
    if (item) {
        // The new state goes into a copy handed to the row; a claim without any state entry is
        // left without one.
        ApprovalSheetBean decided = claim;
        if (!decided.tstateList.isEmpty())
            decided.tstateList[0] = tstate;
        // The wait must end before setData, because the row does not redraw its decision while
        // waiting.
        item->setWaiting(0);
        item->setData(decided);
    }
    CTools::showTip(approvalstates::claimTip(claim.createNameList.value(0), tstate));
}

void CSPJZPage::on_listWidget_itemClicked(QListWidgetItem *item)
{
    openDetails(item ? item->data(CListWidget::RecordIdRole).toLongLong() : 0);
}

void CSPJZPage::on_controlBtn_clicked()
{
    auto *dialog
        = qobject_cast<CPLSPJZWidget *>(ShowWidgetByName<CPLSPJZWidget>(QStringLiteral("CPLSPJZWidget")));
    if (!dialog)
        return;
    // If the lookup hands back a dialog that was opened before, the unique connection keeps
    // onBatchClosed from running twice for one close.
    connect(dialog, &CPLSPJZWidget::signal_close, this, &CSPJZPage::onBatchClosed, Qt::UniqueConnection);
    // The dates are handed over before loadPending, so the batch starts with the range chosen on
    // this page.
    dialog->setDates(m_filter.start->date(), m_filter.end->date());
    dialog->loadPending(teamId);
}

void CSPJZPage::onBatchClosed()
{
    reload();
}

// Gives null when the list has no row widget for the claim, so callers must check it.
CSPJZItem *CSPJZPage::row(qint64 approvalId) const
{
    return qobject_cast<CSPJZItem *>(m_claims->rowWidget(approvalId));
}
