/*
 * Keeps a start time and a flag; isActive clears the flag itself once the time has run out.
 */
#include <core/timewindow.h>

#include <QDateTime>

TimeWindow::TimeWindow()
    : TimeWindow(QDateTime::currentMSecsSinceEpoch())
{
}

TimeWindow::TimeWindow(qint64 nowMs)
    : startTime(nowMs)
{
}

void TimeWindow::start()
{
    start(QDateTime::currentMSecsSinceEpoch());
}

void TimeWindow::start(qint64 nowMs)
{
    startTime = nowMs;
    active = true;
}

bool TimeWindow::isActive()
{
    return isActive(QDateTime::currentMSecsSinceEpoch());
}

bool TimeWindow::isActive(qint64 nowMs)
{
    if (!active)
        return false;
    const qint64 elapsed = nowMs - startTime;
    // Both ends count: started at 1000 with a length of 5000, the window is active at 6000 and
    // closed at 6001.
    if (elapsed >= 0 && elapsed <= length)
        return true;
    active = false;
    return false;
}
