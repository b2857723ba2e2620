/*
 * Passes the request to destroy all IM windows on to the window registry, through one shared,
 * stateless object.
 */
#include <app/imhost/imframe/util/windows_controller.h>

#include <app/imhost/imframe/util/windows_manager.h>

namespace dvz_ui {

WindowsController *WindowsController::GetInstance()
{
    static WindowsController instance;
    return &instance;
}

void WindowsController::DestroyAllWindows()
{
    dvz_comp::WindowsManager::GetInstance()->DestroyWindows();
}

} // namespace dvz_ui
