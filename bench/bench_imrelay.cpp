// The IM relay of the local service under load: 50 people logged in over
// 127.0.0.1 exchange 10,000 text messages (each sends to the next, and its
// next one when the last has arrived), every message stored before its ack
// and delivered to its receiver; beside it, in the same run, a bare QWebSocket echo server on
// the same loopback with the same clients and the same traffic. The relay
// (and the echo server) run on a thread of their own, the clients on this
// one. Figures: the latency from the send to the receiver's arrival (p50,
// p99; the echo's is its round trip) and the throughput (messages a second).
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
#include <memory>
#include <vector>

namespace {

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

struct Result
{
    double p50 = 0;
    double p99 = 0;
    double perSecond = 0;
};

Result summarise(std::vector<double> latencies, double elapsedMs)
{
    std::sort(latencies.begin(), latencies.end());
    Result result;
    if (latencies.empty())
        return result;
    result.p50 = latencies[latencies.size() / 2];
    result.p99 = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    result.perSecond = latencies.size() * 1000.0 / std::max(1.0, elapsedMs);
    return result;
}

// The traffic of both runs: client i sends to client i+1, each keeping a
// few messages in flight, until `total` have arrived. `send(i, n, stamp)`
// sends the n-th message of client i carrying the stamp; the run calls
// `arrived(stamp)` for each that reaches its receiver.
class Traffic
{
public:
    Traffic(int clients, int total, int window)
        : m_clients(clients)
        , m_total(total)
        , m_window(window)
        , m_inFlight(clients, 0)
        , m_sent(clients, 0)
    {
        m_clock.start();
    }

    std::function<void(int client, int n, qint64 stampNs)> send;

    void start()
    {
        m_begin = m_clock.nsecsElapsed();
        for (int i = 0; i < m_clients; ++i)
            topUp(i);
    }
    void arrived(int sender, qint64 stampNs)
    {
        m_latencies.push_back((m_clock.nsecsElapsed() - stampNs) / 1e6);
        --m_inFlight[sender];
        topUp(sender);
    }
    bool done() const { return int(m_latencies.size()) >= m_total; }
    Result result() const { return summarise(m_latencies, (m_clock.nsecsElapsed() - m_begin) / 1e6); }

private:
    void topUp(int i)
    {
        const int share = m_total / m_clients + (i < m_total % m_clients ? 1 : 0);
        while (m_inFlight[i] < m_window && m_sent[i] < share) {
            ++m_inFlight[i];
            send(i, m_sent[i]++, m_clock.nsecsElapsed());
        }
    }

    int m_clients;
    int m_total;
    int m_window;
    std::vector<int> m_inFlight;
    std::vector<int> m_sent;
    std::vector<double> m_latencies;
    QElapsedTimer m_clock;
    qint64 m_begin = 0;
};

// A thread with an object made and ended on it.
template <typename T>
class OnThread
{
public:
    explicit OnThread(std::function<T *()> make)
    {
        m_thread.start();
        QObject context;
        context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &context, [&] { m_object = make(); }, Qt::BlockingQueuedConnection);
    }
    ~OnThread()
    {
        QObject context;
        context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &context, [this] { delete m_object; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    T *get() const { return m_object; }

private:
    QThread m_thread;
    T *m_object = nullptr;
};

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
    const auto logins = people(clients);
    std::vector<std::unique_ptr<QWebSocket>> sockets;
    int loggedIn = 0;
    Traffic traffic(clients, total, window);
    QHash<QString, int> indexOf;
    for (int i = 0; i < clients; ++i)
        indexOf.insert(logins[i].first, i);
    for (int i = 0; i < clients; ++i) {
        sockets.push_back(std::make_unique<QWebSocket>());
        QWebSocket *socket = sockets.back().get();
        socket->setMaxAllowedIncomingMessageSize(64 * 1024 * 1024);
        const QString account = logins[i].first;
        const QString password = QString::fromLatin1(
            QCryptographicHash::hash(logins[i].second.toUtf8(), QCryptographicHash::Md5).toHex());
        QObject::connect(socket, &QWebSocket::connected, [socket, account, password] {
            socket->sendTextMessage(compact({{"kind", "login"}, {"req", 1}, {"account", account},
                {"password", password}, {"client_type", 4}, {"device_id", account}}));
        });
        auto received = std::make_shared<int>(0);
        QObject::connect(
            socket, &QWebSocket::textMessageReceived, [&, socket, received](const QString &text) {
                const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
                const QString kind = frame.value("kind").toString();
                if (kind == QLatin1String("reply") && frame.value("req").toInt() == 1) {
                    if (frame.value("code").toInt() != 200)
                        qFatal("a login was refused");
                    ++loggedIn;
                } else if (kind == QLatin1String("receive_msg")) {
                    const QJsonObject msg = frame.value("data").toObject();
                    traffic.arrived(indexOf.value(msg.value("from_id").toString()),
                        msg.value("msg_body").toString().toLongLong());
                    // Confirmed now and then, as a client confirms what it applied.
                    if (++*received % 20 == 0)
                        socket->sendTextMessage(
                            compact({{"kind", "delivered"}, {"seq", frame.value("seq")}}));
                }
            });
        socket->open(QUrl(address));
    }
    if (!orvbench::waitUntil([&] { return loggedIn == clients; }, 120000))
        qFatal("%d of %d logged in", loggedIn, clients);
    traffic.send = [&](int i, int n, qint64 stamp) {
        const QJsonObject msg {{"client_msg_id", QStringLiteral("%1-%2").arg(i).arg(n)}, {"to_type", 0},
            {"to_accid", logins[(i + 1) % clients].first}, {"msg_type", 0},
            {"msg_body", QString::number(stamp)}};
        sockets[i]->sendTextMessage(compact({{"kind", "send_msg"}, {"req", 2 + n}, {"msg", msg}}));
    };
    traffic.start();
    if (!orvbench::waitUntil([&] { return traffic.done(); }, 600000))
        qFatal("the relay's messages did not all arrive");
    const Result result = traffic.result();
    sockets.clear();
    return result;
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
    std::vector<std::unique_ptr<QWebSocket>> sockets;
    int open = 0;
    Traffic traffic(clients, total, window);
    for (int i = 0; i < clients; ++i) {
        sockets.push_back(std::make_unique<QWebSocket>());
        QWebSocket *socket = sockets.back().get();
        QObject::connect(socket, &QWebSocket::connected, [&open] { ++open; });
        // The same frame as the relay's message, parsed on arrival as a client parses it.
        QObject::connect(socket, &QWebSocket::textMessageReceived, [&traffic, i](const QString &text) {
            const QJsonObject msg = QJsonDocument::fromJson(text.toUtf8()).object().value("msg").toObject();
            traffic.arrived(i, msg.value("msg_body").toString().toLongLong());
        });
        socket->open(url);
    }
    if (!orvbench::waitUntil([&] { return open == clients; }, 60000))
        qFatal("%d of %d echo clients connected", open, clients);
    traffic.send = [&](int i, int n, qint64 stamp) {
        const QJsonObject msg {{"client_msg_id", QStringLiteral("%1-%2").arg(i).arg(n)}, {"to_type", 0},
            {"to_accid", QString::number(i)}, {"msg_type", 0}, {"msg_body", QString::number(stamp)}};
        sockets[i]->sendTextMessage(compact({{"kind", "send_msg"}, {"req", 2 + n}, {"msg", msg}}));
    };
    traffic.start();
    if (!orvbench::waitUntil([&] { return traffic.done(); }, 600000))
        qFatal("the echoes did not all come back");
    const Result result = traffic.result();
    sockets.clear();
    return result;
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
        "IM relay, %d clients, %d messages, %d in flight each: p50 %.2f ms, p99 %.2f ms, %.0f a second;\n"
        "bare echo: p50 %.2f ms, p99 %.2f ms, %.0f a second (%.2f of the echo's throughput)\n",
        clients, total, window, relay.p50, relay.p99, relay.perSecond, echo.p50, echo.p99, echo.perSecond,
        relay.perSecond / std::max(1.0, echo.perSecond));
    orvbench::report(
        "IM relay: delivery latency p50, ms (baseline: echo round trip)", 0, relay.p50, echo.p50);
    orvbench::report(
        "IM relay: delivery latency p99, ms (baseline: echo round trip)", 0, relay.p99, echo.p99);
    // Time per 1,000 messages, so that less is better as in the other figures.
    orvbench::report("IM relay: ms per 1,000 messages (baseline: bare echo)", 0,
        1e6 / std::max(1.0, relay.perSecond), 1e6 / std::max(1.0, echo.perSecond));
    return 0;
}
