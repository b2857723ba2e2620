// dvz_comp::AudioManager: plays the voice file of a message through the
// SDK's audio module, one playback at a time, and hands the module's play
// results and stop reports to the registered listeners on the GUI thread.
//
// A playback is known by its session id (a chat's peer or team, or
// "MsgRecordForm" for the history window) and the message's client id.
// StopPlayAudio only stops the playback of the session that asks.
//
// Threads: GUI thread only; the module's C callbacks (any thread) post their
// results there.
#pragma once

#include <platform/kitbase/weakcallback.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace dvz_comp {

class AudioManager : public kitbase::SupportWeakCallback
{
public:
    // code 200: the playback started; any other code: it did not.
    using PlayStartedCallback = std::function<void(int code, const std::string &sid, const std::string &cid)>;
    using PlayStoppedCallback = std::function<void(const std::string &sid, const std::string &cid)>;
    using UnregisterCallback = kitbase::Closure;

    static AudioManager *GetInstance();

    // Initialises the module with the user's data folder and registers the
    // module's callbacks.
    bool Init(const std::string &userDataFolder);
    // format 1: AMR, 0: other.
    bool PlayAudio(const std::string &filePath, const std::string &sid, const std::string &cid, int format);
    bool StopPlayAudio(const std::string &sid);
    bool IsPlaying() const { return !m_playSid.empty(); }
    std::string GetPlaySessionId() const { return m_playSid; }
    std::string GetPlayMessageId() const { return m_playCid; }
    void ClearPlayIds();

    UnregisterCallback RegPlayStartedCallback(const PlayStartedCallback &callback);
    UnregisterCallback RegPlayStoppedCallback(const PlayStoppedCallback &callback);

    // The module's results, on the GUI thread.
    void OnPlayAudioResult(int code, const std::string &sid, const std::string &cid);
    void OnStopAudioResult(const std::string &sid, const std::string &cid);

private:
    AudioManager() = default;

    std::string m_playSid;
    std::string m_playCid;
    bool m_callbacksRegistered = false;
    int m_nextKey = 0;
    std::map<int, PlayStartedCallback> m_started;
    std::map<int, PlayStoppedCallback> m_stopped;
};

// Format of a voice file: 1 when it starts with "#!AMR" and a line feed, else 0.
int AudioFormatOfFile(const std::string &path);

} // namespace dvz_comp
