// dvz_comp::RtsManager: the whiteboard sessions of the chat windows. What
// calls need of it so far: whether a whiteboard with audio is open, since a
// call and a whiteboard with audio exclude each other.
//
// Threads: GUI thread only.
#pragma once

namespace dvz_comp {

// What the manager asks of an open whiteboard window (class "RtsForm").
class RtsAudioWindow
{
public:
    virtual ~RtsAudioWindow() = default;
    virtual bool IncludesAudio() const = 0;
};

class RtsManager
{
public:
    // Shows and raises an open whiteboard window whose session includes
    // audio; false when there is none.
    static bool ShowAudioRtsForm();
};

} // namespace dvz_comp
