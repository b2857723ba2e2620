/*
 * Turns a loaded row skin into a working message bubble, and its clicks and menu choices into
 * action events. BuildControls finds the parts by name, so the skin must be in the row before it
 * runs, and LoadCell works only after it, since the content box comes from that search.
 * LoadMessage stores the message that the head, time, menu and download code read later. A part
 * the skin lacks stays null and is skipped.
 */
#include <im/gui/session/msg_bubble_item.h>

#include <app/imhost/callback/login/login_manager.h>
#include <im/gui/session/session_util.h>
#include <im/module/msglog/service_lookups.h>
#include <platform/kitbase/stringutil.h>
#include <platform/sdk/wrapper/dvztalk.h>
#include <platform/ui/globalmanager.h>
#include <platform/ui/label.h>
#include <platform/ui/menuwnd.h>
#include <platform/ui/window.h>
#include <platform/ui/windowbuilder.h>

#include <QCursor>
#include <QDateTime>
#include <QFileInfo>

namespace dvz_comp {

MsgBubbleItem::MsgBubbleItem()
{
    SetFixedHeight(ui::DUI_LENGTH_AUTO, false);
    SetMouseEnabled(true);
}

bool MsgBubbleItem::LoadLayout(bool onRight)
{
    const QString file
        = onRight ? QStringLiteral("session/bubble_right.xml") : QStringLiteral("session/bubble_left.xml");
    return ui::WindowBuilder::Create(ui::GlobalManager::GetResFullPath(QString(), file), {}, nullptr, this)
        != nullptr;
}

// Picks the skin by the side stored in BuildControls. The result is null without a content box,
// when the skin cannot be built, or when its root is not a Box, so a caller must test it before
// binding events.
ui::Box *MsgBubbleItem::LoadCell(const char *leftSkin, const char *rightSkin)
{
    if (!m_contentBox)
        return nullptr;
    const QString file = QString::fromLatin1(m_onRight ? rightSkin : leftSkin);
    return dynamic_cast<ui::Box *>(ui::WindowBuilder::Create(
        ui::GlobalManager::GetResFullPath(QString(), file), {}, nullptr, m_contentBox));
}

ui::Control *MsgBubbleItem::FindPart(const char *name) const
{
    return FindSubControl(QString::fromLatin1(name));
}

void MsgBubbleItem::BuildControls(bool onRight)
{
    // Stored first because LoadCell and RefreshHead choose their files by it.
    m_onRight = onRight;
    AttachBubbledEvent(
        ui::kEventClick, ToWeakCallback([this](ui::EventArgs *args) { return OnBubbleClick(args); }));
    m_time = dynamic_cast<ui::Label *>(FindPart("msg_time"));
    m_head = FindPart("msg_header_button");
    m_senderName = dynamic_cast<ui::Label *>(FindPart("sender_name"));
    m_contentBox = dynamic_cast<ui::Box *>(FindPart("BubbleBox"));
    m_sending = FindPart("status_sending");
    m_resend = FindPart("status_resend");
    m_sendFailed = FindPart("status_send_failed");
    m_loading = FindPart("status_loading");
    m_reload = FindPart("status_reload");
    m_loadFailed = FindPart("status_load_failed");
    m_playStatus = FindPart("play_status");
    m_receipt = FindPart("status_receipt");
    // These marks start hidden until ShowSendState or ShowLoadState picks one; play_status is not
    // in the list and keeps the visibility its skin gives it.
    for (ui::Control *mark :
        {m_loading, m_reload, m_loadFailed, m_sending, m_resend, m_sendFailed, m_receipt}) {
        if (mark)
            mark->SetVisible(false);
    }
}

void MsgBubbleItem::LoadMessage(const dvz::IMMessage &msg)
{
    // A different id means the row is being reused: a download pending for the former message is
    // dropped, and -1 matches no load mark, so all three go. Loading the same id again, say with a
    // new status, keeps the pending download and its mark.
    if (msg.client_msg_id != m_msg.client_msg_id) {
        m_loadFlag.Cancel();
        ShowLoadState(-1);
    }
    // The children's sizes follow the message, some set without a layout.
    ForgetLayout();
    m_msg = msg;
    SetName(QString::fromStdString(msg.client_msg_id));
    RefreshHead();
    if (msg.status != dvz::kDVZMsgLogStatusReceipt)
        ShowSendState(msg.status);
}

void MsgBubbleItem::ShowSendState(int status)
{
    // Hiding the four first leaves at most one send mark visible; a status the switch does not
    // list shows none.
    for (ui::Control *mark : {m_sending, m_resend, m_sendFailed, m_receipt}) {
        if (mark)
            mark->SetVisible(false);
    }
    ui::Control *shown = nullptr;
    switch (status) {
    case dvz::kDVZMsgLogStatusDeleted:
        shown = m_sendFailed;
        break;
    case dvz::kDVZMsgLogStatusSending:
        shown = m_sending;
        break;
    case dvz::kDVZMsgLogStatusSendFailed:
    case dvz::kDVZMsgLogStatusSendCancel:
        shown = m_resend;
        break;
    case dvz::kDVZMsgLogStatusReceipt:
        shown = m_receipt;
        break;
    default:
        break;
    }
    if (shown)
        shown->SetVisible(true);
}

void MsgBubbleItem::ShowLoadState(int state)
{
    for (ui::Control *mark : {m_loading, m_reload, m_loadFailed}) {
        if (mark)
            mark->SetVisible(false);
    }
    ui::Control *shown = state == 0 ? m_loading : state == 1 ? m_reload : state == 3 ? m_loadFailed : nullptr;
    if (shown)
        shown->SetVisible(true);
}

void MsgBubbleItem::ShowTime(bool show)
{
    if (!m_time)
        return;
    // The text comes from the stored message, so LoadMessage must run before this.
    if (show)
        m_time->SetText(GetMessageTimeText(m_msg.timetag));
    m_time->SetVisible(show);
}

void MsgBubbleItem::ShowSenderName(bool show, const std::u16string &name)
{
    if (!m_senderName)
        return;
    m_senderName->SetVisible(show);
    if (show)
        m_senderName->SetText(name);
}

void MsgBubbleItem::RefreshHead()
{
    if (!m_head)
        return;
    QString image;
    // In a one-to-one session with the user's own account the side decides the head: computer.png
    // on the right, device.png on the left, instead of the account's photo. If that file does not
    // exist, the image name stays empty.
    if (m_sessionType == dvz::kDVZSessionTypeP2P && LoginManager::GetInstance()->IsSelf(m_sessionId)) {
        const QString file = QString::fromStdU16String(AppResFolder())
            + (m_onRight ? QStringLiteral("faces/default/computer.png")
                         : QStringLiteral("faces/default/device.png"));
        if (QFileInfo::exists(file))
            image = file;
    } else {
        image = QString::fromStdU16String(ServiceLookups::Get().UserPhoto(m_msg.sender_accid));
    }
    m_head->SetBkImage(image);
}

void MsgBubbleItem::RequestDelete()
{
    RaiseAction(kBubbleDelete);
}

void MsgBubbleItem::RequestTransform()
{
    RaiseAction(kBubbleTransform);
}

void MsgBubbleItem::RaiseAction(BubbleAction action)
{
    ui::EventArgs args;
    args.Type = ui::kEventNotify;
    args.pSender = this;
    args.wParam = static_cast<ui::WPARAM>(action);
    args.lParam = 0;
    args.ptMouse = QCursor::pos();
    args.dwTimestamp = QDateTime::currentMSecsSinceEpoch();
    FireEvent(args);
}

bool MsgBubbleItem::OnBubbleClick(ui::EventArgs *args)
{
    // A null sender gives an empty name, which matches none of the three parts, so no action is
    // raised.
    const QString name = args->pSender ? args->pSender->GetQName() : QString();
    if (name == QLatin1String("status_resend"))
        RaiseAction(kBubbleResend);
    else if (name == QLatin1String("status_reload"))
        RaiseAction(kBubbleReload);
    else if (name == QLatin1String("msg_header_button"))
        RaiseAction(kBubbleHead);
    return true;
}

ui::CMenuWnd *MsgBubbleItem::ShowContextMenu(bool allowCopy, bool allowRecall, bool allowRetweet)
{
    if (!m_menuEnabled)
        return nullptr;
    auto *menu = new ui::CMenuWnd(window());
    if (!menu->Init(u"session/bubble_menu.xml", u"xml", QCursor::pos()))
        return nullptr;
    const auto click = ToWeakCallback([this](ui::EventArgs *args) { return OnMenuItemClick(args); });
    auto item = [menu, &click](const char16_t *name, bool visible) {
        if (ui::Control *control = menu->FindControl(std::u16string(name))) {
            control->AttachClick(click);
            control->SetVisible(visible);
        }
    };
    // True only for a file whose sending was cancelled, not for every file. For such a message
    // recall and retweet both come out false even when the caller allows them, while delete stays
    // visible.
    const bool file = m_msg.type == dvz::kDVZMsgTypeFile && m_msg.status == dvz::kDVZMsgLogStatusSendCancel;
    const bool recall
        = m_onRight && allowRecall && !LoginManager::GetInstance()->IsSelf(m_msg.receiver_accid) && !file;
    item(u"copy", allowCopy);
    item(u"saveas", CanSaveContent());
    item(u"delete", true);
    item(u"recall", recall);
    // transform and retsave stay hidden in this menu, although OnMenuItemClick maps both names to
    // actions.
    item(u"transform", false);
    item(u"retweet", allowRetweet && !file);
    item(u"retsave", false);
    return menu;
}

bool MsgBubbleItem::OnMenuItemClick(ui::EventArgs *args)
{
    const QString name = args->pSender ? args->pSender->GetQName() : QString();
    if (name == QLatin1String("copy"))
        CopyContent();
    else if (name == QLatin1String("saveas"))
        SaveContent();
    else if (name == QLatin1String("delete"))
        RequestDelete();
    else if (name == QLatin1String("transform"))
        RequestTransform();
    else if (name == QLatin1String("retsave"))
        RaiseAction(kBubbleRetsave);
    else if (name == QLatin1String("retweet"))
        RaiseAction(kBubbleRetweet);
    else if (name == QLatin1String("recall"))
        RaiseAction(kBubbleRecall);
    return false;
}

void MsgBubbleItem::BindMenu(ui::Control *control, bool allowCopy, bool allowRecall, bool allowRetweet)
{
    if (!control)
        return;
    // The bubble's area holds the menu: a right click on the content, on
    // a control inside it, or on a content still disabled while its file
    // loads (which hands the click on) opens it.
    if (m_contentBox && m_contentBox->isAncestorOf(control))
        control = m_contentBox;
    // The three flags are fixed when the menu is bound, while m_menuEnabled and the message's type
    // and status are read at each click.
    control->AttachMenu(ToWeakCallback([this, allowCopy, allowRecall, allowRetweet](ui::EventArgs *) {
        ShowContextMenu(allowCopy, allowRecall, allowRetweet);
        return true;
    }));
}

bool MsgBubbleItem::FetchResource()
{
    // Shown before the request, so that a result handler has the last word on the marks. The base
    // OnResourceFetched does nothing: a subclass that downloads has to override it and take the
    // loading mark away.
    ShowLoadState(0);
    const auto done
        = ToLoadCallback([this](int code, const std::string &, const std::string &, const std::string &) {
              OnResourceFetched(code == dvz::kDVZResSuccess);
          });
    return dvz::NOS::FetchMedia(m_msg, done);
}

} // namespace dvz_comp
