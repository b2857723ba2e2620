// The Gantt charts join their hosts when the program starts: the project
// page knows its Gantt tab only through its tab registry, and the company's
// project statistics page knows its chart only through the workspace's chart
// slot (company/teampages/teamcharts.h; the company library does not link
// this one).
#include <company/teampages/teamcharts.h>
#include <projects/gantt/cprojectganttpage.h>
#include <projects/gantt/ctgantt.h>
#include <projects/pagetabs/cprojecttabregistry.h>

namespace {

const bool g_registered = [] {
    CProjectTabRegistry::registerTabPage(
        CProjectTabRegistry::GanttTab, [](QWidget *parent) { return new CProjectGanttPage(parent); });
    teamcharts::setProjectsGantt({[](QWidget *parent) -> QWidget * { return new CTGantt(parent); },
        [](QWidget *chart, qint64 companyId) {
            if (auto *gantt = qobject_cast<CTGantt *>(chart))
                gantt->setScope(companyId);
        },
        [](QWidget *chart) {
            if (auto *gantt = qobject_cast<CTGantt *>(chart))
                gantt->reloadData();
        }});
    return true;
}();

} // namespace
