// dvz_comp::MsgBubbleText: a text message (also a call record and a
// whiteboard message shown as text) in a read-only rich edit: faces as
// pictures, web addresses as links; "copy" copies the selection, or the
// whole text when nothing is selected. The text wraps 200 pixels inside the
// list's width.
//
// Threads: GUI thread only.
#pragma once

#include <im/gui/session/msg_bubble_item.h>

#include <memory>

namespace ui {
class RichEdit;
}

namespace dvz_comp {

class IRichEditOleCallbackEx;

class MsgBubbleText : public MsgBubbleItem
{
public:
    void BuildControls(bool onRight) override;
    void LoadMessage(const dvz::IMMessage &msg) override;
    void CopyContent() override;
    QSize EstimateSize(const QSize &available) override;

    ui::RichEdit *GetTextEdit() const { return m_textEdit; }

private:
    bool IsCallRecord() const;

    ui::Box *m_textBox = nullptr;
    ui::RichEdit *m_textEdit = nullptr;
    std::shared_ptr<IRichEditOleCallbackEx> m_oleCallback;
    // The rich edit's size at the last two list widths (see MsgBubbleItem).
    int m_textWidths[2] = {-1, -1};
    QSize m_textSizes[2];
};

} // namespace dvz_comp
