/*
 * Lays the days of one month over 42 labels and moves the selection among them. m_year and m_month
 * say which month is shown; the arrow slots change them, and monthTurned then refills the grid,
 * rewrites the title, updates the next arrow and emits signal_monthChanged. A press on a label
 * arrives in onSelectDate, which settles the selection and turns the day number into a full date.
 */
#include "cnewcalender.h"
#include "ui_cnewcalender.h"

#include <widgets/calendar/calendarhelpers.h>
#include <widgets/calendar/ccallabel.h>
#include <widgets/popupdismissal.h>

#include <QEvent>

CNewCalender::CNewCalender(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CNewCalender)
{
    ui->setupUi(this);
    // The lambda reads the flag when it is called, so setHideOnDeactivate also works after
    // construction.
    new PopupOutsideWatch(this, [this] { return m_hideOnDeactivate; });
    const QDate today = calendar::today();
    m_year = today.year();
    m_month = today.month();
    fillMonth(m_year, m_month);
    writeTitle();
    for (int k = 1; k <= 42; ++k) {
        if (CCalLabel *label = cell(k)) {
            label->setRadius(20);
            connect(label, &CCalLabel::signal_select, this, &CNewCalender::onSelectDate);
        }
    }
}

CNewCalender::~CNewCalender()
{
    delete ui;
}

// Relies on the form naming its labels label_1 to label_42; a missing one gives null, which the
// callers skip.
CCalLabel *CNewCalender::cell(int index) const
{
    return findChild<CCalLabel *>(QStringLiteral("label_%1").arg(index));
}

void CNewCalender::writeTitle()
{
    ui->label_time->setText(QStringLiteral("%1年%2月").arg(m_year).arg(m_month));
}

// m_year and m_month stay as they are, and onSelectDate builds its dates from them, so the
// arguments should name the shown month. Days outside the month are disabled and take no press,
// which keeps a pressed number valid for that month.
void CNewCalender::fillMonth(int year, int month)
{
    const QDate today = calendar::today();
    const QVector<calendar::GridDay> days = calendar::monthGrid(year, month);
    for (int k = 1; k <= days.size(); ++k) {
        const QDate date = days.at(k - 1).date;
        const bool enabled = days.at(k - 1).inMonth && (!m_hasMaxDate || isNotAfterMaximumDate(date));
        CCalLabel *label = cell(k);
        if (!label)
            continue;
        label->setText(QString::number(date.day()));
        label->setRadius(20);
        label->setEnabled(enabled);
        label->setSelected(false);
        label->setLocked(false);
        if (date == today && m_highlightToday)
            label->setSelected(true);
    }
}

void CNewCalender::resetToCurrentMonth(bool highlightToday)
{
    m_highlightToday = highlightToday;
    const QDate today = calendar::today();
    m_year = today.year();
    m_month = today.month();
    fillMonth(m_year, m_month);
    writeTitle();
    updateNextButton();
}

void CNewCalender::setSelectColor(const QColor &color)
{
    for (int k = 1; k <= 42; ++k) {
        if (CCalLabel *label = cell(k))
            label->setColor(color);
    }
}

void CNewCalender::setMaximumDate(const QDate &date)
{
    m_maxDate = date;
    m_hasMaxDate = true;
    updateNextButton();
}

bool CNewCalender::isNotAfterMaximumDate(const QDate &date) const
{
    return date <= m_maxDate;
}

void CNewCalender::updateNextButton()
{
    if (!m_hasMaxDate)
        return;
    // With a maximum of 10 May 2024 the arrow works in April 2024 and in December 2023, and is off
    // from May 2024 on.
    const bool before
        = m_year < m_maxDate.year() || (m_year == m_maxDate.year() && m_month < m_maxDate.month());
    ui->nextMouth->setEnabled(before);
}

void CNewCalender::monthTurned()
{
    fillMonth(m_year, m_month);
    writeTitle();
    updateNextButton();
    emit signal_monthChanged(QDate(m_year, m_month, 1));
}

void CNewCalender::on_lastMouth_clicked()
{
    if (--m_month < 1) {
        m_month = 12;
        --m_year;
    }
    monthTurned();
}

void CNewCalender::on_nextMouth_clicked()
{
    if (++m_month > 12) {
        m_month = 1;
        ++m_year;
    }
    monthTurned();
}

void CNewCalender::onSelectDate(bool selected)
{
    auto *pressed = qobject_cast<CCalLabel *>(sender());
    if (!pressed)
        return;
    for (int k = 1; k <= 42; ++k) {
        CCalLabel *label = cell(k);
        if (!label)
            continue;
        // The pressed label has already flipped its own flag, so a second press on the selected
        // day arrives as false and is turned back on; the date is reported again.
        if (label != pressed)
            label->setSelected(false);
        else if (!selected)
            label->setSelected(true);
    }
    emit signal_selectDate(QDate(m_year, m_month, pressed->dayNumber()));
}

bool CNewCalender::event(QEvent *event)
{
    // A pop-up calendar goes when the person turns elsewhere or presses
    // Escape; one laid into a page stays.
    if (m_hideOnDeactivate && dismissesPopup(event))
        hide();
    return QWidget::event(event);
}

void CNewCalender::paintEvent(QPaintEvent *)
{
    calendar::paintShadowPanel(this);
}
