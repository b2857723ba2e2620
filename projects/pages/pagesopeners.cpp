#include <projects/pages/pagesopeners.h>

#include <projects/pages/cplanstatistics.h>

#include <app/mainpages/windowopeners.h>
#include <widgets/showwidgetbyname.h>

namespace {

QWidget *openPlanStatistics(qint64 summaryId)
{
    auto *statistics = qobject_cast<CPlanStatistics *>(
        ShowWidgetByName<CPlanStatistics>(QStringLiteral("CPlanStatistics"), QStringLiteral("成员管理")));
    if (!statistics)
        return nullptr;
    statistics->showSummary(summaryId);
    statistics->centerOnParent();
    return statistics;
}

// The program links this library's objects whole (orv_link_main_pages), so
// this runs at its start.
const bool g_installed = (pagesopeners::install(), true);

} // namespace

void pagesopeners::install()
{
    windowopeners::setPlanStatistics(openPlanStatistics);
}
