/*
 * Reads the system clock for wall time and the steady clock for spans, and splits a millisecond
 * timestamp into local calendar fields. The seconds and local-now readings both derive from
 * NowMilliseconds, so they follow the same clock.
 */
#include <platform/kitbase/timeutil.h>

#include <chrono>
#include <ctime>

namespace kitbase {

int64_t NowSeconds()
{
    return NowMilliseconds() / 1000;
}

int64_t NowMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t NowMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t TickCountMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

LocalTimeFields LocalTimeFromMilliseconds(int64_t msSinceEpoch)
{
    int64_t seconds = msSinceEpoch / 1000;
    int64_t millis = msSinceEpoch % 1000;
    // Integer division truncates toward zero, so a time before the epoch needs a borrow: -1500
    // gives -1 and -500, which become -2 seconds and 500 ms, keeping millis within 0-999.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts {};
    localtime_r(&t, &parts);
    LocalTimeFields fields;
    fields.year = parts.tm_year + 1900;
    fields.month = parts.tm_mon + 1;
    fields.dayOfMonth = parts.tm_mday;
    fields.dayOfWeek = parts.tm_wday;
    fields.hour = parts.tm_hour;
    fields.minute = parts.tm_min;
    fields.second = parts.tm_sec;
    fields.millisecond = static_cast<int>(millis);
    return fields;
}

LocalTimeFields LocalTimeNow()
{
    return LocalTimeFromMilliseconds(NowMilliseconds());
}

} // namespace kitbase
