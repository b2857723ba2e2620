// dvz wrapper: calls (VChat), whiteboard (Rts) and voice messages (Audio).
//
// Threads: VChat and Audio handlers run on the SDK's own thread, as the SDK
// calls them; their owners post what they need to the GUI thread. Rts
// handlers run on kit thread 0 (the GUI thread).
#pragma once

#include <platform/sdk/wrapper/dvztypes.h>

#include <functional>
#include <string>

namespace dvz {

// Each member is static, so there is no object whose lifetime could bound a handler. Whatever a
// std::function captures must stay valid for as long as the SDK's thread can still call it.
class VChat
{
public:
    using EventCallback = std::function<void(int type, int64_t channelId, int code, const std::string &json)>;
    using VideoDataCallback = std::function<void(uint64_t time, const char *data, uint32_t size,
        uint32_t width, uint32_t height, const std::string &json)>;
    using DeviceListCallback = std::function<void(bool ok, int type, const std::string &json)>;
    using StartDeviceCallback = std::function<void(int type, bool ok)>;
    using DeviceStatusCallback = std::function<void(int type, uint32_t status, const std::string &path)>;
    using Mp4Callback = std::function<void(bool ok, int code, const std::string &file, int64_t time)>;

    static bool Init(const std::string &ext = "");
    static void Cleanup(const std::string &ext = "");
    static void SetCbFunc(const EventCallback &cb);
    // The frame reaches the handler as a bare pointer and size with no owner attached, so a
    // handler that posts it to another thread has to copy the bytes first.
    static void SetVideoDataCb(bool capture, const VideoDataCallback &cb, const std::string &json = "");
    static bool Start(
        int mode, const std::string &apnsText, const std::string &customInfo, const QJsonObject &info);
    // The channel id has to be given here and in Control, while End takes none. The event handler
    // receives the id as its second argument.
    static bool CalleeAck(int64_t channelId, bool accept, const std::string &json);
    static bool Control(int64_t channelId, int type);
    static void SetTalkingMode(int mode, const std::string &ext = "");
    static void End(const std::string &json = "");
    // The callback runs before this returns.
    static void EnumDeviceDevpath(int type, const DeviceListCallback &cb);
    // Unlike EnumDeviceDevpath, this makes no promise that the callback has run on return, so
    // capture by value rather than by reference to locals. The callback gets the type back, which
    // lets one handler serve several devices.
    static void StartDevice(int type, const std::string &path, unsigned fps, const std::string &json,
        const StartDeviceCallback &cb);
    static void EndDevice(int type);
    static void AddDeviceStatusCb(int type, const DeviceStatusCallback &cb);
    // Removal goes by type alone; the signature has no way to name one handler among several of
    // the same type.
    static void RemoveDeviceStatusCb(int type);
    // The volume is an unsigned char, so it holds 0 to 255. A larger int wraps silently on the way
    // in: 256 arrives as 0.
    static void SetAudioVolumn(unsigned char volume, bool capture);
    static unsigned char GetAudioVolumn(bool capture);
    static void SetAudioInputAutoVolumn(bool on);
    static bool GetAudioInputAutoVolumn();
    static void SetVideoBitrate(int bitrate);
    static bool StartRecord(const std::string &path, const Mp4Callback &cb);
    static bool StopRecord(const Mp4Callback &cb);
    static void SetRotateRemoteVideo(bool rotate);
    static bool IsRotateRemoteVideo();
};

// A session id and a channel type together tell a handler which channel it is called for. Hangup
// and control messages carry the session id alone, so they cannot be tied to one channel type.
class Rts
{
public:
    using StartNotifyCallback = std::function<void(const std::string &sessionId, int channelType,
        const std::string &uid, const std::string &customInfo)>;
    using AckNotifyCallback = std::function<void(
        const std::string &sessionId, int channelType, bool accept, const std::string &uid)>;
    using SyncAckNotifyCallback
        = std::function<void(const std::string &sessionId, int channelType, bool accept)>;
    using ConnectNotifyCallback = std::function<void(
        const std::string &sessionId, int channelType, int code, const std::string &json)>;
    using MemberNotifyCallback = std::function<void(
        const std::string &sessionId, int channelType, const std::string &uid, int type)>;
    using HangupNotifyCallback = std::function<void(const std::string &sessionId, const std::string &uid)>;
    using ControlNotifyCallback
        = std::function<void(const std::string &sessionId, const std::string &info, const std::string &uid)>;
    using RecDataCallback = std::function<void(
        const std::string &sessionId, int channelType, const std::string &uid, const std::string &data)>;
    using StartCallback = std::function<void(
        int code, const std::string &sessionId, int channelType, const std::string &uid)>;
    using AckCallback
        = std::function<void(int code, const std::string &sessionId, int channelType, bool accept)>;

    static void SetStartNotifyCb(const StartNotifyCallback &cb);
    static void SetAckNotifyCb(const AckNotifyCallback &cb);
    static void SetSyncAckNotifyCb(const SyncAckNotifyCallback &cb);
    static void SetConnectNotifyCb(const ConnectNotifyCallback &cb);
    static void SetMemberChangeCb(const MemberNotifyCallback &cb);
    static void SetHangupNotifyCb(const HangupNotifyCallback &cb);
    static void SetControlNotifyCb(const ControlNotifyCallback &cb);
    static void SetRecDataCb(const RecDataCallback &cb);
    // The returned bool cannot carry the new session's id. The caller learns it from the start
    // callback, and needs it for Ack, Control, Hangup and SendData.
    static bool StartChannel(int type, const std::string &uid, const std::string &apnsText,
        const std::string &customInfo, bool dataRecord, bool audioRecord, const StartCallback &cb);
    // The default callback is an empty std::function, and calling an empty one throws
    // std::bad_function_call, so it has to be tested before use.
    static bool Ack(const std::string &sessionId, int channelType, bool accept, bool dataRecord,
        bool audioRecord, const AckCallback &cb = {});
    static void Control(const std::string &sessionId, const std::string &info);
    static void Hangup(const std::string &sessionId);
    // A std::string carries its own length, so binary data with zero bytes in it passes through
    // this signature whole.
    static void SendData(
        const std::string &sessionId, int channelType, const std::string &data, const std::string &uid = "");
};

// The handlers here are plain function pointers, so only static functions or lambdas without
// captures fit, and any context must come from static state. Their text arrives as const char
// pointers: copy it before posting it to another thread.
class Audio
{
public:
    using PlayCallback = void (*)(int code, const char *filePath, const char *sid, const char *cid);
    using CodeCallback = void (*)(int code);
    using StopCaptureCallback = void (*)(int code, const char *sid, const char *cid, const char *filePath,
        const char *fileExt, int fileSize, int duration);
    using EnumDeviceCallback = void (*)(int code, const char *deviceJson);

    static bool InitModule(const std::string &userDataDir);
    // Start and stop of playback share one handler type with no field telling them apart, so
    // register two functions if the difference matters.
    static bool RegStartPlayCb(PlayCallback cb);
    static bool RegStopPlayCb(PlayCallback cb);
    static bool RegStartCaptureCb(CodeCallback cb);
    static bool RegStopCaptureCb(StopCaptureCallback cb);
    static bool RegCancelAudioCb(CodeCallback cb);
    static bool RegEnumCaptureDeviceCb(EnumDeviceCallback cb);
    static bool PlayAudio(
        const std::string &filePath, const std::string &sid, const std::string &cid, int format);
    static bool StopPlayAudio();
    // Defaults are filled in by position: a caller that names a device must also write out format,
    // volume and loudness.
    static bool StartCapture(const std::string &sid, const std::string &cid, int format = 0, int volume = 180,
        int loudness = 0, const char *device = nullptr);
    // Returns only a bool. The recorded file's path, extension, size and duration go to the
    // handler given to RegStopCaptureCb.
    static bool StopCapture();
    // The cancel handler receives only a code, so a caller that needs to know which file it was
    // about must remember the path itself.
    static bool CancelAudio(const std::string &filePath);
    // The device list is not returned; it comes as JSON text to the handler given to
    // RegEnumCaptureDeviceCb.
    static bool EnumCaptureDevice();
};

} // namespace dvz
