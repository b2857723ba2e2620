// dvz_comp::MsgBubbleItem: the base of every message bubble of a chat list
// (text, picture, burn-after-reading picture, voice, video, file, location,
// sticker, finger-guess, typing). A row of the list with the sender's head
// and name, the message time, the send and load marks, the unplayed mark
// and the content box ("BubbleBox") that a subclass fills.
//
// Built in this order: the row layout (LoadLayout: "session/bubble_right.xml"
// for the user's own messages, else "session/bubble_left.xml"), then
// SetSessionId, SetSessionType, BuildControls, LoadMessage, ShowTime,
// ShowSenderName.
//
// Clicks and menu choices become action codes (BubbleAction) raised as the
// toolkit's notify event (kEventNotify, the code in wParam, the bubble as
// sender) that the list's owner carries out. SDK results reach a bubble
// weakly bound: a result for a removed bubble is dropped.
//
// Threads: GUI thread only.
#pragma once

#include <im/gui/session/kept_layout_row.h>
#include <platform/kitbase/weakcallback.h>
#include <platform/sdk/wrapper/dvztypes.h>
#include <platform/ui/scrollablebox.h>

#include <QPointer>

#include <string>

namespace ui {
class Button;
class CMenuWnd;
class Label;
} // namespace ui

namespace dvz_comp {

enum BubbleAction {
    kBubbleResend = 0,
    kBubbleReload = 1,
    kBubbleDelete = 2,
    kBubbleTransform = 3,
    kBubbleHead = 4,
    kBubbleRetweet = 5,
    kBubbleRecall = 6,
    kBubbleRetsave = 7,
};

class MsgBubbleItem : public KeptLayoutRow, public kitbase::SupportWeakCallback
{
public:
    MsgBubbleItem();
    QString GetControlClass() const override { return QStringLiteral("MsgBubbleItem"); }

    // Loads the row layout of the side into this row; false when the skin is missing.
    bool LoadLayout(bool onRight);
    void SetSessionId(const std::string &sessionId) { m_sessionId = sessionId; }
    void SetSessionType(int sessionType) { m_sessionType = sessionType; }
    void SetMenuEnabled(bool enabled) { m_menuEnabled = enabled; }
    std::string GetSessionId() const { return m_sessionId; }
    int GetSessionType() const { return m_sessionType; }

    virtual void BuildControls(bool onRight);
    // Also fills a bubble used before for another message of its kind (long
    // lists reuse bubbles): what was pending for the old message is dropped.
    virtual void LoadMessage(const dvz::IMMessage &msg);
    virtual void ShowSendState(int status);
    virtual bool IsResourceMissing() const { return false; }
    virtual void OnResourceFetched(bool) { }
    virtual void CopyContent() { }
    // A copy of the message's file where the user chooses (pictures).
    virtual bool CanSaveContent() const { return false; }
    virtual void SaveContent() { }
    virtual void RequestDelete();
    virtual void RequestTransform();

    // 0 loading, 1 reload button, 3 load failure; anything else hides the three.
    void ShowLoadState(int state);
    void ShowTime(bool show);
    void ShowSenderName(bool show, const std::u16string &name);
    void RefreshHead();

    dvz::IMMessage GetMessage() const { return m_msg; }
    std::string GetSenderAccount() const { return m_msg.sender_accid; }
    bool IsOnRight() const { return m_onRight; }

    // The menu of a right click (null when menus are off or the skin is missing).
    ui::CMenuWnd *ShowContextMenu(bool allowCopy, bool allowRecall, bool allowRetweet);
    void RaiseAction(BubbleAction action);
    // Downloads the message's media (loading mark meanwhile); the result
    // reaches OnResourceFetched on the GUI thread, unless the bubble is gone.
    bool FetchResource();

    ui::Box *GetContentBox() const { return m_contentBox; }
    ui::Control *FindPart(const char *name) const;

protected:
    bool OnBubbleClick(ui::EventArgs *args);
    bool OnMenuItemClick(ui::EventArgs *args);
    // Builds the content cell of the side from its skin into the content box.
    ui::Box *LoadCell(const char *leftSkin, const char *rightSkin);
    // Binds the content control's right click to ShowContextMenu with the flags.
    void BindMenu(ui::Control *control, bool allowCopy, bool allowRecall, bool allowRetweet);
    // Binds a download or other pending result to the message now shown: it
    // is dropped when the bubble goes or shows another message.
    template <typename Callable>
    auto ToLoadCallback(Callable &&callable)
    {
        return m_loadFlag.ToWeakCallback(std::forward<Callable>(callable));
    }
    kitbase::WeakCallbackFlag m_loadFlag;

    ui::Box *m_contentBox = nullptr;
    ui::Control *m_resend = nullptr;
    ui::Label *m_time = nullptr;
    ui::Control *m_head = nullptr;
    ui::Label *m_senderName = nullptr;
    ui::Control *m_sending = nullptr;
    ui::Control *m_loading = nullptr;
    ui::Control *m_reload = nullptr;
    ui::Control *m_sendFailed = nullptr;
    ui::Control *m_loadFailed = nullptr;
    ui::Control *m_receipt = nullptr;
    ui::Control *m_playStatus = nullptr;

    dvz::IMMessage m_msg;
    std::string m_sessionId;
    int m_sessionType = dvz::kDVZSessionTypeP2P;
    bool m_menuEnabled = true;
    bool m_onRight = false;
};

} // namespace dvz_comp
