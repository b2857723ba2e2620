// The stand-in of the SDK's voice-message module: playing lasts as long as
// the file would (or as a test sets), capturing writes a short AMR file into
// the user's audio folder. Callbacks come from the module's own thread, in order.
//
// Threads: entries on any thread; the state is guarded by g_mutex, which is
// never held while a callback runs.
#include <platform/sdk/api/dvzapi.h>
#include <platform/sdk/simcore/sdkthread.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <mutex>
#include <string>

namespace {
const int kOk = 200;
const int kNoFile = 404;
const int kBusy = 403;
// Used both ways, so a captured file plays for about as long as it was recorded: 3000 ms writes
// 4800 bytes plus the 6 of the header, and 4806 * 1000 / 1600 gives 3003 ms.
const qint64 kAmrBytesPerSecond = 1600; // 12.2 kbit/s frames
const char kAmrHeader[] = "#!AMR\n";

struct State
{
    std::string userDir;
    bool initialised = false;
    dvz_audio_play_cb_func startPlay = nullptr;
    dvz_audio_play_cb_func stopPlay = nullptr;
    dvz_audio_code_cb_func startCapture = nullptr;
    dvz_audio_stop_capture_cb_func stopCapture = nullptr;
    dvz_audio_code_cb_func cancelCapture = nullptr;
    dvz_audio_enum_device_cb_func enumDevices = nullptr;
    // Result codes set by a test, by entry name; each is used up by the next call of that entry
    // that gets as far as asking for it.
    std::map<std::string, int> nextResult;
    // Negative means the length follows from the file size; 0 is a real value and ends playback at
    // once.
    int playMs = -1;
    uint64_t playing = 0; // generation of the running playback, 0 when none
    // Last number handed out. It is incremented before use, so a running playback is never 0.
    uint64_t generation = 0;
    std::string playPath, playSid, playCid;
    bool capturing = false;
    std::string captureSid, captureCid;
    qint64 captureStarted = 0;
};

std::mutex g_mutex;

State &S()
{
    // Allocated and never deleted, so a job still running on the module's thread at process exit
    // does not meet a destroyed object.
    static State *state = new State;
    return *state;
}

dvzsim::SdkThread &Thread()
{
    static dvzsim::SdkThread *thread = new dvzsim::SdkThread;
    return *thread;
}

// Takes no lock itself: the caller must hold g_mutex, which is not recursive.
int TakeResult(const char *entry)
{
    auto it = S().nextResult.find(entry);
    if (it == S().nextResult.end())
        return kOk;
    const int code = it->second;
    S().nextResult.erase(it);
    return code;
}

// Runs on the module's thread. The callback is looked up when the job runs, not when it is posted,
// and called after the lock is released, so it may call back into this module.
void FireStopPlay(int code, const std::string &path, const std::string &sid, const std::string &cid)
{
    dvz_audio_play_cb_func cb;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        cb = S().stopPlay;
    }
    if (cb)
        cb(code, path.c_str(), sid.c_str(), cid.c_str());
}
} // namespace

extern "C" {

// The folder is kept with a trailing slash, since paths are built by plain appending: "/data/u"
// becomes "/data/u/". A null or empty folder gives false and leaves the module uninitialised, even
// after an earlier success.
DVZ_EXPORT bool dvz_audio_init_module(const char *user_data_dir)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    S().userDir = user_data_dir ? user_data_dir : "";
    if (!S().userDir.empty() && S().userDir.back() != '/')
        S().userDir += '/';
    S().initialised = !S().userDir.empty();
    return S().initialised;
}

// Each registration replaces the former callback; null removes it, as the jobs test the pointer
// before calling.
#define DVZ_AUDIO_REG(name, field, type)                                                                     \
    DVZ_EXPORT bool name(type cb)                                                                            \
    {                                                                                                        \
        std::lock_guard<std::mutex> lock(g_mutex);                                                           \
        S().field = cb;                                                                                      \
        return true;                                                                                         \
    }
DVZ_AUDIO_REG(dvz_audio_reg_start_play_cb, startPlay, dvz_audio_play_cb_func)
DVZ_AUDIO_REG(dvz_audio_reg_stop_play_cb, stopPlay, dvz_audio_play_cb_func)
DVZ_AUDIO_REG(dvz_audio_reg_start_capture_cb, startCapture, dvz_audio_code_cb_func)
DVZ_AUDIO_REG(dvz_audio_reg_stop_capture_cb, stopCapture, dvz_audio_stop_capture_cb_func)
DVZ_AUDIO_REG(dvz_audio_reg_cancel_audio_cb, cancelCapture, dvz_audio_code_cb_func)
DVZ_AUDIO_REG(dvz_audio_reg_enum_capture_device_cb, enumDevices, dvz_audio_enum_device_cb_func)
#undef DVZ_AUDIO_REG

DVZ_EXPORT bool dvz_audio_play_audio(const char *file_path, const char *sid, const char *cid, int)
{
    // Held to the end, so the stop of the old playback, the start of the new one and its delayed
    // end are posted without another entry's jobs in between.
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!S().initialised || !file_path)
        return false;
    const std::string path = file_path, s = sid ? sid : "", c = cid ? cid : "";
    const qint64 size = QFileInfo(QString::fromUtf8(file_path)).size();
    // Taken before the file is looked at, so a code set by a test wins over kNoFile and is used up
    // even when the file is missing or empty.
    int code = TakeResult("dvz_audio_play_audio");
    if (code == kOk && size <= 0)
        code = kNoFile;
    // A new playback ends the one still running.
    const uint64_t previous = S().playing;
    const std::string oldPath = S().playPath, oldSid = S().playSid, oldCid = S().playCid;
    if (previous)
        Thread().Post([oldPath, oldSid, oldCid] { FireStopPlay(kOk, oldPath, oldSid, oldCid); });
    // A failed start stores 0: the old playback has ended all the same, and nothing is running
    // afterwards.
    const uint64_t generation = code == kOk ? ++S().generation : 0;
    S().playing = generation;
    S().playPath = path;
    S().playSid = s;
    S().playCid = c;
    dvz_audio_play_cb_func start = S().startPlay;
    Thread().Post([start, code, path, s, c] {
        if (start)
            start(code, path.c_str(), s.c_str(), c.c_str());
    });
    // The failure was reported through the start callback; true only says that the request was
    // taken. No stop callback follows a start that failed.
    if (code != kOk)
        return true;
    const int ms = S().playMs >= 0 ? S().playMs : int(size * 1000 / kAmrBytesPerSecond);
    Thread().Post(
        [generation, path, s, c] {
            {
                std::lock_guard<std::mutex> lock(g_mutex);
                // The delayed end cannot be withdrawn by a stop or a new playback, so it checks
                // its number. If playback 1 was replaced by 2, the job of 1 finds 2 here and
                // leaves it alone.
                if (S().playing != generation)
                    return; // stopped or replaced meanwhile
                S().playing = 0;
            }
            FireStopPlay(kOk, path, s, c);
        },
        ms);
    return true;
}

DVZ_EXPORT bool dvz_audio_stop_play_audio(void)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!S().playing)
        return false;
    // Cleared before the stop is posted, so the delayed end no longer matches and the stop
    // callback comes once.
    S().playing = 0;
    const std::string path = S().playPath, s = S().playSid, c = S().playCid;
    Thread().Post([path, s, c] { FireStopPlay(kOk, path, s, c); });
    return true;
}

DVZ_EXPORT bool dvz_audio_start_capture(const char *sid, const char *cid, int, int, int, const char *)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!S().initialised)
        return false;
    int code = TakeResult("dvz_audio_start_capture");
    // A second start is answered with kBusy through the callback and leaves the ids and start time
    // of the running capture untouched.
    if (code == kOk && S().capturing)
        code = kBusy;
    if (code == kOk) {
        S().capturing = true;
        S().captureSid = sid ? sid : "";
        S().captureCid = cid ? cid : "";
        S().captureStarted = QDateTime::currentMSecsSinceEpoch();
    }
    dvz_audio_code_cb_func cb = S().startCapture;
    Thread().Post([cb, code] {
        if (cb)
            cb(code);
    });
    return true;
}

DVZ_EXPORT bool dvz_audio_stop_capture(void)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!S().capturing)
        return false;
    S().capturing = false;
    const std::string sid = S().captureSid, cid = S().captureCid;
    const QString folder = QString::fromStdString(S().userDir) + QStringLiteral("audio/");
    QDir().mkpath(folder);
    const QString path = folder + QString::fromStdString(cid) + QStringLiteral(".amr");
    // At least one second, however short the capture: stopping after 300 ms reports 1000 ms and
    // writes 1600 bytes after the header.
    const int duration = int(qMax<qint64>(1000, QDateTime::currentMSecsSinceEpoch() - S().captureStarted));
    int code = TakeResult("dvz_audio_stop_capture");
    QFile file(path);
    // A code set by a test skips the writing, yet the callback still gets the path that would have
    // been used.
    if (code == kOk && file.open(QIODevice::WriteOnly)) {
        file.write(kAmrHeader);
        file.write(QByteArray(int(kAmrBytesPerSecond * duration / 1000), char(0x3c)));
        file.close();
    } else if (code == kOk) {
        code = kNoFile;
    }
    // Read after the file is closed, so buffered bytes are counted; 0 when there is no file.
    const int size = int(QFileInfo(path).size());
    const std::string filePath = path.toStdString();
    dvz_audio_stop_capture_cb_func cb = S().stopCapture;
    Thread().Post([cb, code, sid, cid, filePath, size, duration] {
        if (cb)
            cb(code, sid.c_str(), cid.c_str(), filePath.c_str(), ".amr", size, duration);
    });
    return true;
}

// Writes no file and fires no stop-capture callback. With no capture running it still returns
// true, and the callback gets kNoFile.
DVZ_EXPORT bool dvz_audio_cancel_audio(const char *)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const bool was = S().capturing;
    S().capturing = false;
    dvz_audio_code_cb_func cb = S().cancelCapture;
    Thread().Post([cb, was] {
        if (cb)
            cb(was ? kOk : kNoFile);
    });
    return true;
}

DVZ_EXPORT bool dvz_audio_enum_capture_device(void)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const int code = TakeResult("dvz_audio_enum_capture_device");
    dvz_audio_enum_device_cb_func cb = S().enumDevices;
    Thread().Post([cb, code] {
        if (cb)
            cb(code, code == kOk ? "[{\"name\":\"模拟麦克风\"}]" : nullptr);
    });
    return true;
}

DVZ_EXPORT void dvz_test_audio_reset(void)
{
    // The queue is cleared before the state is replaced: the numbering restarts at 0, so an old
    // delayed end could otherwise match the first playback after the reset.
    Thread().Clear();
    std::lock_guard<std::mutex> lock(g_mutex);
    S() = State();
}

// Setting a code twice for one entry keeps the later one. A null name is stored under the empty
// string, which no entry asks for.
DVZ_EXPORT void dvz_test_audio_set_next_result(const char *entry, int code)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    S().nextResult[entry ? entry : ""] = code;
}

DVZ_EXPORT void dvz_test_audio_set_play_ms(int play_ms)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    S().playMs = play_ms;
}

DVZ_EXPORT bool dvz_test_audio_flush(int timeout_ms)
{
    // Called without g_mutex, because queued jobs such as the end of a playback take it and could
    // not finish while it was held here.
    return Thread().Flush(timeout_ms);
}

} // extern "C"
