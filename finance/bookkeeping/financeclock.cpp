#include <finance/bookkeeping/financeclock.h>

namespace financeclock {

namespace {
    std::function<QDate()> & override()
    {
        static std::function<QDate()> fn;
        return fn;
    }
} // namespace

QDate today()
{
    return override() ? override()() : QDate::currentDate();
}

void setTodayForTesting(std::function<QDate()> today)
{
    override() = std::move(today);
}

} // namespace financeclock
