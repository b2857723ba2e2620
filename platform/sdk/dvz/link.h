// Link: the stand-in's WebSocket to the IM relay of the local service, and
// the HTTP transfers of message files, on a thread of their own with its own
// Qt event loop (the SDK thread never waits for the network).
//
// It only carries: frames out (Send) and in, the opening and the closing of
// the connection, uploads and downloads. What it hears is handed to `post`,
// which runs it on the SDK thread in the order heard; the linked mode
// (linked.h) decides what it means.
//
// Threads: the public calls from any thread (they queue work for the link's
// thread and return at once); the destructor from any thread but the link's,
// and it waits for that thread to end. A Qt application object must exist
// while it runs.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QThread;

namespace dvzsim {

class LinkWorker;

class Link
{
public:
    using Task = std::function<void()>;
    struct Handlers
    {
        std::function<void()> opened;
        std::function<void(const QJsonObject &frame)> frame;
        std::function<void(const QString &why)> closed;
        // A request sent with a time-out had no reply in time (its "req").
        std::function<void(int req)> timedOut;
    };

    // post: runs a task on the SDK thread; the handlers run through it.
    Link(const QUrl &url, std::function<void(Task)> post, Handlers handlers);
    ~Link();
    Link(const Link &) = delete;
    Link &operator=(const Link &) = delete;

    // Connects (again), delayMs from now: "opened", or "closed" when it cannot.
    void Open(int delayMs = 0);
    // Ends the connection; "closed" follows when it was open.
    void Close();
    // A frame; with replyMs, "timedOut" follows unless the reply to its
    // "req" comes within that time. (The waits are the link thread's: the SDK
    // thread has no delayed task for them, so a flush of it does not wait.)
    void Send(const QJsonObject &frame, int replyMs = 0);

    // A file to the relay's store (multipart POST of url with the token
    // header): progress(sent, total) as it goes, then done(code, the stored
    // file's address).
    void Upload(const QUrl &url, const QString &token, const QString &path,
        std::function<void(qint64, qint64)> progress, std::function<void(int, const QString &)> done);
    // GET url with the token header into `target` (written beside it first,
    // then renamed, never over an existing file): done(code, the path).
    void Download(const QUrl &url, const QString &token, const QString &folder, const QString &name,
        std::function<void(int, const QString &)> done);

    static bool CanRun();

private:
    std::unique_ptr<QThread> m_thread;
    LinkWorker *m_worker = nullptr; // lives on m_thread
};

} // namespace dvzsim
