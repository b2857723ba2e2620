// The IM relay of the local service under load: 50 people logged in over
// 127.0.0.1 exchange 10,000 text messages (each sends to the next of its
// ring, and its next one when the last has arrived), every message stored
// before its ack and delivered to its receiver; beside it, in the same run, a
// bare QWebSocket echo server on the same loopback with the same clients and
// the same traffic. The relay (and the echo server) run on a thread of their
// own; the clients on four more, in rings of their own, so that what the
// clients do (a relay's client parses an ack and a delivery for each message,
// an echo's client one frame) measures the server and not one client thread.
// Figures: the latency from the send to the receiver's arrival (p50, p99; the
// echo's is its round trip), the throughput (messages a second) and the
// server thread's CPU time a message.
// Usage: bench_imrelay [messages] [clients] [in flight per client] [relay|echo: one alone]
#include "benchsupport.h"

#include <devservice/server/devservice.h>
#include <devservice/server/imrelay/imrelay.h>
#include <platform/sdk/api/dvzlink.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kClientThreads = 4;

// The seeded people that log in: their ids and user names (their phones).
QList<QPair<QString, QString>> people(int count)
{
    QList<QPair<QString, QString>> out;
    for (int i = 1; i <= 40 && out.size() < count; ++i)
        out.append(
            {QString::number(1000000 + i), QStringLiteral("138000000%1").arg(i, 2, 10, QLatin1Char('0'))});
    for (int i = 1; i <= 35 && out.size() < count; ++i)
        out.append(
            {QString::number(1000300 + i), QStringLiteral("139003000%1").arg(i, 2, 10, QLatin1Char('0'))});
    return out;
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// One clock for every thread (monotonic): the stamps, the arrivals, the run's end.
QElapsedTimer &clock()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer;
}

// Waits, without taking the clients' threads' time, until `done` holds.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QThread::usleep(200);
    }
    return true;
}

double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Result
{
    double p50 = 0;
    double p99 = 0;
    double perSecond = 0;
    double cpuUsPerMessage = 0; // the server thread's CPU time
};

// A thread with an object made, used and ended on it.
template <typename T>
class OnThread
{
public:
    explicit OnThread(std::function<T *()> make)
    {
        m_thread.start();
        run([&] { m_object = make(); });
    }
    ~OnThread()
    {
        run([this] { delete m_object; });
        m_thread.quit();
        m_thread.wait();
    }
    T *get() const { return m_object; }
    // Runs `work` on the thread and waits for it.
    void run(const std::function<void()> &work)
    {
        QObject context;
        context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(&context, work, Qt::BlockingQueuedConnection);
    }
    // Starts `work` on the thread.
    void post(std::function<void()> work) { QMetaObject::invokeMethod(m_object, std::move(work)); }
    double cpuMs()
    {
        double ms = 0;
        run([&ms] { ms = threadCpuMs(); });
        return ms;
    }

private:
    QThread m_thread;
    T *m_object = nullptr;
};

// One thread's clients: a ring in which client i sends to client i+1, each
// keeping a few messages in flight, until its share of the messages arrived.
// Made, run and ended on its thread.
class Ring : public QObject
{
public:
    struct Client
    {
        QString account; // empty for the echo
        QString password;
    };

    Ring(const QUrl &url, QList<Client> clients, int total, int window)
        : m_clients(std::move(clients))
        , m_total(total)
        , m_window(window)
        , m_inFlight(m_clients.size(), 0)
        , m_sent(m_clients.size(), 0)
    {
        for (int i = 0; i < m_clients.size(); ++i) {
            m_sockets.push_back(std::make_unique<QWebSocket>());
            QWebSocket *socket = m_sockets.back().get();
            socket->setMaxAllowedIncomingMessageSize(64 * 1024 * 1024);
            const Client client = m_clients[i];
            connect(socket, &QWebSocket::connected, this, [this, socket, client] {
                if (client.account.isEmpty()) {
                    ++m_ready;
                    return;
                }
                socket->sendTextMessage(compact({{"kind", "login"}, {"req", 1}, {"account", client.account},
                    {"password", client.password}, {"client_type", 4}, {"device_id", client.account}}));
            });
            connect(socket, &QWebSocket::textMessageReceived, this,
                [this, i](const QString &text) { received(i, text); });
            socket->open(url);
        }
    }

    // Read from any thread.
    bool ready() const { return m_ready == int(m_clients.size()); }
    bool done() const { return m_done; }
    qint64 finishedNs() const { return m_finishedNs; }
    // Once done.
    const std::vector<double> &latencies() const { return m_latencies; }

    void start()
    {
        for (int i = 0; i < m_clients.size(); ++i)
            topUp(i);
    }

private:
    void received(int i, const QString &text)
    {
        // Parsed as a client parses it.
        const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
        if (m_clients[i].account.isEmpty()) {
            // The echo: the client's own message came back.
            arrived(i, frame.value("msg").toObject().value("msg_body").toString().toLongLong());
            return;
        }
        const QString kind = frame.value("kind").toString();
        if (kind == QLatin1String("reply") && frame.value("req").toInt() == 1) {
            if (frame.value("code").toInt() != 200)
                qFatal("a login was refused");
            ++m_ready;
        } else if (kind == QLatin1String("receive_msg")) {
            const QJsonObject msg = frame.value("data").toObject();
            const int sender = (i + m_clients.size() - 1) % m_clients.size();
            arrived(sender, msg.value("msg_body").toString().toLongLong());
            // Confirmed now and then, as a client confirms what it applied.
            if (++m_confirms[i] % 20 == 0)
                m_sockets[i]->sendTextMessage(compact({{"kind", "delivered"}, {"seq", frame.value("seq")}}));
        }
    }
    void arrived(int sender, qint64 stampNs)
    {
        const qint64 now = clock().nsecsElapsed();
        m_latencies.push_back((now - stampNs) / 1e6);
        --m_inFlight[sender];
        if (int(m_latencies.size()) >= m_total && !m_done) {
            m_finishedNs = now;
            m_done = true;
        }
        topUp(sender);
    }
    void topUp(int i)
    {
        const int count = m_clients.size();
        const int share = m_total / count + (i < m_total % count ? 1 : 0);
        while (m_inFlight[i] < m_window && m_sent[i] < share) {
            ++m_inFlight[i];
            send(i, m_sent[i]++, clock().nsecsElapsed());
        }
    }
    void send(int i, int n, qint64 stampNs)
    {
        const QString to = m_clients[(i + 1) % m_clients.size()].account;
        const QJsonObject msg {
            {"client_msg_id", QStringLiteral("%1-%2-%3").arg(m_clients[i].account).arg(i).arg(n)},
            {"to_type", 0}, {"to_accid", to.isEmpty() ? QString::number(i) : to}, {"msg_type", 0},
            {"msg_body", QString::number(stampNs)}};
        m_sockets[i]->sendTextMessage(compact({{"kind", "send_msg"}, {"req", 2 + n}, {"msg", msg}}));
    }

    QList<Client> m_clients;
    int m_total;
    int m_window;
    std::vector<std::unique_ptr<QWebSocket>> m_sockets;
    std::vector<int> m_inFlight;
    std::vector<int> m_sent;
    QHash<int, int> m_confirms;
    std::vector<double> m_latencies;
    std::atomic<int> m_ready {0};
    std::atomic<bool> m_done {false};
    std::atomic<qint64> m_finishedNs {0};
};

// The clients over the threads, their traffic started together; the figures
// of all of them. `server` is the server's thread, for its CPU time.
template <typename Server>
Result runRings(
    OnThread<Server> &server, const QUrl &url, const QList<Ring::Client> &clients, int total, int window)
{
    const int threads = std::min(kClientThreads, int(clients.size()) / 2);
    std::vector<std::unique_ptr<OnThread<Ring>>> rings;
    int from = 0;
    int messagesLeft = total;
    for (int t = 0; t < threads; ++t) {
        const int count = (clients.size() - from) / (threads - t);
        const int share = messagesLeft / (threads - t);
        messagesLeft -= share;
        const QList<Ring::Client> own = clients.mid(from, count);
        from += count;
        rings.push_back(std::make_unique<OnThread<Ring>>(
            [url, own, share, window] { return new Ring(url, own, share, window); }));
    }
    const auto all = [&rings](bool (Ring::*state)() const) {
        return std::all_of(rings.begin(), rings.end(),
            [state](const std::unique_ptr<OnThread<Ring>> &ring) { return (ring->get()->*state)(); });
    };
    if (!waitFor([&] { return all(&Ring::ready); }, 120000))
        qFatal("the clients did not all connect and log in");
    const double cpuBefore = server.cpuMs();
    const qint64 startNs = clock().nsecsElapsed();
    for (auto &ring : rings) {
        Ring *made = ring->get();
        ring->post([made] { made->start(); });
    }
    if (!waitFor([&] { return all(&Ring::done); }, 600000))
        qFatal("the messages did not all arrive");
    Result result;
    result.cpuUsPerMessage = (server.cpuMs() - cpuBefore) * 1000.0 / total;
    qint64 endNs = startNs;
    for (auto &ring : rings)
        endNs = std::max(endNs, ring->get()->finishedNs());
    const double elapsedMs = (endNs - startNs) / 1e6;
    std::vector<double> latencies;
    for (auto &ring : rings)
        ring->run([&] {
            latencies.insert(
                latencies.end(), ring->get()->latencies().begin(), ring->get()->latencies().end());
        });
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        result.p50 = latencies[latencies.size() / 2];
        result.p99 = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    }
    result.perSecond = latencies.size() * 1000.0 / std::max(1.0, elapsedMs);
    rings.clear();
    return result;
}

Result runRelay(const QString &seedDir, int clients, int total, int window)
{
    QTemporaryDir data;
    QString address;
    OnThread<DevService> service([&]() {
        auto *made = new DevService;
        DevServiceOptions options;
        options.dataDir = data.path();
        options.seedDir = seedDir;
        options.reset = true;
        options.echoLog = false;
        options.imQuietPeers = true;
        QString error;
        if (!made->start(options, &error))
            qFatal("the service did not start: %s", qPrintable(error));
        address = made->imAddress();
        return made;
    });
    QList<Ring::Client> logins;
    for (const auto &person : people(clients))
        logins.append({person.first,
            QString::fromLatin1(
                QCryptographicHash::hash(person.second.toUtf8(), QCryptographicHash::Md5).toHex())});
    return runRings(service, QUrl(address), logins, total, window);
}

// The bare echo: what a client sends comes back to it.
class EchoServer : public QObject
{
public:
    EchoServer()
        : m_server(QStringLiteral("echo"), QWebSocketServer::NonSecureMode)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QWebSocket::textMessageReceived, socket,
                    [socket](const QString &text) { socket->sendTextMessage(text); });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QWebSocketServer m_server;
};

Result runEcho(int clients, int total, int window)
{
    OnThread<EchoServer> echo([] { return new EchoServer; });
    const QUrl url(QStringLiteral("ws://127.0.0.1:%1").arg(echo.get()->port()));
    QList<Ring::Client> anonymous;
    for (int i = 0; i < clients; ++i)
        anonymous.append(Ring::Client());
    return runRings(echo, url, anonymous, total, window);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int total = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 10000;
    const int clients = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 50;
    const int window = argc > 3 ? QString::fromLatin1(argv[3]).toInt() : 1;
    const QString only = argc > 4 ? QString::fromLatin1(argv[4]) : QString();
    const Result echo = only == QLatin1String("relay") ? Result() : runEcho(clients, total, window);
    const Result relay = only == QLatin1String("echo")
        ? Result()
        : runRelay(QStringLiteral(ORV_DEVSERVICE_SEED_DIR), clients, total, window);
    std::printf(
        "IM relay, %d clients, %d messages, %d in flight each: p50 %.2f ms, p99 %.2f ms, %.0f a second, "
        "%.0f us of its thread's CPU a message;\n"
        "bare echo: p50 %.2f ms, p99 %.2f ms, %.0f a second, %.0f us a message (%.2f of the echo's "
        "throughput)\n",
        clients, total, window, relay.p50, relay.p99, relay.perSecond, relay.cpuUsPerMessage, echo.p50,
        echo.p99, echo.perSecond, echo.cpuUsPerMessage, relay.perSecond / std::max(1.0, echo.perSecond));
    orvbench::report(
        "IM relay: delivery latency p50, ms (baseline: echo round trip)", 0, relay.p50, echo.p50);
    orvbench::report(
        "IM relay: delivery latency p99, ms (baseline: echo round trip)", 0, relay.p99, echo.p99);
    // Time per 1,000 messages, so that less is better as in the other figures.
    orvbench::report("IM relay: ms per 1,000 messages (baseline: bare echo)", 0,
        1e6 / std::max(1.0, relay.perSecond), 1e6 / std::max(1.0, echo.perSecond));
    return 0;
}
