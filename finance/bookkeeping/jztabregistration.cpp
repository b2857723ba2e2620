// The bookkeeping tab joins the project page when the program starts: the
// project page knows the tab only through its registry.
#include <finance/bookkeeping/cprojectjzpage.h>
#include <projects/home/cprojectpagewidget.h>

namespace {

const bool g_registered = [] {
    CProjectPageWidget::registerTabPage(
        CProjectPageWidget::JzTab, [](QWidget *parent) { return new CProjectJzPage(parent); });
    return true;
}();

} // namespace
