// dvz_comp::SessionForm: the chat window of one session (a person or a
// team). This first form shows who the chat is with (name and head picture,
// for a team its member count, kept current through the people and team
// services) and the peer's typing notice; the message list and input come
// with the chat window's own work.
//
// Threads: GUI thread only; SDK answers are bound to the window's weak flag.
#pragma once

#include <app/imframe/util/window_ex.h>
#include <im/module/service/callback_registry.h>
#include <platform/sdk/wrapper/dvztypes.h>

#include <list>
#include <string>

namespace ui {
class Control;
class Label;
} // namespace ui

namespace dvz_comp {

class SessionForm : public WindowEx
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

    const std::string &GetSessionId() const { return m_sessionId; }
    int GetSessionType() const { return m_sessionType; }
    bool IsTeam() const { return m_sessionType == dvz::kDVZSessionTypeTeam; }

    // Team chats: ask the SDK for the team's info, respectively its members.
    void RefreshTeamInfo();
    void RefreshTeamMembers();
    // A typing notice ({"id":"1"} in the attachment) shows the typing cell.
    void ShowTyping(const dvz::IMMessage &msg);
    bool IsTypingShown() const;

    // The shown title and head picture path (tests, the host's screenshots).
    std::u16string GetTitleText() const;
    std::u16string GetHeaderImage() const { return m_headerImage; }

private:
    void OnTeamInfo(const dvz::TeamInfo &info);
    void RefreshTitle();
    void RefreshHeader();

    std::string m_sessionId;
    int m_sessionType;
    ui::Label *m_title = nullptr;
    ui::Label *m_memberInfo = nullptr;
    ui::Control *m_header = nullptr;
    ui::Control *m_typing = nullptr;
    std::u16string m_headerImage;
    std::list<UnregisterCallback> m_unregister;
};

} // namespace dvz_comp
