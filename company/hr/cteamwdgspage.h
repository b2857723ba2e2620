// The logged-in user's own work hours in the current company: tab 1 of the
// HR analysis page for members who do not administer the company. A month
// calendar chooses the day; the statistics are CWorkHourStatBase's.
//
// GUI thread only.
#pragma once

#include <company/hr/cworkhourstatbase.h>
#include <company/teampages/iteampage.h>

class CNewCalender;

class CTeamWDGSPage : public CWorkHourStatBase, public ITeamPage
{
    Q_OBJECT
public:
    explicit CTeamWDGSPage(QWidget *parent = nullptr);

    void activate() override;
    // Takes the company only when the company cache knows it.
    void setTeamId(qint64 id) override;

    CNewCalender *calendar() const { return m_calendar; }

public slots:
    void onSelectDate(const QDate &date);
    void onMonthChanged(const QDate &date);

private:
    CNewCalender *m_calendar;
};
