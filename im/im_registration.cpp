// Joins the IM people and team services to the program at start-up (the
// program links this library whole, see im/CMakeLists.txt).
#include <im/module/service/im_services.h>

namespace {
const bool g_installed = (dvz_comp::InstallImServices(), true);
} // namespace
