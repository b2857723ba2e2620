// dvz_comp::CustomMsgBubble: one row of the custom-notification list of the
// system-notification window (TeamEventForm): a notification another client
// sent to the user (type 100) or to one of the user's teams (type 101), with
// the sender's head picture and name (for a team: team name "->" sender),
// its time, and a text made of the online mark, the sender's note and the
// payload's content ({"id":"2","content":..}; any other payload is shown as
// it came). Names follow later card and team changes.
//
// Threads: GUI thread only.
#pragma once

#include <platform/sdk/wrapper/dvztypes.h>
#include <platform/ui/scrollablebox.h>

#include <memory>
#include <string>

namespace ui {
class Label;
class RichEdit;
} // namespace ui

namespace dvz_comp {

class IRichEditOleCallbackEx;

class CustomMsgBubble : public ui::ListContainerElement
{
public:
    // The text's width before it wraps.
    static constexpr int kTextWidth = 250;

    using ui::ListContainerElement::ListContainerElement;

    // Builds the row from "main/custom_msg.xml" and shows the notification.
    void InitControl(const dvz::IMMessage &msg);
    void InitInfo(const dvz::IMMessage &msg);
    void SetMsgText(const std::u16string &text);
    void OnUserInfoChange(const std::string &account);
    void OnTeamNameChange(const dvz::TeamInfo &info);

    // The text a notification shows (the row's rule, for the window's tests).
    static std::u16string BuildText(const dvz::IMMessage &msg);
    std::u16string GetSenderNameText() const;
    std::u16string GetText() const;
    std::u16string GetTimeText() const;
    std::u16string GetHeaderImage() const { return m_headerImage; }

private:
    void SetHeaderImage(const std::u16string &path);

    ui::RichEdit *m_text = nullptr;
    ui::Label *m_time = nullptr;
    ui::Label *m_senderName = nullptr;
    ui::Control *m_header = nullptr;
    std::shared_ptr<IRichEditOleCallbackEx> m_oleCallback;
    std::u16string m_headerImage;
    std::string m_sender;
    std::string m_receiver;
    int m_sessionType = dvz::kDVZSessionTypeP2P;
};

} // namespace dvz_comp
