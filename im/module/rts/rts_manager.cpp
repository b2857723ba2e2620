#include <im/module/rts/rts_manager.h>

#include <app/imframe/util/window_ex.h>
#include <app/imframe/util/windows_manager.h>

namespace dvz_comp {

bool RtsManager::ShowAudioRtsForm()
{
    for (WindowEx *window : WindowsManager::GetInstance()->GetWindowsByClassName(u"RtsForm")) {
        const auto *board = dynamic_cast<const RtsAudioWindow *>(window);
        if (!board || !board->IncludesAudio())
            continue;
        window->ActivateWindow();
        return true;
    }
    return false;
}

} // namespace dvz_comp
