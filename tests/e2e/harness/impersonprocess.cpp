/*
 * Drives orv-imperson over its standard streams, one compact JSON object a line each way. send()
 * writes a command; read() runs whenever output arrives and appends each parsed line to m_events,
 * which is never cleared. waitFor() keeps the Qt event loop turning, so read() can run meanwhile,
 * and searches that list from a given position.
 */
#include "impersonprocess.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTest>

namespace e2etest {

ImPersonProcess::~ImPersonProcess()
{
    stop();
}

bool ImPersonProcess::start(const QString &relayAddress)
{
    // Connected before the process starts, so that the "ready" event waited for below is collected
    // by read().
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { read(); });
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orv-imperson"), {relayAddress});
    if (!m_process.waitForStarted()) {
        m_error = QStringLiteral("orv-imperson did not start");
        return false;
    }
    if (waitFor(QStringLiteral("ready")).isEmpty()) {
        m_error = QStringLiteral("orv-imperson did not get ready");
        return false;
    }
    return true;
}

void ImPersonProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    send({{"cmd", "quit"}});
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

int ImPersonProcess::login(const QString &account, const QString &password)
{
    // The count is noted before sending, so an earlier login's events cannot answer this one.
    const int before = m_events.size();
    send({{"cmd", "login"}, {"account", account}, {"password", password}});
    // A login tells several steps. Step 1 with code 200 is passed over; step 3, or a code other
    // than 200 at any step, ends the wait.
    const QJsonObject last = waitFor(
        QStringLiteral("login"),
        [](const QJsonObject &e) { return e.value("step").toInt() == 3 || e.value("code").toInt() != 200; },
        30000, before);
    return last.value("code").toInt();
}

void ImPersonProcess::send(const QJsonObject &command)
{
    m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
}

void ImPersonProcess::read()
{
    m_input += m_process.readAllStandardOutput();
    int end;
    // Output may stop in the middle of a line: after `{"a":1}\n{"b"` the first object is taken and
    // `{"b"` stays in m_input until the rest comes. Lines that are not a JSON object, or an empty
    // one, are dropped.
    while ((end = m_input.indexOf('\n')) >= 0) {
        const QJsonObject event = QJsonDocument::fromJson(m_input.left(end)).object();
        m_input.remove(0, end + 1);
        if (!event.isEmpty())
            m_events.append(event);
    }
}

QList<QJsonObject> ImPersonProcess::eventsOf(const QString &event, int after) const
{
    QList<QJsonObject> out;
    for (int i = after; i < m_events.size(); ++i)
        if (m_events.at(i).value("event").toString() == event)
            out.append(m_events.at(i));
    return out;
}

QJsonObject ImPersonProcess::waitFor(
    const QString &event, const std::function<bool(const QJsonObject &)> &match, int timeoutMs, int after)
{
    QJsonObject found;
    (void)QTest::qWaitFor(
        [&] {
            // Each pass searches again from `after`, so an event that came before the call is
            // found too, and the earliest match wins.
            for (const QJsonObject &e : eventsOf(event, after)) {
                if (!match || match(e)) {
                    found = e;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

} // namespace e2etest
