// CHeaderWatch: the signs of life of replies whose header block is still
// arriving, which the network layer does not report (it tells nothing of a
// reply before its whole header block is there).
//
// While some reply waits for its header block, the watch looks at the
// process's TCP connections every poll interval (the kernel's count of bytes
// received per connection, Linux's TCP_INFO). Bytes that arrive on a
// connection to a reply's host and port, while no reply to that host and
// port shows the network layer's own sign of life (its header block, body
// bytes, upload progress, its end) within that interval or the next, are the
// header block of a reply still waiting: the watch then calls the restart of
// every reply to that host and port that waits for its header block. Which of
// them the bytes belong to cannot be seen from outside the network layer, so
// a reply that waits beside one whose header block trickles in waits as long
// as the trickle goes on; one that meets only its own silence times out.
//
// Elsewhere than on Linux nothing is seen and nothing is restarted.
//
// The watch makes no connection of its own: its owner reports the signs of
// life and the end of each reply (sign, forget).
//
// Threads: lives on the thread of the replies it watches (the web service's
// network thread); every function runs there.
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

class QNetworkReply;

class CHeaderWatch : public QObject
{
    Q_OBJECT
public:
    // The interval when none is set: a quarter of the shortest time-out of a
    // waiting reply, at most one second.
    static constexpr int kMaxPollMs = 1000;

    explicit CHeaderWatch(QObject *parent = nullptr);

    // Follows reply: until its header block has arrived, bytes seen
    // arriving call restart. timeoutMs is the reply's time-out, which bounds
    // the poll interval.
    void watch(QNetworkReply *reply, int timeoutMs, std::function<void()> restart);
    // A sign of life the network layer gave of reply (its header block,
    // body bytes, upload progress): it counts for its host and port, and
    // after its header block the reply no longer waits.
    void sign(QNetworkReply *reply, bool headerBlock);
    // The reply has ended; it is no longer followed.
    void forget(QNetworkReply *reply);

    // 0: the default. Tests poll often to see a trickle quickly.
    void setPollInterval(int ms);

    // One TCP connection of the process as the kernel counts it.
    struct Connection
    {
        quint64 inode = 0;
        QHostAddress peer;
        quint16 peerPort = 0;
        quint64 bytesReceived = 0;
    };
    // Every TCP connection of the process (empty elsewhere than on Linux).
    static QList<Connection> connections();

private:
    struct Waiter
    {
        QString endpoint;
        std::function<void()> restart;
    };
    struct Endpoint
    {
        QString host;
        quint16 port = 0;
        QList<QHostAddress> addresses; // empty until the name is resolved
        quint64 signs = 0; // the network layer's signs of life so far
        quint64 signsAtLastPoll = 0;
        bool pending = false; // bytes arrived with no sign in the last interval
    };

    static QString endpointKey(const QString &host, quint16 port);
    void poll();
    // Starts the polls for a reply of that time-out, or stops them when none waits.
    void updateTimer(int timeoutMs = 0);
    bool matches(const Endpoint &endpoint, const Connection &connection) const;

    QHash<QString, Endpoint> m_endpoints;
    QHash<QNetworkReply *, QString> m_followed; // every reply followed, by its endpoint
    QHash<QNetworkReply *, Waiter> m_waiters; // those whose header block is awaited
    QHash<quint64, quint64> m_received; // bytes per connection at the last poll or the run's start
    QTimer m_timer;
    int m_pollMs = 0;
};
