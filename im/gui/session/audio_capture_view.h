// dvz_comp::AudioCaptureView: the voice recording panel of a chat window.
// Shown from the window's voice toggle, it lists the recording devices,
// starts a recording through the audio manager, counts the seconds while it
// runs ("[mm:ss]", minutes not capped at 99) and hands the finished file, or
// the cancel (code 100), to its owner; the owner sends only code 200.
//
// Device and start failures are told in the panel's hint line and leave its
// buttons disabled until it is shown again. A stop result counts only when
// both its session and its file id are this panel's current capture, so a
// late result of another chat or of an older recording is ignored.
//
// Threads: GUI thread only; the audio manager's results come bound to the
// panel's weak flag, and the one-second clock to a flag of its own.
#pragma once

#include <im/module/service/callback_registry.h>
#include <platform/kitbase/weakcallback.h>
#include <platform/ui/box.h>

#include <functional>
#include <list>
#include <string>

namespace ui {
class Button;
class Label;
} // namespace ui

namespace dvz_comp {

class AudioCaptureView : public ui::Box, public kitbase::SupportWeakCallback
{
public:
    // code 200: a finished recording; 100: cancelled (path empty when nothing was recorded).
    using ResultCallback = std::function<void(int code, const std::string &sid, const std::string &path,
        const std::string &ext, int size, int duration)>;
    static constexpr int kCancelled = 100;

    AudioCaptureView();
    ~AudioCaptureView() override;

    // Binds the panel to its chat and owner and loads its layout.
    void InitControl(const std::string &sessionId, const ResultCallback &callback);
    // Shows the panel ready to record and asks for the devices; nothing when already shown.
    void ShowControl();

    bool OnClicked(ui::EventArgs *args);
    void OnStartCaptureResult(const std::string &sid, int code);
    void OnStopCaptureResult(int code, const std::string &sid, const std::string &fileId,
        const std::string &path, const std::string &ext, int size, int duration);
    void OnEnumCaptureDevice(int code, const std::string *devices);
    // One second of recording (the clock's task; tests call it directly).
    void Tick();
    bool IsTicking() const;

    std::u16string GetTimeText() const;
    std::u16string GetTipText() const;
    std::string GetFileId() const { return m_fileId; }
    ui::Label *GetTimeLabel() const { return m_timeText; }
    ui::Button *GetStartButton() const { return m_startButton; }
    ui::Button *GetSendButton() const { return m_sendButton; }

private:
    void SetTip(const std::u16string &text);
    void DisableButtons();
    void StopTick();

    std::string m_sessionId;
    ResultCallback m_callback;
    bool m_cancelled = false;
    std::string m_fileId;
    ui::Label *m_timeText = nullptr;
    ui::Label *m_tipText = nullptr;
    ui::Button *m_startButton = nullptr;
    ui::Button *m_sendButton = nullptr;
    kitbase::WeakCallbackFlag m_tickFlag;
    bool m_ticking = false;
    int m_tick = 0;
    std::list<UnregisterCallback> m_unregister;
};

} // namespace dvz_comp
