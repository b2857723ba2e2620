// Small pieces shared by the calendars and date selectors: the month lengths
// of the Gregorian calendar, the weekday characters, the pop-up panel with its
// soft shadow, and the calendars' notion of "today".
//
// "Today" is read through calendarToday() so that a test can pin it to a
// fixed day (setCalendarToday); in the client it is always the system date.
// GUI thread only.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVector>

class QWidget;

namespace calendar {

// Divisible by 4 and not by 100, or divisible by 400.
bool isLeapYear(int year);

// 13 entries: index 0 holds 0, indexes 1 to 12 hold January to December.
QList<int> monthLengths(int year);

// One cell of a month's page.
struct GridDay
{
    QDate date;
    bool inMonth = false; // false for the neighbouring months' days
};

// The six weeks a month's page shows, Monday first: 42 days from the Monday
// on or before the 1st, the days of the months before and after around the
// month's own. Empty for a month that does not exist.
QVector<GridDay> monthGrid(int year, int month);

// "一" for Monday (1) to "日" for Sunday (7); empty outside 1 to 7.
QString weekdayText(int dayOfWeek);

// The service's today (see serviceToday()), or the day pinned by setToday.
QDate today();

// Pins today() to a day; an invalid date goes back to the service's today.
void setToday(const QDate &day);

// White body inset 5 px and five 1 px rings of rgb(200, 200, 200) in that
// margin, alpha 90, 50, 33, 20, 10 from the inside out. Where windows cannot
// be translucent (translucency.h) the body fills the widget, with a plain
// outline.
void paintShadowPanel(QWidget *widget);

} // namespace calendar
