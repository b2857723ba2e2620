/*
 * Ties the chat kit's upload calls to the upload worker and routes the worker's reports back.
 * Upload files the progress closure in a static table and passes on only its number; Progress
 * looks that number up, while the end of an upload arrives by client id, so Ended searches the
 * entries instead. Install has to run before the kit can upload through here, and Uninstall undoes
 * it.
 */
#include <app/imhost/callback/upload/host_upload_bridge.h>

#include <app/imhost/imsdk/session_window_helper.h>
#include <data/documents/cuploader.h>
#include <data/im/hostcallbacks.h>

#include <QMetaObject>

#include <map>

namespace dvz_comp {

namespace {

    struct PendingUpload
    {
        // Kept because the end signal brings only a client id, and Finished needs the session to
        // report a failure.
        std::string sessionId;
        std::string clientId;
        dvz_ui::HostCallbacks::UploadProgress progress;
    };

    struct BridgeState
    {
        std::map<uintptr_t, PendingUpload> pending;
        // Only grows, and Uninstall leaves it alone, so a late report under an old key cannot hit
        // a closure stored after a new Install.
        uintptr_t lastKey = 0;
        QMetaObject::Connection ended;
    };

    BridgeState &State()
    {
        static BridgeState state;
        return state;
    }

} // namespace

void HostUploadBridge::Install()
{
    dvz_ui::HostCallbacks &callbacks = dvz_ui::HostCallbacks::Get();
    callbacks.uploadFiles = &HostUploadBridge::Upload;
    callbacks.checkUploadFile = [](const std::string &path) { return onImCheckUploadFile(path); };
    CUpLoader::setSendUploadedFunction(
        [](const std::string &sessionId, const std::string &arcIds, const std::string &uploadKey) {
            CSessionWindowHelper::SendUploadedFile(sessionId, arcIds, uploadKey);
        });
    CUpLoader::setProgressFunction(
        [](qint64 sent, qint64 total, quintptr key) { HostUploadBridge::Progress(sent, total, key); });
    BridgeState &state = State();
    // Makes a repeated Install harmless: without it the older connection would stay live with no
    // handle left to remove it.
    QObject::disconnect(state.ended);
    state.ended = QObject::connect(CUpLoader::instance(), &CUpLoader::signal_uploadended,
        [](const QString &key, bool ok) { HostUploadBridge::Finished(key.toStdString(), ok); });
}

void HostUploadBridge::Uninstall()
{
    dvz_ui::HostCallbacks &callbacks = dvz_ui::HostCallbacks::Get();
    callbacks.uploadFiles = nullptr;
    callbacks.checkUploadFile = nullptr;
    CUpLoader::setSendUploadedFunction(nullptr);
    CUpLoader::setProgressFunction(nullptr);
    BridgeState &state = State();
    QObject::disconnect(state.ended);
    state.pending.clear();
}

void HostUploadBridge::Upload(const std::string &sessionId, const std::string &clientId,
    const std::string &path, dvz_ui::HostCallbacks::UploadProgress progress)
{
    BridgeState &state = State();
    // A new upload under the same client id (sent again) replaces the
    // first's closure; a cancel (no closure) ends it.
    Ended(clientId);
    uintptr_t key = 0;
    if (progress) {
        // Incremented before use, so the first key is 1 and 0 stays free to mean "no closure".
        key = ++state.lastKey;
        // Stored after Ended, which would erase it for its client id, and before the host call, so
        // that progress reported during that call already finds it.
        state.pending[key] = PendingUpload {sessionId, clientId, std::move(progress)};
    }
    onImUploadFiles(sessionId, clientId, path, intptr_t(key));
}

void HostUploadBridge::Progress(int64_t sent, int64_t total, uintptr_t key)
{
    const BridgeState &state = State();
    const auto found = state.pending.find(key);
    if (found == state.pending.end())
        return;
    CSessionWindowHelper::UpdateUploadProgress(sent, total, found->second.progress);
}

std::string HostUploadBridge::Ended(const std::string &clientId)
{
    std::string sessionId;
    auto &pending = State().pending;
    // The table is ordered by key, so the whole of it is searched; erase returns the next valid
    // iterator.
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->second.clientId == clientId) {
            sessionId = it->second.sessionId;
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    return sessionId;
}

void HostUploadBridge::Finished(const std::string &clientId, bool ok)
{
    // After a success only the closure goes here; the document ids travel through the send hook
    // set in Install.
    const std::string sessionId = Ended(clientId);
    // A failed upload the chat still waits for (a cancel has dropped its
    // closure already) is reported without documents: the chat shows it
    // failed instead of sending on for ever.
    if (!ok && !sessionId.empty())
        CSessionWindowHelper::SendUploadedFile(sessionId, std::string(), clientId);
}

size_t HostUploadBridge::PendingCount()
{
    return State().pending.size();
}

} // namespace dvz_comp
