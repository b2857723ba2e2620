/*
 * Answers with the service's today unless a function has been set, which is then called anew each
 * time.
 */
#include <finance/bookkeeping/financeclock.h>

#include <core/formathelpers.h>

namespace financeclock {

namespace {
    // A static inside the function exists from its first use, so callers do not depend on
    // initialisation order across files.
    std::function<QDate()> & override()
    {
        static std::function<QDate()> fn;
        return fn;
    }
} // namespace

QDate today()
{
    return override() ? override()() : serviceToday();
}

void setTodayForTesting(std::function<QDate()> today)
{
    override() = std::move(today);
}

} // namespace financeclock
