/*
 * Decides which kind of row a message gets in the chat list, then makes, fills and inserts that
 * row. ClassOf chooses from the message type and its attachment, and both the row kind and the row
 * object follow from that choice. NewMsgRow makes a row without content and FillMsgRow puts a
 * message in, so a row can be made ahead and filled later. AddMsgBubble inserts a finished row at
 * once, while AddMsgRow inserts a virtual row that carries both steps as functions for the list to
 * call.
 */
#include <im/gui/session/bubble_factory.h>

#include <app/imhost/callback/login/login_manager.h>
#include <im/gui/session/msg_bubble_audio.h>
#include <im/gui/session/msg_bubble_file.h>
#include <im/gui/session/msg_bubble_finger.h>
#include <im/gui/session/msg_bubble_image.h>
#include <im/gui/session/msg_bubble_location.h>
#include <im/gui/session/msg_bubble_notice.h>
#include <im/gui/session/msg_bubble_sticker.h>
#include <im/gui/session/msg_bubble_text.h>
#include <im/gui/session/msg_bubble_video.h>
#include <im/gui/session/session_util.h>
#include <im/module/msglog/msg_attach.h>
#include <im/module/msglog/msg_summary.h>
#include <im/module/msglog/service_lookups.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/stringutil.h>
#include <platform/ui/scrollablebox.h>

#include <QJsonObject>

#include <utility>
#include <vector>

namespace dvz_comp {

// The mark is the attachment's "comment" value. The type is tested first, so the attachments of
// other message types are not parsed here.
bool IsRecallNotice(const dvz::IMMessage &msg)
{
    return (msg.type == dvz::kDVZMsgTypeText || msg.type == dvz::kDVZMsgTypeNotification)
        && ParseAttach(msg.attach).object.value(QStringLiteral("comment")).toString()
        == QLatin1String("is_recall_notification");
}

namespace {

    int CustomType(const dvz::IMMessage &msg)
    {
        // A missing or non-numeric type gives 0, which matches no custom row, so the message is
        // not shown.
        return ParseAttach(msg.attach).object.value(QStringLiteral("type")).toInt();
    }

    int WhiteboardFlag(const dvz::IMMessage &msg)
    {
        const QJsonObject data = ParseAttach(msg.attach).object.value(QStringLiteral("data")).toObject();
        // The default is -1 because 0 is a real flag: with 0 as default, an attachment without a
        // flag would become a text bubble.
        return data.value(QStringLiteral("flag")).toInt(-1);
    }

} // namespace

bool ShowsNoticeCell(const dvz::IMMessage &msg)
{
    // Comes before the switch because a recall notice may have the text type, which the switch
    // sends to the default.
    if (IsRecallNotice(msg))
        return true;
    switch (msg.type) {
    case dvz::kDVZMsgTypeNotification:
        // A net call notification is the exception: it gets a text bubble through ClassOf.
        return !IsNetCallMsg(msg.attach);
    case dvz::kDVZMsgTypeTips:
        return true;
    case dvz::kDVZMsgTypeCustom:
        // Custom type 4 splits by flag: 1 is a notice, 0 a text bubble, and any other value has no
        // row.
        return CustomType(msg) == 4 && WhiteboardFlag(msg) == 1;
    default:
        return false;
    }
}

namespace {

    // The numbers go into the string MsgRowKind returns, so two classes must not share one.
    enum BubbleClass {
        kNoRow,
        kNoticeRow,
        kTextRow,
        kImageRow,
        kEphemeralRow,
        kAudioRow,
        kVideoRow,
        kLocationRow,
        kFingerRow,
        kStickerRow,
        kFileRow,
    };

    BubbleClass ClassOf(const dvz::IMMessage &msg)
    {
        // Notices are taken out first, so a notification that gets to the switch below is a net
        // call.
        if (ShowsNoticeCell(msg))
            return kNoticeRow;
        switch (msg.type) {
        case dvz::kDVZMsgTypeText:
        case dvz::kDVZMsgTypeNotification:
            return kTextRow;
        case dvz::kDVZMsgTypeImage:
            return kImageRow;
        case dvz::kDVZMsgTypeAudio:
            return kAudioRow;
        case dvz::kDVZMsgTypeVideo:
            return kVideoRow;
        case dvz::kDVZMsgTypeLocation:
            return kLocationRow;
        case dvz::kDVZMsgTypeFile:
            return kFileRow;
        case dvz::kDVZMsgTypeCustom:
            switch (CustomType(msg)) {
            case 1:
                return kFingerRow;
            case 2:
                return kEphemeralRow;
            case 3:
                return kStickerRow;
            case 4:
                return WhiteboardFlag(msg) == 0 ? kTextRow : kNoRow;
            default:
                return kNoRow;
            }
        default:
            return kNoRow;
        }
    }

} // namespace

// Gives nullptr for a notice as well as for a message without a row; NewMsgRow handles notices
// before it calls this. The caller takes over the new object.
MsgBubbleItem *NewMsgBubble(const dvz::IMMessage &msg)
{
    switch (ClassOf(msg)) {
    case kTextRow:
        return new MsgBubbleText;
    case kImageRow:
        return new MsgBubbleImage;
    case kEphemeralRow:
        return new MsgBubbleEphemeral;
    case kAudioRow:
        return new MsgBubbleAudio;
    case kVideoRow:
        return new MsgBubbleVideo;
    case kLocationRow:
        return new MsgBubbleLocation;
    case kFingerRow:
        return new MsgBubbleFinger;
    case kStickerRow:
        return new MsgBubbleSticker;
    case kFileRow:
        return new MsgBubbleFile;
    default:
        return nullptr;
    }
}

// Names what NewMsgRow fixes when it makes a row: the class and the side. A text on the right
// gives "2r", a picture on the left "3l"; notices have no side. Anything else that becomes fixed
// at creation has to go into this string too, or a row could be filled with a message it was not
// built for. Empty means the message is not shown.
QString MsgRowKind(const dvz::IMMessage &msg)
{
    const BubbleClass kind = ClassOf(msg);
    if (kind == kNoRow)
        return QString();
    if (kind == kNoticeRow)
        return QStringLiteral("notice");
    return QString::number(kind) + (IsShownOnRight(msg) ? QLatin1Char('r') : QLatin1Char('l'));
}

ui::ListContainerElement *NewMsgRow(const dvz::IMMessage &msg, const std::string &sessionId, int sessionType)
{
    if (ShowsNoticeCell(msg)) {
        auto *cell = new MsgBubbleNotice;
        cell->LoadLayout();
        cell->BuildNoticeControls();
        return cell;
    }
    MsgBubbleItem *bubble = NewMsgBubble(msg);
    if (!bubble)
        return nullptr;
    // The side picks the layout and the controls built in it, so it is settled here and FillMsgRow
    // does not change it.
    const bool onRight = IsShownOnRight(msg);
    bubble->LoadLayout(onRight);
    bubble->SetSessionId(sessionId);
    bubble->SetSessionType(sessionType);
    bubble->BuildControls(onRight);
    return bubble;
}

void FillMsgRow(ui::Control *row, const MsgRowData &data)
{
    const dvz::IMMessage &msg = data.msg;
    if (auto *cell = dynamic_cast<MsgBubbleNotice *>(row)) {
        // Works on a copy: a recall notice may have come as a text, and only what the cell is
        // given becomes a tip, not the caller's message.
        dvz::IMMessage shown = msg;
        if (IsRecallNotice(msg))
            shown.type = dvz::kDVZMsgTypeTips;
        cell->LoadNotice(shown, data.sessionId, false);
        return;
    }
    auto *bubble = dynamic_cast<MsgBubbleItem *>(row);
    // A null row or one of another class is left as it is.
    if (!bubble)
        return;
    // Set again although NewMsgRow did so, because the row may have been made for another message.
    bubble->SetSessionId(data.sessionId);
    bubble->SetSessionType(data.sessionType);
    bubble->SetMenuEnabled(!data.readOnly);
    bubble->LoadMessage(msg);
    bubble->ShowTime(data.showTime);
    if (data.readMark)
        bubble->ShowSendState(dvz::kDVZMsgLogStatusReceipt);
    // The name is hidden explicitly, not just skipped, since the row may still show the sender of
    // an earlier message.
    if (bubble->IsOnRight() || data.sessionType == dvz::kDVZSessionTypeP2P) {
        bubble->ShowSenderName(false, std::u16string());
    } else {
        // The name falls back in steps: the nick given with the row, then the nick in the team,
        // then the user's own name. With both nicks empty, the user service's name is shown.
        const std::string nick = !data.senderNick.empty()
            ? data.senderNick
            : ServiceLookups::Get().TeamMemberNick(data.sessionId, msg.sender_accid);
        bubble->ShowSenderName(true,
            nick.empty() ? ServiceLookups::Get().UserName(msg.sender_accid, true, true)
                         : kitbase::UTF8ToUTF16(nick));
    }
}

// Returns the inserted row, or nullptr when nothing was added: no list, an empty message id, or a
// message that has no row.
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
    ui::ListContainerElement *row = NewMsgRow(msg, sessionId, sessionType);
    if (!row)
        return nullptr;
    // The fields not set here, such as readOnly and readMark, keep their defaults.
    MsgRowData data;
    data.msg = msg;
    data.sessionId = sessionId;
    data.sessionType = sessionType;
    data.showTime = showTime;
    FillMsgRow(row, data);
    // Only a row added at the end scrolls the list down; one put at the top does not.
    if (atTop) {
        list->AddAt(row, 0);
    } else {
        list->Add(row);
        list->EndDown();
    }
    return row;
}

bool MakeMsgRow(std::shared_ptr<MsgRowData> data, ui::VirtualRow &row)
{
    if (!data)
        return false;
    if (data->msg.client_msg_id.empty()) {
        KITLOG_WAR("msg id empty");
        return false;
    }
    // The kind is worked out once, here. The message's type, attachment and side must not change
    // afterwards in a way that gives another kind, or create and fill would no longer fit it.
    row.kind = MsgRowKind(data->msg);
    if (row.kind.isEmpty())
        return false;
    // Both functions share the data, which keeps it alive as long as the row, and a later change
    // to it shows at the next fill.
    row.create = [data] { return NewMsgRow(data->msg, data->sessionId, data->sessionType); };
    row.fill = [data](ui::Control *control) { FillMsgRow(control, *data); };
    return true;
}

void PrepareMsgRows(ui::ListBox *list, const std::string &sessionId, int sessionType, int count)
{
    if (!list)
        return;
    // Only the side matters: the peer is any account not the user's.
    const std::string self = LoginManager::GetInstance()->GetAccount();
    const std::string peer = self + "~";
    dvz::IMMessage peerText;
    peerText.type = dvz::kDVZMsgTypeText;
    peerText.sender_accid = peer;
    peerText.receiver_accid = self;
    dvz::IMMessage notice;
    notice.type = dvz::kDVZMsgTypeTips;
    // With a count of 20 this asks for 20 notices and, for each side, 20 texts and 5 each of
    // pictures, voice and stickers: 90 rows. A count below 4 leaves the quarter shares at 0.
    std::vector<std::pair<dvz::IMMessage, int>> kinds {{notice, count}};
    // Pictures, voice and stickers are fewer in a page than texts, but a
    // row of theirs made in a page turn costs as much as the page's fills.
    dvz::IMMessage sticker = peerText;
    sticker.type = dvz::kDVZMsgTypeCustom;
    // The type in the attachment is needed: a custom message without it has no row kind, so there
    // would be nothing to prepare.
    sticker.attach = R"({"type":3,"data":{}})";
    for (const bool own : {false, true}) {
        for (const auto &[type, share] : {std::pair {dvz::kDVZMsgTypeText, count},
                 std::pair {dvz::kDVZMsgTypeImage, count / 4}, std::pair {dvz::kDVZMsgTypeAudio, count / 4},
                 std::pair {dvz::kDVZMsgTypeCustom, count / 4}}) {
            dvz::IMMessage msg = type == dvz::kDVZMsgTypeCustom ? sticker : peerText;
            msg.type = type;
            // Swapping sender and receiver makes the message the user's own, which gives the kind
            // for the other side.
            if (own)
                std::swap(msg.sender_accid, msg.receiver_accid);
            kinds.emplace_back(msg, share);
        }
    }
    for (const auto &[msg, wanted] : kinds) {
        ui::VirtualRow sample;
        sample.kind = MsgRowKind(msg);
        // The message is copied into the function, because the list may call it after this loop
        // has ended. No fill is set, as these samples have no content to show.
        sample.create
            = [msg = msg, sessionId, sessionType] { return NewMsgRow(msg, sessionId, sessionType); };
        list->PrepareRows(sample, wanted);
    }
}

// A negative index appends and scrolls to the end; an index past the end appends without
// scrolling. In a list of 10 rows, -1 and 15 both insert at 10, but only -1 scrolls.
bool AddMsgRow(ui::ListBox *list, std::shared_ptr<MsgRowData> data, int index)
{
    ui::VirtualRow row;
    if (!list || !MakeMsgRow(data, row))
        return false;
    const bool follow = index < 0;
    if (!list->AddVirtualAt(std::move(row), follow || index > list->GetCount() ? list->GetCount() : index))
        return false;
    // Done only after the insert succeeded, so a refused row does not move the view.
    if (follow)
        list->EndDown(false);
    return true;
}

} // namespace dvz_comp
