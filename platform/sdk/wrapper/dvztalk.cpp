/*
 * Carries messages, history, sessions, system notices and file downloads between the C++ callers
 * and the SDK's C entries. Outgoing calls pass JSON or plain C strings with a trampoline and a
 * user-data pointer; the trampolines parse the reply and post the handler to the GUI thread. How
 * the pointer is released depends on the call: one-time answers take it, registrations keep it,
 * and downloads share one object between progress and result. Send progress is the exception, held
 * in a mutex-guarded map from SendMsg until OnAck erases it, so an ack handler must be registered
 * for those entries to be freed.
 */
#include <platform/sdk/wrapper/dvztalk.h>

#include <platform/sdk/api/dvzapi.h>
#include <platform/sdk/wrapper/dvzcallback.h>
#include <platform/sdk/wrapper/dvzloader.h>

#include <map>
#include <memory>
#include <mutex>

using namespace dvz::detail;

namespace dvz {

namespace {
    // A send's progress handler is reported to several times and lives until
    // the send's ack, which the SDK delivers after the last progress report.
    struct SendProgress
    {
        Talk::ProgressCallback cb;
    };

    // Guards g_progress, which is filled by the thread that sends and emptied by the thread that
    // delivers the ack.
    std::mutex g_progressMutex;
    std::map<std::string, std::unique_ptr<SendProgress>> g_progress; // by client message id

    // The SDK gets the address of the heap object, which stays the same when the unique_ptr moves
    // into the map; it is read before the move because entry is null afterwards. Client ids must
    // be unique among pending sends, since storing a second entry under the same id destroys the
    // first.
    const void *KeepProgress(const std::string &clientMsgId, const Talk::ProgressCallback &cb)
    {
        if (!cb)
            return nullptr;
        auto entry = std::make_unique<SendProgress>(SendProgress {cb});
        const void *ud = entry.get();
        std::lock_guard<std::mutex> lock(g_progressMutex);
        g_progress[clientMsgId] = std::move(entry);
        return ud;
    }

    // The handler is copied out before posting because the ack may erase the entry before the GUI
    // thread runs the task. ud is never null here: SendMsg passes this trampoline only along with
    // a non-empty handler.
    void OnProgress(int64_t done, int64_t total, const void *ud)
    {
        const auto cb = static_cast<const SendProgress *>(ud)->cb;
        PostToUi([cb, done, total] { cb(done, total); });
    }

    void OnAck(const char *json, const void *ud)
    {
        const SendMessageArc arc = SendMessageArc::FromJson(ParseJsonObject(Text(json)));
        {
            // The lock covers the erase alone and is released before the handler is posted.
            // Erasing an id that is not in the map does nothing, which is the normal case for a
            // send without progress.
            std::lock_guard<std::mutex> lock(g_progressMutex);
            g_progress.erase(arc.msg_id);
        }
        const auto &cb = Kept<Talk::SendMsgAckCallback>(ud);
        PostToUi([cb, arc] { cb(arc); });
    }

    void OnReceive(const char *json, const void *ud)
    {
        const IMMessage msg = IMMessage::FromJson(ParseJsonObject(Text(json)));
        const auto &cb = Kept<Talk::ReceiveMsgCallback>(ud);
        PostToUi([cb, msg] { cb(msg); });
    }

    // Keeps the order of the array. An element that is not an object is parsed as an empty object
    // rather than skipped, and an empty array still reaches the handler as an empty list.
    void OnReceiveMany(const char *json, const void *ud)
    {
        std::list<IMMessage> msgs;
        for (const QJsonValue &v : ParseJsonArray(Text(json)))
            msgs.push_back(IMMessage::FromJson(v.toObject()));
        const auto &cb = Kept<Talk::ReceiveMsgsCallback>(ud);
        PostToUi([cb, msgs] { cb(msgs); });
    }

    // Answers one RecallMsg call, so it takes the handler. OnRecallNotice parses the same data but
    // must leave its handler for the next notice; the two cannot be swapped.
    void OnRecallOnce(int code, const char *json, const void *ud)
    {
        const auto list = RecallMsgNotify::ListFromJson(ParseJsonArray(Text(json)));
        const auto cb = Take<Talk::RecallMsgsCallback>(ud);
        if (cb)
            PostToUi([cb, code, list] { cb(code, list); });
    }

    void OnRecallNotice(int code, const char *json, const void *ud)
    {
        const auto list = RecallMsgNotify::ListFromJson(ParseJsonArray(Text(json)));
        const auto &cb = Kept<Talk::RecallMsgsCallback>(ud);
        PostToUi([cb, code, list] { cb(code, list); });
    }

    // The session id and the result are copied into values first, so the posted task holds none of
    // the SDK's pointers.
    void OnQueryMsg(int code, const char *id, int toType, const char *json, const void *ud)
    {
        const auto cb = Take<MsgLog::QueryMsgCallback>(ud);
        const QueryMsglogResult result = QueryMsglogResult::FromJson(ParseJsonObject(Text(json)));
        const std::string session = Text(id);
        if (cb)
            PostToUi([cb, code, session, toType, result] { cb(code, session, toType, result); });
    }

    // The reply is a bare array with the code beside it, so the result is put together by hand
    // instead of through FromJson as in OnStatusChanged.
    void OnReceipt(int code, const char *json, const void *ud)
    {
        const auto cb = Take<MsgLog::ReceiptCallback>(ud);
        MessageStatusChangedResult result;
        result.rescode = code;
        for (const QJsonValue &v : ParseJsonArray(Text(json))) {
            const QJsonObject o = v.toObject();
            // The time goes through QVariant because toInt would give 0 for a value beyond int.
            // For example, status 1, session_id "a" and msg_time 1700000000000 become {1, "a",
            // 1700000000000}. A missing field gives 0 or an empty string.
            result.results.push_back({o.value(QStringLiteral("status")).toInt(),
                o.value(QStringLiteral("session_id")).toString().toStdString(),
                o.value(QStringLiteral("msg_time")).toVariant().toLongLong()});
        }
        if (cb)
            PostToUi([cb, result] { cb(result); });
    }

    // Shared by the insert, write, delete and sub-status calls of MsgLog, whose answers all have
    // this shape.
    void OnModify(int code, const char *id, const void *ud)
    {
        const auto cb = Take<MsgLog::ModifyCallback>(ud);
        const std::string msgId = Text(id);
        if (cb)
            PostToUi([cb, code, msgId] { cb(code, msgId); });
    }

    void OnStatusChanged(const char *json, const void *ud)
    {
        const auto result = MessageStatusChangedResult::FromJson(ParseJsonObject(Text(json)));
        const auto &cb = Kept<MsgLog::StatusChangedCallback>(ud);
        PostToUi([cb, result] { cb(result); });
    }

    void OnSessionQuery(int unread, const char *json, const void *ud)
    {
        const auto cb = Take<Session::QueryCallback>(ud);
        const SessionDataList list = SessionDataList::FromJson(ParseJsonObject(Text(json)));
        if (cb)
            PostToUi([cb, unread, list] { cb(unread, list); });
    }

    // One-time answer to deleting a session or clearing its unread count. OnSessionChange has the
    // same parameters but serves a registration, so it must not take its handler.
    void OnSessionAnswer(int code, const char *json, int total, const void *ud)
    {
        const auto cb = Take<Session::ChangeCallback>(ud);
        const SessionData data = SessionData::FromJson(ParseJsonObject(Text(json)));
        if (cb)
            PostToUi([cb, code, data, total] { cb(code, data, total); });
    }

    void OnSessionChange(int code, const char *json, int total, const void *ud)
    {
        const SessionData data = SessionData::FromJson(ParseJsonObject(Text(json)));
        const auto &cb = Kept<Session::ChangeCallback>(ud);
        PostToUi([cb, code, data, total] { cb(code, data, total); });
    }

    void OnSysmsg(const char *json, const void *ud)
    {
        const SysMessage msg = SysMessage::FromJson(ParseJsonObject(Text(json)));
        const auto &cb = Kept<SystemMsg::ReceiveCallback>(ud);
        PostToUi([cb, msg] { cb(msg); });
    }

    // Parses the same type as OnAck but leaves g_progress alone, since custom notifications are
    // sent without a progress handler.
    void OnCustomAck(const char *json, const void *ud)
    {
        const SendMessageArc arc = SendMessageArc::FromJson(ParseJsonObject(Text(json)));
        const auto &cb = Kept<SystemMsg::SendCustomAckCallback>(ud);
        PostToUi([cb, arc] { cb(arc); });
    }

    // The reply is one object holding both the list and the count. For example, unread_count 3
    // with two objects in content gives unread 3 and a list of two. Missing keys give 0 and an
    // empty list.
    void OnSysmsgQuery(int code, const char *json, const void *ud)
    {
        const auto cb = Take<SystemMsg::QueryCallback>(ud);
        const QJsonObject result = ParseJsonObject(Text(json));
        std::list<SysMessage> list;
        for (const QJsonValue &v : result.value(QStringLiteral("content")).toArray())
            list.push_back(SysMessage::FromJson(v.toObject()));
        const int unread = result.value(QStringLiteral("unread_count")).toInt();
        if (cb)
            PostToUi([cb, code, unread, list] { cb(code, unread, list); });
    }

    // Shared by SetStatusAsync and DeleteAsync. The arguments are plain numbers, so there is
    // nothing to parse.
    void OnSysmsgResult(int code, int64_t id, int unread, const void *ud)
    {
        const auto cb = Take<SystemMsg::ResultCallback>(ud);
        if (cb)
            PostToUi([cb, code, id, unread] { cb(code, id, unread); });
    }

    // One download's handlers: progress reports come before the result, whose
    // trampoline frees them.
    struct MediaAsk
    {
        NOS::DownloadMediaCallback cb;
        NOS::ProgressCallback progress;
    };

    struct ResourceAsk
    {
        NOS::DownloadCallback cb;
        NOS::ProgressCallback progress;
    };

    // Only reads the object, because the result trampoline still needs it. Ask must be the same
    // type the download call allocated, as the cast cannot check it. The handler is copied so that
    // the posted task survives the object being freed.
    template <typename Ask>
    void OnAskProgress(int64_t done, int64_t total, const void *ud)
    {
        const auto progress = static_cast<const Ask *>(ud)->progress;
        if (progress)
            PostToUi([progress, done, total] { progress(done, total); });
    }

    // Takes the whole MediaAsk, and the progress handler goes with it; no progress report may use
    // the pointer after this point.
    void OnMediaOnce(int code, const char *path, const char *callId, const char *resId, const void *ud)
    {
        const auto cb = Take<MediaAsk>(ud).cb;
        const std::string p = Text(path), c = Text(callId), r = Text(resId);
        if (cb)
            PostToUi([cb, code, p, c, r] { cb(code, p, c, r); });
    }

    // Here ud stands for a bare DownloadMediaCallback, not a MediaAsk, so this trampoline and
    // OnMediaOnce cannot replace one another although their signatures match.
    void OnMediaRegistered(int code, const char *path, const char *callId, const char *resId, const void *ud)
    {
        const auto &cb = Kept<NOS::DownloadMediaCallback>(ud);
        const std::string p = Text(path), c = Text(callId), r = Text(resId);
        PostToUi([cb, code, p, c, r] { cb(code, p, c, r); });
    }

    // Ends a DownloadResource call in the way OnMediaOnce ends a FetchMedia call, with ResourceAsk
    // as the type.
    void OnDownload(int code, const char *path, const void *ud)
    {
        const auto cb = Take<ResourceAsk>(ud).cb;
        const std::string p = Text(path);
        if (cb)
            PostToUi([cb, code, p] { cb(code, p); });
    }
} // namespace

// ---- Talk ----

bool Talk::SendMsg(const std::string &json, const std::string &ext, const ProgressCallback &progress)
{
    // The id is read from the message so that the ack can find the progress entry: a send with
    // client_msg_id "m1" is stored under "m1" and erased by the ack whose msg_id is "m1".
    const std::string clientMsgId
        = ParseJsonObject(json).value(QStringLiteral("client_msg_id")).toString().toStdString();
    DVZ_CALL(dvz_talk_send_msg, json.c_str(), ext.c_str(), progress ? &OnProgress : nullptr,
        KeepProgress(clientMsgId, progress));
}

// Does not touch the progress entry of the send, which stays in the map until an ack erases it.
void Talk::StopSendMsg(const std::string &clientMsgId, int type, const std::string &ext)
{
    if (auto fn = DVZ_ENTRY(dvz_talk_stop_send_msg))
        fn(clientMsgId.c_str(), type, ext.c_str());
}

bool Talk::RecallMsg(
    const IMMessage &msg, const std::string &notify, const RecallMsgsCallback &cb, const std::string &ext)
{
    DVZ_CALL(dvz_talk_recall_msg, msg.ToJsonString().c_str(), notify.c_str(), ext.c_str(), &OnRecallOnce,
        Hold(cb));
}

std::string Talk::CreateRetweetMessage(const std::string &srcJson, const std::string &clientMsgId, int toType,
    const std::string &receiver, const MessageSetting &setting, int64_t timetag)
{
    auto fn = DVZ_ENTRY(dvz_talk_create_retweet_msg);
    if (!fn)
        return std::string();
    // The settings are written into an object of their own and passed as separate JSON text beside
    // the source message. The answer is returned directly, with no trampoline involved.
    QJsonObject settings;
    setting.ToJson(settings);
    return Text(fn(srcJson.c_str(), clientMsgId.c_str(), toType, receiver.c_str(),
        ToJsonText(settings).c_str(), timetag));
}

// Besides delivering acks, the trampoline registered here is the one place that removes entries
// from g_progress.
void Talk::RegSendMsgCb(const SendMsgAckCallback &cb, const std::string &ext)
{
    if (auto fn = DVZ_ENTRY(dvz_talk_reg_ack_cb); fn && cb)
        fn(ext.c_str(), &OnAck, Keep(cb));
}

void Talk::RegReceiveCb(const ReceiveMsgCallback &cb, const std::string &ext)
{
    if (auto fn = DVZ_ENTRY(dvz_talk_reg_receive_cb); fn && cb)
        fn(ext.c_str(), &OnReceive, Keep(cb));
}

// OnReceiveMany expects a JSON array and OnReceive a single object, so each must stay with its own
// registration entry.
void Talk::RegReceiveMessagesCb(const ReceiveMsgsCallback &cb, const std::string &ext)
{
    if (auto fn = DVZ_ENTRY(dvz_talk_reg_receive_msgs_cb); fn && cb)
        fn(ext.c_str(), &OnReceiveMany, Keep(cb));
}

void Talk::RegRecallMsgsCallback(const RecallMsgsCallback &cb, const std::string &ext)
{
    if (auto fn = DVZ_ENTRY(dvz_talk_reg_recall_msg_cb); fn && cb)
        fn(ext.c_str(), &OnRecallNotice, Keep(cb));
}

// ---- MsgLog ----

bool MsgLog::QueryMsgAsync(const std::string &sessionId, int toType, int limit, int64_t anchorTime,
    const QueryMsgCallback &cb, const std::string &ext)
{
    DVZ_CALL(dvz_msglog_query_msg_async, sessionId.c_str(), toType, limit, anchorTime, ext.c_str(),
        &OnQueryMsg, Hold(cb));
}

bool MsgLog::SendReceiptAsync(const std::string &msgJson, const ReceiptCallback &cb)
{
    DVZ_CALL(dvz_msglog_send_receipt_async, msgJson.c_str(), "", &OnReceipt, Hold(cb));
}

// Answers at once, without a handler. False can also mean that the entry was not found.
bool MsgLog::QueryReceiptSent(const IMMessage &msg)
{
    auto fn = DVZ_ENTRY(dvz_msglog_query_receipt_sent);
    return fn && fn(msg.ToJsonString().c_str(), "");
}

bool MsgLog::QueryMessageBeReaded(const IMMessage &msg)
{
    auto fn = DVZ_ENTRY(dvz_msglog_query_be_readed);
    return fn && fn(msg.ToJsonString().c_str(), "");
}

bool MsgLog::InsertMsglogAsync(const std::string &sessionId, const IMMessage &msg, bool needUpdateSession,
    const ModifyCallback &cb, const std::string &ext)
{
    // Tested before Hold runs, so a refused call allocates nothing and its handler is never
    // called.
    if (sessionId.empty() || msg.client_msg_id.empty())
        return false;
    DVZ_CALL(dvz_msglog_insert_msglog_async, sessionId.c_str(), msg.ToJsonString().c_str(), needUpdateSession,
        ext.c_str(), &OnModify, Hold(cb));
}

bool MsgLog::WriteMsglogOnlyAsync(
    const std::string &sessionId, const IMMessage &msg, const ModifyCallback &cb, const std::string &ext)
{
    if (sessionId.empty() || msg.client_msg_id.empty())
        return false;
    DVZ_CALL(dvz_msglog_write_msglog_only_async, sessionId.c_str(), msg.ToJsonString().c_str(), ext.c_str(),
        &OnModify, Hold(cb));
}

// Unlike the insert and write calls, this passes the ids on without testing them for being empty.
bool MsgLog::DeleteAsync(const std::string &sessionId, int toType, const std::string &clientMsgId,
    const ModifyCallback &cb, const std::string &ext)
{
    DVZ_CALL(dvz_msglog_delete_async, sessionId.c_str(), toType, clientMsgId.c_str(), ext.c_str(), &OnModify,
        Hold(cb));
}

bool MsgLog::SetSubStatusAsync(
    const std::string &clientMsgId, int subStatus, const ModifyCallback &cb, const std::string &ext)
{
    DVZ_CALL(
        dvz_msglog_set_sub_status_async, clientMsgId.c_str(), subStatus, ext.c_str(), &OnModify, Hold(cb));
}

void MsgLog::RegMessageStatusChangedCb(const StatusChangedCallback &cb, const std::string &ext)
{
    if (auto fn = DVZ_ENTRY(dvz_msglog_reg_status_changed_cb); fn && cb)
        fn(ext.c_str(), &OnStatusChanged, Keep(cb));
}

// ---- Session ----

bool Session::QueryAllRecentSessionAsync(const QueryCallback &cb, const std::string &ext)
{
    DVZ_CALL(dvz_session_query_all_recent_session_async, ext.c_str(), &OnSessionQuery, Hold(cb));
}

// With an empty cb the trampoline is null too, so the SDK is given nothing to call back.
// SetUnreadCountZeroAsync does the same.
bool Session::DeleteRecentSession(
    int toType, const std::string &id, const ChangeCallback &cb, const std::string &ext)
{
    DVZ_CALL(dvz_session_delete_recent_session_async, toType, id.c_str(), ext.c_str(),
        cb ? &OnSessionAnswer : nullptr, Hold(cb));
}

bool Session::SetUnreadCountZeroAsync(
    int toType, const std::string &id, const ChangeCallback &cb, const std::string &ext)
{
    DVZ_CALL(dvz_session_set_unread_count_zero_async, toType, id.c_str(), ext.c_str(),
        cb ? &OnSessionAnswer : nullptr, Hold(cb));
}

void Session::RegChangeCb(const ChangeCallback &cb, const std::string &ext)
{
    if (auto fn = DVZ_ENTRY(dvz_session_reg_change_cb); fn && cb)
        fn(ext.c_str(), &OnSessionChange, Keep(cb));
}

// ---- SystemMsg ----

void SystemMsg::RegSysmsgCb(const ReceiveCallback &cb, const std::string &ext)
{
    if (auto fn = DVZ_ENTRY(dvz_sysmsg_reg_sysmsg_cb); fn && cb)
        fn(ext.c_str(), &OnSysmsg, Keep(cb));
}

void SystemMsg::RegSendCustomSysmsgCb(const SendCustomAckCallback &cb, const std::string &ext)
{
    if (auto fn = DVZ_ENTRY(dvz_sysmsg_reg_custom_notification_ack_cb); fn && cb)
        fn(ext.c_str(), &OnCustomAck, Keep(cb));
}

// No trampoline or user data is passed, so nothing is held for this call.
bool SystemMsg::SendCustomNotificationMsg(const std::string &json, const std::string &ext)
{
    DVZ_CALL(dvz_sysmsg_send_custom_notification, json.c_str(), ext.c_str());
}

bool SystemMsg::QueryMsgAsync(int limit, int64_t lastTime, const QueryCallback &cb, const std::string &ext)
{
    DVZ_CALL(dvz_sysmsg_query_msg_async, limit, lastTime, ext.c_str(), &OnSysmsgQuery, Hold(cb));
}

bool SystemMsg::SetStatusAsync(int64_t msgId, int status, const ResultCallback &cb, const std::string &ext)
{
    DVZ_CALL(dvz_sysmsg_set_status_async, msgId, status, ext.c_str(), &OnSysmsgResult, Hold(cb));
}

bool SystemMsg::DeleteAsync(int64_t msgId, const ResultCallback &cb, const std::string &ext)
{
    DVZ_CALL(dvz_sysmsg_delete_async, msgId, ext.c_str(), &OnSysmsgResult, Hold(cb));
}

// ---- NOS ----

void NOS::RegDownloadCb(const DownloadMediaCallback &cb)
{
    if (auto fn = DVZ_ENTRY(dvz_nos_reg_download_cb); fn && cb)
        fn(&OnMediaRegistered, Keep(cb));
}

bool NOS::FetchMedia(const IMMessage &msg, const DownloadMediaCallback &cb, const ProgressCallback &progress)
{
    auto fn = DVZ_ENTRY(dvz_nos_download_media);
    // Checked by hand rather than with DVZ_CALL because the allocated object is passed twice.
    // Returning before the allocation leaves nothing to free.
    if (!fn)
        return false;
    // Where a download goes is the SDK's choice: a message's local path is
    // its sender's and never names the target here.
    IMMessage asked = msg;
    asked.local_res_path.clear();
    // One object serves as user data for both trampolines and is allocated even when both handlers
    // are empty. OnMediaOnce is always passed, so the result can release it; OnAskProgress is
    // passed only when there is someone to report to.
    const void *ask = new MediaAsk {cb, progress};
    fn(asked.ToJsonString().c_str(), &OnMediaOnce, ask, progress ? &OnAskProgress<MediaAsk> : nullptr, ask);
    return true;
}

// Frees no handlers; those of the download stay with the result trampoline. The message is sent as
// it is, including the local path that FetchMedia clears.
void NOS::StopFetchMedia(const IMMessage &msg)
{
    if (auto fn = DVZ_ENTRY(dvz_nos_stop_download_media))
        fn(msg.ToJsonString().c_str());
}

bool NOS::DownloadResource(
    const std::string &url, const DownloadCallback &cb, const ProgressCallback &progress)
{
    auto fn = DVZ_ENTRY(dvz_nos_download);
    if (!fn)
        return false;
    // The same ownership as in FetchMedia: OnDownload takes the object, and progress reports only
    // read it.
    const void *ask = new ResourceAsk {cb, progress};
    fn(url.c_str(), &OnDownload, ask, progress ? &OnAskProgress<ResourceAsk> : nullptr, ask);
    return true;
}

} // namespace dvz
