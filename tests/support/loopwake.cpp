#include "loopwake.h"

#include <QEventLoop>
#include <QTimer>

namespace orvtest {

void LoopWake::wake()
{
    // Under the caller's mutex, so that the loop cannot end and go between.
    if (m_loop)
        QMetaObject::invokeMethod(m_loop, "quit", Qt::QueuedConnection);
}

bool LoopWake::waitUntil(
    std::unique_lock<std::mutex> &lock, const std::function<bool()> &ready, int timeoutMs)
{
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(timeoutMs);
    m_loop = &loop;
    // Already there: the loop still runs once, so that what was queued to
    // this thread before is delivered, as after a wake.
    if (ready())
        wake();
    // Only a wake or the time-out ends the loop; a wake for an earlier
    // change that is not enough yet runs it again.
    for (;;) {
        lock.unlock();
        loop.exec();
        lock.lock();
        if (ready() || !timeout.isActive()) {
            m_loop = nullptr;
            return ready();
        }
    }
}

} // namespace orvtest
