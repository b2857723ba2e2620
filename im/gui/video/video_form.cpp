/*
 * Runs the window of a one-to-one call from ringing or dialling, through talk with sound or video,
 * to an end page that closes itself. Three values steer it: m_status says how far the call has
 * got, m_video which kind of page shows, and m_remoteLarge which of the two views holds the peer.
 * Clicks, timers and notices from the call manager change these and then the controls. InitWindow
 * must have run first, since it finds the controls. Every way to end a call meets in
 * EnterEndCallPage, and OnDestroy gives back devices, timers and the chat.
 */
#include <im/gui/video/video_form.h>

#include <app/imhost/imframe/modal_wnd/file_dialog_ex.h>
#include <app/imhost/imframe/msgbox/msgbox.h>
#include <core/screenpictures.h>
#include <im/gui/video/bitmap_control.h>
#include <im/gui/video/call_scheduler.h>
#include <im/gui/video/video_manager.h>
#include <im/module/service/photo_service.h>
#include <im/module/service/user_service.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/threadmanager.h>
#include <platform/sdk/wrapper/dvzvchat.h>
#include <platform/ui/box.h>
#include <platform/ui/label.h>
#include <platform/ui/mutilansupport.h>
#include <platform/windowlooks/stacking.h>

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QStorageInfo>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace dvz_comp {

namespace {
    const int64_t kSecond = 1000000; // the kit's delays are in microseconds
    // 70 ms between two pulls, so about 14 pictures a second at most.
    const int64_t kFrameRefreshMicros = 70000;
    const int64_t kLowDiskMb = 100;

    std::u16string U(const char *utf8)
    {
        return QString::fromUtf8(utf8).toStdU16String();
    }

    void Trace(const char *text)
    {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }

    // Keeps a ringing call in front of the program's other windows, usable
    // and without taking the keyboard. The window manager keeps a window
    // above another only while it is transient for it, and the toolkit
    // blocks a window whose owners meet a modal dialog's: so the call
    // follows the window in front, owned by it, and by a modal dialog while
    // one shows (the file dialog a person opened while it rang included),
    // where it is neither buried nor blocked. It comes back above after
    // another window came to the front: activated, newly shown modal, or
    // pressed (a press on the window that is active already activates
    // nothing, but the window manager lifts it all the same). It is raised,
    // never activated, so what a person types stays where it goes. Lives as
    // long as the call's window.
    class RingingInFront : public QObject
    {
    public:
        RingingInFront(QWidget *call, std::function<bool()> ringing)
            : QObject(call)
            , m_call(call)
            , m_ringing(std::move(ringing))
        {
            // On the application object the filter sees the events of every widget, so it also
            // learns of windows that open later. Qt drops the filter when this object is deleted,
            // which happens with its parent, the call window.
            qApp->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // This runs for every event of the program, so the cheap test on the type comes first.
            // Each path returns false: the filter only watches, and the event still reaches its
            // receiver.
            const QEvent::Type type = event->type();
            if (type != QEvent::WindowActivate && type != QEvent::MouseButtonPress && type != QEvent::Show)
                return false;
            auto *widget = qobject_cast<QWidget *>(watched);
            // Activation and showing count only for whole windows. A press lands on whichever
            // child is under the pointer, so there any widget will do, and its window() is taken
            // below.
            if (!widget || (type != QEvent::MouseButtonPress && !widget->isWindow()))
                return false;
            if (type == QEvent::Show && !widget->isModal())
                return false;
            // While a raise is queued, further events add nothing. The ringing test also ends the
            // whole effect once the call is answered or over, without the filter having to be
            // removed.
            if (m_raisePending || !m_ringing() || !comesOverTheCall(widget->window()))
                return false;
            // Once the window manager has lifted the other window.
            m_raisePending = true;
            // Queued, so it runs after the present event has been dealt with. With this object as
            // the context, Qt discards the call if the window is deleted in between.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_raisePending = false;
                    // Asked again because the call may have been answered, hidden or minimized
                    // since the event; raising it then would push it in front of a person who has
                    // dealt with it.
                    if (!m_ringing() || !m_call->isVisible() || m_call->isMinimized())
                        return;
                    // The new place in the stacking order is set before the raise. Without a
                    // suitable front window the call is just raised and keeps the owner it had.
                    if (QWidget *front = frontWindow())
                        stacking::moveAbove(m_call, front);
                    m_call->raise();
                },
                Qt::QueuedConnection);
            return false;
        }

    private:
        // A window of the program that would stand over the call. A menu or
        // tool tip opened over it, and a window the call opened, stay over it.
        bool comesOverTheCall(QWidget *other) const
        {
            if (other == m_call || other->windowType() == Qt::Popup || other->windowType() == Qt::ToolTip)
                return false;
            // Follows the widget parents upwards: a dialog opened with the call, or with any
            // widget inside it, as its parent belongs to the call and may cover it.
            for (QWidget *owner = other->parentWidget(); owner; owner = owner->parentWidget()) {
                if (owner->window() == m_call)
                    return false;
            }
            // A window can also be tied to the call only through its native window, with no widget
            // parent to show it, so the transient parents are followed too. A widget without a
            // native window yet has a null handle, and the loop is skipped.
            for (QWindow *owner = other->windowHandle(); owner; owner = owner->transientParent()) {
                if (owner == m_call->windowHandle())
                    return false;
            }
            return true;
        }

        // The window the call stands above: the modal dialog that shows (it
        // blocks every window it does not own), else the active window.
        QWidget *frontWindow() const
        {
            QWidget *front = QApplication::activeModalWidget();
            if (!front || !front->isVisible())
                front = QApplication::activeWindow();
            // The test for the call's own windows matters here as well: placing the call above a
            // dialog that the call itself owns would make each the owner of the other.
            if (!front || !front->isVisible() || front->isMinimized() || !comesOverTheCall(front->window()))
                return nullptr;
            return front->window();
        }

        // Not owned: it is this object's parent and deletes it.
        QWidget *m_call;
        std::function<bool()> m_ringing;
        // One raise for a press that every parent of the pressed widget sees.
        bool m_raisePending = false;
    };
} // namespace

VideoForm::VideoForm(const std::string &peer)
    : m_peer(peer)
{
}

VideoForm::~VideoForm() = default;

std::u16string VideoForm::Text(const std::u16string &stringId)
{
    return ui::MutiLanSupport::GetInstance()->GetStringViaID(stringId);
}

// Gives minutes and seconds below one hour and adds the hours from there on: 3599 becomes 59:59,
// 3600 becomes 01:00:00 and 3725 becomes 01:02:05. A negative span, possible when the wall clock
// is set back during a call, shows as 00:00.
std::u16string VideoForm::ClockText(int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    char text[32];
    if (seconds < 3600)
        std::snprintf(text, sizeof text, "%02d:%02d", int(seconds / 60), int(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(seconds / 3600), int(seconds / 60 % 60),
            int(seconds % 60));
    return U(text);
}

// A name that the skin lacks is passed over silently, here and in SetLabel, so a misspelt name
// shows up only as a control that does not change.
void VideoForm::Enable(const char16_t *name, bool enabled)
{
    if (ui::Control *control = FindControl(name))
        control->SetEnabled(enabled);
}

void VideoForm::SetLabel(const char16_t *name, const std::u16string &text)
{
    if (ui::Control *control = FindControl(name))
        control->SetText(text);
}

void VideoForm::InitWindow()
{
    // One handler on the root takes the clicks of all buttons and tells them apart by control
    // name, so a new button needs a branch in OnClicked and no attachment here.
    GetRoot()->AttachBubbledEvent(
        ui::kEventClick, ToWeakCallback([this](ui::EventArgs *args) { return OnClicked(args); }));
    // The skin must hold these five under these names and with these types. Much of the code below
    // uses the pointers without a test, from the next attachments on.
    m_screen = dynamic_cast<ui::CBitmapControl *>(FindControl(u"photo_screen"));
    m_preview = dynamic_cast<ui::CBitmapControl *>(FindControl(u"photo_preview"));
    m_camera = dynamic_cast<ui::CheckBox *>(FindControl(u"camera"));
    m_inputVolume = dynamic_cast<ui::Slider *>(FindControl(u"input_volumn"));
    m_outputVolume = dynamic_cast<ui::Slider *>(FindControl(u"output_volumn"));
    Q_ASSERT_X(m_screen && m_preview && m_camera && m_inputVolume && m_outputVolume, "VideoForm",
        "the video skin lacks a named control");
    m_camera->AttachSelect(ToWeakCallback([this](ui::EventArgs *args) { return OnCameraOption(args); }));
    m_camera->AttachUnSelect(ToWeakCallback([this](ui::EventArgs *args) { return OnCameraOption(args); }));
    for (ui::Slider *slider : {m_inputVolume, m_outputVolume}) {
        slider->AttachEvent(ui::kEventValueChange,
            ToWeakCallback([this](ui::EventArgs *args) { return OnVolumeChanged(args); }));
        // OnClicked shows a slider's box and gives the slider the focus; losing that focus is what
        // puts the box away again.
        slider->AttachEvent(ui::kEventKillFocus, ToWeakCallback([this, slider](ui::EventArgs *) {
            Show(slider == m_inputVolume ? u"vbox_of_input_volumn" : u"vbox_of_output_volumn", false);
            return true;
        }));
    }
    if (ui::Control *box = FindControl(u"box_video_preview")) {
        box->AttachEvent(ui::kEventMouseEnter,
            ToWeakCallback([this](ui::EventArgs *args) { return OnPreviewHover(args); }));
        box->AttachEvent(ui::kEventMouseLeave,
            ToWeakCallback([this](ui::EventArgs *args) { return OnPreviewHover(args); }));
    }
    m_screen->SetAccount(m_peer);
    m_preview->SetAccount(m_peer);
    // Only the small view takes its width from the frame; the large one keeps the area the layout
    // gives it.
    m_preview->SetAutoSize(true);

    ShowMaxButton(false);
    UpdatePeerPhoto();
    UpdatePeerName();
    // A card asked for just now arrives later.
    m_unregister.push_back(UserService::GetInstance()->RegUserInfoChange(
        ToWeakCallback([this](const std::list<dvz::UserNameCard> &cards) {
            // The notice carries whichever cards changed, so the peer's own is picked out by
            // account before name and photo are read again.
            for (const dvz::UserNameCard &card : cards)
                if (card.accid == m_peer) {
                    UpdatePeerName();
                    UpdatePeerPhoto();
                }
        })));
    UpdateCameraButton();
    Show(u"microphone", true);
    Show(u"speaker", true);
    // Must follow UpdateCameraButton, which shows the camera button when m_video is set. All three
    // buttons then stay disabled until the talk begins: ChangeStatus enables the microphone and
    // speaker, UpdateCameraButton the camera.
    Show(u"camera", false);
    for (const char16_t *name : {u"microphone", u"speaker", u"camera"})
        Enable(name, false);
    m_ring.Init(GetHWND());
}

// ---- pages and parts ----

void VideoForm::ShowPage(int page)
{
    // Everything that belongs to some page is hidden first, so each branch below lists only what
    // it shows and nothing is left over from the page before. Page 0 serves dialling, connecting
    // and a sound-only talk, page 1 the invitation, page 2 the video talk.
    for (const char16_t *name : {u"status_page", u"video_page", u"volumn_page", u"confirm_page", u"time_tick",
             u"camera_opening", u"camera_closed", u"netstat", u"hbox_camera_fail"})
        Show(name, false);
    if (page == 0) {
        Show(u"status_page", true);
        Show(u"volumn_page", true);
    } else if (page == 1) {
        Show(u"status_page", true);
        Show(u"confirm_page", true);
        auto *complete = FindControl(u"complete");
        auto *refuse = FindControl(u"refuse");
        if (complete && refuse) {
            complete->SetClass(m_video ? u"CompleteVideo" : u"CompleteAudio");
            refuse->SetClass(m_video ? u"RefuseVideo" : u"RefuseAudio");
            complete->SetText(
                Text(m_video ? u"STRID_VIDEO_INVITE_ACCEPT_VIDEO" : u"STRID_VIDEO_INVITE_ACCEPT_LISTEN"));
        }
        SetLabel(u"chat_status", Text(m_video ? u"STRID_VIDEO_INVITE_VIDEO" : u"STRID_VIDEO_INVITE_AUDIO"));
    } else if (page == 2) {
        Show(u"video_page", true);
        Show(u"volumn_page", true);
        // EnterTalking builds this page before the status is kStatusTalking, so the clock stays
        // hidden here and is shown a moment later by ChangeStatus. When video is added to a
        // running talk, it shows at once.
        Show(u"time_tick", m_status == kStatusTalking);
    }
}

void VideoForm::AdjustWindowSize(bool video)
{
    // The fixed sizes below are meant for a normal window, so a maximized one is restored first.
    // SetMaximized(false) makes the maximize button visible, so the lines that decide on that
    // button have to come after it.
    if (m_maximized) {
        Restore();
        SetMaximized(false);
    }
    if (video) {
        ShowMaxButton(m_status == kStatusTalking);
        Resize(500, 410);
    } else {
        Show(u"maxbtn", false);
        SetResizable(false);
        Resize(360, 410);
    }
}

void VideoForm::ShowMaxButton(bool show)
{
    Show(u"maxbtn", show);
    SetResizable(show);
}

// Changes only the flag and swaps the two buttons; callers do the actual Maximize or Restore
// themselves. An unchanged state returns early, so a maximize button hidden on purpose is not
// brought back.
void VideoForm::SetMaximized(bool maximized)
{
    if (m_maximized == maximized)
        return;
    m_maximized = maximized;
    Show(u"maxbtn", !maximized);
    Show(u"restorebtn", maximized);
}

void VideoForm::UpdateTitle()
{
    const std::u16string title = Text(m_video ? u"STRID_VIDEO_TITLE_VIDEO" : u"STRID_VIDEO_TITLE_AUDIO");
    SetLabel(u"caption", title);
    SetWindowText(title);
}

void VideoForm::UpdatePeerPhoto()
{
    // The head is as large as the photos are fetched (and the default head
    // painted), so it is drawn from a picture of its own size, or of twice
    // it (the twin) at twice the scale, never blown up.
    if (auto *photo = FindControl(u"headicon"))
        photo->SetBkImage(screenpictures::fileAtScreenScale(
            QString::fromStdU16String(PhotoService::GetInstance()->GetUserPhoto(m_peer))));
}

void VideoForm::UpdatePeerName()
{
    // The account id stands in until a name is known; the card notice registered in InitWindow
    // replaces it.
    const std::u16string name = UserService::GetInstance()->GetUserName(m_peer, true, true);
    SetLabel(u"friend_name", name.empty() ? QString::fromStdString(m_peer).toStdU16String() : name);
}

void VideoForm::UpdateVolumeButtons()
{
    if (auto *microphone = FindControl(u"microphone"))
        microphone->SetClass(dvz::VChat::GetAudioVolumn(true) != 0 ? u"Microphone1" : u"Microphone2");
    if (auto *speaker = FindControl(u"speaker"))
        speaker->SetClass(dvz::VChat::GetAudioVolumn(false) != 0 ? u"Speaker1" : u"Speaker2");
}

// The device lookup comes first: without a default camera the answer is kCameraNone, whatever
// m_myCameraOn says. The index and path are needed only as outputs of the lookup.
int VideoForm::GetCameraState()
{
    int index = 0;
    std::string path;
    if (!VideoManager::GetInstance()->GetDefaultDevicePath(VideoManager::kCamera, index, path))
        return kCameraNone;
    return m_myCameraOn ? kCameraOn : kCameraOff;
}

// Brings the camera button in line with m_video, the device and m_myCameraOn, and refreshes the
// volume buttons on the way, even in a sound-only call. It reads these values only, so callers
// must set them before they call it. With a camera present the button can be pressed only during
// the talk.
void VideoForm::UpdateCameraButton()
{
    UpdateVolumeButtons();
    if (!m_camera)
        return;
    if (!m_video) {
        m_camera->SetVisible(false);
        return;
    }
    switch (GetCameraState()) {
    case kCameraNone:
        m_camera->SetClass(u"Camera3");
        m_camera->SetToolTipText(u"");
        m_camera->SetEnabled(false);
        break;
    case kCameraOn:
        m_camera->Selected(true, false);
        m_camera->SetClass(u"Camera1");
        m_camera->SetToolTipText(u"关闭摄像头");
        m_camera->SetEnabled(m_status == kStatusTalking);
        break;
    default:
        m_camera->Selected(false, false);
        m_camera->SetClass(u"Camera2");
        m_camera->SetToolTipText(u"打开摄像头");
        m_camera->SetEnabled(m_status == kStatusTalking);
        break;
    }
    m_camera->SetVisible(true);
}

// Used for entering a talk, asking for video and agreeing to it. The peer is put in the large view
// before the views are reset, and m_video is set before the title, page and camera button are made
// from it.
void VideoForm::ShowVideoPage()
{
    m_video = true;
    m_remoteLarge = true;
    ResetView(m_screen, FindControl(u"camera_page_tip"));
    ResetView(m_preview, FindControl(u"camera_page_tip2"));
    AdjustWindowSize(true);
    UpdateTitle();
    ShowPage(2);
    UpdateCameraButton();
    Show(u"into_video", false);
    Show(u"into_audio", true);
    // Disabled until the video is settled. EnterTalking, the peer's agreement, a camera start
    // result with no request pending, or an agreed request without a camera enables it again.
    Enable(u"into_audio", false);
}

// Only changes this side and tells the peer nothing. Both switch buttons end up hidden, so callers
// in a running talk show into_video themselves. On page 0 the talk clock continues in chat_status.
void VideoForm::ShowAudioPage()
{
    VideoManager::GetInstance()->SetVoipMode(VideoManager::kModeAudio);
    m_video = false;
    AdjustWindowSize(false);
    UpdateTitle();
    ShowPage(0);
    UpdateCameraButton();
    Show(u"into_audio", false);
    Show(u"into_video", false);
}

// Shows up to three lines, leaving out empty ones, for three seconds. Three empty texts mean
// clearing: the lines go, and during a recording the standing recording line takes their place, so
// the box stays open.
void VideoForm::ShowTips(
    const std::u16string &text1, const std::u16string &text2, const std::u16string &text3)
{
    const bool any = !text1.empty() || !text2.empty() || !text3.empty();
    if (any) {
        Show(u"recording_tip", false);
        const std::u16string *texts[] = {&text1, &text2, &text3};
        const char16_t *lines[] = {u"record_tip1", u"record_tip2", u"record_tip3"};
        for (int i = 0; i < 3; ++i) {
            SetLabel(lines[i], *texts[i]);
            Show(lines[i], !texts[i]->empty());
        }
        // Without this the timer of an earlier tip would cut the new one short: with tips at 0 s
        // and 2 s, the second would vanish at 3 s instead of 5 s.
        m_tipClear.Cancel();
        CallScheduler::Get()->PostDelayed(
            m_tipClear, [this] { ShowTips(u"", u"", u""); }, 3 * kSecond);
    } else {
        for (const char16_t *line : {u"record_tip1", u"record_tip2", u"record_tip3"})
            Show(line, false);
        if (m_recording) {
            SetLabel(u"recording_tip", u"录制中");
            Show(u"recording_tip", true);
        }
    }
    Show(u"record_tip_box", any || m_recording);
}

void VideoForm::ShowTipLabel(const std::u16string &stringId)
{
    ui::Control *box = FindControl(u"vbox_video_audio_tip");
    auto *boxAsBox = dynamic_cast<ui::Box *>(box);
    ui::Control *label = boxAsBox ? boxAsBox->FindSubControl(u"label_of_tip") : nullptr;
    if (!label)
        return;
    label->SetText(Text(stringId));
    box->SetVisible(true);
    // Restarts the two seconds for each new text, so an older timer cannot hide a newer tip.
    m_tipLabel.Cancel();
    CallScheduler::Get()->PostDelayed(
        m_tipLabel, [this] { Show(u"vbox_video_audio_tip", false); }, 2 * kSecond);
}

// ---- events of the window's controls ----

bool VideoForm::OnClicked(ui::EventArgs *args)
{
    if (!args || !args->pSender)
        return false;
    // Names are matched one by one; for a name that is not in the list the handler returns false,
    // so that it does not claim a click it has not used.
    const std::u16string name = args->pSender->GetName();
    if (name == u"stop_chat" || name == u"refuse") {
        EnterEndCallPage(kEndHangUp);
    } else if (name == u"into_video") {
        RequestVideo();
    } else if (name == u"swap_photo") {
        SwapViews();
    } else if (name == u"into_audio") {
        SwitchToAudio();
    } else if (name == u"go_setting") {
        VideoManager::GetInstance()->ShowVideoSettingForm();
    } else if (name == u"microphone" || name == u"speaker") {
        const bool capture = name == u"microphone";
        ui::Slider *slider = capture ? m_inputVolume : m_outputVolume;
        // The slider takes the engine's present level before its box shows. The focus set
        // afterwards is needed for hiding: the box goes when the slider loses it.
        slider->SetValue(dvz::VChat::GetAudioVolumn(capture));
        Show(capture ? u"vbox_of_input_volumn" : u"vbox_of_output_volumn", true);
        slider->SetFocus();
    } else if (name == u"complete") {
        Accept();
    } else if (name == u"close_btn") {
        // Once the end page shows, the call is over and the window closes by timer, so there is
        // nothing left to confirm.
        ui::Control *end = FindControl(u"end_call_page");
        if (!end || !end->IsVisible())
            ConfirmQuit();
    } else if (name == u"record_start") {
        // Shown, the dialog belongs to its runner, which deletes it.
        auto *dialog = new CFileDialogEx;
        dialog->SetFilter({{u"文件格式(*.mp4)", u"*.mp4"}});
        // The proposed name is the clock's seconds, so recordings started in different seconds do
        // not suggest the same file.
        dialog->SetFileName(QString::number(CallScheduler::Get()->NowSeconds()).toStdU16String() + u".mp4");
        dialog->SetDefaultExtension(u".mp4");
        dialog->SetOwnerWindow(GetHWND());
        // The answer comes later, perhaps after this window has gone; the weak callback then does
        // nothing. A cancelled dialog or an empty path starts no recording.
        dialog->AsyncShowSaveFileDlg(ToWeakCallback([this](ui::BOOL confirmed, const std::u16string &path) {
            if (confirmed && !path.empty())
                StartRecordTo(QString::fromStdU16String(path).toStdString());
        }));
    } else if (name == u"record_stop") {
        // Only asks for the stop. The buttons, m_recording and the disk check change in
        // OnMp4Closed.
        dvz::VChat::StopRecord({});
    } else if (name == u"rotate") {
        dvz::VChat::SetRotateRemoteVideo(!dvz::VChat::IsRotateRemoteVideo());
    } else if (name == u"maxbtn") {
        Maximize();
        SetMaximized(true);
    } else if (name == u"restorebtn") {
        Restore();
        SetMaximized(false);
    } else if (name == u"minbtn") {
        Minimize();
    } else {
        return false;
    }
    return true;
}

bool VideoForm::OnVolumeChanged(ui::EventArgs *args)
{
    if (args->pSender == m_outputVolume) {
        VideoManager::GetInstance()->SetAudioVolume(
            static_cast<unsigned char>(m_outputVolume->GetValue()), false);
    } else if (args->pSender == m_inputVolume) {
        // Automatic input volume is switched off before the level is set by hand, since it could
        // otherwise move the chosen level again.
        VideoManager::GetInstance()->SetAudioInputAutoVolume(false);
        VideoManager::GetInstance()->SetAudioVolume(
            static_cast<unsigned char>(m_inputVolume->GetValue()), true);
    }
    return true;
}

bool VideoForm::OnCameraOption(ui::EventArgs *args)
{
    VideoManager *manager = VideoManager::GetInstance();
    if (args->Type == ui::kEventSelect) {
        int index = 0;
        std::string path;
        if (manager->GetDefaultDevicePath(VideoManager::kCamera, index, path))
            manager->StartDevice(VideoManager::kCamera, path, VideoManager::kOwnerCall);
        else
            m_camera->SetEnabled(false);
    } else {
        m_myCameraOn = false;
        // Turned off by the user: it ends now, also while the settings window shows it.
        manager->EndDevice(VideoManager::kCamera, VideoManager::kOwnerCall, true);
        // Clears the own view, wherever it is now, so that the last picture does not stay on after
        // the camera is off.
        ResetView(MyView(), MyPlaceholder());
        Show(u"hbox_camera_fail", false);
    }
    // Takes the state the user chose for now. OnCameraStartResult and OnCameraStatus set the flag
    // again from what the device reports. UpdateCameraButton reads it, so it must be set first.
    m_myCameraOn = m_camera->IsSelected();
    UpdateCameraButton();
    return true;
}

bool VideoForm::OnPreviewHover(ui::EventArgs *args)
{
    const bool enter = args->Type == ui::kEventMouseEnter;
    if (ui::Control *border = FindControl(u"video_border")) {
        const QString image
            = enter ? QStringLiteral("border_alpha_blue.png") : QStringLiteral("border_alpha_white.png");
        // The image is set only when it differs, so repeated enter or leave events cause no
        // needless change.
        if (border->GetBkImage() != image)
            border->SetBkImage(image);
    }
    Show(u"swap_photo", enter);
    return true;
}

void VideoForm::SwapViews()
{
    // Both views change their source, so both forget their frame and show their placeholder until
    // RefreshFrames takes a new one. The camera_closed notice is about the peer in the large view,
    // so it goes when the peer moves to the small one.
    m_remoteLarge = !m_remoteLarge;
    ResetView(m_screen, FindControl(u"camera_page_tip"));
    ResetView(m_preview, FindControl(u"camera_page_tip2"));
    Show(u"camera_closed", m_remoteLarge && !m_peerCameraOn);
}

// This and the next three answer who is in which view from m_remoteLarge alone. photo_screen
// always pairs with camera_page_tip and photo_preview with camera_page_tip2; a view and its
// placeholder must be taken from the same side.
ui::CBitmapControl *VideoForm::MyView() const
{
    return m_remoteLarge ? m_preview : m_screen;
}

ui::Control *VideoForm::MyPlaceholder() const
{
    return FindControl(m_remoteLarge ? u"camera_page_tip2" : u"camera_page_tip");
}

ui::CBitmapControl *VideoForm::PeerView() const
{
    return m_remoteLarge ? m_screen : m_preview;
}

ui::Control *VideoForm::PeerPlaceholder() const
{
    return FindControl(m_remoteLarge ? u"camera_page_tip" : u"camera_page_tip2");
}

// The placeholder stays until RefreshFrames takes a frame for the view. Either argument may be
// null.
void VideoForm::ResetView(ui::CBitmapControl *view, ui::Control *placeholder)
{
    if (view)
        view->Clear();
    if (placeholder)
        placeholder->SetVisible(true);
}

// ---- recording ----

void VideoForm::StartRecordTo(const std::string &path)
{
    ShowTips(m_video ? u"仅录制你的声音和图像" : u"仅录制你说话的内容", u"", u"");
    // Kept for CheckDiskSpace, which looks at the volume of this path.
    m_recordPath = path;
    // The engine answers on its own thread.
    auto started = ToWeakCallback([this](bool ok) {
        if (!ok)
            return;
        Show(u"record_start", false);
        Show(u"record_stop", true);
        m_recording = true;
        // If the tip from the start of this method still shows, its own three-second timer will
        // bring up the recording line. Only when the box is already hidden is that done here, and
        // m_recording has to be true by then.
        ui::Control *box = FindControl(u"record_tip_box");
        if (!box || !box->IsVisible())
            ShowTips(u"", u"", u"");
        VideoManager::GetInstance()->VChatControl(m_channelId, VideoManager::kControlRecordStart);
        m_diskCheck.Cancel();
        CallScheduler::Get()->PostRepeated(
            m_diskCheck, [this] { CheckDiskSpace(); }, 5 * kSecond);
    });
    // The engine's callback copies only the wrapped function and touches no member. It posts to
    // the GUI thread, and there the weak callback drops the result if the window has gone.
    dvz::VChat::StartRecord(path, [started](bool ok, int, const std::string &, int64_t) {
        kitbase::ThreadManager::PostTask(kitbase::kThreadUI, [started, ok] { started(ok); });
    });
}

void VideoForm::CheckDiskSpace()
{
    // The free space of the volume the recording is written to; an
    // unreadable figure counts as none.
    const QStorageInfo volume(QFileInfo(QString::fromStdString(m_recordPath)).absolutePath());
    // Whole megabytes, rounded down: 104857600 bytes give 100 and no warning, one byte less gives
    // 99 and the warning. The check repeats every five seconds, so the warning also goes away when
    // space is freed.
    const int64_t freeMb = volume.isValid() && volume.isReady() ? volume.bytesAvailable() / (1024 * 1024) : 0;
    if (freeMb < kLowDiskMb) {
        SetLabel(u"record_tip0", u"你的硬盘存储已不足100M");
        Show(u"record_tip0", true);
    } else {
        Show(u"record_tip0", false);
    }
}

// ---- the call ----

void VideoForm::ChangeStatus(int status)
{
    // Stored before anything else, because the timers, the camera button and OnClosing judge by
    // it. The three failed outcomes go straight on to the end page and leave their status in
    // place.
    m_status = status;
    switch (status) {
    case kStatusCalling:
        SetLabel(u"chat_status", Text(u"STRID_VIDEO_CALLING"));
        if (m_video)
            Show(u"camera", true);
        break;
    case kStatusWaiting:
        if (m_video)
            m_ring.Play(Ring::kRinging, true);
        else
            m_ring.Play(Ring::kConnecting, false);
        SetLabel(u"chat_status", Text(u"STRID_VIDEO_WAITING"));
        break;
    case kStatusRinging:
        m_ring.Play(Ring::kRinging, true);
        break;
    case kStatusConnecting:
        SetLabel(u"chat_status", Text(u"STRID_VIDEO_CONNECTING"));
        if (m_video)
            Show(u"camera", true);
        break;
    case kStatusTalking:
        m_ring.Stop();
        Enable(u"microphone", true);
        Enable(u"speaker", true);
        // A video talk shows its clock in time_tick; a sound-only talk uses chat_status, which is
        // visible already.
        if (m_video)
            Show(u"time_tick", true);
        break;
    case kStatusNoAnswer:
        EnterEndCallPage(kEndNoAnswer);
        break;
    case kStatusBusy:
        EnterEndCallPage(kEndPeerBusy);
        break;
    case kStatusRefused:
        EnterEndCallPage(kEndPeerRefused);
        break;
    default:
        break;
    }
}

// The page is complete before the call starts, because StartCall can fail at once and then puts
// the end page over it.
void VideoForm::StartOutgoing(bool video)
{
    m_video = video;
    m_outgoing = true;
    AdjustWindowSize(video);
    UpdateTitle();
    ShowPage(0);
    ChangeStatus(kStatusCalling);
    StartCall();
}

void VideoForm::StartCall()
{
    const int mode = m_video ? VideoManager::kModeVideo : VideoManager::kModeAudio;
    if (VideoManager::GetInstance()->StartChat(mode, m_peer)) {
        m_started = true;
        ArmNoAnswerTimer();
    } else {
        // A refused start takes the same path as a failure reported later, so both end alike.
        OnStartResult(false, 0);
    }
}

void VideoForm::OnStartResult(bool success, int64_t channelId)
{
    if (success) {
        // Stored before the status changes, as each later control message and answer names the
        // channel.
        m_channelId = channelId;
        ChangeStatus(kStatusWaiting);
        ArmNoAnswerTimer();
    } else {
        KITLOG_ERR("发起{0}聊天失败") << (m_video ? "视频" : "语音");
        EnterEndCallPage(kEndStartFailed);
    }
}

void VideoForm::ArmNoAnswerTimer()
{
    // Started by StartCall and again by a successful start and a connection, so the 45 seconds
    // count from the latest of these. Cancelling first leaves a single timer running. Its check
    // makes it harmless in any status but kStatusWaiting.
    m_noAnswer.Cancel();
    CallScheduler::Get()->PostDelayed(
        m_noAnswer,
        [this] {
            if (m_status == kStatusWaiting)
                ChangeStatus(kStatusNoAnswer);
        },
        45 * kSecond);
}

void VideoForm::ShowIncoming(int64_t channelId, bool video)
{
    m_channelId = channelId;
    m_video = video;
    m_outgoing = false;
    AdjustWindowSize(video);
    UpdateTitle();
    ShowPage(1);
    ChangeStatus(kStatusRinging);
    // Made once and kept with the window; it reads m_status each time, so it acts only while the
    // call rings.
    if (!m_inFront)
        m_inFront = new RingingInFront(GetHWND(), [this] { return m_status == kStatusRinging; });
    // In front, but not given the keyboard: the person may be typing in a
    // form, whose next key (an Escape, a space) would otherwise go to the
    // call. A click on it gives it the keyboard.
    if (IsMinimized())
        Restore();
    else
        GetHWND()->raise();
    CallScheduler::Get()->PostDelayed(
        m_inviteTimeout,
        [this] {
            // After Accept the status is no longer kStatusRinging, so this timer needs no
            // cancelling there. When it does end the call, the status stays as it is, and
            // OnClosing sends the refusal.
            if (m_status == kStatusRinging)
                EnterEndCallPage(kEndHangUp);
        },
        60 * kSecond);
}

void VideoForm::Accept()
{
    // Both are disabled at once so that a second press cannot answer or refuse again while the
    // connection is made.
    Enable(u"refuse", false);
    Enable(u"complete", false);
    ShowPage(0);
    ChangeStatus(kStatusConnecting);
    if (VideoManager::GetInstance()->VChatCalleeAck(m_channelId, true, m_peer)) {
        m_started = true;
        // Bounds the wait for the connection: if the status is still kStatusConnecting after 17
        // seconds, the call ends as failed. Once talking, the timer finds another status and does
        // nothing.
        CallScheduler::Get()->PostDelayed(
            m_answerTimeout,
            [this] {
                if (m_status == kStatusConnecting)
                    EnterEndCallPage(kEndConnectFailed);
            },
            17 * kSecond);
    } else {
        EnterEndCallPage(kEndStartFailed);
    }
}

void VideoForm::OnConnect(bool success)
{
    if (!success) {
        EnterEndCallPage(kEndConnectFailed);
        return;
    }
    StartAudioDevices();
    if (m_outgoing)
        ArmNoAnswerTimer();
    m_frameRefresh.Cancel();
    // Started for sound-only calls too. RefreshFrames returns at once without video, so a later
    // switch to video finds the timer already running.
    CallScheduler::Get()->PostRepeated(
        m_frameRefresh, [this] { RefreshFrames(); }, kFrameRefreshMicros);
}

// Builds the page first and sets the status afterwards. ShowVideoPage therefore still sees a call
// that is not talking and leaves the clock and the maximize button hidden and into_audio disabled;
// the last block makes up for that.
void VideoForm::EnterTalking()
{
    Show(u"record_start", true);
    if (m_video) {
        ShowVideoPage();
        StartCamera();
        VideoManager::GetInstance()->SetVoipMode(VideoManager::kModeVideo);
    } else {
        Show(u"into_video", true);
    }
    m_talkStart = CallScheduler::Get()->NowSeconds();
    const std::u16string zero = ClockText(0);
    SetLabel(m_video ? u"time_tick" : u"chat_status", zero);
    m_talkClock.Cancel();
    CallScheduler::Get()->PostRepeated(
        m_talkClock,
        [this] {
            // Worked out from the start time on each tick, not counted up, so a late or lost tick
            // cannot make the clock fall behind. Both labels are written because the call may
            // change between sound and video, which show different ones.
            const std::u16string text = ClockText(CallScheduler::Get()->NowSeconds() - m_talkStart);
            SetLabel(u"time_tick", text);
            SetLabel(u"chat_status", text);
        },
        kSecond);
    ChangeStatus(kStatusTalking);
    if (m_video) {
        Show(u"time_tick", true);
        Enable(u"into_audio", true);
        ShowMaxButton(true);
    }
}

void VideoForm::RefreshFrames()
{
    if (!m_video)
        return;
    // A view is asked for frames only while the camera it shows is on, so after a camera goes off
    // its placeholder is not replaced by a late frame.
    const bool largeOn = m_remoteLarge ? m_peerCameraOn : m_myCameraOn;
    // With the peer large this is Refresh(false, false), the peer's frame as it comes; swapped it
    // is Refresh(true, true), the own camera mirrored. The small view gets the opposite pair. The
    // two camera notices are about the peer, so only a peer frame hides them.
    if (largeOn && m_screen->Refresh(!m_remoteLarge, !m_remoteLarge)) {
        Show(u"camera_page_tip", false);
        if (m_remoteLarge) {
            Show(u"camera_opening", false);
            Show(u"camera_closed", false);
        }
    }
    const bool smallOn = m_remoteLarge ? m_myCameraOn : m_peerCameraOn;
    if (smallOn && m_preview->Refresh(m_remoteLarge, m_remoteLarge)) {
        Show(u"camera_page_tip2", false);
        if (!m_remoteLarge) {
            Show(u"camera_opening", false);
            Show(u"camera_closed", false);
        }
    }
}

void VideoForm::OnControlNotify(int type)
{
    VideoManager *manager = VideoManager::GetInstance();
    switch (type) {
    case VideoManager::kControlMicOn:
        Trace("-----提示，对方打开了麦克风\n");
        break;
    case VideoManager::kControlMicOff:
        Trace("-----提示，对方关闭了麦克风\n");
        break;
    case VideoManager::kControlCameraOn:
        Trace("-----提示，对方打开了摄像头\n");
        Show(u"camera_closed", false);
        m_peerCameraOn = true;
        break;
    case VideoManager::kControlCameraOff:
        // The notice lies with the large view, so it shows only while the peer is there; in the
        // small view the placeholder alone tells it.
        Show(u"camera_closed", m_remoteLarge);
        m_peerCameraOn = false;
        ResetView(PeerView(), PeerPlaceholder());
        // With both cameras off and no request pending the video is pointless, so this side
        // switches to sound and SwitchToAudio tells the peer.
        if (!m_videoRequested && !m_myCameraOn) {
            SwitchToAudio();
            ShowTipLabel(u"STRID_VIDEO_TIP_AUTO_CHANGE_TO_AUDIO");
        }
        break;
    case VideoManager::kControlAskVideo:
        if (IsMinimized())
            QApplication::alert(GetHWND());
        // If this side has asked too, or shows video already, the request is agreed to without a
        // question. The answer is posted, so it runs after this handler has returned.
        if (m_videoRequested || m_video) {
            kitbase::ThreadManager::PostTask(
                kitbase::kThreadUI, ToWeakCallback([this] { OnVideoRequestAnswer(true); }));
        } else {
            ShowMsgBox(GetHWND(), u"对方邀请你开启视频聊天",
                ToWeakCallback([this](MsgBoxRet ret) { OnVideoRequestAnswer(ret == kMsgBoxYes); }), u"提示",
                u"确定", u"取消");
        }
        break;
    case VideoManager::kControlAgreeVideo:
        Show(u"camera_opening", false);
        // The agreement also stands for the peer's camera being on, since the peer does not
        // announce that first start separately.
        m_peerCameraOn = true;
        Enable(u"into_audio", true);
        m_videoRequested = false;
        manager->SetVoipMode(VideoManager::kModeVideo);
        break;
    case VideoManager::kControlRefuseVideo:
        m_videoRequested = false;
        // As with kControlToAudio below, the page is changed without SwitchToAudio: that would
        // send the message back to a peer that has already decided.
        StopCamera();
        ShowAudioPage();
        Show(u"into_video", true);
        ShowTipLabel(u"STRID_VIDEO_TIP_REJECT_A_TO_V");
        break;
    case VideoManager::kControlToAudio:
        StopCamera();
        ShowAudioPage();
        Show(u"into_video", true);
        break;
    case VideoManager::kControlBusy:
        Trace("---------------对方占线\n");
        ChangeStatus(kStatusBusy);
        break;
    case VideoManager::kControlNoCamera:
        Trace("-----对方摄像头不可用\n");
        break;
    case VideoManager::kControlRecordStart:
        ShowTips(u"对方开始录制", u"", u"");
        break;
    case VideoManager::kControlRecordStop:
        ShowTips(u"对方结束录制", u"", u"");
        break;
    default:
        break;
    }
}

void VideoForm::OnVideoRequestAnswer(bool agree)
{
    // Settles a pending request of this side as well, since both sides may have asked at the same
    // time. The answer goes out before the page changes.
    m_videoRequested = false;
    VideoManager *manager = VideoManager::GetInstance();
    manager->VChatControl(
        m_channelId, agree ? VideoManager::kControlAgreeVideo : VideoManager::kControlRefuseVideo);
    if (!agree)
        return;
    ShowVideoPage();
    manager->SetVoipMode(VideoManager::kModeVideo);
    m_peerCameraOn = true;
    // The camera start that follows is part of the agreement, which the peer already takes as
    // camera on, so OnCameraStatus must not announce it.
    m_firstCameraStartSeen = false;
    if (!StartCamera()) {
        // No start result will come without a device, and that result is what usually enables this
        // button, so it is done here and the peer is told.
        Enable(u"into_audio", true);
        manager->VChatControl(m_channelId, VideoManager::kControlNoCamera);
    }
}

void VideoForm::RequestVideo()
{
    // Set before the camera starts: while it is true, OnCameraStatus sends no camera messages and
    // OnCameraStartResult leaves into_audio disabled, so the page cannot be left until the peer
    // has answered.
    m_videoRequested = true;
    ShowVideoPage();
    Show(u"camera_opening", true);
    StartCamera();
    VideoManager::GetInstance()->VChatControl(m_channelId, VideoManager::kControlAskVideo);
}

void VideoForm::SwitchToAudio()
{
    StopCamera();
    ShowAudioPage();
    Show(u"into_video", true);
    // Makes the peer change too; it handles the message without answering with another, so the two
    // sides do not keep sending it to each other.
    VideoManager::GetInstance()->VChatControl(m_channelId, VideoManager::kControlToAudio);
}

void VideoForm::OnMicStatus(unsigned status)
{
    // The status is a set of bits. Zero carries no news, and outside the talk nothing is reported
    // to the peer. If both bits were set, the start would win.
    if (m_status != kStatusTalking || status == 0)
        return;
    UpdateCameraButton();
    if (status & VideoManager::kDeviceStarted)
        VideoManager::GetInstance()->VChatControl(m_channelId, VideoManager::kControlMicOn);
    else if (status & VideoManager::kDeviceEnded)
        VideoManager::GetInstance()->VChatControl(m_channelId, VideoManager::kControlMicOff);
}

void VideoForm::OnCameraStatus(unsigned status)
{
    // In a sound-only call the camera's changes matter to neither the page nor the peer.
    if (!m_video)
        return;
    VideoManager *manager = VideoManager::GetInstance();
    if (m_status == kStatusTalking && status != 0) {
        UpdateCameraButton();
        if (status & VideoManager::kDeviceStarted) {
            Show(u"hbox_camera_fail", false);
            // The first start after entering video is part of entering it: not announced.
            if (m_firstCameraStartSeen && !m_videoRequested)
                manager->VChatControl(m_channelId, VideoManager::kControlCameraOn);
            m_firstCameraStartSeen = true;
            m_myCameraOn = true;
            m_camera->SetEnabled(true);
            m_camera->Selected(true, false);
        } else if (status & VideoManager::kDeviceEnded) {
            // Not sent while a request is open, as the peer has not agreed to video yet.
            if (!m_videoRequested)
                manager->VChatControl(m_channelId, VideoManager::kControlCameraOff);
            m_firstCameraStartSeen = true;
            m_myCameraOn = false;
            m_camera->Selected(false, false);
        }
    }
    // Outside the talking block, so that an ended camera clears the own view in any status of a
    // video call.
    if (status & VideoManager::kDeviceEnded)
        ResetView(MyView(), MyPlaceholder());
}

void VideoForm::OnCameraStartResult(bool success)
{
    m_camera->SetEnabled(true);
    if (!m_videoRequested)
        Enable(u"into_audio", true);
    m_myCameraOn = success;
    // Cleared on success too: the placeholder covers the time until the first new frame.
    ResetView(MyView(), MyPlaceholder());
    if (!success)
        Show(u"hbox_camera_fail", true);
}

void VideoForm::OnNetStatus(int code)
{
    // Only the low 16 bits count: 0x10001 gives 1 and hides the sign, 0x10002 gives 2 and shows
    // it. In a sound-only call it stays hidden.
    Show(u"netstat", m_video && uint16_t(code) > 1);
}

void VideoForm::OnPeerRefused()
{
    ChangeStatus(kStatusRefused);
}

void VideoForm::OnSyncAck(bool accepted)
{
    // With the status cleared, OnClosing does not take the call for one that still rings and sends
    // no refusal.
    m_status = kStatusNone;
    EnterEndCallPage(accepted ? kEndSyncAccept : kEndSyncRefuse);
}

void VideoForm::OnMp4Closed(int status, const std::string &file, int64_t)
{
    m_diskCheck.Cancel();
    Show(u"record_tip0", false);
    VideoManager::GetInstance()->VChatControl(m_channelId, VideoManager::kControlRecordStop);
    Show(u"record_start", true);
    Show(u"record_stop", false);
    // Set before the tips, so that the recording line does not come back when they clear after
    // three seconds.
    m_recording = false;
    // Statuses other than 1 and 2 give no reason; ShowTips then hides that line and shows the
    // other two.
    const std::u16string reason = status == 1 ? u"由于摄像头更换" : status == 2 ? u"你的硬盘存储不足" : u"";
    ShowTips(reason, u"录制已结束，录制文件已保存至", QString::fromStdString(file).toStdU16String());
}

void VideoForm::ConfirmQuit()
{
    // The call may end by itself while the question is open; a late yes then does nothing, because
    // EnterEndCallPage keeps the first reason.
    ShowMsgBox(GetHWND(), m_video ? u"是否要退出当前视频" : u"是否要退出当前通话",
        ToWeakCallback([this](MsgBoxRet ret) {
            if (ret == kMsgBoxYes)
                EnterEndCallPage(kEndQuit);
        }),
        u"提示", u"退出", m_video ? u"返回视频" : u"返回通话");
}

void VideoForm::EnterEndCallPage(int reason)
{
    // The first reason wins and zero means not ended. If the user hangs up and a refusal arrives a
    // second later, the page keeps its text and the closing timer is not started again.
    if (m_endReason != 0)
        return;
    if (m_recording)
        dvz::VChat::StopRecord({});
    for (const char16_t *name : {u"minbtn", u"maxbtn", u"restorebtn", u"close_btn"})
        Show(name, false);
    // Nothing of a call that is over stays to be pressed while its end page shows: 接听 on a
    // timed-out invitation would answer a call no one is on.
    for (const char16_t *name : {u"confirm_page", u"volumn_page"})
        Show(name, false);
    m_endReason = reason;
    // The general text for every reason without one of its own, so a missed, busy or refused call
    // shows it as well and differs by its sound.
    std::u16string tip = Text(u"STRID_VIDEO_END_CALL_HANGUP");
    switch (reason) {
    case kEndPeerHangUp:
        tip = Text(u"STRID_VIDEO_END_CALL_BE_HANGUP");
        break;
    case kEndSyncAccept:
        tip = Text(u"STRID_VIDEO_END_CALL_SYNC_ACCEPT");
        break;
    case kEndSyncRefuse:
        tip = Text(u"STRID_VIDEO_END_CALL_SYNC_REFUSE");
        break;
    case kEndConnectFailed:
        SetLabel(u"end_call_why", Text(u"STRID_VIDEO_END_CALL_CONNECTION"));
        Show(u"end_call_why", true);
        break;
    case kEndNoAnswer:
        m_ring.Play(Ring::kNoResponse, false);
        break;
    case kEndPeerBusy:
        m_ring.Play(Ring::kPeerBusy, false);
        break;
    case kEndPeerRefused:
        m_ring.Play(Ring::kPeerReject, false);
        break;
    case kEndStartFailed:
        tip = Text(u"STRID_VIDEO_END_CALL_STARTFAIL");
        break;
    default:
        break;
    }
    SetLabel(u"end_call_tip", tip);
    Show(u"end_call_page", true);
    KITLOG_APP("EnterEndCallPage {0}:{1}") << reason << tip;
    // The three endings with a sound keep the window for six seconds instead of three, since
    // OnDestroy stops the ring and would cut it off. m_status is left alone, because OnClosing
    // still needs it.
    const bool withSound = reason == kEndNoAnswer || reason == kEndPeerBusy || reason == kEndPeerRefused;
    CallScheduler::Get()->PostDelayed(
        m_closeLater, [this] { Close(); }, (withSound ? 6 : 3) * kSecond);
}

void VideoForm::OnEsc(ui::BOOL &handled)
{
    // Marked as handled in each case, so that the key itself does not close the window: during a
    // call it asks first, on the end page it does nothing.
    handled = ui::TRUE;
    ui::Control *end = FindControl(u"end_call_page");
    if (!end || !end->IsVisible())
        ConfirmQuit();
}

ui::LRESULT VideoForm::OnClose(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled)
{
    return WindowEx::OnClose(uMsg, wParam, lParam, handled);
}

// ---- devices and closing ----

bool VideoForm::StartCamera()
{
    VideoManager *manager = VideoManager::GetInstance();
    int index = 0;
    std::string path;
    // False means there is no camera to start. True means only that the start was asked for; how
    // it went comes through OnCameraStartResult.
    if (!manager->GetDefaultDevicePath(VideoManager::kCamera, index, path))
        return false;
    manager->StartDevice(VideoManager::kCamera, path, VideoManager::kOwnerCall);
    return true;
}

void VideoForm::StopCamera()
{
    VideoManager::GetInstance()->EndDevice(VideoManager::kCamera, VideoManager::kOwnerCall);
}

void VideoForm::StartAudioDevices()
{
    VideoManager *manager = VideoManager::GetInstance();
    for (const int type : {int(VideoManager::kCallSpeaker), int(VideoManager::kMicrophone)}) {
        int index = 0;
        std::string path;
        // Unlike in StartCamera, a failed lookup does not stop the request: the path goes on as
        // the lookup left it.
        manager->GetDefaultDevicePath(type, index, path);
        manager->StartDevice(type, path, VideoManager::kOwnerCall);
    }
}

void VideoForm::StopAudioDevices()
{
    VideoManager::GetInstance()->EndDevice(VideoManager::kMicrophone, VideoManager::kOwnerCall);
    VideoManager::GetInstance()->EndDevice(VideoManager::kCallSpeaker, VideoManager::kOwnerCall);
}

void VideoForm::OnClosing()
{
    // An invitation that still counts as ringing was refused, timed out or closed unanswered, so
    // the caller gets its refusal here, in one place for all three. This works only because
    // EnterEndCallPage does not change the status.
    if (m_status == kStatusRinging)
        VideoManager::GetInstance()->VChatCalleeAck(m_channelId, false, m_peer);
    else if (m_status == kStatusTalking)
        m_talkClock.Cancel();
}

ui::LRESULT VideoForm::OnDestroy(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled)
{
    // Comes before EndChat, so that a refusal is sent before the chat is ended. The flags are
    // cancelled next, so no timer acts on the window while its devices stop, and the base class
    // takes its turn last.
    OnClosing();
    for (kitbase::WeakCallbackFlag *flag : {&m_talkClock, &m_noAnswer, &m_inviteTimeout, &m_answerTimeout,
             &m_tipClear, &m_diskCheck, &m_frameRefresh, &m_tipLabel, &m_closeLater})
        flag->Cancel();
    StopCamera();
    StopAudioDevices();
    VideoManager::GetInstance()->EndChat(m_peer);
    m_ring.Stop();
    return WindowEx::OnDestroy(uMsg, wParam, lParam, handled);
}

} // namespace dvz_comp
