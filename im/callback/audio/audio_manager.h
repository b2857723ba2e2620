// dvz_comp::AudioManager: voice messages through the SDK's audio module:
// playing the voice file of a message (one playback at a time) and recording
// a new one (one recording at a time), with the module's results handed to
// the windows and listeners on the GUI thread.
//
// A playback or a recording is known by its session id (a chat's peer or
// team, or "MsgRecordForm" for the history window) and a message id (the
// message's client id, or the new message's id for a recording). Stopping
// or cancelling answers false and changes nothing unless the asking session
// is the one playing or recording; a second StartCapture while recording
// never reaches the module.
//
// Play results go to the window of their session (the history window for
// "MsgRecordForm", else the open chat window), then to the play listeners.
// Recording results go to the callbacks registered for them; each Reg* call
// returns a closure that ends its registration (doing nothing once the
// manager is gone or when run twice).
//
// Threads: GUI thread only; the module's C callbacks (audio_callback.h, any
// thread) post their results here.
#pragma once

#include <im/module/service/callback_registry.h>
#include <platform/kitbase/weakcallback.h>

#include <functional>
#include <string>

namespace dvz_comp {

// A window that shows voice messages: the chat window and the history window.
class AudioPlayResultReceiver
{
public:
    virtual ~AudioPlayResultReceiver() = default;
    // code 200: the message's voice plays; any other code: it does not.
    virtual void OnPlayAudio(const std::string &cid, int code) = 0;
    virtual void OnStopAudio(const std::string &cid) = 0;
};

class AudioManager : public kitbase::SupportWeakCallback
{
public:
    // The history window's session id (and its window class name and id).
    static constexpr char kMsgRecordSession[] = "MsgRecordForm";

    using PlayStartedCallback = std::function<void(int code, const std::string &sid, const std::string &cid)>;
    using PlayStoppedCallback = std::function<void(const std::string &sid, const std::string &cid)>;
    using StartCaptureCallback = std::function<void(const std::string &sid, int code)>;
    using StopCaptureCallback = std::function<void(int code, const std::string &sid, const std::string &cid,
        const std::string &filePath, const std::string &fileExt, int fileSize, int duration)>;
    using CancelCaptureCallback = std::function<void(const std::string &sid, int code)>;
    // devices: the module's device list, null when it gave none.
    using EnumCaptureDeviceCallback = std::function<void(int code, const std::string *devices)>;

    static AudioManager *GetInstance();
    // Nothing plays or records any more (a new session).
    void Reset();

    // Loads the module with the user's data folder and registers the
    // module's callbacks; false (nothing registered) when the module is
    // missing or refuses. Runs again after every login.
    bool Init(const std::string &userDataFolder);

    // format 1: AMR, 0: other. A playback in progress is replaced.
    bool PlayAudio(const std::string &filePath, const std::string &sid, const std::string &cid, int format);
    bool StopPlayAudio(const std::string &sid);
    bool IsPlaying() const { return !m_playSid.empty(); }
    // Whether the module reported this message's playback started and it has
    // not stopped since (a voice row made again shows it playing).
    bool IsPlayingMessage(const std::string &sid, const std::string &cid) const;
    // Microseconds since that start report (0 when nothing plays).
    int64_t PlayElapsedMicros() const;
    std::string GetPlaySessionId() const { return m_playSid; }
    std::string GetPlayMessageId() const { return m_playCid; }
    void ClearPlayIds();

    bool StartCapture(const std::string &sid, const std::string &cid, int format = 0, int volume = 180,
        int loudness = 0, const char *device = nullptr);
    bool StopCapture(const std::string &sid);
    bool CancelCapture(const std::string &sid, const std::string &filePath);
    bool IsCapturing() const { return !m_captureSid.empty(); }
    std::string GetCaptureSessionId() const { return m_captureSid; }
    std::string GetCaptureMessageId() const { return m_captureCid; }
    void ClearCaptureIds();
    bool EnumCaptureDevice();

    UnregisterCallback RegPlayStartedCallback(const PlayStartedCallback &callback);
    UnregisterCallback RegPlayStoppedCallback(const PlayStoppedCallback &callback);
    UnregisterCallback RegStartCaptureCallback(const StartCaptureCallback &callback);
    UnregisterCallback RegStopCaptureCallback(const StopCaptureCallback &callback);
    UnregisterCallback RegCancelCaptureCallback(const CancelCaptureCallback &callback);
    UnregisterCallback RegEnumCaptureDeviceCallback(const EnumCaptureDeviceCallback &callback);

    // The module's results, on the GUI thread.
    void OnPlayAudioResult(int code, const std::string &sid, const std::string &cid);
    void OnStopAudioResult(int code, const std::string &sid, const std::string &cid);
    void OnStartCaptureResult(int code);
    void OnStopCaptureResult(int code, const std::string &sid, const std::string &cid,
        const std::string &filePath, const std::string &fileExt, int fileSize, int duration);
    void OnCancelCaptureResult(int code);
    void OnEnumCaptureDeviceResult(int code, const std::string *devices);

private:
    AudioManager() = default;
    // The open window that shows the voice messages of sid, or null.
    static AudioPlayResultReceiver *ReceiverOf(const std::string &sid);

    bool m_loaded = false;
    std::string m_playSid;
    std::string m_playCid;
    int64_t m_playStartedAt = 0; // steady clock, microseconds; 0: no start report yet
    std::string m_captureSid;
    std::string m_captureCid;
    CallbackRegistry<int, const std::string &, const std::string &> m_playStarted;
    CallbackRegistry<const std::string &, const std::string &> m_playStopped;
    CallbackRegistry<const std::string &, int> m_startCapture;
    CallbackRegistry<int, const std::string &, const std::string &, const std::string &, const std::string &,
        int, int>
        m_stopCapture;
    CallbackRegistry<const std::string &, int> m_cancelCapture;
    CallbackRegistry<int, const std::string *> m_enumDevices;
};

// Format of a voice file: 1 when it starts with "#!AMR" and a line feed, else 0.
int AudioFormatOfFile(const std::string &path);

} // namespace dvz_comp
