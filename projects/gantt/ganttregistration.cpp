// The Gantt tab joins the project page when the program starts: the project
// page knows the tab only through its registry.
#include <projects/gantt/cprojectganttpage.h>
#include <projects/home/cprojectpagewidget.h>

namespace {

const bool g_registered = [] {
    CProjectPageWidget::registerTabPage(
        CProjectPageWidget::GanttTab, [](QWidget *parent) { return new CProjectGanttPage(parent); });
    return true;
}();

} // namespace
