// Joins the IM people and team services to the program at start-up. The
// program's link names orv_im_services_installed (im/CMakeLists.txt), which
// keeps this object, and with it the installation, in the program.
#include <im/module/service/im_services.h>

extern "C" {
extern const bool orv_im_services_installed;
const bool orv_im_services_installed = (dvz_comp::InstallImServices(), true);
}
