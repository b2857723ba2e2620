/*
 * Runs the device settings window: it fills the device lists, starts devices for testing, passes
 * volume changes on and repaints the camera preview. SelectTab lets go of the other tab's capture
 * device, refills the lists and starts the default devices through VideoManager. Results come back
 * through OnCameraStartResult and the two status handlers, which redraw the controls without
 * starting a device again. The preview depends on m_cameraStarted and the m_previewRefresh repeat
 * together. InitWindow must run before the tab and volume methods, which use the control pointers
 * it finds.
 */
#include <im/gui/video/video_setting_form.h>

#include <im/gui/video/bitmap_control.h>
#include <im/gui/video/call_scheduler.h>
#include <im/gui/video/video_manager.h>
#include <platform/sdk/wrapper/dvzvchat.h>
#include <platform/ui/box.h>
#include <platform/ui/label.h>
#include <platform/ui/scrollablebox.h>

namespace dvz_comp {

namespace {
    // Taken as microseconds this is 70 ms, so the preview repaints about 14 times a second.
    const int64_t kPreviewRefreshMicros = 70000;
    // Goes with each StartDevice and EndDevice in this window, so that an ordinary release drops
    // only this window's claim and leaves the call window's in place.
    const int kOwner = VideoManager::kOwnerSetting;

    // Gives null both when the skin lacks the name and when the control is of another type, so
    // optional controls are tested at each use.
    template <typename T>
    T *Find(const WindowEx *window, const char16_t *name)
    {
        return dynamic_cast<T *>(window->FindControl(name));
    }
} // namespace

VideoSettingForm::VideoSettingForm() = default;
VideoSettingForm::~VideoSettingForm() = default;

// Keeps the four controls used throughout as pointers and attaches handlers to the others where
// the skin has them. The handlers go through ToWeakCallback, which ties them to the life of this
// form.
void VideoSettingForm::InitWindow()
{
    SetWindowText(u"音视频设置");
    m_tabs = Find<ui::TabBox>(this, u"audio_tab_video");
    m_preview = Find<ui::CBitmapControl>(this, u"video_show");
    m_inputVolume = Find<ui::Slider>(this, u"input_volumn");
    m_outputVolume = Find<ui::Slider>(this, u"output_volumn");
    // Checked in debug builds only. Later methods use these pointers without a test, so a skin
    // must supply all four names with the right types.
    Q_ASSERT_X(m_tabs && m_preview && m_inputVolume && m_outputVolume, "VideoSettingForm",
        "the video_setting skin lacks a named control");
    for (const char16_t *name : {u"output_audio", u"input_audio", u"input_video"})
        if (ui::ListBox *list = Find<ui::ListBox>(this, name))
            list->AttachSelect(ToWeakCallback([this](ui::EventArgs *args) { return OnSelectDevice(args); }));
    // Both sliders share one handler, which tells them apart by the sender's pointer.
    for (ui::Slider *slider : {m_inputVolume, m_outputVolume})
        slider->AttachEvent(ui::kEventValueChange,
            ToWeakCallback([this](ui::EventArgs *args) { return OnValueChanged(args); }));
    for (const char16_t *name : {u"open_output", u"output_silent", u"open_input", u"input_silent",
             u"auto_input_volumn", u"open_video"})
        if (ui::CheckBox *box = Find<ui::CheckBox>(this, name)) {
            // Checking and unchecking share one handler; OnCheck reads the direction from the
            // event type.
            box->AttachSelect(ToWeakCallback([this](ui::EventArgs *args) { return OnCheck(args); }));
            box->AttachUnSelect(ToWeakCallback([this](ui::EventArgs *args) { return OnCheck(args); }));
        }
    for (const char16_t *name : {u"option_audio", u"option_video"})
        if (ui::Control *option = FindControl(name)) {
            // Click and select lead to the same handler. If both arrive for one user action, the
            // second finds the tab already current and OnTab does nothing, so the devices are not
            // restarted.
            option->AttachClick(ToWeakCallback([this](ui::EventArgs *args) { return OnTab(args); }));
            option->AttachSelect(ToWeakCallback([this](ui::EventArgs *args) { return OnTab(args); }));
        }
}

int VideoSettingForm::GetCurrentTab() const
{
    // Before InitWindow this gives -1, which matches neither tab, so the status handlers and
    // RefreshPreview return without touching controls that are not there yet.
    return m_tabs ? m_tabs->GetCurSel() : -1;
}

// The speaker and the call speaker both fall to the default case, since they share one list of
// devices.
ui::ListBox *VideoSettingForm::ListOf(int type) const
{
    switch (type) {
    case VideoManager::kCamera:
        return Find<ui::ListBox>(this, u"input_video");
    case VideoManager::kMicrophone:
        return Find<ui::ListBox>(this, u"input_audio");
    default:
        return Find<ui::ListBox>(this, u"output_audio");
    }
}

// The path travels as the row's data ID, which FillDeviceList sets. It is empty when nothing is
// selected and also for the placeholder row shown when no device was found.
std::string VideoSettingForm::CurrentPath(int type) const
{
    ui::ListBox *list = ListOf(type);
    if (!list || list->GetCurSel() < 0)
        return std::string();
    ui::Control *row = list->GetItemAt(list->GetCurSel());
    return row ? row->GetUTF8DataID() : std::string();
}

// Value 1 opens the video tab and any other value the audio tab. The lists are filled before the
// Init methods run, because those select a row by its index.
void VideoSettingForm::SelectTab(int tab)
{
    VideoManager *manager = VideoManager::GetInstance();
    if (tab == 1) {
        m_preview->Clear();
        // Cleared before the tab changes: a true value left from an earlier preview would let
        // RefreshPreview draw before the new camera start has reported.
        m_cameraStarted = false;
        manager->EndDevice(VideoManager::kMicrophone, kOwner);
        if (auto *option = Find<ui::CheckBox>(this, u"option_video"))
            option->Selected(true, false);
        FillDeviceList(VideoManager::kCamera);
        m_tabs->SelectItem(1, false);
        // The state while a start is pending: placeholder shown, error hidden. It has to precede
        // InitCameraPart, which shows the error itself when there is no camera.
        Show(u"error_notice", false);
        Show(u"camera_fail", true);
        InitCameraPart(true);
    } else {
        // The repeat stops before the camera is let go, so no repaint is due for a device this
        // window no longer holds.
        m_previewRefresh.Cancel();
        manager->EndDevice(VideoManager::kCamera, kOwner);
        if (auto *option = Find<ui::CheckBox>(this, u"option_audio"))
            option->Selected(true, false);
        FillDeviceList(VideoManager::kSpeaker);
        FillDeviceList(VideoManager::kMicrophone);
        m_tabs->SelectItem(0, false);
        InitSpeakerPart();
        InitMicrophonePart(true);
    }
}

// Rebuilds one list from a fresh enumeration. With devices present no row is selected here; the
// caller's Init method does that. With none, a single disabled row carries the message and the
// list is disabled as a whole.
void VideoSettingForm::FillDeviceList(int type)
{
    ui::ListBox *list = ListOf(type);
    if (!list)
        return;
    VideoManager *manager = VideoManager::GetInstance();
    int index = 0;
    std::string path;
    // Called for its effect on the manager's list, so it must precede GetDeviceList; the index and
    // path it returns are not used here.
    manager->GetDefaultDevicePath(type, index, path); // enumerates again
    const std::vector<VideoManager::Device> devices = manager->GetDeviceList(type);
    list->RemoveAll();
    auto addRow = [list](const std::string &name, const std::string &devicePath) {
        auto *row = new ui::ListContainerElement;
        row->SetClass(u"listitem");
        row->SetUTF8DataID(devicePath);
        auto *label = new ui::Label;
        label->SetName(QStringLiteral("name"));
        label->SetUTF8Text(name);
        // Lets clicks on the text reach the row, whose selection is what OnSelectDevice reads.
        label->SetMouseEnabled(false);
        row->Add(label);
        list->Add(row);
        return row;
    };
    if (!devices.empty()) {
        // A Device is (path, name) while addRow takes the name first, so the pair is swapped:
        // ("p1", "Cam") becomes a row showing Cam with data ID p1.
        for (const VideoManager::Device &device : devices)
            addRow(device.second, device.first);
        list->SetEnabled(true);
        return;
    }
    const char *none = type == VideoManager::kCamera ? "未找到摄像头"
        : type == VideoManager::kMicrophone          ? "未检测到麦克风"
                                                     : "未检测到播放器";
    addRow(none, std::string())->SetEnabled(false);
    list->SelectItem(0, false, false);
    list->SetEnabled(false);
}

// Reads the engine's values back into the controls and starts nothing. A mute box is checked
// exactly when its volume is 0: at 0 it is checked, at 1 it is not.
void VideoSettingForm::RefreshVolumeControls()
{
    if (auto *autoVolume = Find<ui::CheckBox>(this, u"auto_input_volumn"))
        autoVolume->Selected(dvz::VChat::GetAudioInputAutoVolumn(), false);
    const unsigned char input = dvz::VChat::GetAudioVolumn(true);
    m_inputVolume->SetValue(input);
    if (auto *silent = Find<ui::CheckBox>(this, u"input_silent"))
        silent->Selected(input == 0, false);
    const unsigned char output = dvz::VChat::GetAudioVolumn(false);
    m_outputVolume->SetValue(output);
    if (auto *silent = Find<ui::CheckBox>(this, u"output_silent"))
        silent->Selected(output == 0, false);
}

// Opening the audio tab always checks the speaker box and starts the default speaker. Without a
// device the box and the list are disabled and nothing is started.
void VideoSettingForm::InitSpeakerPart()
{
    auto *open = Find<ui::CheckBox>(this, u"open_output");
    auto *silent = Find<ui::CheckBox>(this, u"output_silent");
    if (open)
        open->Selected(true, false);
    if (silent)
        silent->Selected(false, false);
    const unsigned char volume = dvz::VChat::GetAudioVolumn(false);
    m_outputVolume->SetValue(volume);
    if (volume == 0 && silent)
        silent->Selected(true, false);
    VideoManager *manager = VideoManager::GetInstance();
    int index = 0;
    std::string path;
    const bool found = manager->GetDefaultDevicePath(VideoManager::kSpeaker, index, path);
    if (open)
        open->SetEnabled(found);
    ui::ListBox *list = ListOf(VideoManager::kSpeaker);
    if (found) {
        // The index counts in the manager's device list, and it fits the rows because
        // FillDeviceList adds them in that same order.
        list->SelectItem(index, false, false);
        list->SetEnabled(true);
        manager->StartDevice(VideoManager::kSpeaker, path, kOwner);
    } else {
        list->SetEnabled(false);
    }
}

// With start true, as when the tab opens, the box is checked and the microphone started. With
// start false, as after a status change, the user's choice in the box stands and the controls are
// only redrawn; starting here would answer each status event with another start.
void VideoSettingForm::InitMicrophonePart(bool start)
{
    auto *open = Find<ui::CheckBox>(this, u"open_input");
    auto *silent = Find<ui::CheckBox>(this, u"input_silent");
    if (start && open)
        open->Selected(true, false);
    if (auto *autoVolume = Find<ui::CheckBox>(this, u"auto_input_volumn"))
        autoVolume->Selected(dvz::VChat::GetAudioInputAutoVolumn(), false);
    if (silent)
        silent->Selected(false, false);
    const unsigned char volume = dvz::VChat::GetAudioVolumn(true);
    m_inputVolume->SetValue(volume);
    if (volume == 0 && silent)
        silent->Selected(true, false);
    VideoManager *manager = VideoManager::GetInstance();
    int index = 0;
    std::string path;
    const bool found = manager->GetDefaultDevicePath(VideoManager::kMicrophone, index, path);
    if (open)
        open->SetEnabled(found);
    ui::ListBox *list = ListOf(VideoManager::kMicrophone);
    if (found) {
        // A missing box counts as off. The list can be used only while the microphone is on, since
        // selecting a row starts that device.
        const bool on = open && open->IsSelected();
        list->SelectItem(index, false, false);
        list->SetEnabled(on);
        if (start && on)
            manager->StartDevice(VideoManager::kMicrophone, path, kOwner);
    } else {
        list->SetEnabled(false);
    }
}

// Follows the same start rule as InitMicrophonePart and also sets the notices. If the camera is on
// but start is false, the notices stay as they are and OnCameraStatus settles them from the status
// bits.
void VideoSettingForm::InitCameraPart(bool start)
{
    m_preview->Clear();
    auto *open = Find<ui::CheckBox>(this, u"open_video");
    if (start && open)
        open->Selected(true, false);
    int index = 0;
    std::string path;
    ui::ListBox *list = ListOf(VideoManager::kCamera);
    if (VideoManager::GetInstance()->GetDefaultDevicePath(VideoManager::kCamera, index, path)) {
        const bool on = open && open->IsSelected();
        list->SelectItem(index, false, false);
        list->SetEnabled(on);
        if (on && start)
            StartPreviewCamera(path);
        if (!on) {
            Show(u"error_notice", true);
            Show(u"camera_fail", true);
        }
    } else {
        list->SetEnabled(false);
        Show(u"error_notice", true);
        Show(u"camera_fail", true);
    }
}

void VideoSettingForm::StartPreviewCamera(const std::string &path)
{
    // Reset before StartDevice, so that a result delivered during that call would not be
    // overwritten. The placeholder stays up until OnCameraStartResult reports.
    m_cameraStarted = false;
    Show(u"camera_fail", true);
    Show(u"error_notice", false);
    VideoManager::GetInstance()->StartDevice(VideoManager::kCamera, path, kOwner);
}

void VideoSettingForm::OnCameraStartResult(bool success)
{
    m_cameraStarted = success;
    if (success) {
        // Cancelled first, so that a second success, for instance after choosing another camera,
        // leaves one repeat running and not two.
        m_previewRefresh.Cancel();
        CallScheduler::Get()->PostRepeated(
            m_previewRefresh, [this] { RefreshPreview(); }, kPreviewRefreshMicros);
    }
    Show(u"camera_fail", !success);
    Show(u"error_notice", !success);
}

// Both conditions are needed because the repeat is not cancelled when a start fails or the camera
// ends; those ticks then draw nothing.
void VideoSettingForm::RefreshPreview()
{
    if (GetCurrentTab() == 1 && m_cameraStarted)
        m_preview->Refresh(true, false);
}

// The sender is compared with the lists to find the device type. Choosing a row starts that device
// at once, and a camera goes through StartPreviewCamera so that the notices and the started flag
// are reset too.
bool VideoSettingForm::OnSelectDevice(ui::EventArgs *args)
{
    auto *list = dynamic_cast<ui::ListBox *>(args->pSender);
    if (!list)
        return false;
    VideoManager *manager = VideoManager::GetInstance();
    ui::Control *row = list->GetCurSel() >= 0 ? list->GetItemAt(list->GetCurSel()) : nullptr;
    const std::string path = row ? row->GetUTF8DataID() : std::string();
    if (list == ListOf(VideoManager::kSpeaker))
        manager->StartDevice(VideoManager::kSpeaker, path, kOwner);
    else if (list == ListOf(VideoManager::kMicrophone))
        manager->StartDevice(VideoManager::kMicrophone, path, kOwner);
    else if (list == ListOf(VideoManager::kCamera))
        StartPreviewCamera(path);
    return true;
}

// Slider values are narrowed to unsigned char, so the skin's slider range must stay within 0 to
// 255.
bool VideoSettingForm::OnValueChanged(ui::EventArgs *args)
{
    VideoManager *manager = VideoManager::GetInstance();
    if (args->pSender == m_outputVolume) {
        manager->SetAudioVolume(static_cast<unsigned char>(m_outputVolume->GetValue()), false);
    } else if (args->pSender == m_inputVolume) {
        manager->SetAudioVolume(static_cast<unsigned char>(m_inputVolume->GetValue()), true);
        // Setting the microphone level by hand turns automatic volume off, which could otherwise
        // change the level just chosen.
        manager->SetAudioInputAutoVolume(false);
    }
    return true;
}

// Dispatches on the control's name, so the names here must match those attached in InitWindow; an
// unknown name returns false.
bool VideoSettingForm::OnCheck(ui::EventArgs *args)
{
    VideoManager *manager = VideoManager::GetInstance();
    const bool selected = args->Type == ui::kEventSelect;
    const std::u16string name = args->pSender->GetName();
    if (name == u"open_output") {
        if (selected) {
            manager->StartDevice(VideoManager::kSpeaker, CurrentPath(VideoManager::kSpeaker), kOwner);
        } else {
            // With endNow true the device ends even while a call holds it. Speaker and call
            // speaker are separate types, so both are ended to silence output inside and outside
            // calls.
            manager->EndDevice(VideoManager::kSpeaker, kOwner, true);
            manager->EndDevice(VideoManager::kCallSpeaker, kOwner, true);
        }
    } else if (name == u"output_silent") {
        if (selected)
            manager->SetAudioVolume(0, false);
    } else if (name == u"open_input") {
        if (selected)
            manager->StartDevice(VideoManager::kMicrophone, CurrentPath(VideoManager::kMicrophone), kOwner);
        else
            manager->EndDevice(VideoManager::kMicrophone, kOwner, true);
    } else if (name == u"input_silent") {
        if (selected)
            manager->SetAudioVolume(0, true);
    } else if (name == u"auto_input_volumn") {
        manager->SetAudioInputAutoVolume(selected);
    } else if (name == u"open_video") {
        if (selected)
            StartPreviewCamera(CurrentPath(VideoManager::kCamera));
        else
            manager->EndDevice(VideoManager::kCamera, kOwner, true);
    } else {
        return false;
    }
    return true;
}

bool VideoSettingForm::OnTab(ui::EventArgs *args)
{
    const std::u16string name = args->pSender->GetName();
    if (name == u"option_audio" && GetCurrentTab() != 0)
        SelectTab(0);
    else if (name == u"option_video" && GetCurrentTab() != 1)
        SelectTab(1);
    return true;
}

// The status bits are not read: any change refills the list and redraws the part. On the video tab
// nothing is done, as SelectTab rebuilds the audio part on return.
void VideoSettingForm::OnMicrophoneStatus(unsigned)
{
    if (GetCurrentTab() != 0)
        return;
    FillDeviceList(VideoManager::kMicrophone);
    InitMicrophonePart(false);
}

// InitCameraPart runs first and works from the old state of the box; the status bits then correct
// the flag, the notices and the box.
void VideoSettingForm::OnCameraStatus(unsigned status)
{
    if (GetCurrentTab() != 1)
        return;
    FillDeviceList(VideoManager::kCamera);
    InitCameraPart(false);
    auto *open = Find<ui::CheckBox>(this, u"open_video");
    // Ended is tested first and wins when both bits are set: 0x18 counts as ended, 0x08 as
    // started. With neither bit the result of InitCameraPart stands.
    if (status & VideoManager::kDeviceEnded) {
        m_cameraStarted = false;
        Show(u"camera_fail", true);
        Show(u"error_notice", true);
        if (open)
            open->Selected(false, false);
    } else if (status & VideoManager::kDeviceStarted) {
        m_cameraStarted = true;
        Show(u"camera_fail", false);
        Show(u"error_notice", false);
        if (open)
            open->Selected(true, false);
    }
    m_preview->Clear();
}

ui::LRESULT VideoSettingForm::OnDestroy(
    ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled)
{
    m_previewRefresh.Cancel();
    VideoManager *manager = VideoManager::GetInstance();
    // Released without endNow, so devices a call also holds keep running. The call speaker is
    // absent because this window never starts it.
    for (const int type :
        {int(VideoManager::kMicrophone), int(VideoManager::kSpeaker), int(VideoManager::kCamera)})
        manager->EndDevice(type, kOwner);
    return WindowEx::OnDestroy(uMsg, wParam, lParam, handled);
}

} // namespace dvz_comp
