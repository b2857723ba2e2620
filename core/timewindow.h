// A throttle window: an action runs only while the window is not active and
// starts it when it runs, so it runs at most once per window length.
//
// Times are milliseconds since the epoch. The operations without a time read
// the clock; those with one let callers and tests pass the time. A window
// belongs to one object on one thread and takes no lock.
#pragma once

#include <QtGlobal>

struct TimeWindow
{
    TimeWindow();
    explicit TimeWindow(qint64 nowMs);

    // Opens the window at the current time.
    void start();
    void start(qint64 nowMs);

    // True while the window runs: at most `length` ms after its start. Past
    // that the window closes and stays closed until started again. A clock
    // set back before the start also closes it, so a click is not blocked
    // until the clock catches up.
    bool isActive();
    bool isActive(qint64 nowMs);

    void stop() { active = false; }

    qint64 startTime;
    bool active = false;
    qint64 length = 5000;
};
