// dvz_comp::MsgBubbleAudio: a voice message: a play box that widens by one
// pixel per second of recording, the length in seconds, the unplayed mark
// until it is first played, and a playing look with a running counter
// while the audio manager reports it playing. A click plays or stops it.
// A row made again (scrolled back, refilled) while its message plays shows
// the playing look, so a click stops it.
//
// The voice file is the message's local file, else the attachment's "md5"
// inside the user's audio folder (an md5 that is not a plain file name
// counts as missing).
//
// Threads: GUI thread only; the counter and the manager's reports are bound
// weakly to the bubble.
#pragma once

#include <im/gui/session/msg_bubble_item.h>

#include <QMargins>

class QWidget;

namespace ui {
class Label;
class ListBox;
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
    // The counter advances one second per step (tests shorten the step;
    // 0 restores the second).
    static void SetCounterStepForTesting(int64_t micros);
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
    // The playing look with the counter at elapsed seconds.
    void ShowPlaying(int elapsedS);

    ui::Box *m_audioButton = nullptr;
    ui::Control *m_audioIcon = nullptr;
    ui::Control *m_playIcon = nullptr;
    ui::Label *m_tipTime = nullptr;
    bool m_playing = false;
    int m_durationS = 0;
    int m_elapsedS = 0;
    std::string m_audioPath;
    // The play box's margin as the layout gives it: the length widens this,
    // never what an earlier message of a reused row left.
    QMargins m_playBoxMargin;
    kitbase::WeakCallbackFlag m_counterFlag;
};

// A play report of the voice message on row index of a chat's or the
// history window's list (index -1: not shown): code 200 starts the bubble's
// playing look, any other code is told in a message box over the window.
void ShowPlayAudioResult(QWidget *window, ui::ListBox *list, int index, int code);
void ShowPlayAudioStopped(ui::ListBox *list, int index);

} // namespace dvz_comp
