/*
 * Holds one date, m_date, and reads it as a day, a week or a month according to two mode flags.
 * The step buttons, a pick in the calendar and setDate change m_date and then call refreshDisplay,
 * which writes the text and emits signal_dateChanged. A press on the date box reaches
 * on_btnDate_clicked through the event filter, and the calendar is placed and shown there.
 * setSelectType and resetToToday keep the two flags from being on together and pass the mode on to
 * the calendar.
 */
#include "cdateselectwidget.h"
#include "ui_cdateselectwidget.h"

#include <platform/windowlooks/stacking.h>
#include <widgets/calendar/calendarhelpers.h>
#include <widgets/calendar/ccalendar.h>

#include <QMouseEvent>

namespace {

const QString currentTodayStyle = QStringLiteral(
    "QPushButton{background-color: #ffffff;color: #409cf2;border: 1px solid #409cf2;border-radius: 3px;"
    "font: 14px \"微软雅黑\";}QPushButton:hover{color: #73bbff;border: 1px solid #73bbff;}");
const QString plainTodayStyle = QStringLiteral(
    "QPushButton{background-color: #ffffff;color: #666666;border: 1px solid #dbdbdb;border-radius: 3px;"
    "font: 14px \"微软雅黑\";}QPushButton:hover{background-color: #f8f8f8;}");

} // namespace

CDateSelectWidget::CDateSelectWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CDateSelectWidget)
{
    ui->setupUi(this);
    setTodayLook(true);
    m_date = calendar::today();
    // This first signal_dateChanged is emitted during construction, before an owner can connect,
    // so owners must read the initial date themselves.
    refreshDisplay();
    connect(ui->btnToday, &QPushButton::clicked, this, &CDateSelectWidget::onBtnTodayClicked);
    connect(ui->btnFront, &QPushButton::clicked, this, &CDateSelectWidget::onBtnFrontClicked);
    connect(ui->btnNext, &QPushButton::clicked, this, &CDateSelectWidget::onBtnNextClicked);
    m_calendar = std::make_unique<CCalendar>();
    // A tool window: one that the window system keeps above the window it
    // opens from (below, made transient for it when it shows).
    m_calendar->setWindowFlags(m_calendar->windowFlags() | Qt::Tool);
    m_calendar->hide();
    connect(m_calendar.get(), &CCalendar::signal_selectDate, this, &CDateSelectWidget::onSelectDate);
    connect(m_calendar.get(), &CCalendar::signal_monthChanged, this, &CDateSelectWidget::signal_monthChanged);
    ui->datewidget->installEventFilter(this);
}

CDateSelectWidget::~CDateSelectWidget()
{
    delete ui;
}

// dayOfWeek runs from 1 for Monday to 7 for Sunday. Wednesday 15 May 2024 is 3, so 1 - 3 goes back
// two days to Monday the 13th, and weekEnd adds 7 - 3 to reach Sunday the 19th.
QDate CDateSelectWidget::weekStart() const
{
    return m_date.addDays(1 - m_date.dayOfWeek());
}

QDate CDateSelectWidget::weekEnd() const
{
    return m_date.addDays(7 - m_date.dayOfWeek());
}

void CDateSelectWidget::setTodayLook(bool current)
{
    ui->btnToday->setStyleSheet(current ? currentTodayStyle : plainTodayStyle);
}

// Emits on each call, even if the date is the same as before, so a listener that calls setDate
// with a valid date from signal_dateChanged would recurse without end.
void CDateSelectWidget::refreshDisplay()
{
    if (m_weekMode) {
        const QDate monday = weekStart();
        const QDate sunday = weekEnd();
        ui->labelDate->setText(QStringLiteral("%1月%2日-%3月%4日")
                                   .arg(monday.month())
                                   .arg(monday.day())
                                   .arg(sunday.month())
                                   .arg(sunday.day()));
    } else if (m_monthMode) {
        ui->labelDate->setText(QStringLiteral("%1年%2月").arg(m_date.year()).arg(m_date.month()));
    } else {
        ui->labelDate->setText(QStringLiteral("%1月%2日 周%3")
                                   .arg(m_date.month())
                                   .arg(m_date.day())
                                   .arg(calendar::weekdayText(m_date.dayOfWeek())));
        setTodayLook(m_date == calendar::today());
    }
    emit signal_dateChanged();
}

// An invalid date is ignored without a signal; the second argument has no effect.
void CDateSelectWidget::setDate(const QDate &date, bool)
{
    if (!date.isValid())
        return;
    m_date = date;
    refreshDisplay();
}

// The limit is used twice: onBtnNextClicked stops at it and the calendar gets it as its maximum.
// The current date is not moved, even if it is later.
void CDateSelectWidget::setCalendarSelectedDate(const QDate &limit)
{
    m_nextLimit = limit;
    m_calendar->setMaximumDate(limit);
}

// True gives month mode and false day mode; week mode ends either way. The date returns to today,
// so one set earlier is lost.
void CDateSelectWidget::setSelectType(bool monthMode)
{
    m_monthMode = monthMode;
    m_weekMode = false;
    m_calendar->setMonthMode(monthMode);
    m_calendar->setWeekMode(false);
    ui->btnToday->hide();
    m_date = calendar::today();
    refreshDisplay();
}

// Also switches to week mode, whatever mode was on before.
void CDateSelectWidget::resetToToday()
{
    m_weekMode = true;
    m_monthMode = false;
    m_calendar->setWeekMode(true);
    m_calendar->setMonthMode(false);
    ui->btnToday->hide();
    m_date = calendar::today();
    refreshDisplay();
}

// Covers the today button too, so passing true after setSelectType or resetToToday brings back the
// button they hid.
void CDateSelectWidget::setStepButtonsVisible(bool visible)
{
    ui->widget_2->setVisible(visible);
    ui->btnToday->setVisible(visible);
}

void CDateSelectWidget::addCalendarEntry(const QColor &color, const QString &text, int statusKey)
{
    m_calendar->addNavItem(color, text, statusKey, 1);
}

void CDateSelectWidget::setMarkedDates(const QList<QDate> &dates, int statusKey)
{
    m_markedDates = dates;
    m_markedKey = statusKey;
    m_calendar->setMarkedDates(dates, statusKey);
}

void CDateSelectWidget::clearCalendarMarks()
{
    m_calendar->clearSelection();
}

void CDateSelectWidget::setClearDayMarks(bool on)
{
    m_calendar->setClearDayMarks(on);
}

void CDateSelectWidget::setHighlightToday(bool on)
{
    m_highlightToday = on;
    m_calendar->setHighlightToday(on);
}

void CDateSelectWidget::onBtnTodayClicked()
{
    m_date = calendar::today();
    refreshDisplay();
}

void CDateSelectWidget::on_btnDate_clicked()
{
    // With highlighting on, the calendar opens with the current date selected. With it off,
    // signal_monthChanged is emitted after showing instead, so an owner can react to the opening.
    if (m_highlightToday)
        m_calendar->setSelectedDate(m_date);
    // The calendar is a window of its own: opened from a modal dialog (填报工时)
    // it would lie under the main window and take no click, the dialog
    // blocking every window not transient for it.
    stacking::keepAbove(m_calendar.get(), window());
    // Placed before it shows, so that it maps under the date it opens from.
    const int x = ui->widget_2->isVisibleTo(this) ? 80 : 0;
    m_calendar->move(mapToGlobal(QPoint(x, 35)));
    m_calendar->show();
    if (!m_highlightToday)
        emit signal_monthChanged(m_date);
}

// addMonths shortens a day the target month lacks: 31 March 2024 steps back to 29 February, and a
// step forward from there gives 29 March.
void CDateSelectWidget::onBtnFrontClicked()
{
    if (m_monthMode)
        m_date = m_date.addMonths(-1);
    else if (m_weekMode)
        m_date = m_date.addDays(-7);
    else
        m_date = m_date.addDays(-1);
    refreshDisplay();
}

void CDateSelectWidget::onBtnNextClicked()
{
    // Without a limit (or on it) the next button does nothing.
    if (!m_nextLimit.isValid() || !(m_date < m_nextLimit))
        return;
    if (m_monthMode)
        m_date = m_date.addMonths(1);
    else if (m_weekMode)
        m_date = m_date.addDays(7);
    else
        m_date = m_date.addDays(1);
    refreshDisplay();
}

void CDateSelectWidget::onSelectDate(const QDate &date)
{
    if (!date.isValid())
        return;
    // Week mode keeps the picked day itself; weekStart and weekEnd work out the range from it.
    m_date = date;
    refreshDisplay();
}

bool CDateSelectWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->datewidget && event->type() == QEvent::MouseButtonPress) {
        on_btnDate_clicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
