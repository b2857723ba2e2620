/*
 * Builds a page of four counter cards above a panel with week and month buttons, a date selector
 * and a chart. A request goes from the state of the buttons and the selector through
 * requestParameters to CDepartmentManager::FindDateList; the answer comes back by
 * signal_periodFigures and is stored in m_figures and m_chartText. The reply slot draws nothing
 * itself: it schedules m_show, whose callback showFigures writes the labels and hands the JSON
 * text to the chart hook. The hooks are copied at construction, so registerChartView has to run
 * before a page is made for that page to have a chart.
 */
#include <company/statistics/cteamsjtjpage.h>

#include <company/hr/hrforms.h>
#include <company/organization/orgforms.h>
#include <core/cjsonhelper.h>
#include <core/records/readerutil.h>
#include <data/organisation/cdepartmentmanager.h>
#include <widgets/calendar/calendarhelpers.h>
#include <widgets/calendar/cdateselectwidget.h>
#include <widgets/deferredwork.h>

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A function-local static is built on the first call, so a registration during another file's
// static initialisation finds it ready. Both functions start empty, which is why the page tests
// them before calling.
CTeamSJTJPage::ChartView &registeredView()
{
    static CTeamSJTJPage::ChartView view;
    return view;
}

// %1 takes the rules in which the two buttons differ. It stands after the common border rule, so
// that a border-left:none put there overrides it. The hover and checked rule sets the whole border
// again.
const char kToggleStyle[]
    = "QPushButton{background:#ffffff;color:#999999;border:1px solid #dbdbdb;%1font:12px \"微软雅黑\";}"
      "QPushButton:hover,QPushButton:checked{background:#73bbff;border:1px solid #73bbff;color:#ffffff;}";

// One counter card: the title on its colour over the white value.
QLabel *addCard(QWidget *parent, QHBoxLayout *row, const char *name, const QString &title,
    const QString &background, const char *valueName)
{
    auto *card = new QWidget(parent);
    card->setObjectName(QString::fromLatin1(name));
    card->setMinimumWidth(160);
    card->setMaximumWidth(500);
    card->setMinimumHeight(120);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    auto *head = new QLabel(title, card);
    head->setAlignment(Qt::AlignCenter);
    head->setMaximumHeight(50);
    head->setMinimumHeight(50);
    head->setStyleSheet(QStringLiteral(
        "QLabel{background:%1;color:#ffffff;font:bold 14px \"微软雅黑\";border-top-left-radius:1px;"
        "border-top-right-radius:1px;}")
                            .arg(background));
    // Shows 0 until showFigures writes a count.
    auto *value = new QLabel(QStringLiteral("0"), card);
    value->setObjectName(QString::fromLatin1(valueName));
    value->setAlignment(Qt::AlignCenter);
    value->setStyleSheet(
        QStringLiteral("QLabel{background:#ffffff;color:rgb(64,156,242);font:bold 18px \"微软雅黑\";}"));
    column->addWidget(head);
    // The stretch gives the height left by the title to the value: a card 120 high with margins of
    // 1 leaves 120 - 2 - 50 = 68 pixels.
    column->addWidget(value, 1);
    row->addWidget(card);
    return value;
}

} // namespace

void CTeamSJTJPage::registerChartView(const ChartView &view)
{
    registeredView() = view;
}

CTeamSJTJPage::CTeamSJTJPage(QWidget *parent)
    : QWidget(parent)
    , m_hooks(registeredView())
    , m_show(new DeferredWork(this, [this] { showFigures(); }))
{
    setObjectName(QStringLiteral("CTeamSJTJPage"));
    resize(1047, 559);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *back = new QWidget(this);
    back->setObjectName(QStringLiteral("widget_10"));
    back->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the grey on this widget; a bare background rule would reach its
    // children too.
    back->setStyleSheet(QStringLiteral("#widget_10{background:rgb(237,239,244);}"));
    outer->addWidget(back);
    auto *column = new QVBoxLayout(back);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(20);

    auto *cards = new QWidget(back);
    cards->setObjectName(QStringLiteral("widget"));
    auto *cardRow = new QHBoxLayout(cards);
    cardRow->setContentsMargins(1, 1, 1, 1);
    cardRow->setSpacing(24);
    // The index order has to match the values array in showFigures, which fills the labels by
    // position.
    m_counters[0] = addCard(cards, cardRow, "widget_5", QStringLiteral("项目总数"),
        QStringLiteral("rgb(64,156,242)"), "xmzslabel");
    m_counters[1] = addCard(cards, cardRow, "widget_6", QStringLiteral("进行中"),
        QStringLiteral("qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 rgba(103,134,254,255),"
                       "stop:1 rgba(38,207,253,255))"),
        "jxzlabel");
    m_counters[2] = addCard(cards, cardRow, "widget_7", QStringLiteral("已完成"),
        QStringLiteral("qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 rgba(16,191,214,255),"
                       "stop:1 rgba(36,233,166,255))"),
        "ywclabel");
    m_counters[3] = addCard(cards, cardRow, "widget_8", QStringLiteral("已中止"),
        QStringLiteral("qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 rgba(146,126,250,255),"
                       "stop:1 rgba(245,131,237,255))"),
        "yzzlabel");
    column->addWidget(cards);

    auto *panel = new QWidget(back);
    panel->setObjectName(QStringLiteral("widget_9"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#widget_9{background:#ffffff;}"));
    auto *panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(20, 20, 20, 0);
    panelColumn->setSpacing(0);
    auto *bar = new QWidget(panel);
    bar->setObjectName(QStringLiteral("widget_2"));
    bar->setMaximumHeight(50);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(20);
    auto *toggles = new QHBoxLayout;
    toggles->setSpacing(0);
    m_month = new QPushButton(QStringLiteral("按月查看"), bar);
    m_month->setObjectName(QStringLiteral("monthButton"));
    // The buttons are in no exclusive group. A click on the checked button unchecks it first, and
    // the click handler then sets both states again, so it ends up checked.
    m_month->setCheckable(true);
    m_month->setFixedSize(86, 36);
    // fromUtf8 is needed for the Chinese font name in the style; fromLatin1 would garble it.
    m_month->setStyleSheet(
        QString::fromUtf8(kToggleStyle)
            .arg(QStringLiteral("border-top-left-radius:3px;border-bottom-left-radius:3px;")));
    m_week = new QPushButton(QStringLiteral("按周查看"), bar);
    m_week->setObjectName(QStringLiteral("weekButton"));
    m_week->setCheckable(true);
    m_week->setFixedSize(86, 36);
    m_week->setStyleSheet(QString::fromUtf8(kToggleStyle)
                              .arg(QStringLiteral("border-left:none;border-top-right-radius:3px;"
                                                  "border-bottom-right-radius:3px;")));
    toggles->addWidget(m_month);
    toggles->addWidget(m_week);
    barRow->addLayout(toggles);
    barRow->addStretch(1);
    auto *dateBox = new QWidget(bar);
    dateBox->setObjectName(QStringLiteral("widget_13"));
    dateBox->setMaximumWidth(400);
    auto *dateRow = new QHBoxLayout(dateBox);
    dateRow->setContentsMargins(0, 0, 0, 0);
    m_date = new CDateSelectWidget(dateBox);
    m_date->setObjectName(QStringLiteral("widget_date"));
    m_date->setMinimumWidth(150);
    dateRow->addWidget(m_date);
    barRow->addWidget(dateBox);
    m_view = orgforms::button(bar, "ckButton", QStringLiteral("查看"), 90, 34, orgforms::kAccentButtonStyle);
    m_view->setFixedSize(90, 34);
    barRow->addWidget(m_view);
    panelColumn->addWidget(bar);

    auto *chartArea = new QWidget(panel);
    chartArea->setObjectName(QStringLiteral("widget_3"));
    auto *chartRow = new QHBoxLayout(chartArea);
    chartRow->setContentsMargins(0, 0, 0, 20);
    chartRow->setSpacing(0);
    if (m_hooks.create)
        m_chart = m_hooks.create(chartArea);
    // The result is tested, not the hook, so a create function that returns null also leaves the
    // area empty.
    if (m_chart) {
        m_chart->setObjectName(QStringLiteral("tableWidget"));
        chartRow->addWidget(m_chart);
    }
    panelColumn->addWidget(chartArea, 1);
    column->addWidget(panel, 1);

    // clicked is not emitted by setChecked, so the handlers can set the buttons without calling
    // each other.
    connect(m_month, &QPushButton::clicked, this, &CTeamSJTJPage::onBtnMonthClicked);
    connect(m_week, &QPushButton::clicked, this, &CTeamSJTJPage::onBtnWeekClicked);
    connect(m_view, &QPushButton::clicked, this, &CTeamSJTJPage::onBtnCkClicked);
    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_periodFigures, this,
        &CTeamSJTJPage::onResponseGetZdzqTdxmtjList);
    // Needs the buttons and the selector, so it comes after they are made. It sends no request;
    // that waits for setTeamId or a click.
    selectWeek();
}

// The new id and the week view have to be in place before onBtnCkClicked, which reads both for the
// request. Setting the same id again asks nothing.
void CTeamSJTJPage::setTeamId(qint64 id)
{
    if (id == teamId)
        return;
    // From here on, a late reply for the previous company fails the id test in the reply slot.
    teamId = id;
    // The previous company's figures are not this one's.
    m_figures = TaskOutlineBO();
    m_chartText.clear();
    // Shows the cleared state without waiting for the new reply; if that reply fails, the cleared
    // state stays.
    m_show->schedule();
    selectWeek();
    onBtnCkClicked();
}

// Redraws what is stored and asks nothing, so a return to the page costs no request.
void CTeamSJTJPage::activate()
{
    m_show->schedule();
}

// Sets only the view and the date; sending the request is left to the caller.
void CTeamSJTJPage::selectWeek()
{
    m_month->setChecked(false);
    m_week->setChecked(true);
    // A date picked earlier is dropped: changing the view starts from today again.
    const QDate today = calendar::today();
    m_date->setDate(today, true);
    m_date->setCalendarSelectedDate(today);
    m_date->resetToToday();
}

void CTeamSJTJPage::onBtnWeekClicked()
{
    selectWeek();
    onBtnCkClicked();
}

// Sets the buttons before asking, because requestParameters tells month from week by m_week alone.
void CTeamSJTJPage::onBtnMonthClicked()
{
    m_month->setChecked(true);
    m_week->setChecked(false);
    const QDate today = calendar::today();
    m_date->setDate(today, true);
    m_date->setCalendarSelectedDate(today);
    m_date->setSelectType(true);
    onBtnCkClicked();
}

// A checked week button gives screenType 2 with both ends of the selector's week. Otherwise it is
// 0 with the current date as startDate, and endDate stays as DateListQuery constructs it.
DateListQuery CTeamSJTJPage::requestParameters() const
{
    DateListQuery query;
    if (m_week->isChecked()) {
        query.screenType = 2;
        query.startDate = m_date->weekStart();
        query.endDate = m_date->weekEnd();
    } else {
        query.screenType = 0;
        query.startDate = m_date->currentDate();
    }
    return query;
}

// Reads the company and the selector at the moment of the call. The figures on screen stay until
// an accepted reply replaces them.
void CTeamSJTJPage::onBtnCkClicked()
{
    CDepartmentManager::instance()->FindDateList(teamId, requestParameters());
}

void CTeamSJTJPage::onResponseGetZdzqTdxmtjList(
    qint64 companyId, bool ok, const TaskOutlineBO &figures, const QByteArray &answerJson)
{
    if (!ok || companyId != teamId)
        return;
    // Both members come from one reply and are replaced together, so the cards and the chart
    // agree.
    m_figures = figures;
    m_chartText = QString::fromUtf8(answerJson);
    m_show->schedule();
}

// Runs as the callback of m_show and reads only stored members, so it draws the state at the time
// it runs, not at the time of scheduling.
void CTeamSJTJPage::showFigures()
{
    const int values[4]
        = {m_figures.count, m_figures.doingNum, m_figures.finishedNum, m_figures.suspendedNum};
    for (int i = 0; i < 4; ++i)
        m_counters[i]->setText(QString::number(values[i]));
    // The text is empty after a company change, so the hook has to accept an empty string as well
    // as JSON.
    if (m_chart && m_hooks.setChartData)
        m_hooks.setChartData(m_chart, m_chartText);
}
