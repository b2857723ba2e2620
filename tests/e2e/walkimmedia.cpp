// Screen capture, a video call, a voice message, a chat picture and the whiteboard.
#include "walk.h"

#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <im/callback/audio/audio_manager.h>
#include <im/capture/capture_launcher.h>
#include <im/capture/capture_window.h>
#include <im/capture/image_preview_manager.h>
#include <im/gui/broad/broad_form.h>
#include <im/gui/image_view/image_view_form.h>
#include <im/gui/main/link_form.h>
#include <im/gui/rts/board_control.h>
#include <im/gui/rts/rts_form.h>
#include <im/gui/session/at_list_form.h>
#include <im/gui/session/audio_capture_view.h>
#include <im/gui/session/msg_bubble_audio.h>
#include <im/gui/session/msg_bubble_image.h>
#include <im/gui/session/msg_bubble_item.h>
#include <im/gui/session/msg_record_form.h>
#include <im/gui/session/session_form.h>
#include <im/gui/session/session_util.h>
#include <im/gui/team_info/team_notify_form.h>
#include <im/gui/video/video_form.h>
#include <im/gui/video/video_manager.h>
#include <im/module/rts/rts_manager.h>
#include <im/module/service/im_services.h>
#include <im/module/service/photo_service.h>
#include <im/module/session/session_manager.h>
#include <platform/sdk/wrapper/dvzclient.h>
#include <platform/sdk/wrapper/dvztest.h>
#include <platform/ui/control.h>
#include <platform/ui/label.h>
#include <platform/ui/menuwnd.h>
#include <platform/ui/richedit.h>
#include <support/screenshots.h>

#include <QApplication>
#include <QScreen>
#include <QtTest>

namespace {

using namespace e2etest;

// A screen capture from the team chat's capture button over the offscreen
// screen: an area chosen with the mouse, a rectangle, an arrow, a mosaic
// stroke and a text box, finished into a PNG in the account's folder, which
// the chat puts into its input box.
void walkScreenCapture()
{
    using dvz_comp::CaptureWindow;
    // The chat is opened through the session manager, so the walk needs no page of the main
    // window. A failed check returns from this function at once, which leaves the chat and its
    // draft as they are at that point.
    dvz_comp::SessionForm *chat = dvz_comp::SessionManager::GetInstance()->OpenSessionBox("6000201", 1);
    QVERIFY(chat);
    auto *input = dynamic_cast<ui::RichEdit *>(chat->FindControl(u"input_edit"));
    QVERIFY(input);
    // Counted before the capture, so the later check asks for exactly one more object, whatever
    // the draft already holds.
    const int objectsBefore = static_cast<int>(input->GetObjects().size());
    click(chat, u"btn_clip");
    // The capture starts once the click has been handled.
    QTRY_VERIFY(dvz_comp::CaptureLauncher::GetInstance()->IsCapturing());
    CaptureWindow *capture = nullptr;
    // The capture window is found among the top-level widgets. For a widget without such a window
    // the cast gives null and the widget is passed over; if several match, the last one wins.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = dynamic_cast<CaptureWindow *>(ui::Window::FromWidget(w));
            window && window->IsWindow())
            capture = window;
    QVERIFY(capture);
    QWidget *host = capture->GetHWND();
    // Qt tells the button that caused an event from the buttons held after it: a move is caused by
    // none but has the left one held, and a release leaves none held. sendEvent delivers directly,
    // so the window has handled each event when the call returns.
    auto mouse = [host](QEvent::Type type, const QPoint &p) {
        QMouseEvent event(type, p, host->mapToGlobal(p),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(host, &event);
    };
    auto drag = [&](const QPoint &from, const QPoint &to) {
        mouse(QEvent::MouseButtonPress, from);
        // Multiplying before dividing keeps the steps from adding up rounding errors, and the
        // eighth move lands exactly on the end point. From (60, 60) to (520, 380) the fourth move
        // is at (290, 220).
        for (int i = 1; i <= 8; ++i)
            mouse(QEvent::MouseMove, from + (to - from) * i / 8);
        mouse(QEvent::MouseButtonRelease, to);
    };
    drag(QPoint(60, 60), QPoint(520, 380));
    // The tools work on a chosen area, so the phase is checked before the first of them is
    // clicked. All the strokes below stay inside this area.
    QCOMPARE(capture->GetPhase(), int(CaptureWindow::kPhaseSelected));
    click(capture, u"rectangle_option");
    drag(QPoint(80, 80), QPoint(260, 180));
    click(capture, u"arrow_option");
    drag(QPoint(420, 330), QPoint(300, 200));
    click(capture, u"mosaic_option");
    drag(QPoint(300, 90), QPoint(500, 110));
    click(capture, u"text_option");
    drag(QPoint(80, 260), QPoint(280, 340));
    // The drag with the text tool opens an edit box instead of drawing a shape; the text goes
    // straight into that box.
    QVERIFY(capture->Surface()->TextBox());
    capture->Surface()->TextBox()->SetText(QStringLiteral("请确认这里的数据"));
    // Four tools were used but three steps count: the rectangle, the arrow and the mosaic. The
    // text box is still open and has added none.
    QCOMPARE(capture->Surface()->UndoCount(), 3);
    QVERIFY(orvtest::saveWindowShot(host, QStringLiteral("e2e_08_capture_window")));
    click(capture, u"send_btn");
    // The end of the capture and the arrival of the picture in the chat are waited for one after
    // the other, since both may come after the click has returned.
    QTRY_VERIFY(!dvz_comp::CaptureLauncher::GetInstance()->IsCapturing());
    // The picture waits in the input box, as a file of the account's "tmp/".
    QTRY_COMPARE(static_cast<int>(input->GetObjects().size()), objectsBefore + 1);
    const QString path = QString::fromStdU16String(input->GetObjects().back().path);
    const std::string account = dvz_comp::LoginManager::GetInstance()->GetAccount();
    QVERIFY2(path.startsWith(
                 QString::fromStdString(dvz::Tool::GetUserAppdataDir(account)) + QStringLiteral("tmp/")),
        qPrintable(path));
    // Both corners belong to the area: 520 - 60 + 1 = 461 and 380 - 60 + 1 = 321. The file holds
    // device pixels, so on a screen with ratio 2 it would be 922 by 642.
    QCOMPARE(QImage(path).size(), QSize(461, 321) * QGuiApplication::primaryScreen()->devicePixelRatio());
    QVERIFY(orvtest::saveWindowShot(chat->GetHWND(), QStringLiteral("e2e_08_capture_in_chat_input")));
    // The picture is not sent; the input is emptied before the chat closes.
    input->SetText(std::u16string());
    chat->Close(1);
}

// A video call from the one-to-one chat's video button to the simulated
// peer who picks up: both pictures drawn, then hung up.
void walkVideoCall()
{
    // Set before the button is clicked, so that the delay already holds when the call goes out.
    dvz::Test::SetDelay("vchat_peer", 300);
    dvz_comp::SessionForm *chat = dvz_comp::SessionManager::GetInstance()->OpenSessionBox("1000002", 0);
    QVERIFY(chat);
    click(chat, u"btn_video");
    dvz_comp::VideoManager *calls = dvz_comp::VideoManager::GetInstance();
    // Fetched without waiting, so the click has to have created the form by the time it returns.
    dvz_comp::VideoForm *form = calls->GetVideoForm();
    QVERIFY(form);
    QTRY_COMPARE_WITH_TIMEOUT(form->GetStatus(), int(dvz_comp::VideoForm::kStatusTalking), 10000);
    // A control that cannot be found counts as not shown.
    auto shown = [form](const char16_t *name) {
        ui::Control *control = form->FindControl(name);
        return control && control->IsVisible();
    };
    // Talking alone does not mean that there is a picture on both sides, so the shot waits until
    // neither tip is visible.
    QTRY_VERIFY_WITH_TIMEOUT(!shown(u"camera_page_tip") && !shown(u"camera_page_tip2"), 10000);
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), QStringLiteral("e2e_30_video_call")));
    click(form, u"stop_chat");
    // The reason is read while the form still exists. After the next wait the manager has let go
    // of the form and the pointer must not be used.
    QCOMPARE(form->GetEndReason(), int(dvz_comp::VideoForm::kEndHangUp));
    QTRY_VERIFY_WITH_TIMEOUT(!calls->GetVideoForm(), 10000); // the end page closes itself
    chat->Close(1);
}

// The seeded chat with 1000005 holds a picture and a voice message: the
// voice plays from its bubble and the picture opens in the viewer. The same
// peer accepts a whiteboard from the chat's button and draws back; an own
// stroke joins the peer's.
void walkVoiceWhiteboardAndPictures()
{
    auto *sessions = dvz_comp::SessionManager::GetInstance();
    dvz_comp::SessionForm *chat = sessions->OpenSessionBox("1000005", 0);
    QVERIFY(chat);
    dvz_comp::MsgBubbleAudio *voice = nullptr;
    // The assignment sits inside the polled expression, so the bubble is looked up again on each
    // try until the list holds it. The null test has to come before the button is asked for.
    QTRY_VERIFY_WITH_TIMEOUT((voice = dynamic_cast<dvz_comp::MsgBubbleAudio *>(
                                  chat->GetMsgList()->FindSubControl(QStringLiteral("seed-chat-900002"))))
            && voice->GetAudioButton()->IsEnabled(),
        10000);
    voice->GetAudioButton()->FireEvent(ui::kEventClick);
    QTRY_VERIFY_WITH_TIMEOUT(voice->IsPlaying(), 10000);
    QVERIFY(orvtest::saveWindowShot(chat->GetHWND(), QStringLiteral("e2e_31_voice_playing")));
    auto *picture = dynamic_cast<dvz_comp::MsgBubbleImage *>(
        chat->GetMsgList()->FindSubControl(QStringLiteral("seed-chat-900001")));
    QVERIFY(picture);
    // The content is opened only once its file is there; the viewer's window must then exist as
    // soon as OpenContent returns.
    QTRY_VERIFY_WITH_TIMEOUT(!picture->IsResourceMissing(), 10000);
    picture->OpenContent();
    auto *viewer = dvz_comp::ImagePreviewManager::GetInstance();
    QVERIFY(viewer->GetWindow());
    QVERIFY(orvtest::saveWindowShot(viewer->GetViewer(), QStringLiteral("e2e_32_chat_picture")));
    viewer->Close();
    click(chat, u"btn_rts");
    dvz_comp::RtsForm *board = nullptr;
    // The lambda runs anew on each try, because the form appears some time after the click.
    // Waiting for a stroke of the peer as well makes sure that the own stroke is added to a board
    // that already has one.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (auto *window : dvz_comp::WindowsManager::GetInstance()->GetWindowsByClassName(u"RtsForm"))
                board = dynamic_cast<dvz_comp::RtsForm *>(window);
            return board && board->IsConnected() && board->GetBoard()->PeerStrokeCount() > 0;
        }(),
        10000);
    ui::BoardControl *surface = board->GetBoard();
    // The handlers are called directly, without widget events, so the points have to be in window
    // coordinates, offset by the board's own position.
    const QRect area = surface->GetPosInWindow();
    surface->OnLButtonDown(area.left() + area.width() / 5, area.top() + area.height() / 2);
    // Twenty moves of 8 pixels go 160 to the right, while the height runs in a zigzag of 0 to 24
    // pixels above the middle. The twentieth is back on the middle line, exactly where the button
    // is released.
    for (int i = 1; i <= 20; ++i)
        surface->OnMouseMove(
            area.left() + area.width() / 5 + i * 8, area.top() + area.height() / 2 - (i % 5) * 6);
    surface->OnLButtonUp(area.left() + area.width() / 5 + 160, area.top() + area.height() / 2);
    QVERIFY(orvtest::saveWindowShot(board->GetHWND(), QStringLiteral("e2e_33_whiteboard")));
    board->Close(1);
    chat->Close(1);
}

} // namespace

// The walk object stays unused in these three steps, since each function opens its own chat.
ORV_WALK_STEP(2300, "screen capture", [](e2etest::OffscreenWalk &) { walkScreenCapture(); });
ORV_WALK_STEP(2400, "video call", [](e2etest::OffscreenWalk &) { walkVideoCall(); });
ORV_WALK_STEP(2500, "voice, whiteboard and pictures",
    [](e2etest::OffscreenWalk &) { walkVoiceWhiteboardAndPictures(); });
