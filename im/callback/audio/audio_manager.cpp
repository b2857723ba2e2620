/*
 * Keeps the ids of the current playback and the current recording, and uses them to decide which
 * requests reach the audio module and which results change state. A request records or clears its
 * ids before it calls the module; the result arrives later through the posted callbacks, is
 * compared with the ids where it carries its own, and is then passed to windows and listeners.
 * Init must have succeeded first, because every request is refused until m_loaded is set.
 */
#include <im/callback/audio/audio_manager.h>

#include <app/imhost/imframe/util/window_ex.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <core/processobjects.h>
#include <im/callback/audio/audio_callback.h>
#include <im/gui/session/session_form.h>
#include <im/module/session/session_manager.h>
#include <platform/sdk/wrapper/dvzvchat.h>

#include <QFile>

#include <algorithm>
#include <chrono>

namespace dvz_comp {

namespace {
    int64_t SteadyMicros()
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
} // namespace

AudioManager *AudioManager::GetInstance()
{
    // The constructor is private; the lambda may call it because it stands inside a member
    // function.
    static processobjects::Owned<AudioManager> manager(
        "AudioManager", [] { return new AudioManager; }, &AudioManager::Reset);
    return manager.get();
}

void AudioManager::Reset()
{
    // The module stays loaded for the process; what played or recorded, and
    // the results still on their way, belong to the last session.
    ResetWeakFlag();
    ClearPlayIds();
    ClearCaptureIds();
}

bool AudioManager::Init(const std::string &userDataFolder)
{
    if (!dvz::Audio::InitModule(userDataFolder))
        return false;
    m_loaded = true;
    dvz::Audio::RegStartPlayCb(&OnPlayAudioCallback);
    dvz::Audio::RegStopPlayCb(&OnStopAudioCallback);
    dvz::Audio::RegStartCaptureCb(&OnStartCaptureCallback);
    dvz::Audio::RegStopCaptureCb(&OnStopCaptureCallback);
    dvz::Audio::RegCancelAudioCb(&OnCancelCaptureCallback);
    dvz::Audio::RegEnumCaptureDeviceCb(&OnEnumCaptureDeviceCallback);
    return true;
}

bool AudioManager::PlayAudio(
    const std::string &filePath, const std::string &sid, const std::string &cid, int format)
{
    if (!m_loaded)
        return false;
    // The ids are stored before the module is called, because OnPlayAudioResult compares its
    // result with them. The zero start time keeps IsPlayingMessage false until code 200 arrives,
    // although IsPlaying is already true.
    m_playSid = sid;
    m_playCid = cid;
    m_playStartedAt = 0;
    return dvz::Audio::PlayAudio(filePath, sid, cid, format);
}

bool AudioManager::StopPlayAudio(const std::string &sid)
{
    if (!m_loaded || sid != m_playSid)
        return false;
    // With the ids gone, the later stop report matches nothing here and just informs the window
    // and the listeners, so a playback of another message begun meanwhile keeps its ids.
    ClearPlayIds();
    return dvz::Audio::StopPlayAudio();
}

void AudioManager::ClearPlayIds()
{
    m_playSid.clear();
    m_playCid.clear();
    m_playStartedAt = 0;
}

bool AudioManager::IsPlayingMessage(const std::string &sid, const std::string &cid) const
{
    return m_playStartedAt != 0 && !cid.empty() && sid == m_playSid && cid == m_playCid;
}

int64_t AudioManager::PlayElapsedMicros() const
{
    // A start at 2,000,000 read at 3,500,000 gives 1,500,000. The steady clock keeps this
    // unaffected by changes to the system time.
    return m_playStartedAt == 0 ? 0 : SteadyMicros() - m_playStartedAt;
}

bool AudioManager::StartCapture(
    const std::string &sid, const std::string &cid, int format, int volume, int loudness, const char *device)
{
    // A non-empty m_captureSid means a recording is in progress. The ids are set before the module
    // call because the start result brings just a code, and OnStartCaptureResult takes the session
    // from here.
    if (!m_loaded || !m_captureSid.empty())
        return false;
    m_captureSid = sid;
    m_captureCid = cid;
    return dvz::Audio::StartCapture(sid, cid, format, volume, loudness, device);
}

bool AudioManager::StopCapture(const std::string &sid)
{
    if (!m_loaded || sid != m_captureSid)
        return false;
    // Cleared without waiting for the result, so the next recording may start at once; the stop
    // result brings its own ids.
    ClearCaptureIds();
    return dvz::Audio::StopCapture();
}

bool AudioManager::CancelCapture(const std::string &sid, const std::string &filePath)
{
    if (!m_loaded || sid != m_captureSid)
        return false;
    ClearCaptureIds();
    return dvz::Audio::CancelAudio(filePath);
}

void AudioManager::ClearCaptureIds()
{
    m_captureSid.clear();
    m_captureCid.clear();
}

bool AudioManager::EnumCaptureDevice()
{
    return m_loaded && dvz::Audio::EnumCaptureDevice();
}

UnregisterCallback AudioManager::RegPlayStartedCallback(const PlayStartedCallback &callback)
{
    return MakeUnregister(*this, m_playStarted, m_playStarted.Add(callback));
}

UnregisterCallback AudioManager::RegPlayStoppedCallback(const PlayStoppedCallback &callback)
{
    return MakeUnregister(*this, m_playStopped, m_playStopped.Add(callback));
}

UnregisterCallback AudioManager::RegStartCaptureCallback(const StartCaptureCallback &callback)
{
    return MakeUnregister(*this, m_startCapture, m_startCapture.Add(callback));
}

UnregisterCallback AudioManager::RegStopCaptureCallback(const StopCaptureCallback &callback)
{
    return MakeUnregister(*this, m_stopCapture, m_stopCapture.Add(callback));
}

UnregisterCallback AudioManager::RegCancelCaptureCallback(const CancelCaptureCallback &callback)
{
    return MakeUnregister(*this, m_cancelCapture, m_cancelCapture.Add(callback));
}

UnregisterCallback AudioManager::RegEnumCaptureDeviceCallback(const EnumCaptureDeviceCallback &callback)
{
    return MakeUnregister(*this, m_enumDevices, m_enumDevices.Add(callback));
}

AudioPlayResultReceiver *AudioManager::ReceiverOf(const std::string &sid)
{
    if (sid == kMsgRecordSession) {
        const std::u16string name(u"MsgRecordForm");
        // The window may be closed or of another type; the cast then gives null and callers skip
        // it.
        return dynamic_cast<AudioPlayResultReceiver *>(WindowsManager::GetInstance()->GetWindow(name, name));
    }
    return SessionManager::GetInstance()->FindSessionBox(sid);
}

// State changes just when both ids match the current playback. If A is replaced by B, a late 200
// for A leaves B's start time at 0, yet A's window and the listeners still hear of it. The start
// time is at least 1 because 0 means that no start was reported.
void AudioManager::OnPlayAudioResult(int code, const std::string &sid, const std::string &cid)
{
    if (sid.empty() || cid.empty())
        return;
    // A playback that never started leaves nothing playing.
    if (code != 200 && sid == m_playSid && cid == m_playCid)
        ClearPlayIds();
    else if (code == 200 && sid == m_playSid && cid == m_playCid)
        m_playStartedAt = std::max<int64_t>(1, SteadyMicros());
    if (AudioPlayResultReceiver *window = ReceiverOf(sid))
        window->OnPlayAudio(cid, code);
    m_playStarted.Run(code, sid, cid);
}

void AudioManager::OnStopAudioResult(int, const std::string &sid, const std::string &cid)
{
    if (sid.empty() || cid.empty())
        return;
    // Cleared before the window and listeners are told, so they already see nothing playing, and a
    // playback they start keeps its ids.
    if (sid == m_playSid && cid == m_playCid)
        ClearPlayIds();
    if (AudioPlayResultReceiver *window = ReceiverOf(sid))
        window->OnStopAudio(cid);
    m_playStopped.Run(sid, cid);
}

void AudioManager::OnStartCaptureResult(int code)
{
    // A copy, so that listeners keep a valid session id even if one of them changes the capture
    // ids. After a failure the ids are cleared once the listeners have run, which lets
    // StartCapture accept a new recording.
    const std::string sid = m_captureSid;
    m_startCapture.Run(sid, code);
    if (code != 200)
        ClearCaptureIds();
}

void AudioManager::OnStopCaptureResult(int code, const std::string &sid, const std::string &cid,
    const std::string &filePath, const std::string &fileExt, int fileSize, int duration)
{
    if (sid.empty() || cid.empty())
        return;
    // Only the recording that this result belongs to is cleared; one started since then keeps its
    // ids.
    if (sid == m_captureSid && cid == m_captureCid)
        ClearCaptureIds();
    m_stopCapture.Run(code, sid, cid, filePath, fileExt, fileSize, duration);
}

void AudioManager::OnCancelCaptureResult(int code)
{
    const std::string sid = m_captureSid;
    m_cancelCapture.Run(sid, code);
    ClearCaptureIds();
}

void AudioManager::OnEnumCaptureDeviceResult(int code, const std::string *devices)
{
    // The text belongs to the posted closure and ends with it, so a listener that needs the list
    // later must copy it.
    m_enumDevices.Run(code, devices);
}

int AudioFormatOfFile(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // A file shorter than six bytes yields a shorter array and so 0. A wideband file, which starts
    // with "#!AMR-WB", differs at the sixth byte and also gives 0.
    return file.read(6) == QByteArray("#!AMR\n", 6) ? 1 : 0;
}

} // namespace dvz_comp
