// LinkedMode: the stand-in as a thin client of the IM relay of the local
// service (platform/sdk/api/dvzlink.h), chosen at dvz_client_init when the
// configuration's link address ("private_server_setting" / "default_link")
// is a ws:// address on this machine. Every entry that reaches another
// person asks the relay; what the relay sends is applied through the same
// table as an injected test event, so callbacks, their threads and their
// order stay those of the in-process mode.
//
// - The login connects, logs in with the account and password the client
//   passes (never recorded), takes the directory the relay sends instead of
//   the seed file and finishes the login's steps. A lost connection fires
//   the disconnect callback and is logged in again (the automatic re-login's
//   callback tells the result); a refused re-login ends the retries.
// - An event the relay keeps comes with a sequence number: it is applied
//   once (the newest applied number is kept in the account's message log)
//   and confirmed, so that the relay drops it.
// - Requests wait for their reply without holding the SDK thread: the reply
//   runs as a task of its own, or a time-out answers 408.
//
// Threads: everything runs on the SDK thread with the server's lock held
// (entries post their work there); the link's own thread only carries.
#pragma once

#include <platform/sdk/api/dvzapi.h>
#include <platform/sdk/dvz/link.h>

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace dvzsim {

class Server;

class LinkedMode
{
public:
    // The relay's address in the SDK configuration; invalid when there is none
    // (or it is not a ws:// address on this machine): the in-process mode.
    static QUrl AddressOf(const QJsonObject &config);

    LinkedMode(Server &server, const QUrl &url);
    ~LinkedMode();

    using Reply = std::function<void(const QJsonObject &reply)>;

    void Login(const QString &account, const QString &password, const QString &appKey, dvz_json_cb_func cb,
        const void *ud);
    void Relogin();
    void Logout(std::function<void(int code)> done);
    bool IsUp() const { return m_state == State::Up; }

    // A request of the relay; reply gets its answer, or {"code":408}.
    void Request(const char *kind, QJsonObject frame, Reply reply, int timeoutMs = kReplyMs);
    // A notice: no answer.
    void Notify(const char *kind, QJsonObject frame);

    // A message's file to the relay's store; done(code, its address).
    void Upload(const QString &path, std::function<void(qint64, qint64)> progress,
        std::function<void(int, const QString &)> done);
    // The file of a message's address into folder under name (or a free
    // variant of it); done(code, the path).
    void Fetch(const QString &url, const QString &folder, const QString &name,
        std::function<void(int, const QString &)> done);

    static constexpr int kReplyMs = 15000;

private:
    enum class State { Closed, Opening, LoggingIn, Up };

    void OnOpened();
    void OnFrame(const QJsonObject &frame);
    void OnClosed(const QString &why);
    void OnLoginReply(const QJsonObject &reply);
    void FinishLogin();
    void ApplyEvent(const QString &kind, const QJsonObject &frame);
    void Retry();
    bool EnsureLink();
    void AnswerLogin(int code, int step);
    // Runs `task` on the SDK thread under the lock, unless this mode has ended.
    std::function<void(Link::Task)> Poster();

    Server &m_s;
    std::shared_ptr<bool> m_alive;
    QUrl m_url;
    std::unique_ptr<Link> m_link;
    State m_state = State::Closed;
    QString m_account;
    QString m_password;
    QString m_appKey;
    QString m_device;
    // The client wants to be logged in: a lost connection is logged in again.
    bool m_wanted = false;
    bool m_firstLogin = false;
    bool m_awaitingDirectory = false;
    dvz_json_cb_func m_loginCb = nullptr;
    const void *m_loginUd = nullptr;
    int m_nextReq = 1;
    QMap<int, Reply> m_pending;
    QString m_token;
    QUrl m_http;
    int m_retryMs = 0;
    qint64 m_lastSeq = 0;
};

} // namespace dvzsim
