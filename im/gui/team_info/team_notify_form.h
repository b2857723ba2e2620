// dvz_comp::TeamNotifyForm: the "群提醒" popup that shows one team system
// message and lets the user answer it: pass or reject an application to
// join a team of the user, accept or reject an invitation, or acknowledge
// that an invitation was declined or an application rejected. One window per
// team: a later message of the team replaces the content of the open window.
// It opens at the bottom-right corner of the screen's work area. Texts that
// name the team or the sender follow the name once it is known (an
// invitation keeps the team name its message carried).
//
// The answers go to the SDK; its reply (OnSysmsgAnswerCallback) marks the
// system message agreed (1), refused (2) or no longer valid (5), closes the
// team's window only while it still shows the answered message, tells the
// user of a failed answer with the kit's message box, and hands passed
// applications and accepted invitations on to the team event handling.
//
// Threads: GUI thread only.
#pragma once

#include <app/imhost/imframe/util/window_ex.h>
#include <im/module/service/callback_registry.h>
#include <platform/sdk/wrapper/dvztypes.h>

#include <cstdint>
#include <list>
#include <string>

namespace ui {
class Control;
class RichEdit;
} // namespace ui

namespace dvz_comp {

class TeamNotifyForm : public WindowEx
{
public:
    static constexpr char16_t kClassName[] = u"TeamNotifyForm";
    enum Kind { kApply = 0, kInvite = 1, kInviteReject = 2, kApplyReject = 3 };

    explicit TeamNotifyForm(const std::string &tid);
    ~TeamNotifyForm() override;

    std::u16string WindowClassName() const override { return kClassName; }
    std::u16string WindowId() const override;
    ui::UINT GetClassStyle() const override { return ui::CS_DBLCLKS | ui::CS_HREDRAW | ui::CS_VREDRAW; }
    std::u16string GetZIPFileName() const override { return u"team_notify.zip"; }
    std::u16string SkinFolder() override { return u"team_info"; }
    std::u16string SkinFile() override { return u"team_notify.xml"; }
    void InitWindow() override;

    void OnReceiveTeamApplyMsg(const dvz::SysMessage &msg);
    void OnReceiveTeamApplyRejectMsg(const dvz::SysMessage &msg);
    void OnReceiveTeamInviteMsgWithAttach(const dvz::SysMessage &msg);
    void OnReceiveTeamInviteRejectMsg(const dvz::SysMessage &msg);

    bool OnClicked(ui::EventArgs *args);
    void OnTeamInfoChange(const dvz::TeamInfo &info);
    void ShowPage(int index);

    const std::string &GetTeamId() const { return m_tid; }
    int64_t GetMsgId() const { return m_msgId; }
    int GetKind() const { return m_kind; }
    int GetShownPage() const;
    // The text of the shown page.
    std::u16string GetShownText() const;

private:
    void TakeOver(const dvz::SysMessage &msg, Kind kind);
    void RefreshApplyText();
    void RefreshInviteRejectText();
    void RefreshApplyRejectText();

    ui::Control *m_pages[3] = {nullptr, nullptr, nullptr};
    ui::RichEdit *m_reAskJoin = nullptr;
    ui::RichEdit *m_reInvite = nullptr;
    ui::RichEdit *m_reReject = nullptr;
    int64_t m_msgId = 0;
    std::string m_uid;
    std::string m_tid;
    int m_kind = kApply;
    std::list<UnregisterCallback> m_unregister;
};

// The team's open notification window, else a new one shown at the corner;
// null once the IM windows are closing (callers then do nothing).
TeamNotifyForm *ShowTeamNotifyForm(const std::string &tid);
// The SDK's answer to a pass, reject, accept or decline of message msgId.
void OnSysmsgAnswerCallback(int64_t msgId, const dvz::TeamEvent &event);
void SetStatusCb(int code, int64_t msgId, int unread);

} // namespace dvz_comp
