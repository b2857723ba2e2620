// DevHttpServer: the local service's HTTP/1.1 listener on 127.0.0.1.
//
// It reads requests (head, then a Content-Length body), hands each whole
// request to the answering function and writes its reply; connections stay
// open between requests unless the client asks to close. A request with
// more than one Content-Length is refused (400). Bodies above the configured
// limit, and bodies of more than 8 MB that are no upload, are refused with
// 413 before they are read. A connection holds at most about 1 MB of a body
// in memory: a larger one is written to a temporary file as it arrives and
// handed on mapped from there.
//
// Threads: the server, its connections and the answering function all run on
// the thread that created the server, inside its event loop.
#pragma once

#include <devservice/server/devhttp.h>

#include <QObject>
#include <functional>

class QTcpServer;

class DevHttpServer : public QObject
{
    Q_OBJECT
public:
    using Answer = std::function<DevReply(const DevRequest &)>;

    explicit DevHttpServer(Answer answer, QObject *parent = nullptr);
    ~DevHttpServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one. False when the port is taken.
    bool listen(quint16 port);
    quint16 port() const;
    QString errorString() const;

    void setMaxBodyBytes(qint64 bytes) { m_maxBodyBytes = bytes; }
    qint64 maxBodyBytes() const { return m_maxBodyBytes; }

    DevReply answer(const DevRequest &request) const { return m_answer(request); }

private:
    void acceptConnections();

    Answer m_answer;
    QTcpServer *m_server;
    qint64 m_maxBodyBytes = 512LL * 1024 * 1024;
};
