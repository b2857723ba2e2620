/*
 * Shows a month by writing dates and styles into 42 cells that the form names. fillGrid sets what
 * each cell is; fillMonth, showMonth and markMonth then decide how it looks, and a week band is
 * painted after that because it builds on the selected cell. m_year and m_month are the month on
 * show, and a click's date is made from them, so they must match the grid. A click goes from the
 * cell to onSelectDate and out as signal_selectDate, while m_selectedDate changes only in
 * setSelectedDate.
 */
#include "ccalendar.h"
#include "ui_ccalendar.h"

#include <platform/windowlooks/translucency.h>
#include <widgets/calendar/calendarhelpers.h>
#include <widgets/calendar/ccalitem.h>
#include <widgets/calendar/cnavitem.h>
#include <widgets/popupdismissal.h>

#include <QEvent>
#include <QRegularExpression>
#include <QWheelEvent>

CCalendar::CCalendar(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CCalendar)
{
    ui->setupUi(this);
    // Building the form connects the arrow slots by name, possibly to the
    // month picker's arrows of the same names. The calendar's own arrows are
    // connected here, once each, and nothing else reaches those slots.
    for (QPushButton *arrow :
        findChildren<QPushButton *>(QRegularExpression(QStringLiteral("^(last|next)Mouth$"))))
        disconnect(arrow, &QPushButton::clicked, this, nullptr);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint | Qt::WindowStaysOnTopHint);
    translucency::makeTranslucent(this);
    new PopupOutsideWatch(this, [this] { return m_hideOnDeactivate; });
    init();
    setCompactCells(true);
}

CCalendar::~CCalendar()
{
    delete ui;
}

// Called once, from the constructor: another call would connect the cells and arrows again, and
// one click would act twice.
void CCalendar::init()
{
    const QDate today = calendar::today();
    m_year = today.year();
    m_month = today.month();
    fillMonth(m_year, m_month);
    writeTitle();
    for (int k = 1; k <= 42; ++k) {
        if (CCalItem *item = cell(k))
            connect(item, &CCalItem::signal_select, this, &CCalendar::onSelectDate);
    }
    ui->widget_5->hide();
    m_monthMode = false;
    ui->stackedWidget->setCurrentIndex(0);
    ui->widget_ny->hide();
    ui->widget->show();
    connect(ui->widget_ny, &CNYCalendar::signal_checked, this, &CCalendar::signal_selectDate);
    connect(ui->lastMouth, &QPushButton::clicked, this, &CCalendar::on_lastMouth_clicked);
    connect(ui->nextMouth, &QPushButton::clicked, this, &CCalendar::on_nextMouth_clicked);
}

// Finds label_1 to label_42 by object name, so renaming them in the form breaks the grid. The
// result can be null, and callers skip such a cell.
CCalItem *CCalendar::cell(int index) const
{
    return ui->widget_3->findChild<CCalItem *>(QStringLiteral("label_%1").arg(index));
}

QWidget *CCalendar::row(int index) const
{
    return ui->widget_3->findChild<QWidget *>(QStringLiteral("widget_%1").arg(index));
}

bool CCalendar::isLeapYear(int year)
{
    return calendar::isLeapYear(year);
}

bool CCalendar::isDateAllowed(const QDate &date) const
{
    return !m_hasMaxDate || date <= m_maxDate;
}

void CCalendar::writeTitle()
{
    ui->label_time->setText(QStringLiteral("%1年%2月").arg(m_year).arg(m_month));
}

// Sets content, not looks; the callers restyle the cells. A month that does not exist gives no
// days and leaves the grid as it was.
void CCalendar::fillGrid(int year, int month)
{
    const QVector<calendar::GridDay> days = calendar::monthGrid(year, month);
    for (int k = 1; k <= days.size(); ++k) {
        const calendar::GridDay &day = days.at(k - 1);
        // A day of the month past the maximum carries no date: nothing can
        // pick or mark it.
        const bool enabled = day.inMonth && isDateAllowed(day.date);
        CCalItem *item = cell(k);
        if (!item)
            continue;
        // With 20 May as the maximum, 21 May gets a null date, while 1 June in the same grid keeps
        // its date; both are disabled.
        item->setDate(day.inMonth && !enabled ? QDate() : day.date);
        item->setDayText(QString::number(day.date.day()));
        item->setEnabled(enabled);
        // A lock left from an earlier marked month would keep the cell from being filled when
        // selected.
        item->setLocked(false);
    }
}

void CCalendar::fillMonth(int year, int month)
{
    fillGrid(year, month);
    if (m_clearDayMarks) {
        for (int k = 1; k <= 42; ++k) {
            if (CCalItem *item = cell(k))
                item->resetStyle(false, false);
        }
    }
    // Clearing must come first, or it would wipe the band painted next.
    clearWeekRows();
    if (m_weekMode)
        paintSelectedWeek();
}

// Fills the grid and restyles it around the selected date. keepStyles has an effect only after
// setClearDayMarks(false): the other cells then keep their look.
void CCalendar::showMonth(int year, int month, const QDate &selected, bool keepStyles)
{
    fillGrid(year, month);
    for (int k = 1; k <= 42; ++k) {
        CCalItem *item = cell(k);
        if (!item)
            continue;
        // The enabled test keeps a neighbouring month's copy of the date from being selected. It
        // also matters while no date is selected: a null date equals the null date of days past
        // the maximum.
        if (item->date() == selected && item->isEnabled()) {
            if (m_highlightToday)
                item->resetStyle(true, false);
            else if (!item->isSelected())
                item->resetStyle(false, true);
        } else if (!keepStyles || m_clearDayMarks) {
            item->resetStyle(false, true);
        }
    }
    clearWeekRows();
    if (m_weekMode)
        paintSelectedWeek();
}

void CCalendar::markMonth(int year, int month, const QList<QDate> &dates, const QColor &color)
{
    fillGrid(year, month);
    // Two entries of one colour: the one added first decides the mark type.
    int type = 0;
    for (int i = 0; i < ui->horizontalLayout_10->count(); ++i) {
        auto *entry = qobject_cast<CNavItem *>(ui->horizontalLayout_10->itemAt(i)->widget());
        if (entry && m_colorByNavItem.value(entry) == color) {
            type = entry->type();
            break;
        }
    }
    for (int k = 1; k <= 42; ++k) {
        CCalItem *item = cell(k);
        if (!item)
            continue;
        // Neighbouring months' days carry dates as well, so they can be marked too.
        if (item->date().isValid() && dates.contains(item->date())) {
            item->setMark(true, color, type);
            // Type 1 colours the number itself; the lock keeps a later selection from painting
            // over that colour.
            item->setLocked(type == 1);
        } else if (m_clearDayMarks) {
            item->resetStyle(false, false);
            item->setLocked(false);
        }
    }
    if (m_highlightToday)
        selectTodayIfNoneSelected();
}

void CCalendar::selectTodayIfNoneSelected()
{
    for (int k = 1; k <= 42; ++k) {
        CCalItem *item = cell(k);
        if (item && item->isSelected())
            return;
    }
    const QDate today = calendar::today();
    for (int k = 1; k <= 42; ++k) {
        CCalItem *item = cell(k);
        if (item && item->date() == today) {
            item->resetStyle(true, true);
            return;
        }
    }
}

void CCalendar::clearWeekRows()
{
    for (int r = 6; r <= 11; ++r) {
        if (QWidget *w = row(r))
            w->setStyleSheet(
                QStringLiteral("QWidget#widget_%1{background-color: rgb(255, 255, 255);border: 1px solid "
                               "#ffffff;border-radius: 15px;}")
                    .arg(r));
    }
}

void CCalendar::paintSelectedWeek()
{
    int r = -1;
    for (int k = 1; k <= 42; ++k) {
        CCalItem *item = cell(k);
        if (item && item->isSelected()) {
            // Cell 17 gives r = 2: row widget_8, cells 15 to 21, with 15 and 21 as the ends.
            r = (k - 1) / 7;
            break;
        }
    }
    if (r < 0)
        return;
    if (QWidget *w = row(r + 6))
        w->setStyleSheet(
            QStringLiteral("QWidget#widget_%1{background-color: rgb(116, 186, 255);border: 1px solid "
                           "#ffffff;border-radius: 15px;}")
                .arg(r + 6));
    for (int k = 7 * r + 1; k <= 7 * r + 7; ++k) {
        if (CCalItem *item = cell(k))
            item->setWeekFill(true);
    }
    // The ends come second because setWeekEnd replaces the style setWeekFill has just given them.
    for (int k : {7 * r + 1, 7 * r + 7}) {
        if (CCalItem *item = cell(k))
            item->setWeekEnd();
    }
}

// Compares months only: with a maximum in May 2024 the arrow works in April and is off in May. The
// days past the maximum are left to fillGrid.
void CCalendar::updateNextButton()
{
    if (!m_hasMaxDate)
        return;
    ui->nextMouth->setEnabled(
        m_year < m_maxDate.year() || (m_year == m_maxDate.year() && m_month < m_maxDate.month()));
}

// The two maps serve two lookups: setMarkedDates finds the colour by kind, and markMonth finds the
// entry, and so the type, by colour.
void CCalendar::addNavItem(const QColor &color, const QString &text, int kind, int type)
{
    ui->widget_5->show();
    auto *item = new CNavItem(ui->widget_12);
    item->setInfo(color, text, type);
    ui->horizontalLayout_10->addWidget(item);
    m_colorByKind[kind] = color;
    m_colorByNavItem[item] = color;
}

void CCalendar::setMarkedDates(const QList<QDate> &dates, int kind)
{
    // An empty list names no month to show: nothing to do.
    if (dates.isEmpty())
        return;
    // The kind must have been added by addNavItem; otherwise nothing changes.
    if (!m_colorByKind.contains(kind))
        return;
    const QColor color = m_colorByKind.value(kind);
    const QDate first = dates.first();
    if (!first.isValid())
        return;
    markMonth(first.year(), first.month(), dates, color);
    m_year = first.year();
    m_month = first.month();
    writeTitle();
}

// Leaves the dot tags and m_selectedDate alone, so a later showMonth can select the same date
// again.
void CCalendar::clearSelection()
{
    for (int k = 1; k <= 42; ++k) {
        if (CCalItem *item = cell(k))
            item->resetStyle(false, false);
    }
}

void CCalendar::setCompactCells(bool compact)
{
    for (int k = 1; k <= 42; ++k) {
        if (CCalItem *item = cell(k))
            item->setCompact(compact);
    }
}

// In month mode the date goes to the month picker and the day grid is left untouched. On the day
// page no signal is sent, so an owner can call this while handling signal_selectDate.
void CCalendar::setSelectedDate(const QDate &date)
{
    if (m_monthMode) {
        ui->widget_ny->setDate(date);
        return;
    }
    if (!date.isValid())
        return;
    m_selectedDate = date;
    m_year = date.year();
    m_month = date.month();
    showMonth(m_year, m_month, date, true);
    writeTitle();
    updateNextButton();
}

void CCalendar::setMaximumDate(const QDate &date)
{
    m_maxDate = date;
    m_hasMaxDate = true;
    updateNextButton();
    ui->widget_ny->setMaximumDate(date);
}

void CCalendar::setMonthMode(bool on)
{
    m_monthMode = on;
    if (on) {
        ui->stackedWidget->setCurrentIndex(1);
        ui->widget->hide();
        ui->widget_ny->show();
    } else {
        ui->stackedWidget->setCurrentIndex(0);
        ui->widget_ny->hide();
        ui->widget->show();
    }
}

void CCalendar::setWeekMode(bool on)
{
    m_weekMode = on;
    if (on)
        paintSelectedWeek();
}

void CCalendar::setSelectColor(const QColor &color)
{
    for (int k = 1; k <= 42; ++k) {
        if (CCalItem *item = cell(k))
            item->setSelectColor(color);
    }
}

void CCalendar::setResizable()
{
    ui->verticalLayout_3->setSizeConstraint(QLayout::SetDefaultConstraint);
    ui->verticalLayout_2->setSizeConstraint(QLayout::SetDefaultConstraint);
}

void CCalendar::setLegendMaximumWidth(int width)
{
    ui->widget_5->setMaximumWidth(width);
}

void CCalendar::on_lastMouth_clicked()
{
    if (--m_month < 1) {
        m_month = 12;
        --m_year;
    }
    showMonth(m_year, m_month, m_selectedDate, false);
    writeTitle();
    // Sent after the grid is refilled, so that marks an owner sets in its handler are not
    // overwritten.
    emit signal_monthChanged(QDate(m_year, m_month, 1));
    updateNextButton();
}

void CCalendar::on_nextMouth_clicked()
{
    if (++m_month > 12) {
        m_month = 1;
        ++m_year;
    }
    showMonth(m_year, m_month, m_selectedDate, false);
    writeTitle();
    emit signal_monthChanged(QDate(m_year, m_month, 1));
    updateNextButton();
}

// Moves the selection to the clicked cell. sender() names that cell, so this works only when
// reached through a cell's signal.
void CCalendar::onSelectDate(bool selected)
{
    auto *clicked = qobject_cast<CCalItem *>(sender());
    if (!clicked)
        return;
    for (int k = 1; k <= 42; ++k) {
        CCalItem *item = cell(k);
        if (!item)
            continue;
        if (item == clicked) {
            // The label has already toggled itself, so a second click arrives as false; selecting
            // again keeps the day picked.
            if (!selected)
                item->resetStyle(true, false);
        } else if (!item->isMarkedOrLocked()) {
            item->resetStyle(false, false);
        }
    }
    clearWeekRows();
    if (m_weekMode)
        paintSelectedWeek();
    // The shown month fits because cells of other months are disabled and get no clicks.
    emit signal_selectDate(QDate(m_year, m_month, clicked->dayNumber()));
}

bool CCalendar::event(QEvent *event)
{
    // A pop-up calendar goes when the person turns elsewhere or presses
    // Escape; one laid into a page stays.
    if (m_hideOnDeactivate && dismissesPopup(event))
        hide();
    return QWidget::event(event);
}

void CCalendar::wheelEvent(QWheelEvent *event)
{
    // Scrolling up goes to the previous month. Forward turns need the arrow enabled, so the wheel
    // stops at the maximum as well.
    if (event->angleDelta().y() > 0)
        on_lastMouth_clicked();
    else if (ui->nextMouth->isEnabled())
        on_nextMouth_clicked();
}

void CCalendar::paintEvent(QPaintEvent *)
{
    calendar::paintShadowPanel(this);
}
