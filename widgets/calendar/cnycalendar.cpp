/*
 * Offers twelve month buttons for the year held in m_year. A click runs through the signal mapper
 * to onChecked, which stores the first of that month in m_checkedDate and emits signal_checked;
 * the arrows change the year shown, not the chosen month. refreshMonthButtons enables all the
 * buttons, so applyMaximumDate, which only disables months, has to run after it.
 */
#include "cnycalendar.h"
#include "ui_cnycalendar.h"

#include <widgets/calendar/calendarhelpers.h>

#include <QSignalMapper>

CNYCalendar::CNYCalendar(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CNYCalendar)
{
    ui->setupUi(this);
    init();
}

CNYCalendar::~CNYCalendar()
{
    delete ui;
}

void CNYCalendar::init()
{
    m_mapper = new QSignalMapper(this);
    for (int m = 1; m <= 12; ++m) {
        QPushButton *button = monthButton(m);
        if (!button)
            continue;
        connect(button, &QPushButton::clicked, m_mapper, qOverload<>(&QSignalMapper::map));
        m_mapper->setMapping(button, m);
    }
    connect(m_mapper, &QSignalMapper::mappedInt, this, &CNYCalendar::onChecked);
    m_year = calendar::today().year();
    writeTitle();
    m_checkedDate = QDate();
}

QPushButton *CNYCalendar::monthButton(int month) const
{
    return findChild<QPushButton *>(QStringLiteral("Btn_%1").arg(month));
}

void CNYCalendar::writeTitle()
{
    ui->label_time->setText(QString::number(m_year));
}

void CNYCalendar::onChecked(int month)
{
    for (int i = 1; i <= 12; ++i) {
        QPushButton *button = monthButton(i);
        if (button)
            button->setChecked(i == month);
        if (i == month) {
            m_checkedDate = QDate(m_year, month, 1);
            // Emitted inside the loop: when May is picked, listeners run before buttons 6 to 12
            // have been unchecked.
            emit signal_checked(m_checkedDate);
        }
    }
}

void CNYCalendar::refreshMonthButtons()
{
    for (int i = 1; i <= 12; ++i) {
        if (QPushButton *button = monthButton(i)) {
            // The chosen month is shown as checked only in its own year, so paging from 2024 to
            // 2025 clears the mark and paging back restores it.
            button->setChecked(
                m_checkedDate.isValid() && i == m_checkedDate.month() && m_checkedDate.year() == m_year);
            button->setEnabled(true);
        }
    }
}

void CNYCalendar::on_lastMouth_clicked()
{
    --m_year;
    writeTitle();
    refreshMonthButtons();
    ui->nextMouth->setEnabled(true);
}

void CNYCalendar::on_nextMouth_clicked()
{
    ++m_year;
    writeTitle();
    refreshMonthButtons();
    if (m_hasMaxDate)
        applyMaximumDate();
}

// Unlike a click, this emits no signal_checked and keeps the day of the date given. An invalid
// date changes nothing.
void CNYCalendar::setDate(const QDate &date)
{
    if (!date.isValid())
        return;
    m_checkedDate = date;
    m_year = date.year();
    writeTitle();
    for (int i = 1; i <= 12; ++i) {
        if (QPushButton *button = monthButton(i)) {
            button->setChecked(i == date.month());
            button->setEnabled(true);
        }
    }
    if (m_hasMaxDate)
        applyMaximumDate();
}

void CNYCalendar::setMaximumDate(const QDate &date)
{
    m_maxDate = date;
    m_hasMaxDate = true;
    applyMaximumDate();
}

void CNYCalendar::applyMaximumDate()
{
    if (m_year == m_maxDate.year()) {
        // A maximum in May 2024 disables buttons 6 to 12 in 2024; one in December starts at 13 and
        // disables none.
        for (int i = m_maxDate.month() + 1; i <= 12; ++i) {
            if (QPushButton *button = monthButton(i))
                button->setEnabled(false);
        }
        ui->nextMouth->setEnabled(false);
    } else {
        ui->nextMouth->setEnabled(true);
    }
}
