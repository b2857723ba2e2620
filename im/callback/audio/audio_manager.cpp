#include <im/callback/audio/audio_manager.h>

#include <app/imframe/util/post_task_to_ui.h>
#include <platform/kitbase/logger.h>
#include <platform/sdk/wrapper/dvzvchat.h>

#include <QFile>

namespace dvz_comp {

namespace {

    std::string Text(const char *text)
    {
        return text ? std::string(text) : std::string();
    }

    void OnPlayAudioCallback(int code, const char *, const char *sid, const char *cid)
    {
        const std::string s = Text(sid);
        const std::string c = Text(cid);
        KITLOG_PRO("OnPlayAudioCallback: sid={0} cid={1} code={2}") << s << c << code;
        PostTaskToUi([code, s, c] { AudioManager::GetInstance()->OnPlayAudioResult(code, s, c); });
    }

    void OnStopAudioCallback(int code, const char *, const char *sid, const char *cid)
    {
        const std::string s = Text(sid);
        const std::string c = Text(cid);
        KITLOG_APP("OnStopAudioCallback: sid={0} cid={1} code={2}") << s << c << code;
        PostTaskToUi([s, c] { AudioManager::GetInstance()->OnStopAudioResult(s, c); });
    }

} // namespace

AudioManager *AudioManager::GetInstance()
{
    static AudioManager manager;
    return &manager;
}

bool AudioManager::Init(const std::string &userDataFolder)
{
    if (!dvz::Audio::InitModule(userDataFolder))
        return false;
    m_callbacksRegistered
        = dvz::Audio::RegStartPlayCb(&OnPlayAudioCallback) && dvz::Audio::RegStopPlayCb(&OnStopAudioCallback);
    return true;
}

bool AudioManager::PlayAudio(
    const std::string &filePath, const std::string &sid, const std::string &cid, int format)
{
    // The login initialises the module; its results reach this manager once
    // the callbacks are registered.
    if (!m_callbacksRegistered)
        m_callbacksRegistered = dvz::Audio::RegStartPlayCb(&OnPlayAudioCallback)
            && dvz::Audio::RegStopPlayCb(&OnStopAudioCallback);
    m_playSid = sid;
    m_playCid = cid;
    return dvz::Audio::PlayAudio(filePath, sid, cid, format);
}

bool AudioManager::StopPlayAudio(const std::string &sid)
{
    if (sid != m_playSid)
        return false;
    ClearPlayIds();
    return dvz::Audio::StopPlayAudio();
}

void AudioManager::ClearPlayIds()
{
    m_playSid.clear();
    m_playCid.clear();
}

AudioManager::UnregisterCallback AudioManager::RegPlayStartedCallback(const PlayStartedCallback &callback)
{
    const int key = ++m_nextKey;
    m_started[key] = callback;
    return ToWeakCallback([this, key] { m_started.erase(key); });
}

AudioManager::UnregisterCallback AudioManager::RegPlayStoppedCallback(const PlayStoppedCallback &callback)
{
    const int key = ++m_nextKey;
    m_stopped[key] = callback;
    return ToWeakCallback([this, key] { m_stopped.erase(key); });
}

void AudioManager::OnPlayAudioResult(int code, const std::string &sid, const std::string &cid)
{
    if (code != 200)
        ClearPlayIds();
    const auto listeners = m_started;
    for (const auto &entry : listeners)
        entry.second(code, sid, cid);
}

void AudioManager::OnStopAudioResult(const std::string &sid, const std::string &cid)
{
    if (sid == m_playSid && cid == m_playCid)
        ClearPlayIds();
    const auto listeners = m_stopped;
    for (const auto &entry : listeners)
        entry.second(sid, cid);
}

int AudioFormatOfFile(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.read(6) == QByteArray("#!AMR\n", 6) ? 1 : 0;
}

} // namespace dvz_comp
