#include <im/gui/session/msg_bubble_text.h>

#include <im/gui/session/emoji_catalogue.h>
#include <im/gui/session/long_text_view.h>
#include <im/gui/session/rich_content.h>
#include <im/gui/session/richedit_ole_callback.h>
#include <im/module/msglog/msg_summary.h>
#include <platform/kitbase/stringutil.h>
#include <platform/ui/richedit.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

namespace dvz_comp {

namespace {

    // The text wraps this far inside the list's width.
    const int kTextInset = 200;

    // The width a text is measured within in a list of that width.
    int TextRoom(int listWidth)
    {
        return std::max(40, listWidth - kTextInset);
    }

} // namespace

QString ShownTextOf(const QString &text, bool *capped)
{
    // No run breaks here: a break mark is a place the line may end, so a
    // long word would end a line short at each mark. What a bubble shows is
    // short enough to wrap anywhere at once.
    *capped = text.size() > kMaxShownChars;
    if (!*capped)
        return text;
    int keep = kMaxShownChars;
    if (text.at(keep - 1).isHighSurrogate())
        --keep; // never half a character
    return text.left(keep) + QStringLiteral("…");
}

void MsgBubbleText::BuildControls(bool onRight)
{
    MsgBubbleItem::BuildControls(onRight);
    m_textBox = LoadCell("session/text_left.xml", "session/text_right.xml");
    m_textEdit = m_textBox ? dynamic_cast<ui::RichEdit *>(m_textBox->FindSubControl(QStringLiteral("text")))
                           : nullptr;
    m_expand = m_textBox ? m_textBox->FindSubControl(QStringLiteral("text_expand")) : nullptr;
    if (m_expand) {
        m_expand->AttachClick(ToWeakCallback([this](ui::EventArgs *) {
            LongTextView::Open(m_fullText);
            return true;
        }));
    }
    if (!m_textEdit)
        return;
    m_oleCallback = IRichEditOleCallbackEx::Install(m_textEdit, {});
    m_textEdit->SetAutoURLDetect(true);
    m_textEdit->SetReadOnly(true);
    m_textEdit->AttachMenu(ToWeakCallback([this](ui::EventArgs *) {
        const bool notCall = !IsCallRecord();
        ShowContextMenu(true, notCall, m_msg.type != dvz::kDVZMsgTypeNotification);
        return true;
    }));
}

bool MsgBubbleText::IsCallRecord() const
{
    return m_msg.type == dvz::kDVZMsgTypeNotification && IsNetCallMsg(m_msg.attach);
}

void MsgBubbleText::LoadMessage(const dvz::IMMessage &msg)
{
    MsgBubbleItem::LoadMessage(msg);
    std::u16string text = kitbase::UTF8ToUTF16(msg.content);
    if (IsCallRecord()) {
        GetNotifyMsg(msg.attach, msg.sender_accid, std::string(), text, m_sessionId);
        m_msg.content = kitbase::UTF16ToUTF8(text);
    } else if (msg.type == dvz::kDVZMsgTypeCustom) {
        text = GetCustomMsgText(msg.attach);
        m_msg.content = kitbase::UTF16ToUTF8(text);
    }
    m_fullText = QString::fromStdU16String(text);
    bool capped = false;
    // A bubble lays out a few thousand characters at most, long runs broken:
    // a text of any length shows at once. The whole stays for copying,
    // forwarding and "展开全文".
    const QString shown = ShownTextOf(m_fullText, &capped);
    m_shownDiffers = capped || shown.size() != m_fullText.size();
    if (m_expand)
        m_expand->SetVisible(capped);
    if (!m_textEdit)
        return;
    // The same text again (a send state or read mark changed): its content
    // and measured sizes stay.
    if (m_measured && shown == m_shownText && !text.empty())
        return;
    m_shownText = shown;
    m_textEdit->Clear();
    const int lastWidth = m_textWidths[0];
    m_textWidths[0] = m_textWidths[1] = -1;
    if (text.empty()) {
        m_textEdit->SetFixedWidth(10, false);
        m_textEdit->SetFixedHeight(20, false);
        return;
    }
    // A reused bubble is measured again at the list's width of its last
    // text: the new text is laid out there as it goes in, and only once more
    // at the width it then takes.
    if (lastWidth > 0)
        m_textEdit->PrepareNaturalSize(TextRoom(lastWidth));
    // A bubble measured before keeps the last text's size until the list
    // measures it for this one (EstimateSize, once it is filled): the time,
    // name and state changes of the fill then lay out the bubble without
    // measuring the new text each time.
    if (!m_measured) {
        m_textEdit->SetFixedWidth(ui::DUI_LENGTH_AUTO, false);
        m_textEdit->SetFixedHeight(ui::DUI_LENGTH_AUTO, false);
    }
    // One edit: the text, its faces and its links are laid out once, not
    // once for every piece put in.
    QTextCursor edit(m_textEdit->GetDocument());
    edit.beginEditBlock();
    InsertTextWithFaces(m_textEdit, shown.toStdU16String());
    m_textEdit->DetectLinks();
    edit.endEditBlock();
}

QSize MsgBubbleText::EstimateSize(const QSize &available)
{
    if (m_textEdit && !m_msg.content.empty()) {
        const int width = available.width();
        int hit = m_textWidths[0] == width ? 0 : m_textWidths[1] == width ? 1 : -1;
        if (hit < 0) {
            m_textWidths[1] = m_textWidths[0];
            m_textSizes[1] = m_textSizes[0];
            m_textSizes[0] = m_textEdit->GetNaturalSize(TextRoom(width));
            m_textWidths[0] = width;
            m_measured = true;
            hit = 0;
        }
        const QSize &size = m_textSizes[hit];
        if (m_textEdit->GetFixedWidth() != size.width() || m_textEdit->GetFixedHeight() != size.height())
            ForgetPlaces();
        m_textEdit->SetFixedWidth(size.width(), false);
        m_textEdit->SetFixedHeight(size.height(), false);
    }
    return MsgBubbleItem::EstimateSize(available);
}

void MsgBubbleText::CopyContent()
{
    if (!m_shownDiffers || !m_textEdit) {
        CopySelectionOrAll(m_textEdit);
        return;
    }
    // What the bubble shows is not the whole text: the selection without the
    // run breaks, else the whole text as it was sent.
    long start = 0;
    long end = 0;
    m_textEdit->GetSel(start, end);
    const QString text
        = start < end ? WithoutRunBreaks(QString::fromStdU16String(m_textEdit->GetSelText())) : m_fullText;
    QGuiApplication::clipboard()->setText(text);
}

} // namespace dvz_comp
