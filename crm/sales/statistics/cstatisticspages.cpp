/*
 * Turns filter changes, activation and paging into statistics requests, and row clicks into a
 * detail list. These triggers go through reloadStatistics(), where the filter decides whether a
 * query is due, and on to the page's sendQuery(), which hands the period to its table. Answers
 * that bring totals or selector rows take another path: a handler checks that they belong here and
 * calls scheduleDeferred(), and refreshDeferred() later updates the cards or the selector. The
 * paths share teamId and the filter's last query. setTeamId() has to come before activate(), since
 * reloadStatistics() sends nothing for company 0.
 */
#include <crm/sales/statistics/cstatisticspages.h>

#include <core/responsecheck.h>
#include <crm/sales/cqdzylistwidget.h>
#include <crm/sales/lists/deferredrefresh.h>
#include <crm/sales/statistics/cstatisticsrows.h>
#include <crm/sales/statistics/cstatisticstables.h>
#include <data/business/cxsglmanager.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <widgets/inputs/ccombobox.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const char kPageStyle[] = R"(
QWidget#bkwidget { background-color: rgb(237, 239, 245); }
QWidget#kqDataWidget { background-color: white; border: 1px solid #ebecf0; border-top: none; }
QWidget#kqDescriptWidget, QWidget#widget { background: transparent; }
QLabel[card="value"] { font: bold 18px "微软雅黑"; color: rgb(64, 156, 242); background: white; }
QLabel[card="title"] { font: bold 14px "微软雅黑"; color: white; }
)";

} // namespace

// The derived constructor creates the table without a parent, and placeInDataHolder() puts it into
// the page. The filter is added first and so sits above it.
CSalesStatisticsPage::CSalesStatisticsPage(int detailKind, const QString &title, const QString &selectorName,
    CXsglStatTableWidget *table, QWidget *parent)
    : QWidget(parent)
    , m_detailKind(detailKind)
    , m_table(table)
{
    setWindowTitle(title);
    setStyleSheet(QString::fromUtf8(kPageStyle));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("bkwidget"));
    background->setAttribute(Qt::WA_StyledBackground);
    background->setMinimumWidth(600);
    outer->addWidget(background);
    m_body = new QVBoxLayout(background);
    m_body->setSpacing(0);
    m_body->setContentsMargins(0, 20, 0, 0);
    m_filter = new CStatisticsPeriodFilter(selectorName, background);
    m_body->addWidget(m_filter);
    QWidget *data = m_table->placeInDataHolder(background);
    m_body->addWidget(data, 1);

    m_deferred = new DeferredRefresh(this, [this] { refreshDeferred(); });
    // Unforced, so a signal that leaves the query unchanged costs no request: picking a date can
    // emit twice, from the calendar closing and from the date change, and takeQuery() lets one
    // through.
    connect(m_filter, &CStatisticsPeriodFilter::signal_changed, this, [this] { reloadStatistics(false); });
    connect(m_table, &CXsglStatTableWidget::signal_currentpagechanged, this,
        &CSalesStatisticsPage::onCurrentPageChanged);
    connect(m_table, &CXsglStatTableWidget::signal_itemclicked, this, &CSalesStatisticsPage::onItemClicked);
}

// Sends nothing itself. The last query is forgotten because the controls keep their values:
// otherwise the next unforced reload for the new company could compare equal and be dropped.
void CSalesStatisticsPage::setTeamId(qint64 id)
{
    if (id == teamId)
        return;
    teamId = id;
    m_table->setCompanyId(id);
    m_filter->forgetLastQuery();
}

// Forced, since a page activated before it is shown would fail the isVisible() test of an unforced
// reload.
void CSalesStatisticsPage::activate()
{
    reloadStatistics(true);
    m_table->onActivated();
}

// Company id 0 blocks even a forced reload; being off screen blocks only an unforced one.
// takeQuery() has already recorded the query as the last one when sendQuery() runs.
void CSalesStatisticsPage::reloadStatistics(bool force)
{
    if (teamId == 0 || (!force && !isVisible()))
        return;
    StatisticsQuery query;
    if (m_filter->takeQuery(force, query))
        sendQuery(query);
}

// The page number is not part of StatisticsQuery, so an unforced reload would find the query
// unchanged and send nothing for the new page.
void CSalesStatisticsPage::onCurrentPageChanged(int)
{
    if (isVisible())
        reloadStatistics(true);
}

void CSalesStatisticsPage::onItemClicked(qint64 id, const QString &text)
{
    // The period of the figures on screen: the query last sent.
    int year = 0;
    int month = 0;
    int day = 0;
    // A monthly query for May 2024 yields 2024, 5, 0 and the all-data query 0, 0, 0: zeros stand
    // for the parts that do not limit the period.
    m_filter->lastQuery().period(year, month, day);
    auto *detail = qobject_cast<CQdzyListWidget *>(
        ShowWidgetByName<CQdzyListWidget>(QStringLiteral("CQdzyListWidget"), QStringLiteral("新建")));
    if (detail)
        detail->setParams(m_detailKind, teamId, id, text, year, month, day);
}

// Hiding the selector does more than change the look: shownQuery() then leaves its value out of
// the query. Callers therefore apply the rule before they reload.
void CSalesStatisticsPage::applyAdminRule()
{
    m_filter->setSelectorAllowed(CTeamManager::instance()->myTeamRole(teamId));
}

void CSalesStatisticsPage::scheduleDeferred()
{
    m_deferred->schedule();
}

// Channel statistics.

namespace {

// Returns the value label, not the card, because later updates need just the label. The "card"
// property picks font and colour from kPageStyle; the title's own style sheet adds its background.
QLabel *addCard(QHBoxLayout *row, QWidget *parent, const char *name, const QString &title,
    const QString &titleBackground, const char *valueName)
{
    auto *card = new QWidget(parent);
    card->setObjectName(QString::fromLatin1(name));
    card->setMinimumWidth(160);
    card->setMaximumWidth(500);
    card->setMinimumHeight(100);
    card->setMaximumHeight(120);
    auto *layout = new QVBoxLayout(card);
    layout->setSpacing(0);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *titleLabel = new QLabel(title, card);
    titleLabel->setProperty("card", QStringLiteral("title"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setMaximumHeight(50);
    titleLabel->setMinimumHeight(44);
    titleLabel->setStyleSheet(QStringLiteral("background: %1;").arg(titleBackground));
    auto *value = new QLabel(QStringLiteral("0"), card);
    value->setObjectName(QString::fromLatin1(valueName));
    value->setProperty("card", QStringLiteral("value"));
    value->setAlignment(Qt::AlignCenter);
    layout->addWidget(titleLabel);
    layout->addWidget(value, 1);
    row->addWidget(card);
    return value;
}

} // namespace

CTeamKhtjQdzytjPage::CTeamKhtjQdzytjPage(QWidget *parent)
    : CSalesStatisticsPage(
        0, QStringLiteral("CTeamKhtjQdzytjPage"), QString(), new CXsglQdzytjlbTable, parent)
{
    bodyLayout()->setContentsMargins(30, 20, 30, 20);
    QWidget *background = filter()->parentWidget();
    auto *band = new QWidget(background);
    band->setObjectName(QStringLiteral("kqDescriptWidget"));
    band->setMinimumHeight(122);
    band->setMaximumHeight(142);
    auto *bandLayout = new QVBoxLayout(band);
    bandLayout->setContentsMargins(0, 0, 0, 20);
    auto *cards = new QWidget(band);
    cards->setObjectName(QStringLiteral("widget"));
    auto *row = new QHBoxLayout(cards);
    row->setSpacing(24);
    row->setContentsMargins(1, 1, 1, 1);
    bandLayout->addWidget(cards);
    m_invalidLabel = addCard(
        row, cards, "widget_5", QStringLiteral("无效总数"), QStringLiteral("rgb(64, 156, 242)"), "wxzslabel");
    m_validLabel = addCard(row, cards, "widget_6", QStringLiteral("有效总数"),
        QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 rgba(103, 134, 254, 255), "
                       "stop:1 rgba(38, 207, 253, 255))"),
        "yxzslabel");
    m_invalidRateLabel = addCard(row, cards, "widget_7", QStringLiteral("无效率"),
        QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 rgba(16, 191, 214, 255), "
                       "stop:1 rgba(36, 233, 166, 255))"),
        "wxllabel");
    m_validRateLabel = addCard(row, cards, "widget_8", QStringLiteral("有效率"),
        QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 rgba(146, 126, 250, 255), "
                       "stop:1 rgba(245, 131, 237, 255))"),
        "yxllabel");
    // Index 0 places the band above the filter and the table, which the base constructor has
    // already added.
    bodyLayout()->insertWidget(0, band);
    connect(CXsglManager::instance(), &CXsglManager::signal_channelOutline, this,
        &CTeamKhtjQdzytjPage::onResponseGetXsglQdzytjXx);
}

// The static_cast holds because the constructor gave the base a CXsglQdzytjlbTable; changing that
// argument means changing this type too.
CXsglQdzytjlbTable *CTeamKhtjQdzytjPage::channelTable() const
{
    return static_cast<CXsglQdzytjlbTable *>(table());
}

void CTeamKhtjQdzytjPage::sendQuery(const StatisticsQuery &query)
{
    int year = 0;
    int month = 0;
    int day = 0;
    query.period(year, month, day);
    channelTable()->queryStatistics(year, month, day);
    // Set before the request and overwritten by the next one, so an answer can be told apart from
    // those to queries with other parameters.
    m_outlineExpected = statisticsquery::expected(teamId, nullptr, 0, 0, 0, year, month, day);
    CXsglManager::instance()->requestGetChannelStatisticsOutLine(teamId, year, month, day);
}

void CTeamKhtjQdzytjPage::onResponseGetXsglQdzytjXx(
    const QVariant &query, bool ok, const ChannelStatBean &outline)
{
    // Only the totals of the latest request count; a refusal keeps the
    // cards (the table beside them tells the user).
    if (teamId == 0 || !statisticsquery::matches(query, m_outlineExpected) || !ok)
        return;
    // The totals are kept and the labels left alone here; if several answers arrive before the
    // deferred run, the labels are written once with the newest.
    m_outline = outline;
    m_outlineDirty = true;
    scheduleDeferred();
}

void CTeamKhtjQdzytjPage::refreshDeferred()
{
    if (!m_outlineDirty)
        return;
    m_outlineDirty = false;
    QString validRate;
    QString invalidRate;
    // Valid goes before invalid in both the inputs and the outputs, the reverse of the card order.
    // With 30 effective and 10 invalid records the rates are 75 and 25 percent.
    statisticsrates::rates(m_outline.effectiveNum, m_outline.invalidNum, validRate, invalidRate);
    m_invalidLabel->setText(QString::number(m_outline.invalidNum));
    m_validLabel->setText(QString::number(m_outline.effectiveNum));
    m_invalidRateLabel->setText(invalidRate);
    m_validRateLabel->setText(validRate);
}

QStringList CTeamKhtjQdzytjPage::cardTexts() const
{
    return {
        m_invalidLabel->text(), m_validLabel->text(), m_invalidRateLabel->text(), m_validRateLabel->text()};
}

// Work statistics.

CTeamKhtjGztjPage::CTeamKhtjGztjPage(QWidget *parent)
    : CSalesStatisticsPage(
        1, QStringLiteral("CTeamKhtjGztjPage"), QStringLiteral("bmComboBox"), new CXsglGztjlbTable, parent)
{
    filter()->fillSelector(QStringLiteral("按部门查看"), {}, false);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this,
        &CTeamKhtjGztjPage::onResponseGetProjectDetial);
    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_response_getdepartmentlist, this,
        &CTeamKhtjGztjPage::onResponseGetDepartmentList);
}

CXsglGztjlbTable *CTeamKhtjGztjPage::workTable() const
{
    return static_cast<CXsglGztjlbTable *>(table());
}

void CTeamKhtjGztjPage::setTeamId(qint64 id)
{
    // The base makes the same test, but it is needed here too: after the base call teamId already
    // equals id and a change could no longer be seen.
    if (id == teamId)
        return;
    CSalesStatisticsPage::setTeamId(id);
    // The other company's departments must not be asked for.
    filter()->fillSelector(QStringLiteral("按部门查看"), {}, false);
    scheduleDeferred();
}

// The rule comes first because the reload reads the selector only if it is not hidden. The list is
// requested only when departmentList() returns false; the local copy serves that test alone, and
// refreshDeferred() reads the departments again.
void CTeamKhtjGztjPage::activate()
{
    applyAdminRule();
    QList<MemberGroupBean> departments;
    if (filter()->selectorAllowed() && !CDepartmentManager::instance()->departmentList(teamId, departments))
        CDepartmentManager::instance()->GetDepartmentList(teamId);
    CSalesStatisticsPage::activate();
}

// Company details may bring another role. If department 7 was selected and the selector is now
// hidden, the query's selector goes from 7 to 0 and a new request is sent; with the "all" row
// selected it stays 0 and nothing is sent.
void CTeamKhtjGztjPage::onResponseGetProjectDetial(qlonglong companyId)
{
    if (companyId != teamId || !isVisible())
        return;
    applyAdminRule();
    reloadStatistics(false);
}

void CTeamKhtjGztjPage::onResponseGetDepartmentList(qlonglong companyId)
{
    if (companyId == teamId)
        scheduleDeferred();
}

void CTeamKhtjGztjPage::sendQuery(const StatisticsQuery &query)
{
    int year = 0;
    int month = 0;
    int day = 0;
    query.period(year, month, day);
    workTable()->queryStatistics(query.selector, year, month, day);
}

// Does nothing while the selector is hidden. A previous choice is kept if its department still
// exists, and fillSelector() blocks the selector's signals, so a refill starts no reload.
void CTeamKhtjGztjPage::refreshDeferred()
{
    if (!filter()->selectorAllowed())
        return;
    QList<MemberGroupBean> departments;
    CDepartmentManager::instance()->departmentList(teamId, departments);
    QList<QPair<QString, qint64>> rows;
    for (const MemberGroupBean &department : qAsConst(departments))
        rows.append({department.name, department.id});
    filter()->fillSelector(QStringLiteral("按部门查看"), rows, true);
}

// Customer source statistics.

CTeamKhtjKhlytjPage::CTeamKhtjKhlytjPage(QWidget *parent)
    : CSalesStatisticsPage(2, QStringLiteral("CTeamKhtjKhlytjPage"), QStringLiteral("ygComboBox"),
        new CXsglKhlytjlbTable, parent)
{
    filter()->fillSelector(QStringLiteral("所有人"), {}, false);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this,
        &CTeamKhtjKhlytjPage::onResponseGetProjectDetial);
    connect(CXsglManager::instance(), &CXsglManager::signal_getxsglkhcjrlist, this,
        &CTeamKhtjKhlytjPage::onResponseGetXsglKhcjrList);
}

CXsglKhlytjlbTable *CTeamKhtjKhlytjPage::sourceTable() const
{
    return static_cast<CXsglKhlytjlbTable *>(table());
}

void CTeamKhtjKhlytjPage::setTeamId(qint64 id)
{
    if (id == teamId)
        return;
    CSalesStatisticsPage::setTeamId(id);
    // Only this company's creators may be offered.
    filter()->fillSelector(QStringLiteral("所有人"), {}, false);
    scheduleDeferred();
}

// Unlike the work page, asks for the creators on each activation, without first looking for a
// stored list.
void CTeamKhtjKhlytjPage::activate()
{
    applyAdminRule();
    CSalesStatisticsPage::activate();
    CXsglManager::instance()->requestListCustomerCreator(teamId, QString());
}

void CTeamKhtjKhlytjPage::onResponseGetProjectDetial(qlonglong companyId)
{
    if (companyId != teamId || !isVisible())
        return;
    applyAdminRule();
    reloadStatistics(false);
}

void CTeamKhtjKhlytjPage::onResponseGetXsglKhcjrList(qlonglong companyId)
{
    if (companyId == teamId)
        scheduleDeferred();
}

// query.selector is the chosen creator's id, or 0 for the "all" row and for a hidden selector.
void CTeamKhtjKhlytjPage::sendQuery(const StatisticsQuery &query)
{
    int year = 0;
    int month = 0;
    int day = 0;
    query.period(year, month, day);
    sourceTable()->queryStatistics(query.selector, year, month, day);
}

void CTeamKhtjKhlytjPage::refreshDeferred()
{
    if (!filter()->selectorAllowed())
        return;
    QList<QPair<QString, qint64>> rows;
    for (const SaleMemberItem &creator : CXsglManager::instance()->customerCreators(teamId))
        rows.append({creator.name, creator.id});
    filter()->fillSelector(QStringLiteral("所有人"), rows, true);
}
