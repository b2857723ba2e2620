/*
 * Turns the state of the filter controls into the query a page sends. The kind box decides which
 * of the period controls are shown and which of them shownQuery() reads. A change by the user ends
 * in signal_changed, and the page answers with takeQuery(), which compares the query with the last
 * one taken; period() then reduces it to year, month and day. Filling rows and setting defaults is
 * kept silent, so it does not look like a user's change.
 */
#include <crm/sales/statistics/cstatisticsperiodfilter.h>

#include <widgets/calendar/cdateedit.h>
#include <widgets/inputs/ccombobox.h>

#include <QHBoxLayout>
#include <QLabel>

namespace {

const char kBarStyle[] = R"(
QWidget#kqbkTypeWidget { background-color: white; border: 1px solid #ebecf0; }
QComboBox { border: 1px solid #dbdbdb; background: #f8f8fc; color: #666666; font: 14px "微软雅黑"; padding-left: 10px; }
QComboBox::drop-down { border: none; width: 30px; }
QComboBox::down-arrow { image: url(:/style/blue/signin/drop_down_icon_hover.png); }
QLabel#label_3 { color: rgba(136, 136, 136, 1); font: 14px "微软雅黑"; }
CDateEdit { border: 1px solid #dbdbdb; color: #666666; font: 14px "微软雅黑"; padding: 1px 10px; }
CDateEdit::drop-down { width: 40px; border: none; }
CDateEdit::down-arrow { image: url(:/style/blue/xiaoxi/xiaoxi_icon_calendar_n.png); }
)";

CComboBox *makeBox(QWidget *parent, const char *name, int minWidth, int maxWidth = QWIDGETSIZE_MAX)
{
    auto *box = new CComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumSize(minWidth, 36);
    box->setMaximumWidth(maxWidth);
    box->setFixedHeight(36);
    return box;
}

} // namespace

void StatisticsQuery::period(int &y, int &m, int &d) const
{
    // A valid date wins over year and month. Otherwise the day is 0, and the month counts only
    // with a year: 2024 and 5 give 2024, 5, 0, while year 0 gives 0, 0, 0.
    if (date.isValid()) {
        y = date.year();
        m = date.month();
        d = date.day();
        return;
    }
    y = year;
    m = year != 0 ? month : 0;
    d = 0;
}

CStatisticsPeriodFilter::CStatisticsPeriodFilter(
    const QString &selectorName, QWidget *parent, const QDate &today)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("kqTypeWidget"));
    setFixedHeight(77);
    setStyleSheet(QString::fromUtf8(kBarStyle));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("kqbkTypeWidget"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setMinimumWidth(200);
    outer->addWidget(bar);
    auto *layout = new QHBoxLayout(bar);
    layout->setSpacing(20);
    layout->setContentsMargins(30, 20, 30, 20);

    m_kind = makeBox(bar, "nyComboBox", 150);
    layout->addWidget(m_kind);
    layout->addStretch();
    if (!selectorName.isEmpty()) {
        m_selector = makeBox(bar, "selector", 150, 180);
        m_selector->setObjectName(selectorName);
        layout->addWidget(m_selector);
    }
    m_year = makeBox(bar, "yearComboBox", 150);
    m_month = makeBox(bar, "monthComboBox", 150);
    layout->addWidget(m_year);
    layout->addWidget(m_month);
    m_dateWidget = new QWidget(bar);
    m_dateWidget->setObjectName(QStringLiteral("datewidget"));
    m_dateWidget->setMinimumSize(220, 40);
    auto *dateLayout = new QHBoxLayout(m_dateWidget);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    auto *dateLabel = new QLabel(QStringLiteral("选择日期："), m_dateWidget);
    dateLabel->setObjectName(QStringLiteral("label_3"));
    m_date = new CDateEdit(m_dateWidget);
    m_date->setObjectName(QStringLiteral("dateEdit"));
    m_date->setFixedSize(140, 36);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setupCalendarPopup();
    m_date->setDate(today);
    m_date->setMaximumDate(today);
    dateLayout->addWidget(dateLabel);
    dateLayout->addWidget(m_date);
    layout->addWidget(m_dateWidget);

    // The item data, not the caption, is the kind that onKindChanged() and shownQuery() test.
    m_kind->addItemText(QStringLiteral("全部数据"), 0);
    m_kind->addItemText(QStringLiteral("年度统计"), 1);
    m_kind->addItemText(QStringLiteral("月度统计"), 2);
    m_kind->addItemText(QStringLiteral("今日统计"), 3);
    // Newest year first, so row 0 selected below is the current year; the month box starts at
    // January whatever the date.
    for (int year = today.year(); year >= 2010; --year)
        m_year->addItemText(QStringLiteral("%1年").arg(year), year);
    for (int month = 1; month <= 12; ++month)
        m_month->addItemText(QStringLiteral("%1月").arg(month), month);
    // The defaults are set before the connections below, so building the filter emits no
    // signal_changed.
    m_kind->setCurrentRow(0);
    m_year->setCurrentRow(0);
    m_month->setCurrentRow(0);
    m_year->hide();
    m_month->hide();
    m_dateWidget->hide();

    connect(m_kind, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &CStatisticsPeriodFilter::onKindChanged);
    for (CComboBox *box : {m_year, m_month})
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CStatisticsPeriodFilter::signal_changed);
    if (m_selector)
        connect(m_selector, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CStatisticsPeriodFilter::signal_changed);
    connect(m_date, &CDateEdit::signal_calendarwidgethide, this, &CStatisticsPeriodFilter::signal_changed);
    connect(m_date, &QDateEdit::dateChanged, this, &CStatisticsPeriodFilter::signal_changed);
}

void CStatisticsPeriodFilter::onKindChanged()
{
    const int kind = m_kind->currentItemData().toInt();
    m_year->setVisible(kind == 1 || kind == 2);
    m_month->setVisible(kind == 2);
    m_dateWidget->setVisible(kind == 3);
    emit signal_changed();
}

StatisticsQuery CStatisticsPeriodFilter::shownQuery() const
{
    // Read from the controls as set, on screen or not: the activation
    // reload runs before the page is shown and must ask for what it shows.
    StatisticsQuery q;
    q.kind = m_kind->currentItemData().toInt();
    // Fields that do not apply to the kind keep their defaults. A year left over in a hidden box
    // therefore cannot make two queries differ, and the date stays invalid, which period() relies
    // on.
    if (q.kind == 1 || q.kind == 2)
        q.year = m_year->currentItemData().toInt();
    if (q.kind == 2)
        q.month = m_month->currentItemData().toInt();
    if (q.kind == 3)
        q.date = m_date->date();
    // isHidden() reports the selector's own state, so an allowed selector counts even before the
    // page is shown; isVisible() would be false then and lose the choice.
    if (m_selector && !m_selector->isHidden())
        q.selector = m_selector->currentItemData().toLongLong();
    return q;
}

bool CStatisticsPeriodFilter::takeQuery(bool force, StatisticsQuery &out)
{
    const StatisticsQuery q = shownQuery();
    // A blank last query equals a real "all data" query, so m_hasLast is what gets that one sent
    // the first time and after forgetLastQuery(). On false, out is left untouched.
    if (!force && m_hasLast && q == m_last)
        return false;
    m_last = q;
    m_hasLast = true;
    out = q;
    return true;
}

void CStatisticsPeriodFilter::setSelectorAllowed(bool allowed)
{
    if (m_selector)
        m_selector->setVisible(allowed);
}

// False also for a filter without a selector, so a page can ask without a null test.
bool CStatisticsPeriodFilter::selectorAllowed() const
{
    return m_selector && !m_selector->isHidden();
}

void CStatisticsPeriodFilter::fillSelector(
    const QString &allText, const QList<QPair<QString, qint64>> &rows, bool keepSelection)
{
    if (!m_selector)
        return;
    const bool had = m_selector->count() > 0;
    // Read now, because clearItems() below removes the selection along with the rows.
    const qint64 previous = had ? m_selector->currentItemData().toLongLong() : 0;
    // Clearing and refilling moves the current index, which would otherwise emit signal_changed
    // and start a reload from half-filled rows.
    const QSignalBlocker blocker(m_selector);
    m_selector->clearItems();
    m_selector->addItemText(allText, qint64(0));
    int select = 0;
    for (int i = 0; i < rows.size(); ++i) {
        m_selector->addItemText(rows.at(i).first, rows.at(i).second);
        // The "all" row takes index 0, so rows.at(i) sits at i + 1: with ids 5 and 8, and 8
        // selected before, select becomes 2. If the id occurs twice, the later row wins.
        if (keepSelection && had && rows.at(i).second == previous && previous != 0)
            select = i + 1;
    }
    m_selector->setCurrentRow(select);
}
