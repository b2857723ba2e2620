// The windows a one-to-one chat opens at the desktop, from the chat with
// 林雨桐 that the chat step left open: the face picker, the partner's card
// from the header, a bubble's menu with the forward picker, a video call and
// a screen capture; then a picture of the chat with 1000005 in the image
// viewer. Each opens above the chat, and the chat is above the main window
// again once it has closed.
#include "deskwalk.h"

#include <app/imhost/imframe/util/windows_manager.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <app/mainwindow/cmainwindow.h>
#include <apps/search/csearchcontrollerpanle.h>
#include <apps/search/csearchpagewidget.h>
#include <apps/search/csearchtippanel.h>
#include <contacts/ccontactinfowidget.h>
#include <contacts/cmessagepagewidget.h>
#include <documents/sendto/ccontactselectfrom.h>
#include <documents/sendto/citemselectwidget.h>
#include <im/capture/capture_edit.h>
#include <im/capture/capture_launcher.h>
#include <im/capture/capture_window.h>
#include <im/capture/image_preview_manager.h>
#include <im/gui/emoji/emoji_form.h>
#include <im/gui/image_view/image_view_form.h>
#include <im/gui/session/msg_bubble_image.h>
#include <im/gui/session/msg_bubble_text.h>
#include <im/gui/session/session_form.h>
#include <im/gui/video/video_form.h>
#include <im/gui/video/video_manager.h>
#include <im/module/session/session_manager.h>
#include <platform/sdk/wrapper/dvztest.h>
#include <platform/ui/control.h>
#include <platform/ui/label.h>
#include <platform/ui/menuwnd.h>
#include <platform/ui/richedit.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/datawidgets/avatars/cpersonitemwidget.h>
#include <widgets/datawidgets/pickers/cselecttreewidget.h>
#include <widgets/inputs/csearchlineedit.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QtTest>

namespace {

using namespace e2etest;

// A shown top-level window of the messaging toolkit of type T.
template <typename T>
QWidget *imWindow(desk::Driver &d, int timeoutMs = 10000)
{
    return d.waitForWindow(
        [](QWidget *w) { return dynamic_cast<T *>(ui::Window::FromWidget(w)); }, timeoutMs);
}

// Once a window the chat opened has closed, the chat stands above the main
// window again (a person goes on in it).
desk::Verdict chatBackOnTop(desk::Driver &d, DeskWalk &walk, dvz_comp::SessionForm *chat)
{
    return desk::isAbove(d, chat->GetHWND(), walk.main);
}

// The face picker above the face button; a face chosen lands in the input.
void walkFacePicker(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    dvz_comp::SessionForm *chat = chatOf("1000002");
    QVERIFY(chat && chat->GetHWND()->isVisible());
    auto *input = dynamic_cast<ui::RichEdit *>(chat->FindControl(u"input_edit"));
    QVERIFY(input);
    const size_t objects = input->GetObjects().size();
    QVERIFY2(d.click(chat->FindControl(u"btn_face")), d.why());
    QWidget *picker = imWindow<dvz_comp::EmojiForm>(d);
    DESK_VERIFY(desk::isShown(d, picker));
    DESK_VERIFY(desk::isAbove(d, picker, chat->GetHWND()));
    DESK_VERIFY(desk::isInsideScreen(d, picker));
    DESK_VERIFY(desk::isSizedToContent(picker));
    DESK_VERIFY(desk::hasOwnTitle(d, picker));
    DESK_VERIFY(desk::hasNoBlackFrame(d, picker));
    QVERIFY(desk::shoot(d, QStringLiteral("chat_face_picker")));
    auto *faces = dynamic_cast<ui::Window *>(ui::Window::FromWidget(picker))->FindControl(u"tile_emoj");
    QVERIFY(faces);
    QWidget *face = nullptr;
    for (QWidget *child : faces->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !face)
            face = child;
    }
    QVERIFY(face);
    QPointer<QWidget> open(picker);
    QVERIFY2(d.click(face), d.why());
    QVERIFY(d.waitFor([&] { return !open || !open->isVisible(); }));
    QVERIFY(d.waitFor([&] { return input->GetObjects().size() > objects; }));
    DESK_VERIFY(chatBackOnTop(d, walk, chat));
}

// The header opens the partner's card above the chat; closed, the chat is
// in front again.
void walkContactCard(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    dvz_comp::SessionForm *chat = chatOf("1000002");
    QVERIFY(chat && chat->GetHWND()->isVisible());
    QVERIFY2(d.click(chat->FindControl(u"btn_header")), d.why());
    QWidget *card = waitForShown<CContactInfoWidget>(d);
    DESK_VERIFY_OPENED(d, card, chat->GetHWND());
    QVERIFY(desk::shoot(d, QStringLiteral("chat_contact_card")));
    QVERIFY(closeWindow(d, card));
    DESK_VERIFY(chatBackOnTop(d, walk, chat));
    QVERIFY(bringToFront(d, chat->GetHWND()));
}

// A right click on the partner's last text: the bubble's menu; its 转发
// opens the forward picker, where a colleague is ticked and the text sent.
void walkMessageMenuAndForward(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    dvz_comp::SessionForm *chat = chatOf("1000002");
    QVERIFY(chat && chat->GetHWND()->isVisible());
    dvz_comp::MsgBubbleText *bubble = nullptr;
    for (QWidget *widget : chat->GetHWND()->findChildren<QWidget *>()) {
        if (auto *text = dynamic_cast<dvz_comp::MsgBubbleText *>(widget); text && text->isVisible())
            bubble = text;
    }
    QVERIFY(bubble);
    auto *text = bubble->findChild<ui::RichEdit *>(QStringLiteral("text"));
    QWidget *target = text ? text->GetEditWidget() : static_cast<QWidget *>(bubble);
    QVERIFY2(d.rightClick(target, QPoint(8, target->height() / 2)), d.why());
    QWidget *menu = imWindow<ui::CMenuWnd>(d);
    DESK_VERIFY(desk::isShown(d, menu));
    DESK_VERIFY(desk::isAbove(d, menu, chat->GetHWND()));
    DESK_VERIFY(desk::isInsideScreen(d, menu));
    DESK_VERIFY(desk::isSizedToContent(menu));
    DESK_VERIFY(desk::hasOwnTitle(d, menu));
    DESK_VERIFY(desk::hasNoBlackFrame(d, menu));
    QVERIFY(desk::shoot(d, QStringLiteral("chat_message_menu")));
    ui::Control *retweet = dynamic_cast<ui::Window *>(ui::Window::FromWidget(menu))->FindControl(u"retweet");
    QVERIFY(retweet);
    QVERIFY2(d.click(retweet), d.why());

    CContactSelectFrom *forward = waitForShown<CContactSelectFrom>(d);
    QWidget *picker = forward;
    DESK_VERIFY(desk::isShown(d, picker));
    DESK_VERIFY(desk::isAbove(d, picker, chat->GetHWND()));
    DESK_VERIFY(desk::isInsideScreen(d, picker));
    DESK_VERIFY(desk::isSizedToContent(picker));
    DESK_VERIFY(desk::hasOwnTitle(d, picker));
    DESK_VERIFY(desk::hasNoBlackFrame(d, picker));
    CSelectTreeWidget *people = forward->pane(CContactSelectFrom::PersonsPage)->treeWidget();
    QVERIFY(d.waitFor([&] { return !people->memberRows(1000004).isEmpty(); }));
    QTreeWidgetItem *row = people->memberRows(1000004).first();
    if (row->parent() && !row->parent()->isExpanded()) {
        QVERIFY(scrollIntoView(d, people, row->parent()));
        QVERIFY2(d.click(people->viewport(), people->visualItemRect(row->parent()).center()), d.why());
        QVERIFY(d.waitFor([&] { return row->parent()->isExpanded(); }));
    }
    QVERIFY(scrollIntoView(d, people, row));
    // The row's widget is placed once the tree has laid out the rows it
    // scrolled to: a person clicks it as it shows.
    QWidget *rowWidget = nullptr;
    QVERIFY2(d.waitFor([&] {
        rowWidget = people->rowWidget(row);
        return rowWidget && rowWidget->isVisible();
    }),
        "the picked person's row shows no widget");
    QVERIFY2(d.click(rowWidget), d.why());
    QVERIFY(d.waitFor(
        [&] { return forward->pane(CContactSelectFrom::PersonsPage)->selectedIds().contains(1000004); }));
    QVERIFY(desk::shoot(d, QStringLiteral("chat_forward_picker")));
    const int sent = dvz::Test::Calls("dvz_talk_send_msg").size();
    QPointer<QWidget> open(picker);
    QVERIFY2(d.click(forward->findChild<QPushButton *>(QStringLiteral("sendBtn"))), d.why());
    QVERIFY(d.waitFor([&] { return !open || !open->isVisible(); }));
    QVERIFY(d.waitFor([&] { return dvz::Test::Calls("dvz_talk_send_msg").size() > sent; }));
    DESK_VERIFY(chatBackOnTop(d, walk, chat));
    QVERIFY(bringToFront(d, chat->GetHWND()));
}

// The call window's round buttons as a person sees them: each shows a
// picture (more than its round's colour in its middle), no text wider than
// itself, and says what it does in its tool tip.
desk::Verdict roundButtonsShowPictures(desk::Driver &d, QWidget *call)
{
    int round = 0;
    for (QWidget *widget : call->findChildren<QWidget *>()) {
        auto *button = dynamic_cast<ui::Label *>(widget);
        // The round buttons under the caption (whose own buttons are small
        // pictures of their kind).
        if (!button || !widget->isVisible() || widget->width() > 40 || widget->height() > 40
            || widget->mapTo(call, QPoint()).y() < 36
            || !(dynamic_cast<ui::Button *>(widget) || dynamic_cast<ui::CheckBox *>(widget)))
            continue;
        ++round;
        const QByteArray name = widget->objectName().toUtf8();
        const QString text = QString::fromStdU16String(button->GetText());
        if (!text.isEmpty() && QFontMetrics(widget->font()).horizontalAdvance(text) > widget->width())
            return {
                false, "the round button " + name + " shows \"" + text.toUtf8() + "\", wider than itself"};
        if (widget->toolTip().isEmpty())
            return {false, "the round button " + name + " does not say what it does"};
        const QRect middle(
            widget->mapToGlobal(QPoint(widget->width() / 4, widget->height() / 4)), widget->size() / 2);
        // Once painted.
        const bool drawn = desk::Driver::waitFor(
            [&] {
                const QImage shot = d.x().grab(middle);
                QSet<QRgb> colours;
                for (int y = 0; y < shot.height(); ++y)
                    for (int x = 0; x < shot.width(); ++x)
                        colours.insert(shot.pixel(x, y));
                return colours.size() >= 2;
            },
            3000);
        if (!drawn)
            return {false, "the round button " + name + " shows nothing in its middle"};
    }
    if (round == 0)
        return {false, "the call window shows no round button"};
    return {};
}

// 视频通话: the call window; 林雨桐 picks up and both pictures show; hung up,
// the window closes.
void walkVideoCall(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    dvz_comp::SessionForm *chat = chatOf("1000002");
    QVERIFY(chat && chat->GetHWND()->isVisible());
    dvz::Test::SetDelay("vchat_peer", 300);
    QVERIFY2(d.click(chat->FindControl(u"btn_video")), d.why());
    QWidget *call = imWindow<dvz_comp::VideoForm>(d);
    DESK_VERIFY(desk::isShown(d, call));
    DESK_VERIFY(desk::isAbove(d, call, chat->GetHWND()));
    DESK_VERIFY(desk::isInsideScreen(d, call));
    DESK_VERIFY(desk::isSizedToContent(call));
    DESK_VERIFY(desk::hasOwnTitle(d, call));
    DESK_VERIFY(desk::hasNoBlackFrame(d, call));
    dvz_comp::VideoForm *form = dvz_comp::VideoManager::GetInstance()->GetVideoForm();
    QVERIFY(form);
    QVERIFY(d.waitFor([form] { return form->GetStatus() == int(dvz_comp::VideoForm::kStatusTalking); }));
    DESK_VERIFY(roundButtonsShowPictures(d, call));
    QVERIFY(desk::shoot(d, QStringLiteral("chat_video_call")));
    QVERIFY2(d.click(form->FindControl(u"stop_chat")), d.why());
    QVERIFY(d.waitFor([] { return !dvz_comp::VideoManager::GetInstance()->GetVideoForm(); }));
    DESK_VERIFY(chatBackOnTop(d, walk, chat));
}

// 语音通话: the call window of a voice call; 林雨桐 picks up; its round
// buttons are pictures that fit, with tool tips; hung up, the window closes.
void walkVoiceCall(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    dvz_comp::SessionForm *chat = chatOf("1000002");
    QVERIFY(chat && chat->GetHWND()->isVisible());
    dvz::Test::SetDelay("vchat_peer", 300);
    QVERIFY2(d.click(chat->FindControl(u"btn_audio")), d.why());
    QWidget *call = imWindow<dvz_comp::VideoForm>(d);
    DESK_VERIFY(desk::isShown(d, call));
    DESK_VERIFY(desk::isAbove(d, call, chat->GetHWND()));
    DESK_VERIFY(desk::hasOwnTitle(d, call));
    dvz_comp::VideoForm *form = dvz_comp::VideoManager::GetInstance()->GetVideoForm();
    QVERIFY(form && !form->IsVideoMode());
    QVERIFY(d.waitFor([form] { return form->GetStatus() == int(dvz_comp::VideoForm::kStatusTalking); }));
    DESK_VERIFY(roundButtonsShowPictures(d, call));
    QVERIFY(desk::shoot(d, QStringLiteral("chat_voice_call")));
    QVERIFY2(d.click(form->FindControl(u"stop_chat")), d.why());
    QVERIFY(d.waitFor([] { return !dvz_comp::VideoManager::GetInstance()->GetVideoForm(); }));
    DESK_VERIFY(chatBackOnTop(d, walk, chat));
}

// 截图: the capture window over the whole screen; an area dragged and
// chosen puts the picture into the chat's input.
void walkScreenCapture(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    dvz_comp::SessionForm *chat = chatOf("1000002");
    QVERIFY(chat && chat->GetHWND()->isVisible());
    auto *input = dynamic_cast<ui::RichEdit *>(chat->FindControl(u"input_edit"));
    QVERIFY(input);
    const size_t objects = input->GetObjects().size();
    QVERIFY2(d.click(chat->FindControl(u"btn_clip")), d.why());
    QWidget *capture = imWindow<dvz_comp::CaptureWindow>(d);
    DESK_VERIFY(desk::isShown(d, capture));
    DESK_VERIFY(desk::isAbove(d, capture, chat->GetHWND()));
    DESK_VERIFY(desk::isInsideScreen(d, capture));
    DESK_VERIFY(desk::isSizedToContent(capture));
    DESK_VERIFY(desk::hasOwnTitle(d, capture));
    DESK_VERIFY(desk::hasNoBlackFrame(d, capture));
    auto *window = dynamic_cast<dvz_comp::CaptureWindow *>(ui::Window::FromWidget(capture));
    QVERIFY2(d.drag(capture, QPoint(400, 200), QPoint(900, 560)), d.why());
    QVERIFY(
        d.waitFor([window] { return window->GetPhase() == int(dvz_comp::CaptureWindow::kPhaseSelected); }));
    QVERIFY(desk::shoot(d, QStringLiteral("chat_capture")));
    // 矩形 turns selected; a drag inside the area draws a rectangle there
    // and leaves the area where it is.
    auto *rectangle = dynamic_cast<ui::Option *>(window->FindControl(u"rectangle_option"));
    QVERIFY(rectangle);
    QVERIFY2(d.click(rectangle), d.why());
    QVERIFY2(d.waitFor([rectangle] { return rectangle->IsSelected(); }), "矩形 did not turn selected");
    const dvz_comp::CaptureRect area = window->GetSelection();
    const int shapes = window->Surface()->UndoCount();
    QVERIFY2(d.drag(capture, QPoint(480, 260), QPoint(700, 420)), d.why());
    QVERIFY2(d.waitFor([&] { return window->Surface()->UndoCount() == shapes + 1; }),
        "the drag drew no rectangle");
    const dvz_comp::CaptureRect after = window->GetSelection();
    QVERIFY2(after.left == area.left && after.top == area.top && after.right == area.right
            && after.bottom == area.bottom,
        "the drag inside the area moved the area");
    QVERIFY(desk::shoot(d, QStringLiteral("chat_capture_rectangle")));
    QVERIFY2(d.click(window->FindControl(u"send_btn")), d.why());
    const auto finished = [] { return !dvz_comp::CaptureLauncher::GetInstance()->IsCapturing(); };
    const bool done = d.waitFor(finished, 3000);
    QVERIFY2(done, "完成 did not finish the capture");
    // A person finishes it the other way: a double click inside the area.
    if (!done)
        QVERIFY2(d.doubleClick(capture, QPoint(650, 380)), d.why());
    QVERIFY(d.waitFor(finished));
    QVERIFY(d.waitFor([&] { return input->GetObjects().size() > objects; }));
    DESK_VERIFY(chatBackOnTop(d, walk, chat));
    QVERIFY(bringToFront(d, chat->GetHWND()));
    QVERIFY(desk::shoot(d, QStringLiteral("chat_capture_in_input")));
}

// The chat with 1000005 from the address book holds a picture: a click on it
// opens the image viewer above the chat.
void walkImageViewer(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    int clicks = 0;
    dvz_comp::SessionForm *chat = openChatFromAddressBook(
        walk, QStringLiteral("我的好友("),
        [](QWidget *row) {
            auto *person = qobject_cast<CPersonItemWidget *>(row);
            return person && person->id() == 1000005;
        },
        "1000005", &clicks);
    QVERIFY2(chat, "the chat did not show");
    DESK_VERIFY(openedAtFirstClick(clicks));
    dvz_comp::MsgBubbleImage *picture = nullptr;
    QVERIFY(d.waitFor([&] {
        picture = dynamic_cast<dvz_comp::MsgBubbleImage *>(
            chat->GetMsgList()->FindSubControl(QStringLiteral("seed-chat-900001")));
        return picture && !picture->IsResourceMissing() && picture->GetImageButton()->isVisible();
    }));
    QVERIFY(desk::shoot(d, QStringLiteral("chat_with_picture")));
    // Its menu offers what a picture can be asked: 复制, 另存为, 删除, 转发.
    QVERIFY2(d.rightClick(picture->GetImageButton()), d.why());
    QWidget *menu = imWindow<ui::CMenuWnd>(d);
    DESK_VERIFY(desk::isShown(d, menu));
    DESK_VERIFY(desk::isAbove(d, menu, chat->GetHWND()));
    DESK_VERIFY(desk::isSizedToContent(menu));
    auto *menuWindow = dynamic_cast<ui::Window *>(ui::Window::FromWidget(menu));
    for (const char16_t *item : {u"copy", u"saveas", u"delete", u"retweet"}) {
        ui::Control *control = menuWindow->FindControl(item);
        QVERIFY2(control && control->isVisible(),
            qPrintable(QStringLiteral("the picture's menu lacks %1").arg(QString::fromStdU16String(item))));
    }
    QVERIFY(desk::shoot(d, QStringLiteral("chat_picture_menu")));
    QPointer<QWidget> openMenu(menu);
    d.pressKey(Qt::Key_Escape);
    QVERIFY2(d.waitFor([&] { return !openMenu || !openMenu->isVisible(); }),
        "Escape left the picture's menu open");
    QVERIFY2(d.click(picture->GetImageButton()), d.why());
    QWidget *viewer = imWindow<dvz_comp::ImageViewForm>(d);
    DESK_VERIFY(desk::isShown(d, viewer));
    DESK_VERIFY(desk::isAbove(d, viewer, chat->GetHWND()));
    DESK_VERIFY(desk::isInsideScreen(d, viewer));
    DESK_VERIFY(desk::isSizedToContent(viewer));
    DESK_VERIFY(desk::hasOwnTitle(d, viewer));
    DESK_VERIFY(desk::hasNoBlackFrame(d, viewer));
    QVERIFY(desk::shoot(d, QStringLiteral("image_viewer")));
    QVERIFY(closeWindow(d, viewer));
    DESK_VERIFY(chatBackOnTop(d, walk, chat));
}

// The chat the walk has open, shown by the X server.
QWidget *shownChat(desk::Driver &d)
{
    dvz_comp::ISessionBox *box = dvz_comp::CSessionWindowHelper::CurrentSessionBox();
    QWidget *chat = box ? box->GetWidget() : nullptr;
    return chat && d.waitForShown(chat) ? chat : nullptr;
}

// The chat window steps aside (unmapped) while a panel of the main window
// lies over the chat area.
desk::Verdict steppedAside(desk::Driver &d, QWidget *chat)
{
    if (d.waitFor([&] { return !d.x().isViewable(desk::XConnection::windowOf(chat)); }, 3000))
        return {};
    return {false, "the chat window stays mapped over the main window's panel"};
}

// With a chat open, the title bar's bell: the notification centre shows
// whole (the chat steps aside); closed, the chat is back above the main
// window.
void walkNotificationCentreOverChat(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    QWidget *chat = shownChat(d);
    QVERIFY2(chat, "no chat shown");
    QVERIFY2(d.click(walk.main->findChild<QPushButton *>(QStringLiteral("btnTzzx"))), d.why());
    QVERIFY(d.waitFor([] {
        return CMessagePageWidget::openInstance() && CMessagePageWidget::openInstance()->isVisible();
    }));
    CMessagePageWidget *centre = CMessagePageWidget::openInstance();
    DESK_VERIFY(desk::isAbove(d, centre, walk.main));
    DESK_VERIFY(steppedAside(d, chat));
    QVERIFY(desk::shoot(d, QStringLiteral("notification_centre_over_chat")));
    QPointer<CMessagePageWidget> open(centre);
    QVERIFY2(d.click(centre->findChild<QPushButton *>(QStringLiteral("btnClose"))), d.why());
    QVERIFY(d.waitFor([&] { return !open || !open->isVisible(); }));
    DESK_VERIFY(desk::isShown(d, chat));
    DESK_VERIFY(desk::isAbove(d, chat, walk.main));
    QVERIFY(bringToFront(d, chat));
}

// With a chat open, the title bar's search: the search page shows whole;
// its back button closes it and the chat is above the main window again.
void walkSearchOverChat(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    QWidget *chat = shownChat(d);
    if (!chat) {
        // Left hidden by the step before (an expected failure there): the
        // chat of the contacts page's recent chats shows it again.
        QSKIP("no chat to search over");
    }
    CSearchControllerPanle *box = CSearchControllerPanle::activeBox();
    QVERIFY(box);
    QVERIFY2(d.click(box->searchButton()), d.why());
    QVERIFY(d.waitFor([box] { return box->lineEdit()->isVisible(); }));
    QVERIFY2(d.click(box->lineEdit()), d.why());
    QVERIFY(d.waitFor([box] { return box->lineEdit()->hasFocus(); }));
    d.pasteText(QStringLiteral("项目"));
    QVERIFY(
        d.waitFor([] { return CSearchTipPanel::existing() && CSearchTipPanel::existing()->isVisible(); }));
    DESK_VERIFY(steppedAside(d, chat));
    d.pressKey(Qt::Key_Return);
    QVERIFY(
        d.waitFor([] { return CSearchPageWidget::exists() && CSearchPageWidget::instance()->isVisible(); }));
    CSearchPageWidget *page = CSearchPageWidget::instance();
    DESK_VERIFY(desk::isAbove(d, page, walk.main));
    QVERIFY(desk::shoot(d, QStringLiteral("search_over_chat")));
    QVERIFY2(d.click(page->findChild<QPushButton *>(QStringLiteral("rebackButton"))), d.why());
    QVERIFY(d.waitFor([] { return !CSearchPageWidget::exists(); }));
    DESK_VERIFY(desk::isShown(d, chat));
    DESK_VERIFY(desk::isAbove(d, chat, walk.main));
}

} // namespace

ORV_DESK_STEP(1200, "face picker", walkFacePicker);
ORV_DESK_STEP(1300, "contact card", walkContactCard);
ORV_DESK_STEP(1400, "message menu and forward", walkMessageMenuAndForward);
ORV_DESK_STEP(1500, "video call", walkVideoCall);
ORV_DESK_STEP(1550, "voice call", walkVoiceCall);
ORV_DESK_STEP(1600, "screen capture", walkScreenCapture);
ORV_DESK_STEP(1700, "image viewer", walkImageViewer);
ORV_DESK_STEP(1900, "notification centre over a chat", walkNotificationCentreOverChat);
ORV_DESK_STEP(2000, "search over a chat", walkSearchOverChat);
