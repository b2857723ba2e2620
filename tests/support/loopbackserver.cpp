/*
 * Runs a scriptable HTTP server for tests and gives them its records and ways to wait on them.
 * LoopbackServer is the test's handle: listen() creates a LoopbackCore, on the caller's thread or
 * on one of its own, and both work on one LoopbackState, whose mutex guards routes, gates, records
 * and counters. That state outlives the core, so routes may be set before listen() and records
 * read after close(). The wait functions sleep in an event loop until requestReceived, then look
 * at the records again. Answer's helpers only fill in a description of a reply, and the multipart
 * functions work on recorded bytes alone. A port given up by close() passes to HeldPorts.
 */
#include "loopbackserver.h"

#include "loopbackcore.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <deque>
#include <mutex>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace orvtest {

namespace {

    // Ports of closed servers, each held by a socket bound to it that does
    // not listen. Test programs run side by side on one machine and their
    // servers take free ports: a request still on its way to a server that
    // closed could otherwise land on another program's server that took the
    // port a moment later, and wait there for an answer that never comes.
    // Connects to a held port are refused; no server can start on it.
    class HeldPorts
    {
    public:
        static HeldPorts &instance()
        {
            // Built on first use, from whichever thread comes first. There is no destructor
            // closing the sockets: the system takes them back when the process ends, which is what
            // keeps the ports held until then.
            static HeldPorts held;
            return held;
        }

        // Holds port (0: a free one); the port held, 0 when none could be.
        quint16 hold(quint16 port)
        {
#ifdef Q_OS_UNIX
            // The plain bind comes first; only "address in use" earns a second try with address
            // reuse. Any other error gives up and returns 0.
            int fd = bound(port, false);
            // A port whose connections the server closed first is still in
            // use by them for a while; those keep it from other servers too.
            if (fd < 0 && errno == EADDRINUSE)
                fd = bound(port, true);
            if (fd < 0)
                return 0;
            sockaddr_in address {};
            socklen_t size = sizeof(address);
            // With port 0 the system chose the number during bind(), so it has to be asked for. A
            // socket whose port cannot be read is closed rather than kept.
            if (getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
                ::close(fd);
                return 0;
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            // From here the deque owns the descriptor; it is closed only when it becomes the
            // oldest of too many.
            m_sockets.push_back(fd);
            // A process that closes servers by the thousand lets the oldest go.
            while (m_sockets.size() > kMaxHeld) {
                ::close(m_sockets.front());
                m_sockets.pop_front();
            }
            return ntohs(address.sin_port);
#else
            // Nothing is held on other platforms. The port comes back as given, so hold(0) returns
            // 0 and refusedUrl() takes its other way.
            return port;
#endif
        }

    private:
        // Bounds the descriptors this class uses up: storing the 513th socket closes the first.
        static constexpr size_t kMaxHeld = 512;

#ifdef Q_OS_UNIX
        // Returns a socket bound to port on the loopback address, or -1 with errno giving the
        // reason, which hold() reads. shared sets SO_REUSEADDR, which lets the bind pass
        // connections that are still winding down on the port.
        static int bound(quint16 port, bool shared)
        {
            // SOCK_CLOEXEC keeps the descriptor out of programs the test starts; a child that
            // inherited it would go on holding the port by itself.
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0)
                return -1;
            const int on = 1;
            if (shared)
                setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
                // close() may overwrite errno, and hold() needs the value from bind() to decide on
                // the second try.
                const int error = errno;
                ::close(fd);
                errno = error;
                return -1;
            }
            return fd;
        }
#endif

        std::mutex m_mutex;
        std::deque<int> m_sockets; // guarded by m_mutex
    };

    // Values of the lines with this name, in line order. The empty list means the header is
    // absent; a header sent without a value still adds an empty entry, which is how hasHeader()
    // tells the two apart.
    QList<QByteArray> valuesOf(const HeaderLines &lines, const QByteArray &name)
    {
        QList<QByteArray> values;
        for (const auto &line : lines) {
            if (line.first.compare(name, Qt::CaseInsensitive) == 0)
                values.append(line.second);
        }
        return values;
    }

    // A single JSON value as compact text ("0", "\"0\"", "null").
    QByteArray jsonText(const QJsonValue &value)
    {
        // QJsonDocument takes an object or an array at the top, not a bare value. So 0 is written
        // as "[0]" and the two brackets are cut off again.
        const QByteArray wrapped = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
        return wrapped.mid(1, wrapped.size() - 2);
    }

    // Finds the boundary parameter, its name in any case, with surrounding quotes removed: both
    // boundary=B and Boundary="B" give B. Empty when there is none, which parseMultipart() takes
    // as "no parts".
    QByteArray boundaryOf(const QByteArray &contentType)
    {
        const QList<QByteArray> params = contentType.split(';');
        // Entry 0 is the media type itself, so the parameters start at 1.
        for (int i = 1; i < params.size(); ++i) {
            const QByteArray param = params.at(i).trimmed();
            const int eq = param.indexOf('=');
            if (eq < 0 || param.left(eq).trimmed().toLower() != "boundary")
                continue;
            QByteArray value = param.mid(eq + 1).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
        return QByteArray();
    }

    // Reads name="..." and filename="..." from a Content-Disposition value, keeping the
    // bytes between the quotes as they are.
    void readDisposition(const QByteArray &value, MultipartPart *part)
    {
        int i = value.indexOf(';');
        if (i < 0)
            return;
        ++i;
        // Each round reads one parameter and ends just behind its ';'. For form-data; name="a";
        // filename="b.txt" the first round stores a, the second b.txt.
        while (i < value.size()) {
            while (i < value.size() && (value.at(i) == ' ' || value.at(i) == '\t'))
                ++i;
            int keyEnd = i;
            while (keyEnd < value.size() && value.at(keyEnd) != '=' && value.at(keyEnd) != ';')
                ++keyEnd;
            const QByteArray key = value.mid(i, keyEnd - i).trimmed().toLower();
            i = keyEnd;
            QByteArray param;
            bool present = false;
            if (i < value.size() && value.at(i) == '=') {
                present = true;
                ++i;
                while (i < value.size() && value.at(i) == ' ')
                    ++i;
                if (i < value.size() && value.at(i) == '"') {
                    const int start = ++i;
                    // A backslash takes the next byte with it, so an escaped quote does not end
                    // the value. The backslash itself stays in the result.
                    while (i < value.size() && value.at(i) != '"')
                        i += value.at(i) == '\\' ? 2 : 1;
                    // The step of two can carry i past the end when the value stops right after a
                    // backslash; qMin keeps the length within the bytes there are.
                    param = value.mid(start, qMin(i, int(value.size())) - start);
                    ++i;
                } else {
                    const int start = i;
                    while (i < value.size() && value.at(i) != ';')
                        ++i;
                    param = value.mid(start, i - start).trimmed();
                }
            }
            // Skips whatever stands between a closing quote and the next ';', so that stray text
            // is not read as a parameter name.
            while (i < value.size() && value.at(i) != ';')
                ++i;
            ++i;
            if (key == "name") {
                part->name = param;
            } else if (key == "filename" && present) {
                // hasFileName tells filename="" (a file field with no file chosen) from a part
                // with no filename at all, since fileName is empty in both cases.
                part->fileName = param;
                part->hasFileName = true;
            }
        }
    }

} // namespace

QByteArray MultipartPart::header(const QByteArray &headerName) const
{
    const QList<QByteArray> values = valuesOf(headers, headerName);
    return values.isEmpty() ? QByteArray() : values.first();
}

// Walks from delimiter to delimiter, with pos on the first '-' of one at the top of each round.
// For boundary B and the body "--B\r\n\r\nhi\r\n--B--", pos becomes 3, the data starts at 7, the
// separator is found at 9 and "hi" is stored. pos then moves to 11, and the "--" at 14 ends the
// list. Parts are returned only when that closing delimiter is reached; a body that stops earlier
// yields an empty list, even if some parts were complete.
QList<MultipartPart> parseMultipart(const QByteArray &contentType, const QByteArray &body)
{
    const QByteArray boundary = boundaryOf(contentType);
    if (boundary.isEmpty())
        return {};
    const QByteArray delimiter = "--" + boundary;
    // The line break before a delimiter belongs to the delimiter, not to the data. Searching for
    // both together keeps it out of part.data, while line breaks that are part of the data stay
    // in.
    const QByteArray separator = "\r\n" + delimiter;
    int pos = body.indexOf(delimiter);
    if (pos < 0)
        return {};
    QList<MultipartPart> parts;
    for (;;) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            return parts;
        const int lineEnd = body.indexOf("\r\n", pos);
        if (lineEnd < 0)
            return {};
        const int headStart = lineEnd + 2;
        int dataStart = 0;
        QByteArray head;
        // A part without headers has its blank line at once. Looking for "\r\n\r\n" here would
        // miss it and could run on into the data.
        if (body.mid(headStart, 2) == "\r\n") {
            dataStart = headStart + 2;
        } else {
            const int headEnd = body.indexOf("\r\n\r\n", headStart);
            if (headEnd < 0)
                return {};
            head = body.mid(headStart, headEnd - headStart);
            dataStart = headEnd + 4;
        }
        const int next = body.indexOf(separator, dataStart);
        if (next < 0)
            return {};

        MultipartPart part;
        for (const QByteArray &line : head.split('\n')) {
            const QByteArray trimmed = line.endsWith('\r') ? line.left(line.size() - 1) : line;
            const int colon = trimmed.indexOf(':');
            // Lines without a colon, or with nothing before it, are left out of headers.
            if (colon > 0)
                part.headers.append({trimmed.left(colon), trimmed.mid(colon + 1).trimmed()});
        }
        // Must follow the loop above, because both lookups read part.headers.
        readDisposition(part.header("Content-Disposition"), &part);
        part.contentType = part.header("Content-Type");
        part.data = body.mid(dataStart, next - dataStart);
        parts.append(part);
        // Steps over the separator's "\r\n", so that pos is on the delimiter again as the top of
        // the loop expects.
        pos = next + 2;
    }
}

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    const QList<QByteArray> values = valuesOf(headerLines, name);
    return values.isEmpty() ? QByteArray() : values.first();
}

QList<QByteArray> RecordedRequest::headerValues(const QByteArray &name) const
{
    return valuesOf(headerLines, name);
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    return !valuesOf(headerLines, name).isEmpty();
}

QString RecordedRequest::decodedPath() const
{
    // Only percent-escapes are decoded: "/a%20b" becomes "/a b", and a '+' stays a '+'.
    return QUrl::fromPercentEncoding(path);
}

QString RecordedRequest::queryItem(const QString &key) const
{
    // For a key sent more than once this gives the first value. QUrlQuery does not turn '+' into a
    // space.
    const QUrlQuery items(QString::fromUtf8(query));
    if (!items.hasQueryItem(key))
        return QString();
    return items.queryItemValue(key, QUrl::FullyDecoded);
}

QList<MultipartPart> RecordedRequest::multipartParts() const
{
    return parseMultipart(header("Content-Type"), body);
}

Answer Answer::envelope(const QVariant &code, const QVariant &data, const QString &message, int status)
{
    QJsonObject object;
    object.insert(QStringLiteral("code"), QJsonValue::fromVariant(code));
    // An invalid QVariant, the default for data, becomes JSON null, so the member is present in
    // every envelope.
    object.insert(QStringLiteral("data"), QJsonValue::fromVariant(data));
    object.insert(QStringLiteral("message"), message);
    return json(object, status);
}

Answer Answer::envelopeRaw(
    const QVariant &code, const QByteArray &dataJson, const QString &message, int status)
{
    // Put together as text because a pass through QJsonDocument could round long numbers. dataJson
    // goes in unchecked and must be valid JSON by itself, unless a test wants a broken body; empty
    // stands for null.
    const QByteArray text = "{\"code\":" + jsonText(QJsonValue::fromVariant(code)) + ",\"data\":"
        + (dataJson.isEmpty() ? QByteArray("null") : dataJson) + ",\"message\":" + jsonText(message) + '}';
    return raw(text, "application/json; charset=utf-8", status);
}

Answer Answer::json(const QJsonValue &value, int status)
{
    QByteArray text;
    if (value.isObject())
        text = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        text = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else
        text = jsonText(value);
    return raw(text, "application/json; charset=utf-8", status);
}

Answer Answer::raw(const QByteArray &body, const QByteArray &contentType, int status)
{
    Answer answer;
    answer.status = status;
    answer.body = body;
    // An empty contentType leaves the header line out instead of adding an empty one.
    if (!contentType.isEmpty())
        answer.headers.append({"Content-Type", contentType});
    return answer;
}

Answer Answer::httpStatus(int status, const QByteArray &body)
{
    // With no body given, the status phrase serves as the text.
    return raw(body.isEmpty() ? httpReason(status) : body, "text/plain; charset=utf-8", status);
}

Answer Answer::chunks(const QList<QByteArray> &pieces, int pauseMs, const QByteArray &contentType)
{
    Answer answer = raw(QByteArray(), contentType);
    for (const QByteArray &piece : pieces) {
        answer.body += piece;
        // Records where the pieces end: "ab" and "cde" give the body "abcde" and the sizes 2 and
        // 3.
        answer.pieces.append(piece.size());
    }
    // A negative pauseMs in an Answer means no pauses, so a negative argument is raised to 0.
    answer.pauseMs = qMax(0, pauseMs);
    return answer;
}

Answer Answer::cutShort(const QByteArray &fullBody, qint64 sentBytes)
{
    // withCutAfter() returns a reference to the temporary from raw(); returning by value copies it
    // before the temporary is gone.
    return raw(fullBody).withCutAfter(sentBytes);
}

Answer Answer::never()
{
    Answer answer;
    answer.delivery = Delivery::Never;
    return answer;
}

Answer Answer::drop()
{
    Answer answer;
    answer.delivery = Delivery::Drop;
    return answer;
}

Answer Answer::file(const QString &path, const QByteArray &contentType)
{
    Answer answer = raw(QByteArray(), contentType);
    // Only the path is stored here; the file is not opened or checked when the answer is built.
    answer.source = Source::File;
    answer.filePath = path;
    answer.ranges = true;
    return answer;
}

Answer Answer::pattern(qint64 size)
{
    Answer answer = raw(QByteArray());
    answer.source = Source::Pattern;
    answer.patternSize = size;
    answer.ranges = true;
    return answer;
}

Answer &Answer::withStatus(int code, const QByteArray &reasonPhrase)
{
    status = code;
    // Without a phrase this clears an earlier one, so that a custom reason does not remain beside
    // a new status. Body and headers stay as they are.
    reason = reasonPhrase;
    return *this;
}

Answer &Answer::withHeader(const QByteArray &name, const QByteArray &value)
{
    // Adds a line and replaces none. raw() has normally set Content-Type already, so giving it
    // again here makes two such lines.
    headers.append({name, value});
    return *this;
}

Answer &Answer::withDelay(int ms)
{
    delayMs = ms;
    return *this;
}

Answer &Answer::withHeadPause(int ms)
{
    headPauseMs = ms;
    return *this;
}

Answer &Answer::withPauses(qint64 pieceBytes, int ms)
{
    // One size is enough, since the last entry repeats; it replaces the piece sizes set by
    // chunks().
    pieces = {pieceBytes};
    pauseMs = qMax(0, ms);
    return *this;
}

Answer &Answer::withCutAfter(qint64 bodyBytes)
{
    cutAfter = bodyBytes;
    return *this;
}

Answer &Answer::withChunkedEncoding(bool on)
{
    chunkedEncoding = on;
    return *this;
}

Answer &Answer::withClose(bool on)
{
    closeAfter = on;
    return *this;
}

Answer &Answer::withRanges(bool on)
{
    ranges = on;
    return *this;
}

Answer &Answer::heldUntil(const QByteArray &gateName)
{
    gate = gateName;
    return *this;
}

// The top byte of the 32-bit product, mixed with the low byte of the offset's upper half. Offset 0
// gives 0x00, 1 gives 0x9E and 2 gives 0x3C. Past 4 GB the product starts over, and the second
// term makes the difference: offset 2^32 gives 0x01.
char Answer::patternByte(qint64 offset)
{
    // A multiplicative hash of the offset: neighbouring offsets differ, and no
    // short shift of the sequence matches itself.
    return char(uchar((quint32(offset) * 2654435761u) >> 24) ^ uchar(quint64(offset) >> 32));
}

// Returns the same bytes as patternByte() for offset to offset + length - 1; the two must change
// together. length must not be negative and has to fit an int.
QByteArray Answer::patternBytes(qint64 offset, qint64 length)
{
    QByteArray bytes(int(length), Qt::Uninitialized);
    char *out = bytes.data();
    // patternByte() step by step, without a multiplication per byte.
    quint32 hash = quint32(offset) * 2654435761u;
    // Adding the factor once per byte equals multiplying the next offset by it, as both wrap at 32
    // bits. The upper half is taken from offset + i each time, so a block that crosses 4 GB comes
    // out right.
    for (qint64 i = 0; i < length; ++i) {
        out[i] = char(uchar(hash >> 24) ^ uchar(quint64(offset + i) >> 32));
        hash += 2654435761u;
    }
    return bytes;
}

LoopbackServer::LoopbackServer(QObject *parent)
    : QObject(parent)
    , m_state(std::make_shared<LoopbackState>())
{
    // Needed for requestReceived to cross threads: a queued signal copies its argument and must
    // know the type by name.
    qRegisterMetaType<orvtest::RecordedRequest>();
    m_state->fallback.script = [](const RecordedRequest &request) {
        return Answer::httpStatus(404, "no route for " + request.method + ' ' + request.target);
    };
}

LoopbackServer::~LoopbackServer()
{
    close();
}

QString LoopbackServer::listen(Threading threading)
{
    // Calling listen() again restarts the server on a new port, with routes and records kept.
    close();
    m_core = new LoopbackCore(m_state);
    connect(m_core, &LoopbackCore::recorded, this, &LoopbackServer::requestReceived);
    quint16 port = 0;
    if (threading == Threading::OwnThread) {
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("LoopbackServer"));
        // Possible only because the core has no parent. It comes before start(), so that whatever
        // start() creates belongs to the serving thread.
        m_core->moveToThread(m_thread);
        m_thread->start();
        // Waits for the core to start on its own thread and fetches the port. The thread must
        // already be running, or this call would never return.
        QMetaObject::invokeMethod(m_core, &LoopbackCore::start, Qt::BlockingQueuedConnection, &port);
    } else {
        port = m_core->start();
    }
    if (port == 0) {
        // Tidies up core and thread. The shared port is still 0 at this point, so close() has
        // nothing to hand to HeldPorts.
        close();
        return QString();
    }
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->port = port;
        m_state->connections = 0;
    }
    return baseUrl();
}

// Does nothing when there is no core, so it may be called repeatedly. The order matters: the core
// stops on its own thread, the thread ends, and only then is the core deleted, with nothing left
// running that could use it. The blocking call would wait for itself if made from the serving
// thread.
void LoopbackServer::close()
{
    if (!m_core)
        return;
    const quint16 closing = port();
    if (m_thread) {
        QMetaObject::invokeMethod(m_core, &LoopbackCore::stop, Qt::BlockingQueuedConnection);
        m_thread->quit();
        // Deleting a QThread that is still running aborts the program, so its end is awaited
        // first.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    } else {
        m_core->stop();
    }
    delete m_core;
    m_core = nullptr;
    // Only after the stop, since the port cannot be bound again while the server listens on it.
    if (closing != 0)
        HeldPorts::instance().hold(closing);
    QMutexLocker lock(&m_state->mutex);
    m_state->port = 0;
}

bool LoopbackServer::isListening() const
{
    return port() != 0;
}

QString LoopbackServer::baseUrl() const
{
    // Read once, so that the test for 0 and the text use the same value even if another thread
    // looks on during a close().
    const quint16 p = port();
    return p == 0 ? QString() : QStringLiteral("http://127.0.0.1:%1").arg(p);
}

quint16 LoopbackServer::port() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->port;
}

QUrl LoopbackServer::url(const QString &pathAndQuery) const
{
    // While the server is not listening, baseUrl() is empty and the result is a relative URL
    // without a host.
    return QUrl(baseUrl() + pathAndQuery);
}

namespace {

    // Two routes are the same when kind, method, path and pattern all match; the field a kind does
    // not use is left at its default and compares equal. A replaced route keeps its place in the
    // list, which matters for regular expressions, where the first added wins.
    void addRoute(LoopbackState *state, LoopbackRoute route)
    {
        QMutexLocker lock(&state->mutex);
        for (LoopbackRoute &existing : state->routes) {
            if (existing.kind == route.kind && existing.method == route.method && existing.path == route.path
                && existing.pattern == route.pattern) {
                existing = route;
                return;
            }
        }
        state->routes.append(route);
    }

} // namespace

void LoopbackServer::route(const QByteArray &method, const QString &path, const Script &script)
{
    LoopbackRoute route;
    route.kind = LoopbackRoute::Kind::Exact;
    route.method = method;
    route.path = path;
    route.script = script;
    addRoute(m_state.get(), route);
}

void LoopbackServer::routePrefix(const QByteArray &method, const QString &prefix, const Script &script)
{
    LoopbackRoute route;
    route.kind = LoopbackRoute::Kind::Prefix;
    route.method = method;
    route.path = prefix;
    route.script = script;
    addRoute(m_state.get(), route);
}

void LoopbackServer::routeRegex(
    const QByteArray &method, const QRegularExpression &pattern, const Script &script)
{
    LoopbackRoute route;
    route.kind = LoopbackRoute::Kind::Regex;
    route.method = method;
    route.pattern = pattern;
    route.script = script;
    addRoute(m_state.get(), route);
}

void LoopbackServer::setDefaultAnswer(const Script &script)
{
    QMutexLocker lock(&m_state->mutex);
    // Starts from a fresh route, so nothing of the earlier fallback carries over to the new
    // script.
    m_state->fallback = LoopbackRoute();
    m_state->fallback.script = script;
}

void LoopbackServer::clearRoutes()
{
    QMutexLocker lock(&m_state->mutex);
    // The default answer and the recorded requests are not touched.
    m_state->routes.clear();
    m_state->releasedGates.clear();
}

void LoopbackServer::release(const QByteArray &gate)
{
    {
        QMutexLocker lock(&m_state->mutex);
        // Noted before the core is told, so an answer arriving in between sees the open gate. The
        // lock ends with this block because on the caller's own thread the call below runs at
        // once.
        m_state->releasedGates.insert(gate);
    }
    // On the serving thread: the held connections live there. An answer
    // dispatched meanwhile finds the gate released.
    if (m_core)
        QMetaObject::invokeMethod(m_core, [core = m_core, gate] { core->releaseGate(gate); });
}

QList<RecordedRequest> LoopbackServer::requests() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->requests;
}

QList<RecordedRequest> LoopbackServer::requestsTo(const QString &path) const
{
    QList<RecordedRequest> matching;
    // Works on a copy, so the mutex is not held while paths are decoded. A request for "/a%20b" is
    // found under that text and under "/a b".
    for (const RecordedRequest &request : requests()) {
        if (QString::fromUtf8(request.path) == path || request.decodedPath() == path)
            matching.append(request);
    }
    return matching;
}

RecordedRequest LoopbackServer::lastRequestTo(const QString &path) const
{
    const QList<RecordedRequest> matching = requestsTo(path);
    return matching.isEmpty() ? RecordedRequest() : matching.last();
}

int LoopbackServer::requestCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->requests.size();
}

RecordedRequest LoopbackServer::lastRequest() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->requests.isEmpty() ? RecordedRequest() : m_state->requests.last();
}

void LoopbackServer::clearRequests()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->requests.clear();
}

// The count is tested before the deadline, so requests that have already arrived succeed even with
// a timeout of 0. Each new request ends the inner loop and the count is read again.
bool LoopbackServer::waitForRequests(int n, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (requestCount() < n) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        connect(this, &LoopbackServer::requestReceived, &loop, &QEventLoop::quit);
        // At least 1 ms, in case the deadline passed since the check above. Loop, connection and
        // timer are made anew each round, and both links end with the loop.
        QTimer::singleShot(int(qMax<qint64>(1, deadline.remainingTime())), &loop, &QEventLoop::quit);
        // Recorded between the check above and connecting: do not wait for another.
        if (requestCount() >= n)
            break;
        loop.exec();
    }
    return true;
}

bool LoopbackServer::waitForRequestsTo(const QString &path, int n, int timeoutMs)
{
    // The lambda counts the requests offered to it and accepts the n-th: with n = 3 it says no
    // twice, then yes. This relies on waitForRequestTo() offering each request only once. An empty
    // method marks the timeout.
    return !waitForRequestTo(
        path, [n, count = 0](const RecordedRequest &) mutable { return ++count >= n; }, timeoutMs)
                .method.isEmpty();
}

RecordedRequest LoopbackServer::waitForRequestTo(
    const QString &path, const std::function<bool(const RecordedRequest &)> &match, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    int seen = 0;
    for (;;) {
        // Each arrived request is offered to `match` once, in the order of arrival.
        const int arrived = requestCount();
        const QList<RecordedRequest> all = requests();
        for (; seen < all.size(); ++seen) {
            const RecordedRequest &request = all.at(seen);
            const bool toPath = QString::fromUtf8(request.path) == path || request.decodedPath() == path;
            if (toPath && match(request))
                return request;
        }
        if (deadline.hasExpired())
            return RecordedRequest();
        if (!waitForRequests(arrived + 1, int(qMax<qint64>(1, deadline.remainingTime()))))
            return RecordedRequest();
    }
}

int LoopbackServer::connectionCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->connections;
}

QString LoopbackServer::refusedUrl()
{
    // Port 0 lets the system pick a free one. Where no port can be held, a probe server finds one
    // that is free and closes again before the URL is used; if that fails too, a fixed port is the
    // last resort.
    quint16 port = HeldPorts::instance().hold(0);
    if (port == 0) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return QStringLiteral("http://127.0.0.1:1");
        port = probe.serverPort();
    }
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

} // namespace orvtest
