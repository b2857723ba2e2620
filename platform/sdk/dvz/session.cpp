// Entry points of the session, system-message and file (nos) families.
#include <platform/sdk/api/dvzlink.h>
#include <platform/sdk/dvz/linked.h>
#include <platform/sdk/dvz/server.h>

#include <platform/kitbase/digest.h>
#include <platform/kitbase/fileutil.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>

using namespace dvzsim;

namespace {
// The arguments as the call record keeps them; Str turns a null id into an empty text, so a caller
// may pass null here.
QJsonObject SessionArgs(int type, const char *id)
{
    QJsonObject args;
    args.insert(QStringLiteral("to_type"), type);
    args.insert(QStringLiteral("id"), Str(id));
    return args;
}

// Reads the unread total at the moment of the answer, so a caller must have changed `sessions`
// before calling this. The JSON text lives in a local, which makes the pointer handed to the
// callback good only during the call.
void SessionAnswer(
    Server &s, dvz_session_change_cb_func cb, const void *ud, int code, const QJsonObject &session)
{
    if (!cb)
        return;
    const std::string text = ToText(session);
    cb(code, text.c_str(), s.TotalUnread(), ud);
}

// A system message without a log_status counts as unread too, because a missing value reads as 0.
// With statuses 0, 1, 2 and one missing, the result is 2.
int UnreadSysmsgs(const Server &s)
{
    int unread = 0;
    for (const QJsonObject &msg : s.sysmsgs)
        unread += msg.value(QStringLiteral("log_status")).toInt() == 0 ? 1 : 0;
    return unread;
}

// The count goes out with the answer, so the change to `sysmsgs` has to be made first.
void SysmsgAnswer(const Server &s, dvz_sysmsg_res_cb_func cb, const void *ud, int code, qint64 id)
{
    if (cb)
        cb(code, id, UnreadSysmsgs(s), ud);
}

// The folder a message's file goes into and the name it asks for there. The
// message's own "local_res_path" is never used: on a received message it is
// the sender's, and names nothing here. The attachment's digest and
// extension come from the sender too and are reduced to one plain name.
QString DownloadFolder(const Server &s, const QJsonObject &msg)
{
    const QString user = s.UserAppDataDir(s.account);
    // Types 1 and 2 go into folders of the logged-in account; any other type goes to the system's
    // temporary folder, shared by all accounts. Each result ends in "/".
    switch (msg.value(QStringLiteral("msg_type")).toInt()) {
    case 1:
        return user + QStringLiteral("image/");
    case 2:
        return user + QStringLiteral("audio/");
    default:
        return QDir::tempPath() + QLatin1Char('/');
    }
}

QString DownloadName(const QJsonObject &msg, const QJsonObject &attach)
{
    QString md5 = attach.value(QStringLiteral("md5")).toString();
    // Without a digest in the attachment the name comes from the address, so the same address
    // still gives the same name.
    if (md5.isEmpty())
        md5 = QString::fromStdString(kitbase::GetMd5(Std(attach.value(QStringLiteral("url")).toString())));
    const int type = msg.value(QStringLiteral("msg_type")).toInt();
    // A type 1 or 2 file is named by the digest alone. For another type, digest "ab12" and
    // extension ".txt" give "dvz_ab12.txt"; the extension is appended as it stands, with no dot
    // added.
    const QString name = type == 1 || type == 2
        ? md5
        : QStringLiteral("dvz_") + md5 + attach.value(QStringLiteral("ext")).toString();
    // Cleaned last, once the parts are joined, so that the extension passes through it as well as
    // the digest.
    return QString::fromStdString(kitbase::SafeFileName(Std(name)));
}

// Copies the file seeded under url into folder under name, or under a free
// variant of it: what is there already is never replaced. The result code,
// and the file's path in `written`.
// The local file served for `url`, empty for none. The seeded files are
// served by the local service, whose port changes from one run to the next,
// while the message log keeps each message as it was first received: an
// address on this machine names the same file on any port.
QString ServedFile(const Server &s, const QString &url)
{
    // The full address wins; the looser comparison below is only for local addresses that are not
    // found as they are.
    const auto exact = s.files.constFind(url);
    if (exact != s.files.constEnd())
        return exact.value();
    const QUrl asked(url);
    const QString host = asked.host();
    // For any other host the port is part of what names the file, so no second match is tried.
    if (host != QLatin1String("127.0.0.1") && host != QLatin1String("localhost"))
        return QString();
    // Scheme, host, path and query must agree and only the port is left out: a file seeded on port
    // 6200 is found when port 5001 is asked for. The two spellings of the local host are not
    // treated as equal.
    for (auto it = s.files.constBegin(); it != s.files.constEnd(); ++it) {
        const QUrl known(it.key());
        if (known.scheme() == asked.scheme() && known.host() == host && known.path() == asked.path()
            && known.query() == asked.query())
            return it.value();
    }
    return QString();
}

// Copies into a temporary file first and renames it at the end, so a half-written file never
// appears under the final name. Each failure gives kNotExist, and `written` is set only on
// success.
int FetchFile(
    const Server &s, const QString &url, const QString &folder, const QString &name, QString *written)
{
    // An empty address, or one marked as failing, is turned away before the lookup, even when a
    // file is seeded for it.
    const QString served = url.isEmpty() || s.failingDownloads.contains(url) ? QString() : ServedFile(s, url);
    if (served.isEmpty())
        return kNotExist;
    QDir().mkpath(folder);
    QFile source(served);
    // Created in the target folder itself, so that the final rename stays within one file system.
    // An early return below deletes it through the destructor.
    QTemporaryFile part(QDir(folder).filePath(QStringLiteral(".dvz-part-XXXXXX")));
    if (!source.open(QIODevice::ReadOnly) || !part.open())
        return kNotExist;
    // Reads at most 1 MiB at a time, so a 2.5 MiB file takes three rounds. An empty chunk before
    // the end means a read error, and without that test the loop would not finish.
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() || part.write(chunk) != chunk.size())
            return kNotExist;
    }
    const QString target = QString::fromStdString(kitbase::UniqueFilePath(Std(folder), Std(name)));
    // A rename never replaces a file that took the name meanwhile.
    if (target.isEmpty() || !part.flush() || !part.rename(target))
        return kNotExist;
    // After the rename this object still refers to the file under its new name, and would delete
    // it on leaving the function if auto-removal stayed on.
    part.setAutoRemove(false);
    *written = target;
    return kOk;
}
} // namespace

extern "C" {

// ---- session ----

DVZ_EXPORT void dvz_session_query_all_recent_session_async(
    const char *, dvz_session_query_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    s.Record("dvz_session_query_all_recent_session_async", {});
    s.Post("dvz_session_query_all_recent_session_async", [&s, cb, ud] {
        QList<QJsonObject> list = s.sessions.values();
        // Newest first. Times are compared as 64-bit values because milliseconds do not fit an
        // int; sessions with equal times keep the key order of the map.
        std::stable_sort(list.begin(), list.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return a.value(QStringLiteral("msg_time")).toVariant().toLongLong()
                > b.value(QStringLiteral("msg_time")).toVariant().toLongLong();
        });
        QJsonArray sessions;
        for (const QJsonObject &session : list)
            sessions.append(session);
        QJsonObject result;
        result.insert(QStringLiteral("count"), sessions.size());
        result.insert(QStringLiteral("total_unread"), s.TotalUnread());
        result.insert(QStringLiteral("sessions"), sessions);
        if (cb) {
            const std::string text = ToText(result);
            // The first argument is the unread total, not a result code; the same total is in the
            // JSON.
            cb(s.TotalUnread(), text.c_str(), ud);
        }
    });
}

DVZ_EXPORT void dvz_session_delete_recent_session_async(
    int to_type, const char *id, const char *, dvz_session_change_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    s.Record("dvz_session_delete_recent_session_async", SessionArgs(to_type, id));
    // Built before posting, since the caller's `id` pointer may no longer be valid when the task
    // runs.
    const QString key = Server::SessionKey(to_type, Str(id));
    s.Post("dvz_session_delete_recent_session_async", [&s, key, cb, ud] {
        // Only the recent-session entry goes; the messages of the conversation stay in `messages`.
        // An unknown key yields an empty object.
        QJsonObject session = s.sessions.take(key);
        const int code = session.isEmpty() ? int(kNotExist) : int(kOk);
        // Must come after the code is chosen, because the object is no longer empty from here on.
        // An unknown session is thus answered with 404 and an object holding just this status.
        session.insert(QStringLiteral("msg_status"), 3);
        SessionAnswer(s, cb, ud, code, session);
    });
}

DVZ_EXPORT void dvz_session_set_unread_count_zero_async(
    int to_type, const char *id, const char *, dvz_session_change_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    s.Record("dvz_session_set_unread_count_zero_async", SessionArgs(to_type, id));
    const QString sessionId = Str(id);
    s.Post("dvz_session_set_unread_count_zero_async", [&s, to_type, sessionId, cb, ud] {
        const QString key = Server::SessionKey(to_type, sessionId);
        if (!s.sessions.contains(key)) {
            SessionAnswer(s, cb, ud, kNotExist, {});
            return;
        }
        // Type and id are both compared, as one id can occur under two types. Only status 1
        // becomes 2, other statuses stay; `msg` is a copy, so the change counts only through
        // StoreMessage.
        for (QJsonObject msg : s.messages) {
            if (msg.value(QStringLiteral("session_id")).toString() == sessionId
                && msg.value(QStringLiteral("to_type")).toInt() == to_type
                && msg.value(QStringLiteral("log_status")).toInt() == 1) {
                msg.insert(QStringLiteral("log_status"), 2);
                s.StoreMessage(msg);
            }
        }
        QJsonObject session = s.sessions.value(key);
        session.insert(QStringLiteral("unread_count"), 0);
        // Put back before the answers below, so that the total they report already has this
        // session at zero.
        s.sessions.insert(key, session);
        SessionAnswer(s, cb, ud, kOk, session);
        // The caller has its own answer first, then the registered change callback hears of the
        // same session.
        s.FireSessionChange(session);
    });
}

DVZ_EXPORT void dvz_session_reg_change_cb(const char *, dvz_session_change_cb_func cb, const void *ud)
{
    // Stored as an untyped pointer under the entry's own name. Whoever fires it must use this name
    // and the same function type, as the compiler cannot check the cast back.
    Server::Get().Register("dvz_session_reg_change_cb", reinterpret_cast<void *>(cb), ud);
}

// ---- sysmsg ----

DVZ_EXPORT void dvz_sysmsg_reg_sysmsg_cb(const char *, dvz_json_cb_func cb, const void *ud)
{
    Server::Get().Register("dvz_sysmsg_reg_sysmsg_cb", reinterpret_cast<void *>(cb), ud);
}

DVZ_EXPORT void dvz_sysmsg_reg_custom_notification_ack_cb(const char *, dvz_json_cb_func cb, const void *ud)
{
    Server::Get().Register("dvz_sysmsg_reg_custom_notification_ack_cb", reinterpret_cast<void *>(cb), ud);
}

DVZ_EXPORT void dvz_sysmsg_send_custom_notification(const char *json, const char *)
{
    Server &s = Server::Get();
    const QJsonObject msg = ParseObject(json);
    s.Record("dvz_sysmsg_send_custom_notification", msg);
    // Taken on the caller's thread, so a result set by a test belongs to this call and not to
    // whichever task happens to run next.
    const int set = s.TakeResult("dvz_sysmsg_send_custom_notification");
    s.Post("dvz_sysmsg_send_custom_notification", [&s, msg, set] {
        // Captures by value because the linked mode may call it after this task has ended. A time
        // of 0 is replaced by the current time.
        auto ack = [&s, msg](int code, qint64 time) {
            QJsonObject ack;
            ack.insert(QStringLiteral("session_id"), msg.value(QStringLiteral("to_account")));
            ack.insert(QStringLiteral("msg_id"), msg.value(QStringLiteral("client_msg_id")));
            ack.insert(QStringLiteral("code"), code);
            ack.insert(QStringLiteral("msg_time"), time ? time : s.Now());
            const std::string text = ToText(ack);
            s.Fire<dvz_json_cb_func>("dvz_sysmsg_reg_custom_notification_ack_cb", text.c_str());
        };
        // A result set by a test, or a missing login, is answered locally without sending a
        // request.
        if (s.linked && set == kOk && s.loggedIn) {
            s.linked->Request(
                dvzlink::kCustom, {{QStringLiteral("sysmsg"), msg}}, [ack](const QJsonObject &reply) {
                    const int code = reply.value(QLatin1String(dvzlink::kCode)).toInt();
                    // Any reply code but 200 is reported as 10404, including a reply with no code,
                    // which reads as 0.
                    ack(code == kOk ? int(kOk) : int(kSendFailed),
                        reply.value(QStringLiteral("time")).toVariant().toLongLong());
                });
            return;
        }
        // A set code wins over the login check: 403 stays 403 either way, while 200 becomes 10404
        // when nobody is logged in.
        ack((set == kOk && !s.loggedIn) ? int(kSendFailed) : set, 0);
    });
}

DVZ_EXPORT void dvz_sysmsg_query_msg_async(
    int limit, int64_t last_time, const char *, dvz_code_str_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    QJsonObject args;
    args.insert(QStringLiteral("limit"), limit);
    args.insert(QStringLiteral("last_time"), static_cast<qint64>(last_time));
    s.Record("dvz_sysmsg_query_msg_async", args);
    s.Post("dvz_sysmsg_query_msg_async", [&s, limit, last_time, cb, ud] {
        QList<QJsonObject> list;
        // Zero starts from the newest; otherwise only strictly older messages count, so a page
        // does not repeat the one it continues from. With times 100, 200 and 300, last_time 300
        // and limit 1 give the message of 200.
        for (const QJsonObject &msg : s.sysmsgs)
            if (last_time == 0 || msg.value(QStringLiteral("msg_time")).toVariant().toLongLong() < last_time)
                list.append(msg);
        std::stable_sort(list.begin(), list.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return a.value(QStringLiteral("msg_time")).toVariant().toLongLong()
                > b.value(QStringLiteral("msg_time")).toVariant().toLongLong();
        });
        QJsonArray content;
        // A limit of zero or less means no limit.
        for (int i = 0; i < list.size() && (limit <= 0 || i < limit); ++i)
            content.append(list.at(i));
        QJsonObject result;
        result.insert(QStringLiteral("count"), content.size());
        // Counts all kept system messages, not just those on this page.
        result.insert(QStringLiteral("unread_count"), UnreadSysmsgs(s));
        result.insert(QStringLiteral("content"), content);
        if (cb) {
            const std::string text = ToText(result);
            cb(kOk, text.c_str(), ud);
        }
    });
}

DVZ_EXPORT void dvz_sysmsg_set_status_async(
    int64_t msg_id, int status, const char *, dvz_sysmsg_res_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    QJsonObject args;
    args.insert(QStringLiteral("msg_id"), static_cast<qint64>(msg_id));
    args.insert(QStringLiteral("status"), status);
    s.Record("dvz_sysmsg_set_status_async", args);
    s.Post("dvz_sysmsg_set_status_async", [&s, msg_id, status, cb, ud] {
        // Needed before the subscript below, which would add an empty message under an unknown id.
        if (!s.sysmsgs.contains(msg_id)) {
            SysmsgAnswer(s, cb, ud, kNotExist, msg_id);
            return;
        }
        s.sysmsgs[msg_id].insert(QStringLiteral("log_status"), status);
        SysmsgAnswer(s, cb, ud, kOk, msg_id);
    });
}

DVZ_EXPORT void dvz_sysmsg_delete_async(
    int64_t msg_id, const char *, dvz_sysmsg_res_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    QJsonObject args;
    args.insert(QStringLiteral("msg_id"), static_cast<qint64>(msg_id));
    s.Record("dvz_sysmsg_delete_async", args);
    s.Post("dvz_sysmsg_delete_async", [&s, msg_id, cb, ud] {
        // The map's remove returns how many entries went, so 0 means the id was unknown.
        const int code = s.sysmsgs.remove(msg_id) ? int(kOk) : int(kNotExist);
        SysmsgAnswer(s, cb, ud, code, msg_id);
    });
}

// ---- nos ----

DVZ_EXPORT void dvz_nos_reg_download_cb(dvz_nos_download_cb_func cb, const void *ud)
{
    Server::Get().Register("dvz_nos_reg_download_cb", reinterpret_cast<void *>(cb), ud);
}

DVZ_EXPORT void dvz_nos_download_media(const char *msg_json, dvz_nos_download_cb_func cb, const void *ud,
    dvz_progress_cb_func progress, const void *progress_ud)
{
    Server &s = Server::Get();
    const QJsonObject msg = ParseObject(msg_json);
    s.Record("dvz_nos_download_media", msg);
    const int set = s.TakeResult("dvz_nos_download_media");
    s.Post("dvz_nos_download_media", [&s, msg, cb, ud, progress, progress_ud, set] {
        // The attachment is JSON held as text inside the message, so it needs a parse of its own.
        const QJsonObject attach
            = kitbase::ParseUTF8Json(msg.value(QStringLiteral("msg_attach")).toString().toUtf8()).object();
        const QString id = msg.value(QStringLiteral("client_msg_id")).toString();
        const QString url = attach.value(QStringLiteral("url")).toString();
        // Shared by the local copy and the linked fetch. It holds copies of what it needs, since
        // the fetch can complete after this task has returned.
        const auto finish = [&s, msg, id, cb, ud, progress, progress_ud](int code, const QString &target) {
            // Progress is reported once, as complete, and only on success.
            if (code == kOk && progress) {
                const qint64 size = QFileInfo(target).size();
                progress(size, size, progress_ud);
            }
            const std::string path = code == kOk ? Std(target) : std::string();
            // A message without a session id gets it worked out from the message and the logged-in
            // account.
            const std::string session = Std(msg.value(QStringLiteral("session_id")).toString().isEmpty()
                    ? Server::SessionOf(msg, s.account)
                    : msg.value(QStringLiteral("session_id")).toString());
            const std::string res = Std(id);
            if (cb)
                cb(code, path.c_str(), session.c_str(), res.c_str(), ud);
            // The registered callback hears of each download too, besides the callback passed with
            // this call, and on failure as well, with an empty path.
            s.Fire<dvz_nos_download_cb_func>(
                "dvz_nos_reg_download_cb", code, path.c_str(), session.c_str(), res.c_str());
        };
        QString target;
        int code = set;
        // Taking the mark out uses it up: one stop cancels one download of this message with
        // 10200, even over a code set by a test, and the next attempt runs normally.
        if (s.stoppedDownloads.remove(id))
            code = kCancelled;
        // An address marked as failing skips the network and falls through to FetchFile, which
        // answers kNotExist for it.
        if (code == kOk && s.linked && !s.failingDownloads.contains(url)) {
            // Fetched over HTTP from the service's store, by the address the message carries.
            s.linked->Fetch(url, DownloadFolder(s, msg), DownloadName(msg, attach), finish);
            return;
        }
        if (code == kOk)
            code = FetchFile(s, url, DownloadFolder(s, msg), DownloadName(msg, attach), &target);
        finish(code, target);
    });
}

DVZ_EXPORT void dvz_nos_stop_download_media(const char *msg_json)
{
    Server &s = Server::Get();
    const QJsonObject msg = ParseObject(msg_json);
    s.Record("dvz_nos_stop_download_media", msg);
    // Marked at once under the lock instead of being posted: tasks run in order, so a posted stop
    // would come after the download it is meant to cancel.
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.stoppedDownloads.insert(msg.value(QStringLiteral("client_msg_id")).toString());
}

DVZ_EXPORT void dvz_nos_download(const char *url, dvz_code_str_cb_func cb, const void *ud,
    dvz_progress_cb_func progress, const void *progress_ud)
{
    Server &s = Server::Get();
    QJsonObject args;
    args.insert(QStringLiteral("url"), Str(url));
    s.Record("dvz_nos_download", args);
    const int set = s.TakeResult("dvz_nos_download");
    const QString address = Str(url);
    s.Post("dvz_nos_download", [&s, address, cb, ud, progress, progress_ud, set] {
        // This cache is shared by all accounts, unlike the image and audio folders, and its files
        // are named by the digest of the address, without an extension.
        const QString folder = s.LocalAppDataDir() + s.appDataName + QStringLiteral("/nos_cache/");
        const QString name = QString::fromStdString(kitbase::GetMd5(Std(address)));
        const auto finish = [cb, ud, progress, progress_ud](int code, const QString &target) {
            if (code == kOk && progress) {
                const qint64 size = QFileInfo(target).size();
                progress(size, size, progress_ud);
            }
            if (cb) {
                const std::string path = code == kOk ? Std(target) : std::string();
                cb(code, path.c_str(), ud);
            }
        };
        QString target;
        int code = set;
        // With a failure code set, nothing is touched and a file cached earlier stays. Otherwise
        // the old file has to go first, since FetchFile would pick a different free name beside
        // it.
        if (code == kOk) {
            // The cache keeps one file per address: a fetch again takes its place.
            QFile::remove(QDir(folder).filePath(name));
            if (s.linked && !s.failingDownloads.contains(address)) {
                s.linked->Fetch(address, folder, name, finish);
                return;
            }
            code = FetchFile(s, address, folder, name, &target);
        }
        finish(code, target);
    });
}

} // extern "C"
