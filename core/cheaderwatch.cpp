/*
 * Detects bytes that reached the process on a connection while no reply reported anything, and
 * then calls the restart function of the replies waiting on that endpoint. watch registers a
 * reply, sign counts what it reports, and forget ends the tracking. A timer runs while replies
 * wait for their headers; each poll compares the byte counter of each socket with the last look
 * and matches grown ones to endpoints by address and port. A restart takes two polls: one that
 * sees the bytes, and the next that still finds no sign. Outside Linux no connections are listed,
 * so nothing is restarted.
 */
#include <core/cheaderwatch.h>

#include <core/logcategories.h>

#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QNetworkReply>
#include <QSet>
#include <QUrl>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <arpa/inet.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

CHeaderWatch::CHeaderWatch(QObject *parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CHeaderWatch::poll);
}

QList<CHeaderWatch::Connection> CHeaderWatch::connections()
{
    QList<Connection> found;
#ifdef Q_OS_LINUX
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // Socket entries are links to names that do not exist as paths; the System filter makes QDir
    // list such links.
    for (const QString &name : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const int fd = name.toInt(&numeric);
        const QString target = QFileInfo(fds.filePath(name)).symLinkTarget();
        if (!numeric || !target.contains(QLatin1String("socket:[")))
            continue;
        tcp_info info {};
        socklen_t infoSize = sizeof(info);
        sockaddr_storage peer {};
        socklen_t peerSize = sizeof(peer);
        // A socket that is not TCP fails the first call and one without a peer the second; both
        // are skipped.
        if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &infoSize) != 0
            || getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0)
            continue;
        Connection connection;
        const int open = target.indexOf(QLatin1Char('['));
        // Takes the digits between the brackets: in "socket:[123]" the bracket is at 7 and the
        // size is 12, so this is mid(8, 3), "123".
        connection.inode = target.mid(open + 1, target.size() - open - 2).toULongLong();
        connection.peer = QHostAddress(reinterpret_cast<const sockaddr *>(&peer));
        connection.peerPort = peer.ss_family == AF_INET6
            ? ntohs(reinterpret_cast<const sockaddr_in6 *>(&peer)->sin6_port)
            : ntohs(reinterpret_cast<const sockaddr_in *>(&peer)->sin_port);
        connection.bytesReceived = info.tcpi_bytes_received;
        found.append(connection);
    }
#endif
    return found;
}

QString CHeaderWatch::endpointKey(const QString &host, quint16 port)
{
    return host.toLower() + QLatin1Char(':') + QString::number(port);
}

void CHeaderWatch::setPollInterval(int ms)
{
    if (m_pollMs == std::max(0, ms))
        return;
    m_pollMs = std::max(0, ms);
    // No time-out is at hand here, so an interval of 0 falls back to the longest one until a later
    // watch shortens it.
    if (m_timer.isActive())
        m_timer.start(m_pollMs > 0 ? m_pollMs : kMaxPollMs);
}

void CHeaderWatch::watch(QNetworkReply *reply, int timeoutMs, std::function<void()> restart)
{
    const QUrl url = reply->url();
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return;
    const quint16 port = quint16(url.port(scheme == QLatin1String("https") ? 443 : 80));
    const QString key = endpointKey(url.host(), port);
    if (!m_endpoints.contains(key)) {
        Endpoint endpoint;
        endpoint.host = url.host();
        endpoint.port = port;
        QHostAddress literal;
        if (literal.setAddress(url.host())) {
            endpoint.addresses = {literal};
        } else {
            // The answer arrives later. Until then the endpoint has no addresses, matches nothing
            // and cannot cause a restart.
            QHostInfo::lookupHost(url.host(), this, [this, key](const QHostInfo &info) {
                if (m_endpoints.contains(key))
                    m_endpoints[key].addresses = info.addresses();
            });
        }
        m_endpoints.insert(key, endpoint);
    }
    // m_followed keeps the reply until forget, so its signs still count after the headers;
    // m_waiters holds it only until the header block.
    m_followed.insert(reply, key);
    m_waiters.insert(reply, Waiter {key, std::move(restart)});
    updateTimer(timeoutMs);
}

void CHeaderWatch::sign(QNetworkReply *reply, bool headerBlock)
{
    const auto followed = m_followed.constFind(reply);
    if (followed == m_followed.constEnd())
        return;
    const auto endpoint = m_endpoints.find(followed.value());
    if (endpoint != m_endpoints.end())
        ++endpoint->signs;
    if (headerBlock && m_waiters.remove(reply) > 0 && m_waiters.isEmpty())
        updateTimer();
}

void CHeaderWatch::forget(QNetworkReply *reply)
{
    // An end is news from the reply's connection too.
    sign(reply, true);
    // This must follow sign, which finds the endpoint through m_followed; removed earlier, the
    // reply would stay among the waiters.
    m_followed.remove(reply);
}

void CHeaderWatch::updateTimer(int timeoutMs)
{
    if (m_waiters.isEmpty()) {
        m_timer.stop();
        return;
    }
    int interval = m_pollMs;
    if (interval <= 0)
        interval = timeoutMs > 0 ? std::clamp(timeoutMs / 4, 10, kMaxPollMs) : kMaxPollMs;
    if (!m_timer.isActive()) {
        // What the connections hold when a run starts is no news; bytes that
        // arrive from now on are, even before the first poll (a loaded
        // machine may run it late).
        m_received.clear();
        for (const Connection &connection : connections())
            m_received.insert(connection.inode, connection.bytesReceived);
        m_timer.start(interval);
    } else if (interval < m_timer.interval()) {
        // A running timer is only ever shortened here, so a reply with a long time-out does not
        // slow the polls for one with a short time-out.
        m_timer.start(interval);
    }
}

bool CHeaderWatch::matches(const Endpoint &endpoint, const Connection &connection) const
{
    if (connection.peerPort != endpoint.port)
        return false;
    for (const QHostAddress &address : endpoint.addresses) {
        // An IPv6 socket reports an IPv4 peer in mapped form; the conversion lets it equal the
        // plain IPv4 address from the lookup.
        if (address.isEqual(connection.peer, QHostAddress::ConvertV4MappedToIPv4))
            return true;
    }
    return false;
}

void CHeaderWatch::poll()
{
    // Connections that received bytes since the last look.
    QList<Connection> arrived;
    QHash<quint64, quint64> received;
    for (const Connection &connection : connections()) {
        received.insert(connection.inode, connection.bytesReceived);
        // A socket opened since the last look has no entry and counts from 0, so its first bytes
        // are news.
        if (connection.bytesReceived > m_received.value(connection.inode, 0))
            arrived.append(connection);
    }
    m_received = received;

    QSet<QString> waiting;
    for (const Waiter &waiter : qAsConst(m_waiters))
        waiting.insert(waiter.endpoint);
    QSet<QString> restarted;
    for (auto it = m_endpoints.begin(); it != m_endpoints.end(); ++it) {
        Endpoint &endpoint = it.value();
        const bool signed_ = endpoint.signs != endpoint.signsAtLastPoll;
        endpoint.signsAtLastPoll = endpoint.signs;
        // Bytes of the last interval that no sign has explained since: the
        // header block of a reply still waiting.
        if (endpoint.pending && !signed_)
            restarted.insert(it.key());
        const bool bytes = std::any_of(arrived.cbegin(), arrived.cend(),
            [this, &endpoint](const Connection &connection) { return matches(endpoint, connection); });
        // If poll 1 sees bytes and no sign, pending is set; if poll 2 finds no sign either, the
        // endpoint is restarted. A sign between the two clears it.
        endpoint.pending = waiting.contains(it.key()) && bytes && !signed_;
    }
    if (restarted.isEmpty())
        return;
    // Iterates over a copy, because a restart function may call back into watch or forget and
    // change m_waiters. Each waiter of the endpoint is restarted, since the bytes cannot be
    // assigned to one reply.
    const QHash<QNetworkReply *, Waiter> waiters = m_waiters;
    for (auto it = waiters.cbegin(); it != waiters.cend(); ++it) {
        if (restarted.contains(it->endpoint) && it->restart) {
            qCDebug(lcReplyTrace, "reply %p time-out restarted by bytes from %s that no reply explains",
                static_cast<const void *>(it.key()), qUtf8Printable(it->endpoint));
            it->restart();
        }
    }
}
