// The second person of a two-person test: orv-imperson as a child process,
// the stand-in SDK linked to the local service's IM relay, driven by JSON
// commands on its input; what its callbacks told comes back as events (see
// tests/e2e/imperson/main.cpp), kept in order so a test can wait for one.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

#include <functional>

namespace e2etest {

class ImPersonProcess
{
public:
    ~ImPersonProcess();

    // Starts the program against the relay; false (error()) when it did not come up.
    bool start(const QString &relayAddress);
    void stop();
    // Logs in and waits for the last step: the login's code (0: no answer).
    int login(const QString &account, const QString &password);

    void send(const QJsonObject &command);
    // Waits for an event of the kind that `match` accepts (any without one),
    // counting only those after the first `after` events; empty when none came in time.
    QJsonObject waitFor(const QString &event, const std::function<bool(const QJsonObject &)> &match = {},
        int timeoutMs = 30000, int after = 0);
    // The events heard so far (a test notes the count, acts, then waits for what follows).
    const QList<QJsonObject> &events() const { return m_events; }
    QList<QJsonObject> eventsOf(const QString &event, int after = 0) const;
    QString error() const { return m_error; }

private:
    void read();

    QProcess m_process;
    QByteArray m_input;
    QList<QJsonObject> m_events;
    QString m_error;
};

} // namespace e2etest
