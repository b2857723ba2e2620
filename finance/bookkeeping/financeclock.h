// Today's date as the bookkeeping pages see it (the latest date an entry or a
// filter may take): the service's today, the day a claim made now is kept
// on. Tests set a fixed day; the program reads the clock.
#pragma once

#include <QDate>

#include <functional>

namespace financeclock {

QDate today();
// An empty function restores the system clock.
void setTodayForTesting(std::function<QDate()> today);

} // namespace financeclock
