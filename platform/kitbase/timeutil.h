// Time helpers of the IM kit: wall-clock time since the epoch, local time
// fields and a monotonic tick count. Safe from any thread.
#pragma once

#include <cstdint>

namespace kitbase {

struct LocalTimeFields
{
    int year = 0;
    int month = 0; // 1-12
    int dayOfMonth = 0; // 1-31
    int dayOfWeek = 0; // 0 Sunday - 6 Saturday
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

int64_t NowSeconds();
int64_t NowMilliseconds();
int64_t NowMicroseconds();
// Monotonic milliseconds for measuring spans; unrelated to the wall clock.
int64_t TickCountMs();
LocalTimeFields LocalTimeFromMilliseconds(int64_t msSinceEpoch);
LocalTimeFields LocalTimeNow();

} // namespace kitbase
