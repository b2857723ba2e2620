// Entry points of the talk and message-log families.
#include <platform/sdk/api/dvzlink.h>
#include <platform/sdk/dvz/linked.h>
#include <platform/sdk/dvz/server.h>

#include <QFileInfo>

#include <algorithm>

using namespace dvzsim;

namespace {
// Used only by the recall without a relay. The test there is a strict "greater than", so a message
// exactly 120000 ms old can still be recalled and one of 120001 ms cannot.
const qint64 kRecallWindowMs = 2 * 60 * 1000;
const int kProgressSteps = 4;

// Decides two things at once: which sends report simulated progress, and which linked sends must
// have an address in their attachment before the relay gets them. A type added here changes both
// paths.
bool IsFileMessage(int type)
{
    return type == 1 || type == 2 || type == 3 || type == 6;
}

// Goes through QVariant so that a time given as a number or as a numeric string reads the same. A
// missing time gives 0, which InsertMessage takes as "not set".
qint64 TimeOf(const QJsonObject &msg)
{
    return msg.value(QStringLiteral("time")).toVariant().toLongLong();
}

// The relay's server id and time of a linked send (0: the simulation gives them).
struct Sent
{
    qint64 serverId = 0;
    qint64 time = 0;
};

// Last step of a send, with or without the relay: it settles the code, completes the message,
// stores it and fires the ack. msg is taken by value, so the fields added here do not reach the
// caller's copy. Storing comes before the ack, so a client that queries the log from its ack
// callback already finds the message.
void FinishSend(Server &s, QJsonObject msg, int code, Sent sent = {})
{
    const QString id = msg.value(QStringLiteral("client_msg_id")).toString();
    // Taking the mark out, and not just looking at it, lets the same client_msg_id be sent again
    // later. The removal runs first in the condition, so the mark goes even when the relay has
    // already given a server id. In that case the message was accepted there, the stop came too
    // late and the code stays as it is.
    if (s.stoppedSends.remove(id) && sent.serverId == 0)
        code = kCancelled;
    else if (code == kOk && !s.loggedIn)
        code = kSendFailed;
    // The sender is set to the logged account whatever the caller wrote, while a from_nick that is
    // already present is kept.
    msg.insert(QStringLiteral("from_id"), s.account);
    msg.insert(QStringLiteral("from_client_type"), 4);
    if (!msg.contains(QStringLiteral("from_nick")))
        msg.insert(QStringLiteral("from_nick"), s.NickOf(s.account));
    msg.insert(QStringLiteral("time"), sent.time ? sent.time : s.Now());
    // Replaces any session_id the caller sent. The ack and TouchSession below both work on the
    // message with this value.
    msg.insert(QStringLiteral("session_id"), Server::SessionOf(msg, s.account));
    if (code == kOk)
        msg.insert(QStringLiteral("server_msg_id"), sent.serverId ? sent.serverId : s.NextServerId());
    // 6 for a successful send, 9 for a stopped one, 5 for any other code. It overwrites the status
    // the message came with, such as the 4 that dvz_talk_create_retweet_msg gives.
    msg.insert(QStringLiteral("log_status"), code == kOk ? 6 : (code == kCancelled ? 9 : 5));
    msg.insert(QStringLiteral("code"), code);
    // Without a login nothing is stored and no session changes, but the ack below still fires, so
    // the caller is told about the failure.
    if (s.loggedIn) {
        s.StoreMessage(msg);
        s.FireSessionChange(s.TouchSession(msg, false));
    }
    QJsonObject ack;
    ack.insert(QStringLiteral("session_id"), msg.value(QStringLiteral("session_id")));
    ack.insert(QStringLiteral("msg_id"), id);
    ack.insert(QStringLiteral("code"), code);
    ack.insert(QStringLiteral("msg_time"), msg.value(QStringLiteral("time")));
    // The text needs a name of its own: the callback gets a bare pointer into it, and the string
    // has to live until Fire returns.
    const std::string text = ToText(ack);
    s.Fire<dvz_json_cb_func>("dvz_talk_reg_ack_cb", text.c_str());
    // Only the simulation makes up an answer of the other side. In linked mode a made-up one would
    // mix with what real peers write.
    if (code == kOk && !s.linked)
        s.PeerAnswer(msg);
}

// A linked send: the relay gives the message its server id and time and
// routes it; a file goes to the service's store first, its address into the
// attachment, and reports its progress as it uploads.
void LinkedSend(Server &s, QJsonObject msg, dvz_progress_cb_func progress, const void *ud)
{
    const QString id = msg.value(QStringLiteral("client_msg_id")).toString();
    // This function runs a second time after an upload, so the check catches a stop made before
    // the send began as well as one made while the file was uploading. contains() leaves the mark
    // in place, and FinishSend takes it out.
    if (s.stoppedSends.contains(id)) {
        FinishSend(s, msg, kCancelled);
        return;
    }
    if (IsFileMessage(msg.value(QStringLiteral("msg_type")).toInt())) {
        QJsonObject attach
            = kitbase::ParseUTF8Json(msg.value(QStringLiteral("msg_attach")).toString().toUtf8()).object();
        const QString path = msg.value(QStringLiteral("local_res_path")).toString();
        // A forwarded (or already stored) file keeps the address it has.
        if (attach.value(QStringLiteral("url")).toString().isEmpty()) {
            // The upload ends after this call has returned, so message, attachment and id are
            // captured by value. The completion handler carries the send on.
            s.linked->Upload(
                path,
                [&s, progress, ud, id](qint64 done, qint64 total) {
                    // After a stop the caller hears no more progress. The mark must stay in the
                    // set here, as the completion handler still needs it to end the send as
                    // cancelled.
                    if (progress && !s.stoppedSends.contains(id))
                        progress(done, total, ud);
                },
                [&s, msg, attach, progress, ud](int code, const QString &url) mutable {
                    // The link can go away during the upload, so it is tested again before it is
                    // used. With a stop mark set, FinishSend turns this kSendFailed into
                    // kCancelled, because no server id was given.
                    if (code != kOk || !s.linked) {
                        FinishSend(s, msg, kSendFailed);
                        return;
                    }
                    // The address has to be written back into msg_attach, which holds JSON as a
                    // string. The second pass parses that string again, finds url filled and goes
                    // on to the request without uploading once more.
                    attach.insert(QStringLiteral("url"), url);
                    msg.insert(QStringLiteral("msg_attach"), kitbase::UTF8ToQString(ToText(attach)));
                    LinkedSend(s, msg, progress, ud);
                });
            // Falling through would send the message to the relay before its file has an address.
            return;
        }
    }
    s.linked->Request(dvzlink::kSendMsg, {{QStringLiteral("msg"), msg}}, [&s, msg](const QJsonObject &reply) {
        int code = reply.value(QLatin1String(dvzlink::kCode)).toInt();
        // Callers see a relay that did not answer in time as an ordinary failed send, and other
        // codes pass through unchanged.
        if (code == kTimeout)
            code = kSendFailed;
        // Values missing from the reply read as 0. FinishSend then fills in the simulation's own
        // time and, on success, its own server id; a failed send without a server id can still
        // become kCancelled through a stop mark.
        FinishSend(s, msg, code == kOk ? int(kOk) : code,
            {reply.value(QStringLiteral("server_msg_id")).toVariant().toLongLong(),
                reply.value(QStringLiteral("time")).toVariant().toLongLong()});
    });
}

// Common ending of the insert, delete and sub-status calls. The callback may be null. The id text
// belongs to this function, so the pointer is good only during the callback.
void Answer(dvz_msglog_res_cb_func cb, int code, const QString &id, const void *ud)
{
    if (!cb)
        return;
    const std::string text = Std(id);
    cb(code, text.c_str(), ud);
}
} // namespace

extern "C" {

// Records the call and takes its preset result at once, then leaves the work to posted tasks. A
// preset failure takes the simulated path even when linked, so the relay never sees that message.
DVZ_EXPORT void dvz_talk_send_msg(
    const char *msg_json, const char *, dvz_progress_cb_func progress, const void *ud)
{
    Server &s = Server::Get();
    const QJsonObject msg = ParseObject(msg_json);
    s.Record("dvz_talk_send_msg", msg);
    const int code = s.TakeResult("dvz_talk_send_msg");
    const int type = msg.value(QStringLiteral("msg_type")).toInt();
    {
        // The lock covers the look at s.linked. The task runs later, when the link may be gone,
        // and so asks again; without a link the send ends as failed and is not simulated.
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        if (s.linked && code == kOk) {
            s.Post("dvz_talk_send_msg", [&s, msg, progress, ud] {
                if (s.linked)
                    LinkedSend(s, msg, progress, ud);
                else
                    FinishSend(s, msg, kSendFailed);
            });
            return;
        }
    }
    if (IsFileMessage(type)) {
        // Files report their progress up to 100 % before the ack.
        const QString path = msg.value(QStringLiteral("local_res_path")).toString();
        // The size comes from the file on disk, else from the attachment's size field, else it is
        // 1. QFileInfo gives 0 for a file that does not exist.
        qint64 total = QFileInfo(path).size();
        if (total <= 0)
            total = kitbase::ParseUTF8Json(msg.value(QStringLiteral("msg_attach")).toString().toUtf8())
                        .object()
                        .value(QStringLiteral("size"))
                        .toVariant()
                        .toLongLong();
        // Keeps the total positive, so a caller that divides by it to get a percentage does not
        // divide by zero.
        total = std::max<qint64>(total, 1);
        const QString id = msg.value(QStringLiteral("client_msg_id")).toString();
        // One task per step, posted ahead of the finishing task below. A total of 1000 reports
        // 250, 500, 750 and 1000. A total of 1 reports 0, 0, 0 and 1 through integer division;
        // multiplying before dividing is what makes the last step equal the total.
        for (int step = 1; step <= kProgressSteps; ++step) {
            s.Post("dvz_talk_send_msg", [&s, progress, ud, step, total, id] {
                // Tested when the task runs, not when it is posted, so a stop between two steps
                // silences the rest.
                if (progress && !s.stoppedSends.contains(id))
                    progress(total * step / kProgressSteps, total, ud);
            });
        }
    }
    s.Post("dvz_talk_send_msg", [&s, msg, code] { FinishSend(s, msg, code); });
}

// Only leaves a mark and calls nobody back. The outcome arrives through the ack when the send
// finishes, with kCancelled if the mark was seen in time. msg_type is recorded but plays no part
// in the match, which goes by client_msg_id alone.
DVZ_EXPORT void dvz_talk_stop_send_msg(const char *client_msg_id, int msg_type, const char *)
{
    Server &s = Server::Get();
    QJsonObject args;
    args.insert(QStringLiteral("client_msg_id"), Str(client_msg_id));
    args.insert(QStringLiteral("msg_type"), msg_type);
    s.Record("dvz_talk_stop_send_msg", args);
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.stoppedSends.insert(Str(client_msg_id));
}

// Takes a message back through the relay when linked, else by the rules of the simulation. Either
// way the callback gets a code and a JSON array of notices.
DVZ_EXPORT void dvz_talk_recall_msg(
    const char *msg_json, const char *notify, const char *, dvz_code_str_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    const QJsonObject asked = ParseObject(msg_json);
    QJsonObject args = asked;
    args.insert(QStringLiteral("notify"), Str(notify));
    s.Record("dvz_talk_recall_msg", args);
    const int set = s.TakeResult("dvz_talk_recall_msg");
    const QString notifyText = Str(notify);
    s.Post("dvz_talk_recall_msg", [&s, asked, notifyText, cb, ud, set] {
        const QString id = asked.value(QStringLiteral("client_msg_id")).toString();
        // With a preset failure the relay is not asked. The code then passes through the checks
        // below untouched, since each of them needs kOk.
        if (s.linked && set == kOk) {
            // Only the relay knows the message's time there, and whose it is.
            s.linked->Request(dvzlink::kRecall,
                {{QStringLiteral("msg_id"), id}, {QStringLiteral("notify"), notifyText}},
                [&s, id, cb, ud](const QJsonObject &reply) {
                    // The local copy goes only once the relay has agreed, so a refused recall
                    // leaves the log as it was.
                    const int code = reply.value(QLatin1String(dvzlink::kCode)).toInt();
                    if (code == kOk)
                        s.RemoveMessage(id);
                    if (cb) {
                        const std::string text = ToText(reply.value(QStringLiteral("notices")).toArray());
                        cb(code, text.c_str(), ud);
                    }
                });
            return;
        }
        const QJsonObject msg = s.messages.value(id);
        // The first rule that fails gives the code: unknown message, then foreign sender, then
        // age. An old message of somebody else therefore reports kForbidden and not
        // kRecallExpired.
        int code = set;
        if (code == kOk && msg.isEmpty())
            code = kNotExist;
        else if (code == kOk && msg.value(QStringLiteral("from_id")).toString() != s.account)
            code = kForbidden;
        else if (code == kOk && s.Now() - TimeOf(msg) > kRecallWindowMs)
            code = kRecallExpired;
        // Stays empty on failure, so the callback gets an array to parse in every case.
        QJsonArray notices;
        if (code == kOk) {
            QJsonObject notice;
            notice.insert(QStringLiteral("from_id"), s.account);
            notice.insert(QStringLiteral("to_id"), msg.value(QStringLiteral("session_id")));
            notice.insert(QStringLiteral("msg_id"), id);
            notice.insert(QStringLiteral("notify"), notifyText);
            notice.insert(QStringLiteral("from_nick"), s.NickOf(s.account));
            notice.insert(QStringLiteral("session_type"), msg.value(QStringLiteral("to_type")));
            notice.insert(QStringLiteral("notify_time"), s.Now());
            // The message's own time, next to notify_time, which is the moment of the recall.
            notice.insert(QStringLiteral("msglog_createtime"), TimeOf(msg));
            notices.append(notice);
            s.RemoveMessage(id);
        }
        if (cb) {
            const std::string text = ToText(notices);
            cb(code, text.c_str(), ud);
        }
    });
}

// Builds the copy to forward from the source message alone and sends nothing. The caller passes
// the result to dvz_talk_send_msg.
DVZ_EXPORT const char *dvz_talk_create_retweet_msg(const char *src_msg_json, const char *client_msg_id,
    int to_type, const char *to_accid, const char *settings_json, int64_t timetag)
{
    QJsonObject msg = ParseObject(src_msg_json);
    const QJsonObject settings = ParseObject(settings_json);
    // Order decides who wins: settings replace fields of the source, and the explicit arguments
    // below replace both.
    for (auto it = settings.begin(); it != settings.end(); ++it)
        msg.insert(it.key(), it.value());
    msg.insert(QStringLiteral("client_msg_id"), Str(client_msg_id));
    msg.insert(QStringLiteral("to_type"), to_type);
    msg.insert(QStringLiteral("to_accid"), Str(to_accid));
    msg.insert(QStringLiteral("time"), static_cast<qint64>(timetag));
    msg.insert(QStringLiteral("log_status"), 4);
    // These fields belong to the earlier send. A from_nick left in would survive, because
    // FinishSend fills it only when it is absent, and the forwarded message would show the first
    // writer's name. Removing them last also drops them if they came in through the settings.
    for (const char *key : {"server_msg_id", "from_id", "from_nick", "session_id", "code"})
        msg.remove(QLatin1String(key));
    return ReturnText(ToText(msg));
}

// The name is the key under which FinishSend fires the ack, so both places must spell it alike.
DVZ_EXPORT void dvz_talk_reg_ack_cb(const char *, dvz_json_cb_func cb, const void *ud)
{
    Server::Get().Register("dvz_talk_reg_ack_cb", reinterpret_cast<void *>(cb), ud);
}

DVZ_EXPORT void dvz_talk_reg_receive_cb(const char *, dvz_json_cb_func cb, const void *ud)
{
    Server::Get().Register("dvz_talk_reg_receive_cb", reinterpret_cast<void *>(cb), ud);
}

DVZ_EXPORT void dvz_talk_reg_receive_msgs_cb(const char *, dvz_json_cb_func cb, const void *ud)
{
    Server::Get().Register("dvz_talk_reg_receive_msgs_cb", reinterpret_cast<void *>(cb), ud);
}

// Register keeps a plain pointer and loses the function type. This callback takes a code and a
// string, unlike its neighbours, so it must be fired as dvz_code_str_cb_func.
DVZ_EXPORT void dvz_talk_reg_recall_msg_cb(const char *, dvz_code_str_cb_func cb, const void *ud)
{
    Server::Get().Register("dvz_talk_reg_recall_msg_cb", reinterpret_cast<void *>(cb), ud);
}

// ---- msglog ----

DVZ_EXPORT void dvz_msglog_query_msg_async(const char *session_id, int to_type, int limit,
    int64_t anchor_time, const char *, dvz_msglog_query_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    QJsonObject args;
    args.insert(QStringLiteral("session_id"), Str(session_id));
    args.insert(QStringLiteral("to_type"), to_type);
    args.insert(QStringLiteral("limit"), limit);
    args.insert(QStringLiteral("anchor_time"), static_cast<qint64>(anchor_time));
    s.Record("dvz_msglog_query_msg_async", args);
    const int code = s.TakeResult("dvz_msglog_query_msg_async");
    const QString session = Str(session_id);
    // The log is read when the task runs, so messages stored between the call and the task are
    // found too.
    s.Post("dvz_msglog_query_msg_async", [&s, session, to_type, limit, anchor_time, cb, ud, code] {
        QList<QJsonObject> found;
        if (code == kOk) {
            // The anchor is exclusive and 0 means no anchor, so a caller pages back by passing the
            // oldest time it has. With messages at 100, 200 and 300, anchor 300 and limit 1 give
            // the one at 200.
            for (const QJsonObject &msg : s.messages) {
                if (msg.value(QStringLiteral("session_id")).toString() == session
                    && msg.value(QStringLiteral("to_type")).toInt() == to_type
                    && (anchor_time == 0 || TimeOf(msg) < anchor_time))
                    found.append(msg);
            }
        }
        // Newest first, and it must come before the cut to limit, or the page would hold arbitrary
        // messages. The stable sort keeps messages of equal time in the order of the store.
        std::stable_sort(found.begin(), found.end(),
            [](const QJsonObject &a, const QJsonObject &b) { return TimeOf(a) > TimeOf(b); });
        QJsonArray content;
        // A limit of 0 or less returns everything found.
        for (int i = 0; i < found.size() && (limit <= 0 || i < limit); ++i)
            content.append(found.at(i));
        QJsonObject result;
        result.insert(QStringLiteral("count"), content.size());
        result.insert(QStringLiteral("content"), content);
        if (cb) {
            const std::string id = Std(session);
            const std::string text = ToText(result);
            cb(code, id.c_str(), to_type, text.c_str(), ud);
        }
    });
}

DVZ_EXPORT void dvz_msglog_send_receipt_async(
    const char *msg_json, const char *, dvz_code_str_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    const QJsonObject msg = ParseObject(msg_json);
    s.Record("dvz_msglog_send_receipt_async", msg);
    const int code = s.TakeResult("dvz_msglog_send_receipt_async");
    s.Post("dvz_msglog_send_receipt_async", [&s, msg, cb, ud, code] {
        const QString session = Server::SessionOf(msg, s.account);
        // The mark only moves forward: with 500 stored, a receipt for a message of time 300 leaves
        // 500. dvz_msglog_query_receipt_sent relies on this to count all earlier messages as
        // covered.
        if (code == kOk)
            s.receiptSent.insert(session, qMax(s.receiptSent.value(session), TimeOf(msg)));
        // The writer learns it from the relay; the message is named by its id only.
        if (code == kOk && s.linked && msg.value(QStringLiteral("to_type")).toInt() == 0)
            s.linked->Notify(dvzlink::kReceipt,
                {{QStringLiteral("msg"),
                    QJsonObject {
                        {QStringLiteral("client_msg_id"), msg.value(QStringLiteral("client_msg_id"))}}}});
        // The status is built whatever the result was, so the caller has to look at the code. The
        // callback does not wait for the relay, as Notify takes no reply handler.
        QJsonObject status;
        status.insert(QStringLiteral("status"), 2);
        status.insert(QStringLiteral("session_id"), session);
        status.insert(QStringLiteral("msg_time"), TimeOf(msg));
        if (cb) {
            const std::string text = ToText(QJsonArray {status});
            cb(code, text.c_str(), ud);
        }
    });
}

DVZ_EXPORT bool dvz_msglog_query_receipt_sent(const char *msg_json, const char *)
{
    Server &s = Server::Get();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    const QJsonObject msg = ParseObject(msg_json);
    const QString session = Server::SessionOf(msg, s.account);
    // Without contains(), a session with no receipt would read as 0, and a message without a time
    // would count as receipted.
    return s.receiptSent.contains(session) && s.receiptSent.value(session) >= TimeOf(msg);
}

DVZ_EXPORT bool dvz_msglog_query_be_readed(const char *msg_json, const char *)
{
    Server &s = Server::Get();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    const QJsonObject msg = ParseObject(msg_json);
    const QString from = msg.value(QStringLiteral("from_id")).toString();
    // Only the account's own messages can have been read by the peer. A message without from_id is
    // taken as its own.
    if (!from.isEmpty() && from != s.account)
        return false;
    const QString session = Server::SessionOf(msg, s.account);
    return s.readByPeer.contains(session) && s.readByPeer.value(session) >= TimeOf(msg);
}

// Shared body of the two insert calls; update says whether the session list follows the new
// message.
static void InsertMessage(const char *entry, const char *session_id, const char *msg_json, bool update,
    dvz_msglog_res_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    QJsonObject msg = ParseObject(msg_json);
    // A separate copy for the record, so need_update_session does not end up in the stored
    // message.
    QJsonObject args = msg;
    args.insert(QStringLiteral("session_id"), Str(session_id));
    args.insert(QStringLiteral("need_update_session"), update);
    s.Record(entry, args);
    const int set = s.TakeResult(entry);
    // The session_id argument wins over the one inside the message.
    msg.insert(QStringLiteral("session_id"), Str(session_id));
    s.Post(entry, [&s, msg, update, cb, ud, set] {
        const QString id = msg.value(QStringLiteral("client_msg_id")).toString();
        int code = set;
        if (code == kOk && (id.isEmpty() || msg.value(QStringLiteral("session_id")).toString().isEmpty()))
            code = kNotExist;
        if (code == kOk) {
            QJsonObject stored = msg;
            // A message left at time 0 would sort behind all dated ones in the query, which runs
            // newest first.
            if (TimeOf(stored) == 0)
                stored.insert(QStringLiteral("time"), s.Now());
            s.StoreMessage(stored);
            if (update)
                s.FireSessionChange(s.TouchSession(stored, false));
        }
        Answer(cb, code, id, ud);
    });
}

DVZ_EXPORT void dvz_msglog_insert_msglog_async(const char *session_id, const char *msg_json,
    bool need_update_session, const char *, dvz_msglog_res_cb_func cb, const void *ud)
{
    InsertMessage("dvz_msglog_insert_msglog_async", session_id, msg_json, need_update_session, cb, ud);
}

// Same as the insert above, but no session is touched and no session change fires.
DVZ_EXPORT void dvz_msglog_write_msglog_only_async(
    const char *session_id, const char *msg_json, const char *, dvz_msglog_res_cb_func cb, const void *ud)
{
    InsertMessage("dvz_msglog_write_msglog_only_async", session_id, msg_json, false, cb, ud);
}

DVZ_EXPORT void dvz_msglog_delete_async(const char *session_id, int to_type, const char *client_msg_id,
    const char *, dvz_msglog_res_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    QJsonObject args;
    args.insert(QStringLiteral("session_id"), Str(session_id));
    args.insert(QStringLiteral("to_type"), to_type);
    args.insert(QStringLiteral("client_msg_id"), Str(client_msg_id));
    s.Record("dvz_msglog_delete_async", args);
    const int set = s.TakeResult("dvz_msglog_delete_async");
    const QString id = Str(client_msg_id);
    // The message is found by its client id alone; session_id and to_type are only recorded.
    s.Post("dvz_msglog_delete_async", [&s, id, cb, ud, set] {
        int code = set;
        if (code == kOk && !s.messages.contains(id))
            code = kNotExist;
        if (code == kOk)
            s.RemoveMessage(id);
        Answer(cb, code, id, ud);
    });
}

DVZ_EXPORT void dvz_msglog_set_sub_status_async(
    const char *client_msg_id, int sub_status, const char *, dvz_msglog_res_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    QJsonObject args;
    args.insert(QStringLiteral("client_msg_id"), Str(client_msg_id));
    args.insert(QStringLiteral("sub_status"), sub_status);
    s.Record("dvz_msglog_set_sub_status_async", args);
    const int set = s.TakeResult("dvz_msglog_set_sub_status_async");
    const QString id = Str(client_msg_id);
    s.Post("dvz_msglog_set_sub_status_async", [&s, id, sub_status, cb, ud, set] {
        int code = set;
        if (code == kOk && !s.messages.contains(id))
            code = kNotExist;
        if (code == kOk) {
            // value() returns a copy, so the changed message must be stored again to take effect.
            QJsonObject msg = s.messages.value(id);
            msg.insert(QStringLiteral("log_sub_status"), sub_status);
            s.StoreMessage(msg);
        }
        Answer(cb, code, id, ud);
    });
}

DVZ_EXPORT void dvz_msglog_reg_status_changed_cb(const char *, dvz_json_cb_func cb, const void *ud)
{
    Server::Get().Register("dvz_msglog_reg_status_changed_cb", reinterpret_cast<void *>(cb), ud);
}

} // extern "C"
