// dvz_comp::VideoForm: the window of one audio or video call with one peer:
// who is called and how the call stands, the two video views, the answer
// buttons of an invitation, volume, camera and recording controls, and the
// end page. At most one exists (VideoManager::ShowVideoChatForm).
//
// The call runs through these statuses: outgoing 1 calling, 2 waiting for
// the answer, 5 talking; incoming 3 ringing, 4 connecting, 5 talking; ends
// 6 no answer, 7 busy, 8 refused. Every end goes through the end page, after
// which the window closes itself 3 (or, with a sound, 6) seconds later;
// closing always ends the call on the engine and lets its devices go.
//
// Time-outs: no answer 45 s after the call is placed, an invitation left
// unanswered 60 s, an accepted call that never connects 17 s.
//
// Threads: GUI thread only; time and delayed tasks come from CallScheduler.
#pragma once

#include <im/callback/audio/ring.h>
#include <im/gui/video/video_window_base.h>
#include <im/module/service/callback_registry.h>
#include <platform/kitbase/weakcallback.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>

class QObject;

namespace ui {
class Button;
class CBitmapControl;
class CheckBox;
class Control;
class Label;
class Slider;
} // namespace ui

namespace dvz_comp {

class VideoForm : public VideoWindowBase
{
public:
    static constexpr char16_t kClassName[] = u"VideoForm";
    enum Status {
        kStatusNone = 0,
        kStatusCalling = 1,
        kStatusWaiting = 2,
        kStatusRinging = 3,
        kStatusConnecting = 4,
        kStatusTalking = 5,
        kStatusNoAnswer = 6,
        kStatusBusy = 7,
        kStatusRefused = 8,
    };
    enum EndReason {
        kEndQuit = 1,
        kEndHangUp = 2,
        kEndPeerHangUp = 3,
        kEndSyncAccept = 4,
        kEndSyncRefuse = 5,
        kEndConnectFailed = 8,
        kEndNoAnswer = 9,
        kEndPeerBusy = 10,
        kEndPeerRefused = 11,
        kEndStartFailed = 12,
    };
    // The camera button's states.
    enum CameraState { kCameraOn = 0, kCameraOff = 1, kCameraNone = 2 };

    explicit VideoForm(const std::string &peer);
    ~VideoForm() override;

    std::u16string WindowClassName() const override { return kClassName; }
    std::u16string WindowId() const override { return kClassName; }
    ui::UINT GetClassStyle() const override { return ui::CS_DBLCLKS | ui::CS_HREDRAW | ui::CS_VREDRAW; }
    std::u16string SkinFolder() override { return u"video"; }
    std::u16string SkinFile() override { return u"videoform.xml"; }
    std::u16string GetZIPFileName() const override { return u"videoform.zip"; }
    void InitWindow() override;
    void OnEsc(ui::BOOL &handled) override;
    ui::LRESULT OnClose(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled) override;
    ui::LRESULT OnDestroy(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled) override;

    // ---- the call (driven by VideoManager) ----
    void StartOutgoing(bool video);
    void ShowIncoming(int64_t channelId, bool video);
    void OnStartResult(bool success, int64_t channelId);
    void OnConnect(bool success);
    void EnterTalking();
    void OnPeerRefused();
    void OnSyncAck(bool accepted);
    void OnControlNotify(int type);
    void OnNetStatus(int code);
    void OnMp4Closed(int status, const std::string &file, int64_t time);
    void OnMicStatus(unsigned status);
    void OnCameraStatus(unsigned status);
    void OnCameraStartResult(bool success);
    void EnterEndCallPage(int reason);

    // ---- the user's actions ----
    void Accept();
    void RequestVideo();
    void SwitchToAudio();
    void OnVideoRequestAnswer(bool agree);
    void ConfirmQuit();
    void SwapViews();
    void StartRecordTo(const std::string &path);

    // ---- the window's parts ----
    void ShowPage(int page);
    void AdjustWindowSize(bool video);
    void ShowMaxButton(bool show);
    void SetMaximized(bool maximized);
    void UpdateTitle();
    void UpdatePeerPhoto();
    void UpdatePeerName();
    void UpdateVolumeButtons();
    void UpdateCameraButton();
    void ShowVideoPage();
    void ShowAudioPage();
    void ShowTips(const std::u16string &text1, const std::u16string &text2, const std::u16string &text3);
    void ShowTipLabel(const std::u16string &stringId);
    void RefreshFrames();
    void CheckDiskSpace();

    bool IsStarted() const { return m_started; }
    int64_t GetChannelId() const { return m_channelId; }
    int GetStatus() const { return m_status; }
    int GetEndReason() const { return m_endReason; }
    bool IsVideoMode() const { return m_video; }
    bool IsRecording() const { return m_recording; }
    bool IsRemoteInLargeView() const { return m_remoteLarge; }
    int GetCameraState();
    const std::string &GetPeer() const { return m_peer; }
    Ring &GetRing() { return m_ring; }
    // The text of a language id.
    static std::u16string Text(const std::u16string &stringId);
    // The talk clock's text of a number of seconds.
    static std::u16string ClockText(int64_t seconds);

private:
    bool OnClicked(ui::EventArgs *args);
    bool OnCameraOption(ui::EventArgs *args);
    bool OnVolumeChanged(ui::EventArgs *args);
    bool OnPreviewHover(ui::EventArgs *args);
    void ChangeStatus(int status);
    void StartCall();
    void ArmNoAnswerTimer();
    bool StartCamera();
    void StopCamera();
    void StartAudioDevices();
    void StopAudioDevices();
    void OnClosing();
    // The view that shows my camera / the peer's: the small one while the
    // peer is in the large view.
    ui::CBitmapControl *MyView() const;
    ui::Control *MyPlaceholder() const;
    ui::CBitmapControl *PeerView() const;
    ui::Control *PeerPlaceholder() const;
    void ResetView(ui::CBitmapControl *view, ui::Control *placeholder);
    void Enable(const char16_t *name, bool enabled);
    void SetLabel(const char16_t *name, const std::u16string &text);

    std::string m_peer;
    bool m_video = false;
    int m_status = kStatusNone;
    int m_endReason = 0;
    int64_t m_channelId = 0;
    bool m_started = false;
    bool m_outgoing = false;
    bool m_maximized = false;
    bool m_remoteLarge = true;
    bool m_myCameraOn = true;
    bool m_peerCameraOn = true;
    bool m_videoRequested = false;
    bool m_firstCameraStartSeen = false;
    // Keeps the ringing call in front (owned by the call's window).
    QObject *m_inFront = nullptr;
    bool m_recording = false;
    int64_t m_talkStart = 0;
    std::string m_recordPath;
    Ring m_ring;
    std::list<UnregisterCallback> m_unregister;

    ui::CBitmapControl *m_screen = nullptr;
    ui::CBitmapControl *m_preview = nullptr;
    ui::CheckBox *m_camera = nullptr;
    ui::Slider *m_inputVolume = nullptr;
    ui::Slider *m_outputVolume = nullptr;

    kitbase::WeakCallbackFlag m_talkClock;
    kitbase::WeakCallbackFlag m_noAnswer;
    kitbase::WeakCallbackFlag m_inviteTimeout;
    kitbase::WeakCallbackFlag m_answerTimeout;
    kitbase::WeakCallbackFlag m_tipClear;
    kitbase::WeakCallbackFlag m_diskCheck;
    kitbase::WeakCallbackFlag m_frameRefresh;
    kitbase::WeakCallbackFlag m_tipLabel;
    kitbase::WeakCallbackFlag m_closeLater;
};

} // namespace dvz_comp
