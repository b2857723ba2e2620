/*
 * Runs one voice recording at a time, from the press on the start button to the result handed to
 * the owner. InitControl must come first: it loads the layout, finds the controls and registers
 * with the audio manager, whose answers drive the rest. A successful start result for this session
 * swaps the buttons and starts the clock. Send and cancel both stop the capture, and the stop
 * result hides the panel and calls the owner, with m_cancelled deciding whether the code is
 * replaced.
 */
#include <im/gui/session/audio_capture_view.h>

#include <im/callback/audio/audio_manager.h>
#include <platform/kitbase/threadmanager.h>
#include <platform/sdk/wrapper/dvzclient.h>
#include <platform/ui/globalmanager.h>
#include <platform/ui/label.h>
#include <platform/ui/windowbuilder.h>

#include <QString>

namespace dvz_comp {

namespace {

    // The clock's period in microseconds, one second, so m_tick is the number of seconds recorded.
    constexpr int64_t kTickMicros = 1000000;
    constexpr int kFormat = 0;
    constexpr int kVolume = 180;
    constexpr int kLoudness = 0;

    // An unlisted code gives an empty text, which the caller takes as "leave the hint as it is".
    std::u16string StartFailureText(int code)
    {
        switch (code) {
        case 101:
            return u"录制设备初始化失败！";
        case 102:
            return u"正在播放中，无法录制！";
        case 103:
            return u"设备正在录制中！";
        case 104:
            return u"采集设备初始化失败！";
        default:
            return std::u16string();
        }
    }

    // There is no hour field: 75 seconds give "[01:15]" and 6005 give "[100:05]".
    QString ClockText(int seconds)
    {
        return QString::asprintf("[%02d:%02d]", seconds / 60, seconds % 60);
    }

} // namespace

AudioCaptureView::AudioCaptureView()
{
    SetFixedHeight(40, false);
    SetVisible(false);
}

AudioCaptureView::~AudioCaptureView()
{
    // Each registration left its undo function in this list; running them takes the panel's
    // handlers out of the audio manager.
    for (const UnregisterCallback &unregister : m_unregister)
        unregister();
}

// Call it once per panel: each call adds another set of registrations, so one result would be
// handled more than once.
void AudioCaptureView::InitControl(const std::string &sessionId, const ResultCallback &callback)
{
    m_sessionId = sessionId;
    m_callback = callback;
    // The layout has to be built into this box before the lookups below can find its controls.
    ui::WindowBuilder::Create(
        ui::GlobalManager::GetResFullPath(QString(), QStringLiteral("session/aduio_capture_view.xml")), {},
        nullptr, this);
    // One handler gets the clicks of all the buttons inside the panel and tells them apart by
    // control name.
    AttachBubbledEvent(
        ui::kEventClick, ToWeakCallback([this](ui::EventArgs *args) { return OnClicked(args); }));
    // A control missing from the layout, or of another class, leaves its pointer null, so every
    // use is guarded.
    m_timeText = dynamic_cast<ui::Label *>(FindSubControl(u"time_text"));
    m_tipText = dynamic_cast<ui::Label *>(FindSubControl(u"tip_text"));
    m_startButton = dynamic_cast<ui::Button *>(FindSubControl(u"btn_start_capture"));
    m_sendButton = dynamic_cast<ui::Button *>(FindSubControl(u"btn_send_audio"));
    AudioManager *audio = AudioManager::GetInstance();
    m_unregister.push_back(audio->RegStartCaptureCallback(
        ToWeakCallback([this](const std::string &sid, int code) { OnStartCaptureResult(sid, code); })));
    m_unregister.push_back(audio->RegStopCaptureCallback(
        ToWeakCallback([this](int code, const std::string &sid, const std::string &fileId,
                           const std::string &path, const std::string &ext, int size, int duration) {
            OnStopCaptureResult(code, sid, fileId, path, ext, size, duration);
        })));
    // A cancel result changes nothing here: a cancel ends through the stop result.
    m_unregister.push_back(audio->RegCancelCaptureCallback(ToWeakCallback([](const std::string &, int) {})));
    m_unregister.push_back(audio->RegEnumCaptureDeviceCallback(ToWeakCallback(
        [this](int code, const std::string *devices) { OnEnumCaptureDevice(code, devices); })));
}

void AudioCaptureView::ShowControl()
{
    // A second call during a recording must not bring the start button back or clear a pending
    // cancel.
    if (IsVisible())
        return;
    m_cancelled = false;
    SetVisible(true);
    if (m_startButton) {
        m_startButton->SetEnabled(true);
        m_startButton->SetVisible(true);
    }
    if (m_sendButton) {
        m_sendButton->SetEnabled(true);
        m_sendButton->SetVisible(false);
    }
    // Asked for last, because OnEnumCaptureDevice looks at whether the start button is visible and
    // enabled.
    AudioManager::GetInstance()->EnumCaptureDevice();
}

// Every click counts as handled, also one from a control with another name or without a sender.
bool AudioCaptureView::OnClicked(ui::EventArgs *args)
{
    const QString name = args && args->pSender ? args->pSender->GetQName() : QString();
    AudioManager *audio = AudioManager::GetInstance();
    if (name == QLatin1String("btn_start_capture")) {
        if (audio->IsCapturing()) {
            DisableButtons();
            SetTip(u"设备正在录制中！");
        } else if (audio->IsPlaying()) {
            DisableButtons();
            SetTip(u"设备正在播放语音中！");
        } else {
            // Each attempt gets its own id, set before the start so that the stop result can be
            // matched to it.
            m_fileId = dvz::Tool::GetUuid();
            // A true return changes no button yet; that waits for OnStartCaptureResult.
            if (!audio->StartCapture(m_sessionId, m_fileId, kFormat, kVolume, kLoudness, nullptr)) {
                DisableButtons();
                SetTip(u"设备正在录制中！");
            }
        }
    } else if (name == QLatin1String("btn_send_audio")) {
        // The panel stays open here and closes when the stop result arrives.
        audio->StopCapture(m_sessionId);
    } else if (name == QLatin1String("btn_calcel_capture")) {
        // Set before the stop is requested, so that the stop result finds it however soon it
        // comes.
        m_cancelled = true;
        if (!audio->StopCapture(m_sessionId)) {
            // Nothing was recording: the panel closes and says so at once.
            m_cancelled = false;
            StopTick();
            SetVisible(false);
            if (m_callback)
                m_callback(kCancelled, m_sessionId, std::string(), std::string(), 0, 0);
        }
    }
    return true;
}

void AudioCaptureView::OnStartCaptureResult(const std::string &sid, int code)
{
    if (sid != m_sessionId)
        return;
    if (code == 200) {
        if (m_startButton)
            m_startButton->SetVisible(false);
        if (m_sendButton)
            m_sendButton->SetVisible(true);
        SetTip(u"正在录音，单击发送即可发出语音");
        m_tick = 0;
        // Ends a clock left from an earlier start; two running tasks would count two seconds per
        // second.
        m_tickFlag.Cancel();
        m_ticking = true;
        kitbase::ThreadManager::PostRepeatedTask(
            kitbase::kThreadUI, m_tickFlag.ToWeakCallback(kitbase::Closure([this] { Tick(); })), kTickMicros);
        return;
    }
    if (m_timeText)
        m_timeText->SetText(QStringLiteral("[00:00]"));
    // A failed start leaves m_ticking alone, as the clock starts only on code 200.
    DisableButtons();
    const std::u16string tip = StartFailureText(code);
    if (!tip.empty())
        SetTip(tip);
}

void AudioCaptureView::OnStopCaptureResult(int code, const std::string &sid, const std::string &fileId,
    const std::string &path, const std::string &ext, int size, int duration)
{
    if (sid != m_sessionId || fileId != m_fileId)
        return;
    StopTick();
    // The panel is closed before the owner is called, so the callback sees it hidden.
    SetVisible(false);
    // A cancel replaces whatever code came, also 200, while path, size and duration are passed on
    // unchanged. The flag is cleared so that the next recording is not reported as cancelled.
    if (m_cancelled) {
        m_cancelled = false;
        code = kCancelled;
    }
    if (m_callback)
        m_callback(code, sid, path, ext, size, duration);
}

void AudioCaptureView::OnEnumCaptureDevice(int code, const std::string *devices)
{
    AudioManager *audio = AudioManager::GetInstance();
    // While this chat records, a device result must not overwrite the running time or the
    // recording hint.
    if (audio->IsCapturing() && audio->GetCaptureSessionId() == m_sessionId)
        return;
    if (code == 200 && devices) {
        // After a failure the start button is disabled, so a device list that comes later leaves
        // the failure hint standing.
        if (m_startButton && m_startButton->IsVisible() && m_startButton->IsEnabled()) {
            if (m_timeText) {
                m_timeText->SetVisible(true);
                m_timeText->SetText(QStringLiteral("[00:00]"));
            }
            SetTip(u"单击录制按钮即可录音");
            m_startButton->SetEnabled(true);
            if (m_sendButton)
                m_sendButton->SetEnabled(true);
        }
        return;
    }
    // Reached on any code but 200 and on a null device list.
    if (m_timeText)
        m_timeText->SetVisible(false);
    SetTip(u"未发现录音设备！");
    DisableButtons();
}

void AudioCaptureView::Tick()
{
    // Counted before it is shown, so the first tick, one second after the start, reads "[00:01]".
    ++m_tick;
    if (m_timeText)
        m_timeText->SetText(ClockText(m_tick));
}

bool AudioCaptureView::IsTicking() const
{
    return m_ticking;
}

std::u16string AudioCaptureView::GetTimeText() const
{
    return m_timeText ? m_timeText->GetText() : std::u16string();
}

std::u16string AudioCaptureView::GetTipText() const
{
    return m_tipText ? m_tipText->GetText() : std::u16string();
}

void AudioCaptureView::SetTip(const std::u16string &text)
{
    if (m_tipText)
        m_tipText->SetText(text);
}

void AudioCaptureView::DisableButtons()
{
    if (m_startButton)
        m_startButton->SetEnabled(false);
    if (m_sendButton)
        m_sendButton->SetEnabled(false);
}

void AudioCaptureView::StopTick()
{
    // Cancelling the flag drops the repeated task bound to it; m_ticking is kept beside it for
    // IsTicking.
    m_tickFlag.Cancel();
    m_ticking = false;
}

} // namespace dvz_comp
