#include <finance/approvals/cspjzpage.h>

#include <company/hr/deferredwork.h>
#include <data/cexpensemanager.h>
#include <finance/approvals/approvalstates.h>
#include <finance/approvals/cplspjzwidget.h>
#include <finance/approvals/cspjzitem.h>
#include <finance/bookkeeping/czmxqwidget.h>
#include <finance/bookkeeping/financeclock.h>
#include <finance/claims/cfqmxwidget.h>
#include <finance/claims/claimdaylist.h>
#include <widgets/cdateedit.h>
#include <widgets/clistwidget.h>
#include <widgets/ctools.h>
#include <widgets/showwidgetbyname.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kListPage = 0;
constexpr int kEmptyPage = 1;

} // namespace

CSPJZPage::CSPJZPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CSPJZPage"));
    resize(779, 318);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("widget"));
    background->setAttribute(Qt::WA_StyledBackground);
    background->setStyleSheet(QStringLiteral("QWidget#widget{background:rgb(237,239,244);}"));
    layout->addWidget(background);
    auto *backgroundLayout = new QVBoxLayout(background);
    backgroundLayout->setContentsMargins(30, 20, 30, 0);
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
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(30, 0, 30, 0);
    row->setSpacing(14);
    m_filter = claimfilterbar::build(row, QStringLiteral("comBox_Type"), 110);
    m_batch = new QPushButton(QStringLiteral("批量操作"), bar);
    m_batch->setObjectName(QStringLiteral("controlBtn"));
    m_batch->setFixedWidth(56);
    m_batch->setCursor(Qt::PointingHandCursor);
    m_batch->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;background:transparent;font:14px \"微软雅黑\";color:#409CF2;}"));
    row->insertWidget(1, m_batch);
    panelLayout->addWidget(bar);

    m_stack = new QStackedWidget(m_panel);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_list = new CListWidget(m_stack);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QListWidget{border:none;background:#ffffff;}"
                                         "QListWidget::item{color:rgba(255,255,255,0);}")
        + slimScrollBarStyle(Qt::Vertical));
    m_stack->addWidget(m_list);
    m_stack->addWidget(claimfilterbar::emptyPage(m_stack, QStringLiteral("暂无相关报销审批记录"), 120));
    m_stack->setCurrentIndex(kEmptyPage);
    panelLayout->addWidget(m_stack, 1);

    ClaimDayList::Look look;
    look.joinedBorders = true;
    look.makeRow = [this](QWidget *viewport) { return makeRow(viewport); };
    m_claims = new ClaimDayList(m_list, look);
    m_rebuild = new DeferredWork(this, [this] { rebuildList(); });
    fitFilterWidths();

    const QDate today = financeclock::today();
    m_filter.start->setDate(today.addDays(-1));
    m_filter.start->setMaximumDate(today);
    m_filter.end->setMinimumDate(today);
    m_filter.end->setDate(today);
    m_filter.end->setNullable(true);

    connect(m_filter.start, &CDateEdit::dateChanged, this, &CSPJZPage::onStartDateChanged);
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

void CSPJZPage::onStartDateChanged(const QDate &)
{
    const QDate start = m_filter.start->date();
    if (start.isValid())
        m_filter.end->setMinimumDate(start);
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

void CSPJZPage::onResponseMySPReocrd(qlonglong companyId, int asker)
{
    if (asker == kAsker && companyId == teamId && teamId != 0)
        m_rebuild->schedule();
}

void CSPJZPage::onResponsePlspzm(qlonglong companyId)
{
    if (companyId == teamId && teamId != 0)
        reload();
}

void CSPJZPage::rebuildList()
{
    ++m_rebuilds;
    m_claims->setClaims(CExpenseManager::instance()->claimsToApprove(teamId, kAsker));
    fitFilterWidths();
    m_stack->setCurrentIndex(m_claims->count() > 0 ? kListPage : kEmptyPage);
}

void CSPJZPage::fitFilterWidths()
{
    const bool wide = m_panel->width() >= 800;
    m_filter.state->setMinimumWidth(wide ? 180 : 110);
    m_filter.start->setMinimumWidth(wide ? 180 : 100);
    m_filter.end->setMinimumWidth(wide ? 180 : 100);
}

void CSPJZPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitFilterWidths();
}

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
    if (companyId != teamId || ids.size() != 1 || !m_waiting.contains(ids.first()))
        return;
    const QPair<qint64, int> waiting = m_waiting.take(ids.first());
    const ApprovalSheetBean claim = m_claims->claim(waiting.first);
    CSPJZItem *item = row(waiting.first);
    if (!ok) {
        if (item)
            item->setWaiting(0);
        CTools::showTip(message.isEmpty() ? QStringLiteral("审批失败，请稍后重试") : message);
        return;
    }
    if (item) {
        ApprovalSheetBean decided = claim;
        if (!decided.tstateList.isEmpty())
            decided.tstateList[0] = tstate;
        item->setWaiting(0);
        item->setData(decided);
    }
    CTools::showTip(approvalstates::claimTip(claim.createNameList.value(0), tstate));
}

void CSPJZPage::on_listWidget_itemClicked(QListWidgetItem *item)
{
    const qint64 approvalId = item ? item->data(CListWidget::RecordIdRole).toLongLong() : 0;
    if (approvalId == 0 || !m_claims->hasClaim(approvalId))
        return;
    const QString title = m_claims->claim(approvalId).title;
    auto *dialog = qobject_cast<CFQMXWidget *>(ShowWidgetByName<CFQMXWidget>(QStringLiteral("CFQMXWidget")));
    if (!dialog)
        return;
    dialog->setApproverMode(true);
    dialog->loadClaim(approvalId);
    dialog->setTeamId(teamId);
    dialog->setTitle(title);
    connect(dialog, &CFQMXWidget::signal_zmxqclicked, this, &CSPJZPage::onZmxqClicked, Qt::UniqueConnection);
}

void CSPJZPage::onZmxqClicked(qint64 entryId)
{
    auto *source = qobject_cast<CFQMXWidget *>(sender());
    if (!source)
        return;
    if (auto *details
        = qobject_cast<CZmxqWidget *>(ShowWidgetByName<CZmxqWidget>(QStringLiteral("CZmxqWidget")))) {
        details->setEditAllowed(false);
        details->loadAccountRecord(source->projectId(), entryId);
    }
}

void CSPJZPage::on_controlBtn_clicked()
{
    auto *dialog
        = qobject_cast<CPLSPJZWidget *>(ShowWidgetByName<CPLSPJZWidget>(QStringLiteral("CPLSPJZWidget")));
    if (!dialog)
        return;
    connect(dialog, &CPLSPJZWidget::signal_close, this, &CSPJZPage::onBatchClosed, Qt::UniqueConnection);
    dialog->setDates(m_filter.start->date(), m_filter.end->date());
    dialog->loadPending(teamId);
}

void CSPJZPage::onBatchClosed()
{
    reload();
}

CSPJZItem *CSPJZPage::row(qint64 approvalId) const
{
    return qobject_cast<CSPJZItem *>(m_claims->rowWidget(approvalId));
}

bool CSPJZPage::emptyPageShown() const
{
    return m_stack->currentIndex() == kEmptyPage;
}
