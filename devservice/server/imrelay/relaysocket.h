// RelaySocket: the server side of one WebSocket connection of the IM relay
// (RFC 6455: the opening handshake, masked client frames, text messages,
// fragments, ping, close), read without ever waiting inside the service's
// thread. Qt 5's QWebSocket waits up to five seconds in its own thread for
// the rest of a frame that arrived in part, so one client that sends half a
// frame would hold up every other client and the HTTP service with them;
// here a partial frame simply waits for more bytes.
//
// Limits: a handshake over 8 KiB, a frame or message over the largest size,
// an unmasked client frame or a broken frame close the connection with its
// reason (closed()). At most a few frames are taken per turn of the event
// loop, so that a client that floods shares the loop with the others.
//
// Threads: the thread that made it (the service's).
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>

class QTcpSocket;

class RelaySocket : public QObject
{
public:
    struct Handlers
    {
        std::function<void()> opened; // the handshake is done
        std::function<void(const QString &text)> text;
        std::function<void()> binary;
        // The connection ended; `why` says why when the relay's side ended it
        // for bad input ("" when the client closed or went away).
        std::function<void(const QString &why)> closed;
        // The frames of this turn were taken (what they wrote may be stored now).
        std::function<void()> turnDone;
    };

    RelaySocket(QTcpSocket *socket, qint64 maxMessageBytes, Handlers handlers, QObject *parent = nullptr);
    ~RelaySocket() override;
    // Set before the event loop runs again: nothing is read until then.
    void setHandlers(Handlers handlers) { m_handlers = std::move(handlers); }

    // A text frame of the UTF-8 text, buffered until flush() or the next turn of the event loop.
    void sendText(const QByteArray &utf8);
    // Writes what is buffered now, as far as the system takes it.
    void flush();
    // A close frame with the code and reason, then the end of the connection.
    void close(int code, const QString &reason);
    void abort();
    // Bytes written but not yet taken by the client.
    qint64 bytesToWrite() const;
    QHostAddress peerAddress() const;
    quint16 peerPort() const;
    bool isOpen() const { return m_state == State::Open; }

private:
    enum class State { Handshake, Open, Closed };

    void readInput();
    bool takeHandshake();
    // One frame from the input; false when it needs more bytes or the connection ended.
    bool takeFrame();
    void writeFrame(int opcode, const QByteArray &payload);
    void fail(int code, const QString &why);
    void finish(const QString &why);

    QTcpSocket *m_socket;
    qint64 m_maxMessageBytes;
    Handlers m_handlers;
    State m_state = State::Handshake;
    QByteArray m_in;
    QByteArray m_message; // the fragments of a message so far
    int m_messageOpcode = 0;
    bool m_readPending = false;
    bool m_finished = false;
};
