/*
 * Lays out a claim list page and keeps it in step with the claims a subclass supplies.
 * scheduleRebuild() leads through DeferredWork to rebuildList(), which reads cachedClaims(), hands
 * the result to ClaimDayList and picks the list or the empty page by the resulting count. The
 * filter row is fitted to its bar at construction, after a rebuild and on a resize. openDetails()
 * opens a listed claim's dialog, whose entry clicks come back to onZmxqClicked() and open the
 * entry's own dialog.
 */
#include <finance/claims/claimlistpage.h>

#include <finance/bookkeeping/czmxqwidget.h>
#include <finance/bookkeeping/financeclock.h>
#include <finance/claims/cfqmxwidget.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/deferredwork.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// These follow the order in which the constructor adds the pages to m_stack; change both together.
constexpr int kListPage = 0;
constexpr int kEmptyPage = 1;

} // namespace

// The list is not filled here: cachedClaims() is pure virtual and the subclass is not yet
// constructed. The page stays on its empty page until a subclass calls scheduleRebuild() and the
// rebuild finds claims.
ClaimListPage::ClaimListPage(const Look &look, const ClaimDayList::Look &list, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
{
    setObjectName(QLatin1String(look.objectName));
    resize(779, 318);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("widget"));
    background->setAttribute(Qt::WA_StyledBackground);
    background->setStyleSheet(QStringLiteral("QWidget#widget{background:rgb(237,239,244);}"));
    layout->addWidget(background);
    auto *backgroundLayout = new QVBoxLayout(background);
    backgroundLayout->setContentsMargins(look.panelMargins);
    m_panel = new QWidget(background);
    m_panel->setObjectName(QStringLiteral("widget_2"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(QStringLiteral("QWidget#widget_2{background:#ffffff;}"));
    backgroundLayout->addWidget(m_panel);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    auto *bar = new QWidget(m_panel);
    bar->setObjectName(QStringLiteral("widget_3"));
    bar->setFixedHeight(86);
    m_filterRow = new QHBoxLayout(bar);
    m_filterRow->setContentsMargins(30, 0, 30, 0);
    m_filterRow->setSpacing(look.filterSpacing);
    m_filter = claimfilterbar::build(m_filterRow, QStringLiteral("comBox_Type"), look.narrowStateWidth);
    panelLayout->addWidget(bar);

    m_stack = new QStackedWidget(m_panel);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_list = claimfilterbar::claimList(m_stack);
    m_stack->addWidget(m_list);
    m_stack->addWidget(claimfilterbar::emptyPage(m_stack, QStringLiteral("暂无相关报销审批记录"), 120));
    m_stack->setCurrentIndex(kEmptyPage);
    panelLayout->addWidget(m_stack, 1);

    m_claims = new ClaimDayList(m_list, list);
    m_rebuild = new DeferredWork(this, [this] { rebuildList(); });
    fitFilterWidths();

    // Read once, so both boxes start from the same day.
    const QDate today = financeclock::today();
    m_filter.start->setDate(today.addDays(-1));
    m_filter.start->setMaximumDate(today);
    // Holds until the start date changes, when onStartDateChanged() puts the start date in its
    // place. With today the 10th and 7 days back, the boxes show the 9th and the 10th, and the end
    // date can go back to the 3rd.
    m_filter.end->setMinimumDate(today.addDays(-look.endMinimumDaysBack));
    m_filter.end->setDate(today);
    m_filter.end->setNullable(true);
    connect(m_filter.start, &CDateEdit::dateChanged, this, &ClaimListPage::onStartDateChanged);
}

bool ClaimListPage::emptyPageShown() const
{
    return m_stack->currentIndex() == kEmptyPage;
}

bool ClaimListPage::rebuildPending() const
{
    return m_rebuild->isPending();
}

void ClaimListPage::scheduleRebuild()
{
    m_rebuild->schedule();
}

void ClaimListPage::rebuildList()
{
    ++m_rebuilds;
    m_claims->setClaims(cachedClaims());
    // Subclasses can reach the row through filterRow(), so the width it needs may have changed
    // since the last fit.
    fitFilterWidths();
    m_stack->setCurrentIndex(m_claims->count() > 0 ? kListPage : kEmptyPage);
}

// Tries the wide minimums first and measures the row with them in place, then falls back if it
// does not fit. Boxes, side margins, button and dash alone need 3 * 180 + 60 + 58 + 8 = 666 px,
// before the caption, the spacing and whatever a subclass adds.
void ClaimListPage::fitFilterWidths()
{
    // The boxes widen to this where the whole row still fits its bar so:
    // a fixed panel width to switch at let the row run over itself between
    // it and the width the wide row needs (批量操作 into the state box, 查看
    // over the end date's arrow).
    constexpr int kWideWidth = 180;
    m_filter.state->setMinimumWidth(kWideWidth);
    m_filter.start->setMinimumWidth(kWideWidth);
    m_filter.end->setMinimumWidth(kWideWidth);
    const QWidget *bar = m_filterRow->parentWidget();
    if (m_filterRow->minimumSize().width() <= bar->width())
        return;
    // On a narrow one they shrink, a date box never below its text: cut
    // short, the date would be unreadable.
    m_filter.state->setMinimumWidth(m_look.narrowStateWidth);
    // A text needing 115 px gives a minimum of 115; one needing 92 gives 100.
    for (CDateEdit *date : {m_filter.start, m_filter.end})
        date->setMinimumWidth(qMax(100, claimfilterbar::readableDateWidth(date)));
}

void ClaimListPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitFilterWidths();
}

void ClaimListPage::onStartDateChanged(const QDate &)
{
    const QDate start = m_filter.start->date();
    // An invalid start leaves the previous limit standing.
    if (start.isValid())
        m_filter.end->setMinimumDate(start);
}

CFQMXWidget *ClaimListPage::openDetails(qint64 claimId)
{
    // Checked before claim() is asked for the title, so an id that is not listed opens no dialog.
    if (!m_claims->hasClaim(claimId))
        return nullptr;
    const QString title = m_claims->claim(claimId).title;
    auto *dialog = qobject_cast<CFQMXWidget *>(ShowWidgetByName<CFQMXWidget>(QStringLiteral("CFQMXWidget")));
    if (!dialog)
        return nullptr;
    if (m_look.approver)
        dialog->setApproverMode(true);
    dialog->loadClaim(claimId);
    dialog->setTeamId(teamId);
    dialog->setTitle(title);
    // Should ShowWidgetByName() hand back the same dialog again, a second plain connection would
    // run the slot twice for one click.
    connect(
        dialog, &CFQMXWidget::signal_zmxqclicked, this, &ClaimListPage::onZmxqClicked, Qt::UniqueConnection);
    return dialog;
}

void ClaimListPage::onZmxqClicked(qint64 entryId)
{
    // The signal carries just the entry id; the project id comes from the dialog that sent it.
    // Called directly rather than through a signal, the slot has no sender and does nothing.
    auto *source = qobject_cast<CFQMXWidget *>(sender());
    if (!source)
        return;
    auto *details = qobject_cast<CZmxqWidget *>(ShowWidgetByName<CZmxqWidget>(QStringLiteral("CZmxqWidget")));
    if (!details)
        return;
    if (m_look.approver)
        details->setEditAllowed(false);
    details->loadAccountRecord(source->projectId(), entryId);
}
