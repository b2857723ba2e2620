#include <finance/claims/cfqjzpage.h>

#include <company/hr/deferredwork.h>
#include <data/cexpensemanager.h>
#include <finance/bookkeeping/czmxqwidget.h>
#include <finance/bookkeeping/financeclock.h>
#include <finance/claims/cfqjzitem.h>
#include <finance/claims/cfqmxwidget.h>
#include <finance/claims/claimdaylist.h>
#include <finance/claims/requestguard.h>
#include <widgets/cdateedit.h>
#include <widgets/clistwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

CFQJZPage::CFQJZPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CFQJZPage"));
    resize(779, 318);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("widget"));
    background->setAttribute(Qt::WA_StyledBackground);
    background->setStyleSheet(QStringLiteral("QWidget#widget{background:rgb(237,239,244);}"));
    layout->addWidget(background);
    auto *backgroundLayout = new QVBoxLayout(background);
    backgroundLayout->setContentsMargins(28, 18, 28, 0);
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
    row->setSpacing(10);
    m_filter = claimfilterbar::build(row, QStringLiteral("comBox_Type"), 100);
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
    m_stack->setCurrentIndex(1);
    panelLayout->addWidget(m_stack, 1);

    ClaimDayList::Look look;
    look.joinedBorders = true;
    look.prepareRow = [](CFQJZItem *row) { row->setNarrowApprovers(true); };
    m_claims = new ClaimDayList(m_list, look);
    m_guard = new RequestGuard([this] { sendRequest(); }, this);
    m_rebuild = new DeferredWork(this, [this] { rebuildList(); });

    const QDate today = financeclock::today();
    m_filter.start->setDate(today.addDays(-1));
    m_filter.start->setMaximumDate(today);
    m_filter.end->setMinimumDate(today.addDays(-1));
    m_filter.end->setDate(today);
    m_filter.end->setNullable(true);

    connect(m_claims, &ClaimDayList::claimClicked, this, &CFQJZPage::onCkmxClicked);
    connect(m_filter.start, &CDateEdit::dateChanged, this, &CFQJZPage::onStartDateChanged);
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

bool CFQJZPage::emptyPageShown() const
{
    return m_stack->currentIndex() == 1;
}

bool CFQJZPage::rebuildPending() const
{
    return m_rebuild->isPending();
}

void CFQJZPage::requestRecords()
{
    if (teamId != 0)
        m_guard->trigger();
}

void CFQJZPage::sendRequest()
{
    // No claim is made after today: an empty end means up to today.
    QDate end = m_filter.end->date();
    if (!end.isValid())
        end = qMax(financeclock::today(), m_filter.start->date());
    CExpenseManager::instance()->requestListMyLaunchTrialRecord(
        teamId, m_filter.start->date(), end, m_filter.state->currentIndex());
}

void CFQJZPage::onStartDateChanged(const QDate &)
{
    const QDate start = m_filter.start->date();
    if (start.isValid())
        m_filter.end->setMinimumDate(start);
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
    m_guard->answered();
    if (companyId == teamId)
        m_rebuild->schedule();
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

void CFQJZPage::rebuildList()
{
    ++m_rebuilds;
    m_claims->setClaims(CExpenseManager::instance()->launchedClaims(teamId));
    fitFilterWidths();
    m_stack->setCurrentIndex(m_claims->count() > 0 ? 0 : 1);
}

void CFQJZPage::fitFilterWidths()
{
    const int width = m_panel->width() >= 800 ? 180 : 100;
    m_filter.state->setMinimumWidth(width);
    m_filter.start->setMinimumWidth(width);
    m_filter.end->setMinimumWidth(width);
}

void CFQJZPage::resizeEvent(QResizeEvent *event)
{
    fitFilterWidths();
    QWidget::resizeEvent(event);
}

void CFQJZPage::onCkmxClicked(qint64 claimId)
{
    if (!m_claims->hasClaim(claimId))
        return;
    const QString title = m_claims->claim(claimId).title;
    auto *dialog = qobject_cast<CFQMXWidget *>(ShowWidgetByName<CFQMXWidget>(QStringLiteral("CFQMXWidget")));
    if (!dialog)
        return;
    dialog->loadClaim(claimId);
    dialog->setTeamId(teamId);
    dialog->setTitle(title);
    connect(dialog, &CFQMXWidget::signal_zmxqclicked, this, &CFQJZPage::onZmxqClicked, Qt::UniqueConnection);
    connect(dialog, &CFQMXWidget::signal_update, this, &CFQJZPage::onUpdate, Qt::UniqueConnection);
}

void CFQJZPage::onZmxqClicked(qint64 entryId)
{
    auto *source = qobject_cast<CFQMXWidget *>(sender());
    if (!source)
        return;
    if (auto *details
        = qobject_cast<CZmxqWidget *>(ShowWidgetByName<CZmxqWidget>(QStringLiteral("CZmxqWidget"))))
        details->loadAccountRecord(source->projectId(), entryId);
}
