// dvz wrapper: the talk, message-log, session, system-message and file
// (nos) families of the SDK. Handlers run on kit thread 0 (the GUI thread).
#pragma once

#include <platform/sdk/wrapper/dvztypes.h>

#include <functional>
#include <list>
#include <string>

namespace dvz {

// Handlers here live for three different spans: a recall's handler until its single answer, a
// send's progress handler until the ack, and the registered ones across any number of calls.
class Talk
{
public:
    using ProgressCallback = std::function<void(int64_t done, int64_t total)>;
    using SendMsgAckCallback = std::function<void(const SendMessageArc &)>;
    using ReceiveMsgCallback = std::function<void(const IMMessage &)>;
    using ReceiveMsgsCallback = std::function<void(const std::list<IMMessage> &)>;
    using RecallMsgsCallback = std::function<void(int code, const std::list<RecallMsgNotify> &)>;

    // The result arrives through the ack callback.
    static bool SendMsg(
        const std::string &json, const std::string &ext = "", const ProgressCallback &progress = {});
    // Returns nothing, so a missing entry shows only in the loader's log.
    static void StopSendMsg(const std::string &clientMsgId, int type, const std::string &ext = "");
    // cb gets the answer to this one call; recall notices go to the handler given to
    // RegRecallMsgsCallback.
    static bool RecallMsg(const IMMessage &msg, const std::string &notify, const RecallMsgsCallback &cb,
        const std::string &ext = "");
    // The forwarded copy of src for another receiver; "" when the SDK is missing.
    static std::string CreateRetweetMessage(const std::string &srcJson, const std::string &clientMsgId,
        int toType, const std::string &receiver, const MessageSetting &setting, int64_t timetag);
    // Register before the first SendMsg with a progress handler, as progress handlers are released
    // when the ack arrives.
    static void RegSendMsgCb(const SendMsgAckCallback &cb, const std::string &ext = "");
    static void RegReceiveCb(const ReceiveMsgCallback &cb, const std::string &ext = "");
    // The handler gets a whole batch as one list, in the order received.
    static void RegReceiveMessagesCb(const ReceiveMsgsCallback &cb, const std::string &ext = "");
    static void RegRecallMsgsCallback(const RecallMsgsCallback &cb, const std::string &ext = "");
};

// The Async methods deliver their result later through a handler, while the two receipt queries
// return theirs directly.
class MsgLog
{
public:
    using QueryMsgCallback
        = std::function<void(int code, const std::string &id, int toType, const QueryMsglogResult &)>;
    using ReceiptCallback = std::function<void(const MessageStatusChangedResult &)>;
    using ModifyCallback = std::function<void(int code, const std::string &msgId)>;
    using StatusChangedCallback = std::function<void(const MessageStatusChangedResult &)>;

    // anchorTime 0: the newest; else messages older than it. Newest first.
    static bool QueryMsgAsync(const std::string &sessionId, int toType, int limit, int64_t anchorTime,
        const QueryMsgCallback &cb, const std::string &ext = "");
    // The code arrives as rescode inside the result, beside one entry for each element of the
    // reply.
    static bool SendReceiptAsync(const std::string &msgJson, const ReceiptCallback &cb);
    static bool QueryReceiptSent(const IMMessage &msg);
    // False when the entry cannot be found, so it is not proof that the message is unread.
    static bool QueryMessageBeReaded(const IMMessage &msg);
    // Refused (false, no call) with an empty session id or client id.
    static bool InsertMsglogAsync(const std::string &sessionId, const IMMessage &msg, bool needUpdateSession,
        const ModifyCallback &cb, const std::string &ext = "");
    // Refuses an empty session id or client id just as InsertMsglogAsync does. It has no choice
    // about updating the session.
    static bool WriteMsglogOnlyAsync(const std::string &sessionId, const IMMessage &msg,
        const ModifyCallback &cb = {}, const std::string &ext = "");
    // cb may be left out; the SDK's answer is then dropped.
    static bool DeleteAsync(const std::string &sessionId, int toType, const std::string &clientMsgId,
        const ModifyCallback &cb = {}, const std::string &ext = "");
    static bool SetSubStatusAsync(const std::string &clientMsgId, int subStatus,
        const ModifyCallback &cb = {}, const std::string &ext = "");
    // May run many times. The handler gets the same result type as SendReceiptAsync, though here
    // the whole result comes from the SDK's JSON.
    static void RegMessageStatusChangedCb(const StatusChangedCallback &cb, const std::string &ext = "");
};

// One ChangeCallback type serves both the answer to a single call and the registered change
// notices; in either case it carries the code, the session and the total unread count.
class Session
{
public:
    using QueryCallback = std::function<void(int unreadCount, const SessionDataList &)>;
    using ChangeCallback = std::function<void(int code, const SessionData &, int totalUnread)>;

    // The handler gets no code, only the unread count and the list.
    static bool QueryAllRecentSessionAsync(const QueryCallback &cb, const std::string &ext = "");
    static bool DeleteRecentSession(
        int toType, const std::string &id, const ChangeCallback &cb = {}, const std::string &ext = "");
    // Leaving cb out asks for no answer at all, as with DeleteRecentSession.
    static bool SetUnreadCountZeroAsync(
        int toType, const std::string &id, const ChangeCallback &cb = {}, const std::string &ext = "");
    static void RegChangeCb(const ChangeCallback &cb, const std::string &ext = "");
};

// Querying, setting a status and deleting each answer once through their own handler, while
// received messages and custom acks go to registered ones.
class SystemMsg
{
public:
    using ReceiveCallback = std::function<void(const SysMessage &)>;
    using SendCustomAckCallback = std::function<void(const SendMessageArc &)>;
    using QueryCallback = std::function<void(int code, int unread, const std::list<SysMessage> &)>;
    using ResultCallback = std::function<void(int code, int64_t msgId, int unread)>;

    static void RegSysmsgCb(const ReceiveCallback &cb, const std::string &ext = "");
    // An ack carries the same type as a chat message's ack but reaches this handler, not Talk's.
    static void RegSendCustomSysmsgCb(const SendCustomAckCallback &cb, const std::string &ext = "");
    static bool SendCustomNotificationMsg(const std::string &json, const std::string &ext = "");
    // The handler gets the unread count along with the messages, both read from one reply.
    static bool QueryMsgAsync(
        int limit, int64_t lastTime, const QueryCallback &cb, const std::string &ext = "");
    // The answer names the message id and an unread count, so one handler can serve several calls.
    static bool SetStatusAsync(
        int64_t msgId, int status, const ResultCallback &cb = {}, const std::string &ext = "");
    static bool DeleteAsync(int64_t msgId, const ResultCallback &cb = {}, const std::string &ext = "");
};

// A download has its own pair of handlers, released together when the result arrives, so progress
// is not reported after that.
class NOS
{
public:
    using DownloadMediaCallback = std::function<void(
        int code, const std::string &filePath, const std::string &callId, const std::string &resId)>;
    using DownloadCallback = std::function<void(int code, const std::string &filePath)>;
    using ProgressCallback = std::function<void(int64_t done, int64_t total)>;

    // This handler is kept for repeated calls, apart from any handler given to FetchMedia.
    static void RegDownloadCb(const DownloadMediaCallback &cb);
    // Downloads a message's file where the SDK keeps such files; the path
    // arrives with the callback. The message's "local_res_path" is not sent.
    static bool FetchMedia(
        const IMMessage &msg, const DownloadMediaCallback &cb = {}, const ProgressCallback &progress = {});
    static void StopFetchMedia(const IMMessage &msg);
    // True means the request was passed on; success or failure arrives as the code given to cb.
    static bool DownloadResource(
        const std::string &url, const DownloadCallback &cb, const ProgressCallback &progress = {});
};

} // namespace dvz
