// The relay's messages: sending (with server id and time, stored before the
// ack), read receipts, recalls and custom notifications (typing).
#include <devservice/server/devservice.h>
#include <devservice/server/imrelay/imrelay.h>
#include <devservice/server/imrelay/relayconnection.h>

#include <platform/sdk/api/dvzlink.h>

#include <QJsonDocument>
#include <QUrl>

namespace {

using namespace relaycode;

// These codes add to the shared ones in relaycode and are answered from this file's handlers.
constexpr int kTooLarge = 414;
constexpr int kRecallExpired = 508;
// In milliseconds, 120000 in all. onRecall compares with a strict greater-than, so a recall
// exactly 120000 ms after the message's time still passes.
constexpr qint64 kRecallWindowMs = 2 * 60 * 1000;
constexpr int kMaxIdChars = 64;

// The types for which onSendMsg checks that the sender may pass on the file named in the
// attachment.
bool isFileMessage(int type)
{
    return type == 1 || type == 2 || type == 3 || type == 6;
}

// msg_attach is a string that itself holds JSON, so it is parsed a second time here. A missing or
// malformed attachment gives an empty object, and its "url" then reads as an empty string that
// matches no file prefix.
QJsonObject attachOf(const QJsonObject &msg)
{
    return QJsonDocument::fromJson(msg.value(QStringLiteral("msg_attach")).toString().toUtf8()).object();
}

// Goes through QVariant because a millisecond clock value does not fit an int, and
// QJsonValue::toInt() would give 0 for it.
qint64 timeOf(const QJsonObject &msg)
{
    return msg.value(QStringLiteral("time")).toVariant().toLongLong();
}

} // namespace

// Any to_type other than 1 counts as a direct chat, which has one receiver, or none when someone
// writes to themselves. The sender is left out in both cases; callers reach the sender's other
// clients separately.
QStringList ImRelay::receiversOf(const QJsonObject &msg, const QString &from) const
{
    const QString to = msg.value(QStringLiteral("to_accid")).toString();
    if (msg.value(QStringLiteral("to_type")).toInt() != 1)
        return to == from ? QStringList() : QStringList {to};
    // Members are looked up at each call, so a recall goes to whoever membersOf names at that
    // moment, not to a list kept from the sending.
    QStringList out = const_cast<ImRelay *>(this)->membersOf(to);
    out.removeAll(from);
    return out;
}

// Turns a client's message into the relay's own record and stores it. Route() uses it for normal
// sending; peersAfterLogin calls it directly when a team message must reach one person without
// going to the whole team.
QJsonObject ImRelay::stamp(QJsonObject msg, const QString &from, int clientType, QByteArray *json)
{
    // What the sender's client keeps for itself never travels: its file's
    // local path names nothing on the receiver's machine. A notification
    // keeps its state (read).
    for (const char *key : {"local_res_path", "log_sub_status", "session_id", "code"})
        msg.remove(QLatin1String(key));
    if (msg.value(QStringLiteral("msg_type")).toInt() != 5)
        msg.remove(QStringLiteral("log_status"));
    // insert() replaces whatever the client put under these names. The ownership checks in
    // onSendMsg, onReceipt and onRecall read from_id back from the store, so it must come from the
    // login and not from the frame.
    msg.insert(QStringLiteral("from_id"), from);
    msg.insert(QStringLiteral("from_nick"), nameOf(from));
    msg.insert(QStringLiteral("from_client_type"), clientType);
    msg.insert(QStringLiteral("time"), m_service.nowMs());
    msg.insert(QStringLiteral("server_msg_id"), m_store.nextId());
    // Serialised after the last insert, so the stored bytes and those handed to the receivers are
    // the same and carry the server's id and time.
    const QByteArray written = QJsonDocument(msg).toJson(QJsonDocument::Compact);
    m_store.putMessage(msg, written);
    if (json)
        *json = written;
    return msg;
}

// A null origin means a seeded peer is writing: the client type falls back to 4 and no connection
// is left out when the sender's own clients are told.
QJsonObject ImRelay::route(QJsonObject msg, const QString &from, const Connection *origin)
{
    QByteArray json;
    msg = stamp(msg, from, origin ? origin->clientType : 4, &json);
    const QStringList receivers = receiversOf(msg, from);
    // A file of the relay's store may be fetched by those it was sent to.
    const QString url = attachOf(msg).value(QStringLiteral("url")).toString();
    const QString filePrefix = m_service.baseUrl() + QLatin1String(dvzlink::kFilePath);
    if (url.startsWith(filePrefix)) {
        const bool team = msg.value(QStringLiteral("to_type")).toInt() == 1;
        // A direct message to "b" grants the key to "b"; one to team "t1" grants it to "team:t1",
        // which mayFetch resolves through isMember at each fetch, so access follows the
        // membership. The grant precedes delivery because a receiver may fetch as soon as the
        // message arrives.
        m_store.grant(url.mid(filePrefix.size()),
            team ? QStringLiteral("team:") + msg.value(QStringLiteral("to_accid")).toString()
                 : receivers.value(0));
    }
    for (const QString &account : receivers)
        deliverJson(account, QStringLiteral("receive_msg"), json);
    // The sender's other clients show it too.
    tellJson(from, QStringLiteral("receive_msg"), json, origin);
    return msg;
}

// The checks run from the frame's shape to its size, a repeated id, the receiver and the file, and
// nothing is stored until all have passed.
void ImRelay::onSendMsg(Connection &conn, const QJsonObject &frame)
{
    const int req = frame.value(QLatin1String(dvzlink::kReq)).toInt();
    const QJsonObject msg = frame.value(QStringLiteral("msg")).toObject();
    const QString id = msg.value(QStringLiteral("client_msg_id")).toString();
    const QString to = msg.value(QStringLiteral("to_accid")).toString();
    const int toType = msg.value(QStringLiteral("to_type")).toInt();
    const int type = msg.value(QStringLiteral("msg_type")).toInt();
    // A missing to_type reads as 0 and so means a direct chat. An id of 64 characters passes, one
    // of 65 is refused.
    if (id.isEmpty() || id.size() > kMaxIdChars || to.isEmpty() || (toType != 0 && toType != 1)) {
        refuse(conn, req, kBadFrame, QStringLiteral("a message without its ids"));
        return;
    }
    // size() counts UTF-16 units, so a character outside the basic plane, such as many emoji,
    // counts as two.
    if (msg.value(QStringLiteral("msg_body")).toString().size() > dvzlink::kMaxTextChars) {
        refuse(conn, req, kTooLarge,
            QStringLiteral("a message text over %1 characters").arg(dvzlink::kMaxTextChars));
        return;
    }
    // Sent again after a lost answer: the stored one is answered once more, not sent twice.
    const QJsonObject earlier = m_store.message(id);
    // Looked up before the receiver checks, so a resend still gets its answer if the sender has
    // left the team since. Clients choose these ids and all accounts share them, hence the author
    // check before anything of the stored message is told.
    if (!earlier.isEmpty()) {
        if (earlier.value(QStringLiteral("from_id")).toString() != conn.account) {
            refuse(conn, req, kForbidden, QStringLiteral("a message id of another account's message"));
            return;
        }
        reply(conn, req, kOk,
            {{QStringLiteral("server_msg_id"), earlier.value(QStringLiteral("server_msg_id"))},
                {QStringLiteral("time"), earlier.value(QStringLiteral("time"))}});
        return;
    }
    if (toType == 0 && !isPerson(to)) {
        reply(conn, req, kNotExist, {{QLatin1String(dvzlink::kMessage), QStringLiteral("对方不存在")}});
        return;
    }
    if (toType == 1 && !isMember(to, conn.account)) {
        // Someone who left or was removed no longer writes into the team.
        reply(conn, req, kForbidden, {{QLatin1String(dvzlink::kMessage), QStringLiteral("你已不在该群中")}});
        return;
    }
    if (isFileMessage(type)) {
        // Only a file of the relay's store that the sender may fetch (an own
        // upload, or one that reached the sender and is forwarded).
        const QString url = attachOf(msg).value(QStringLiteral("url")).toString();
        const QString prefix = m_service.baseUrl() + QLatin1String(dvzlink::kFilePath);
        qint64 fileId = 0;
        QString owner;
        // The order matters: media() fills in owner, which mayFetch then compares with the sender.
        if (url.startsWith(prefix)
            && (!m_store.media(url.mid(prefix.size()), &fileId, &owner)
                || !mayFetch(url.mid(prefix.size()), owner, conn.account))) {
            refuse(conn, req, kForbidden, QStringLiteral("a file it may not send"));
            return;
        }
    }
    const QJsonObject stored = route(msg, conn.account, &conn);
    replySent(
        conn, req, stored.value(QStringLiteral("server_msg_id")).toVariant().toLongLong(), timeOf(stored));
    // Runs after the acknowledgement. The peers answer from timers, so even with a delay of 0
    // their receipt and reply come in a later turn of the event loop.
    peersAnswer(stored);
}

// A receipt names one message but is kept as a point in time per reader and author. Success sends
// no answer to the reader.
void ImRelay::onReceipt(Connection &conn, const QJsonObject &frame)
{
    const QJsonObject msg = frame.value(QStringLiteral("msg")).toObject();
    const QJsonObject stored = m_store.message(msg.value(QStringLiteral("client_msg_id")).toString());
    // A message the relay never carried (an earlier conversation of the
    // seed) has nobody to tell.
    if (stored.isEmpty())
        return;
    const QString author = stored.value(QStringLiteral("from_id")).toString();
    // Team messages are refused here too, as receipts exist for direct chats alone.
    if (stored.value(QStringLiteral("to_type")).toInt() != 0
        || stored.value(QStringLiteral("to_accid")).toString() != conn.account) {
        refuse(conn, 0, kForbidden, QStringLiteral("a receipt for a message sent to someone else"));
        return;
    }
    // Read is what the reader read: the time of that message, never later.
    const qint64 time = timeOf(stored);
    // The mark moves forward only: with 5000 stored, a receipt for a message of 4000 or 5000 does
    // nothing, and one of 7000 moves it and tells the author.
    if (time <= m_store.readUpTo(conn.account, author))
        return;
    m_store.setRead(conn.account, author, time);
    // The author knows this chat by the reader's account, so that is the session named.
    deliver(author, QStringLiteral("receipt"),
        {{QStringLiteral("session_id"), conn.account}, {QStringLiteral("time"), time}});
}

void ImRelay::onRecall(Connection &conn, const QJsonObject &frame)
{
    const int req = frame.value(QLatin1String(dvzlink::kReq)).toInt();
    const QString id = frame.value(QStringLiteral("msg_id")).toString();
    const QJsonObject stored = m_store.message(id);
    if (stored.isEmpty()) {
        reply(conn, req, kNotExist);
        return;
    }
    if (stored.value(QStringLiteral("from_id")).toString() != conn.account) {
        refuse(conn, req, kForbidden, QStringLiteral("a recall of another account's message"));
        return;
    }
    // A message stamped 1000000 can be recalled up to 1120000; at 1120001 it has expired.
    if (m_service.nowMs() - timeOf(stored) > kRecallWindowMs) {
        reply(conn, req, kRecallExpired);
        return;
    }
    const bool team = stored.value(QStringLiteral("to_type")).toInt() == 1;
    const QString to = stored.value(QStringLiteral("to_accid")).toString();
    // to_id is missing here on purpose, since it differs between the two sides and is filled in
    // before each sending.
    QJsonObject notice {
        {QStringLiteral("from_id"), conn.account},
        {QStringLiteral("msg_id"), id},
        {QStringLiteral("notify"), frame.value(QStringLiteral("notify")).toString().left(200)},
        {QStringLiteral("from_nick"), stored.value(QStringLiteral("from_nick"))},
        {QStringLiteral("session_type"), team ? 1 : 0},
        {QStringLiteral("notify_time"), m_service.nowMs()},
        {QStringLiteral("msglog_createtime"), timeOf(stored)},
    };
    // stored is a copy, so the receivers can still be worked out from it after the drop.
    m_store.dropMessage(id);
    // Each side names the chat as it knows it: the team, or the other person.
    for (const QString &account : receiversOf(stored, conn.account)) {
        notice.insert(QStringLiteral("to_id"), team ? to : conn.account);
        deliver(account, QStringLiteral("recall"), notice);
    }
    // Overwrites the receivers' value. When "a" recalls a message to "b", "b" gets to_id "a",
    // while the other clients of "a" get "b". The recalling client is skipped by tell() and finds
    // the same notice in its reply.
    notice.insert(QStringLiteral("to_id"), to);
    tell(conn.account, QStringLiteral("recall"), notice, &conn);
    reply(conn, req, kOk, {{QStringLiteral("notices"), QJsonArray {notice}}});
}

void ImRelay::onCustom(Connection &conn, const QJsonObject &frame)
{
    const int req = frame.value(QLatin1String(dvzlink::kReq)).toInt();
    QJsonObject sysmsg = frame.value(QStringLiteral("sysmsg")).toObject();
    const int type = sysmsg.value(QStringLiteral("msg_type")).toInt();
    const QString to = sysmsg.value(QStringLiteral("to_account")).toString();
    // Type 100 addresses one account and type 101 a team; no other type is passed on.
    if ((type != 100 && type != 101) || to.isEmpty()) {
        refuse(conn, req, kBadFrame, QStringLiteral("a custom notification without its receiver"));
        return;
    }
    if (type == 101 && !isMember(to, conn.account)) {
        reply(conn, req, kForbidden);
        return;
    }
    // Set by the relay over anything the client sent, so a notification cannot name another
    // account as its sender.
    sysmsg.insert(QStringLiteral("from_account"), conn.account);
    sysmsg.insert(QStringLiteral("msg_time"), m_service.nowMs());
    sysmsg.insert(QStringLiteral("msg_id"), m_store.nextId());
    // receiversOf reads just these two fields, so a minimal message is enough to get the team's
    // members without the sender.
    const QStringList receivers = type == 101
        ? receiversOf({{QStringLiteral("to_type"), 1}, {QStringLiteral("to_accid"), to}}, conn.account)
        : QStringList {to};
    // Kept only when it asks to be (a typing notice never is).
    const bool keep = sysmsg.value(QStringLiteral("custom_save_flag")).toInt() == 1;
    for (const QString &account : receivers) {
        if (keep)
            deliver(account, QStringLiteral("sysmsg"), sysmsg);
        else
            tell(account, QStringLiteral("sysmsg"), sysmsg);
    }
    reply(conn, req, kOk, {{QStringLiteral("time"), sysmsg.value(QStringLiteral("msg_time"))}});
}
