// dvz_comp::SessionForm: the chat window of one session (a person or a
// team): who the chat is with (name and head picture, for a team its member
// count, kept current through the people and team services), the message
// list with its history pages, sending, read receipts, recalls and the
// peer's typing notice.
//
// The message list: every message is a row whose name is its client id
// (a bubble, or a notice line for notifications, tips and recall notices);
// a client id is shown once per window (recall notices excepted). Rows are
// the list's virtual rows, so a chat of thousands of messages stays quick.
// History comes in pages of 20, newest first, above what is shown, under the
// "CELL_LOAD_MORE_MSG" row; the view keeps its place when a page goes in.
// In a one-to-one chat the newest peer message gets a read receipt once the
// window is in front and at the end, and one own message, the newest the
// peer has read, shows the read mark.
//
// The host (the Qt client) drives the window through the bridge as an
// ISessionBox: shown and hidden, given texts, cloud files and finished
// uploads. Files and pictures leave through the input box (DoBtnSend) or a
// paste or drop: a local file is handed to the host's upload, and its
// message is sent once the host reports the archive ids (SendUploadedFile).
//
// Window events: Escape is swallowed (the window closes by its button
// only, so typed text is never lost); activation clears the chat's unread
// count and sends the read receipt of the newest peer message; focus goes to
// the input box; the maximise button follows the window's state; links in
// messages open only for http, https and mailto.
//
// Team chats keep the team's member map (owner, managers and members, by
// account) current through the team service's notices: it names senders by
// their team card, gives the owner line and the member count, and tells
// whether the user is muted in the team (then the input area is locked).
// The panel on the right lists the members (TeamItem rows, made lazily), and
// "@" in the input box opens the member picker (AtlistForm).
//
// Composing: the toolbar's faces and stickers, pictures, files and folders
// (Selvane's picker), cloud files (the host's chooser), screen capture and
// the voice panel (AudioCaptureView) above the input box.
//
// Threads: GUI thread only, but PostShowMsg, which may be called from any
// thread; SDK answers are bound to the window's weak flag.
#pragma once

#include <app/imhost/imframe/util/window_ex.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <im/callback/audio/audio_manager.h>
#include <im/gui/session/bubble_factory.h>
#include <im/module/service/callback_registry.h>
#include <platform/sdk/wrapper/dvztypes.h>

#include <QJsonObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>

class QMimeData;

#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace ui {
class CMenuWnd;
class Control;
class Label;
class ListBox;
class RichEdit;
} // namespace ui

namespace dvz_comp {

class AtlistForm;
class AudioCaptureView;
class TeamItem;
class IRichEditOleCallbackEx;
class MsgBubbleFile;

// The peer's contact card (type 0) or the team's information (type 1) through the host.
void ShowSessionInfo(int type, const std::string &id);

class SessionForm : public WindowEx, public ISessionBox, public AudioPlayResultReceiver
{
public:
    static constexpr char16_t kClassName[] = u"SessionForm";

    SessionForm(const std::string &sessionId, int sessionType);
    ~SessionForm() override;

    std::u16string WindowClassName() const override { return kClassName; }
    std::u16string WindowId() const override;
    std::u16string SkinFolder() override { return u"session"; }
    std::u16string SkinFile() override { return u"session.xml"; }
    ui::UINT GetClassStyle() const override { return ui::CS_DBLCLKS | ui::CS_HREDRAW | ui::CS_VREDRAW; }
    void InitWindow() override;
    ui::Control *CreateControl(const std::u16string &className) override;
    ui::LRESULT HandleMessage(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam) override;
    void OnEsc(ui::BOOL &handled) override;

    // ISessionBox: what the host's bridge asks of the window.
    QWidget *GetWidget() override { return GetHWND(); }
    void ShowBox(bool show) override;
    void SetInputText(const std::string &text) override;
    void SetPeerName(const std::string &name) override;
    void SetAccountText(const std::string &account) override { SetTidText(account); }
    // The peer's account under the title of a one-to-one chat ("label_tid").
    void SetTidText(const std::string &account);
    std::u16string GetTidText() const;
    // ids: the archive ids with their trailing separator; isFolder non-zero for a folder.
    void SendCloudFile(const std::string &ids, const std::string &path, int64_t isFolder, int64_t size,
        int64_t extra) override;
    // The host finished the upload of the client id's file: its archive ids.
    void SendUploadedFile(const std::string &ids, const std::string &clientId) override;
    // Forwarding: the bubble menu keeps the message and asks the host for
    // targets; the host's answer sends one copy per target (persons as
    // one-to-one, project teams and groups as team messages), shown at once
    // in a target's open window.
    void StartForward(const dvz::IMMessage &msg);
    void ShowForwardedMsg(const dvz::IMMessage &msg);
    void ForwardMsgTo(const std::list<std::string> &persons, const std::list<std::string> &projectTeams,
        const std::list<std::string> &groups) override;
    void SetHostWindowHandle(QWidget *host) { m_hostWindow = host; }
    QWidget *GetHostWindowHandle() const { return m_hostWindow; }

    std::string GetSessionId() const override { return m_sessionId; }
    int GetSessionType() const override { return m_sessionType; }
    bool IsTeam() const { return m_sessionType == dvz::kDVZSessionTypeTeam; }

    // Team chats: ask the SDK for the team's info, respectively its members.
    // An info answer that says "not a member" while the team data sync is
    // incomplete is dropped (the sync's end asks again); one that says so
    // after the sync is asked again, up to 11 queries in all.
    void QueryTeamInfo();
    void QueryTeamMembers();
    void OnTeamInfoAnswer(const dvz::TeamInfo &info);
    int GetTeamInfoQueryCount() const { return m_teamInfoQueries; }
    bool IsTeamValid() const { return m_teamValid; }
    // The member panel on the right of a team chat.
    void ShowTeamPanel(bool show);
    void ApplyTeamCategory();
    // The member list is made lazily: the owner first, then at most 21 more
    // rows in account order per fill; a scroll to the list's end fills again.
    void AddTeamAdmin();
    void RefreshTeamMembers();
    TeamItem *FindMemberRow(const std::string &account) const;
    int GetMemberRowCount() const;
    ui::ListBox *GetMemberList() const { return m_memberList; }
    // The @-member picker of a team chat (null for a one-to-one chat).
    AtlistForm *GetAtlistForm() const;
    // The answers and the team service's notices (team chats; other teams' are ignored).
    void OnGetTeamInfo(const dvz::TeamInfo &info);
    void OnGetTeamMembers(const std::string &tid, const std::list<dvz::TeamMemberProperty> &members);
    void OnTeamMemberAdd(const std::string &tid, const dvz::TeamMemberProperty &member);
    void OnTeamMemberRemove(const std::string &tid, const std::string &account);
    // key: team id "#" account (the account is all after the first "#").
    void OnTeamMemberChange(const std::string &key, const std::string &card);
    void OnTeamAdminSet(const std::string &tid, const std::string &account, bool admin);
    void OnSetTeamOwner(const std::string &tid, const std::string &account);
    void OnTeamMuteMember(const std::string &tid, const std::string &account, bool mute);
    void OnTeamInfoChange(const dvz::TeamInfo &info);
    void OnTeamDataSyncDone();
    // The user muted in the team: the input area is locked and says why.
    void SetSelfMuted(bool mute);
    bool IsSelfMuted() const { return m_selfMuted; }
    // The members that the panel lists (types 0, 1 and 2), by account.
    const std::map<std::string, dvz::TeamMemberProperty> &GetMemberMap() const { return m_memberMap; }
    // The member's team card, else the display name (friend alias first).
    std::u16string GetSenderName(const std::string &account) const;
    // The maximise button's class: "btn_wnd_restore" when maximised, else "btn_wnd_max".
    void UpdateMaxRestoreButton(bool maximized);

    // Clicks of the window's buttons by name (the ones without a handler of their own).
    bool OnClicked(ui::EventArgs *args);
    // "btn_face" selected opens the emoji picker, "btn_capture_audio" the voice panel.
    bool OnSelChanged(ui::EventArgs *args);
    // A chat with the user's own account (the user's other device).
    bool IsFileTransPhone() const;
    // The input box's menu (copy, paste, cut) at the cursor.
    ui::CMenuWnd *PopupInputMenu();
    bool OnMenuItemSelected(ui::EventArgs *args);
    // Copies the input box's selection, or all of its text when nothing is selected.
    void CopyInputText();
    // Tips of the message area: kTipLink, the link is down (above the
    // messages, until the link is back); kTipLoadMore, the history button
    // at the top of the list.
    enum TipKind { kTipLink = 0, kTipLeave = 1, kTipNotFriend = 2, kTipLoadMore = 3, kTipWriting = 4 };
    static constexpr char kLinkTip[] = "SESSION_TIP_LINK";
    void AddTip(int kind);
    bool HasLinkTip() const;
    void OnLinkNotify(const Json::Value &data);
    // Alerts the taskbar for a shown message; regular is false for messages
    // of the user's other device and team notices (they alert only when
    // forced). True when it alerted.
    bool FlashTaskbar(bool force, bool regular);
    // The window's icon from the head picture; false (icon unchanged) for a missing or unreadable file.
    bool SetTaskbarIcon(const std::u16string &path);
    std::u16string GetTaskbarIcon() const { return m_taskbarIcon; }
    // A typing notice ({"id":"1"} in the attachment) shows the typing cell
    // until a message is shown or the typing delay has passed since the last notice.
    void OnCustomNotification(const dvz::IMMessage &msg);
    void ShowTyping(const dvz::IMMessage &msg) { OnCustomNotification(msg); }
    bool IsTypingShown() const;
    void RemoveWriting();
    // The time the typing cell stays after the last notice (tests shorten it).
    static int64_t &TypingDelayMicros();

    static constexpr int kPageSize = 20;
    static constexpr int64_t kTimeLabelGapMs = 300000;
    static constexpr char kLoadMoreCell[] = "CELL_LOAD_MORE_MSG";
    // The typing cell, a MsgBubbleWriting at the end of the list.
    static constexpr char kWritingCell[] = "CELL_WRITING";

    // The message list. AddMsgBubble makes the row of one message (null for
    // a notice line, a refused repeat or a kind without a row); ShowMsg adds
    // a received message at the end, AddSendingMsg the user's own.
    MsgRowData *AddMsgBubble(const dvz::IMMessage &msg, bool atTop, bool showTime);
    void ShowMsg(const dvz::IMMessage &msg, bool forceFlash);
    // Any thread: ShowMsg later on the GUI thread, in posting order; dropped
    // once the window is gone.
    void PostShowMsg(const dvz::IMMessage &msg, bool forceFlash);
    void AddSendingMsg(const dvz::IMMessage &msg);
    // The index of the removed row, -1 when none shows the message. A file
    // of the user's still on its way is stopped (host upload and send): its
    // row leaves the chat, so nothing could show or cancel it any more.
    int RemoveMsgItem(const std::string &clientId);
    // The first row whose message is at or after the time (the row count when none).
    int FindInsertIndex(int64_t timeMs) const;
    void RunPostedTasks();
    // A message's media finished downloading: its row shows it (or the reload button).
    void OnMsgResourceFetched(const std::string &clientId, bool ok);
    // The voice message's playback started (code 200) or failed, or it stopped.
    void OnPlayAudio(const std::string &cid, int code) override;
    void OnStopAudio(const std::string &cid) override;

    // History: one page older than what is shown (first: the window's first page).
    void QueryHistoryMsgs(bool first);
    // A page, newest first.
    void ShowMsgs(const std::vector<dvz::IMMessage> &msgs);

    // Sending.
    dvz::IMMessage PackMsg(int type) const;
    void SendText(const std::string &text) override;
    // A reminder line (a tip message) sent to the chat.
    void SendTip(const std::u16string &text);
    void SendImage(const std::u16string &path);
    void SendFile(const std::u16string &path);
    // A finished recording of this chat: nothing when the file is gone.
    void SendAudio(const std::string &path, const std::string &ext, int size, int duration);
    // The voice panel's result: the toggle lets go; code 200 sends the recording.
    void OnAudioCaptured(int code, const std::string &sid, const std::string &path, const std::string &ext,
        int size, int duration);
    AudioCaptureView *GetAudioCaptureView() const { return m_audioCapture; }
    // A sticker leaves at once (it never enters the input box).
    void SendSticker(const std::string &collection, const std::string &name);

    // Composing tools. The picture dialog places a picture in the box (any
    // picture the one policy of IsPathAllowed lets in); the file picker
    // places files and folders, with one notice for the refused ones of a
    // pick; the cloud file goes through the host's chooser.
    void OnBtnImage(bool ephemeral);
    void OnImageSelected(bool ephemeral, ui::BOOL ok, const std::u16string &path);
    void OnBtnFile();
    void InsertPickedFile(const std::u16string &path);
    void OnBtnOnlineFile();
    // Screen capture: the click posts DoClip (false, nothing posted, while a
    // capture runs); with the account's choice set the host's main window is
    // minimised for the capture; it is restored when the capture ends or
    // cannot start, and a taken picture enters the input box.
    bool OnClipClicked();
    void DoClip();
    void OnClipCallback(bool ok, const std::u16string &path);
    void SetHideWindowOnClip(bool hide);
    bool IsHideWindowOnClip() const;
    // The capture settings menu offers the change from the stored choice.
    ui::CMenuWnd *PopupClipMenu();
    // The emoji picker opens 150 px left of and 350 px above "btn_face".
    void ShowEmoji();
    void OnEmojiSelected(const std::u16string &tag);
    void OnStickerSelected(const std::u16string &collection, const std::u16string &name);
    void OnEmojiClosed();
    // The send button and the input box's return: the box's texts, pictures and files in order.
    void DoBtnSend();
    // Ctrl+V in the input box: local files of the clipboard become file or
    // picture objects, then the box pastes the rest itself.
    bool PasteClipboard(const QMimeData *data);
    // Files dropped on the window are sent at once; refused ones get one notice.
    void OnDropFiles(const QStringList &paths);
    // Whether a path picked, dropped or pasted may enter the chat: the host's
    // check (none set: refused), and for a file its size (1 byte to 500 MB)
    // and its type (no exe, bat, msi or sh in any letter case) as well.
    bool IsPathAllowed(const QString &path) const;
    void ReSendMsg(dvz::IMMessage msg);
    void OnSendMsgCallback(const std::string &clientId, int code, int64_t serverTime);
    // The push payload of an outgoing message of the session.
    QJsonObject PushPayload() const;
    // Team chats: display name -> account of the members picked in the @-list.
    void SetAtMembers(std::map<std::string, std::string> atMembers) { m_atMembers = std::move(atMembers); }
    const std::map<std::string, std::string> &GetAtMembers() const { return m_atMembers; }

    // Mention input (team chats; nothing in a one-to-one chat). code: 8
    // backspace (before the box deletes), 13 return, 27 escape, 38 up, 40
    // down, or a character the box has just taken; true when the key is
    // consumed.
    bool HandleMentionKey(int code);
    // The picker's choice: "@" + display name + blank in place of what was typed after the "@".
    void InsertMention(const std::string &account);
    // Up to five senders of the shown messages, newest first, without repeats and the user.
    std::vector<std::string> CollectRecentSenders() const;
    // delta > 0: the wheel turned away from the user. True when the picker took it.
    bool ForwardWheelToPicker(int delta);
    void HidePickerIfUnfocused();
    // A press in the chat window at pressTime (its event time, 0 unknown)
    // hides the picker, unless it was made before the key that opened the
    // picker, or in the same millisecond: a window manager may hand a click
    // over only after the keys typed after it.
    void HidePickerOnPress(unsigned long pressTime);

    // Read receipts and the read mark (one-to-one chats).
    void SendReceipt(bool checkForeground);
    bool GetLastReceiptMsg(dvz::IMMessage &msg) const;
    void InitReadMark();
    void UpdateReadMark();
    std::string GetReadMarkId() const { return m_readMarkId; }
    bool IsReceiptPending() const { return m_receiptPending; }

    // Recalls: the peer's (code 200) and the result of the user's own.
    void OnRecallMsg(int code, const dvz::RecallMsgNotify &notify);
    std::u16string GetRecallNotifyText(const std::string &account, const std::string &nick) const;

    // What the list shows (tests, screenshots).
    ui::ListBox *GetMsgList() const { return m_msgList; }
    std::vector<std::string> GetRowIds() const;
    const MsgRowData *FindMsg(const std::string &clientId) const;
    ui::Control *GetLoadMoreButton() const;
    int64_t GetEarliestTime() const { return m_earliestTime; }

    // The shown title and head picture path (tests, the host's screenshots).
    std::u16string GetTitleText() const;
    std::u16string GetHeaderImage() const { return m_headerImage; }

private:
    // One notice for the refused paths of one paste, drop or pick; the paths go to the log.
    void ShowRefusedFilesNotice(const QStringList &refused);
    struct Row
    {
        std::string id;
        std::shared_ptr<MsgRowData> data; // null for the load-more row
    };
    struct Entry
    {
        std::shared_ptr<MsgRowData> data;
        bool bubble = false;
    };
    // The queue PostShowMsg fills from any thread.
    struct PostQueue
    {
        std::mutex lock;
        std::deque<std::function<void()>> incoming;
    };

    void RegisterTeamHandlers();
    class MentionFilter;
    void InitMentionInput();
    void ReleaseMentionInput();
    QRect CaretScreenRect() const;
    std::u16string TextBeforeCaret(long &caret) const;
    void ShowPickerWithRecentSenders(AtlistForm *picker);
    void ShowPickerAtCaret(AtlistForm *picker);
    TeamItem *AddMemberRow(const dvz::TeamMemberProperty &member);
    void RemoveMemberRow(const std::string &account);
    bool OnMemberListScroll(ui::EventArgs *args);
    // Adds member rows while the list's end is in view.
    void FillMemberView();
    void RemoveLinkTip();
    // The link is down: the send is refused with the link tip and the reconnect window.
    bool IsLinkDownAtSend();
    bool IsOwnTeam(const std::string &tid) const { return IsTeam() && tid == m_sessionId; }
    void SetMemberCount(int count);
    // The member's team card (empty when none or not a member).
    std::string MemberNick(const std::string &account) const;
    void ShowOwnerLine();
    void ApplyOwnMute(const dvz::TeamMemberProperty &member);
    void RestoreTeamChat();
    void RefreshTitle();
    void RefreshHeader();
    bool OnListNotify(ui::EventArgs *args);
    MsgBubbleFile *FileBubbleOf(const std::string &clientId) const;
    // Stops the user's file message while it is being sent (state 4): the
    // host's upload (asked again without a progress closure) and the SDK's send.
    void StopOwnFileSend(const dvz::IMMessage &msg);
    void SendPrepared(dvz::IMMessage msg);
    void SendMessageJson(const dvz::IMMessage &msg);
    void InsertRow(int index, Row row);
    // Pictures and voice of others come without their file: the window asks
    // for it once (the SDK's download notice then refills the row).
    void FetchMissingMedia(const dvz::IMMessage &msg);
    int RowIndexOf(const std::string &clientId) const;
    void RefreshRow(const std::string &clientId);
    void RefreshRowsOf(const std::string &account);
    void RecreateLoadMore(bool allShown);
    void WriteMsglogCallback(int code, const dvz::IMMessage &notice, int index, bool atEnd);
    bool ShowsTimeAfter(int64_t timeMs) const;
    bool IsInFront() const;
    bool IsOwnOutgoing(const dvz::IMMessage &msg) const;

    std::string m_sessionId;
    int m_sessionType;
    ui::Label *m_title = nullptr;
    ui::Label *m_memberInfo = nullptr;
    ui::Label *m_ownerLine = nullptr;
    ui::Control *m_header = nullptr;
    ui::ListBox *m_msgList = nullptr;
    ui::RichEdit *m_input = nullptr;
    std::u16string m_headerImage;
    std::u16string m_taskbarIcon;
    std::list<UnregisterCallback> m_unregister;

    std::deque<Row> m_rows; // as the list shows them
    std::map<std::string, Entry> m_idMap;
    std::set<std::string> m_recalled;
    std::map<std::string, std::string> m_atMembers;
    std::map<std::string, dvz::TeamMemberProperty> m_memberMap;
    dvz::TeamInfo m_teamInfo;
    int m_teamInfoQueries = 0;
    bool m_teamValid = false;
    bool m_selfMuted = false;
    bool m_firstShow = true;
    int64_t m_lastMsgTime = 0;
    int64_t m_earliestTime = 0;
    std::string m_readMarkId;
    std::string m_receiptSentId;
    // Local files waiting for the host's upload, by client id.
    std::map<std::string, dvz::IMMessage> m_pendingUploads;
    QPointer<QWidget> m_hostWindow;
    std::shared_ptr<IRichEditOleCallbackEx> m_inputCallback;
    AudioCaptureView *m_audioCapture = nullptr;
    ui::ListBox *m_memberList = nullptr;
    // The mention input's event filters (MentionFilter objects).
    std::unique_ptr<QObject> m_mentionKeys;
    std::unique_ptr<QObject> m_mentionWindow;
    // Event times (0 unknown) of the input box's key being handled and of
    // the key that opened the picker last.
    unsigned long m_mentionKeyTime = 0;
    unsigned long m_pickerOpenedAt = 0;
    // The member rows by account (the list owns them).
    std::map<std::string, TeamItem *> m_memberRows;
    // The refusal notice of a file pick is shown once per pick.
    bool m_refusalShown = false;
    dvz::IMMessage m_forwardMsg;
    bool m_receiptPending = false;
    bool m_typingShown = false;
    int64_t m_lastTypingSent = 0;
    kitbase::WeakCallbackFlag m_typingFlag;
    std::shared_ptr<PostQueue> m_posted = std::make_shared<PostQueue>();
    std::deque<std::function<void()>> m_working;
};

// Shows (in the target's open window) and sends one forwarded message.
void SendForwardedMsg(const std::string &json, const std::string &targetId);

} // namespace dvz_comp
