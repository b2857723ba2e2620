/*
 * Keeps one account logged in to the relay and turns its frames into replies, events and
 * callbacks. The state runs Closed, Opening, LoggingIn, Up: an opened link sends the login, its
 * reply brings the token and the HTTP address, and the first directory after it finishes the
 * login. Requests leave a numbered entry in m_pending, answered once by the reply, a time-out or
 * the loss of the connection. A closed link is opened again for as long as m_wanted is set, which
 * is why a logout or a refused first login clears it.
 */
#include <platform/sdk/dvz/linked.h>

#include <platform/sdk/api/dvzlink.h>
#include <platform/sdk/dvz/server.h>

#include <QUrlQuery>

namespace dvzsim {

namespace {
    // The key under which the number of the newest applied event is kept from one run to the next.
    const char kSeqKey[] = "link_seq";
    constexpr int kFirstRetryMs = 500;
    constexpr int kLastRetryMs = 10000;
    // The client type of a desktop client.
    constexpr int kClientType = 4;

    QJsonObject LoginResult(int code, int step)
    {
        return {{QStringLiteral("code"), code}, {QStringLiteral("step"), step},
            {QStringLiteral("other_clients"), QJsonArray()}};
    }

    // A reply without a numeric code counts as a time-out, not as a success.
    int CodeOf(const QJsonObject &reply)
    {
        return reply.value(QLatin1String(dvzlink::kCode)).toInt(kTimeout);
    }
} // namespace

// An empty or missing list gives an undefined first value, hence an empty URL, which fails the
// scheme test. The port must be written out: without one, port() is -1 and the address is refused.
QUrl LinkedMode::AddressOf(const QJsonObject &config)
{
    const QJsonArray links = config.value(QStringLiteral("private_server_setting"))
                                 .toObject()
                                 .value(QStringLiteral("default_link"))
                                 .toArray();
    const QUrl url(links.first().toString());
    const QString host = url.host();
    const bool local = host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost")
        || host == QLatin1String("::1");
    if (url.scheme() != QLatin1String("ws") || !local || url.port() <= 0)
        return QUrl();
    return url;
}

// The device id is drawn once for each object, so all re-logins of this mode show the relay the
// same device. No link is made yet.
LinkedMode::LinkedMode(Server &server, const QUrl &url)
    : m_s(server)
    , m_alive(std::make_shared<bool>(true))
    , m_url(url)
    , m_device(QString::fromLatin1(dvz_tool_get_uuid()))
{
}

bool LinkedMode::EnsureLink()
{
    // Made at the first login: the link's thread needs the application's
    // object, which the SDK's start comes before.
    if (!m_link && Link::CanRun())
        m_link = std::make_unique<Link>(m_url, Poster(),
            Link::Handlers {[this] { OnOpened(); }, [this](const QJsonObject &frame) { OnFrame(frame); },
                [this](const QString &why) { OnClosed(why); },
                [this](int req) {
                    // Whichever task runs first, the reply's or the time-out's, takes the entry;
                    // the other finds an empty function and does nothing. So a request is answered
                    // once.
                    const Reply late = m_pending.take(req);
                    if (late)
                        late({{QLatin1String(dvzlink::kCode), int(kTimeout)}});
                }});
    return m_link != nullptr;
}

LinkedMode::~LinkedMode()
{
    *m_alive = false;
    // Ended after the flag is lowered: tasks the link has already posted may still run later, but
    // they find the flag false and leave this object alone.
    m_link.reset();
}

// The task holds the server and the shared flag, not this object, because it can outlive the mode.
// The lock is taken before the flag is read, so a mode that ends under the same lock cannot vanish
// between the test and the task.
std::function<void(Link::Task)> LinkedMode::Poster()
{
    Server *s = &m_s;
    std::shared_ptr<bool> alive = m_alive;
    return [s, alive](Link::Task task) {
        s->thread.Post([s, alive, task = std::move(task)] {
            std::lock_guard<std::recursive_mutex> lock(s->mutex);
            if (*alive)
                task();
        });
    };
}

void LinkedMode::AnswerLogin(int code, int step)
{
    if (!m_loginCb)
        return;
    const std::string text = ToText(LoginResult(code, step));
    m_loginCb(text.c_str(), m_loginUd);
}

// Step 1 is always answered with kOk before anything is tried. Without a link, step 2 follows at
// once with kTimeout; with an attempt or a session already there, it is kTooMany, and the stored
// account and password stay untouched.
void LinkedMode::Login(const QString &account, const QString &password, const QString &appKey,
    dvz_json_cb_func cb, const void *ud)
{
    m_loginCb = cb;
    m_loginUd = ud;
    AnswerLogin(kOk, 1);
    if (!EnsureLink() || m_state != State::Closed) {
        AnswerLogin(m_link ? int(kTooMany) : int(kTimeout), 2);
        return;
    }
    m_account = account;
    m_password = password;
    m_appKey = appKey;
    m_wanted = true;
    m_firstLogin = true;
    m_retryMs = 0;
    m_state = State::Opening;
    m_link->Open();
}

void LinkedMode::OnOpened()
{
    if (!m_wanted) {
        // Logged out while a re-login waited.
        m_state = State::Closed;
        m_link->Close();
        return;
    }
    // Set before the request, because Request lets a login through only in this state.
    m_state = State::LoggingIn;
    Request(dvzlink::kLogin,
        {{QStringLiteral("account"), m_account}, {QStringLiteral("password"), m_password},
            {QStringLiteral("app_key"), m_appKey}, {QStringLiteral("client_type"), kClientType},
            {QStringLiteral("device_id"), m_device}},
        [this](const QJsonObject &reply) { OnLoginReply(reply); });
}

// Also runs when no answer came: a time-out or a lost connection arrives here as a reply with
// kTimeout.
void LinkedMode::OnLoginReply(const QJsonObject &reply)
{
    const int code = CodeOf(reply);
    if (code != kOk) {
        if (m_firstLogin) {
            // Both flags fall before the link closes, so that OnClosed neither answers step 2 a
            // second time nor starts a retry.
            m_firstLogin = false;
            m_wanted = false;
            AnswerLogin(code, 2);
        } else {
            // A refused re-login ends the retries; the client decides what follows.
            if (code == kUidPassError)
                m_wanted = false;
            // After any other error m_wanted is still set, so the close below leads through
            // OnClosed to another attempt.
            const std::string text = ToText(LoginResult(code, 3));
            m_s.Fire<dvz_json_cb_func>("dvz_client_reg_auto_relogin_cb", text.c_str());
        }
        m_link->Close();
        return;
    }
    m_token = reply.value(QLatin1String(dvzlink::kToken)).toString();
    m_http = QUrl(reply.value(QLatin1String(dvzlink::kHttp)).toString());
    m_state = State::Up;
    // The login is not yet reported as done: FinishLogin waits for the directory, so that the
    // client finds the people there when step 3 arrives.
    m_awaitingDirectory = true;
}

void LinkedMode::FinishLogin()
{
    m_awaitingDirectory = false;
    // The wait starts afresh only after a complete login; a relay that accepts connections but
    // fails the logins is still tried at growing intervals.
    m_retryMs = 0;
    if (m_firstLogin) {
        m_firstLogin = false;
        AnswerLogin(kOk, 2);
        m_s.account = m_account;
        m_s.loggedIn = true;
        m_s.OpenLog();
        // Read after OpenLog, since the number lies in the account's log. A re-login goes on with
        // the value in memory.
        m_lastSeq = m_s.KeptNumber(kSeqKey);
        AnswerLogin(kOk, 3);
    } else {
        m_s.loggedIn = true;
        const std::string text = ToText(LoginResult(kOk, 3));
        m_s.Fire<dvz_json_cb_func>("dvz_client_reg_auto_relogin_cb", text.c_str());
    }
    m_s.SyncFriends();
}

void LinkedMode::OnFrame(const QJsonObject &frame)
{
    const QString kind = frame.value(QLatin1String(dvzlink::kKind)).toString();
    // Replies are taken in every state, because the login's own reply comes before the state is
    // Up. Other frames that come earlier are dropped below.
    if (kind == QLatin1String(dvzlink::kReply)) {
        const Reply reply = m_pending.take(frame.value(QLatin1String(dvzlink::kReq)).toInt());
        if (reply)
            reply(frame);
        return;
    }
    if (m_state != State::Up)
        return;
    if (kind == QLatin1String(dvzlink::kDirectory)) {
        ApplyInjection(m_s, kind, frame.value(QLatin1String(dvzlink::kData)).toObject());
        if (m_awaitingDirectory)
            FinishLogin();
        return;
    }
    ApplyEvent(kind, frame);
}

// With m_lastSeq at 41, event 42 is applied, kept and confirmed. If 42 is sent again, it is only
// confirmed again, so that the relay can drop it. An event without a number reads as 0: it is
// applied each time and not confirmed.
void LinkedMode::ApplyEvent(const QString &kind, const QJsonObject &frame)
{
    // Read through a variant, because toInt would lose a number beyond 32 bits.
    const qint64 seq = frame.value(QLatin1String(dvzlink::kSeq)).toVariant().toLongLong();
    // Kept by the relay until confirmed: applied once, whatever was resent.
    if (seq <= 0 || seq > m_lastSeq) {
        if (!ApplyInjection(m_s, kind, frame.value(QLatin1String(dvzlink::kData)).toObject()))
            return; // a refusal notice or a kind this stand-in does not know: nothing to apply
    }
    if (seq > 0) {
        if (seq > m_lastSeq) {
            // Kept before it is confirmed: if the program stops in between, the event is sent
            // again and recognised, whereas the other order could lose track of it.
            m_lastSeq = seq;
            m_s.KeepNumber(kSeqKey, seq);
        }
        Notify(dvzlink::kDelivered, {{QLatin1String(dvzlink::kSeq), seq}});
    }
}

void LinkedMode::OnClosed(const QString &)
{
    const State was = m_state;
    m_state = State::Closed;
    m_token.clear();
    // The map is emptied before the replies run, since a reply may itself make a request. That one
    // finds the state Closed and is answered at once.
    const QMap<int, Reply> pending = std::exchange(m_pending, {});
    for (const Reply &reply : pending)
        reply({{QLatin1String(dvzlink::kCode), int(kTimeout)}});
    // Reached when the link never opened or was lost while the directory was awaited. If the login
    // request was still pending, its reply above has already answered and cleared both flags.
    if (m_firstLogin && m_wanted) {
        // The relay could not be reached, or went before the login finished.
        m_firstLogin = false;
        m_wanted = false;
        AnswerLogin(kTimeout, 2);
        return;
    }
    if (!m_wanted)
        return;
    // Only the loss of a finished login is announced. The failed attempts that follow find
    // loggedIn false and stay silent here.
    if (m_s.loggedIn && was == State::Up) {
        m_s.loggedIn = false; // until the automatic re-login succeeds
        m_s.Fire<dvz_void_cb_func>("dvz_client_reg_disconnect_cb");
    }
    Retry();
}

void LinkedMode::Retry()
{
    // The waits run 500, 1000, 2000, 4000, 8000 and then 10000 ms each time, as 16000 is cut to
    // the limit.
    m_retryMs = m_retryMs == 0 ? kFirstRetryMs : qMin(m_retryMs * 2, kLastRetryMs);
    m_state = State::Opening;
    m_link->Open(m_retryMs);
}

// A standing session is only reported again. While an attempt is under way nothing is started, and
// without an earlier login there is no account to use.
void LinkedMode::Relogin()
{
    if (m_state == State::Up && !m_awaitingDirectory) {
        const std::string text = ToText(LoginResult(kOk, 3));
        m_s.Fire<dvz_json_cb_func>("dvz_client_reg_auto_relogin_cb", text.c_str());
        return;
    }
    if (m_account.isEmpty() || m_state != State::Closed || !m_link)
        return;
    m_wanted = true;
    m_retryMs = 0;
    m_state = State::Opening;
    m_link->Open();
}

// m_wanted is cleared first, so that the close is not taken for a lost connection. The relay's
// answer is not looked at: a time-out ends the logout with kOk too.
void LinkedMode::Logout(std::function<void(int)> done)
{
    m_wanted = false;
    if (m_state != State::Up) {
        if (m_link)
            m_link->Close();
        done(kOk);
        return;
    }
    Request(dvzlink::kLogout, {}, [this, done](const QJsonObject &) {
        m_link->Close();
        done(kOk);
    });
}

// When not connected, the reply runs before this call returns, so a caller must have its own state
// in order beforehand. Numbers start at 1, because the link gives a timer only to a "req" above 0.
void LinkedMode::Request(const char *kind, QJsonObject frame, Reply reply, int timeoutMs)
{
    const bool login = QLatin1String(kind) == QLatin1String(dvzlink::kLogin);
    if (m_state != State::Up && !(login && m_state == State::LoggingIn)) {
        reply({{QLatin1String(dvzlink::kCode), int(kTimeout)}});
        return;
    }
    const int req = m_nextReq++;
    frame.insert(QLatin1String(dvzlink::kKind), QLatin1String(kind));
    frame.insert(QLatin1String(dvzlink::kReq), req);
    m_pending.insert(req, std::move(reply));
    m_link->Send(frame, timeoutMs);
}

// Dropped silently when the session is not up; without a "req" there is no wait and no answer.
void LinkedMode::Notify(const char *kind, QJsonObject frame)
{
    if (m_state != State::Up)
        return;
    frame.insert(QLatin1String(dvzlink::kKind), QLatin1String(kind));
    m_link->Send(frame);
}

void LinkedMode::Upload(const QString &path, std::function<void(qint64, qint64)> progress,
    std::function<void(int, const QString &)> done)
{
    // Here done runs inside the call; otherwise it comes later, as a task posted by the link.
    if (m_state != State::Up) {
        done(kSendFailed, QString());
        return;
    }
    m_link->Upload(m_http.resolved(QUrl(QLatin1String(dvzlink::kUploadPath))), m_token, path,
        std::move(progress), std::move(done));
}

void LinkedMode::Fetch(const QString &url, const QString &folder, const QString &name,
    std::function<void(int, const QString &)> done)
{
    if (m_state != State::Up || url.isEmpty()) {
        done(kNotExist, QString());
        return;
    }
    // Always the relay's own address: the token goes nowhere else.
    QUrl fetch = m_http.resolved(QUrl(QLatin1String(dvzlink::kFetchPath)));
    QUrlQuery query;
    // Encoded beforehand, so that the address stays one value of the query: a&b=1 becomes
    // a%26b%3D1 and does not start a second item.
    query.addQueryItem(QStringLiteral("url"), QString::fromLatin1(QUrl::toPercentEncoding(url)));
    fetch.setQuery(query);
    m_link->Download(fetch, m_token, folder, name, std::move(done));
}

} // namespace dvzsim
