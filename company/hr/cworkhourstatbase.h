// The work-hour statistics of one member in one company, shared by the
// user's own page of the HR analysis page (CTeamWDGSPage) and the panel of
// the member work-hour dialog (CGrGstjWidget): the request of a day, the
// reply check and the labels (accumulated, day, month, change against the
// previous month) with the day and month badges. The subclass puts its
// calendar into calendarFrame() and calls requestDay.
//
// Only the reply to the latest request is taken: its tag (the request's
// parameters without the token) names company, member and day, so two quick
// day choices answered out of order leave the labels on the day the badges
// show. The labels are written once, later, while the widget is visible.
//
// GUI thread only.
#pragma once

#include <core/records/statisticsrecords.h>

#include <QDate>
#include <QVariantMap>
#include <QWidget>

class CLabel;
class DeferredWork;
class QHBoxLayout;
class QLabel;

class CWorkHourStatBase : public QWidget
{
    Q_OBJECT
public:
    enum Value { Total, TotalOvertime, Day, DayOvertime, Month, MonthOvertime, Ratio, ValueCount };

    // "%1小时" with one decimal.
    static QString hoursText(float hours);
    // The day's hours; "未填写" when exactly 0.
    static QString dayHoursText(float hours);
    // "↑%1%" above 0, else "↓%1%" of the negated ratio, two decimals.
    static QString ratioText(float ratio);
    // The day as the service takes it: midnight at +0800.
    static QString dayText(const QDate &date);

    QLabel *valueLabel(Value value) const { return m_values[value]; }
    QLabel *dayBadge() const { return m_dayBadge; }
    QLabel *monthBadge() const { return m_monthBadge; }
    CLabel *avatar() const { return m_avatar; }
    const WorkHourStatBean &statistics() const { return m_stat; }

protected:
    // `compact` picks the dialog panel's looks (grey, smaller values).
    CWorkHourStatBase(bool compact, QWidget *parent);

    // The left column's frame; the subclass lays its calendar into it.
    QWidget *calendarFrame() const { return m_calendarFrame; }

    // Asks for the member's statistics of the day and sets the badges.
    void requestDay(qint64 companyId, qint64 personId, const QDate &date);

private slots:
    void onResponseGetTdcyGstj(const QVariantMap &asked, bool ok, const WorkHourStatBean &totals);

private:
    QWidget *buildStatistics(bool compact);
    QLabel *addValue(QHBoxLayout *row, Value value, const QString &title, int valuePx);
    void writeLabels();

    QWidget *m_calendarFrame = nullptr;
    CLabel *m_avatar = nullptr;
    QLabel *m_dayBadge = nullptr;
    QLabel *m_monthBadge = nullptr;
    QLabel *m_values[ValueCount] = {};
    QVariantMap m_asked;
    WorkHourStatBean m_stat;
    DeferredWork *m_draw;
};
