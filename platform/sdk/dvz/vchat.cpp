// Entry points of the call (vchat) and whiteboard (rts) families.
#include <platform/sdk/dvz/server.h>

#include <QFile>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

using namespace dvzsim;

namespace {
enum VchatEvent { kEventStartResult = 1, kEventMyAnswer = 3, kEventRecording = 13 };
enum DeviceType { kMicrophone = 0, kSpeaker = 1, kCallSpeaker = 2, kCamera = 3 };
const uint32_t kDeviceStarted = 0x08;
const uint32_t kDeviceEnded = 0x10;
const int kFrameWidth = 64;
const int kFrameHeight = 48;
const int kFrameIntervalMs = 100;

std::atomic<int> g_captureVolume {255};
std::atomic<int> g_playVolume {255};
std::atomic<bool> g_autoVolume {false};
std::atomic<bool> g_rotate {false};

// Synthetic camera frames: a thread of its own (as a media thread would be)
// sends I420 frames while the camera runs; received frames while a call runs.
class FrameSource
{
public:
    ~FrameSource() { Stop(); }
    void Start()
    {
        Stop();
        m_stop = false;
        m_thread = std::thread([this] { Run(); });
    }
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
            m_thread.join();
    }

private:
    void Run()
    {
        std::string frame(kFrameWidth * kFrameHeight * 3 / 2, char(0x80));
        uint8_t shade = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        while (
            !m_wake.wait_for(lock, std::chrono::milliseconds(kFrameIntervalMs), [this] { return m_stop; })) {
            lock.unlock();
            std::fill(frame.begin(), frame.begin() + kFrameWidth * kFrameHeight, char(shade += 8));
            Server &s = Server::Get();
            QString peer;
            {
                std::lock_guard<std::recursive_mutex> state(s.mutex);
                if (s.vchat.value(QStringLiteral("channel_id")).toVariant().toLongLong() != 0)
                    peer = s.vchat.value(QStringLiteral("peer")).toString();
            }
            const auto now = uint64_t(s.Now());
            s.Fire<dvz_vchat_video_data_cb_func>("video_capture", now, frame.data(), uint32_t(frame.size()),
                uint32_t(kFrameWidth), uint32_t(kFrameHeight), "{}");
            if (!peer.isEmpty()) {
                QJsonObject info;
                info.insert(QStringLiteral("account"), peer);
                const std::string json = ToText(info);
                s.Fire<dvz_vchat_video_data_cb_func>("video_receive", now, frame.data(),
                    uint32_t(frame.size()), uint32_t(kFrameWidth), uint32_t(kFrameHeight), json.c_str());
            }
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = true;
    std::thread m_thread;
};

FrameSource &Frames()
{
    static FrameSource *source = new FrameSource;
    return *source;
}

void FireVchat(Server &s, int type, qint64 channel, int code, const QJsonObject &json)
{
    const std::string text = ToText(json);
    s.Fire<dvz_vchat_cb_func>(
        "dvz_vchat_set_cb_func", type, static_cast<int64_t>(channel), code, text.c_str());
}

void AppendTo(Server &s, const char *list, const QJsonObject &entry)
{
    QJsonArray array = s.vchat.value(QLatin1String(list)).toArray();
    array.append(entry);
    s.vchat.insert(QLatin1String(list), array);
}

QString StatusName(int type)
{
    return QStringLiteral("device_status:") + QString::number(type);
}
} // namespace

extern "C" {

DVZ_EXPORT bool dvz_vchat_init(const char *)
{
    Server::Get().Record("dvz_vchat_init", {});
    return true;
}

DVZ_EXPORT void dvz_vchat_cleanup(const char *)
{
    Server::Get().Record("dvz_vchat_cleanup", {});
    Frames().Stop();
}

DVZ_EXPORT void dvz_vchat_set_cb_func(dvz_vchat_cb_func cb, const void *ud)
{
    Server::Get().Register("dvz_vchat_set_cb_func", reinterpret_cast<void *>(cb), ud);
}

DVZ_EXPORT void dvz_vchat_set_video_data_cb(
    bool capture, const char *, dvz_vchat_video_data_cb_func cb, const void *ud)
{
    Server::Get().Register(capture ? "video_capture" : "video_receive", reinterpret_cast<void *>(cb), ud);
}

DVZ_EXPORT bool dvz_vchat_start(
    int mode, const char *apns_text, const char *custom_info, const char *json, const void *)
{
    Server &s = Server::Get();
    QJsonObject args = ParseObject(json);
    args.insert(QStringLiteral("mode"), mode);
    args.insert(QStringLiteral("apns_text"), Str(apns_text));
    args.insert(QStringLiteral("custom_info"), Str(custom_info));
    s.Record("dvz_vchat_start", args);
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (!s.loggedIn)
        return false;
    const int code = s.TakeResult("dvz_vchat_start");
    const qint64 channel = s.NextServerId();
    const QJsonArray uids = args.value(QStringLiteral("uids")).toArray();
    if (code == kOk) {
        s.vchat.insert(QStringLiteral("channel_id"), channel);
        s.vchat.insert(QStringLiteral("peer"), uids.isEmpty() ? QString() : uids.first().toString());
        s.vchat.insert(QStringLiteral("mode"), mode);
    }
    s.Post("dvz_vchat_start", [&s, channel, code] { FireVchat(s, kEventStartResult, channel, code, {}); });
    return true;
}

DVZ_EXPORT bool dvz_vchat_callee_ack(int64_t channel_id, bool accept, const char *json, const void *)
{
    Server &s = Server::Get();
    QJsonObject args = ParseObject(json);
    args.insert(QStringLiteral("channel_id"), static_cast<qint64>(channel_id));
    args.insert(QStringLiteral("accept"), accept);
    s.Record("dvz_vchat_callee_ack", args);
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    AppendTo(s, "acks", args);
    if (accept)
        s.vchat.insert(QStringLiteral("channel_id"), static_cast<qint64>(channel_id));
    s.Post("dvz_vchat_callee_ack", [&s, channel_id, accept] {
        QJsonObject answer;
        answer.insert(QStringLiteral("accept"), accept);
        FireVchat(s, kEventMyAnswer, channel_id, kOk, answer);
    });
    return true;
}

DVZ_EXPORT bool dvz_vchat_control(int64_t channel_id, int type)
{
    Server &s = Server::Get();
    QJsonObject args;
    args.insert(QStringLiteral("channel_id"), static_cast<qint64>(channel_id));
    args.insert(QStringLiteral("type"), type);
    s.Record("dvz_vchat_control", args);
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    AppendTo(s, "controls", args);
    return true;
}

DVZ_EXPORT void dvz_vchat_set_talking_mode(int mode, const char *)
{
    Server &s = Server::Get();
    QJsonObject args;
    args.insert(QStringLiteral("mode"), mode);
    s.Record("dvz_vchat_set_talking_mode", args);
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.vchat.insert(QStringLiteral("mode"), mode);
}

DVZ_EXPORT void dvz_vchat_end(const char *json)
{
    Server &s = Server::Get();
    s.Record("dvz_vchat_end", ParseObject(json));
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.vchat.remove(QStringLiteral("channel_id"));
    s.vchat.remove(QStringLiteral("peer"));
}

DVZ_EXPORT void dvz_vchat_enum_device_devpath(
    int type, const char *, dvz_vchat_enum_device_cb_func cb, const void *ud)
{
    static const char *const names[] = {"模拟麦克风", "模拟扬声器", "模拟通话扬声器", "模拟摄像头"};
    QJsonArray devices;
    if (type >= kMicrophone && type <= kCamera) {
        QJsonObject device;
        device.insert(QStringLiteral("path"), QStringLiteral("sim-device-%1").arg(type));
        device.insert(QStringLiteral("name"), QString::fromUtf8(names[type]));
        devices.append(device);
    }
    if (cb) {
        const std::string text = ToText(devices);
        cb(!devices.isEmpty(), type, text.c_str(), ud);
    }
}

DVZ_EXPORT void dvz_vchat_start_device(int type, const char *device_path, unsigned fps, const char *json,
    dvz_vchat_start_device_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    QJsonObject args = ParseObject(json);
    args.insert(QStringLiteral("type"), type);
    args.insert(QStringLiteral("path"), Str(device_path));
    args.insert(QStringLiteral("fps"), int(fps));
    s.Record("dvz_vchat_start_device", args);
    const int code = s.TakeResult("dvz_vchat_start_device");
    const std::string path = device_path ? device_path : "";
    s.Post("dvz_vchat_start_device", [&s, type, path, cb, ud, code] {
        const bool ok = code == kOk;
        if (cb)
            cb(type, ok, ud);
        if (!ok)
            return;
        s.vchat.insert(StatusName(type), true);
        const std::string name = Std(StatusName(type));
        s.Fire<dvz_vchat_device_status_cb_func>(name.c_str(), type, kDeviceStarted, path.c_str());
        if (type == kCamera)
            Frames().Start();
    });
}

DVZ_EXPORT void dvz_vchat_end_device(int type, const char *)
{
    Server &s = Server::Get();
    QJsonObject args;
    args.insert(QStringLiteral("type"), type);
    s.Record("dvz_vchat_end_device", args);
    if (type == kCamera)
        Frames().Stop();
    s.Post("dvz_vchat_end_device", [&s, type] {
        s.vchat.remove(StatusName(type));
        const std::string name = Std(StatusName(type));
        s.Fire<dvz_vchat_device_status_cb_func>(name.c_str(), type, kDeviceEnded, "");
    });
}

DVZ_EXPORT void dvz_vchat_add_device_status_cb(int type, dvz_vchat_device_status_cb_func cb, const void *ud)
{
    const std::string name = Std(StatusName(type));
    Server::Get().Register(name.c_str(), reinterpret_cast<void *>(cb), ud);
}

DVZ_EXPORT void dvz_vchat_remove_device_status_cb(int type)
{
    const std::string name = Std(StatusName(type));
    Server::Get().Register(name.c_str(), nullptr, nullptr);
}

DVZ_EXPORT void dvz_vchat_set_audio_volumn(unsigned char volume, bool capture)
{
    (capture ? g_captureVolume : g_playVolume) = volume;
}

DVZ_EXPORT unsigned char dvz_vchat_get_audio_volumn(bool capture)
{
    return static_cast<unsigned char>(capture ? g_captureVolume.load() : g_playVolume.load());
}

DVZ_EXPORT void dvz_vchat_set_audio_input_auto_volumn(bool on)
{
    g_autoVolume = on;
}
DVZ_EXPORT bool dvz_vchat_get_audio_input_auto_volumn(void)
{
    return g_autoVolume;
}

DVZ_EXPORT void dvz_vchat_set_video_bitrate(int bitrate)
{
    Server &s = Server::Get();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.vchat.insert(QStringLiteral("bitrate"), bitrate);
}

DVZ_EXPORT bool dvz_vchat_start_record(
    const char *mp4_path, const char *, dvz_vchat_mp4_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    QJsonObject args;
    args.insert(QStringLiteral("path"), Str(mp4_path));
    s.Record("dvz_vchat_start_record", args);
    const QString path = Str(mp4_path);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly))
        return false;
    file.write("dvz-sim-recording");
    file.close();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.vchat.insert(QStringLiteral("recording"), path);
    const qint64 channel = s.vchat.value(QStringLiteral("channel_id")).toVariant().toLongLong();
    s.Post("dvz_vchat_start_record", [&s, path, channel, cb, ud] {
        const std::string file = Std(path);
        if (cb)
            cb(true, kOk, file.c_str(), s.Now(), ud);
        QJsonObject event;
        event.insert(QStringLiteral("mp4_start"), QJsonObject {{QStringLiteral("file"), path}});
        FireVchat(s, kEventRecording, channel, kOk, event);
    });
    return true;
}

DVZ_EXPORT bool dvz_vchat_stop_record(const char *, dvz_vchat_mp4_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    s.Record("dvz_vchat_stop_record", {});
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    const QString path = s.vchat.take(QStringLiteral("recording")).toString();
    if (path.isEmpty())
        return false;
    const qint64 channel = s.vchat.value(QStringLiteral("channel_id")).toVariant().toLongLong();
    s.Post("dvz_vchat_stop_record", [&s, path, channel, cb, ud] {
        const std::string file = Std(path);
        if (cb)
            cb(true, kOk, file.c_str(), s.Now(), ud);
        QJsonObject event;
        event.insert(QStringLiteral("mp4_close"), QJsonObject {{QStringLiteral("file"), path}});
        FireVchat(s, kEventRecording, channel, kOk, event);
    });
    return true;
}

DVZ_EXPORT void dvz_vchat_set_rotate_remote_video(bool rotate)
{
    g_rotate = rotate;
}
DVZ_EXPORT bool dvz_vchat_rotate_remote_video_enabled(void)
{
    return g_rotate;
}

// ---- rts ----

#define DVZ_RTS_REG(name, type)                                                                              \
    DVZ_EXPORT void name(type cb, const void *ud)                                                            \
    {                                                                                                        \
        Server::Get().Register(#name, reinterpret_cast<void *>(cb), ud);                                     \
    }
DVZ_RTS_REG(dvz_rts_set_start_notify_cb_func, dvz_rts_start_notify_cb_func)
DVZ_RTS_REG(dvz_rts_set_ack_notify_cb_func, dvz_rts_ack_notify_cb_func)
DVZ_RTS_REG(dvz_rts_set_sync_ack_notify_cb_func, dvz_rts_sync_ack_notify_cb_func)
DVZ_RTS_REG(dvz_rts_set_connect_notify_cb_func, dvz_rts_connect_notify_cb_func)
DVZ_RTS_REG(dvz_rts_set_member_change_cb_func, dvz_rts_member_change_cb_func)
DVZ_RTS_REG(dvz_rts_set_hangup_notify_cb_func, dvz_rts_hangup_notify_cb_func)
DVZ_RTS_REG(dvz_rts_set_control_notify_cb_func, dvz_rts_control_notify_cb_func)
DVZ_RTS_REG(dvz_rts_set_rec_data_cb_func, dvz_rts_rec_data_cb_func)
#undef DVZ_RTS_REG

DVZ_EXPORT void dvz_rts_start(int type, const char *uid, const char *apns_text, const char *custom_info,
    const char *json, dvz_rts_start_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    QJsonObject args = ParseObject(json);
    args.insert(QStringLiteral("type"), type);
    args.insert(QStringLiteral("uid"), Str(uid));
    args.insert(QStringLiteral("apns_text"), Str(apns_text));
    args.insert(QStringLiteral("custom_info"), Str(custom_info));
    s.Record("dvz_rts_start", args);
    const int set = s.TakeResult("dvz_rts_start");
    const QString peer = Str(uid);
    s.Post("dvz_rts_start", [&s, type, peer, cb, ud, set] {
        const int code = (set == kOk && !s.loggedIn) ? int(kNotLoggedIn) : set;
        const QString session = code == kOk ? QString::fromLatin1(dvz_tool_get_uuid()) : QString();
        if (code == kOk)
            s.rts.insert(
                session, QJsonObject {{QStringLiteral("peer"), peer}, {QStringLiteral("type"), type}});
        if (cb) {
            const std::string id = Std(session);
            const std::string who = Std(peer);
            cb(code, id.c_str(), type, who.c_str(), ud);
        }
    });
}

DVZ_EXPORT void dvz_rts_ack(const char *session_id, int channel_type, bool accept, const char *json,
    dvz_rts_ack_res_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    QJsonObject args = ParseObject(json);
    args.insert(QStringLiteral("session_id"), Str(session_id));
    args.insert(QStringLiteral("channel_type"), channel_type);
    args.insert(QStringLiteral("accept"), accept);
    s.Record("dvz_rts_ack", args);
    const int code = s.TakeResult("dvz_rts_ack");
    const std::string session = session_id ? session_id : "";
    s.Post("dvz_rts_ack", [cb, ud, code, session, channel_type, accept] {
        if (cb)
            cb(code, session.c_str(), channel_type, accept, ud);
    });
}

DVZ_EXPORT void dvz_rts_control(const char *session_id, const char *info, const char *)
{
    QJsonObject args;
    args.insert(QStringLiteral("session_id"), Str(session_id));
    args.insert(QStringLiteral("info"), Str(info));
    Server::Get().Record("dvz_rts_control", args);
}

DVZ_EXPORT void dvz_rts_hangup(const char *session_id, const char *)
{
    Server &s = Server::Get();
    QJsonObject args;
    args.insert(QStringLiteral("session_id"), Str(session_id));
    s.Record("dvz_rts_hangup", args);
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.rts.remove(Str(session_id));
}

DVZ_EXPORT void dvz_rts_send_data(
    const char *session_id, int channel_type, const char *data, int size, const char *uid)
{
    QJsonObject args;
    args.insert(QStringLiteral("session_id"), Str(session_id));
    args.insert(QStringLiteral("channel_type"), channel_type);
    args.insert(QStringLiteral("data"), QString::fromUtf8(data ? data : "", data ? size : 0));
    args.insert(QStringLiteral("uid"), Str(uid));
    Server::Get().Record("dvz_rts_send_data", args);
}

} // extern "C"
