// dvz_ui::WindowsController: the facade through which code outside the IM
// kit (the quit routine, app/startup/messagingside.cpp) closes every IM
// window before the IM side stops. It holds nothing: the
// IM window registry (dvz_comp::WindowsManager) does the work, and refuses
// every IM window from then on.
//
// Threads: GUI thread only.
#pragma once

namespace dvz_ui {

class WindowsController
{
public:
    static WindowsController *GetInstance();
    void DestroyAllWindows();

private:
    WindowsController() = default;
};

} // namespace dvz_ui
