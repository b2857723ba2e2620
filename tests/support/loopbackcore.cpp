/*
 * Serves scripted HTTP/1.x answers to clients on the local host. The core accepts sockets and
 * gives each a connection object, which buffers input, cuts a head and a body out of it, records
 * the request and asks the shared state for an answer or a handler. The answer then passes its
 * gate, its delay, its head and its body in that order, and on a connection that stays open the
 * next request is parsed only after that. Timers and socket signals drive these steps, so none of
 * them blocks the thread. The shared state is read and changed under its mutex, which is released
 * before handlers run.
 */
#include "loopbackcore.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <limits>

namespace orvtest {

namespace {

    // Body bytes are handed to the socket in slices while its buffer holds less than
    // the high-water mark, so a large body never sits in memory twice.
    constexpr qint64 kSlice = 256 * 1024;
    // Tested before a slice is added, so the socket's buffer can pass this mark by up to one
    // slice.
    constexpr qint64 kHighWater = 1024 * 1024;
    constexpr int kMaxHead = 1024 * 1024;

    bool sameName(const QByteArray &a, const QByteArray &b)
    {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    }

    // Asked of the script's own headers, so that a generated header does not repeat one the script
    // already gives.
    bool hasHeaderLine(const HeaderLines &lines, const QByteArray &name)
    {
        for (const auto &line : lines) {
            if (sameName(line.first, name))
                return true;
        }
        return false;
    }

    void addLine(HeaderLines &lines, const QByteArray &name, const QByteArray &value)
    {
        lines.append(qMakePair(name, value));
    }

} // namespace

QByteArray httpReason(int status)
{
    static const struct
    {
        int status;
        const char *reason;
    } reasons[] = {
        {100, "Continue"},
        {200, "OK"},
        {201, "Created"},
        {204, "No Content"},
        {206, "Partial Content"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {304, "Not Modified"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {408, "Request Timeout"},
        {413, "Payload Too Large"},
        {416, "Range Not Satisfiable"},
        {429, "Too Many Requests"},
        {431, "Request Header Fields Too Large"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
    };
    for (const auto &entry : reasons) {
        if (entry.status == status)
            return entry.reason;
    }
    // An unlisted code still gets a phrase, which keeps the status line in its usual three parts.
    return "Status";
}

// Gives every matching route a rank and keeps the highest: exact above prefix above regex, and a
// longer prefix above a shorter one. The chosen route's counter moves on under the same lock, so
// two requests cannot take the same step of a script.
void LoopbackState::choose(const RecordedRequest &request, Answer *answer, Handler *handler)
{
    // Both forms of the path are tried, so a route may be written either percent-encoded or
    // decoded.
    const QString raw = QString::fromUtf8(request.path);
    const QString decoded = request.decodedPath();
    QMutexLocker lock(&mutex);

    LoopbackRoute *best = nullptr;
    int bestRank = -1;
    for (LoopbackRoute &route : routes) {
        const bool anyMethod = route.method.isEmpty() || route.method == "*";
        if (!anyMethod && route.method != request.method)
            continue;
        int rank = -1;
        switch (route.kind) {
        case LoopbackRoute::Kind::Exact:
            if (raw == route.path || decoded == route.path)
                rank = 3 << 20;
            break;
        // The length is capped at 2^19 - 1 and doubled, which leaves the lowest bit for the method
        // and keeps the sum below an exact match. "/api/" for any method ranks 2097152 + 10,
        // "/api" for GET only 2097152 + 8 + 1, so the longer prefix wins.
        case LoopbackRoute::Kind::Prefix:
            if (raw.startsWith(route.path) || decoded.startsWith(route.path))
                rank = (2 << 20) + qMin(route.path.size(), (1 << 19) - 1) * 2;
            break;
        case LoopbackRoute::Kind::Regex:
            if (route.pattern.match(raw).hasMatch() || route.pattern.match(decoded).hasMatch())
                rank = 1 << 20;
            break;
        }
        if (rank < 0)
            continue;
        // A route for this very method beats one for any method of the same kind.
        if (!anyMethod)
            rank += 1;
        // Strictly greater: of routes with equal rank, the one added to the list first wins.
        if (rank > bestRank) {
            best = &route;
            bestRank = rank;
        }
    }
    if (!best)
        best = &fallback;

    // The handler is only copied out here; dispatch() calls it once the lock is gone.
    if (best->script.handler()) {
        *handler = best->script.handler();
        ++best->served;
        return;
    }
    // Answers go out in order and the last one repeats: with three answers, requests one to five
    // get indexes 0, 1, 2, 2, 2. A route without answers gives 404 and its counter stays as it is.
    const QList<Answer> &answers = best->script.answers();
    if (answers.isEmpty()) {
        *answer = Answer::httpStatus(404);
        return;
    }
    *answer = answers.at(qMin(best->served, answers.size() - 1));
    ++best->served;
}

LoopbackCore::LoopbackCore(std::shared_ptr<LoopbackState> state)
    : m_state(std::move(state))
{
}

// Port 0 lets the system choose a free port, which is returned; a return of 0 means that listening
// failed.
quint16 LoopbackCore::start()
{
    m_server = new QTcpServer(this);
    m_server->setMaxPendingConnections(1000);
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackCore::accept);
    if (!m_server->listen(QHostAddress::LocalHost, 0)) {
        delete m_server;
        m_server = nullptr;
        return 0;
    }
    return m_server->serverPort();
}

// The listener goes first so that no new connection arrives while the existing ones are deleted.
// Each socket is a child of its connection and goes with it.
void LoopbackCore::stop()
{
    delete m_server;
    m_server = nullptr;
    qDeleteAll(findChildren<LoopbackConnection *>(QString(), Qt::FindDirectChildrenOnly));
}

// Wakes only answers already waiting at the gate. Requests that come later find the gate in
// releasedGates, which dispatch() checks.
void LoopbackCore::releaseGate(const QByteArray &gate)
{
    const auto connections = findChildren<LoopbackConnection *>(QString(), Qt::FindDirectChildrenOnly);
    for (LoopbackConnection *connection : connections)
        connection->releaseGate(gate);
}

// Numbers start at 1 and are written into the caller's request too, so the stored copy, the signal
// and the handler all see the same sequence.
void LoopbackCore::record(RecordedRequest &request)
{
    {
        QMutexLocker lock(&m_state->mutex);
        request.sequence = ++m_state->sequence;
        m_state->requests.append(request);
    }
    // Emitted after the lock is released, because a directly connected slot that takes the mutex,
    // which is not recursive, would otherwise deadlock.
    emit recorded(request);
}

void LoopbackCore::accept()
{
    // m_server is tested on every turn: constructing a connection can already run a handler, and
    // stop() sets the pointer to null.
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket *socket = m_server->nextPendingConnection();
        int id = 0;
        {
            QMutexLocker lock(&m_state->mutex);
            id = ++m_state->connections;
        }
        // No pointer is kept: the core owns the connection as its parent, and stop() and
        // releaseGate() find it among the children.
        new LoopbackConnection(socket, id, this);
    }
}

LoopbackConnection::LoopbackConnection(QTcpSocket *socket, int id, LoopbackCore *core)
    : QObject(core)
    , m_socket(socket)
    , m_core(core)
    , m_timer(new QTimer(this))
    , m_id(id)
{
    // The socket starts as a child of the server; without the new parent, deleting the server
    // would delete it under the connection.
    m_socket->setParent(this);
    m_timer->setSingleShot(true);
    // A coarse timer may fire early, and tests rely on delays being at least as long as asked.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &LoopbackConnection::timerFired);
    connect(m_socket, &QTcpSocket::readyRead, this, &LoopbackConnection::readInput);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &LoopbackConnection::onBytesWritten);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // Bytes that arrived before readyRead was connected may raise no further signal, so they are
    // read now.
    if (m_socket->bytesAvailable() > 0)
        readInput();
}

// While an answer is under way, new bytes are only collected; finishBody() has them parsed
// afterwards.
void LoopbackConnection::readInput()
{
    m_in.append(m_socket->readAll());
    if (m_phase != Phase::Answering)
        processInput();
}

// Goes as far as the buffered bytes allow and returns to wait for more; a request that is complete
// passes both phases in one call. During the Answering phase it does nothing, so the call queued
// by finishBody() is harmless if new input was handled first.
void LoopbackConnection::processInput()
{
    if (m_phase == Phase::Head) {
        while (m_in.startsWith("\r\n"))
            m_in.remove(0, 2);
        const int end = m_in.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_in.size() > kMaxHead)
                fail(431, "request head too large");
            return;
        }
        const QByteArray head = m_in.left(end);
        m_in.remove(0, end + 4);
        if (!parseHead(head))
            return;
        m_phase = Phase::Body;
        // A client that sent this header may hold its body back until it gets the interim reply;
        // if the body is already here, none is needed.
        if (m_in.size() < m_expected && m_request.header("Expect").toLower() == "100-continue")
            m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        if (m_in.size() < m_expected)
            m_in.reserve(int(m_expected));
    }
    if (m_phase == Phase::Body) {
        if (m_in.size() < m_expected)
            return;
        // With nothing beyond the body, the buffer itself is shared rather than copied. Otherwise
        // the surplus belongs to the next request and stays in m_in.
        if (m_in.size() == m_expected) {
            m_request.body = m_in;
            m_in = QByteArray();
        } else {
            m_request.body = m_in.left(int(m_expected));
            m_in.remove(0, int(m_expected));
        }
        // Set before dispatch(), so that input arriving while a handler runs is collected and not
        // parsed into the request being answered.
        m_phase = Phase::Answering;
        dispatch();
    }
}

// Fills m_request and m_expected from the head. On false, fail() has already sent the error and
// begun to close, so the caller must just return. A target "/a?b=1" gives the path "/a" and the
// query "b=1".
bool LoopbackConnection::parseHead(const QByteArray &head)
{
    m_request = RecordedRequest();
    m_request.connection = m_id;
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1.")) {
        fail(400, "malformed request line");
        return false;
    }
    m_request.method = requestLine.at(0);
    m_request.target = requestLine.at(1);
    const int question = m_request.target.indexOf('?');
    m_request.path = question < 0 ? m_request.target : m_request.target.left(question);
    m_request.query = question < 0 ? QByteArray() : m_request.target.mid(question + 1);

    for (int i = 1; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const int colon = line.indexOf(':');
        if (colon <= 0) {
            fail(400, "malformed header line");
            return false;
        }
        m_request.headerLines.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }

    // Bodies are measured by Content-Length alone; a chunked body let through would be parsed as
    // the next request.
    if (m_request.hasHeader("Transfer-Encoding")) {
        fail(501, "chunked request bodies are not served here");
        return false;
    }
    m_expected = 0;
    const QByteArray length = m_request.header("Content-Length");
    if (!length.isNull()) {
        bool ok = false;
        m_expected = length.toLongLong(&ok);
        // Body sizes are cast to int later, hence the upper limit. Text that does not parse gets
        // 400, a parsed number out of range 413.
        if (!ok || m_expected < 0 || m_expected > std::numeric_limits<int>::max() - 1) {
            fail(ok ? 413 : 400, "bad Content-Length");
            return false;
        }
    }
    return true;
}

void LoopbackConnection::dispatch()
{
    // Recorded before the answer is chosen, so a request shows up even if its answer is held,
    // dropped or never sent.
    m_core->record(m_request);
    Answer answer;
    Handler handler;
    m_core->state()->choose(m_request, &answer, &handler);
    m_answer = handler ? handler(m_request) : answer;
    if (!m_answer.gate.isEmpty()) {
        QMutexLocker lock(&m_core->state()->mutex);
        if (!m_core->state()->releasedGates.contains(m_answer.gate)) {
            m_waiting = Waiting::Gate;
            return;
        }
    }
    proceed();
}

void LoopbackConnection::releaseGate(const QByteArray &gate)
{
    if (m_waiting != Waiting::Gate || m_answer.gate != gate)
        return;
    // Cleared before going on, since proceed() may set it to Delay; a second release of the same
    // gate then finds nothing waiting.
    m_waiting = Waiting::Nothing;
    proceed();
}

void LoopbackConnection::proceed()
{
    if (m_answer.delayMs > 0) {
        m_waiting = Waiting::Delay;
        m_timer->start(m_answer.delayMs);
        return;
    }
    begin();
}

void LoopbackConnection::timerFired()
{
    // One timer serves both the delay and the pauses, and m_waiting tells them apart. It is reset
    // first because begin() and pump() may set it again.
    const Waiting waiting = m_waiting;
    m_waiting = Waiting::Nothing;
    if (waiting == Waiting::Delay)
        begin();
    else if (waiting == Waiting::Pause)
        pump();
}

void LoopbackConnection::begin()
{
    switch (m_answer.delivery) {
    // The connection stays open in the Answering phase, so the client gets silence and its later
    // requests are not served either.
    case Answer::Delivery::Never:
        return;
    case Answer::Delivery::Drop:
        m_socket->abort();
        deleteLater();
        return;
    case Answer::Delivery::Normal:
        break;
    }
    writeHead();
    // m_waiting also keeps onBytesWritten() from starting the body when the head drains. Without
    // body bytes, as for HEAD, there is no pause.
    if (m_answer.headPauseMs > 0 && m_pos < m_stop) {
        m_waiting = Waiting::Pause;
        m_timer->start(m_answer.headPauseMs);
        return;
    }
    pump();
}

// Settles the status and the span of the source to send, then writes the head. The span must be
// final first, because Content-Length, Content-Range and the decision to close all follow from it.
void LoopbackConnection::writeHead()
{
    int status = m_answer.status;
    HeaderLines extra;

    qint64 total = 0;
    switch (m_answer.source) {
    case Answer::Source::Bytes:
        total = m_answer.body.size();
        break;
    case Answer::Source::Pattern:
        total = m_answer.patternSize;
        break;
    case Answer::Source::File:
        m_file.setFileName(m_answer.filePath);
        if (!m_file.open(QIODevice::ReadOnly)) {
            m_answer = Answer::httpStatus(404, "no such file: " + m_answer.filePath.toUtf8());
            total = m_answer.body.size();
            status = 404;
        } else {
            total = m_file.size();
        }
        break;
    }
    m_pos = 0;
    m_end = total;

    if (m_answer.ranges)
        addLine(extra, "Accept-Ranges", "bytes");
    const QByteArray range = m_request.header("Range").trimmed();
    // Only a single range on a 200 answer is honoured; a list of ranges gets the whole body.
    if (m_answer.ranges && status == 200 && range.toLower().startsWith("bytes=") && !range.contains(',')) {
        const QByteArray rangeText = range.mid(6).trimmed();
        const int dash = rangeText.indexOf('-');
        const QByteArray first = dash < 0 ? rangeText : rangeText.left(dash).trimmed();
        const QByteArray last = dash < 0 ? QByteArray() : rangeText.mid(dash + 1).trimmed();
        bool okFirst = first.isEmpty(), okLast = last.isEmpty();
        const qint64 a = first.isEmpty() ? -1 : first.toLongLong(&okFirst);
        const qint64 b = last.isEmpty() ? -1 : last.toLongLong(&okLast);
        // A range header that cannot be read is ignored: the whole body goes out.
        if (dash >= 0 && okFirst && okLast && !(first.isEmpty() && last.isEmpty())) {
            // The span is half-open. Of 1000 bytes, "200-299" gives 200 to 300, "500-" gives 500
            // to 1000, and "-100" gives the last hundred, 900 to 1000.
            qint64 from = 0, to = total;
            if (first.isEmpty()) {
                from = qMax<qint64>(0, total - b);
                to = b > 0 ? total : 0;
            } else {
                from = a;
                to = last.isEmpty() ? total : qMin(b + 1, total);
            }
            // Catches a start past the end, a reversed range such as "300-200" and the empty
            // suffix "-0". The answer then has no body.
            if (from >= total || to <= from) {
                status = 416;
                addLine(extra, "Content-Range", "bytes */" + QByteArray::number(total));
                m_pos = m_end = 0;
            } else {
                status = 206;
                addLine(extra, "Content-Range",
                    "bytes " + QByteArray::number(from) + '-' + QByteArray::number(to - 1) + '/'
                        + QByteArray::number(total));
                m_pos = from;
                m_end = to;
            }
        }
    }
    // writeBodyBytes() reads the file sequentially and never seeks, so the start must be set here.
    if (m_answer.source == Answer::Source::File && m_file.isOpen())
        m_file.seek(m_pos);

    // A cut shortens what is sent, not what is announced: 1000 bytes cut after 300 still say
    // Content-Length 1000.
    m_stop = m_answer.cutAfter >= 0 ? qMin(m_end, m_pos + m_answer.cutAfter) : m_end;
    m_headOnly = m_request.method == "HEAD" || status == 204 || status == 304;
    // A cut answer must end the connection, or the client would take the next answer for the rest
    // of this body.
    m_closeAfter
        = m_answer.closeAfter || m_stop < m_end || m_request.header("Connection").toLower().contains("close");

    const HeaderLines &given = m_answer.headers;
    if (m_answer.chunkedEncoding && !hasHeaderLine(given, "Transfer-Encoding"))
        addLine(extra, "Transfer-Encoding", "chunked");
    else if (!m_answer.chunkedEncoding && !hasHeaderLine(given, "Content-Length"))
        addLine(extra, "Content-Length", QByteArray::number(m_end - m_pos));
    if (m_closeAfter && !hasHeaderLine(given, "Connection"))
        addLine(extra, "Connection", "close");

    // The script's own phrase fits only its own status; when a range turned 200 into 206 or 416,
    // the standard phrase is used.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' '
        + (m_answer.reason.isEmpty() || status != m_answer.status ? httpReason(status) : m_answer.reason)
        + "\r\n";
    for (const auto &line : given)
        head += line.first + ": " + line.second + "\r\n";
    for (const auto &line : extra)
        head += line.first + ": " + line.second + "\r\n";
    head += "\r\n";
    m_socket->write(head);

    // The head keeps the length of the full body, while the empty span sends pump() straight to
    // finishBody().
    if (m_headOnly)
        m_pos = m_stop = m_end;
    m_piece = 0;
    m_sending = true;
}

void LoopbackConnection::onBytesWritten()
{
    // Paced bodies move on when their pause is over, not when the socket drains.
    if (m_sending && m_waiting == Waiting::Nothing && m_answer.pauseMs < 0)
        pump();
}

// Sends the body in one of two ways. With a pause set, even 0 ms, one piece goes out per timer
// tick; otherwise the socket is filled to the high-water mark and onBytesWritten() calls again as
// it drains.
void LoopbackConnection::pump()
{
    if (!m_sending)
        return;
    if (m_answer.pauseMs >= 0) {
        if (m_pos < m_stop) {
            // The last size repeats, and a size of zero or less means all the rest: sizes 10 and
            // 20 cut 65 bytes into 10, 20, 20 and 15.
            qint64 size = m_answer.pieces.isEmpty()
                ? m_stop - m_pos
                : m_answer.pieces.at(qMin(m_piece, m_answer.pieces.size() - 1));
            if (size <= 0)
                size = m_stop - m_pos;
            ++m_piece;
            writeBodyBytes(qMin(size, m_stop - m_pos));
            if (m_pos < m_stop) {
                m_waiting = Waiting::Pause;
                m_timer->start(m_answer.pauseMs);
                return;
            }
        }
    } else {
        // The state test also ends the loop after writeBodyBytes() aborts: m_pos then stands still
        // and the emptied buffer would never stop it.
        while (m_pos < m_stop && m_socket->bytesToWrite() < kHighWater
            && m_socket->state() == QAbstractSocket::ConnectedState)
            writeBodyBytes(qMin(kSlice, m_stop - m_pos));
        if (m_pos < m_stop)
            return;
    }
    finishBody();
}

void LoopbackConnection::writeBodyBytes(qint64 length)
{
    QByteArray slice;
    switch (m_answer.source) {
    case Answer::Source::Bytes:
        slice = QByteArray::fromRawData(m_answer.body.constData() + m_pos, int(length));
        break;
    case Answer::Source::Pattern:
        slice = Answer::patternBytes(m_pos, length);
        break;
    case Answer::Source::File:
        slice = m_file.read(length);
        if (slice.size() != length) {
            // The file shrank while being served; the client must not take the
            // short body for a whole one.
            m_socket->abort();
            m_sending = false;
            deleteLater();
            return;
        }
        break;
    }
    // Each slice is one chunk, led by its size in hexadecimal: 262144 bytes are announced as
    // 40000.
    if (m_answer.chunkedEncoding)
        m_socket->write(QByteArray::number(length, 16) + "\r\n");
    m_socket->write(slice);
    if (m_answer.chunkedEncoding)
        m_socket->write("\r\n");
    m_pos += length;
}

void LoopbackConnection::finishBody()
{
    m_sending = false;
    // The zero chunk marks a complete body, so it is left out after a cut and the client can tell
    // that bytes are missing.
    if (m_answer.chunkedEncoding && m_stop == m_end && !m_headOnly)
        m_socket->write("0\r\n\r\n");
    m_file.close();
    if (m_closeAfter) {
        // Closes once the buffered bytes are written; the disconnected signal then deletes this
        // object. The phase stays Answering, so late input is not parsed.
        m_socket->disconnectFromHost();
        return;
    }
    m_answer = Answer();
    m_request = RecordedRequest();
    // Must be set before the queued processInput() runs, which ignores input while Answering.
    m_phase = Phase::Head;
    // Whatever the client sent meanwhile is read from the event loop, not from
    // inside the call chain that wrote this answer.
    QMetaObject::invokeMethod(this, &LoopbackConnection::processInput, Qt::QueuedConnection);
}

// Answers a request that could not be parsed, without a script and without recording it. The rest
// of the input can no longer be split reliably into requests, so the phase blocks parsing and the
// connection closes after the text.
void LoopbackConnection::fail(int status, const QByteArray &text)
{
    m_phase = Phase::Answering;
    m_socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + httpReason(status)
        + "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(text.size())
        + "\r\nConnection: close\r\n\r\n" + text);
    m_socket->disconnectFromHost();
}

} // namespace orvtest
