/*
 * Gives windowopeners the two functions that open the plan statistics window and the plan dialog.
 * Each gets its window from ShowWidgetByName, fills it for the caller's ids and returns it, or
 * returns null when no window of the expected class comes back.
 */
#include <projects/pages/pagesopeners.h>

#include <projects/pages/cnewplanwidget.h>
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

QWidget *openPlanDialog(const ScheduleSummaryBo *group, qint64 ownerId, int ownerKind)
{
    auto *dialog
        = qobject_cast<CNewPlanWidget *>(ShowWidgetByName<CNewPlanWidget>(QStringLiteral("CNewPlanWidget")));
    if (!dialog)
        return nullptr;
    // A group means editing that group, and ownerKind is then not used; a null group starts a new
    // plan for the owner.
    if (group)
        dialog->prepareEdit(*group, ownerId);
    else
        dialog->prepareNew(ownerId, ownerKind);
    return dialog;
}

// The program links this library's objects whole (orv_link_main_pages), so
// this runs at its start.
const bool g_installed = (pagesopeners::install(), true);

} // namespace

void pagesopeners::install()
{
    windowopeners::setPlanStatistics(openPlanStatistics);
    windowopeners::setPlanDialog(openPlanDialog);
}
