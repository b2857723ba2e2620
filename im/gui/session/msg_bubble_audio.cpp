/*
 * Shows a voice message as a clickable bubble and follows its playback in AudioManager.
 * LoadMessage fills the bubble: it works out the duration and the width, looks for the sound file
 * and takes up a playback already running. A click asks AudioManager to start or stop, while the
 * playing look changes in OnPlayStarted and OnPlayStopped. During playback a repeated UI-thread
 * task advances m_elapsedS until m_counterFlag is cancelled.
 */
#include <im/gui/session/msg_bubble_audio.h>

#include <im/callback/audio/audio_manager.h>
#include <im/gui/session/session_util.h>
#include <platform/kitbase/fileutil.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/stringutil.h>
#include <platform/kitbase/threadmanager.h>
#include <platform/sdk/wrapper/dvztalk.h>
#include <platform/ui/label.h>

#include <QJsonDocument>

namespace dvz_comp {

namespace {

    const int kResNotExist = 10414;
    const int kResExpired = 10417;
    const int64_t kSecondMicros = 1000 * 1000;
    int64_t g_counterStepMicros = kSecondMicros;

} // namespace

void MsgBubbleAudio::SetCounterStepForTesting(int64_t micros)
{
    // LoadMessage divides by the step, so zero and negative values fall back to one second.
    g_counterStepMicros = micros > 0 ? micros : kSecondMicros;
}

void MsgBubbleAudio::BuildControls(bool onRight)
{
    MsgBubbleItem::BuildControls(onRight);
    m_audioButton = LoadCell("session/audio_left.xml", "session/audio_right.xml");
    if (!m_audioButton)
        return;
    m_audioIcon = m_audioButton->FindSubControl(QStringLiteral("audio_icon"));
    m_playIcon = m_audioButton->FindSubControl(QStringLiteral("play_icon"));
    m_tipTime = dynamic_cast<ui::Label *>(m_audioButton->FindSubControl(QStringLiteral("tip_time")));
    // The margin from the layout is kept as the base that ShowDuration widens; a row filled again
    // would otherwise grow with each message.
    if (ui::Control *box = m_audioButton->FindSubControl(QStringLiteral("audio_play_box")))
        m_playBoxMargin = box->GetMargin();
    m_audioButton->AttachClick(ToWeakCallback([this](ui::EventArgs *args) { return OnAudioClick(args); }));
    BindMenu(m_audioButton, false, true, true);
}

void MsgBubbleAudio::LoadMessage(const dvz::IMMessage &msg)
{
    // A row can be filled with another message while it plays. The ids are compared before the
    // base class loads the new message, and the old counter is stopped so that it does not tick on
    // in the new one.
    if (m_playing && msg.client_msg_id != m_msg.client_msg_id)
        OnPlayStopped();
    m_audioPath.clear();
    MsgBubbleItem::LoadMessage(msg);
    if (m_audioButton)
        m_audioButton->SetEnabled(false);
    ShowDuration();
    ResolveAudioPath();
    // A file on disk makes the message playable whatever its rescode says; the code matters only
    // when the file is not there.
    if (kitbase::FileExists(m_audioPath)) {
        ShowLoadState(-1);
        if (m_audioButton)
            m_audioButton->SetEnabled(true);
    } else {
        switch (msg.rescode) {
        case 0:
        case dvz::kDVZResSuccess:
            ShowLoadState(0);
            break;
        case kResNotExist:
            ShowLoadState(3);
            break;
        case kResExpired:
            if (m_audioButton)
                m_audioButton->SetEnabled(true);
            break;
        default:
            KITLOG_WAR("unknown receive msg code {0}") << msg.rescode;
            break;
        }
    }
    if (m_playStatus)
        m_playStatus->SetVisible(msg.sub_status != dvz::kDVZMsgLogSubStatusPlayed);
    // Made again while its message plays: the playing look, and the counter
    // where the playback is.
    const AudioManager *audio = AudioManager::GetInstance();
    // With the usual step, 3,700,000 microseconds played give 3, and the counter goes on from
    // there. A bubble that already plays is left alone, so loading its message again does not
    // restart the counter.
    if (!m_playing && audio->IsPlayingMessage(m_sessionId, msg.client_msg_id))
        ShowPlaying(static_cast<int>(audio->PlayElapsedMicros() / g_counterStepMicros));
}

void MsgBubbleAudio::ShowDuration()
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(m_msg.attach), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        KITLOG_ERR("parse audio msg attach error: {0}") << m_msg.attach;
        return;
    }
    const qint64 dur = document.object().value(QStringLiteral("dur")).toVariant().toLongLong();
    // Milliseconds are rounded to the nearest second: 2499 gives 2 and 2500 gives 3.
    m_durationS = static_cast<int>(dur / 1000 + (dur % 1000 > 499 ? 1 : 0));
    ShowSeconds(m_playing ? m_elapsedS : m_durationS);
    if (ui::Control *box
        = m_audioButton ? m_audioButton->FindSubControl(QStringLiteral("audio_play_box")) : nullptr) {
        // The box gets one unit of margin per second on top of the layout's own: a message of 10
        // seconds adds 10, on the left for a bubble shown on the right, else on the right.
        QMargins margin = m_playBoxMargin;
        if (IsShownOnRight(m_msg))
            margin.setLeft(margin.left() + m_durationS);
        else
            margin.setRight(margin.right() + m_durationS);
        box->SetMargin(margin);
    }
}

void MsgBubbleAudio::ShowSeconds(int seconds)
{
    if (m_tipTime)
        m_tipTime->SetText(QStringLiteral("%1\"").arg(seconds));
}

void MsgBubbleAudio::ResolveAudioPath()
{
    // The message's own local file comes first. Failing that, the path is the audio folder plus
    // the md5 from the attachment, which must be a plain file name because it becomes part of the
    // path. The result may name a file that does not exist yet, or be empty, so callers check for
    // the file themselves.
    m_audioPath = OwnLocalResPath(m_msg);
    if (!m_audioPath.empty() && kitbase::FileExists(m_audioPath))
        return;
    const std::string md5 = dvz::FileAttach::FromJson(dvz::ParseJsonObject(m_msg.attach)).md5;
    const std::u16string folder = UserAudioFolder();
    m_audioPath
        = folder.empty() || !IsPlainFileName(md5) ? std::string() : kitbase::UTF16ToUTF8(folder) + md5;
}

bool MsgBubbleAudio::IsResourceMissing() const
{
    return !kitbase::FileExists(m_audioPath);
}

void MsgBubbleAudio::OnResourceFetched(bool ok)
{
    ShowLoadState(-1);
    if (!ok) {
        ShowLoadState(1);
        return;
    }
    ResolveAudioPath();
    if (m_audioButton)
        m_audioButton->SetEnabled(true);
}

bool MsgBubbleAudio::OnAudioClick(ui::EventArgs *args)
{
    if (!args->pSender || args->pSender->GetQName() != QLatin1String("msg_audio"))
        return true;
    if (m_playing) {
        // m_playing stays set here; OnPlayStopped clears it and restores the look.
        AudioManager::GetInstance()->StopPlayAudio(m_sessionId);
        return true;
    }
    if (!kitbase::FileExists(m_audioPath))
        ResolveAudioPath();
    if (!kitbase::FileExists(m_audioPath)) {
        KITLOG_ERR("Audio not exist: {0}") << m_audioPath;
        return false;
    }
    AudioManager::GetInstance()->PlayAudio(
        m_audioPath, m_sessionId, m_msg.client_msg_id, AudioFormatOfFile(m_audioPath));
    // The stored status is written asynchronously, so the copy in m_msg and the mark on the bubble
    // are changed here at once.
    dvz::MsgLog::SetSubStatusAsync(m_msg.client_msg_id, dvz::kDVZMsgLogSubStatusPlayed);
    m_msg.sub_status = dvz::kDVZMsgLogSubStatusPlayed;
    if (m_playStatus)
        m_playStatus->SetVisible(false);
    return true;
}

void MsgBubbleAudio::OnPlayStarted()
{
    ShowPlaying(0);
}

void MsgBubbleAudio::ShowPlaying(int elapsedS)
{
    m_playing = true;
    if (m_audioIcon)
        m_audioIcon->SetVisible(false);
    if (m_playIcon)
        m_playIcon->SetVisible(true);
    m_elapsedS = elapsedS;
    ShowSeconds(elapsedS);
    // Ends a counter still running, since two of them would advance the seconds twice per step.
    // This has to come before GetWeakFlag, or the new task would be cancelled along with the old
    // one.
    m_counterFlag.Cancel();
    // The task is tied to both the counter flag and this bubble, so it stops having an effect when
    // playback ends or the bubble is destroyed.
    const kitbase::WeakCallback<kitbase::Closure> tick = kitbase::MakeWeakCallback(
        m_counterFlag.GetWeakFlag(), kitbase::Closure(ToWeakCallback([this] { Tick(); })));
    kitbase::ThreadManager::PostRepeatedTask(kitbase::kThreadUI, tick, g_counterStepMicros);
}

void MsgBubbleAudio::Tick()
{
    // Seconds are counted by ticks, not read from the player; only ShowPlaying sets the starting
    // value.
    ++m_elapsedS;
    ShowSeconds(m_elapsedS);
}

void MsgBubbleAudio::OnPlayStopped()
{
    m_playing = false;
    if (m_playIcon)
        m_playIcon->SetVisible(false);
    if (m_audioIcon)
        m_audioIcon->SetVisible(true);
    ShowSeconds(m_durationS);
    m_counterFlag.Cancel();
}

} // namespace dvz_comp
