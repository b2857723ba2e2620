// dvz_comp::AtlistForm: the @-member picker of a team chat. It lists the
// team's members except the user: after an "@" first the recent speakers
// (newest first), then every member in account order, the speakers' own rows
// hidden there. Typing after the "@" filters by friend alias, team card and
// user name, their full pinyin and pinyin initials, and the account; Up,
// Down, the wheel and Return move through it and pick; a pick hands the
// member's account to the chat window (after the picker hid itself).
//
// The rows are the list's virtual rows (dvz_comp::AtListItem made only for
// the rows in view), so a team of 10,000 members fills and filters at once.
// What a row shows and matches is its AtListEntry; the list holds the
// entries that are visible, in order.
//
// Owned by its chat window (created hidden, destroyed with it); a close
// request only hides it. Threads: GUI thread only.
#pragma once

#include <app/imhost/imframe/util/window_ex.h>
#include <im/gui/session/kept_layout_row.h>
#include <im/module/service/callback_registry.h>
#include <platform/sdk/wrapper/dvztypes.h>
#include <platform/ui/scrollablebox.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ui {
class Label;
}

namespace dvz_comp {

// What one row of the picker shows and is found by. The pinyin forms are
// lower-case ASCII; the texts are kept as they are.
struct AtListEntry
{
    std::string account;
    bool recentCopy = false;
    bool visible = true;
    std::string alias, aliasFull, aliasInitials;
    std::string card, cardFull, cardInitials;
    std::string name, nameFull, nameInitials;
    std::u16string icon;

    void SetAlias(const std::u16string &text);
    void SetTeamCard(const std::u16string &text);
    void SetNickName(const std::u16string &text);
    // The first of alias, team card and user name that is set.
    std::u16string ShownName() const;
    // key (UTF-8, lower case) occurs in any name, pinyin form or the account.
    bool Match(const std::string &key) const;
};

class AtListItem : public KeptLayoutRow
{
public:
    static constexpr char kDataId[] = "at_list_item";
    explicit AtListItem(bool recentCopy = false);
    bool LoadLayout();
    void InitControl();
    // Shows the entry (a row made for one entry is filled for another later).
    void Fill(const std::shared_ptr<AtListEntry> &entry);
    void SetUserID(const std::string &account);
    std::string GetUserID() const;
    void SetIcon(const std::u16string &path);
    bool Match(const std::string &key) const { return m_entry && m_entry->Match(key); }
    std::u16string GetShownName() const;
    bool IsRecentCopy() const { return m_entry && m_entry->recentCopy; }

private:
    std::shared_ptr<AtListEntry> m_entry;
    ui::Control *m_icon = nullptr;
    ui::Label *m_name = nullptr;
};

class AtlistForm : public WindowEx
{
public:
    static constexpr char16_t kClassName[] = u"AtlistForm";
    using SelectCallback = std::function<void(const std::string &account)>;

    AtlistForm(const std::string &sessionId, const SelectCallback &callback);
    ~AtlistForm() override;

    std::u16string WindowClassName() const override { return kClassName; }
    std::u16string WindowId() const override;
    std::u16string SkinFolder() override { return u"session"; }
    std::u16string SkinFile() override { return u"at_list_form.xml"; }
    void InitWindow() override;
    ui::LRESULT OnClose(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled) override;

    void InitTeamMembers(const std::map<std::string, dvz::TeamMemberProperty> &members);
    void ShowMemberItems(const std::list<std::string> &recentSpeakers);
    // text: what follows the "@"; onlyVisible: rows hidden before stay hidden.
    bool Match(const std::u16string &text, bool onlyVisible);
    void ShowAt(const QRect &caret);
    bool SelectNext();
    bool SelectPrev();
    bool ScrollByWheel(bool up) { return up ? SelectPrev() : SelectNext(); }
    bool ActivateSelected();
    bool IsShown() const;

    // What the list shows, in order (tests, the bench).
    int GetRowCount() const { return static_cast<int>(m_shown.size()); }
    std::string GetRowAccount(int index) const;
    bool IsRowRecentCopy(int index) const;
    std::u16string GetRowName(int index) const;
    int GetSelectedIndex() const;
    std::list<std::string> GetRecentSpeakers() const { return m_recent; }
    ui::ListBox *GetList() const { return m_list; }

private:
    std::shared_ptr<AtListEntry> MakeEntry(const std::string &account, bool recentCopy) const;
    bool FillUserName(AtListEntry &entry) const;
    // Names whose card came after the row was made (a card's arrival may go unannounced).
    void FillMissingNames();
    std::u16string DisplayName(const std::string &account) const;
    void RemoveRecentCopies();
    // Lays the list out again from the entries: recent copies, then the visible main rows.
    void Rebuild();
    // Puts m_shown into the list.
    void ShowRows();
    void FillRow(ui::Control *control, int index);
    bool SelectBy(int step);
    bool OnRowPicked(ui::EventArgs *args);
    void RegisterNotifications();
    void OnMemberAdded(const std::string &tid, const dvz::TeamMemberProperty &member);
    void OnMemberRemoved(const std::string &tid, const std::string &account);
    void OnMemberCardChanged(const std::string &key, const std::string &card);
    void OnNameCardsChanged(const std::list<dvz::UserNameCard> &cards);
    void OnFriendChanged(const std::string &account);
    void OnPhotoReady(int type, const std::string &account, const std::u16string &path);
    void RefreshNames(const std::string &account);

    std::string m_sessionId;
    std::map<std::string, dvz::TeamMemberProperty> m_members;
    ui::ListBox *m_list = nullptr;
    std::list<std::string> m_recent;
    SelectCallback m_callback;
    std::list<UnregisterCallback> m_unregister;
    // Main entries in account order, recent copies, and what the list shows.
    std::map<std::string, std::shared_ptr<AtListEntry>> m_entries;
    std::vector<std::shared_ptr<AtListEntry>> m_recentEntries;
    std::vector<std::shared_ptr<AtListEntry>> m_shown;
    // Rows filled since the list last changed (those made among them are
    // filled again when it changes).
    std::set<int> m_filledRows;
    // The user service's names generation when every entry last read its name.
    uint64_t m_namesRead = 0;
};

} // namespace dvz_comp
