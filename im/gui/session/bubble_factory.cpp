#include <im/gui/session/bubble_factory.h>

#include <im/gui/session/msg_bubble_audio.h>
#include <im/gui/session/msg_bubble_finger.h>
#include <im/gui/session/msg_bubble_image.h>
#include <im/gui/session/msg_bubble_location.h>
#include <im/gui/session/msg_bubble_notice.h>
#include <im/gui/session/msg_bubble_sticker.h>
#include <im/gui/session/msg_bubble_text.h>
#include <im/gui/session/msg_bubble_video.h>
#include <im/gui/session/session_util.h>
#include <im/module/msglog/msg_summary.h>
#include <im/module/msglog/service_lookups.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/stringutil.h>
#include <platform/ui/scrollablebox.h>

#include <QJsonObject>

namespace dvz_comp {

namespace {

    bool IsRecallNotice(const dvz::IMMessage &msg)
    {
        return (msg.type == dvz::kDVZMsgTypeText || msg.type == dvz::kDVZMsgTypeNotification)
            && dvz::ParseJsonObject(msg.attach).value(QStringLiteral("comment")).toString()
            == QLatin1String("is_recall_notification");
    }

    int CustomType(const dvz::IMMessage &msg)
    {
        return dvz::ParseJsonObject(msg.attach).value(QStringLiteral("type")).toInt();
    }

    int WhiteboardFlag(const dvz::IMMessage &msg)
    {
        const QJsonObject data = dvz::ParseJsonObject(msg.attach).value(QStringLiteral("data")).toObject();
        return data.value(QStringLiteral("flag")).toInt(-1);
    }

} // namespace

bool IsNoticeMessage(const dvz::IMMessage &msg)
{
    if (IsRecallNotice(msg))
        return true;
    switch (msg.type) {
    case dvz::kDVZMsgTypeNotification:
        return !IsNetCallMsg(msg.attach);
    case dvz::kDVZMsgTypeTips:
        return true;
    case dvz::kDVZMsgTypeCustom:
        return CustomType(msg) == 4 && WhiteboardFlag(msg) == 1;
    default:
        return false;
    }
}

MsgBubbleItem *NewMsgBubble(const dvz::IMMessage &msg)
{
    if (IsNoticeMessage(msg))
        return nullptr;
    switch (msg.type) {
    case dvz::kDVZMsgTypeText:
    case dvz::kDVZMsgTypeNotification:
        return new MsgBubbleText;
    case dvz::kDVZMsgTypeImage:
        return new MsgBubbleImage;
    case dvz::kDVZMsgTypeAudio:
        return new MsgBubbleAudio;
    case dvz::kDVZMsgTypeVideo:
        return new MsgBubbleVideo;
    case dvz::kDVZMsgTypeLocation:
        return new MsgBubbleLocation;
    case dvz::kDVZMsgTypeCustom:
        switch (CustomType(msg)) {
        case 1:
            return new MsgBubbleFinger;
        case 2:
            return new MsgBubbleEphemeral;
        case 3:
            return new MsgBubbleSticker;
        case 4:
            return WhiteboardFlag(msg) == 0 ? new MsgBubbleText : nullptr;
        default:
            return nullptr;
        }
    default:
        return nullptr;
    }
}

ui::ListContainerElement *AddMsgBubble(ui::ListBox *list, const dvz::IMMessage &msg,
    const std::string &sessionId, int sessionType, bool atTop, bool showTime)
{
    if (!list)
        return nullptr;
    if (msg.client_msg_id.empty()) {
        KITLOG_WAR("msg id empty");
        return nullptr;
    }
    // Rows are filled before they join the list: a change inside a row that
    // is in the list lays the whole list out again.
    auto place = [&](ui::Control *row) {
        if (atTop) {
            list->AddAt(row, 0);
        } else {
            list->Add(row);
            list->EndDown();
        }
    };
    if (IsNoticeMessage(msg)) {
        dvz::IMMessage shown = msg;
        if (IsRecallNotice(msg))
            shown.type = dvz::kDVZMsgTypeTips;
        auto *cell = new MsgBubbleNotice;
        cell->LoadLayout();
        cell->BuildNoticeControls();
        cell->LoadNotice(shown, sessionId, false);
        place(cell);
        return cell;
    }
    MsgBubbleItem *bubble = NewMsgBubble(msg);
    if (!bubble)
        return nullptr;
    const bool onRight = IsShownOnRight(msg);
    bubble->LoadLayout(onRight);
    bubble->SetSessionId(sessionId);
    bubble->SetSessionType(sessionType);
    bubble->BuildControls(onRight);
    bubble->LoadMessage(msg);
    bubble->ShowTime(showTime);
    if (onRight || sessionType == dvz::kDVZSessionTypeP2P) {
        bubble->ShowSenderName(false, std::u16string());
    } else {
        const std::string nick = ServiceLookups::Get().TeamMemberNick(sessionId, msg.sender_accid);
        bubble->ShowSenderName(true,
            nick.empty() ? ServiceLookups::Get().UserName(msg.sender_accid, true, true)
                         : kitbase::UTF8ToUTF16(nick));
    }
    place(bubble);
    return bubble;
}

} // namespace dvz_comp
