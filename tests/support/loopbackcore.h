// Inner workings of LoopbackServer: the state shared between the test's thread and
// the serving thread, the listening socket and one object per connection.
//
// LoopbackCore and its LoopbackConnections live on the serving thread (the thread
// that created the LoopbackServer, or its own QThread) and are only touched there.
// LoopbackState is shared by both threads; its mutex guards every field.
#pragma once

#include "loopbackserver.h"

#include <QFile>
#include <QMutex>
#include <QSet>
#include <QVector>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace orvtest {

// The usual reason phrase of a status code.
QByteArray httpReason(int status);

struct LoopbackRoute
{
    enum class Kind { Exact, Prefix, Regex };
    Kind kind = Kind::Exact;
    QByteArray method; // empty: any method
    QString path; // Exact and Prefix
    QRegularExpression pattern;
    Script script;
    int served = 0;
};

struct LoopbackState
{
    mutable QMutex mutex;
    QVector<LoopbackRoute> routes;
    LoopbackRoute fallback;
    QList<RecordedRequest> requests;
    QSet<QByteArray> releasedGates;
    int sequence = 0;
    int connections = 0;
    quint16 port = 0;

    // Picks the route for a request and takes its next answer; the callback of a
    // callback route is returned instead, to be called outside the lock.
    void choose(const RecordedRequest &request, Answer *answer, Handler *handler);
};

class LoopbackCore : public QObject
{
    Q_OBJECT
public:
    explicit LoopbackCore(std::shared_ptr<LoopbackState> state);

    Q_INVOKABLE quint16 start();
    Q_INVOKABLE void stop();
    // Sends the answers its connections hold until `gate`.
    void releaseGate(const QByteArray &gate);

    std::shared_ptr<LoopbackState> state() const { return m_state; }
    void record(RecordedRequest &request);

signals:
    void recorded(const orvtest::RecordedRequest &request);

private:
    void accept();

    std::shared_ptr<LoopbackState> m_state;
    QTcpServer *m_server = nullptr;
};

// One accepted connection: reads requests one at a time and writes their answers.
class LoopbackConnection : public QObject
{
    Q_OBJECT
public:
    LoopbackConnection(QTcpSocket *socket, int id, LoopbackCore *core);

    // The answer held until `gate` goes on.
    void releaseGate(const QByteArray &gate);

private:
    enum class Phase { Head, Body, Answering };

    enum class Waiting { Nothing, Gate, Delay, Pause };

    // After the gate: the delay, then the answer.
    void proceed();

    void readInput();
    void processInput();
    bool parseHead(const QByteArray &head);
    void dispatch();
    void timerFired();
    void begin();
    void writeHead();
    void onBytesWritten();
    void pump();
    void finishBody();
    void writeBodyBytes(qint64 length);
    void fail(int status, const QByteArray &text);

    QTcpSocket *m_socket;
    LoopbackCore *m_core;
    QTimer *m_timer;
    int m_id;
    Waiting m_waiting = Waiting::Nothing;
    Phase m_phase = Phase::Head;
    QByteArray m_in;
    RecordedRequest m_request;
    qint64 m_expected = 0;

    // The answer being sent. Body bytes [m_pos, m_stop) of the source are still to
    // go; m_end is where the announced body ends.
    Answer m_answer;
    QFile m_file;
    qint64 m_pos = 0;
    qint64 m_stop = 0;
    qint64 m_end = 0;
    int m_piece = 0;
    bool m_sending = false;
    bool m_headOnly = false;
    bool m_closeAfter = false;
};

} // namespace orvtest
