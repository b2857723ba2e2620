// dvz_comp::RtsManager: the entry point of the whiteboard. It opens the
// whiteboard window (RtsForm) for a session the user starts from a
// one-to-one chat and for an invitation that arrives, and routes every SDK
// whiteboard notice to the window of its session. The open windows (class
// "RtsForm", id = session id) are its only state.
//
// A whiteboard with audio and a call exclude each other: starting one while
// the other is open brings the open window forward instead, and an
// invitation that cannot get a window is refused at once.
//
// Threads: GUI thread only (the SDK wrapper posts the notices there).
#pragma once

#include <platform/kitbase/weakcallback.h>

#include <string>

namespace dvz_comp {

class RtsForm;

class RtsManager : public kitbase::SupportWeakCallback
{
public:
    // Session type bits.
    enum Type { kTypeData = 1, kTypeAudio = 4, kTypeDataAndAudio = 5 };

    static RtsManager *GetInstance();
    // Joins the SDK's whiteboard notices (start-up hooks) to this manager.
    static void InstallHooks();
    // The whiteboard notices still posted for the last session are dropped.
    void Reset();

    // sessionId empty: this side invites. True when a new window opened.
    bool StartRtsForm(int type, const std::string &uid, const std::string &sessionId);
    RtsForm *GetRtsFormBySessionId(const std::string &sessionId) const;
    // Brings forward the first open whiteboard with audio; false when there is none.
    bool ShowAudioRtsForm();

    void OnStartNotifyCallback(
        const std::string &sessionId, int channelType, const std::string &uid, const std::string &customInfo);
    void OnAckNotifyCallback(
        const std::string &sessionId, int channelType, bool accept, const std::string &uid);
    void OnSyncAckNotifyCallback(const std::string &sessionId, int channelType, bool accept);
    void OnConnectNotifyCallback(
        const std::string &sessionId, int channelType, int code, const std::string &json);
    void OnMemberNotifyCallback(
        const std::string &sessionId, int channelType, const std::string &uid, int type);
    void OnHangupNotifyCallback(const std::string &sessionId, const std::string &uid);
    void OnControlNotifyCallback(
        const std::string &sessionId, const std::string &info, const std::string &uid);
    void OnRecDataCallback(
        const std::string &sessionId, int channelType, const std::string &uid, const std::string &data);

private:
    RtsManager() = default;
};

} // namespace dvz_comp
