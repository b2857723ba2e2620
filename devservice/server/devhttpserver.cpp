#include <devservice/server/devhttpserver.h>

#include <QDir>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTimer>

#include <memory>

namespace {

constexpr int kMaxHeadBytes = 256 * 1024;
// What a connection holds in memory: a body up to this size, and at most this
// much unread input (the socket stops reading beyond it). Larger bodies go to
// a temporary file as they arrive.
constexpr qint64 kInMemoryBytes = 1024 * 1024;
// Only uploads (multipart/form-data) are large; any other body beyond this is
// no request of the client's.
constexpr qint64 kMaxPlainBodyBytes = 8 * 1024 * 1024;
// Empty lines taken before a request line; more are no client's.
constexpr int kMaxBlankLines = 8;

// A Content-Length value: digits only.
bool parseLength(const QByteArray &text, qint64 *length)
{
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    *length = text.toLongLong();
    return true;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 413:
        return "Payload Too Large";
    case 416:
        return "Range Not Satisfiable";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 507:
        return "Insufficient Storage";
    default:
        return "Status";
    }
}

// One accepted connection: reads one request at a time and answers it. An
// answer held back (the fault mode's delay, or one that never comes) holds
// the requests after it on the connection, as HTTP/1.1 answers in order.
class DevConnection : public QObject
{
public:
    DevConnection(QTcpSocket *socket, DevHttpServer *server)
        : QObject(server)
        , m_socket(socket)
        , m_server(server)
    {
        m_socket->setParent(this);
        m_socket->setReadBufferSize(kInMemoryBytes);
        connect(m_socket, &QTcpSocket::readyRead, this, &DevConnection::readInput);
        connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        if (m_socket->bytesAvailable() > 0)
            readInput();
    }

private:
    void readInput()
    {
        m_in.append(m_socket->readAll());
        takeRequests();
    }

    void takeRequests()
    {
        while (!m_held && m_socket->state() == QAbstractSocket::ConnectedState && takeRequest()) { }
    }

    // Answers the next whole request in the buffer; false when more bytes are needed.
    bool takeRequest()
    {
        if (!m_haveHead) {
            if (!skipBlankLines())
                return false;
            const int end = m_in.indexOf("\r\n\r\n");
            if (end < 0) {
                if (m_in.size() > kMaxHeadBytes)
                    refuse(431, "request head too large");
                return false;
            }
            const QByteArray head = m_in.left(end);
            m_in.remove(0, end + 4);
            m_blankLines = 0;
            if (!parseHead(head))
                return false;
            m_haveHead = true;
        }
        if (m_expected > kInMemoryBytes) {
            if (!spoolBody())
                return false;
        } else {
            if (m_in.size() < m_expected)
                return false;
            m_request.body = m_in.left(int(m_expected));
            m_in.remove(0, int(m_expected));
        }
        m_haveHead = false;

        const DevReply reply = m_server->answer(m_request);
        const bool close = m_request.rawHeader("Connection").toLower().contains("close");
        if (reply.never) {
            // Read on, answer nothing; the client's time-out ends its wait.
            m_held = true;
            return false;
        }
        if (reply.delayMs > 0) {
            m_held = true;
            const QByteArray method = m_request.method;
            QTimer::singleShot(reply.delayMs, Qt::PreciseTimer, this, [this, reply, close, method] {
                m_held = false;
                write(reply, close, method);
                if (!close)
                    takeRequests();
            });
            m_request = DevRequest();
            return false;
        }
        write(reply, close, m_request.method);
        m_request = DevRequest();
        return !close;
    }

    // Drops the empty lines a client may send before a request line (some
    // end a body with an extra CR LF), all at once: a client that sends
    // nothing else is refused after a few. False when refused.
    bool skipBlankLines()
    {
        int skipped = 0;
        while (skipped + 1 < m_in.size() && m_in.at(skipped) == '\r' && m_in.at(skipped + 1) == '\n')
            skipped += 2;
        m_in.remove(0, skipped);
        m_blankLines += skipped / 2;
        if (m_blankLines > kMaxBlankLines) {
            refuse(400, "too many empty lines before the request");
            return false;
        }
        return true;
    }

    // Moves the body's bytes from the input into the temporary file; true
    // once the whole body is there and mapped into the request.
    bool spoolBody()
    {
        if (!m_spool) {
            auto spool
                = std::make_shared<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("orv-body-XXXXXX")));
            if (!spool->open()) {
                refuse(507, "cannot store the request body");
                return false;
            }
            m_spool = spool;
            m_spooled = 0;
        }
        const qint64 take = qMin<qint64>(m_in.size(), m_expected - m_spooled);
        if (take > 0) {
            if (m_spool->write(m_in.constData(), take) != take) {
                m_spool.reset();
                refuse(507, "cannot store the request body");
                return false;
            }
            m_in.remove(0, int(take));
            m_spooled += take;
        }
        if (m_spooled < m_expected)
            return false;
        uchar *mapped = m_spool->flush() ? m_spool->map(0, m_expected) : nullptr;
        if (!mapped) {
            m_spool.reset();
            refuse(507, "cannot store the request body");
            return false;
        }
        m_request.body = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), int(m_expected));
        m_request.bodyFile = std::move(m_spool);
        m_spooled = 0;
        return true;
    }

    bool parseHead(const QByteArray &head)
    {
        m_request = DevRequest();
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1.")) {
            refuse(400, "malformed request line");
            return false;
        }
        m_request.method = requestLine.at(0);
        const QByteArray target = requestLine.at(1);
        const int question = target.indexOf('?');
        m_request.query = question < 0 ? QByteArray() : target.mid(question + 1);
        m_request.path = DevRequest::normalisePath(target);
        for (int i = 1; i < lines.size(); ++i) {
            QByteArray line = lines.at(i);
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.isEmpty())
                continue;
            const int colon = line.indexOf(':');
            if (colon <= 0) {
                refuse(400, "malformed header line");
                return false;
            }
            m_request.headerLines.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        if (!m_request.rawHeader("Transfer-Encoding").isEmpty()) {
            refuse(501, "chunked request bodies are not accepted");
            return false;
        }
        m_expected = 0;
        // One length only: with two, a body could be read as the next request.
        QList<QByteArray> lengths;
        for (const auto &line : qAsConst(m_request.headerLines)) {
            if (line.first.compare("Content-Length", Qt::CaseInsensitive) == 0)
                lengths.append(line.second);
        }
        if (lengths.size() > 1 || (lengths.size() == 1 && !parseLength(lengths.first(), &m_expected))) {
            refuse(400, "bad Content-Length");
            return false;
        }
        const bool upload = m_request.rawHeader("Content-Type").toLower().startsWith("multipart/form-data");
        if (m_expected > m_server->maxBodyBytes() || (!upload && m_expected > kMaxPlainBodyBytes)) {
            refuse(413, "request body too large");
            return false;
        }
        if (m_request.rawHeader("Expect").toLower() == "100-continue" && m_in.size() < m_expected)
            m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        return true;
    }

    void write(const DevReply &reply, bool close, const QByteArray &method)
    {
        QByteArray head
            = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
        if (!reply.contentType.isEmpty())
            head += "Content-Type: " + reply.contentType + "\r\n";
        for (const auto &line : reply.headers)
            head += line.first + ": " + line.second + "\r\n";
        const bool headOnly = method == "HEAD";
        const bool cut = reply.cutAfterBytes >= 0 && reply.cutAfterBytes < reply.body.size();
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        if (close || cut)
            head += "Connection: close\r\n";
        head += "\r\n";
        m_socket->write(head);
        if (!headOnly)
            m_socket->write(cut ? reply.body.left(int(reply.cutAfterBytes)) : reply.body);
        if (close || cut) {
            m_held = true;
            m_socket->disconnectFromHost();
        }
    }

    void refuse(int status, const QByteArray &text)
    {
        m_socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status)
            + "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(text.size())
            + "\r\nConnection: close\r\n\r\n" + text);
        m_socket->disconnectFromHost();
        m_in.clear();
    }

    QTcpSocket *m_socket;
    DevHttpServer *m_server;
    QByteArray m_in;
    DevRequest m_request;
    bool m_haveHead = false;
    int m_blankLines = 0; // empty lines before this request's line so far
    qint64 m_expected = 0;
    std::shared_ptr<QTemporaryFile> m_spool; // the body being received, when large
    qint64 m_spooled = 0;
    // An answer is held back (or the connection is closing): read, do not answer.
    bool m_held = false;
};

} // namespace

DevHttpServer::DevHttpServer(Answer answer, QObject *parent)
    : QObject(parent)
    , m_answer(std::move(answer))
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &DevHttpServer::acceptConnections);
}

DevHttpServer::~DevHttpServer() = default;

bool DevHttpServer::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 DevHttpServer::port() const
{
    return m_server->serverPort();
}

QString DevHttpServer::errorString() const
{
    return m_server->errorString();
}

void DevHttpServer::acceptConnections()
{
    while (m_server->hasPendingConnections())
        new DevConnection(m_server->nextPendingConnection(), this);
}
