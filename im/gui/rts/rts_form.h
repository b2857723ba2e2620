// dvz_comp::RtsForm: the window of one whiteboard session with one peer.
//
// It shows the invitation (inviting, invited, connecting), lets the invitee
// accept or reject and the inviter cancel, hosts the board (ui::BoardControl),
// sends the user's strokes and applies the peer's, optionally carries an
// audio conversation on the session's audio channel, and ends the session.
// RtsManager opens it and passes it every SDK notice of its session.
//
// Sending: stroke points wait in the pending text and leave with the next
// step of another kind, or with the repeating 60 ms send, so that a fast
// stroke costs about one data send per 60 ms; starts, ends, undo and clear
// leave at once.
//
// Notices in the peer's conversation: "the whiteboard started" is sent when
// this side's start succeeds; "it ended" is only written into the local log
// when the window closes (for the invitee always, for the inviter once the
// start succeeded), both shown in the peer's open chat window.
//
// Closing: an invitation never answered is refused; any other session is
// hung up. An ended session closes itself 2 s later; an invitation waits
// 40 s for the data channel.
//
// Threads: GUI thread only; SDK answers and delayed tasks are bound to the
// window and dropped once it is gone. Time comes from CallScheduler.
#pragma once

#include <app/imhost/imframe/util/window_ex.h>
#include <im/gui/rts/draw_op_info.h>
#include <im/module/service/callback_registry.h>
#include <platform/kitbase/weakcallback.h>
#include <platform/sdk/wrapper/dvztypes.h>

#include <list>
#include <string>

namespace ui {
class BoardControl;
class CheckBox;
class Label;
} // namespace ui

namespace dvz_comp {

class RtsForm : public WindowEx
{
public:
    static constexpr char16_t kClassName[] = u"RtsForm";
    enum ChannelType { kChannelData = 1, kChannelAudio = 4 };
    static constexpr int64_t kWaitTimeoutMicros = 40 * 1000000LL;
    static constexpr int64_t kSendIntervalMicros = 60 * 1000LL;
    static constexpr int64_t kCloseDelayMicros = 2 * 1000000LL;
    static constexpr int64_t kControlNoticeMicros = 3 * 1000000LL;

    RtsForm(int type, const std::string &uid, const std::string &sessionId);
    ~RtsForm() override;

    std::u16string WindowClassName() const override { return kClassName; }
    std::u16string WindowId() const override { return m_windowId; }
    ui::UINT GetClassStyle() const override { return ui::CS_DBLCLKS | ui::CS_HREDRAW | ui::CS_VREDRAW; }
    std::u16string SkinFolder() override { return u"rts"; }
    std::u16string SkinFile() override { return u"rts.xml"; }
    std::u16string GetZIPFileName() const override { return u"rts.zip"; }
    ui::Control *CreateControl(const std::u16string &className) override;
    void InitWindow() override;
    void OnEsc(ui::BOOL &handled) override;
    ui::LRESULT OnDestroy(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled) override;

    void ShowStartUI(bool inviter);
    std::string GetSessionId() const { return m_sessionId; }
    int GetType() const { return m_type; }
    bool IncludesAudio() const { return (m_type & kChannelAudio) != 0; }

    // SDK notices of the session (ignored for another session id).
    void OnAckNotify(const std::string &sessionId, int channelType, bool accept, const std::string &uid);
    void OnSyncAckNotify(const std::string &sessionId, int channelType, bool accept);
    void OnConnectNotify(const std::string &sessionId, int channelType, int code, const std::string &json);
    void OnMemberNotify(const std::string &sessionId, int channelType, const std::string &uid, int type);
    void OnHangupNotify(const std::string &sessionId, const std::string &uid);
    void OnControlNotify(const std::string &uid, const std::string &info);
    void OnRecData(
        const std::string &sessionId, int channelType, const std::string &uid, const std::string &data);

    // SDK answers.
    void OnStartRtsCb(const std::string &boundId, int code, const std::string &sessionId, int channelType,
        const std::string &uid);
    void OnAckCb(int code, const std::string &sessionId, int channelType, bool accept);

    void OnDrawCallback(const ui::DrawOpInfo &info);
    void SendCachedData();
    void OnWaitTimeout();
    void ShowQuitPrompt();

    // The window's state (the tests and the manager read it).
    bool IsConnected() const { return m_connected; }
    bool IsEnded() const { return m_ended; }
    bool IsBegun() const { return m_begun; }
    bool IsUnanswered() const { return m_unanswered; }
    int GetShowType() const { return m_showType; }
    std::u16string GetStatusText() const;
    ui::BoardControl *GetBoard() const { return m_board; }
    const std::string &PendingData() const { return m_pending; }

private:
    bool OnClicked(ui::EventArgs *args);
    bool Notify(ui::EventArgs *args);
    void SetStatus(const std::u16string &text);
    void ShowPeer();
    void ShowBoardPage();
    void EndSession();
    void SendStartNotice();
    void WriteEndNotice();
    dvz::IMMessage NoticeMessage(int flag, int status) const;
    void ShowInPeerChat(const dvz::IMMessage &msg);
    void SetAudioEnabled(bool on);
    void StartMicrophone();
    void StopMicrophone();
    void StartSpeaker();
    void StopSpeaker();
    void Post(kitbase::Closure task, int64_t delayMicros);
    static void ReadRecordSettings(bool &dataRecord, bool &audioRecord);

    const int m_type;
    const std::string m_uid;
    std::string m_sessionId;
    const std::u16string m_windowId;
    bool m_begun = false;
    bool m_unanswered = false;
    bool m_connected = false;
    bool m_ended = false;
    std::string m_pending;
    ui::Label *m_status = nullptr;
    ui::Label *m_status2 = nullptr;
    ui::Label *m_ctrlNotify = nullptr;
    ui::BoardControl *m_board = nullptr;
    ui::CheckBox *m_speak = nullptr;
    int m_showType = 0;
    kitbase::WeakCallbackFlag m_tasks;
    std::list<UnregisterCallback> m_unregister;
};

// The attachment of a whiteboard notice (flag 0 started, 1 ended), as the
// other clients write it: keys sorted, closing line feed.
std::string RtsNoticeAttach(int flag);

} // namespace dvz_comp
