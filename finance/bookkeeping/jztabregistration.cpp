// The bookkeeping tab joins the project page when the program starts: the
// project page knows the tab only through the tab contract.
#include <finance/bookkeeping/cprojectjzpage.h>
#include <projects/pagetabs/cprojecttabregistry.h>

namespace {

const bool g_registered = [] {
    CProjectTabRegistry::registerTabPage(
        CProjectTabRegistry::JzTab, [](QWidget *parent) { return new CProjectJzPage(parent); });
    return true;
}();

} // namespace
