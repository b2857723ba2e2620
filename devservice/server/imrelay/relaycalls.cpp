// The signalling of calls and the whiteboard between two people: an
// invitation rings the other person's clients; the answer, a control, the
// hang-up and whiteboard data reach the other side. Media frames are not
// carried: each side's stand-in makes its own synthetic pictures. A seeded
// peer that is not logged in answers as the in-process peers do.
#include <devservice/server/devservice.h>
#include <devservice/server/imrelay/imrelay.h>
#include <devservice/server/imrelay/relayconnection.h>

#include <platform/sdk/api/dvzlink.h>
#include <platform/sdk/api/dvzstrokes.h>

#include <QUuid>

namespace {

using namespace relaycode;

// These numbers travel as "type" in vchat_event frames, so the client must read them with the same
// meaning. In an accepted call the caller gets kPeerAnswer, then kConnected, then kMember.
enum VchatEvent {
    kInvitation = 2,
    kPeerAnswer = 4,
    kControl = 6,
    kConnected = 7,
    kMember = 8,
    kPeerHungUp = 11,
    kOtherDevice = 12,
};
// Carried in the "json" of a kControl event and numbered apart from VchatEvent: 6 is kControl
// there but kAgreeVideo here. Controls between two people are passed on whatever their number;
// only those the relay itself sends or looks at are named.
enum Control { kCameraOn = 3, kAskVideo = 5, kAgreeVideo = 6, kBusy = 9 };
// Bits of a whiteboard's channel type, tested with &. A type of 5 (1 | 4) has both channels.
constexpr int kDataChannel = 1;
constexpr int kAudioChannel = 4;
// A seeded peer rings this long before it answers a call.
constexpr int kPeerRingMs = 3000;
// Longer text is cut to this length, not refused. QString counts UTF-16 units, so a character
// outside the basic plane takes two.
constexpr int kMaxInfoChars = 512;

} // namespace

// Goes out through tell(), so nothing is kept: an account with no client connected misses the
// event for good. `except` leaves out one client, normally the one whose own action caused the
// event.
void ImRelay::vchatEvent(const QString &account, int type, qint64 channel, int code, const QJsonObject &json,
    const Connection *except)
{
    tell(account, QStringLiteral("vchat_event"),
        {{QStringLiteral("type"), type}, {QStringLiteral("channel_id"), channel},
            {QStringLiteral("code"), code}, {QStringLiteral("json"), json}},
        except);
}

// Records the call, gives the caller its channel id, then either rings the callee's clients or
// lets a seeded peer play its part from a timer. The channel id is the key by which the ack, the
// controls and the hang-up find the call again.
void ImRelay::onVchatStart(Connection &conn, const QJsonObject &frame)
{
    const int req = frame.value(QLatin1String(dvzlink::kReq)).toInt();
    // Only the first uid counts. A missing or empty list yields an empty string, which is refused
    // below.
    const QString callee = frame.value(QStringLiteral("uids")).toArray().first().toString();
    // Anything but 2 becomes 1, so 0, 3 or a missing mode all start a call of mode 1.
    const int mode = frame.value(QStringLiteral("mode")).toInt(1) == 2 ? 2 : 1;
    if (callee.isEmpty() || callee == conn.account || !isPerson(callee)) {
        reply(conn, req, kNotExist);
        return;
    }
    const qint64 channel = m_store.nextId();
    m_calls.insert(channel, {conn.account, callee, mode, false});
    reply(conn, req, kOk, {{QStringLiteral("channel_id"), channel}});
    // The timer below may fire after this connection is gone, so it captures the account's name
    // and not `conn`.
    const QString caller = conn.account;
    if (!peerAnswers(callee)) {
        // Rings every client of the callee; one not connected never answers,
        // and the caller's own wait ends the call.
        vchatEvent(callee, kInvitation, channel, kOk,
            {{QStringLiteral("uid"), caller}, {QStringLiteral("type"), mode}});
        return;
    }
    // A peer with no behaviour set just lets it ring; the entry stays until the caller hangs up or
    // its last client leaves.
    const QString behaviour = peer(callee).value(QStringLiteral("call")).toString();
    if (behaviour.isEmpty())
        return;
    // The peer delay only switches the ringing on or off here: the default 900 still rings for
    // 3000 ms, and 0 answers on the next timer turn.
    later(m_peerDelayMs > 0 ? kPeerRingMs : 0, [this, channel, caller, behaviour] {
        // The caller may have hung up or disconnected while it rang. Without this check,
        // m_calls[channel] below would create an empty call.
        if (!m_calls.contains(channel))
            return;
        // Busy leaves the call in the table: it is only a control, and the caller's own hang-up
        // removes the entry.
        if (behaviour == QLatin1String("busy")) {
            vchatEvent(caller, kControl, channel, kOk, {{QStringLiteral("type"), kBusy}});
        } else if (behaviour == QLatin1String("refuse")) {
            m_calls.remove(channel);
            vchatEvent(caller, kPeerAnswer, channel, kOk, {{QStringLiteral("accept"), 0}});
        } else {
            // Any other behaviour text counts as accepting. From here on the peer also answers a
            // request to turn to video, see onVchatControl.
            m_calls[channel].answered = true;
            vchatEvent(caller, kPeerAnswer, channel, kOk, {{QStringLiteral("accept"), 1}});
            vchatEvent(caller, kConnected, channel, kOk, {});
            vchatEvent(caller, kMember, channel, 0, {});
        }
    });
}

// Stores the peer as an ordinary caller, so the person's answer and hang-up run through the same
// handlers as between two people. What those send to the peer's account reaches no client, as
// nobody is logged in as it.
bool ImRelay::peerCallsIn(const QString &account, const QString &peerId)
{
    if (!isOnline(account) || !peerAnswers(peerId))
        return false;
    // Ringing calls count too, not only answered ones, so a peer never rings over an invitation
    // still open.
    for (const Call &call : qAsConst(m_calls))
        if (call.caller == account || call.callee == account)
            return false; // in a call already
    const qint64 channel = m_store.nextId();
    m_calls.insert(channel, {peerId, account, 2, false});
    vchatEvent(
        account, kInvitation, channel, kOk, {{QStringLiteral("uid"), peerId}, {QStringLiteral("type"), 2}});
    return true;
}

// Only the callee may answer. A refusal drops the call; an acceptance keeps it and sends the
// connected and member events to both sides.
void ImRelay::onVchatAck(Connection &conn, const QJsonObject &frame)
{
    const int req = frame.value(QLatin1String(dvzlink::kReq)).toInt();
    const qint64 channel = frame.value(QStringLiteral("channel_id")).toVariant().toLongLong();
    const bool accept = frame.value(QStringLiteral("accept")).toBool();
    // An unknown channel and somebody else's call get the same answer, so a client can't tell
    // which channels exist.
    if (!m_calls.contains(channel) || m_calls.value(channel).callee != conn.account) {
        reply(conn, req, kNotExist);
        return;
    }
    // A reference into the hash: it is invalid once the entry is removed, so the caller must be
    // told of a refusal before the removal below.
    Call &call = m_calls[channel];
    reply(conn, req, kOk);
    // The callee's other clients stop ringing.
    vchatEvent(conn.account, kOtherDevice, channel, kOk, {{QStringLiteral("accept"), accept ? 1 : 0}}, &conn);
    vchatEvent(call.caller, kPeerAnswer, channel, kOk, {{QStringLiteral("accept"), accept ? 1 : 0}});
    if (!accept) {
        m_calls.remove(channel);
        return;
    }
    call.answered = true;
    for (const QString &side : {call.caller, call.callee}) {
        // The callee's side connects only on the client that answered, the caller's on all of its
        // clients. With two clients each, the caller's both get the two events, the callee's only
        // the one that accepted.
        const Connection *only = side == conn.account ? &conn : nullptr;
        for (Connection *client : clientsOf(side)) {
            if (only && client != only)
                continue;
            // Built by hand because vchatEvent can leave one client out but not pick one. The
            // fields must stay the same as the ones it writes.
            const QJsonObject connected {{QStringLiteral("type"), kConnected},
                {QStringLiteral("channel_id"), channel}, {QStringLiteral("code"), kOk},
                {QStringLiteral("json"), QJsonObject()}};
            const QJsonObject joined {{QStringLiteral("type"), kMember},
                {QStringLiteral("channel_id"), channel}, {QStringLiteral("code"), 0},
                {QStringLiteral("json"), QJsonObject()}};
            for (const QJsonObject &event : {connected, joined})
                sendFrame(*client,
                    {{QLatin1String(dvzlink::kKind), QStringLiteral("vchat_event")},
                        {QLatin1String(dvzlink::kData), event}});
        }
    }
}

// Controls pass in both directions and also before the answer, so a callee can report busy while
// it rings.
void ImRelay::onVchatControl(Connection &conn, const QJsonObject &frame)
{
    const qint64 channel = frame.value(QStringLiteral("channel_id")).toVariant().toLongLong();
    const int type = frame.value(QStringLiteral("type")).toInt();
    // An unknown channel yields a Call with empty names, which matches no logged-in account and so
    // ends in the refusal below.
    const Call call = m_calls.value(channel);
    if (call.caller != conn.account && call.callee != conn.account) {
        // The frame carries no request to answer, hence the 0.
        refuse(conn, 0, kForbidden, QStringLiteral("a control of a call it is not in"));
        return;
    }
    const QString other = call.caller == conn.account ? call.callee : call.caller;
    if (!peerAnswers(other)) {
        vchatEvent(other, kControl, channel, kOk, {{QStringLiteral("type"), type}});
        return;
    }
    // A seeded peer in the call agrees to turn to video and opens its camera.
    if (type == kAskVideo && call.answered) {
        const QString self = conn.account;
        later(m_peerDelayMs, [this, self, channel] {
            // The call may have ended during the delay; its late agreement would then reach a
            // client that has hung up.
            if (!m_calls.contains(channel))
                return;
            vchatEvent(self, kControl, channel, kOk, {{QStringLiteral("type"), kAgreeVideo}});
            vchatEvent(self, kControl, channel, kOk, {{QStringLiteral("type"), kCameraOn}});
        });
    }
}

// Either side may end the call, ringing or answered. A hang-up that finds no call is ignored
// without a refusal, since both people may hang up at nearly the same moment.
void ImRelay::onVchatEnd(Connection &conn, const QJsonObject &frame)
{
    qint64 channel = frame.value(QStringLiteral("channel_id")).toVariant().toLongLong();
    // If no call with that person is found either, `channel` keeps its unknown value and the
    // lookup below returns an empty Call.
    if (!m_calls.contains(channel)) {
        // Named by the other person (the call's session id) when the client had no channel yet.
        const QString with = frame.value(QStringLiteral("session_id")).toString();
        for (auto it = m_calls.cbegin(); it != m_calls.cend(); ++it)
            if ((it->caller == conn.account && it->callee == with)
                || (it->callee == conn.account && it->caller == with))
                channel = it.key();
    }
    // A copy, because the names are still needed after the entry is removed.
    const Call call = m_calls.value(channel);
    if (call.caller != conn.account && call.callee != conn.account)
        return; // ended already
    m_calls.remove(channel);
    const QString other = call.caller == conn.account ? call.callee : call.caller;
    vchatEvent(other, kPeerHungUp, channel, kOk, {});
    // The person's other clients are told as well, so that none of them goes on ringing or showing
    // the call.
    vchatEvent(conn.account, kPeerHungUp, channel, kOk, {}, &conn);
}

// Ends the calls and whiteboards of an account whose last client has gone, as if it had hung up,
// so that the other side isn't left waiting and no entry stays behind.
void ImRelay::endCallsOf(Connection &conn)
{
    // Called once the connection is gone from the list: another client of
    // the account may hold the call.
    if (!clientsOf(conn.account).isEmpty())
        return;
    // erase() returns the next entry, so the iterator moves on only in the other branch. The key
    // and names are read before the erase, which makes `it` invalid.
    for (auto it = m_calls.begin(); it != m_calls.end();) {
        if (it->caller == conn.account || it->callee == conn.account) {
            const QString other = it->caller == conn.account ? it->callee : it->caller;
            vchatEvent(other, kPeerHungUp, it.key(), kOk, {});
            it = m_calls.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_boards.begin(); it != m_boards.end();) {
        if (it->from == conn.account || it->to == conn.account) {
            const QString other = it->from == conn.account ? it->to : it->from;
            tell(other, QStringLiteral("rts_hangup"),
                {{QStringLiteral("session_id"), it.key()}, {QStringLiteral("uid"), conn.account}});
            it = m_boards.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- whiteboard ----

void ImRelay::onRtsStart(Connection &conn, const QJsonObject &frame)
{
    const int req = frame.value(QLatin1String(dvzlink::kReq)).toInt();
    const QString to = frame.value(QStringLiteral("uid")).toString();
    // Without a type the session has the data channel alone.
    const int type = frame.value(QStringLiteral("type")).toInt(kDataChannel);
    if (to.isEmpty() || to == conn.account || !isPerson(to)) {
        reply(conn, req, kNotExist);
        return;
    }
    // The session id is the key in m_boards and what every later whiteboard frame must name.
    const QString session = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Stored before the invitation goes out, as an answer is accepted only for a session in the
    // table.
    m_boards.insert(session, {conn.account, to, type, false});
    reply(conn, req, kOk, {{QStringLiteral("session_id"), session}});
    const QString from = conn.account;
    if (!peerAnswers(to)) {
        tell(to, QStringLiteral("rts_start"),
            {{QStringLiteral("session_id"), session}, {QStringLiteral("channel_type"), type},
                {QStringLiteral("uid"), from},
                {QStringLiteral("custom_info"),
                    frame.value(QStringLiteral("custom_info")).toString().left(kMaxInfoChars)}});
        return;
    }
    // The session stays stored, unanswered, until the inviter hangs up or its last client leaves.
    if (peer(to).value(QStringLiteral("whiteboard")).toString() != QLatin1String("accept"))
        return; // nobody answers: the inviter's wait ends it
    // Plays the peer's side in the order a person's acceptance gives in onRtsAck: the ack, a
    // connect for each channel, the member. The drawing follows last, once the board is open.
    later(m_peerDelayMs, [this, session, from, to, type] {
        if (!m_boards.contains(session))
            return; // hung up meanwhile
        m_boards[session].answered = true;
        tell(from, QStringLiteral("rts_ack"),
            {{QStringLiteral("session_id"), session}, {QStringLiteral("channel_type"), type},
                {QStringLiteral("accept"), true}, {QStringLiteral("uid"), to}});
        // The data channel is there whatever the type says: type 1 gives one connect event, while
        // 4 and 5 both give two, for channels 1 and 4.
        QList<int> channels {kDataChannel};
        if (type & kAudioChannel)
            channels.append(kAudioChannel);
        for (int channel : channels)
            tell(from, QStringLiteral("rts_connect"),
                {{QStringLiteral("session_id"), session}, {QStringLiteral("channel_type"), channel},
                    {QStringLiteral("code"), kOk}, {QStringLiteral("json"), QJsonObject()}});
        tell(from, QStringLiteral("rts_member"),
            {{QStringLiteral("session_id"), session}, {QStringLiteral("channel_type"), kDataChannel},
                {QStringLiteral("uid"), to}, {QStringLiteral("type"), 0}});
        // The peer draws its picture at once, each stroke in an rts_data frame of its own, as if a
        // person had drawn it.
        for (const std::string &stroke : dvzlink::FaceStrokes())
            tell(from, QStringLiteral("rts_data"),
                {{QStringLiteral("session_id"), session}, {QStringLiteral("channel_type"), kDataChannel},
                    {QStringLiteral("uid"), to}, {QStringLiteral("data"), QString::fromStdString(stroke)}});
    });
}

// The whiteboard's counterpart of onVchatAck: only the invited person may answer, and a refusal
// drops the session.
void ImRelay::onRtsAck(Connection &conn, const QJsonObject &frame)
{
    const int req = frame.value(QLatin1String(dvzlink::kReq)).toInt();
    const QString session = frame.value(QStringLiteral("session_id")).toString();
    const bool accept = frame.value(QStringLiteral("accept")).toBool();
    if (!m_boards.contains(session) || m_boards.value(session).to != conn.account) {
        reply(conn, req, kNotExist);
        return;
    }
    // Refers into m_boards, so it must not be used after the removal on a refusal.
    Board &board = m_boards[session];
    reply(conn, req, kOk);
    tell(board.from, QStringLiteral("rts_ack"),
        {{QStringLiteral("session_id"), session}, {QStringLiteral("channel_type"), board.type},
            {QStringLiteral("accept"), accept}, {QStringLiteral("uid"), conn.account}});
    // Lets the person's other clients stop showing the invitation; the answering client already
    // has its reply.
    tell(conn.account, QStringLiteral("rts_sync_ack"),
        {{QStringLiteral("session_id"), session}, {QStringLiteral("channel_type"), board.type},
            {QStringLiteral("accept"), accept}},
        &conn);
    if (!accept) {
        m_boards.remove(session);
        return;
    }
    // Opens the session for onRtsData, which refuses data until this is set.
    board.answered = true;
    QList<int> channels {kDataChannel};
    if (board.type & kAudioChannel)
        channels.append(kAudioChannel);
    for (const QString &side : {board.from, board.to}) {
        const QString other = side == board.from ? board.to : board.from;
        for (Connection *client : clientsOf(side)) {
            // Of the answering person's clients only the one that accepted joins the board; the
            // inviter's all do.
            if (side == conn.account && client != &conn)
                continue;
            for (int channel : channels)
                sendFrame(*client,
                    {{QLatin1String(dvzlink::kKind), QStringLiteral("rts_connect")},
                        {QLatin1String(dvzlink::kData),
                            QJsonObject {{QStringLiteral("session_id"), session},
                                {QStringLiteral("channel_type"), channel}, {QStringLiteral("code"), kOk},
                                {QStringLiteral("json"), QJsonObject()}}}});
            // Each side is told of the other as the member, so `uid` differs between the two
            // passes of the loop.
            sendFrame(*client,
                {{QLatin1String(dvzlink::kKind), QStringLiteral("rts_member")},
                    {QLatin1String(dvzlink::kData),
                        QJsonObject {{QStringLiteral("session_id"), session},
                            {QStringLiteral("channel_type"), kDataChannel}, {QStringLiteral("uid"), other},
                            {QStringLiteral("type"), 0}}}});
        }
    }
}

// Allowed before the answer too, unlike whiteboard data. To a seeded peer it reaches no client and
// has no effect.
void ImRelay::onRtsControl(Connection &conn, const QJsonObject &frame)
{
    const QString session = frame.value(QStringLiteral("session_id")).toString();
    const Board board = m_boards.value(session);
    if (board.from != conn.account && board.to != conn.account) {
        refuse(conn, 0, kForbidden, QStringLiteral("a control of a whiteboard it is not in"));
        return;
    }
    // The sender's uid comes from the connection, not from the frame, so the receiver can rely on
    // who sent it.
    tell(board.from == conn.account ? board.to : board.from, QStringLiteral("rts_control"),
        {{QStringLiteral("session_id"), session},
            {QStringLiteral("info"), frame.value(QStringLiteral("info")).toString().left(kMaxInfoChars)},
            {QStringLiteral("uid"), conn.account}});
}

void ImRelay::onRtsData(Connection &conn, const QJsonObject &frame)
{
    const QString session = frame.value(QStringLiteral("session_id")).toString();
    const Board board = m_boards.value(session);
    if (board.from != conn.account && board.to != conn.account) {
        refuse(conn, 0, kForbidden, QStringLiteral("whiteboard data of a session it is not in"));
        return;
    }
    // Checked after membership, so a stranger gets the same refusal whether or not the session was
    // answered.
    if (!board.answered) {
        refuse(conn, 0, kBadFrame, QStringLiteral("whiteboard data before the session was answered"));
        return;
    }
    // The data goes on as the JSON value it came as, neither read nor stored; somebody who
    // connects later doesn't get earlier strokes.
    tell(board.from == conn.account ? board.to : board.from, QStringLiteral("rts_data"),
        {{QStringLiteral("session_id"), session},
            {QStringLiteral("channel_type"), frame.value(QStringLiteral("channel_type")).toInt(kDataChannel)},
            {QStringLiteral("uid"), conn.account},
            {QStringLiteral("data"), frame.value(QStringLiteral("data"))}});
}

void ImRelay::onRtsHangup(Connection &conn, const QJsonObject &frame)
{
    const QString session = frame.value(QStringLiteral("session_id")).toString();
    const Board board = m_boards.value(session);
    if (board.from != conn.account && board.to != conn.account)
        return; // ended already
    // Removed before the other side is told, so its own hang-up in return finds nothing and ends
    // quietly. It also stops a seeded peer's pending answer, whose timer looks for the session
    // first.
    m_boards.remove(session);
    tell(board.from == conn.account ? board.to : board.from, QStringLiteral("rts_hangup"),
        {{QStringLiteral("session_id"), session}, {QStringLiteral("uid"), conn.account}});
}
