/*
 * Passes a trigger on at once when no request is open, and otherwise folds it into one pending
 * flag. An answer or the time-out closes the window and sends again if the flag is set. However
 * many triggers came meanwhile, one send follows.
 */
#include <finance/claims/requestguard.h>

#include <QDateTime>
#include <QTimer>

RequestGuard::RequestGuard(std::function<void()> send, QObject *parent)
    : QObject(parent)
    , m_send(std::move(send))
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
    , m_timer(new QTimer(this))
{
    m_window.length = kWaitMs;
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &RequestGuard::onTimeout);
}

void RequestGuard::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

bool RequestGuard::isWaiting()
{
    return m_window.isActive(m_clock());
}

void RequestGuard::trigger()
{
    if (isWaiting()) {
        m_pending = true;
        return;
    }
    send();
}

void RequestGuard::send()
{
    // Flag, window and timer are set before m_send runs, so a trigger made inside it is
    // remembered, not sent.
    m_pending = false;
    m_window.start(m_clock());
    m_timer->start(static_cast<int>(kWaitMs));
    m_send();
}

void RequestGuard::answered()
{
    m_window.stop();
    m_timer->stop();
    if (m_pending)
        send();
}

void RequestGuard::onTimeout()
{
    const qint64 now = m_clock();
    // Started at 1000 and woken at 5990, it waits 10 ms more.
    if (m_window.isActive(now)) {
        // The timer ran ahead of the clock: wait for the rest.
        m_timer->start(static_cast<int>(qMax<qint64>(1, m_window.startTime + kWaitMs - now)));
        return;
    }
    m_window.stop();
    if (m_pending)
        send();
}
