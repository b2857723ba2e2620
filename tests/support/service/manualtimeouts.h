// Inactivity time-outs that run out only when a test says: give
// ManualTimeouts::factory() to CWebService::setReplyTimeoutFactory, then call
// expire() on the time-out of the request that should fail. No test waits on
// the clock.
#pragma once

#include <core/creplytimeout.h>
#include <core/cwebservice.h>

#include <QAtomicInt>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkReply>
#include <QPointer>

namespace servicetest {

// A time-out that runs out only when the test calls expire(); it counts the
// signs of life the service reports and starts no timer.
class ManualTimeout : public CReplyTimeout
{
public:
    using CReplyTimeout::CReplyTimeout;
    void restart() override { m_restarts.fetchAndAddRelaxed(1); }
    int restarts() const { return m_restarts.loadRelaxed(); }

private:
    QAtomicInt m_restarts;
};

// The time-outs a service made, in the order of its requests. The service
// makes them on its network thread; the test reads them on its own.
class ManualTimeouts
{
public:
    CWebService::ReplyTimeoutFactory factory()
    {
        return [this](int ms, QObject *parent) {
            auto *timeout = new ManualTimeout(ms, parent);
            QMutexLocker locker(&m_lock);
            m_made << timeout;
            m_guarded << timeout;
            return timeout;
        };
    }
    int count()
    {
        QMutexLocker locker(&m_lock);
        return m_made.size();
    }
    ManualTimeout *at(int i)
    {
        QMutexLocker locker(&m_lock);
        return m_made.at(i);
    }
    // Runs out, on the network thread, the time-out of every request to
    // `path` that is still under way.
    void expireRequestsTo(const QString &path)
    {
        QMutexLocker locker(&m_lock);
        for (const QPointer<ManualTimeout> &made : qAsConst(m_guarded)) {
            // The pointer is only read on the network thread, where the
            // time-out (a child of its reply) is deleted.
            QMetaObject::invokeMethod(
                CWebService::instance(),
                [made, path] {
                    auto *reply = made ? qobject_cast<QNetworkReply *>(made->parent()) : nullptr;
                    if (reply && reply->url().path() == path)
                        made->expire();
                },
                Qt::QueuedConnection);
        }
    }

private:
    QMutex m_lock;
    QList<ManualTimeout *> m_made;
    QList<QPointer<ManualTimeout>> m_guarded;
};

} // namespace servicetest
