/*
 * Relays messages between the clients of accounts over WebSocket connections on the local machine.
 * A text frame goes from its socket through onText() (rate limit, JSON) and dispatch() (login,
 * sender) to the handler of its kind. Delivered events are stored under a sequence number before
 * they are sent, and sendPending() sends the unconfirmed ones at login. While the store has a
 * transaction open, outgoing frames wait in m_queued until commit() has stored it, so an answer
 * must be committed before its connection is closed. m_connections holds a Connection from
 * accept() until forget() or the destructor deletes it.
 */
#include <devservice/server/devservice.h>
#include <devservice/server/devstore.h>
#include <devservice/server/imrelay/imrelay.h>
#include <devservice/server/imrelay/relayconnection.h>
#include <devservice/server/imrelay/relaysocket.h>

#include <platform/sdk/api/dvzlink.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

using namespace relaycode;

// The answer code of a login with a wrong account or password.
constexpr int kUidPassError = 302;
// The code sent to a client whose bucket of tokens is empty; see takeToken().
constexpr int kTooMany = 414;
// What arrives within this time is stored in one transaction: a commit
// costs about as much for one message as for fifty.
constexpr int kCommitWindowMs = 2;
// How long a closed connection may take to finish its closing handshake.
constexpr int kCloseGraceMs = 1000;
// WebSocket close codes: closeFor() ends a connection with this one, onLogout() with kNormalClose.
constexpr int kPolicyViolation = 1008;
constexpr int kNormalClose = 1000;

// Tokens are kept and looked up by this digest, so m_tokens never holds one in plain form.
QString hashOf(const QString &token)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(token.toLatin1(), QCryptographicHash::Sha256).toHex());
}

} // namespace

ImRelay::ImRelay(DevService &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
    // dispatch() looks the frame's kind up here; a kind without a row is refused as unknown. A new
    // kind of frame needs its row here as well as its member function.
    m_handlers = {
        {QLatin1String(dvzlink::kLogin), &ImRelay::onLogin},
        {QLatin1String(dvzlink::kLogout), &ImRelay::onLogout},
        {QLatin1String(dvzlink::kDelivered), &ImRelay::onDelivered},
        {QLatin1String(dvzlink::kSendMsg), &ImRelay::onSendMsg},
        {QLatin1String(dvzlink::kReceipt), &ImRelay::onReceipt},
        {QLatin1String(dvzlink::kRecall), &ImRelay::onRecall},
        {QLatin1String(dvzlink::kCustom), &ImRelay::onCustom},
        {QLatin1String(dvzlink::kTeamUpdate), &ImRelay::onTeamUpdate},
        {QLatin1String(dvzlink::kTeamMute), &ImRelay::onTeamMute},
        {QLatin1String(dvzlink::kTeamPassApply), &ImRelay::onTeamPassApply},
        {QLatin1String(dvzlink::kTeamRejectApply), &ImRelay::onTeamRejectApply},
        {QLatin1String(dvzlink::kTeamAcceptInvite), &ImRelay::onTeamAcceptInvite},
        {QLatin1String(dvzlink::kTeamRejectInvite), &ImRelay::onTeamRejectInvite},
        {QLatin1String(dvzlink::kVchatStart), &ImRelay::onVchatStart},
        {QLatin1String(dvzlink::kVchatAck), &ImRelay::onVchatAck},
        {QLatin1String(dvzlink::kVchatControl), &ImRelay::onVchatControl},
        {QLatin1String(dvzlink::kVchatEnd), &ImRelay::onVchatEnd},
        {QLatin1String(dvzlink::kRtsStart), &ImRelay::onRtsStart},
        {QLatin1String(dvzlink::kRtsAck), &ImRelay::onRtsAck},
        {QLatin1String(dvzlink::kRtsControl), &ImRelay::onRtsControl},
        {QLatin1String(dvzlink::kRtsData), &ImRelay::onRtsData},
        {QLatin1String(dvzlink::kRtsHangup), &ImRelay::onRtsHangup},
    };
}

ImRelay::~ImRelay()
{
    // The sockets go with the server; their disconnection must not come back here.
    for (Connection *conn : qAsConst(m_connections)) {
        // The login timer is a child of the socket and goes with it, so it needs no delete of its
        // own.
        delete conn->socket;
        delete conn;
    }
    m_connections.clear();
    m_store.close();
}

// The store is opened before the port, so no client can connect while there is nothing to read its
// state from. On failure `error` is written without a check, so it must not be null.
bool ImRelay::start(quint16 port, QString *error)
{
    if (!m_store.open(m_service.statePath(), error))
        return false;
    m_server = std::make_unique<QTcpServer>();
    // Only the loopback interface is served. With port 0 the system picks a free port, which
    // port() then reports.
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        *error = QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(m_server->errorString());
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QTcpServer::newConnection, this, &ImRelay::accept);
    // What changed while the relay was not running (none the first time) is told now.
    directoryChanged();
    return true;
}

quint16 ImRelay::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QString ImRelay::address() const
{
    return QStringLiteral("ws://127.0.0.1:%1").arg(port());
}

// ---- connections ----

void ImRelay::accept()
{
    // One newConnection signal may stand for several waiting connections, so the queue is emptied
    // each time.
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket *tcp = m_server->nextPendingConnection();
        auto *conn = new Connection;
        conn->peer = QStringLiteral("%1:%2").arg(tcp->peerAddress().toString()).arg(tcp->peerPort());
        // The bucket starts full, so a new client may send a whole burst at once.
        conn->bucket = m_limits.burst;
        conn->bucketClock.start();
        auto *socket = new RelaySocket(tcp, dvzlink::kMaxFrameBytes, {}, this);
        conn->socket = socket;
        m_connections.insert(socket, conn);
        RelaySocket::Handlers handlers;
        // The callbacks capture the socket and look the connection up on each call. forget()
        // deletes the Connection while the socket lives on until deleteLater() takes effect, so a
        // captured Connection pointer could dangle.
        handlers.text = [this, socket](const QString &text) {
            if (Connection *c = m_connections.value(socket))
                onText(*c, text);
        };
        handlers.binary = [this, socket] {
            if (Connection *c = m_connections.value(socket))
                refuse(*c, 0, kBadFrame, QStringLiteral("a binary frame"));
        };
        handlers.closed = [this, socket](const QString &why) { forget(socket, why); };
        // What the frames of one turn of the loop wrote (all clients') is
        // stored together, then their answers go.
        handlers.turnDone = [this] { commitSoon(); };
        socket->setHandlers(handlers);
        conn->loginTimer = new QTimer(socket);
        conn->loginTimer->setSingleShot(true);
        // The limit covers the time from accepting the connection to a successful login. onLogin()
        // stops the timer, and as the socket's child it cannot outlive the connection's socket.
        connect(conn->loginTimer, &QTimer::timeout, this, [this, socket] {
            Connection *c = m_connections.value(socket);
            if (c && !c->loggedIn)
                closeFor(*c, QStringLiteral("login not finished within %1 ms").arg(m_limits.loginMs));
        });
        conn->loginTimer->start(m_limits.loginMs);
    }
}

// A token bucket: each frame costs one token, and tokens come back with the time passed, up to the
// burst. At 20 a second, a pause of 250 ms gives back 0.25 * 20 = 5 tokens. Fractions are kept, so
// frames 25 ms apart earn half a token each. restart() also resets the clock, so this must run
// just once per frame.
bool ImRelay::takeToken(Connection &conn)
{
    const double seconds = conn.bucketClock.restart() / 1000.0;
    conn.bucket = qMin<double>(m_limits.burst, conn.bucket + seconds * m_limits.perSecond);
    if (conn.bucket < 1)
        return false;
    conn.bucket -= 1;
    return true;
}

void ImRelay::onText(Connection &conn, const QString &text)
{
    // Frames still arriving during the closing handshake are dropped without an answer.
    if (conn.closing)
        return;
    if (!takeToken(conn)) {
        // A flood: the frame is not taken, the client hears why, and one that
        // goes on is closed; the others are not held up by it.
        refuse(
            conn, 0, kTooMany, QStringLiteral("too many frames (over %1 a second)").arg(m_limits.perSecond));
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        refuse(conn, 0, kBadFrame, QStringLiteral("a malformed frame"));
        return;
    }
    // Stored with the rest of the turn (the socket's turnDone).
    dispatch(conn, doc.object());
}

// The checks run in a fixed order: a known kind, then the login, then the sender. A frame without
// a request number gets 0, which refuse() answers with a general error frame.
void ImRelay::dispatch(Connection &conn, const QJsonObject &frame)
{
    const QString kind = frame.value(QLatin1String(dvzlink::kKind)).toString();
    const int req = frame.value(QLatin1String(dvzlink::kReq)).toInt();
    const Handler handler = m_handlers.value(kind);
    if (!handler) {
        refuse(conn, req, kBadFrame, QStringLiteral("an unknown frame \"%1\"").arg(kind.left(40)));
        return;
    }
    if (!conn.loggedIn && kind != QLatin1String(dvzlink::kLogin)) {
        refuse(conn, req, kForbidden, QStringLiteral("\"%1\" before the login").arg(kind));
        return;
    }
    // A second login under another account already ends here; one under the same account passes
    // and is refused in onLogin().
    if (conn.loggedIn && actsAsOther(conn, frame)) {
        refuse(conn, req, kForbidden, QStringLiteral("\"%1\" acting as another account").arg(kind));
        return;
    }
    // The handler may call refuse(), which raises the count. Only a frame that leaves it unchanged
    // sets it back to 0, so the limit counts refusals in a row: after 2 refusals a third makes 3,
    // while an accepted frame starts again from 0.
    const int refused = conn.refusals;
    (this->*handler)(conn, frame);
    if (conn.refusals == refused)
        conn.refusals = 0;
}

// Looks for a sender other than the logged-in account at the top level of the frame and inside
// "msg" and "sysmsg". Missing, empty or non-string fields read as empty text and pass, so handlers
// must take the sender from the connection when the frame names none. A new field that names the
// sender has to be added here.
bool ImRelay::actsAsOther(const Connection &conn, const QJsonObject &frame) const
{
    auto other = [&conn](const QJsonObject &object, const char *key) {
        const QString value = object.value(QLatin1String(key)).toString();
        return !value.isEmpty() && value != conn.account;
    };
    const QJsonObject msg = frame.value(QStringLiteral("msg")).toObject();
    const QJsonObject sysmsg = frame.value(QStringLiteral("sysmsg")).toObject();
    return other(frame, "account") || other(frame, "from_id") || other(frame, "from_account")
        || other(msg, "from_id") || other(sysmsg, "from_account");
}

void ImRelay::refuse(Connection &conn, int req, int code, const QString &why)
{
    const QString who = conn.account.isEmpty() ? conn.peer : conn.account;
    const QString line = QStringLiteral("IM relay: refused from %1: %2").arg(who, why);
    m_service.log(line);
    emit refused(line);
    // Only a request number above 0 can be matched by the client to what it asked; otherwise the
    // refusal goes out as an "error" frame of its own.
    if (req > 0)
        reply(conn, req, code, {{QLatin1String(dvzlink::kMessage), why}});
    else
        sendFrame(conn,
            {{QLatin1String(dvzlink::kKind), QStringLiteral("error")}, {QLatin1String(dvzlink::kCode), code},
                {QLatin1String(dvzlink::kMessage), why}});
    // The count is raised after the answer is handed over, because closeFor() stops all further
    // sending. With a limit of 5 the fifth refusal in a row closes the connection.
    if (++conn.refusals >= m_limits.refusalsInARow)
        closeFor(conn, QStringLiteral("%1 refused frames in a row").arg(conn.refusals));
}

// Starts the close but does not free anything: the Connection stays in m_connections until the
// socket reports its end to forget(). From here on `closing` keeps it out of clientsOf(), and both
// sendJson() and commit() skip it.
void ImRelay::closeFor(Connection &conn, const QString &reason)
{
    if (conn.closing)
        return;
    conn.closing = true;
    const QString who = conn.account.isEmpty() ? conn.peer : conn.account;
    const QString line = QStringLiteral("IM relay: closed the connection of %1: %2").arg(who, reason);
    m_service.log(line);
    emit refused(line);
    if (RelaySocket *socket = conn.socket) {
        socket->close(kPolicyViolation, reason);
        // A client that never answers the close is cut off after the grace time. The socket is the
        // timer's context, so nothing fires if it has been deleted by then.
        QTimer::singleShot(kCloseGraceMs, socket, [socket] { socket->abort(); });
    }
}

void ImRelay::forget(RelaySocket *socket, const QString &why)
{
    // Taking the entry out first makes a second call for the same socket return at once, so the
    // connection is torn down and deleted only once.
    Connection *conn = m_connections.take(socket);
    if (!conn)
        return;
    // It leaves the account's list before anything is told, so the frames below and the count in
    // the log see only the clients that remain.
    if (conn->loggedIn)
        m_byAccount.remove(conn->account, conn);
    // closeFor() has already logged its reason when `closing` is set, and an empty reason has
    // nothing to log.
    if (!conn->closing && !why.isEmpty()) {
        // Closed by the socket for what the client sent (a frame too large, a broken frame).
        const QString who = conn->account.isEmpty() ? conn->peer : conn->account;
        const QString line = QStringLiteral("IM relay: closed the connection of %1: %2").arg(who, why);
        m_service.log(line);
        emit refused(line);
    }
    if (conn->loggedIn) {
        // The token ends with the connection that received it; accountOfToken() no longer knows it
        // afterwards.
        m_tokens.remove(conn->tokenHash);
        endCallsOf(*conn);
        // The account's other clients hear that this one left.
        const QJsonObject gone {
            {QStringLiteral("notify_type"), 2}, {QStringLiteral("clients"), QJsonArray {conn->clientInfo()}}};
        tell(conn->account, QStringLiteral("multispot"), gone, conn);
        m_service.log(QStringLiteral("IM relay: %1 left (%2 clients of the account remain)")
                          .arg(conn->account)
                          .arg(clientsOf(conn->account).size()));
    }
    // The Connection goes last, since ending its calls and telling the others still read it. The
    // socket is only scheduled for deletion, because this runs from the socket's own callback.
    delete conn;
    socket->deleteLater();
    // Stores and sends at once what the departure wrote or queued, without waiting for the commit
    // window.
    commit();
}

// The account's connections that are not closing. m_byAccount holds several values under one key,
// stored next to each other, so the loop runs from the first match until the key changes.
QList<ImRelay::Connection *> ImRelay::clientsOf(const QString &account) const
{
    QList<Connection *> out;
    for (auto it = m_byAccount.constFind(account); it != m_byAccount.cend() && it.key() == account; ++it)
        if (!it.value()->closing)
            out.append(it.value());
    return out;
}

bool ImRelay::isOnline(const QString &account) const
{
    for (auto it = m_byAccount.constFind(account); it != m_byAccount.cend() && it.key() == account; ++it)
        if (!it.value()->closing)
            return true;
    return false;
}

void ImRelay::reply(Connection &conn, int req, int code, QJsonObject fields)
{
    fields.insert(QLatin1String(dvzlink::kKind), QLatin1String(dvzlink::kReply));
    fields.insert(QLatin1String(dvzlink::kReq), req);
    fields.insert(QLatin1String(dvzlink::kCode), code);
    sendFrame(conn, fields);
}

// The fields here must be kept in step with reply() by hand.
void ImRelay::replySent(Connection &conn, int req, qint64 serverId, qint64 time)
{
    // reply() for the answer of every message sent, written into one buffer
    // without a QJsonObject (the names are plain, nothing to escape).
    QByteArray json;
    json.reserve(96);
    json.append("{\"").append(dvzlink::kCode).append("\":").append(QByteArray::number(kOk));
    json.append(",\"").append(dvzlink::kKind).append("\":\"").append(dvzlink::kReply).append('"');
    json.append(",\"").append(dvzlink::kReq).append("\":").append(QByteArray::number(req));
    json.append(",\"server_msg_id\":").append(QByteArray::number(serverId));
    json.append(",\"time\":").append(QByteArray::number(time)).append('}');
    sendJson(conn, json);
}

void ImRelay::sendFrame(Connection &conn, const QJsonObject &frame)
{
    sendJson(conn, QJsonDocument(frame).toJson(QJsonDocument::Compact));
}

// The single way out for frames, and where their order against storage is decided. With a
// transaction open the frame waits for commit(), so no client learns of something that is not
// stored yet; otherwise it is written immediately. Frames to a closing connection are dropped.
void ImRelay::sendJson(Connection &conn, const QByteArray &json)
{
    if (conn.closing || !conn.socket)
        return;
    if (m_store.inTransaction()) {
        // Sent once what this turn wrote is stored.
        m_queued.append({conn.socket, json});
        return;
    }
    conn.socket->sendText(json);
    conn.socket->flush();
    checkQueue(conn);
}

void ImRelay::checkQueue(Connection &conn)
{
    if (conn.socket && conn.socket->bytesToWrite() > m_limits.queueBytes) {
        // It stopped reading: what it was sent and did not confirm stays kept.
        RelaySocket *socket = conn.socket;
        // closeFor() comes first so that the reason is logged and `closing` is set. The abort
        // follows directly, because a client that does not read would not see the closing
        // handshake either.
        closeFor(conn, QStringLiteral("it stopped reading (over %1 bytes queued)").arg(m_limits.queueBytes));
        socket->abort();
    }
}

// The first turn to finish starts the window, and later turns within it join the same commit. With
// 2 ms, turns ending at 0, 0.5 and 1.5 ms are stored together. commit() clears the flag, so the
// next turn can start a new window.
void ImRelay::commitSoon()
{
    if (m_commitPending)
        return;
    m_commitPending = true;
    QTimer::singleShot(kCommitWindowMs, Qt::PreciseTimer, this, [this] { commit(); });
}

void ImRelay::flush()
{
    commit();
}

// Stores the open transaction, then sends the frames that waited for it in the order they were
// queued. If storing fails they are dropped, so clients get no confirmation of a message that was
// not kept.
void ImRelay::commit()
{
    m_commitPending = false;
    if (!m_store.commit()) {
        m_service.log(
            QStringLiteral("IM relay: a write of the relay's state failed; its answers are not sent"));
        m_queued.clear();
        return;
    }
    // The list is moved out before sending, so a frame queued during the loops below lands in a
    // fresh list and not in the one being walked.
    const auto queued = std::move(m_queued);
    m_queued.clear();
    // Each client's frames of the turn leave in one write.
    QList<QPointer<RelaySocket>> written;
    for (const auto &item : queued) {
        // A socket may have closed since its frame was queued, so its connection is looked up
        // again and may be gone.
        Connection *conn = item.first ? m_connections.value(item.first) : nullptr;
        if (!conn || conn->closing || !conn->socket)
            continue;
        conn->socket->sendText(item.second);
        if (!written.contains(item.first))
            written.append(item.first);
    }
    for (const QPointer<RelaySocket> &socket : qAsConst(written)) {
        // Flushing or closing one socket can have consequences for others, so each guarded pointer
        // is tested again before use.
        if (!socket)
            continue;
        socket->flush();
        if (Connection *conn = m_connections.value(socket))
            checkQueue(*conn);
    }
}

// ---- login ----

void ImRelay::onLogin(Connection &conn, const QJsonObject &frame)
{
    const int req = frame.value(QLatin1String(dvzlink::kReq)).toInt();
    if (conn.loggedIn) {
        refuse(conn, req, kForbidden, QStringLiteral("a second login on one connection"));
        return;
    }
    const QString account = frame.value(QStringLiteral("account")).toString().trimmed().toLower();
    const QByteArray password = frame.value(QStringLiteral("password")).toString().toLower().toLatin1();
    bool number = false;
    const qint64 personId = account.toLongLong(&number);
    // An account is a person's id in decimal. Text that is no number gives an empty row and is
    // refused below with the same answer as a wrong password, so the client cannot tell the two
    // apart.
    const QVariantMap person
        = number ? m_service.store().row(QStringLiteral("person"), personId) : QVariantMap();
    // The client's IM password is the SDK's digest of the person's user name.
    const QByteArray expected = QCryptographicHash::hash(
        person.value(QStringLiteral("username")).toString().toUtf8(), QCryptographicHash::Md5)
                                    .toHex();
    if (person.isEmpty() || person.value(QStringLiteral("username")).toString().isEmpty()
        || !DevStore::sameBytes(password, expected)) {
        m_service.log(QStringLiteral("IM relay: login of %1 refused: wrong account or password")
                          .arg(number ? account : QStringLiteral("(not an account)")));
        reply(
            conn, req, kUidPassError, {{QLatin1String(dvzlink::kMessage), QStringLiteral("账号或密码错误")}});
        // The answer may be waiting in m_queued, and commit() skips closing connections.
        // Committing after closeFor() would lose it.
        commit();
        closeFor(conn, QStringLiteral("the login was refused"));
        return;
    }
    conn.account = account;
    conn.loggedIn = true;
    // From here the connection counts as one of the account's clients, which is why it is left out
    // by hand when the others are listed and told below.
    m_byAccount.insert(account, &conn);
    conn.loginTimer->stop();
    conn.device = frame.value(QStringLiteral("device_id")).toString().left(64);
    conn.clientType = frame.value(QStringLiteral("client_type")).toInt(4);
    conn.loginTime = m_service.nowMs();
    // 32 random bytes make a token of 64 hex characters. The client gets the token itself; the
    // relay keeps only its digest.
    const QString token = QString::fromLatin1(DevStore::randomBytes(32).toHex());
    conn.tokenHash = hashOf(token);
    m_tokens.insert(conn.tokenHash, account);

    QJsonArray others;
    for (const Connection *other : clientsOf(account))
        if (other != &conn)
            others.append(other->clientInfo());
    // The order matters to the client: first the answer with its token, then the directory, and
    // only then the stored events that may refer to people and teams in it.
    reply(conn, req, kOk,
        {{QLatin1String(dvzlink::kToken), token}, {QLatin1String(dvzlink::kHttp), m_service.baseUrl()},
            {QStringLiteral("other_clients"), others}});
    sendFrame(conn,
        {{QLatin1String(dvzlink::kKind), QLatin1String(dvzlink::kDirectory)},
            {QLatin1String(dvzlink::kData), directoryFor(account)}});
    const QJsonObject joined {
        {QStringLiteral("notify_type"), 1}, {QStringLiteral("clients"), QJsonArray {conn.clientInfo()}}};
    tell(account, QStringLiteral("multispot"), joined, &conn);
    sendPending(conn);
    m_service.log(QStringLiteral("IM relay: %1 logged in (%2 clients of the account)")
                      .arg(account)
                      .arg(clientsOf(account).size()));
    peersAfterLogin(account);
}

void ImRelay::onLogout(Connection &conn, const QJsonObject &frame)
{
    reply(conn, frame.value(QLatin1String(dvzlink::kReq)).toInt(), kOk);
    // The answer has to leave before the close, so it does not wait for the commit window.
    commit();
    if (conn.socket)
        conn.socket->close(kNormalClose, QStringLiteral("logged out"));
}

void ImRelay::onDelivered(Connection &conn, const QJsonObject &frame)
{
    // Going through a variant keeps the full 64-bit range that toInt() would not. A missing or
    // unreadable number becomes 0 and confirms nothing.
    const qint64 seq = frame.value(QLatin1String(dvzlink::kSeq)).toVariant().toLongLong();
    if (seq > 0)
        m_store.confirmEvents(conn.account, seq);
}

// ---- delivery ----

void ImRelay::deliver(const QString &account, const QString &kind, const QJsonObject &data)
{
    deliverWith(account, kind, data, {});
}

// `data` is stored and `live` is not: clients connected now get both, while one that receives the
// event later through sendPending() gets `data` alone. With data {"a":1} and live {"b":2}, the
// frame now carries both fields and the stored event only "a". On equal names the live value wins
// in the frame.
void ImRelay::deliverWith(
    const QString &account, const QString &kind, const QJsonObject &data, const QJsonObject &live)
{
    if (account.isEmpty())
        return;
    if (live.isEmpty()) {
        deliverJson(account, kind, QJsonDocument(data).toJson(QJsonDocument::Compact));
        return;
    }
    const qint64 seq = m_store.addEvent(account, kind, QJsonDocument(data).toJson(QJsonDocument::Compact));
    QJsonObject now = data;
    for (auto it = live.begin(); it != live.end(); ++it)
        now.insert(it.key(), it.value());
    const QByteArray frame = frameJson(kind, QJsonDocument(now).toJson(QJsonDocument::Compact), seq);
    for (Connection *conn : clientsOf(account))
        sendJson(*conn, frame);
}

void ImRelay::deliverJson(const QString &account, const QString &kind, const QByteArray &dataJson)
{
    if (account.isEmpty())
        return;
    // Storing comes first because it yields the sequence number the frame carries. With no client
    // connected the loop sends nothing and the event waits for the next login.
    const qint64 seq = m_store.addEvent(account, kind, dataJson);
    const QByteArray frame = frameJson(kind, dataJson, seq);
    for (Connection *conn : clientsOf(account))
        sendJson(*conn, frame);
}

// Kind "sysmsg", data {"x":1} and seq 7 give {"data":{"x":1},"kind":"sysmsg","seq":7}; seq 0
// leaves the number out, marking a frame with nothing to confirm. `dataJson` is inserted unchecked
// and must be complete JSON. The 48 spare bytes cover the fixed text (26) and the longest number
// (19 digits).
QByteArray ImRelay::frameJson(const QString &kind, const QByteArray &dataJson, qint64 seq)
{
    // The frame around data written once: the kinds are plain names, nothing to escape.
    QByteArray frame;
    frame.reserve(dataJson.size() + kind.size() + 48);
    frame.append("{\"data\":").append(dataJson).append(",\"kind\":\"").append(kind.toLatin1()).append('"');
    if (seq > 0)
        frame.append(",\"seq\":").append(QByteArray::number(seq));
    frame.append('}');
    return frame;
}

// For passing news: nothing is stored and no sequence number is sent, so an account without a
// connected client misses it. What must arrive goes through deliver().
void ImRelay::tell(
    const QString &account, const QString &kind, const QJsonObject &data, const Connection *except)
{
    tellJson(account, kind, QJsonDocument(data).toJson(QJsonDocument::Compact), except);
}

void ImRelay::tellJson(
    const QString &account, const QString &kind, const QByteArray &dataJson, const Connection *except)
{
    const QList<Connection *> clients = clientsOf(account);
    // With nobody but the sender to hear it, the frame is not built at all.
    if (clients.isEmpty() || (clients.size() == 1 && clients.first() == except))
        return;
    const QByteArray frame = frameJson(kind, dataJson, 0);
    for (Connection *conn : clients)
        if (conn != except)
            sendJson(*conn, frame);
}

// Sends the events kept for the account with their original numbers, so the client confirms them
// just as it would have when they were new.
void ImRelay::sendPending(Connection &conn)
{
    for (const RelayStore::Event &event : m_store.pendingEvents(conn.account))
        sendFrame(conn,
            {{QLatin1String(dvzlink::kKind), event.kind}, {QLatin1String(dvzlink::kData), event.data},
                {QLatin1String(dvzlink::kSeq), event.seq}});
}

void ImRelay::pushSysmsg(const QString &account, const QJsonObject &sysmsg)
{
    // A handler may push inside a transaction of the service's own records:
    // kept once that request is answered, in the order pushed.
    m_pushes.append({account, sysmsg});
    // Only the first push starts the timer; those that follow before it fires join the same list.
    if (m_pushes.size() == 1)
        QTimer::singleShot(0, this, [this] { deliverPushes(); });
}

void ImRelay::deliverPushes()
{
    // The list is emptied before the loop, so a push made while delivering counts as a first one
    // again and starts its own timer.
    const auto pushes = std::exchange(m_pushes, {});
    for (const auto &push : pushes) {
        QJsonObject msg = push.second;
        // An id or time the caller has set is kept; a missing, zero or unreadable one is filled
        // in. The recipient is always overwritten with the account pushed to.
        if (msg.value(QStringLiteral("msg_id")).toVariant().toLongLong() == 0)
            msg.insert(QStringLiteral("msg_id"), m_store.nextId());
        if (msg.value(QStringLiteral("msg_time")).toVariant().toLongLong() == 0)
            msg.insert(QStringLiteral("msg_time"), m_service.nowMs());
        msg.insert(QStringLiteral("to_account"), push.first);
        deliver(push.first, QStringLiteral("sysmsg"), msg);
    }
    commit();
}

// Gives an empty account for an empty or unknown token, and for one whose connection has been
// forgotten.
QString ImRelay::accountOfToken(const QString &token) const
{
    return token.isEmpty() ? QString() : m_tokens.value(hashOf(token));
}
