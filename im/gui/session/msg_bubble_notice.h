// dvz_comp::MsgBubbleNotice: the one-line notice row of a chat list (team
// notifications, tips, recall notices, whiteboard ends): centred text, no
// head, no name, no menu. Its text wraps at the width of its window less
// 100 pixels, again whenever the list lays the row out.
//
// Threads: GUI thread only.
#pragma once

#include <im/gui/session/kept_layout_row.h>
#include <platform/sdk/wrapper/dvztypes.h>

#include <string>

namespace ui {
class Label;
}

namespace dvz_comp {

class MsgBubbleNotice : public KeptLayoutRow
{
public:
    MsgBubbleNotice();
    QString GetControlClass() const override { return QStringLiteral("MsgBubbleNotice"); }

    // Loads "session/cell_notice.xml" into this row.
    bool LoadLayout();
    void BuildNoticeControls();
    // showBody: show the message's body as it is (a tip the chat window wrote).
    void LoadNotice(const dvz::IMMessage &msg, const std::string &sessionId, bool showBody);
    // The text by the message's type again (names may have changed).
    void BuildNoticeText();
    void FitNoticeWidth();

    void SetPos(const QRect &rect) override;
    ui::Label *GetNoticeLabel() const { return m_notice; }
    dvz::IMMessage GetMessage() const { return m_msg; }

private:
    ui::Label *m_notice = nullptr;
    dvz::IMMessage m_msg;
    std::string m_sessionId;
    bool m_showBody = false;
};

} // namespace dvz_comp
