// dvz_comp::VideoManager: the owner of one-to-one audio and video calls. It
// opens the call window and the device settings window, wraps the call
// engine's operations with the options the service expects, keeps the device
// lists and decides when a device really starts or ends, turns the engine's
// call events into calls on the open call window, and holds the frame store
// the video views draw from.
//
// Devices: 0 microphone, 1 speaker (outside calls), 2 speaker in calls
// (sharing type 1's list and current device), 3 camera. Each type has an
// owner mask (1 the call window, 2 the settings window, 4 a whiteboard); a
// device ends when its last owner lets it go.
//
// Threads: GUI thread, except the frame handlers (SDK threads, into the
// frame store under its lock). The engine's other callbacks are posted to
// the GUI thread before anything else sees them.
#pragma once

#include <im/gui/video/video_frame_store.h>
#include <platform/kitbase/weakcallback.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dvz_comp {

class VideoForm;
class VideoSettingForm;

class VideoManager : public kitbase::SupportWeakCallback
{
public:
    enum DeviceType { kMicrophone = 0, kSpeaker = 1, kCallSpeaker = 2, kCamera = 3, kDeviceTypes = 4 };
    enum Owner { kOwnerCall = 1, kOwnerSetting = 2, kOwnerBoard = 4 };
    enum Mode { kModeAudio = 1, kModeVideo = 2 };
    enum ControlType {
        kControlMicOn = 1,
        kControlMicOff = 2,
        kControlCameraOn = 3,
        kControlCameraOff = 4,
        kControlAskVideo = 5,
        kControlAgreeVideo = 6,
        kControlRefuseVideo = 7,
        kControlToAudio = 8,
        kControlBusy = 9,
        kControlNoCamera = 10,
        kControlReceived = 12,
        kControlRecordStart = 13,
        kControlRecordStop = 14,
    };
    static constexpr unsigned kDeviceStarted = 0x08;
    static constexpr unsigned kDeviceEnded = 0x10;
    // A device as listed: (path, name), UTF-8.
    using Device = std::pair<std::string, std::string>;

    static VideoManager *GetInstance();

    // Joins the call engine's events and frames to this manager (right after
    // the engine is initialised at start-up).
    void RegisterCallbacks();

    bool ShowVideoChatForm(bool video, int64_t channelId, const std::string &peer);
    bool ActivateVideoForm();
    void ShowVideoSettingForm();
    VideoForm *GetVideoForm() const;
    VideoSettingForm *GetVideoSettingForm() const;

    bool StartChat(int mode, const std::string &peer);
    bool VChatCalleeAck(int64_t channelId, bool accept, const std::string &sessionId);
    bool VChatControl(int64_t channelId, int type);
    bool EndChat(const std::string &sessionId);
    bool SetVoipMode(int mode);

    void StartDevice(int type, const std::string &path, int owner);
    // Lets the owner go; the device ends when no owner is left, or at once
    // with endNow (the user turned it off).
    void EndDevice(int type, int owner, bool endNow = false);
    bool GetDefaultDevicePath(int type, int &index, std::string &path);
    std::vector<Device> GetDeviceList(int type) const;
    int GetOwnerMask(int type) const;

    void SetAudioVolume(unsigned char volume, bool capture);
    void SetAudioInputAutoVolume(bool on);

    void OnVChatEvent(int type, int64_t channelId, int code, const std::string &json);
    void OnDeviceStatus(int type, unsigned status, const std::string &path);
    void OnStartDeviceResult(int type, bool ok);
    void OnDeviceEnum(bool ok, int type, const std::string &json);

    VideoFrameStore &FrameStore() { return m_frames; }

    // Tests: forgets devices, owners and lists.
    void ResetForTesting();

private:
    VideoManager() = default;
    static int ListType(int type) { return type == kCallSpeaker ? kSpeaker : type; }

    VideoFrameStore m_frames;
    std::vector<Device> m_devices[kDeviceTypes];
    std::string m_currentPath[kDeviceTypes];
    int m_owners[kDeviceTypes] = {0, 0, 0, 0};
};

// The integer value of a server setting; 0 when absent or not a number.
int ServerConfigInt(const std::string &key);

} // namespace dvz_comp
