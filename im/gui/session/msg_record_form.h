// dvz_comp::MsgRecordForm: the history window of a chat. It shows the stored
// messages of one session twenty at a time: the newest page scrolled to the
// end, then an older page above whenever the user scrolls to the top, the
// rows in view staying where they were. One window serves every chat: opened
// from another chat it switches to that session; answers for a session left
// meanwhile are dropped. Rows are the chat's bubbles, read-only (no context
// menu), made only while near the view, so long histories stay fast.
//
// Threads: GUI thread only; the SDK's answers are bound to the window.
#pragma once

#include <app/imhost/imframe/util/window_ex.h>
#include <im/callback/audio/audio_manager.h>
#include <im/gui/session/bubble_factory.h>
#include <im/module/service/callback_registry.h>
#include <platform/sdk/wrapper/dvztypes.h>

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ui {
class Label;
class ListBox;
} // namespace ui

namespace dvz_comp {

class MsgRecordForm : public WindowEx, public AudioPlayResultReceiver
{
public:
    static constexpr char16_t kClassName[] = u"MsgRecordForm";
    static constexpr int kPageSize = 20;

    MsgRecordForm() = default;
    ~MsgRecordForm() override;

    std::u16string WindowClassName() const override { return kClassName; }
    std::u16string WindowId() const override { return kClassName; }
    ui::UINT GetClassStyle() const override { return ui::CS_DBLCLKS | ui::CS_HREDRAW | ui::CS_VREDRAW; }
    std::u16string GetZIPFileName() const override { return u"msg_record.zip"; }
    std::u16string SkinFolder() override { return u"session"; }
    std::u16string SkinFile() override { return u"msg_record.xml"; }
    void InitWindow() override;

    // Shows the history of the session; nothing for the one already shown.
    void RefreshRecord(const std::string &sessionId, int sessionType);
    void QueryMsg();
    void OnQueryMsg(
        int code, const std::string &sessionId, int sessionType, const dvz::QueryMsglogResult &result);
    // A page, newest first, added above the rows shown.
    void ShowMsgs(const std::vector<dvz::IMMessage> &msgs);
    void ShowLoadingCell(bool show);

    // The voice message of a row started (code 200), failed or stopped.
    void OnPlayAudio(const std::string &cid, int code) override;
    void OnStopAudio(const std::string &cid) override;

    ui::ListBox *GetMsgList() const { return m_msgList; }
    const std::string &GetSessionId() const { return m_sessionId; }
    bool HasMore() const { return m_hasMore; }
    bool IsLoading() const { return m_loading; }
    // Client ids of the shown rows, top to bottom.
    std::vector<std::string> ShownIds() const;

private:
    void OnScrollChange();
    int RowIndexOf(const std::string &clientId) const;
    void RefreshTitle();
    // The row of one message, or false when it has none (repeat, no id, kind not shown).
    bool MakeRow(const dvz::IMMessage &msg, bool showTime, ui::VirtualRow &row);

    ui::Label *m_title = nullptr;
    ui::Control *m_maxRestore = nullptr;
    ui::ListBox *m_msgList = nullptr;
    std::string m_sessionId;
    int m_sessionType = dvz::kDVZSessionTypeP2P;
    bool m_firstPage = true;
    int64_t m_lastTime = 0;
    int64_t m_lastServerId = 0;
    bool m_hasMore = true;
    bool m_loading = false;
    // The rows of the list, top to bottom (the loading cell has an empty id);
    // a deque, as every page goes in at the top.
    std::deque<std::shared_ptr<MsgRowData>> m_rows;
    std::set<std::string> m_shownIds;
    std::map<std::string, dvz::TeamMemberProperty> m_members;
    // Answers of an earlier session are dropped: each query carries the
    // generation it was asked in.
    int m_generation = 0;
    std::list<UnregisterCallback> m_unregister;
};

// Opens the single history window (or raises it) on the session.
MsgRecordForm *ShowMsgRecordForm(const std::string &sessionId, int sessionType);

} // namespace dvz_comp
