#include <company/teampages/teamcharts.h>

namespace teamcharts {

namespace {

    // Made on first use: registrations run during static initialisation.
    Chart &gantt()
    {
        static Chart chart;
        return chart;
    }

} // namespace

void setProjectsGantt(const Chart &chart)
{
    gantt() = chart;
}

const Chart &projectsGantt()
{
    return gantt();
}

} // namespace teamcharts
