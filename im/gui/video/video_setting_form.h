// dvz_comp::VideoSettingForm: "音视频设置", where the user chooses and tests
// the speaker, the microphone and the camera of calls, sets and mutes the
// volumes and turns the automatic microphone volume on or off; an audio tab
// and a video tab with a live camera preview.
//
// It holds devices with its own owner bit (2), so a running call keeps its
// devices when this window closes; turning a device off here ends it at
// once, the call's use included.
//
// Threads: GUI thread only.
#pragma once

#include <im/gui/video/video_window_base.h>
#include <platform/kitbase/weakcallback.h>

#include <string>

namespace ui {
class CBitmapControl;
class CheckBox;
class ListBox;
class Slider;
class TabBox;
} // namespace ui

namespace dvz_comp {

class VideoSettingForm : public VideoWindowBase
{
public:
    static constexpr char16_t kClassName[] = u"VideoSettingForm";

    VideoSettingForm();
    ~VideoSettingForm() override;

    std::u16string WindowClassName() const override { return kClassName; }
    std::u16string WindowId() const override { return kClassName; }
    ui::UINT GetClassStyle() const override { return ui::CS_DBLCLKS | ui::CS_HREDRAW | ui::CS_VREDRAW; }
    std::u16string SkinFolder() override { return u"video"; }
    std::u16string SkinFile() override { return u"video_setting.xml"; }
    std::u16string GetZIPFileName() const override { return u"video_setting.zip"; }
    void InitWindow() override;
    ui::LRESULT OnDestroy(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled) override;

    // 0 audio, 1 video.
    void SelectTab(int tab);
    void FillDeviceList(int type);
    void RefreshVolumeControls();
    void OnCameraStartResult(bool success);
    void OnMicrophoneStatus(unsigned status);
    void OnCameraStatus(unsigned status);
    void RefreshPreview();

    bool IsCameraStarted() const { return m_cameraStarted; }
    int GetCurrentTab() const;

private:
    void InitSpeakerPart();
    void InitMicrophonePart(bool start);
    void InitCameraPart(bool start);
    void StartPreviewCamera(const std::string &path);
    ui::ListBox *ListOf(int type) const;
    std::string CurrentPath(int type) const;
    bool OnSelectDevice(ui::EventArgs *args);
    bool OnValueChanged(ui::EventArgs *args);
    bool OnCheck(ui::EventArgs *args);
    bool OnTab(ui::EventArgs *args);

    bool m_cameraStarted = false;
    ui::TabBox *m_tabs = nullptr;
    ui::CBitmapControl *m_preview = nullptr;
    ui::Slider *m_inputVolume = nullptr;
    ui::Slider *m_outputVolume = nullptr;
    kitbase::WeakCallbackFlag m_previewRefresh;
};

} // namespace dvz_comp
