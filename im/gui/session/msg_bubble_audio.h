// dvz_comp::MsgBubbleAudio: a voice message: a play box that widens by one
// pixel per second of recording, the length in seconds, the unplayed mark
// until it is first played, and a playing look with a running counter
// while the audio manager reports it playing. A click plays or stops it.
//
// The voice file is the message's local file, else the attachment's "md5"
// inside the user's audio folder (an md5 that is not a plain file name
// counts as missing).
//
// Threads: GUI thread only; the counter and the manager's reports are bound
// weakly to the bubble.
#pragma once

#include <im/gui/session/msg_bubble_item.h>

namespace ui {
class Label;
}

namespace dvz_comp {

class MsgBubbleAudio : public MsgBubbleItem
{
public:
    void BuildControls(bool onRight) override;
    void LoadMessage(const dvz::IMMessage &msg) override;
    bool IsResourceMissing() const override;
    void OnResourceFetched(bool ok) override;

    // The audio manager's reports for this message.
    void OnPlayStarted();
    void OnPlayStopped();

    bool IsPlaying() const { return m_playing; }
    int GetDuration() const { return m_durationS; }
    std::string GetAudioPath() const { return m_audioPath; }
    ui::Box *GetAudioButton() const { return m_audioButton; }
    // One tick of the playing counter (the repeating task calls it).
    void Tick();

private:
    bool OnAudioClick(ui::EventArgs *args);
    void ShowDuration();
    void ResolveAudioPath();
    void ShowSeconds(int seconds);

    ui::Box *m_audioButton = nullptr;
    ui::Control *m_audioIcon = nullptr;
    ui::Control *m_playIcon = nullptr;
    ui::Label *m_tipTime = nullptr;
    bool m_playing = false;
    int m_durationS = 0;
    int m_elapsedS = 0;
    std::string m_audioPath;
    kitbase::WeakCallbackFlag m_counterFlag;
};

} // namespace dvz_comp
