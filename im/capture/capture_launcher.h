// CaptureLauncher: the one way into a screen capture. The chat window's
// capture button calls Start with the IM user data folder of the account
// (ending in a separator) and a send-info text (may be empty); when the
// capture window closes, done receives (true, path of the PNG) or
// (false, empty) for a cancelled capture, a saved-to-file one or a failure.
// A second capture while one is running is refused (false, done not called).
//
// Threads: GUI thread only; no lock.
#pragma once

#include <functional>
#include <string>

namespace dvz_comp {

class CaptureLauncher
{
public:
    using DoneCallback = std::function<void(bool ok, const std::u16string &path)>;

    static CaptureLauncher *GetInstance();

    bool StartCapture(
        const std::u16string &userDataFolder, const std::u16string &sendInfo, const DoneCallback &done);
    // The plain entry for callers outside the IM kit.
    static bool Start(const std::u16string &userDataFolder, const DoneCallback &done)
    {
        return GetInstance()->StartCapture(userDataFolder, std::u16string(), done);
    }
    // Called once by the capture window's end; true when done was called.
    bool OnCaptureDone(const std::u16string &path);
    bool IsCapturing() const { return capturing_; }

private:
    bool capturing_ = false;
    DoneCallback done_;
};

} // namespace dvz_comp
