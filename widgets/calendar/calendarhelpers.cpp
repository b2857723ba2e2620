/*
 * Computes month pages and draws the pop-up panel for the calendars. today() prefers the day held
 * by pinnedToday(), which setToday writes, and otherwise asks serviceToday(); the other date
 * functions keep no state.
 */
#include "calendarhelpers.h"

#include <core/formathelpers.h>
#include <platform/windowlooks/translucency.h>

#include <QPainter>
#include <QWidget>

#include <cmath>

namespace calendar {

namespace {
    QDate &pinnedToday()
    {
        // Starts invalid, which today() reads as no day pinned.
        static QDate day;
        return day;
    }
} // namespace

bool isLeapYear(int year)
{
    if (year % 100 != 0)
        return year % 4 == 0;
    // 1900 leaves 300 and is no leap year; 2000 leaves 0 and is one.
    return year % 400 == 0;
}

QList<int> monthLengths(int year)
{
    return {0, 31, 28 + (isLeapYear(year) ? 1 : 0), 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
}

QVector<GridDay> monthGrid(int year, int month)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {};
    QVector<GridDay> days;
    days.reserve(42);
    // With the 1st on a Wednesday (3) this goes back 2 days; on a Monday (1) it stays.
    const QDate start = first.addDays(1 - first.dayOfWeek());
    for (int k = 0; k < 42; ++k) {
        const QDate date = start.addDays(k);
        days.append({date, date.month() == month && date.year() == year});
    }
    return days;
}

QString weekdayText(int dayOfWeek)
{
    static const QString names[] = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
        QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("日")};
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return QString();
    return names[dayOfWeek - 1];
}

QDate today()
{
    return pinnedToday().isValid() ? pinnedToday() : serviceToday();
}

void setToday(const QDate &day)
{
    pinnedToday() = day;
}

void paintShadowPanel(QWidget *widget)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int w = widget->width();
    const int h = widget->height();
    if (!translucency::isTranslucent(widget)) {
        // An opaque window: the panel fills it, with a plain outline.
        painter.fillRect(widget->rect(), Qt::white);
        painter.setPen(QColor(200, 200, 200));
        // drawRect puts its right and bottom lines at x + width and y + height, so the full size
        // would push them outside the widget.
        painter.drawRect(widget->rect().adjusted(0, 0, -1, -1));
        return;
    }
    painter.fillRect(QRect(5, 5, w - 10, h - 10), Qt::white);
    QColor ring(200, 200, 200);
    for (int c = 0; c < 5; ++c) {
        ring.setAlpha(int(90 - 40 * std::sqrt(double(c))));
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        // Each step moves the ring out by 1 px on every side: from x = 5 at c = 0 to x = 1 at c =
        // 4.
        painter.drawRect(5 - c, 5 - c, w - 10 + 2 * c, h - 10 + 2 * c);
    }
}

} // namespace calendar
