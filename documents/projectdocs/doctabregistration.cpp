// The documents tab joins the project page when the program starts: the
// project page knows its tabs only through the tab contract.
#include <documents/projectdocs/cprojectdocpage.h>
#include <projects/pagetabs/cprojecttabregistry.h>

namespace {

const bool g_registered = [] {
    CProjectTabRegistry::registerTabPage(
        CProjectTabRegistry::DocTab, [](QWidget *parent) { return new CProjectDocPage(parent); });
    return true;
}();

} // namespace
