// The tasks tab (the task tree and the task board) joins the project page
// when the program starts: the project page knows the tab only through the
// tab contract.
#include <projects/board/cprojectrwpage.h>
#include <projects/pagetabs/cprojecttabregistry.h>

namespace {

const bool g_registered = [] {
    CProjectTabRegistry::registerTabPage(
        CProjectTabRegistry::TaskTab, [](QWidget *parent) { return new CProjectRwPage(parent); });
    return true;
}();

} // namespace
