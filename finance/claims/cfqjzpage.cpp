/*
 * Lists the claims launched in one team and keeps them current. Filter changes, the view button,
 * activation and update signals lead to requestRecords, which passes through the guard to
 * sendRequest. The reply carries only a company id; the claims are then read from the manager's
 * cache through cachedClaims when the list is rebuilt.
 */
#include <finance/claims/cfqjzpage.h>

#include <data/business/cexpensemanager.h>
#include <finance/bookkeeping/financeclock.h>
#include <finance/claims/cfqjzitem.h>
#include <finance/claims/cfqmxwidget.h>
#include <finance/claims/requestguard.h>
#include <widgets/calendar/cdateedit.h>

#include <QComboBox>
#include <QPushButton>

namespace {

ClaimDayList::Look listLook()
{
    ClaimDayList::Look look;
    look.joinedBorders = true;
    // Narrow rows give the approvers 3/7 of the free width instead of 5/7.
    look.prepareRow = [](CFQJZItem *row) { row->setNarrowApprovers(true); };
    return look;
}

} // namespace

CFQJZPage::CFQJZPage(QWidget *parent)
    : ClaimListPage({"CFQJZPage", QMargins(28, 18, 28, 0), 10, 100, 1, false}, listLook(), parent)
{
    m_guard = new RequestGuard([this] { sendRequest(); }, this);

    connect(m_claims, &ClaimDayList::claimClicked, this, &CFQJZPage::onCkmxClicked);
    connect(m_filter.state, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CFQJZPage::on_comBox_Type_currentIndexChanged);
    connect(m_filter.view, &QPushButton::clicked, this, &CFQJZPage::on_ckButton_clicked);
    CExpenseManager *manager = CExpenseManager::instance();
    connect(manager, &CExpenseManager::signal_gettdmyrecord, this, &CFQJZPage::onResponseMyReocrd);
    connect(manager, &CExpenseManager::signal_sqbxxmzm, this, &CFQJZPage::onResponseUpdateSpzm);
    connect(manager, &CExpenseManager::signal_updateApproval, this, &CFQJZPage::onResponseUpdateApproval);
}

void CFQJZPage::activate()
{
    if (teamId != 0)
        requestRecords();
}

// Without a team, id 0, nothing is asked.
void CFQJZPage::requestRecords()
{
    if (teamId != 0)
        m_guard->trigger();
}

void CFQJZPage::sendRequest()
{
    // An empty end means no end. The manager sends every day of a range
    // and refuses an empty one (the service reads no day from it), and no
    // claim is made after today: up to today lists the same claims.
    QDate end = m_filter.end->date();
    if (!end.isValid())
        end = qMax(financeclock::today(), m_filter.start->date());
    CExpenseManager::instance()->requestListMyLaunchTrialRecord(
        teamId, m_filter.start->date(), end, m_filter.state->currentIndex());
}

void CFQJZPage::on_ckButton_clicked()
{
    requestRecords();
}

void CFQJZPage::on_comBox_Type_currentIndexChanged(int)
{
    requestRecords();
}

void CFQJZPage::onResponseMyReocrd(qlonglong companyId)
{
    // The guard hears of the reply before the company is compared, so an answer for another team
    // counts too.
    m_guard->answered();
    if (companyId == teamId)
        scheduleRebuild();
}

void CFQJZPage::onResponseUpdateSpzm(qlonglong)
{
    requestRecords();
}

void CFQJZPage::onResponseUpdateApproval()
{
    requestRecords();
}

void CFQJZPage::onUpdate()
{
    requestRecords();
}

QList<ApprovalSheetBean> CFQJZPage::cachedClaims() const
{
    return CExpenseManager::instance()->launchedClaims(teamId);
}

void CFQJZPage::onCkmxClicked(qint64 claimId)
{
    // openDetails may return null; the unique connection keeps a dialog returned twice from
    // calling onUpdate twice.
    if (CFQMXWidget *dialog = openDetails(claimId))
        connect(dialog, &CFQMXWidget::signal_update, this, &CFQJZPage::onUpdate, Qt::UniqueConnection);
}
