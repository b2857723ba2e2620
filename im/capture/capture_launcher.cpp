#include <im/capture/capture_launcher.h>
#include <im/capture/capture_window.h>

namespace dvz_comp {

CaptureLauncher *CaptureLauncher::GetInstance()
{
    static CaptureLauncher launcher;
    return &launcher;
}

bool CaptureLauncher::StartCapture(
    const std::u16string &userDataFolder, const std::u16string &sendInfo, const DoneCallback &done)
{
    if (capturing_)
        return false;
    capturing_ = true;
    done_ = done;
    auto *window = new CaptureWindow(userDataFolder);
    window->SetSendInfo(sendInfo);
    // Topmost tool window over the whole desktop, opaque (no layered shadow).
    if (!window->Create(
            nullptr, CaptureWindow::kClassName, 0, ui::WS_EX_TOPMOST | ui::WS_EX_TOOLWINDOW, false)) {
        delete window;
        capturing_ = false;
        return false;
    }
    // Without a desktop picture the window has told the user and is closing.
    if (window->IsWindow() && !window->Screenshot().isNull())
        window->ShowWindow(true, true);
    return true;
}

bool CaptureLauncher::OnCaptureDone(const std::u16string &path)
{
    if (!capturing_)
        return false;
    capturing_ = false;
    DoneCallback done = std::move(done_);
    done_ = nullptr;
    if (!done)
        return false;
    done(!path.empty(), path);
    return true;
}

} // namespace dvz_comp
