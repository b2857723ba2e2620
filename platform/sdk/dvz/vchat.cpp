// Entry points of the call (vchat) and whiteboard (rts) families.
#include <platform/sdk/api/dvzlink.h>
#include <platform/sdk/dvz/linked.h>
#include <platform/sdk/dvz/server.h>

#include <QFile>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

using namespace dvzsim;

namespace {
// The numbers reach the client as the type argument of the vchat callback, so they are part of the
// interface and cannot be renumbered. The vchat_event injection uses 2 and 8 in the same sense.
enum VchatEvent {
    kEventStartResult = 1,
    kEventInvitation = 2,
    kEventMyAnswer = 3,
    kEventPeerAnswer = 4,
    kEventControl = 6,
    kEventConnected = 7,
    kEventMember = 8,
    kEventRecording = 13,
};
// The values index the device names in dvz_vchat_enum_device_devpath and end the keys built by
// StatusName, so they have to stay contiguous from 0 and in this order.
enum DeviceType { kMicrophone = 0, kSpeaker = 1, kCallSpeaker = 2, kCamera = 3 };
// These go in the "type" field of a control event, and dvz_vchat_control compares its type
// argument with them.
enum Control { kControlCameraOn = 3, kControlAskVideo = 5, kControlAgreeVideo = 6, kControlBusy = 9 };
const uint32_t kDeviceStarted = 0x08;
const uint32_t kDeviceEnded = 0x10;
// Width and height must be even, because the colour planes of a frame are half as wide and half as
// high.
const int kFrameWidth = 320;
const int kFrameHeight = 240;
// One picture per tick at the most, so up to about ten a second.
const int kFrameIntervalMs = 100;
// The simulated peer picks up, refuses or is busy after this much ringing.
const char kPeerCallEntry[] = "vchat_peer";

// Atomic because the volume functions set and read these without the service's lock. The start
// value 255 is the largest an unsigned char can hold.
std::atomic<int> g_captureVolume {255};
std::atomic<int> g_playVolume {255};
std::atomic<bool> g_autoVolume {false};
std::atomic<bool> g_rotate {false};

// Digits of a 3 x 5 font, one row of three bits per entry (accounts are
// digit texts); anything else is drawn as a block.
const uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// One synthetic I420 picture: stripes that move with `tick`, tinted by the
// account, with the account written large across the middle, so that the
// own camera and the peer's picture are told apart at a glance.
void PaintFrame(std::string &frame, const QString &account, int tick)
{
    const int w = kFrameWidth, h = kFrameHeight;
    // 320 x 240 gives 76800 bytes of brightness and 19200 for each of the two colour planes,
    // 115200 in all. The frame thread passes the same string on each tick, so later calls find it
    // at its size. The pointer below is taken after this, as resizing can move the buffer.
    frame.resize(size_t(w * h * 3 / 2));
    auto *y = reinterpret_cast<uint8_t *>(&frame[0]);
    const uint32_t hash = uint32_t(qHash(account)) * 2654435761u; // near accounts, far tints
    // Diagonal bands 24 pixels wide. In row 0 at tick 0, columns 0 to 23 get 110 and columns 24 to
    // 47 get 150. A tick moves the pattern by 6 pixels, so it repeats after 8 ticks.
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            y[row * w + col] = uint8_t(((col + row + tick * 6) / 24 % 2) ? 150 : 110);
    const int scale = 8, glyphW = 3 * scale, gap = scale;
    // At most (320 - 8) / 32 = 9 characters fit; a longer account is cut after the ninth so that
    // no write leaves the row. An empty account draws none.
    const int count = qMin(int(account.size()), (w - 8) / (glyphW + gap));
    // The last glyph needs no gap after it, so one gap is added back before halving: five
    // characters take 152 pixels and start at (320 - 160 + 8) / 2 = 84. The top row is (240 - 40)
    // / 2 = 100.
    const int left = (w - count * (glyphW + gap) + gap) / 2, top = (h - 5 * scale) / 2;
    for (int i = 0; i < count; ++i) {
        const QChar c = account.at(i);
        for (int gy = 0; gy < 5; ++gy)
            for (int gx = 0; gx < 3; ++gx) {
                // The highest of the three bits is the left column: a row value of 6, binary 110,
                // lights columns 0 and 1 and leaves column 2 dark.
                const bool on = c.isDigit() ? (kDigits[c.digitValue()][gy] >> (2 - gx)) & 1 : true;
                if (!on)
                    continue;
                // Each lit font cell becomes a square of 8 x 8 bright pixels in the brightness
                // plane.
                for (int py = 0; py < scale; ++py)
                    for (int px = 0; px < scale; ++px)
                        y[(top + gy * scale + py) * w + left + i * (glyphW + gap) + gx * scale + px] = 235;
            }
    }
    // I420 stores the planes one after the other: full-size brightness, then U, then V, the latter
    // two 160 x 120 each.
    auto *u = y + w * h;
    auto *v = u + (w / 2) * (h / 2);
    // Each tint lies between 80 and 175, around the neutral 128, so the colour stays mild. U and V
    // use different bits of the hash, and one account keeps its tint from frame to frame.
    std::fill(u, u + (w / 2) * (h / 2), uint8_t(80 + (hash >> 24) % 96));
    std::fill(v, v + (w / 2) * (h / 2), uint8_t(80 + (hash >> 16) % 96));
}

// Synthetic frames on a thread of their own (as a media thread would send
// them): the own camera's while it runs, the peer's while a video call talks
// and the peer's camera is on.
class FrameSource
{
public:
    // Safe to call with the service's lock held: a stopped thread is never
    // waited for (it may itself be waiting for that lock); it notices its
    // generation has passed and ends after its current tick.
    void Start()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The camera and a talking call share one thread, so a second Start while it runs changes
        // nothing.
        if (m_running)
            return;
        m_running = true;
        // The number tells an old thread from the new one. After Start, Stop and Start it has gone
        // from 1 through 2 to 3, so the first thread, holding 1, still ends although m_running is
        // true again.
        const int generation = ++m_generation;
        // Detached because nobody joins it. The object must therefore outlive its threads, which
        // Frames() takes care of.
        std::thread([this, generation] { Run(generation); }).detach();
    }
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_running = false;
            // Makes the running thread's number stale. When nothing runs, this merely skips a
            // number.
            ++m_generation;
        }
        // Sent after the mutex is released, so the woken thread can take it at once and end
        // without sitting out its interval.
        m_wake.notify_all();
    }

private:
    // Call with m_mutex held; the wait in Run does so whenever it evaluates its condition.
    bool Current(int generation) const { return m_generation == generation; }

    void Run(int generation)
    {
        std::string own, peerFrame;
        int tick = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        // wait_for returns false when the interval passes with the generation still current, and
        // that draws a frame. It returns true once the generation is stale, which ends the loop.
        // The condition is also tested before waiting, so a Stop that came during drawing is not
        // missed.
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(kFrameIntervalMs),
            [this, generation] { return !Current(generation); })) {
            // The own mutex must be free before s.mutex is taken. Start and Stop are called with
            // s.mutex held and then take m_mutex, so holding both here in the opposite order could
            // deadlock.
            lock.unlock();
            ++tick;
            Server &s = Server::Get();
            QString self, peer;
            bool camera = false;
            {
                // Copies what the tick needs and lets go, so that painting does not hold up the
                // entry points.
                std::lock_guard<std::recursive_mutex> state(s.mutex);
                self = s.account;
                camera = s.vchat.value(QStringLiteral("device_status:3")).toBool();
                // The peer's picture needs a talking call in mode 2 and the peer's camera. A
                // missing peer_camera counts as on, so a call that starts as video shows the peer
                // without further events.
                if (s.vchat.value(QStringLiteral("talking")).toBool()
                    && s.vchat.value(QStringLiteral("mode")).toInt() == 2
                    && s.vchat.value(QStringLiteral("peer_camera")).toBool(true))
                    peer = s.vchat.value(QStringLiteral("peer")).toString();
            }
            const auto now = uint64_t(s.Now());
            if (camera) {
                PaintFrame(own, self, tick);
                // The buffer is painted over on the next tick, so a receiver that keeps the pixels
                // has to copy them.
                s.Fire<dvz_vchat_video_data_cb_func>("video_capture", now, own.data(), uint32_t(own.size()),
                    uint32_t(kFrameWidth), uint32_t(kFrameHeight), "{}");
            }
            if (!peer.isEmpty()) {
                // Doubling the tick moves the peer's stripes by 12 pixels where the own picture
                // moves by 6.
                PaintFrame(peerFrame, peer, tick * 2);
                const std::string json = ToText(QJsonObject {{QStringLiteral("account"), peer}});
                s.Fire<dvz_vchat_video_data_cb_func>("video_receive", now, peerFrame.data(),
                    uint32_t(peerFrame.size()), uint32_t(kFrameWidth), uint32_t(kFrameHeight), json.c_str());
            }
            // The wait in the loop condition needs the lock to be owned again, and the generation
            // may be read only under it.
            lock.lock();
        }
    }

    // Guards m_running and m_generation, and goes with m_wake.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Whether the thread of the latest generation is meant to be running; it stops a second one
    // from being started.
    bool m_running = false;
    int m_generation = 0;
};

FrameSource &Frames()
{
    // Allocated and never deleted, so a detached thread that is still in its last tick while the
    // process ends does not touch a destroyed mutex.
    static FrameSource *source = new FrameSource;
    return *source;
}

// All vchat events raised in this file go out through here, to the one callback set with
// dvz_vchat_set_cb_func. The JSON text lives until the call returns.
void FireVchat(Server &s, int type, qint64 channel, int code, const QJsonObject &json)
{
    const std::string text = ToText(json);
    s.Fire<dvz_vchat_cb_func>(
        "dvz_vchat_set_cb_func", type, static_cast<int64_t>(channel), code, text.c_str());
}

// toArray gives a copy, so the extended array has to be stored back. A list that does not exist
// yet starts empty. Callers hold s.mutex, since another change between reading and storing would
// be lost.
void AppendTo(Server &s, const char *list, const QJsonObject &entry)
{
    QJsonArray array = s.vchat.value(QLatin1String(list)).toArray();
    array.append(entry);
    s.vchat.insert(QLatin1String(list), array);
}

// Serves twice: as the key in s.vchat that says a device runs, and as the name of its status
// callback. The frame thread spells out device_status:3 for the camera, so the form must stay the
// same.
QString StatusName(int type)
{
    return QStringLiteral("device_status:") + QString::number(type);
}

// Gives 0 when there is no call. Queued steps compare it with the channel they were made for, to
// see whether their call still exists.
qint64 CurrentChannel(const Server &s)
{
    return s.vchat.value(QStringLiteral("channel_id")).toVariant().toLongLong();
}

// The call connects and the peer joins: frames of the peer follow in a video call.
void ConnectAndTalk(Server &s, qint64 channel)
{
    // Checked again although callers may have checked before: a callback fired in between can have
    // ended the call.
    if (CurrentChannel(s) != channel)
        return;
    FireVchat(s, kEventConnected, channel, kOk, {});
    // Talking is set before the member event, so a client that reacts to the peer's arrival finds
    // the call under way.
    SetTalking(s, true);
    FireVchat(s, kEventMember, channel, 0, {});
}

// What a seeded peer does with an invitation from the account, after ringing.
void PeerPicksUp(Server &s, const QString &peer, qint64 channel)
{
    // Read and copied now, so the peer acts as it was seeded when the call began.
    const QString behaviour = s.peers.value(peer).call;
    if (behaviour.isEmpty())
        return; // nobody answers: the caller's no-answer time-out ends it
    s.Post(kPeerCallEntry, [&s, peer, channel, behaviour] {
        // While it was ringing the caller may have hung up or begun another call. Then the channel
        // differs and this peer stays silent.
        if (CurrentChannel(s) != channel)
            return;
        // A busy peer leaves channel_id in place, so the call stays current until the client ends
        // it.
        if (behaviour == QLatin1String("busy")) {
            FireVchat(s, kEventControl, channel, kOk, QJsonObject {{QStringLiteral("type"), kControlBusy}});
        } else if (behaviour == QLatin1String("refuse")) {
            // The call is gone before the client hears of the refusal.
            s.vchat.remove(QStringLiteral("channel_id"));
            FireVchat(s, kEventPeerAnswer, channel, kOk, QJsonObject {{QStringLiteral("accept"), 0}});
        } else {
            // Any text other than busy and refuse counts as picking up. The answer comes first,
            // then the connection and the peer's arrival.
            FireVchat(s, kEventPeerAnswer, channel, kOk, QJsonObject {{QStringLiteral("accept"), 1}});
            ConnectAndTalk(s, channel);
        }
    });
}
} // namespace

namespace dvzsim {
void SetTalking(Server &s, bool talking)
{
    if (talking) {
        s.vchat.insert(QStringLiteral("talking"), true);
        Frames().Start();
        return;
    }
    // The own camera may still need the thread, so it is stopped only when the camera is off as
    // well. Ending a device makes the mirrored check on the talking flag.
    s.vchat.remove(QStringLiteral("talking"));
    if (!s.vchat.value(StatusName(kCamera)).toBool())
        Frames().Stop();
}

void PeerCallsIn(Server &s)
{
    for (auto it = s.peers.cbegin(); it != s.peers.cend(); ++it) {
        const int after = it.value().callsInMs;
        // Peers without a positive delay do not call, nor do those without an account entry.
        if (after <= 0 || !s.accounts.contains(it.key()))
            continue;
        // Copied because the iterator does not last until the delayed task runs.
        const QString peer = it.key();
        s.PostWhileLoggedIn("vchat_call_in", after, [&s, peer] {
            // When the account is already in a call at that moment, this invitation is dropped and
            // not tried again.
            if (CurrentChannel(s) != 0)
                return;
            const qint64 channel = s.NextServerId();
            s.vchat.insert(QStringLiteral("peer"), peer);
            // The ringing call is kept apart from channel_id, so CurrentChannel still gives 0
            // until the invitation is accepted.
            s.vchat.insert(QStringLiteral("invited_channel"), channel);
            // Mode 2 matches the type in the invitation and is what the frame thread requires for
            // the peer's picture.
            s.vchat.insert(QStringLiteral("mode"), 2);
            FireVchat(s, kEventInvitation, channel, kOk,
                QJsonObject {{QStringLiteral("uid"), peer}, {QStringLiteral("type"), 2}});
        });
    }
}
} // namespace dvzsim

extern "C" {

DVZ_EXPORT bool dvz_vchat_init(const char *)
{
    Server::Get().Record("dvz_vchat_init", {});
    return true;
}

DVZ_EXPORT void dvz_vchat_cleanup(const char *)
{
    Server::Get().Record("dvz_vchat_cleanup", {});
    // Stops the thread whatever the camera and talking flags say.
    Frames().Stop();
}

DVZ_EXPORT void dvz_vchat_set_cb_func(dvz_vchat_cb_func cb, const void *ud)
{
    Server::Get().Register("dvz_vchat_set_cb_func", reinterpret_cast<void *>(cb), ud);
}

DVZ_EXPORT void dvz_vchat_set_video_data_cb(
    bool capture, const char *, dvz_vchat_video_data_cb_func cb, const void *ud)
{
    // One callback per direction, under the names the frame thread and the vchat_frame injection
    // fire.
    Server::Get().Register(capture ? "video_capture" : "video_receive", reinterpret_cast<void *>(cb), ud);
}

DVZ_EXPORT bool dvz_vchat_start(
    int mode, const char *apns_text, const char *custom_info, const char *json, const void *)
{
    Server &s = Server::Get();
    // The client's JSON is the base and the explicit arguments are written over it, so a "mode"
    // inside the JSON cannot hide the real one in the record.
    QJsonObject args = ParseObject(json);
    args.insert(QStringLiteral("mode"), mode);
    args.insert(QStringLiteral("apns_text"), Str(apns_text));
    args.insert(QStringLiteral("custom_info"), Str(custom_info));
    s.Record("dvz_vchat_start", args);
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // The call is on record by now, but no event follows. The prepared result is not taken either,
    // so it stays for the next attempt.
    if (!s.loggedIn)
        return false;
    const int code = s.TakeResult("dvz_vchat_start");
    const QJsonArray uids = args.value(QStringLiteral("uids")).toArray();
    // A failure set by a test takes the local path below even when linked, so the relay never
    // hears of that call.
    if (s.linked && code == kOk) {
        // The relay gives the channel and rings the other person.
        const QString peer = uids.isEmpty() ? QString() : uids.first().toString();
        s.vchat.insert(QStringLiteral("peer"), peer);
        s.vchat.insert(QStringLiteral("mode"), mode);
        s.Post("dvz_vchat_start", [&s, mode, uids] {
            // The link can be gone by the time the task runs. The client then still gets its start
            // result, with channel 0.
            if (!s.linked) {
                FireVchat(s, kEventStartResult, 0, kSendFailed, {});
                return;
            }
            s.linked->Request(dvzlink::kVchatStart,
                {{QStringLiteral("mode"), mode}, {QStringLiteral("uids"), uids}},
                [&s](const QJsonObject &reply) {
                    const int result = reply.value(QLatin1String(dvzlink::kCode)).toInt();
                    const qint64 channel = reply.value(QStringLiteral("channel_id")).toVariant().toLongLong();
                    // Stored before the event, so a client that acts on the channel from within
                    // its callback finds the call current. A refused start leaves no channel
                    // behind.
                    if (result == kOk)
                        s.vchat.insert(QStringLiteral("channel_id"), channel);
                    FireVchat(s, kEventStartResult, channel, result, {});
                });
        });
        return true;
    }
    const qint64 channel = s.NextServerId();
    // Stored during the call, not in the task. If the client hangs up before the task runs, the
    // channel is gone again and the peer's queued answer finds no match.
    if (code == kOk) {
        s.vchat.insert(QStringLiteral("channel_id"), channel);
        s.vchat.insert(QStringLiteral("peer"), uids.isEmpty() ? QString() : uids.first().toString());
        s.vchat.insert(QStringLiteral("mode"), mode);
    }
    const QString peer = uids.isEmpty() ? QString() : uids.first().toString();
    s.Post("dvz_vchat_start", [&s, channel, code, peer] {
        // The client has to learn its channel number before the peer's answer refers to it, so the
        // peer is set going after this event.
        FireVchat(s, kEventStartResult, channel, code, {});
        if (code == kOk)
            PeerPicksUp(s, peer, channel);
    });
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
    // Kept in the call state as well, where dvz_test_query("vchat") shows the answers in the order
    // they were given.
    AppendTo(s, "acks", args);
    const int code = s.TakeResult("dvz_vchat_callee_ack");
    // Accepting makes the invited channel the current one right away, which ConnectAndTalk relies
    // on later. A refusal does not set it.
    if (accept && code == kOk)
        s.vchat.insert(QStringLiteral("channel_id"), static_cast<qint64>(channel_id));
    if (s.linked && code == kOk) {
        s.Post("dvz_vchat_callee_ack", [&s, channel_id, accept] {
            // Shared by the failed and the answered path. The reply handler captures it by value
            // because this local is gone when the reply arrives.
            const auto answered = [&s, channel_id, accept](int result) {
                FireVchat(s, kEventMyAnswer, channel_id, result, {{QStringLiteral("accept"), accept}});
            };
            if (!s.linked) {
                answered(kSendFailed);
                return;
            }
            s.linked->Request(dvzlink::kVchatAck,
                {{QStringLiteral("channel_id"), static_cast<qint64>(channel_id)},
                    {QStringLiteral("accept"), accept}},
                [answered](const QJsonObject &reply) {
                    answered(reply.value(QLatin1String(dvzlink::kCode)).toInt());
                });
        });
        return true;
    }
    s.Post("dvz_vchat_callee_ack", [&s, channel_id, accept, code] {
        QJsonObject answer;
        answer.insert(QStringLiteral("accept"), accept);
        // The client's own answer is confirmed before the call connects. With a caller who is not
        // seeded it ends here, and a test injects what follows.
        FireVchat(s, kEventMyAnswer, channel_id, code, answer);
        // A seeded caller that rang this account talks once it is answered.
        if (accept && code == kOk && s.peers.contains(s.vchat.value(QStringLiteral("peer")).toString()))
            ConnectAndTalk(s, channel_id);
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
    // A control has no reply, so it is sent directly and the seeded peer below is left out.
    if (s.linked) {
        s.linked->Notify(dvzlink::kVchatControl,
            {{QStringLiteral("channel_id"), static_cast<qint64>(channel_id)},
                {QStringLiteral("type"), type}});
        return true;
    }
    // A seeded peer in the call agrees to turn to video and opens its camera.
    const QString peer = s.vchat.value(QStringLiteral("peer")).toString();
    // Three things are needed: the request for video, a call that already talks, and a peer seeded
    // with a call behaviour. Otherwise the request is recorded and nothing answers.
    if (type == kControlAskVideo && s.vchat.value(QStringLiteral("talking")).toBool()
        && !s.peers.value(peer).call.isEmpty()) {
        s.Post(kPeerCallEntry, [&s, channel_id] {
            if (CurrentChannel(s) != channel_id)
                return;
            // No Start is needed, as the talking call keeps the frame thread running; it picks up
            // the new mode and the peer's camera on its next tick.
            s.vchat.insert(QStringLiteral("mode"), 2);
            s.vchat.insert(QStringLiteral("peer_camera"), true);
            FireVchat(s, kEventControl, channel_id, kOk,
                QJsonObject {{QStringLiteral("type"), kControlAgreeVideo}});
            FireVchat(
                s, kEventControl, channel_id, kOk, QJsonObject {{QStringLiteral("type"), kControlCameraOn}});
        });
    }
    return true;
}

DVZ_EXPORT void dvz_vchat_set_talking_mode(int mode, const char *)
{
    Server &s = Server::Get();
    QJsonObject args;
    args.insert(QStringLiteral("mode"), mode);
    s.Record("dvz_vchat_set_talking_mode", args);
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // The frame thread reads the mode on each tick, so leaving mode 2 ends the peer's pictures
    // without stopping the thread.
    s.vchat.insert(QStringLiteral("mode"), mode);
}

DVZ_EXPORT void dvz_vchat_end(const char *json)
{
    Server &s = Server::Get();
    s.Record("dvz_vchat_end", ParseObject(json));
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (s.linked) {
        // The other side hears the hang-up (or, while it rings, the end of the ringing).
        // It goes after what the client asked before on the SDK's thread: a window
        // that refuses as it closes answers first and hangs up next.
        const QJsonValue channel = s.vchat.contains(QStringLiteral("channel_id"))
            ? s.vchat.value(QStringLiteral("channel_id"))
            : s.vchat.value(QStringLiteral("invited_channel"));
        // Built before the state below is cleared, because the task runs later and would find no
        // channel.
        const QJsonObject end {{QStringLiteral("channel_id"), channel},
            {QStringLiteral("session_id"), ParseObject(json).value(QStringLiteral("session_id"))}};
        s.Post("dvz_vchat_end", [&s, end] {
            if (s.linked)
                s.linked->Notify(dvzlink::kVchatEnd, end);
        });
        s.vchat.remove(QStringLiteral("invited_channel"));
    }
    // With the channel gone, peer steps still queued for this call fail their check and do
    // nothing.
    s.vchat.remove(QStringLiteral("channel_id"));
    s.vchat.remove(QStringLiteral("peer"));
    // Removed rather than set to false, so that the next call starts with the default of a camera
    // that is on.
    s.vchat.remove(QStringLiteral("peer_camera"));
    SetTalking(s, false);
}

DVZ_EXPORT void dvz_vchat_enum_device_devpath(
    int type, const char *, dvz_vchat_enum_device_cb_func cb, const void *ud)
{
    static const char *const names[] = {"模拟麦克风", "模拟扬声器", "模拟通话扬声器", "模拟摄像头"};
    QJsonArray devices;
    Server &s = Server::Get();
    // Both speaker types read one injected list, as the vchat_devices event stores it.
    const QString set = QStringLiteral("devices:%1").arg(type == kCallSpeaker ? int(kSpeaker) : type);
    bool listed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        listed = s.vchat.contains(set);
        devices = s.vchat.value(set).toArray();
    }
    // The range check keeps the index into names valid: type 7 gets no device. A list that was
    // injected is taken as it is, even when empty.
    if (!listed && type >= kMicrophone && type <= kCamera) {
        QJsonObject device;
        device.insert(QStringLiteral("path"), QStringLiteral("sim-device-%1").arg(type));
        device.insert(QStringLiteral("name"), QString::fromUtf8(names[type]));
        devices.append(device);
    }
    // Called on the caller's thread before this function returns, and after the lock is released.
    // The first argument is false when there is no device.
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
    // Copied because the caller's pointer need not last until the task runs; null becomes an empty
    // path.
    const std::string path = device_path ? device_path : "";
    s.Post("dvz_vchat_start_device", [&s, type, path, cb, ud, code] {
        const bool ok = code == kOk;
        // The answer to the request comes before the status event. On a failure it is the only
        // thing the client hears.
        if (cb)
            cb(type, ok, ud);
        if (!ok)
            return;
        // Set before the frame thread starts, so that its first tick already finds the camera on.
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
    s.Post("dvz_vchat_end_device", [&s, type] {
        s.vchat.remove(StatusName(type));
        // A talking call may still need the thread for the peer's picture, so ending the camera
        // does not stop it then.
        if (type == kCamera && !s.vchat.value(QStringLiteral("talking")).toBool())
            Frames().Stop();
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
    // Registering null under the same name takes the callback away; there is no separate removal.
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
    // An empty or unwritable path is reported by the return value alone, without callback or
    // event. Opening for writing also empties a file that was there.
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly))
        return false;
    file.write("dvz-sim-recording");
    file.close();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.vchat.insert(QStringLiteral("recording"), path);
    // Captured now, so the event names the call that was being recorded even if it ends before the
    // task runs; 0 without a call.
    const qint64 channel = s.vchat.value(QStringLiteral("channel_id")).toVariant().toLongLong();
    s.Post("dvz_vchat_start_record", [&s, path, channel, cb, ud] {
        const std::string file = Std(path);
        // The callback of this request comes first and the general recording event second;
        // stopping keeps the same order.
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
    // take removes the path as it reads it, so a second stop finds none and returns false.
    const QString path = s.vchat.take(QStringLiteral("recording")).toString();
    if (path.isEmpty())
        return false;
    const qint64 channel = s.vchat.value(QStringLiteral("channel_id")).toVariant().toLongLong();
    s.Post("dvz_vchat_stop_record", [&s, path, channel, cb, ud] {
        const std::string file = Std(path);
        if (cb)
            cb(true, kOk, file.c_str(), s.Now(), ud);
        QJsonObject event;
        event.insert(QStringLiteral("mp4_close"),
            QJsonObject {{QStringLiteral("status"), 0}, {QStringLiteral("mp4_file"), path},
                {QStringLiteral("time"), s.Now()}});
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
// Each line defines a function that registers its callback under the function's own name, since
// the macro turns the name into text. The rts injections fire exactly these names, so renaming one
// side alone would cut the connection.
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
    const QString info = Str(custom_info);
    s.Post("dvz_rts_start", [&s, type, peer, info, cb, ud, set] {
        // The relay is asked only when no failure was set and the account is logged in; the
        // remaining cases are settled locally below.
        if (s.linked && set == kOk && s.loggedIn) {
            s.linked->Request(dvzlink::kRtsStart,
                {{QStringLiteral("type"), type}, {QStringLiteral("uid"), peer},
                    {QStringLiteral("custom_info"), info}},
                [&s, type, peer, cb, ud](const QJsonObject &reply) {
                    int code = reply.value(QLatin1String(dvzlink::kCode)).toInt();
                    const QString session
                        = code == kOk ? reply.value(QStringLiteral("session_id")).toString() : QString();
                    // The session is entered before the callback, so the client can use the id at
                    // once. A relay that does not answer in time is reported as kNotLoggedIn, and
                    // for each failure the session id is empty.
                    if (code == kOk)
                        s.rts.insert(session,
                            QJsonObject {{QStringLiteral("peer"), peer}, {QStringLiteral("type"), type}});
                    else if (code == kTimeout)
                        code = kNotLoggedIn;
                    if (cb) {
                        const std::string id = Std(session);
                        const std::string who = Std(peer);
                        cb(code, id.c_str(), type, who.c_str(), ud);
                    }
                });
            return;
        }
        // A set failure wins over the missing login: that code is reported even when logged out.
        // Without one, a logged-out account gets kNotLoggedIn.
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
        // Comes after the callback, so the client knows the session id before the peer acts in it.
        if (code == kOk)
            PeerJoinsWhiteboard(s, session, peer, type);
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
    s.Post("dvz_rts_ack", [&s, cb, ud, code, session, channel_type, accept] {
        // Holds copies of all it needs, as it can run long after the call, when the relay replies.
        const auto answer = [cb, ud, session, channel_type, accept](int result) {
            if (cb)
                cb(result, session.c_str(), channel_type, accept, ud);
        };
        if (s.linked && code == kOk) {
            s.linked->Request(dvzlink::kRtsAck,
                {{QStringLiteral("session_id"), QString::fromStdString(session)},
                    {QStringLiteral("channel_type"), channel_type}, {QStringLiteral("accept"), accept}},
                [answer](const QJsonObject &reply) {
                    answer(reply.value(QLatin1String(dvzlink::kCode)).toInt());
                });
            return;
        }
        // Without a relay, or with a set failure, the result is reported straight away.
        answer(code);
    });
}

DVZ_EXPORT void dvz_rts_control(const char *session_id, const char *info, const char *)
{
    QJsonObject args;
    args.insert(QStringLiteral("session_id"), Str(session_id));
    args.insert(QStringLiteral("info"), Str(info));
    Server &s = Server::Get();
    s.Record("dvz_rts_control", args);
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // There is no callback: without a link the call is just recorded.
    if (s.linked)
        s.linked->Notify(dvzlink::kRtsControl, args);
}

DVZ_EXPORT void dvz_rts_hangup(const char *session_id, const char *)
{
    Server &s = Server::Get();
    QJsonObject args;
    args.insert(QStringLiteral("session_id"), Str(session_id));
    s.Record("dvz_rts_hangup", args);
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (s.linked)
        s.linked->Notify(dvzlink::kRtsHangup, args);
    // The session is dropped here without waiting for the other side, whether linked or not.
    s.rts.remove(Str(session_id));
}

DVZ_EXPORT void dvz_rts_send_data(
    const char *session_id, int channel_type, const char *data, int size, const char *uid)
{
    QJsonObject args;
    args.insert(QStringLiteral("session_id"), Str(session_id));
    args.insert(QStringLiteral("channel_type"), channel_type);
    // The data is decoded as UTF-8 by its given size, so it need not end in a zero byte. Null
    // becomes empty text.
    args.insert(QStringLiteral("data"), data ? kitbase::UTF8ToQString(data, int(size)) : QString());
    args.insert(QStringLiteral("uid"), Str(uid));
    Server &s = Server::Get();
    s.Record("dvz_rts_send_data", args);
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (s.linked) {
        // Removed after recording, so a test still sees the uid while the relay gets the session,
        // channel type and data.
        args.remove(QStringLiteral("uid"));
        s.linked->Notify(dvzlink::kRtsData, args);
    }
}

} // extern "C"
