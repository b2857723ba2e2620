/*
 * Carries results from the audio module's thread to AudioManager on the GUI thread. Each callback
 * turns its C strings into owned copies, logs, and posts a closure that calls the matching
 * On...Result method. Capture and device results are bound to the manager through a weak callback,
 * while play results look the manager up when they run.
 */
#include <im/callback/audio/audio_callback.h>

#include <app/imhost/imframe/util/post_task_to_ui.h>
#include <im/callback/audio/audio_manager.h>
#include <platform/kitbase/logger.h>

#include <memory>
#include <string>

namespace dvz_comp {

namespace {

    // A null pointer becomes an empty string, since building a std::string from null is undefined;
    // the manager drops play and stop results with an empty id.
    std::string Text(const char *text)
    {
        return text ? std::string(text) : std::string();
    }

    // Runs on the GUI thread while the manager lives.
    void PostToManager(std::function<void(AudioManager *)> work)
    {
        AudioManager *manager = AudioManager::GetInstance();
        // The weak callback ties the work to the manager's weak flag, which AudioManager::Reset
        // resets so that results of the last session do not reach the next one.
        PostTaskToUi(manager->ToWeakCallback([manager, work] { work(manager); }));
    }

} // namespace

// The play results carry only their copied values: the windows they reach
// are looked up when they run.
void OnPlayAudioCallback(int code, const char *, const char *sid, const char *cid)
{
    const std::string s = Text(sid);
    const std::string c = Text(cid);
    KITLOG_PRO("OnPlayAudioCallback: sid={0} cid={1} code={2}") << s << c << code;
    PostTaskToUi([code, s, c] { AudioManager::GetInstance()->OnPlayAudioResult(code, s, c); });
}

void OnStopAudioCallback(int code, const char *, const char *sid, const char *cid)
{
    const std::string s = Text(sid);
    const std::string c = Text(cid);
    KITLOG_APP("OnStopAudioCallback: sid={0} cid={1} code={2}") << s << c << code;
    PostTaskToUi([code, s, c] { AudioManager::GetInstance()->OnStopAudioResult(code, s, c); });
}

void OnStartCaptureCallback(int code)
{
    KITLOG_APP("OnStartCaptureCallback: code={0}") << code;
    PostToManager([code](AudioManager *manager) { manager->OnStartCaptureResult(code); });
}

void OnStopCaptureCallback(int code, const char *sid, const char *cid, const char *filePath,
    const char *fileExt, int fileSize, int duration)
{
    const std::string s = Text(sid), c = Text(cid), path = Text(filePath), ext = Text(fileExt);
    KITLOG_APP("OnStopCaptureCallback: sid={0} cid={1} code={2} file={3}") << s << c << code << path;
    // Captures by value: the closure runs after this function has returned, so it must hold the
    // copied strings and not the raw pointers.
    PostToManager([=](AudioManager *manager) {
        manager->OnStopCaptureResult(code, s, c, path, ext, fileSize, duration);
    });
}

void OnCancelCaptureCallback(int code)
{
    KITLOG_APP("OnCancelCaptureCallback: code={0}") << code;
    PostToManager([code](AudioManager *manager) { manager->OnCancelCaptureResult(code); });
}

void OnEnumCaptureDeviceCallback(int code, const char *devices)
{
    KITLOG_PRO("OnEnumCaptureDeviceCallback: code={0}") << code;
    // Keeps "no list" (null) apart from an empty list, and keeps the text alive until the posted
    // work has run.
    const std::shared_ptr<const std::string> list
        = devices ? std::make_shared<const std::string>(devices) : nullptr;
    PostToManager(
        [code, list](AudioManager *manager) { manager->OnEnumCaptureDeviceResult(code, list.get()); });
}

} // namespace dvz_comp
