// dvz_comp::TeamEventForm: the system-notification window's list of custom
// notifications (other clients' notices to the user or to the user's teams).
// It pages them from msg_extend.db, newest first, ten at a time from its
// "more" button (the page key is the time tag and the row number, so rows
// sharing a time are never skipped); a notice received while it is open
// goes to the top. Sender and team names follow card and team changes.
//
// One window of the program (window id = class name).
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
class ListBox;
} // namespace ui

namespace dvz_comp {

class CustomMsgBubble;

class TeamEventForm : public WindowEx
{
public:
    static constexpr char16_t kClassName[] = u"TeamEventForm";

    TeamEventForm() = default;
    ~TeamEventForm() override;

    std::u16string WindowClassName() const override { return kClassName; }
    std::u16string WindowId() const override { return kClassName; }
    ui::UINT GetClassStyle() const override { return ui::CS_DBLCLKS | ui::CS_HREDRAW | ui::CS_VREDRAW; }
    std::u16string GetZIPFileName() const override { return u"team_event.zip"; }
    std::u16string SkinFolder() override { return u"team_info"; }
    std::u16string SkinFile() override { return u"team_event.xml"; }
    void InitWindow() override;

    // The next older page of stored notifications, appended.
    void GetMoreCustomMsg();
    // A notification received now, on top.
    void AddCustomMsg(const dvz::SysMessage &msg);
    void OnUserInfoChange(const std::list<dvz::UserNameCard> &cards);
    void OnTeamInfoChange(const dvz::TeamInfo &info);

    ui::ListBox *GetCustomList() const { return m_customList; }
    CustomMsgBubble *RowAt(int index) const;
    int RowCount() const;
    bool HasMore() const { return m_hasMore; }

private:
    CustomMsgBubble *MakeRow(const dvz::SysMessage &msg, int index);
    void ShowMoreButton();

    ui::ListBox *m_customList = nullptr;
    int64_t m_lastTime = 0;
    int64_t m_lastSerial = 0;
    bool m_hasMore = true;
    std::list<UnregisterCallback> m_unregister;
};

// Opens the window (or brings it to the front) with its first page.
TeamEventForm *ShowTeamEventForm();
// The open window, null when none.
TeamEventForm *FindTeamEventForm();

} // namespace dvz_comp
