/*
 * Builds skin controls for the video windows, giving each "BitmapControl" a view over
 * VideoManager's one frame store and leaving other class names to WindowEx, and switches named
 * controls' visibility.
 */
#include <im/gui/video/video_window_base.h>

#include <im/gui/video/bitmap_control.h>
#include <im/gui/video/video_manager.h>

namespace dvz_comp {

ui::Control *VideoWindowBase::CreateControl(const std::u16string &className)
{
    if (className == u"BitmapControl")
        return new ui::CBitmapControl(&VideoManager::GetInstance()->FrameStore());
    return WindowEx::CreateControl(className);
}

void VideoWindowBase::Show(const char16_t *name, bool visible)
{
    if (ui::Control *control = FindControl(name))
        control->SetVisible(visible);
}

} // namespace dvz_comp
