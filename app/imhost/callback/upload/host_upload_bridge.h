// The chat kit's own files reach the host's upload worker here: the kit hands
// an upload with a progress closure, the worker keeps a plain number per
// upload and reports the stored document's ids back. The worker is given a
// key into this bridge's table of closures, never the closure's address, so
// a report that arrives after its upload has ended finds nothing and is
// dropped, and every closure is freed when its upload ends.
//
// GUI thread only (the worker's replies and the kit's calls both arrive there).
#pragma once

#include <app/imhost/imsdk/host_callbacks.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace dvz_comp {

class HostUploadBridge
{
public:
    // Installs the kit's upload and file-check callbacks and the upload
    // worker's two hooks (the finished upload and its progress).
    static void Install();
    // Takes everything out again and forgets the closures (tests).
    static void Uninstall();

    // What Install puts in the kit's upload callback: keeps the closure and
    // hands the upload to the host under its key (0 without a closure, which
    // asks the worker to cancel the upload of that client id).
    static void Upload(const std::string &sessionId, const std::string &clientId, const std::string &path,
        dvz_ui::HostCallbacks::UploadProgress progress);
    // The worker's progress hook: the closure kept under the key, if any.
    static void Progress(int64_t sent, int64_t total, uintptr_t key);
    // An upload has ended (sent, failed or cancelled): its closures go. The
    // session of the dropped closure, empty when none was kept.
    static std::string Ended(const std::string &clientId);
    // The worker's end of an upload: Ended, and a failure the chat still
    // waits for is handed to it as an upload without documents.
    static void Finished(const std::string &clientId, bool ok);

    static size_t PendingCount();
};

} // namespace dvz_comp
