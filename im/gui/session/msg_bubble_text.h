// dvz_comp::MsgBubbleText: a text message (also a call record and a
// whiteboard message shown as text) in a read-only rich edit: faces as
// pictures, web addresses as links; "copy" copies the selection, or the
// whole text when nothing is selected. The text wraps 200 pixels inside the
// list's width.
//
// Texts come from other people and may be megabytes long, in one word. The
// bubble lays out at most kMaxShownChars characters (then "…" and
// "展开全文", which opens the whole in LongTextView), so that showing a text
// costs little whatever its length; a word of that length wraps anywhere
// and fills its lines. Copy and forward keep the whole text as sent.
//
// Threads: GUI thread only.
#pragma once

#include <im/gui/session/msg_bubble_item.h>

#include <QString>

#include <memory>

namespace ui {
class RichEdit;
}

namespace dvz_comp {

class IRichEditOleCallbackEx;

// The most characters of a text a bubble lays out.
constexpr int kMaxShownChars = 3000;
// What a bubble shows of text: its first kMaxShownChars characters and "…"
// (capped set) or all of it, long runs broken.
QString ShownTextOf(const QString &text, bool *capped);

class MsgBubbleText : public MsgBubbleItem
{
public:
    void BuildControls(bool onRight) override;
    void LoadMessage(const dvz::IMMessage &msg) override;
    void CopyContent() override;
    QSize EstimateSize(const QSize &available) override;

    ui::RichEdit *GetTextEdit() const { return m_textEdit; }
    ui::Control *GetExpandButton() const { return m_expand; }
    QString GetFullText() const { return m_fullText; }

private:
    bool IsCallRecord() const;

    ui::Box *m_textBox = nullptr;
    ui::RichEdit *m_textEdit = nullptr;
    ui::Control *m_expand = nullptr;
    QString m_fullText;
    bool m_shownDiffers = false;
    std::shared_ptr<IRichEditOleCallbackEx> m_oleCallback;
    // The rich edit's size at the last two list widths (see MsgBubbleItem),
    // kept while the bubble shows the same text.
    int m_textWidths[2] = {-1, -1};
    QSize m_textSizes[2];
    // The text the rich edit holds, and whether it was ever measured.
    QString m_shownText;
    bool m_measured = false;
};

} // namespace dvz_comp
