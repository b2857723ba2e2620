// dvz_comp::VideoWindowBase: what the call window and the device settings
// window share: skins of both name "BitmapControl" for a frame view over the
// call manager's frame store, and both show and hide their parts by name.
//
// Threads: GUI thread only.
#pragma once

#include <app/imhost/imframe/util/window_ex.h>

#include <string>

namespace dvz_comp {

class VideoWindowBase : public WindowEx
{
public:
    ui::Control *CreateControl(const std::u16string &className) override;

    // Shows or hides the named control; a name the skin lacks is ignored.
    void Show(const char16_t *name, bool visible);
};

} // namespace dvz_comp
