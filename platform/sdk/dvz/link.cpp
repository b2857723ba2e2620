/*
 * Carries JSON frames over a WebSocket and files over HTTP, on a thread of its own. The public
 * calls of Link queue a lambda for the worker, which lives on that thread and alone touches the
 * socket, the network manager and the timers, so none of them needs a lock. What the worker hears
 * goes back through m_post, as a task holding copies of the handler and the values. A frame sent
 * with a time-out starts a timer in m_waits, which the matching reply removes. The destructor
 * shuts the worker down in a blocking call before it ends the thread.
 */
#include <platform/sdk/dvz/link.h>

#include <platform/kitbase/fileutil.h>
#include <platform/sdk/api/dvzlink.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

namespace dvzsim {

namespace {
    constexpr int kOk = 200;
    constexpr int kNotExist = 404;
    constexpr int kTimeout = 408;
    constexpr int kSendFailed = 10404;
    // A relay that does not answer the opening handshake in this time is not there.
    constexpr int kOpenMs = 10000;
    // The directory of a large company is the largest frame the relay sends.
    constexpr qint64 kMaxIncomingBytes = 64 * 1024 * 1024;
} // namespace

// The link's thread's side: the socket and the network access.
class LinkWorker : public QObject
{
public:
    LinkWorker(const QUrl &url, std::function<void(Link::Task)> post, Link::Handlers handlers)
        : m_url(url)
        , m_post(std::move(post))
        , m_handlers(std::move(handlers))
    {
    }

    // Does nothing while a socket is connecting, open or closing, so a late or repeated call
    // cannot disturb a live connection.
    void open()
    {
        if (m_socket && m_socket->state() != QAbstractSocket::UnconnectedState)
            return;
        // Only a null or an unconnected socket gets this far. Each attempt takes a new socket, so
        // no signal connection of an earlier one is carried over.
        delete m_socket;
        m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        m_socket->setMaxAllowedIncomingMessageSize(quint64(kMaxIncomingBytes));
        m_socket->setMaxAllowedIncomingFrameSize(quint64(kMaxIncomingBytes));
        QWebSocket *socket = m_socket;
        connect(socket, &QWebSocket::connected, this, [this] {
            m_openTimer.stop();
            // The handler is copied out so that the posted task does not reach into the worker,
            // which may be gone when the task runs.
            const auto opened = m_handlers.opened;
            m_post([opened] { opened(); });
        });
        connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
            // Text that is not a JSON object parses to an empty one and is dropped below.
            const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
            if (frame.isEmpty())
                return; // nothing the relay sends
            // The timer goes before the frame is posted, so a reply that came in time is not
            // followed by a time-out. When no timer waits for this number, take gives null and the
            // delete does nothing.
            if (frame.value(QLatin1String(dvzlink::kKind)).toString() == QLatin1String(dvzlink::kReply))
                delete m_waits.take(frame.value(QLatin1String(dvzlink::kReq)).toInt());
            const auto handle = m_handlers.frame;
            m_post([handle, frame] { handle(frame); });
        });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            m_openTimer.stop();
            const QString why
                = socket->closeReason().isEmpty() ? socket->errorString() : socket->closeReason();
            // Deleted later, because this runs inside a signal of that same socket. The comparison
            // below keeps a newer socket from being forgotten when an older one reports its end.
            socket->deleteLater();
            if (m_socket == socket)
                m_socket = nullptr;
            const auto closed = m_handlers.closed;
            m_post([closed, why] { closed(why); });
        });
        // One timer serves every attempt: started here, stopped by connected or disconnected. The
        // time-out is tied to this attempt's socket and goes with it when the socket is deleted.
        m_openTimer.setSingleShot(true);
        connect(&m_openTimer, &QTimer::timeout, socket, &QWebSocket::abort, Qt::UniqueConnection);
        m_openTimer.start(kOpenMs);
        socket->open(m_url);
    }

    void close()
    {
        if (m_socket)
            m_socket->close();
    }

    // The end: nothing more is heard from the socket or the transfers.
    void shutdown()
    {
        if (m_socket) {
            // Disconnected first: abort can emit signals, and they must not reach the worker any
            // more.
            m_socket->disconnect(this);
            m_socket->abort();
        }
        if (m_net)
            m_net->disconnect(this);
    }

    // A frame that finds no open connection is dropped without a word, but its timer still starts,
    // so the sender hears timedOut rather than nothing. For example, req 7 with replyMs 15000 is
    // reported after 15 seconds unless a reply with req 7 comes first.
    void send(const QJsonObject &frame, int replyMs)
    {
        if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
            m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
        const int req = frame.value(QLatin1String(dvzlink::kReq)).toInt();
        // A notice carries no "req", which reads as 0, and so it gets no timer.
        if (replyMs <= 0 || req <= 0)
            return;
        auto *wait = new QTimer(this);
        wait->setSingleShot(true);
        connect(wait, &QTimer::timeout, this, [this, req] {
            delete m_waits.take(req);
            const auto timedOut = m_handlers.timedOut;
            m_post([timedOut, req] { timedOut(req); });
        });
        // Should the number still have a timer, that one ends here; left running, it would later
        // take out the new timer and report a time-out for it.
        delete m_waits.take(req);
        m_waits.insert(req, wait);
        wait->start(replyMs);
    }

    // The delayed call has the worker as its context, so it lapses if the worker is deleted. A
    // close in the meantime does not cancel it: the connection is still opened, and the opened
    // handler has to decide whether it is wanted.
    void openLater(int delayMs)
    {
        if (delayMs <= 0) {
            open();
            return;
        }
        QTimer::singleShot(delayMs, this, [this] { open(); });
    }

    // Made on first use and not in the constructor, which runs on the creator's thread: the
    // manager must belong to the thread that uses it.
    QNetworkAccessManager &net()
    {
        if (!m_net)
            m_net = new QNetworkAccessManager(this);
        return *m_net;
    }

    void upload(const QUrl &url, const QString &token, const QString &path,
        std::function<void(qint64, qint64)> progress, std::function<void(int, const QString &)> done)
    {
        auto *file = new QFile(path);
        if (!file->open(QIODevice::ReadOnly)) {
            delete file;
            m_post([done] { done(kNotExist, QString()); });
            return;
        }
        auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        // Only the name's last part: the path names nothing on the service's side.
        const QString name = QFileInfo(path).fileName();
        // A quotation mark would end the quoted file name early, so it is replaced: a"b.txt is
        // sent as a_b.txt.
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"file\"; filename=\"%1\"")
                .arg(QString(name).replace(QLatin1Char('"'), QLatin1Char('_'))));
        part.setBodyDevice(file);
        // The request reads the file while it is being sent, so the file must live as long as the
        // transfer. The multipart owns the file and the reply owns the multipart; deleting the
        // reply frees all three.
        file->setParent(multipart);
        multipart->append(part);
        QNetworkRequest request(url);
        request.setRawHeader(dvzlink::kTokenHeader, token.toLatin1());
        QNetworkReply *reply = net().post(request, multipart);
        multipart->setParent(reply);
        connect(reply, &QNetworkReply::uploadProgress, this, [this, progress](qint64 sent, qint64 total) {
            // Qt reports a total of -1 when the size is unknown and can report 0 at the end;
            // neither gives a share to show.
            if (progress && total > 0)
                m_post([progress, sent, total] { progress(sent, total); });
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply, done] {
            reply->deleteLater();
            const QJsonObject envelope = QJsonDocument::fromJson(reply->readAll()).object();
            const QString stored
                = envelope.value(QStringLiteral("data")).toObject().value(QStringLiteral("url")).toString();
            // Success needs all three: no network error, the code 200 inside the JSON answer and
            // an address under data.url. An answer of code 200 with empty data is therefore
            // kSendFailed.
            const int code = reply->error() == QNetworkReply::NoError
                    && envelope.value(QStringLiteral("code")).toInt() == kOk && !stored.isEmpty()
                ? kOk
                : kSendFailed;
            m_post([done, code, stored] { done(code, stored); });
        });
    }

    void download(const QUrl &url, const QString &token, const QString &folder, const QString &name,
        std::function<void(int, const QString &)> done)
    {
        QDir().mkpath(folder);
        // The part file lies in the target folder, so the final rename stays within one file
        // system. Both lambdas share it, and it removes itself when the last holder lets go,
        // unless the rename succeeded.
        auto part
            = std::make_shared<QTemporaryFile>(QDir(folder).filePath(QStringLiteral(".dvz-part-XXXXXX")));
        if (!part->open()) {
            m_post([done] { done(kNotExist, QString()); });
            return;
        }
        QNetworkRequest request(url);
        request.setRawHeader(dvzlink::kTokenHeader, token.toLatin1());
        QNetworkReply *reply = net().get(request);
        // Shared by both lambdas, so a short write in any chunk spoils the whole download even if
        // later writes succeed.
        auto failed = std::make_shared<bool>(false);
        connect(reply, &QNetworkReply::readyRead, this, [reply, part, failed] {
            const QByteArray chunk = reply->readAll();
            if (part->write(chunk) != chunk.size())
                *failed = true;
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply, part, failed, folder, name, done] {
            reply->deleteLater();
            // Takes what arrived after the last readyRead; without it the end of the file could be
            // missing.
            const QByteArray rest = reply->readAll();
            if (part->write(rest) != rest.size())
                *failed = true;
            // A JSON body counts as a failure even with status 200. The flush comes last and
            // pushes out buffered bytes, so that a full disk shows here and not after the rename.
            const bool ok = reply->error() == QNetworkReply::NoError
                && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200
                && !reply->header(QNetworkRequest::ContentTypeHeader)
                        .toString()
                        .startsWith(QLatin1String("application/json"))
                && !*failed && part->flush();
            QString target;
            if (ok) {
                target = QString::fromStdString(
                    kitbase::UniqueFilePath(folder.toStdString(), name.toStdString()));
                // A rename never replaces a file that took the name meanwhile.
                if (target.isEmpty() || !part->rename(target))
                    target.clear();
                else
                    part->setAutoRemove(false);
            }
            // An empty target stands for every failure, whether of the network, the disk or the
            // rename, and the client sees them all as kNotExist.
            const int code = target.isEmpty() ? kNotExist : kOk;
            m_post([done, code, target] { done(code, target); });
        });
    }

private:
    QUrl m_url;
    std::function<void(Link::Task)> m_post;
    Link::Handlers m_handlers;
    // Turns null by itself when the socket is deleted.
    QPointer<QWebSocket> m_socket;
    QNetworkAccessManager *m_net = nullptr;
    // A child of the worker, so that moveToThread takes it along; a timer can only be started and
    // stopped on its own thread.
    QTimer m_openTimer {this};
    QHash<int, QTimer *> m_waits; // requests waiting for their reply
};

Link::Link(const QUrl &url, std::function<void(Task)> post, Handlers handlers)
    : m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(QStringLiteral("dvz link"));
    // Made without a parent, because Qt does not move an object that has one to another thread.
    m_worker = new LinkWorker(url, std::move(post), std::move(handlers));
    m_worker->moveToThread(m_thread.get());
    // Deleted on its own thread as that thread ends.
    QObject::connect(m_thread.get(), &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

Link::~Link()
{
    // The socket and the transfers end on their own thread, before it stops.
    LinkWorker *worker = m_worker;
    // Blocks until the shutdown has run. Called on the link's own thread, it would wait for itself
    // for ever.
    QMetaObject::invokeMethod(
        worker, [worker] { worker->shutdown(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

bool Link::CanRun()
{
    return QCoreApplication::instance() != nullptr;
}

void Link::Open(int delayMs)
{
    LinkWorker *worker = m_worker;
    // The worker lives on another thread, so Qt queues the lambda there, and calls made from one
    // thread run in the order they were made. The other calls below rely on the same.
    QMetaObject::invokeMethod(worker, [worker, delayMs] { worker->openLater(delayMs); });
}

void Link::Close()
{
    LinkWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker] { worker->close(); });
}

void Link::Send(const QJsonObject &frame, int replyMs)
{
    LinkWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, frame, replyMs] { worker->send(frame, replyMs); });
}

void Link::Upload(const QUrl &url, const QString &token, const QString &path,
    std::function<void(qint64, qint64)> progress, std::function<void(int, const QString &)> done)
{
    LinkWorker *worker = m_worker;
    // Everything is captured by value, since the caller's references may end before the worker
    // gets to the call.
    QMetaObject::invokeMethod(worker, [=] { worker->upload(url, token, path, progress, done); });
}

void Link::Download(const QUrl &url, const QString &token, const QString &folder, const QString &name,
    std::function<void(int, const QString &)> done)
{
    LinkWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [=] { worker->download(url, token, folder, name, done); });
}

} // namespace dvzsim
