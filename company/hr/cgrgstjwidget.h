// The first page of the member work-hour dialog: one member's work hours
// (accumulated, of a day and of its month) with a month calendar to choose
// the day. The statistics are CWorkHourStatBase's, for the member given by
// setMember.
//
// GUI thread only.
#pragma once

#include <company/hr/cworkhourstatbase.h>

class CCalendar;

class CGrGstjWidget : public CWorkHourStatBase
{
    Q_OBJECT
public:
    explicit CGrGstjWidget(QWidget *parent = nullptr);

    // Shows the member and asks for today's statistics.
    void setMember(qint64 teamId, qint64 personId);

    CCalendar *calendar() const { return m_calendar; }
    qint64 companyId() const { return m_companyId; }
    qint64 personId() const { return m_personId; }

public slots:
    void onSelectDate(const QDate &date);
    void onMonthChanged(const QDate &date);

private:
    CCalendar *m_calendar;
    qint64 m_companyId = 0;
    qint64 m_personId = 0;
};
