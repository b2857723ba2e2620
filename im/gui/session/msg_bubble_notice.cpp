/*
 * Chooses a notice's text by message type and keeps its wrap width in step with the window.
 * LoadNotice stores the message and session, from which BuildNoticeText can build the text again
 * later. Both finish in FitNoticeWidth, which SetPos also calls.
 */
#include <im/gui/session/msg_bubble_notice.h>

#include <im/module/msglog/msg_summary.h>
#include <platform/kitbase/stringutil.h>
#include <platform/ui/globalmanager.h>
#include <platform/ui/label.h>
#include <platform/ui/window.h>
#include <platform/ui/windowbuilder.h>

namespace dvz_comp {

namespace {

    // The notice stays this much narrower than its window.
    const int kNoticeInset = 100;

} // namespace

MsgBubbleNotice::MsgBubbleNotice()
{
    SetFixedHeight(ui::DUI_LENGTH_AUTO, false);
}

bool MsgBubbleNotice::LoadLayout()
{
    return ui::WindowBuilder::Create(
               ui::GlobalManager::GetResFullPath(QString(), QStringLiteral("session/cell_notice.xml")), {},
               nullptr, this)
        != nullptr;
}

void MsgBubbleNotice::BuildNoticeControls()
{
    // Needs LoadLayout first; while the label is null, the text and width steps do nothing.
    m_notice = dynamic_cast<ui::Label *>(FindSubControl(QStringLiteral("notice")));
}

void MsgBubbleNotice::LoadNotice(const dvz::IMMessage &msg, const std::string &sessionId, bool showBody)
{
    m_showBody = showBody;
    ForgetLayout();
    m_msg = msg;
    m_sessionId = sessionId;
    SetName(QString::fromStdString(msg.client_msg_id));
    if (showBody) {
        if (m_notice && !msg.content.empty())
            m_notice->SetText(kitbase::UTF8ToUTF16(msg.content));
        FitNoticeWidth();
        return;
    }
    BuildNoticeText();
}

void MsgBubbleNotice::BuildNoticeText()
{
    std::u16string text;
    switch (m_msg.type) {
    case dvz::kDVZMsgTypeCustom:
        text = GetCustomMsgText(m_msg.attach);
        break;
    case dvz::kDVZMsgTypeNotification:
        GetNotifyMsg(m_msg.attach, m_msg.sender_accid, std::string(), text, m_sessionId);
        break;
    case dvz::kDVZMsgTypeTips:
        // An empty tip gets a fixed placeholder, so the row still has something to show.
        text = m_msg.content.empty() ? std::u16string(u"空提醒消息") : kitbase::UTF8ToUTF16(m_msg.content);
        break;
    default:
        break;
    }
    if (m_notice && !text.empty())
        m_notice->SetText(text);
    FitNoticeWidth();
}

void MsgBubbleNotice::FitNoticeWidth()
{
    if (!m_notice)
        return;
    int width = 0;
    if (ui::Window *host = GetWindow()) {
        const QRect outer = host->GetPos(true);
        const QMargins shadow = host->GetShadowCorner();
        // The shadow margins are not usable width: an outer width of 820 with 10 on each side
        // leaves 800, so the text wraps at 700. Below 140 the floor of 40 applies.
        width = outer.width() - shadow.left() - shadow.right();
    } else if (GetOwner()) {
        width = window()->width();
    } else {
        return; // not placed yet
    }
    const int max = std::max(40, width - kNoticeInset);
    // Leaving early keeps the row's layout when the width limit has not changed.
    if (m_notice->GetMaxWidth() == max)
        return;
    // Called while the row is being placed: the placing lays the text out.
    m_notice->SetMaxWidth(max, false);
    ForgetLayout();
}

void MsgBubbleNotice::SetPos(const QRect &rect)
{
    // The limit is set before the base class places the row, so this same pass wraps the text at
    // the new width.
    FitNoticeWidth();
    KeptLayoutRow::SetPos(rect);
}

} // namespace dvz_comp
