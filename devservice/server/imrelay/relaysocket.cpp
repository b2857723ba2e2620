/*
 * Turns the bytes of one TCP socket into WebSocket messages, driven by the socket's signals rather
 * than by waiting. readInput() gathers bytes in m_in, lets takeHandshake() answer the upgrade
 * request once, then calls takeFrame() until the input runs short, the connection ends or the
 * turn's share is used up. The state moves from Handshake to Open to Closed and never back, and
 * sendText() writes nothing outside Open. The closed handler is called through finish(), which
 * lets the first call through and ignores later ones.
 */
#include <devservice/server/imrelay/relaysocket.h>

#include <QCryptographicHash>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

namespace {

constexpr int kMaxHandshakeBytes = 8 * 1024;
// Frames taken per turn of the event loop before the others get theirs.
constexpr int kFramesPerTurn = 32;
// Unread input a connection may hold; beyond it the socket stops reading.
constexpr qint64 kReadBufferBytes = 256 * 1024;
const QByteArray kAcceptGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

enum Opcode { kContinuation = 0, kText = 1, kBinary = 2, kClose = 8, kPing = 9, kPong = 10 };
enum CloseCode { kProtocolError = 1002, kTooBig = 1009 };

// The lines were split at '\n' and still end in '\r', which trimmed() takes off. The first match
// wins, and a missing header reads the same as an empty one.
QByteArray headerValue(const QList<QByteArray> &lines, const QByteArray &name)
{
    for (const QByteArray &line : lines) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

} // namespace

RelaySocket::RelaySocket(QTcpSocket *socket, qint64 maxMessageBytes, Handlers handlers, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_maxMessageBytes(maxMessageBytes)
    , m_handlers(std::move(handlers))
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(kReadBufferBytes);
    // Small frames leave at once, not after the client's acknowledgement of the last.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &RelaySocket::readInput);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { finish(QString()); });
    // Bytes that came before the connect above raise no new readyRead. The read is put off to the
    // event loop so that setHandlers() can still be called first.
    if (m_socket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &RelaySocket::readInput);
}

RelaySocket::~RelaySocket()
{
    // The socket is a child and is deleted by ~QObject, when the members here are already gone; a
    // late disconnected signal must not reach finish() then.
    m_socket->disconnect(this);
}

void RelaySocket::readInput()
{
    m_readPending = false;
    if (m_state == State::Closed)
        return;
    // A message at most, and a turn's frames: the rest stays with the socket
    // (which then stops reading from the client) until these are taken.
    if (m_in.size() < kReadBufferBytes + m_maxMessageBytes)
        m_in.append(m_socket->readAll());
    // After a good handshake the code runs on, since the client's first frames may have come in
    // the same read.
    if (m_state == State::Handshake && !takeHandshake())
        return;
    int frames = 0;
    while (m_state == State::Open && frames < kFramesPerTurn && takeFrame())
        ++frames;
    if (frames > 0 && m_handlers.turnDone)
        m_handlers.turnDone();
    // Frames left in m_in raise no readyRead of their own, so a turn that stopped at its limit
    // books the next one itself.
    if (m_state == State::Open && (frames == kFramesPerTurn || m_socket->bytesAvailable() > 0)
        && !m_readPending) {
        m_readPending = true;
        QTimer::singleShot(0, this, &RelaySocket::readInput);
    }
}

bool RelaySocket::takeHandshake()
{
    const int end = m_in.indexOf("\r\n\r\n");
    if (end < 0) {
        if (m_in.size() > kMaxHandshakeBytes)
            fail(0, QStringLiteral("an opening handshake over %1 bytes").arg(kMaxHandshakeBytes));
        return false;
    }
    const QList<QByteArray> lines = m_in.left(end).split('\n');
    // Removes the header and its blank line; what follows belongs to the first frame.
    m_in.remove(0, end + 4);
    const QByteArray key = headerValue(lines, "Sec-WebSocket-Key");
    if (!lines.first().startsWith("GET ") || headerValue(lines, "Upgrade").toLower() != "websocket"
        || !headerValue(lines, "Connection").toLower().contains("upgrade")
        || headerValue(lines, "Sec-WebSocket-Version") != "13" || key.isEmpty()) {
        // disconnectFromHost(), called by fail(), still sends what is queued, so the answer is
        // written first.
        m_socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        fail(0, QStringLiteral("no WebSocket opening handshake"));
        return false;
    }
    // RFC 6455 wants the key hashed as the text that was sent, not decoded from base64 first.
    const QByteArray accept
        = QCryptographicHash::hash(key + kAcceptGuid, QCryptographicHash::Sha1).toBase64();
    m_socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Accept: "
        + accept + "\r\n\r\n");
    // Set before the handler runs, because sendText() drops text in any other state. The handler
    // may also close the connection, hence the check on return.
    m_state = State::Open;
    if (m_handlers.opened)
        m_handlers.opened();
    return m_state == State::Open;
}

// Nothing leaves m_in until the whole frame is there, so a partial frame is parsed again from its
// first byte next time. For example 0x81 0x85 is a final, masked text frame of 5 bytes: 2 of
// header, 4 of mask, 5 of payload, 11 in all.
bool RelaySocket::takeFrame()
{
    if (m_in.size() < 2)
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(m_in.constData());
    const bool fin = bytes[0] & 0x80;
    const int opcode = bytes[0] & 0x0f;
    const bool masked = bytes[1] & 0x80;
    quint64 length = bytes[1] & 0x7f;
    int head = 2;
    // These bits belong to extensions, and the handshake agreed to none.
    if (bytes[0] & 0x70) {
        fail(kProtocolError, QStringLiteral("a frame with reserved bits"));
        return false;
    }
    if (!masked) {
        fail(kProtocolError, QStringLiteral("an unmasked frame"));
        return false;
    }
    if (length == 126) {
        if (m_in.size() < 4)
            return false;
        length = qFromBigEndian<quint16>(bytes + 2);
        head = 4;
    } else if (length == 127) {
        if (m_in.size() < 10)
            return false;
        // This can be anything up to 2^64-1, so the limit check below first compares it alone; the
        // sum with m_message is then too small to wrap.
        length = qFromBigEndian<quint64>(bytes + 2);
        head = 10;
    }
    // Judged by its header, before a byte of it is kept.
    if (length > quint64(m_maxMessageBytes)
        || quint64(m_message.size()) + length > quint64(m_maxMessageBytes)) {
        fail(kTooBig, QStringLiteral("a frame over %1 bytes").arg(m_maxMessageBytes));
        return false;
    }
    if (quint64(m_in.size()) < head + 4 + length)
        return false;
    const uchar *mask = bytes + head;
    QByteArray payload = m_in.mid(head + 4, int(length));
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char(payload.at(i) ^ mask[i % 4]);
    // bytes and mask point into m_in, so the removal has to come after the unmasking.
    m_in.remove(0, head + 4 + int(length));

    switch (opcode) {
    case kPing:
        writeFrame(kPong, payload);
        return true;
    case kPong:
        return true;
    case kClose:
        // Echoes the two bytes of the status code and leaves out the client's reason.
        writeFrame(kClose, payload.left(2));
        m_socket->disconnectFromHost();
        finish(QString());
        return false;
    case kContinuation:
        // Opcode 0 marks that no message is under way. Control frames return above, so a ping
        // between two fragments leaves the message as it was.
        if (m_messageOpcode == 0) {
            fail(kProtocolError, QStringLiteral("a continuation without a message"));
            return false;
        }
        m_message.append(payload);
        break;
    case kText:
    case kBinary:
        if (m_messageOpcode != 0) {
            fail(kProtocolError, QStringLiteral("a message inside another"));
            return false;
        }
        m_messageOpcode = opcode;
        m_message = payload;
        break;
    default:
        fail(kProtocolError, QStringLiteral("an unknown frame type"));
        return false;
    }
    if (!fin)
        return true;
    const int whole = m_messageOpcode;
    const QByteArray message = std::exchange(m_message, QByteArray());
    m_messageOpcode = 0;
    if (whole == kText && m_handlers.text)
        m_handlers.text(QString::fromUtf8(message));
    else if (whole == kBinary && m_handlers.binary)
        m_handlers.binary();
    // A handler may have closed the connection; false then ends the loop in readInput().
    return m_state == State::Open;
}

// Writes one final, unmasked frame with the shortest length form. 125 bytes fit the second byte;
// 300 becomes 126, 0x01, 0x2c; above 65535 come 127 and eight bytes.
void RelaySocket::writeFrame(int opcode, const QByteArray &payload)
{
    QByteArray frame;
    frame.append(char(0x80 | opcode));
    const qint64 size = payload.size();
    if (size < 126) {
        frame.append(char(size));
    } else if (size <= 0xffff) {
        frame.append(char(126));
        uchar length[2];
        qToBigEndian<quint16>(quint16(size), length);
        frame.append(reinterpret_cast<const char *>(length), 2);
    } else {
        frame.append(char(127));
        uchar length[8];
        qToBigEndian<quint64>(quint64(size), length);
        frame.append(reinterpret_cast<const char *>(length), 8);
    }
    frame.append(payload);
    m_socket->write(frame);
}

void RelaySocket::sendText(const QByteArray &utf8)
{
    if (m_state == State::Open)
        writeFrame(kText, utf8);
}

void RelaySocket::flush()
{
    // Allowed after close() too, so that a close frame still in the buffer can go out.
    if (m_state != State::Handshake)
        m_socket->flush();
}

void RelaySocket::close(int code, const QString &reason)
{
    if (m_state == State::Open) {
        QByteArray payload(2, Qt::Uninitialized);
        qToBigEndian<quint16>(quint16(code), reinterpret_cast<uchar *>(payload.data()));
        // A control frame carries at most 125 bytes; the code and the cut reason make 122.
        payload.append(reason.toUtf8().left(120));
        writeFrame(kClose, payload);
    }
    // The closed handler is not called here but when the socket reports its disconnect.
    m_state = State::Closed;
    m_socket->disconnectFromHost();
}

void RelaySocket::abort()
{
    m_state = State::Closed;
    m_socket->abort();
    finish(QString());
}

// Code 0 is for failures before the handshake is done, when the client cannot yet read a close
// frame. The input is cleared so that nothing after the bad bytes is parsed.
void RelaySocket::fail(int code, const QString &why)
{
    if (code != 0)
        close(code, why);
    else
        m_socket->disconnectFromHost();
    m_state = State::Closed;
    m_in.clear();
    finish(why);
}

void RelaySocket::finish(const QString &why)
{
    if (m_finished)
        return;
    // Both are set before the handler runs, so that a close() or abort() made inside it does not
    // report the end again.
    m_finished = true;
    m_state = State::Closed;
    if (m_handlers.closed)
        m_handlers.closed(why);
}

qint64 RelaySocket::bytesToWrite() const
{
    return m_socket->bytesToWrite();
}

QHostAddress RelaySocket::peerAddress() const
{
    return m_socket->peerAddress();
}

quint16 RelaySocket::peerPort() const
{
    return m_socket->peerPort();
}
