// A client of the local service's IM relay for tests: a real QWebSocket on
// 127.0.0.1 that speaks the relay's frames (platform/sdk/api/dvzlink.h)
// directly, so a test can be one person while the stand-in SDK (or another
// such client) is the other. It keeps every frame it heard; the waits run
// the event loop until a frame comes or the time is up.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QWebSocket>

#include <functional>

namespace orvtest {

class RelayClient : public QObject
{
public:
    explicit RelayClient(const QString &address, QObject *parent = nullptr);

    // The password the client sends for a seeded person (the SDK's digest of
    // the person's user name, their phone number).
    static QString passwordOf(const QString &username);

    bool open(int timeoutMs = 10000);
    // Opens when needed and logs in; the reply (its "code" 200 when it succeeded).
    QJsonObject login(const QString &account, const QString &password);
    // The file token of the login, for the relay's HTTP routes.
    QString token() const { return m_token; }
    // A request of the relay and its reply ({"code":0} when none came).
    QJsonObject request(const QString &kind, QJsonObject fields = {}, int timeoutMs = 10000);
    void notify(const QString &kind, QJsonObject fields = {});
    void sendRaw(const QString &text);

    // The code of the newest refusal heard: an "error" notice, or a reply
    // that no request of this client waits for (0: none).
    int lastRefusal() const;
    // Every frame heard but replies, oldest first.
    const QList<QJsonObject> &frames() const { return m_frames; }
    // The data of every event of the kind heard so far.
    QList<QJsonObject> events(const QString &kind) const;
    // Waits for an event of the kind whose data `match` accepts (any, when
    // none); its data, empty when none came in time.
    QJsonObject waitFor(const QString &kind, const std::function<bool(const QJsonObject &)> &match = {},
        int timeoutMs = 10000);
    // Confirms every kept event heard (the relay then drops them).
    void confirmAll();
    void forget() { m_frames.clear(); }

    bool isOpen() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    bool waitClosed(int timeoutMs = 10000);
    void close() { m_socket.close(); }
    QWebSocket &socket() { return m_socket; }

private:
    QString m_address;
    QWebSocket m_socket;
    QList<QJsonObject> m_frames;
    QList<QJsonObject> m_replies;
    int m_nextReq = 1;
    QString m_token;
};

} // namespace orvtest
