/*
 * Stands between the call engine (dvz::VChat) and the call and settings windows. Engine events,
 * device states and start results arrive in callbacks, are posted to the GUI thread and handed to
 * whichever window is open by then; video frames skip that queue and go straight into m_frames. In
 * the other direction the windows' requests become engine calls with JSON options built from the
 * server configuration. Devices are shared through a mask of owner bits for each type, so one
 * window can let a device go while another still uses it. RegisterCallbacks has to run before any
 * engine event or frame can arrive here.
 */
#include <im/gui/video/video_manager.h>

#include <app/imhost/imframe/util/windows_manager.h>
#include <app/imhost/imsdk/server_conf.h>
#include <im/gui/video/video_form.h>
#include <im/gui/video/video_setting_form.h>
#include <im/module/rts/rts_manager.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/threadmanager.h>
#include <platform/sdk/wrapper/dvzvchat.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

namespace dvz_comp {

namespace {
    // Passed with every device start, whatever the device type.
    const unsigned kFramesPerSecond = 50;

    std::string Compact(const QJsonObject &object)
    {
        return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
    }

    // Parses the JSON text of an event; false when it is not an object.
    bool ParseEvent(const std::string &json, QJsonObject &out)
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return false;
        out = document.object();
        return true;
    }

    // Accepts a number or a numeric string, so 2 and "2" both give 2. A missing key or other text
    // gives 0, which the event handler treats like a refusal where it reads "accept".
    int IntOf(const QJsonObject &o, const char *key)
    {
        const QJsonValue value = o.value(QLatin1String(key));
        return value.isString() ? value.toString().toInt() : value.toInt();
    }

    // The task runs later, so it must own copies of its data and look windows up when it runs; a
    // window open at posting time may be gone by then.
    void PostToGui(kitbase::Closure task)
    {
        kitbase::ThreadManager::PostTask(kitbase::kThreadUI, std::move(task));
    }
} // namespace

// A missing or non-numeric setting becomes 0, which the callers for picture size and bitrate take
// as "not set".
int ServerConfigInt(const std::string &key)
{
    return std::atoi(GetServerConfigValue(key).c_str());
}

// Also called from the frame handlers on SDK threads; the language lets only one thread initialise
// the static.
VideoManager *VideoManager::GetInstance()
{
    static VideoManager *instance = new VideoManager; // frames may still arrive while the process ends
    return instance;
}

void VideoManager::RegisterCallbacks()
{
    dvz::VChat::SetCbFunc([](int type, int64_t channelId, int code, const std::string &json) {
        PostToGui(
            [type, channelId, code, json] { GetInstance()->OnVChatEvent(type, channelId, code, json); });
    });
    const std::string options = Compact(QJsonObject {{QStringLiteral("subtype"), 2}});
    // Registers one handler for the own camera and one for the peers. Both write directly to
    // m_frames, which has its own lock, so a busy GUI thread does not pile up copies of frames in
    // its queue.
    for (const bool captured : {true, false})
        dvz::VChat::SetVideoDataCb(
            captured,
            [captured](uint64_t, const char *data, uint32_t size, uint32_t width, uint32_t height,
                const std::string &json) {
                GetInstance()->m_frames.AddVideoFrame(
                    captured, data, int(size), int(width), int(height), json);
            },
            options);
}

// VideoForm returns its class name as its window id too, hence the same constant twice. Null when
// no call window is open.
VideoForm *VideoManager::GetVideoForm() const
{
    return dynamic_cast<VideoForm *>(
        WindowsManager::GetInstance()->GetWindow(VideoForm::kClassName, VideoForm::kClassName));
}

VideoSettingForm *VideoManager::GetVideoSettingForm() const
{
    return dynamic_cast<VideoSettingForm *>(
        WindowsManager::GetInstance()->GetWindow(VideoSettingForm::kClassName, VideoSettingForm::kClassName));
}

// Opens the window for a new call; channelId 0 means the person places it, any other value is an
// invitation. False means no call was opened, because a call window is already there (it is
// brought to the front), the other kind of call has its window up, or creation failed.
// OnVChatEvent answers an invitation with busy in all these cases.
bool VideoManager::ShowVideoChatForm(bool video, int64_t channelId, const std::string &peer)
{
    if (ActivateVideoForm())
        return false;
    if (RtsManager::GetInstance()->ShowAudioRtsForm())
        return false;
    auto *form = new VideoForm(peer);
    if (!form->Create(nullptr, u"音视频通话", ui::UI_WNDSTYLE_FRAME, 0, true)) {
        delete form; // the IM windows are closing
        return false;
    }
    form->CenterWindow();
    // An invitation comes while the person works elsewhere: its window comes
    // above without taking the keyboard (ShowIncoming), which it takes when
    // clicked. A call the person starts takes it at once.
    form->ShowWindow(true, channelId == 0);
    if (channelId != 0)
        form->ShowIncoming(channelId, video);
    else
        form->StartOutgoing(video);
    return true;
}

bool VideoManager::ActivateVideoForm()
{
    VideoForm *form = GetVideoForm();
    if (!form)
        return false;
    form->ShowWindow(true, true);
    return true;
}

// An open settings window is reused where it stands, and only a new one is centred. Both start on
// the first tab.
void VideoManager::ShowVideoSettingForm()
{
    VideoSettingForm *form = GetVideoSettingForm();
    if (!form) {
        form = new VideoSettingForm;
        if (!form->Create(nullptr, u"音视频设置", ui::UI_WNDSTYLE_FRAME, 0, true)) {
            delete form;
            return;
        }
        form->CenterWindow();
    }
    form->ShowWindow(true, true);
    form->SelectTab(0);
    form->ActivateWindow();
}

// Asks the engine to place a call to one peer, whose id serves both as the session id and as the
// single entry of the list of callees. The returned bool is only the engine's immediate answer;
// the outcome and the channel id come later as event 1.
bool VideoManager::StartChat(int mode, const std::string &peer)
{
    KITLOG_APP("StartChat mode={0}, uid={1}") << mode << peer;
    QJsonObject info;
    info.insert(QStringLiteral("session_id"), QString::fromStdString(peer));
    info.insert(QStringLiteral("uids"), QJsonArray {QString::fromStdString(peer)});
    info.insert(QStringLiteral("sound"), QStringLiteral("video_chat_tip_receiver.aac"));
    info.insert(QStringLiteral("need_badge"), 0);
    info.insert(QStringLiteral("need_nick"), 0);
    info.insert(QStringLiteral("video_quality"), ServerConfigInt("video_quality"));
    info.insert(QStringLiteral("record"), ServerConfigInt("audio_record"));
    info.insert(QStringLiteral("video_record"), ServerConfigInt("video_record"));
    // Every mode other than audio gets the video text.
    const std::string push = mode == kModeAudio ? "语音通话邀请test" : "视频通话邀请test";
    return dvz::VChat::Start(mode, push, "test custom info", info);
}

// Answers an invitation. The options and the session id are sent only when accepting; a refusal
// goes out with empty JSON, so callers may then pass an empty session id.
bool VideoManager::VChatCalleeAck(int64_t channelId, bool accept, const std::string &sessionId)
{
    KITLOG_APP("VChatCalleeAck channel_id={0}, accept={1}") << channelId << accept;
    std::string json;
    if (accept)
        json = Compact(QJsonObject {{QStringLiteral("video_quality"), ServerConfigInt("video_quality")},
            {QStringLiteral("record"), ServerConfigInt("audio_record")},
            {QStringLiteral("video_record"), ServerConfigInt("video_record")},
            {QStringLiteral("session_id"), QString::fromStdString(sessionId)}});
    return dvz::VChat::CalleeAck(channelId, accept, json);
}

bool VideoManager::VChatControl(int64_t channelId, int type)
{
    KITLOG_APP("VChatControl channel_id={0}, type={1}") << channelId << type;
    return dvz::VChat::Control(channelId, type);
}

// The engine call gives no result here, so true only says that the request was made.
bool VideoManager::EndChat(const std::string &sessionId)
{
    KITLOG_APP("EndChat {0}") << sessionId;
    dvz::VChat::End(Compact(QJsonObject {{QStringLiteral("session_id"), QString::fromStdString(sessionId)}}));
    return true;
}

bool VideoManager::SetVoipMode(int mode)
{
    KITLOG_APP("SetVoipMode mode={0}") << mode;
    dvz::VChat::SetTalkingMode(mode, "");
    return true;
}

// Starts a device for one owner bit and remembers its path. The path is kept under ListType(type),
// as the device lists are, but the owners under the type itself. The engine is asked to start on
// each call, even when another owner already has the device running.
void VideoManager::StartDevice(int type, const std::string &path, int owner)
{
    if (type < 0 || type >= kDeviceTypes)
        return;
    std::string device = path;
    if (device.empty()) {
        int index = 0;
        GetDefaultDevicePath(type, index, device); // none found: started with no path all the same
    }
    m_currentPath[ListType(type)] = device;
    const int width = ServerConfigInt("video_width"), height = ServerConfigInt("video_height");
    std::string json;
    // Both sides must be configured: 1280 x 0 gives 0, and the engine then gets no size at all.
    if (width * height > 0)
        json = Compact(QJsonObject {{QStringLiteral("width"), width}, {QStringLiteral("height"), height}});
    // Listening first: the engine may report the start before StartDevice returns.
    if (m_owners[type] == 0)
        dvz::VChat::AddDeviceStatusCb(type, [](int changed, uint32_t status, const std::string &devicePath) {
            PostToGui([changed, status, devicePath] {
                GetInstance()->OnDeviceStatus(changed, status, devicePath);
            });
        });
    // Owners add up as bits: 1 and 2 together give 3, and when 1 leaves, 2 remains and keeps the
    // device running.
    m_owners[type] |= owner;
    dvz::VChat::StartDevice(type, device, kFramesPerSecond, json, [](int started, bool ok) {
        PostToGui([started, ok] { GetInstance()->OnStartDeviceResult(started, ok); });
    });
}

// Takes one owner out and stops the device when none is left. With endNow it stops even though
// other owners' bits stay set. The status callback is not removed here but in OnDeviceStatus, so a
// status that follows the stop is still delivered.
void VideoManager::EndDevice(int type, int owner, bool endNow)
{
    if (type < 0 || type >= kDeviceTypes)
        return;
    m_owners[type] &= ~owner;
    if (m_owners[type] == 0 || endNow)
        dvz::VChat::EndDevice(type);
}

// Lists the devices afresh and returns the remembered one if it is still there, otherwise the
// first. With "b" remembered and a list of a, b the result is index 1; once b is gone it is index
// 0 with a. When nothing is listed it returns false and leaves index and path untouched.
bool VideoManager::GetDefaultDevicePath(int type, int &index, std::string &path)
{
    if (type < 0 || type >= kDeviceTypes)
        return false;
    const int listType = ListType(type);
    // m_devices is read right below, so this relies on the enumeration calling back before it
    // returns.
    dvz::VChat::EnumDeviceDevpath(
        listType, [this](bool ok, int listed, const std::string &json) { OnDeviceEnum(ok, listed, json); });
    const std::vector<Device> &devices = m_devices[listType];
    if (devices.empty())
        return false;
    std::string &current = m_currentPath[listType];
    if (!current.empty()) {
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i].first == current) {
                index = int(i);
                path = current;
                return true;
            }
    }
    // No device chosen yet, or the chosen one is gone: the first listed.
    index = 0;
    path = devices.front().first;
    // The replacement is remembered too, so a device that comes back later is not chosen again by
    // itself.
    current = path;
    return true;
}

// A copy of the last enumeration's result. It does not list devices itself, so call
// GetDefaultDevicePath first for a current list.
std::vector<VideoManager::Device> VideoManager::GetDeviceList(int type) const
{
    return (type >= 0 && type < kDeviceTypes) ? m_devices[ListType(type)] : std::vector<Device>();
}

int VideoManager::GetOwnerMask(int type) const
{
    return (type >= 0 && type < kDeviceTypes) ? m_owners[type] : 0;
}

// Both windows are refreshed whichever of them made the change, so their volume controls stay in
// step.
void VideoManager::SetAudioVolume(unsigned char volume, bool capture)
{
    dvz::VChat::SetAudioVolumn(volume, capture);
    if (VideoSettingForm *settings = GetVideoSettingForm())
        settings->RefreshVolumeControls();
    if (VideoForm *form = GetVideoForm())
        form->UpdateVolumeButtons();
}

void VideoManager::SetAudioInputAutoVolume(bool on)
{
    dvz::VChat::SetAudioInputAutoVolumn(on);
    if (VideoSettingForm *settings = GetVideoSettingForm())
        settings->RefreshVolumeControls();
}

// Replaces the stored list with path and name pairs. The old list is dropped before the result is
// checked, so a failed enumeration leaves an empty list and GetDefaultDevicePath then reports no
// device.
void VideoManager::OnDeviceEnum(bool ok, int type, const std::string &json)
{
    if (type < 0 || type >= kDeviceTypes)
        return;
    std::vector<Device> &devices = m_devices[ListType(type)];
    devices.clear();
    if (!ok)
        return;
    const QJsonArray list = QJsonDocument::fromJson(QByteArray::fromStdString(json)).array();
    for (const QJsonValue &value : list) {
        const QJsonObject device = value.toObject();
        devices.emplace_back(device.value(QStringLiteral("path")).toString().toStdString(),
            device.value(QStringLiteral("name")).toString().toStdString());
    }
}

// Only the camera's result is of use to the windows. Both are told, as the callback does not say
// which owner asked for the start.
void VideoManager::OnStartDeviceResult(int type, bool ok)
{
    if (type != kCamera)
        return;
    if (VideoForm *form = GetVideoForm())
        form->OnCameraStartResult(ok);
    if (VideoSettingForm *settings = GetVideoSettingForm())
        settings->OnCameraStartResult(ok);
}

void VideoManager::OnDeviceStatus(int type, unsigned status, const std::string &)
{
    if (type < 0 || type >= kDeviceTypes)
        return;
    // With no owner left this is the last status wanted: the callback is removed, yet the status
    // still goes to the open windows below.
    if (m_owners[type] == 0)
        dvz::VChat::RemoveDeviceStatusCb(type);
    VideoForm *form = GetVideoForm();
    VideoSettingForm *settings = GetVideoSettingForm();
    if (type == kMicrophone) {
        if (form)
            form->OnMicStatus(status);
        if (settings)
            settings->OnMicrophoneStatus(status);
    } else if (type == kCamera) {
        if (form)
            form->OnCameraStatus(status);
        if (settings)
            settings->OnCameraStatus(status);
    }
}

// Routes one engine event to the call window. Most cases ask for a started call, a matching
// channel id or both, so that a late event of an earlier call does not touch the present one.
// ParseEvent stands first in each condition because it fills o, which the later parts read; text
// that is not a JSON object makes the event do nothing.
void VideoManager::OnVChatEvent(int type, int64_t channelId, int code, const std::string &json)
{
    KITLOG_APP("OnVChatEvent type={0}, channel_id={1}, code={2}, json={3}")
        << type << channelId << code << json;
    VideoForm *form = GetVideoForm();
    const bool started = form && form->IsStarted();
    const bool matches = form && form->GetChannelId() == channelId;
    QJsonObject o;
    switch (type) {
    case 1:
        if (started) {
            form->OnStartResult(code == 200, channelId);
        } else {
            KITLOG_ERR("ChatStart no window");
            EndChat(json);
        }
        break;
    case 2: {
        if (!ParseEvent(json, o))
            break;
        const std::string uid = o.value(QStringLiteral("uid")).toString().toStdString();
        // The window decides the answer: if it opened, the caller learns that the invitation was
        // received; if not, the caller is told busy and the invitation is refused at once.
        if (ShowVideoChatForm(IntOf(o, "type") == kModeVideo, channelId, uid)) {
            VChatControl(channelId, kControlReceived);
        } else {
            VChatControl(channelId, kControlBusy);
            VChatCalleeAck(channelId, false, "");
        }
        break;
    }
    case 3:
        // Only a failed accept matters here. A refusal, or an accept with code 200, changes
        // nothing in the window.
        if (ParseEvent(json, o) && IntOf(o, "accept") > 0 && code != 200 && form)
            form->EnterEndCallPage(VideoForm::kEndConnectFailed);
        break;
    case 4:
        // An acceptance is passed over; the call moves on with event 7, when the connection result
        // comes.
        if (ParseEvent(json, o) && started && IntOf(o, "accept") <= 0 && matches)
            form->OnPeerRefused();
        break;
    case 6:
        if (ParseEvent(json, o) && started && matches)
            form->OnControlNotify(IntOf(o, "type"));
        break;
    case 7:
        if (started) {
            form->OnConnect(code == 200);
            const int bitrate = ServerConfigInt("video_bitrate");
            // A missing or zero setting leaves the engine's own bitrate in place.
            if (bitrate >= 1)
                dvz::VChat::SetVideoBitrate(bitrate);
        }
        break;
    case 8:
        if (started) {
            // Code 0 starts the talk and code 1 ends it as a hang-up by the peer; other codes are
            // ignored.
            if (code == 0)
                form->EnterTalking();
            else if (code == 1)
                form->EnterEndCallPage(VideoForm::kEndPeerHangUp);
        }
        break;
    case 9:
        if (started)
            form->OnNetStatus(code);
        break;
    case 11:
        // Asks only for the matching channel, not for a started call, so it also ends an
        // invitation that has not been started yet.
        if (form && matches)
            form->EnterEndCallPage(VideoForm::kEndPeerHangUp);
        break;
    case 12:
        if (ParseEvent(json, o) && form && matches)
            form->OnSyncAck(IntOf(o, "accept") > 0);
        break;
    case 13:
        // Handles only the closing of a recording; an event that carries an mp4_start object is
        // skipped.
        if (ParseEvent(json, o) && started && !o.value(QStringLiteral("mp4_start")).isObject()
            && o.value(QStringLiteral("mp4_close")).isObject()) {
            const QJsonObject close = o.value(QStringLiteral("mp4_close")).toObject();
            form->OnMp4Closed(IntOf(close, "status"),
                close.value(QStringLiteral("mp4_file")).toString().toStdString(),
                close.value(QStringLiteral("time")).toVariant().toLongLong());
        }
        break;
    default:
        break;
    }
}

// Clears only the records kept here. Devices running in the engine are not stopped, and open
// windows stay.
void VideoManager::ResetForTesting()
{
    for (int type = 0; type < kDeviceTypes; ++type) {
        m_devices[type].clear();
        m_currentPath[type].clear();
        m_owners[type] = 0;
    }
    m_frames.Reset();
}

} // namespace dvz_comp
