// The functions the SDK's audio module calls with its results (registered by
// AudioManager::Init). Each logs the result, copies its texts and posts the
// handling to the GUI thread; nothing else runs on the module's thread.
//
// Threads: called on the module's own thread.
#pragma once

namespace dvz_comp {

void OnPlayAudioCallback(int code, const char *filePath, const char *sid, const char *cid);
void OnStopAudioCallback(int code, const char *filePath, const char *sid, const char *cid);
void OnStartCaptureCallback(int code);
void OnStopCaptureCallback(int code, const char *sid, const char *cid, const char *filePath,
    const char *fileExt, int fileSize, int duration);
void OnCancelCaptureCallback(int code);
void OnEnumCaptureDeviceCallback(int code, const char *devices);

} // namespace dvz_comp
