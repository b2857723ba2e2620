/*
 * Speaks the relay's JSON frames over one web socket and sorts what comes back into replies and
 * all other frames. request() numbers a frame, sends it and takes the reply with that number out
 * of m_replies; events(), waitFor() and confirmAll() read m_frames and leave it as it is. Frames
 * arrive only while the event loop runs, which the waits see to. login() opens the socket itself,
 * while request() and notify() expect it open.
 */
#include <support/relayclient.h>

#include <platform/sdk/api/dvzlink.h>

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QTest>
#include <QUuid>

namespace orvtest {

RelayClient::RelayClient(const QString &address, QObject *parent)
    : QObject(parent)
    , m_address(address)
{
    m_socket.setMaxAllowedIncomingMessageSize(64 * 1024 * 1024);
    connect(&m_socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
        // Text that is no JSON object becomes an empty frame and is kept with the non-replies.
        const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
        if (frame.value(QLatin1String(dvzlink::kKind)).toString() == QLatin1String(dvzlink::kReply))
            m_replies.append(frame);
        else
            m_frames.append(frame);
    });
}

QString RelayClient::passwordOf(const QString &username)
{
    return QString::fromLatin1(QCryptographicHash::hash(username.toUtf8(), QCryptographicHash::Md5).toHex());
}

bool RelayClient::open(int timeoutMs)
{
    if (isOpen())
        return true;
    m_socket.open(QUrl(m_address));
    return QTest::qWaitFor([this] { return isOpen(); }, timeoutMs);
}

QJsonObject RelayClient::login(const QString &account, const QString &password)
{
    if (!open())
        return {};
    const QJsonObject reply = request(QLatin1String(dvzlink::kLogin),
        {{QStringLiteral("account"), account}, {QStringLiteral("password"), password},
            {QStringLiteral("app_key"), QStringLiteral("test")}, {QStringLiteral("client_type"), 4},
            {QStringLiteral("device_id"), QUuid::createUuid().toString(QUuid::WithoutBraces)}});
    // Replaces the token of an earlier login, with an empty one when the reply carries none.
    m_token = reply.value(QLatin1String(dvzlink::kToken)).toString();
    return reply;
}

QJsonObject RelayClient::request(const QString &kind, QJsonObject fields, int timeoutMs)
{
    const int req = m_nextReq++;
    fields.insert(QLatin1String(dvzlink::kKind), kind);
    fields.insert(QLatin1String(dvzlink::kReq), req);
    sendRaw(QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)));
    QJsonObject found;
    // An empty answer tells the time-out.
    (void)QTest::qWaitFor(
        [&] {
            for (int i = 0; i < m_replies.size(); ++i) {
                // A reply without a number reads as 0 and matches no request, since numbers start
                // at 1. One that comes after its request timed out stays in the list, where
                // lastRefusal() finds it.
                if (m_replies.at(i).value(QLatin1String(dvzlink::kReq)).toInt() == req) {
                    found = m_replies.takeAt(i);
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    if (found.isEmpty())
        found.insert(QLatin1String(dvzlink::kCode), 0);
    return found;
}

void RelayClient::notify(const QString &kind, QJsonObject fields)
{
    fields.insert(QLatin1String(dvzlink::kKind), kind);
    sendRaw(QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)));
}

void RelayClient::sendRaw(const QString &text)
{
    m_socket.sendTextMessage(text);
    // Pushes the frame towards the network now, because notify() runs no event loop afterwards.
    m_socket.flush();
}

int RelayClient::lastRefusal() const
{
    int code = 0;
    for (const QJsonObject &frame : m_frames)
        if (frame.value(QLatin1String(dvzlink::kKind)).toString() == QLatin1String("error"))
            code = frame.value(QLatin1String(dvzlink::kCode)).toInt();
    // An unclaimed reply goes before any error notice, whichever of them came first.
    if (!m_replies.isEmpty())
        code = m_replies.last().value(QLatin1String(dvzlink::kCode)).toInt();
    return code;
}

QList<QJsonObject> RelayClient::events(const QString &kind) const
{
    QList<QJsonObject> out;
    for (const QJsonObject &frame : m_frames)
        if (frame.value(QLatin1String(dvzlink::kKind)).toString() == kind)
            out.append(frame.contains(QLatin1String(dvzlink::kData))
                    ? frame.value(QLatin1String(dvzlink::kData)).toObject()
                    : frame);
    return out;
}

// Searches from the oldest kept frame each time, so an event heard before the call counts, and a
// second call with the same arguments finds the same event again unless forget() came between.
QJsonObject RelayClient::waitFor(
    const QString &kind, const std::function<bool(const QJsonObject &)> &match, int timeoutMs)
{
    QJsonObject found;
    (void)QTest::qWaitFor(
        [&] {
            for (const QJsonObject &data : events(kind)) {
                if (!match || match(data)) {
                    found = data;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

void RelayClient::confirmAll()
{
    qint64 newest = 0;
    // Read as 64 bits, since toInt() would give 0 for a number beyond int. Frames without a number
    // count as 0: from 5, none and 9 the result is 9, and one notice with 9 is sent.
    for (const QJsonObject &frame : qAsConst(m_frames))
        newest = qMax(newest, frame.value(QLatin1String(dvzlink::kSeq)).toVariant().toLongLong());
    if (newest > 0)
        notify(QLatin1String(dvzlink::kDelivered), {{QLatin1String(dvzlink::kSeq), newest}});
}

// True at once for a socket that was never opened, as it starts out unconnected.
bool RelayClient::waitClosed(int timeoutMs)
{
    return QTest::qWaitFor(
        [this] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
}

} // namespace orvtest
