// The tasks tab (the task tree and the task board) joins the project page
// when the program starts: the project page knows the tab only through its
// registry.
#include <projects/board/cprojectrwpage.h>
#include <projects/home/cprojectpagewidget.h>

namespace {

const bool g_registered = [] {
    CProjectPageWidget::registerTabPage(
        CProjectPageWidget::TaskTab, [](QWidget *parent) { return new CProjectRwPage(parent); });
    return true;
}();

} // namespace
