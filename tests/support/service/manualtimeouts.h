// Inactivity time-outs that run out only when a test says: give
// ManualTimeouts::factory() to CWebService::setReplyTimeoutFactory, then call
// expire() on the time-out of the request that should fail. No test waits on
// the clock.
#pragma once

#include <core/creplytimeout.h>
#include <core/cwebservice.h>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QNetworkReply>
#include <QStringList>

#include <memory>
#include <mutex>

namespace servicetest {

class ManualTimeout;

// What the time-outs of one ManualTimeouts share with the test's thread.
struct ManualTimeoutsShared
{
    std::mutex mutex;
    QList<ManualTimeout *> made; // guarded by mutex; in the order of the requests
    QList<ManualTimeout *> live; // guarded by mutex; those not yet deleted
};

// A time-out that runs out only when the test calls expire(); it counts the
// signs of life the service reports and starts no timer.
class ManualTimeout : public CReplyTimeout
{
public:
    // Posted by ManualTimeouts::expireRequestsTo.
    static constexpr QEvent::Type kExpireEvent = QEvent::Type(QEvent::User + 701);

    ManualTimeout(int ms, QObject *parent, std::shared_ptr<ManualTimeoutsShared> shared)
        : CReplyTimeout(ms, parent)
        , m_shared(std::move(shared))
    {
    }
    ~ManualTimeout() override
    {
        // Out of the list before the object goes: the test's thread posts to
        // the live ones only, under the same lock.
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->live.removeOne(this);
    }
    void restart() override { m_restarts.fetchAndAddRelaxed(1); }
    int restarts() const { return m_restarts.loadRelaxed(); }

protected:
    // Network thread: runs out when the test asked for the path of this
    // time-out's request.
    void customEvent(QEvent *event) override
    {
        QStringList asked;
        bool ours = false;
        {
            // The event was made under this lock too: taken before it is read.
            std::lock_guard<std::mutex> lock(m_shared->mutex);
            ours = event->type() == kExpireEvent;
            if (ours)
                asked.swap(m_asked);
        }
        if (!ours) {
            CReplyTimeout::customEvent(event);
            return;
        }
        auto *reply = qobject_cast<QNetworkReply *>(parent());
        if (reply && asked.contains(reply->url().path()))
            expire();
    }

private:
    friend class ManualTimeouts;

    std::shared_ptr<ManualTimeoutsShared> m_shared;
    QStringList m_asked; // guarded by m_shared->mutex
    QAtomicInt m_restarts;
};

// The time-outs a service made, in the order of its requests. The service
// makes them on its network thread; the test reads them on its own. What
// crosses between the two goes under a standard mutex, which ThreadSanitizer
// sees; the network thread is woken by a plain event that carries nothing.
class ManualTimeouts
{
public:
    CWebService::ReplyTimeoutFactory factory()
    {
        return [shared = m_shared](int ms, QObject *parent) {
            auto *timeout = new ManualTimeout(ms, parent, shared);
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->made << timeout;
            shared->live << timeout;
            return timeout;
        };
    }
    int count()
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        return m_shared->made.size();
    }
    ManualTimeout *at(int i)
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        return m_shared->made.at(i);
    }
    // Runs out, on the network thread, the time-out of every request to
    // `path` that is still under way.
    void expireRequestsTo(const QString &path)
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        for (ManualTimeout *timeout : qAsConst(m_shared->live)) {
            timeout->m_asked << path;
            // Under the lock: the time-out cannot be deleted meanwhile.
            QCoreApplication::postEvent(timeout, new QEvent(ManualTimeout::kExpireEvent));
        }
    }

private:
    std::shared_ptr<ManualTimeoutsShared> m_shared = std::make_shared<ManualTimeoutsShared>();
};

} // namespace servicetest
