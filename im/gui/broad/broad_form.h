// dvz_comp::BroadForm: the small window in which a team member writes a new
// team announcement (a title of at most 20 and a text of at most 300
// characters) and publishes it. Publishing replaces the team's announcement
// with a one-element JSON list; on success the team's open chat window
// reloads the team and the editor closes, on failure it stays open with its
// texts and "commit" enabled again.
//
// Opened from a team chat's "btn_new_broad" (ShowBroadForm); one per team.
// Threads: GUI thread only; the answer is bound weakly to the window.
#pragma once

#include <app/imhost/imframe/util/window_ex.h>
#include <platform/sdk/wrapper/dvztypes.h>

#include <QString>

#include <string>

namespace ui {
class Button;
class Label;
class RichEdit;
} // namespace ui

namespace dvz_comp {

class BroadForm : public WindowEx
{
public:
    static constexpr char16_t kClassName[] = u"BroadForm";

    BroadForm() = default;

    std::u16string WindowClassName() const override { return kClassName; }
    std::u16string WindowId() const override { return m_windowId; }
    ui::UINT GetClassStyle() const override { return ui::CS_DBLCLKS | ui::CS_HREDRAW | ui::CS_VREDRAW; }
    std::u16string GetZIPFileName() const override { return u"broad.zip"; }
    std::u16string SkinFolder() override { return u"broad"; }
    std::u16string SkinFile() override { return u"broad.xml"; }
    void InitWindow() override;

    void SetTid(const std::string &tid);
    const std::string &GetTid() const { return m_tid; }
    bool OnClicked(ui::EventArgs *args);
    bool OnNotify(ui::EventArgs *args);
    void OnUpdateBroadCallback(const dvz::TeamEvent &event);

    // The announcement text as published: a compact one-element JSON array
    // {"content", "creator", "time", "title"} and a line feed.
    static std::string BuildAnnouncement(
        const QString &title, const QString &content, const std::string &creator, int64_t timeSeconds);
    // Removes blanks and control characters (codes below 30) at both ends.
    static QString TrimText(const QString &text);

private:
    std::string m_tid;
    std::u16string m_windowId = kClassName;
    ui::RichEdit *m_title = nullptr;
    ui::Label *m_titleError = nullptr;
    ui::RichEdit *m_content = nullptr;
    ui::Label *m_contentError = nullptr;
    ui::Button *m_commit = nullptr;
};

// Opens the editor for the team, or raises the open one. Null when the
// window cannot be made (the IM windows are closing).
BroadForm *ShowBroadForm(const std::string &tid);

} // namespace dvz_comp
