// What every test of the managers and of the pages that use them starts
// from: a loopback service that the URL table points at, every process-wide
// object back in its first state (processobjects::resetAll: a manager joins
// that reset once, where it is made), the test user logged in with a known
// token, and helpers to script replies, read the fixture files of
// tests/support/data and wait until a reply has passed through the managers.
//
//     servicetest::ServiceFixture m_service;
//     void init() { QVERIFY(m_service.start()); }
//     m_service.answerFile(kPath, QStringLiteral("managers/user_info.json"));
//     const auto requests = m_service.requestsTo(kPath);
//
// Waits are on signals (the server's requestReceived, the reply signals),
// never on fixed sleeps.
#pragma once

#include <core/cwebservice.h>
#include <support/loopbackserver.h>
#include <support/loopwake.h>

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <mutex>

class QTcpSocket;

namespace servicetest {

// The test user's token; it must never show in a log line.
extern const QString kToken;
constexpr qint64 kUserId = 1001;

// What the server answers a request that no route names.
enum class Unscripted {
    NotFound, // HTTP 404: the network-failure path
    FailedEnvelope, // HTTP 200 with {"code": 500, "message": "not scripted"}
};

// Puts every process-wide object back in its first state, drops the hooks
// the managers call (tips, notices, remark names) and logs the test user in.
void resetEverything();

class ServiceFixture
{
public:
    // Makes the test's process ready for signals crossing threads under
    // ThreadSanitizer (see orderQueuedSignalsForTsan).
    ServiceFixture();

    // Starts the server without routes or recorded requests, points the URL
    // table at it and resets everything (resetEverything). False when no port
    // could be had.
    bool start(Unscripted unscripted = Unscripted::NotFound);

    // POST `path` answers with the envelope {"code": code, "data": <dataJson>, "message": message}.
    void answer(const QString &path, const QByteArray &dataJson, const QVariant &code = 200,
        const QString &message = QString());
    // The same with extra envelope members (e.g. "count" beside "data").
    void answerEnvelope(const QString &path, const QByteArray &envelopeJson);
    // POST `path` answers with the envelope whose data is a fixture file
    // ("<area>/<name>" under tests/support/data).
    void answerFile(const QString &path, const QString &fixture);

    // The requests the server received for a path, waiting for at least n.
    QList<orvtest::RecordedRequest> requestsTo(const QString &path, int n = 1, int timeoutMs = 5000);

    // Nothing listens from now on: the server closes and the URL table points
    // at a port of 127.0.0.1 this fixture holds without listening, so every
    // connection is refused. (The server's own port, once closed, may be taken
    // by another test program's server, which would answer or never answer.)
    // False when no port could be held. start() lets the port go.
    bool refuseConnections();

    // Compact JSON of a value, for answer().
    static QByteArray json(const QVariant &value);

    orvtest::LoopbackServer server;

private:
    std::shared_ptr<QTcpSocket> m_heldPort;
};

// The bytes of a fixture file, "<area>/<name>" under tests/support/data.
QByteArray fixtureBytes(const QString &fixture);

// The value of a header as text, percent-decoding undone; every value of it.
QString headerText(const orvtest::RecordedRequest &request, const char *name);
QStringList headerTexts(const orvtest::RecordedRequest &request, const char *name);

// The request's own header keys: every header but the token and those the
// web service and the network layer always send.
QSet<QString> requestKeys(const orvtest::RecordedRequest &request);

// Sends a request of a kind no reply signal answers and waits until the
// server has it: every request made before it has been sent by then. The
// waits are long because they cost nothing when things go right and a loaded
// machine (parallel test programs, builds) can take seconds to get there.
bool flushRequests(ServiceFixture &service, int timeoutMs = 15000);
// Waits until every request asked of the web service so far has been sent
// (a flush), answered and handled, their signals delivered to this thread's
// receivers (a spy made afterwards sees none of them). Only for tests whose server answers everything: a
// request held back makes it wait timeoutMs and fail. A flush alone does not order the requests, which travel
// over several connections at once.
bool settleReplies(ServiceFixture &service, int timeoutMs = 15000);
// Settles again while the answers delivered asked for more (a manager that
// reloads once a change is accepted): returns once a settle's own flush was
// the only request the server got, so nothing of the test is still going
// when its server closes. timeoutMs bounds each round.
bool settleUntilQuiet(ServiceFixture &service, int timeoutMs = 15000);
// The paths the server received, in order, without the flush requests.
QStringList sentPaths(const ServiceFixture &service);
// The same sorted: requests sent at once travel on several connections and
// arrive in any order. Read after settleReplies, it holds every request made.
QStringList sortedSentPaths(const ServiceFixture &service);

// Records the tips the managers show while it lives.
class TipRecorder
{
public:
    TipRecorder();
    ~TipRecorder();
    QStringList tips;
};

// Counts the emissions of one CWebService response signal as seen on the GUI
// thread after every manager's slot for that reply has run (the managers
// connect first, so their queued calls are delivered first). Make it after
// the managers were created.
class ReplyWatcher : public QObject
{
public:
    template <typename Signal>
    explicit ReplyWatcher(Signal signal)
    {
        connect(CWebService::instance(), signal, this, [this] { ++count; });
    }
    int count = 0;
};

// Counts the replies of one CWebService response signal once the slot of an
// object living on another thread (a manager on a thread of its own) has run
// for each: it listens on that thread, after the object, so when the count
// moves the object has applied the reply and queued its signals.
class ReplyBarrier
{
public:
    template <typename Signal>
    ReplyBarrier(QObject *receiver, Signal signal)
        : m_context(new QObject)
        , m_state(std::make_shared<State>())
    {
        m_context->moveToThread(receiver->thread());
        // The state outlives the barrier until the context is gone; each
        // count wakes the waiting (GUI) thread.
        QObject::connect(CWebService::instance(), signal, m_context, [state = m_state] {
            std::lock_guard<std::mutex> lock(state->mutex);
            ++state->counted;
            state->wake.wake();
        });
    }
    ~ReplyBarrier();
    ReplyBarrier(const ReplyBarrier &) = delete;
    ReplyBarrier &operator=(const ReplyBarrier &) = delete;

    int count() const;
    // Waits (running the event loop) until n replies have passed, then
    // delivers what the object queued for this thread. False on timeout.
    bool waitFor(int n, int timeoutMs = 5000);

private:
    // Counted on the object's thread under a standard mutex, which
    // ThreadSanitizer sees.
    struct State
    {
        std::mutex mutex;
        int counted = 0; // guarded by mutex
        orvtest::LoopWake wake; // guarded by mutex
    };

    QObject *m_context;
    std::shared_ptr<State> m_state;
};

} // namespace servicetest
