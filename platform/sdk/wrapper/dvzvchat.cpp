/*
 * Wraps the C entry points for video chat, real-time sessions and audio as C++ methods that look
 * up their entry on each call and, if it is not found, do nothing or return false or 0. A C++
 * callback travels through the SDK as the user-data pointer, and a trampoline turns it back into a
 * call. Callbacks that fire repeatedly use the pair Keep and Kept; those that answer one request
 * use Hold and Take. The session trampolines copy their arguments and post to the UI, while the
 * video chat ones call the client directly, on whatever thread the SDK uses. Audio callbacks go to
 * the SDK unchanged.
 */
#include <platform/sdk/wrapper/dvzvchat.h>

#include <platform/sdk/api/dvzapi.h>
#include <platform/sdk/wrapper/dvzcallback.h>
#include <platform/sdk/wrapper/dvzloader.h>

using namespace dvz::detail;

namespace dvz {

namespace {
    void OnVchat(int type, int64_t channel, int code, const char *json, const void *ud)
    {
        // Called without a test for an empty callback, because SetCbFunc registers only non-empty
        // ones. The other trampolines that use Kept rely on the same check in their setters.
        Kept<VChat::EventCallback>(ud)(type, channel, code, Text(json));
    }

    // The frame pointer is passed on without a copy, so a callback that needs the pixels after it
    // returns must copy them itself. Slow work here holds up the SDK's calling thread.
    void OnVideo(uint64_t time, const char *data, uint32_t size, uint32_t w, uint32_t h, const char *json,
        const void *ud)
    {
        Kept<VChat::VideoDataCallback>(ud)(time, data, size, w, h, Text(json));
    }

    // ud is the address of the callback passed to EnumDeviceDevpath, neither kept nor held. It
    // must therefore be used only while that call is still running, and is not released here.
    void OnDevices(bool ok, int type, const char *json, const void *ud)
    {
        const auto &cb = *static_cast<const VChat::DeviceListCallback *>(ud);
        if (cb)
            cb(ok, type, Text(json));
    }

    void OnStartDevice(int type, bool ok, const void *ud)
    {
        // Take matches the Hold in StartDevice and ends the callback's single use. The test
        // follows because StartDevice accepts an empty callback.
        const auto cb = Take<VChat::StartDeviceCallback>(ud);
        if (cb)
            cb(type, ok);
    }

    void OnDeviceStatus(int type, uint32_t status, const char *path, const void *ud)
    {
        Kept<VChat::DeviceStatusCallback>(ud)(type, status, Text(path));
    }

    // Serves both StartRecord and StopRecord. Each passes its own held callback as ud, so the two
    // answers don't mix.
    void OnMp4(bool ok, int code, const char *file, int64_t time, const void *ud)
    {
        const auto cb = Take<VChat::Mp4Callback>(ud);
        if (cb)
            cb(ok, code, Text(file), time);
    }

    // The texts are copied into strings before posting, because the SDK's pointers need not
    // outlive this function while the lambda runs later. cb is captured by value for the same
    // reason. The other session trampolines follow this pattern.
    void OnRtsStartNotify(const char *id, int type, const char *uid, const char *info, const void *ud)
    {
        const auto &cb = Kept<Rts::StartNotifyCallback>(ud);
        const std::string a = Text(id), b = Text(uid), c = Text(info);
        PostToUi([cb, a, type, b, c] { cb(a, type, b, c); });
    }

    void OnRtsAckNotify(const char *id, int type, bool accept, const char *uid, const void *ud)
    {
        const auto &cb = Kept<Rts::AckNotifyCallback>(ud);
        const std::string a = Text(id), b = Text(uid);
        PostToUi([cb, a, type, accept, b] { cb(a, type, accept, b); });
    }

    void OnRtsSyncAck(const char *id, int type, bool accept, const void *ud)
    {
        const auto &cb = Kept<Rts::SyncAckNotifyCallback>(ud);
        const std::string a = Text(id);
        PostToUi([cb, a, type, accept] { cb(a, type, accept); });
    }

    void OnRtsConnect(const char *id, int type, int code, const char *json, const void *ud)
    {
        const auto &cb = Kept<Rts::ConnectNotifyCallback>(ud);
        const std::string a = Text(id), b = Text(json);
        PostToUi([cb, a, type, code, b] { cb(a, type, code, b); });
    }

    void OnRtsMember(const char *id, int type, const char *uid, int change, const void *ud)
    {
        const auto &cb = Kept<Rts::MemberNotifyCallback>(ud);
        const std::string a = Text(id), b = Text(uid);
        PostToUi([cb, a, type, b, change] { cb(a, type, b, change); });
    }

    void OnRtsHangup(const char *id, const char *uid, const void *ud)
    {
        const auto &cb = Kept<Rts::HangupNotifyCallback>(ud);
        const std::string a = Text(id), b = Text(uid);
        PostToUi([cb, a, b] { cb(a, b); });
    }

    // Here info comes before uid, the reverse of OnRtsStartNotify. Both are strings, so swapping
    // them would still compile.
    void OnRtsControl(const char *id, const char *info, const char *uid, const void *ud)
    {
        const auto &cb = Kept<Rts::ControlNotifyCallback>(ud);
        const std::string a = Text(id), b = Text(info), c = Text(uid);
        PostToUi([cb, a, b, c] { cb(a, b, c); });
    }

    void OnRtsData(const char *id, int type, const char *uid, const char *data, int size, const void *ud)
    {
        const auto &cb = Kept<Rts::RecDataCallback>(ud);
        // The payload is binary, so its length comes from size and not from a terminating zero:
        // the bytes 'a', 0, 'b' with size 3 stay three bytes. A null pointer or a negative size
        // gives an empty string; without the clamp, -1 would turn into a huge size_t.
        const std::string a = Text(id), b = Text(uid),
                          c = data ? std::string(data, size_t(size > 0 ? size : 0)) : "";
        PostToUi([cb, a, type, b, c] { cb(a, type, b, c); });
    }

    void OnRtsStart(int code, const char *id, int type, const char *uid, const void *ud)
    {
        // The held callback is taken here, on the SDK's thread, and not inside the posted lambda,
        // so it is consumed even when it is empty and nothing gets posted.
        const auto cb = Take<Rts::StartCallback>(ud);
        const std::string a = Text(id), b = Text(uid);
        if (cb)
            PostToUi([cb, code, a, type, b] { cb(code, a, type, b); });
    }

    void OnRtsAck(int code, const char *id, int type, bool accept, const void *ud)
    {
        const auto cb = Take<Rts::AckCallback>(ud);
        const std::string a = Text(id);
        if (cb)
            PostToUi([cb, code, a, type, accept] { cb(code, a, type, accept); });
    }

    std::string RecordFlags(bool dataRecord, bool audioRecord)
    {
        QJsonObject json;
        // Writes the numbers 1 and 0; inserting the bool itself would produce true or false in the
        // JSON. RecordFlags(true, false) gives data_record 1 and audio_record 0.
        json.insert(QStringLiteral("data_record"), dataRecord ? 1 : 0);
        json.insert(QStringLiteral("audio_record"), audioRecord ? 1 : 0);
        return ToJsonText(json);
    }
} // namespace

// ---- VChat ----

bool VChat::Init(const std::string &ext)
{
    auto fn = DVZ_ENTRY(dvz_vchat_init);
    return fn && fn(ext.c_str());
}

void VChat::Cleanup(const std::string &ext)
{
    if (auto fn = DVZ_ENTRY(dvz_vchat_cleanup))
        fn(ext.c_str());
}

// An empty callback is ignored, so passing one does not remove a callback set earlier. Keep runs
// only when there is both an entry and a callback.
void VChat::SetCbFunc(const EventCallback &cb)
{
    if (auto fn = DVZ_ENTRY(dvz_vchat_set_cb_func); fn && cb)
        fn(&OnVchat, Keep(cb));
}

// The callback is not told the value of capture. A client that registers for both true and false
// needs two distinct callbacks to tell the frames apart.
void VChat::SetVideoDataCb(bool capture, const VideoDataCallback &cb, const std::string &json)
{
    if (auto fn = DVZ_ENTRY(dvz_vchat_set_video_data_cb); fn && cb)
        fn(capture, json.c_str(), &OnVideo, Keep(cb));
}

bool VChat::Start(
    int mode, const std::string &apnsText, const std::string &customInfo, const QJsonObject &info)
{
    auto fn = DVZ_ENTRY(dvz_vchat_start);
    // The temporary JSON text lives until the end of this full expression, so its pointer is valid
    // during the call but not after it.
    return fn && fn(mode, apnsText.c_str(), customInfo.c_str(), ToJsonText(info).c_str(), nullptr);
}

bool VChat::CalleeAck(int64_t channelId, bool accept, const std::string &json)
{
    auto fn = DVZ_ENTRY(dvz_vchat_callee_ack);
    return fn && fn(channelId, accept, json.c_str(), nullptr);
}

bool VChat::Control(int64_t channelId, int type)
{
    auto fn = DVZ_ENTRY(dvz_vchat_control);
    return fn && fn(channelId, type);
}

void VChat::SetTalkingMode(int mode, const std::string &ext)
{
    if (auto fn = DVZ_ENTRY(dvz_vchat_set_talking_mode))
        fn(mode, ext.c_str());
}

void VChat::End(const std::string &json)
{
    if (auto fn = DVZ_ENTRY(dvz_vchat_end))
        fn(json.c_str());
}

void VChat::EnumDeviceDevpath(int type, const DeviceListCallback &cb)
{
    // Passes the address of the caller's callback instead of a held copy, so no release is needed
    // afterwards. OnDevices casts it back and must see the same type.
    if (auto fn = DVZ_ENTRY(dvz_vchat_enum_device_devpath))
        fn(type, "", &OnDevices, &cb);
}

// When the entry is not found, cb is not called at all, so a caller must not wait for it without
// some other way out.
void VChat::StartDevice(
    int type, const std::string &path, unsigned fps, const std::string &json, const StartDeviceCallback &cb)
{
    if (auto fn = DVZ_ENTRY(dvz_vchat_start_device))
        fn(type, path.c_str(), fps, json.c_str(), &OnStartDevice, Hold(cb));
}

void VChat::EndDevice(int type)
{
    if (auto fn = DVZ_ENTRY(dvz_vchat_end_device))
        fn(type, "");
}

void VChat::AddDeviceStatusCb(int type, const DeviceStatusCallback &cb)
{
    if (auto fn = DVZ_ENTRY(dvz_vchat_add_device_status_cb); fn && cb)
        fn(type, &OnDeviceStatus, Keep(cb));
}

// Removal goes by type alone; a single callback among several of one type can't be named.
void VChat::RemoveDeviceStatusCb(int type)
{
    if (auto fn = DVZ_ENTRY(dvz_vchat_remove_device_status_cb))
        fn(type);
}

void VChat::SetAudioVolumn(unsigned char volume, bool capture)
{
    if (auto fn = DVZ_ENTRY(dvz_vchat_set_audio_volumn))
        fn(volume, capture);
}

// Returns 0 when the entry is not found, which looks the same as a volume of zero.
unsigned char VChat::GetAudioVolumn(bool capture)
{
    auto fn = DVZ_ENTRY(dvz_vchat_get_audio_volumn);
    return fn ? fn(capture) : 0;
}

void VChat::SetAudioInputAutoVolumn(bool on)
{
    if (auto fn = DVZ_ENTRY(dvz_vchat_set_audio_input_auto_volumn))
        fn(on);
}

bool VChat::GetAudioInputAutoVolumn()
{
    auto fn = DVZ_ENTRY(dvz_vchat_get_audio_input_auto_volumn);
    return fn && fn();
}

void VChat::SetVideoBitrate(int bitrate)
{
    if (auto fn = DVZ_ENTRY(dvz_vchat_set_video_bitrate))
        fn(bitrate);
}

bool VChat::StartRecord(const std::string &path, const Mp4Callback &cb)
{
    auto fn = DVZ_ENTRY(dvz_vchat_start_record);
    if (!fn)
        return false;
    // Held only after the entry was found, so the early return above leaves nothing to release.
    const void *ud = Hold(cb);
    if (fn(path.c_str(), "", &OnMp4, ud))
        return true;
    // On failure the SDK is not expected to call OnMp4, whose Take would have consumed the
    // callback, so it is dropped here. Dropping it after a successful start would leave OnMp4 with
    // a dead pointer.
    Drop<Mp4Callback>(ud);
    return false;
}

// Follows the ownership steps of StartRecord: true means cb is left to OnMp4, false means it was
// dropped and will not be called.
bool VChat::StopRecord(const Mp4Callback &cb)
{
    auto fn = DVZ_ENTRY(dvz_vchat_stop_record);
    if (!fn)
        return false;
    const void *ud = Hold(cb);
    if (fn("", &OnMp4, ud))
        return true;
    Drop<Mp4Callback>(ud);
    return false;
}

void VChat::SetRotateRemoteVideo(bool rotate)
{
    if (auto fn = DVZ_ENTRY(dvz_vchat_set_rotate_remote_video))
        fn(rotate);
}

// False means either that rotation is off or that the entry was not found.
bool VChat::IsRotateRemoteVideo()
{
    auto fn = DVZ_ENTRY(dvz_vchat_rotate_remote_video_enabled);
    return fn && fn();
}

// ---- Rts ----

#define DVZ_RTS_SETTER(method, entry, type, trampoline)                                                      \
    void Rts::method(const type &cb)                                                                         \
    {                                                                                                        \
        if (auto fn = DVZ_ENTRY(entry); fn && cb)                                                            \
            fn(&trampoline, Keep(cb));                                                                       \
    }
// Each line defines one setter that ignores an empty callback and keeps the others for repeated
// use. The callback type must be the one its trampoline names in Kept: it crosses the SDK as a
// void pointer, so the compiler can't notice a mismatch.
DVZ_RTS_SETTER(SetStartNotifyCb, dvz_rts_set_start_notify_cb_func, StartNotifyCallback, OnRtsStartNotify)
DVZ_RTS_SETTER(SetAckNotifyCb, dvz_rts_set_ack_notify_cb_func, AckNotifyCallback, OnRtsAckNotify)
DVZ_RTS_SETTER(SetSyncAckNotifyCb, dvz_rts_set_sync_ack_notify_cb_func, SyncAckNotifyCallback, OnRtsSyncAck)
DVZ_RTS_SETTER(SetConnectNotifyCb, dvz_rts_set_connect_notify_cb_func, ConnectNotifyCallback, OnRtsConnect)
DVZ_RTS_SETTER(SetMemberChangeCb, dvz_rts_set_member_change_cb_func, MemberNotifyCallback, OnRtsMember)
DVZ_RTS_SETTER(SetHangupNotifyCb, dvz_rts_set_hangup_notify_cb_func, HangupNotifyCallback, OnRtsHangup)
DVZ_RTS_SETTER(SetControlNotifyCb, dvz_rts_set_control_notify_cb_func, ControlNotifyCallback, OnRtsControl)
DVZ_RTS_SETTER(SetRecDataCb, dvz_rts_set_rec_data_cb_func, RecDataCallback, OnRtsData)
#undef DVZ_RTS_SETTER

bool Rts::StartChannel(int type, const std::string &uid, const std::string &apnsText,
    const std::string &customInfo, bool dataRecord, bool audioRecord, const StartCallback &cb)
{
    // DVZ_CALL provides the return value, as nothing else in the function returns one. OnRtsStart
    // is passed even when cb is empty and makes the test itself.
    DVZ_CALL(dvz_rts_start, type, uid.c_str(), apnsText.c_str(), customInfo.c_str(),
        RecordFlags(dataRecord, audioRecord).c_str(), &OnRtsStart, Hold(cb));
}

bool Rts::Ack(const std::string &sessionId, int channelType, bool accept, bool dataRecord, bool audioRecord,
    const AckCallback &cb)
{
    // Unlike StartChannel, this passes no trampoline for an empty cb, so the SDK gets a null
    // function when the caller wants no answer.
    DVZ_CALL(dvz_rts_ack, sessionId.c_str(), channelType, accept,
        RecordFlags(dataRecord, audioRecord).c_str(), cb ? &OnRtsAck : nullptr, Hold(cb));
}

void Rts::Control(const std::string &sessionId, const std::string &info)
{
    if (auto fn = DVZ_ENTRY(dvz_rts_control))
        fn(sessionId.c_str(), info.c_str(), "");
}

void Rts::Hangup(const std::string &sessionId)
{
    if (auto fn = DVZ_ENTRY(dvz_rts_hangup))
        fn(sessionId.c_str(), "");
}

void Rts::SendData(
    const std::string &sessionId, int channelType, const std::string &data, const std::string &uid)
{
    // Sends data() with an explicit size, so zero bytes inside the data are kept, matching
    // OnRtsData on the receiving side. The size is passed as an int, so data must not exceed
    // 2147483647 bytes.
    if (auto fn = DVZ_ENTRY(dvz_rts_send_data))
        fn(sessionId.c_str(), channelType, data.data(), int(data.size()), uid.c_str());
}

// ---- Audio ----

bool Audio::InitModule(const std::string &userDataDir)
{
    // The audio methods look up their entries with DVZ_AUDIO_ENTRY, not with the DVZ_ENTRY used
    // above.
    auto fn = DVZ_AUDIO_ENTRY(dvz_audio_init_module);
    return fn && fn(userDataDir.c_str());
}

#define DVZ_AUDIO_REG(method, entry, type)                                                                   \
    bool Audio::method(type cb)                                                                              \
    {                                                                                                        \
        auto fn = DVZ_AUDIO_ENTRY(entry);                                                                    \
        return fn && fn(cb);                                                                                 \
    }
// These differ from the session setters: cb goes to the SDK as it is, with no user data, no copy
// of the arguments and no posting to the UI. An empty cb is passed on too, not ignored. A callback
// that touches the UI has to switch threads itself.
DVZ_AUDIO_REG(RegStartPlayCb, dvz_audio_reg_start_play_cb, PlayCallback)
DVZ_AUDIO_REG(RegStopPlayCb, dvz_audio_reg_stop_play_cb, PlayCallback)
DVZ_AUDIO_REG(RegStartCaptureCb, dvz_audio_reg_start_capture_cb, CodeCallback)
DVZ_AUDIO_REG(RegStopCaptureCb, dvz_audio_reg_stop_capture_cb, StopCaptureCallback)
DVZ_AUDIO_REG(RegCancelAudioCb, dvz_audio_reg_cancel_audio_cb, CodeCallback)
DVZ_AUDIO_REG(RegEnumCaptureDeviceCb, dvz_audio_reg_enum_capture_device_cb, EnumDeviceCallback)
#undef DVZ_AUDIO_REG

bool Audio::PlayAudio(const std::string &filePath, const std::string &sid, const std::string &cid, int format)
{
    auto fn = DVZ_AUDIO_ENTRY(dvz_audio_play_audio);
    return fn && fn(filePath.c_str(), sid.c_str(), cid.c_str(), format);
}

bool Audio::StopPlayAudio()
{
    auto fn = DVZ_AUDIO_ENTRY(dvz_audio_stop_play_audio);
    return fn && fn();
}

bool Audio::StartCapture(
    const std::string &sid, const std::string &cid, int format, int volume, int loudness, const char *device)
{
    auto fn = DVZ_AUDIO_ENTRY(dvz_audio_start_capture);
    // device is handed on as the raw pointer received, null included, whereas sid and cid are
    // strings and can't be null.
    return fn && fn(sid.c_str(), cid.c_str(), format, volume, loudness, device);
}

bool Audio::StopCapture()
{
    auto fn = DVZ_AUDIO_ENTRY(dvz_audio_stop_capture);
    return fn && fn();
}

bool Audio::CancelAudio(const std::string &filePath)
{
    auto fn = DVZ_AUDIO_ENTRY(dvz_audio_cancel_audio);
    return fn && fn(filePath.c_str());
}

// Returns only whether the request was accepted. Unlike VChat::EnumDeviceDevpath it takes no
// callback, so the one for RegEnumCaptureDeviceCb has to be registered beforehand to receive the
// devices.
bool Audio::EnumCaptureDevice()
{
    auto fn = DVZ_AUDIO_ENTRY(dvz_audio_enum_capture_device);
    return fn && fn();
}

} // namespace dvz
