/*
 * Places a month calendar in the frame offered by the base class and turns a chosen day or month
 * into a requestDay call for the stored member.
 */
#include <company/hr/cgrgstjwidget.h>

#include <core/formathelpers.h>
#include <widgets/calendar/ccalendar.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QLayout>

CGrGstjWidget::CGrGstjWidget(QWidget *parent)
    : CWorkHourStatBase(true, parent)
    , m_calendar(new CCalendar(calendarFrame()))
{
    setObjectName(QStringLiteral("grgstjpage"));
    calendarFrame()->layout()->addWidget(m_calendar);
    m_calendar->setHideOnDeactivate(false);
    m_calendar->setHighlightToday(true);
    m_calendar->setClearDayMarks(false);
    m_calendar->setSelectColor(QColor(245, 72, 72));
    connect(m_calendar, &CCalendar::signal_selectDate, this, &CGrGstjWidget::onSelectDate);
    connect(m_calendar, &CCalendar::signal_monthChanged, this, &CGrGstjWidget::onMonthChanged);
}

void CGrGstjWidget::setMember(qint64 teamId, qint64 personId)
{
    // Both ids must be stored before onSelectDate runs, because it reads them for the request.
    m_companyId = teamId;
    m_personId = personId;
    avatar()->setUserId(personId);
    m_calendar->clearSelection();
    onSelectDate(serviceToday());
}

void CGrGstjWidget::onSelectDate(const QDate &date)
{
    requestDay(m_companyId, m_personId, date);
}

void CGrGstjWidget::onMonthChanged(const QDate &date)
{
    // A month change counts as choosing the date the calendar reports, so the day's figures follow
    // the month.
    onSelectDate(date);
}
