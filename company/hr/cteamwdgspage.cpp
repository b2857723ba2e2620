/*
 * Routes each activation and both calendar signals through onSelectDate, so one requestDay call
 * for the current user, teamId and the date serves day choices and month changes alike. setTeamId
 * stores the id without asking for figures, so it has to come before activate for the page to open
 * on that company.
 */
#include <company/hr/cteamwdgspage.h>

#include <core/formathelpers.h>
#include <core/records/taskbo.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <widgets/calendar/cnewcalender.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QLayout>

CTeamWDGSPage::CTeamWDGSPage(QWidget *parent)
    : CWorkHourStatBase(false, parent)
    , m_calendar(new CNewCalender(calendarFrame()))
{
    setObjectName(QStringLiteral("wdgspage"));
    calendarFrame()->layout()->addWidget(m_calendar);
    m_calendar->setHideOnDeactivate(false);
    m_calendar->resetToCurrentMonth(true);
    m_calendar->setSelectColor(QColor(245, 72, 72));
    connect(m_calendar, &CNewCalender::signal_selectDate, this, &CTeamWDGSPage::onSelectDate);
    connect(m_calendar, &CNewCalender::signal_monthChanged, this, &CTeamWDGSPage::onMonthChanged);
}

void CTeamWDGSPage::setTeamId(qint64 id)
{
    if (id == teamId)
        return;
    TaskBo company;
    // An id the lookup does not find leaves the previous teamId, and so the previous company, in
    // use.
    if (CTeamManager::instance()->teamById(company, id))
        teamId = id;
}

void CTeamWDGSPage::activate()
{
    avatar()->setUserId(CUserManager::instance()->currentUserId());
    m_calendar->resetToCurrentMonth(true);
    onSelectDate(serviceToday());
}

void CTeamWDGSPage::onSelectDate(const QDate &date)
{
    requestDay(teamId, CUserManager::instance()->currentUserId(), date);
}

void CTeamWDGSPage::onMonthChanged(const QDate &date)
{
    onSelectDate(date);
}
