// OffThreadReader: reads a large reply into records on a worker thread, so
// that the GUI thread stays free while thousands of rows are read (a
// project of 10,000 members answered while the user scrolls). The reading
// function gets its own copy of the reply and must be pure: no manager,
// cache or widget. The records come back on the owner's thread, to the
// owner's taking function (which may move them out; what it leaves is let
// go of on a worker), unless in between
//  - a newer answer of the same key was started, or taken on the owner's
//    thread (supersede): the older one is stale and dropped;
//  - the owner dropped every read (dropAll, a log-out).
// Pages never see a read: they hear the manager's signal once the records
// are in its cache, so a page closed in between is simply not told.
//
// Threads: made, called and destroyed on the owner's thread. The reading
// functions run one at a time, in order, on the reader's own pool of one
// thread, which holds nothing but the replies it reads and the records it
// made. The tickets are read and written on the owner's thread only (the
// hand-over is queued to it), so they take no lock. The reader must be a
// member of its owner: its destructor waits for the read under way before
// the owner is gone.
#pragma once

#include <data/releaseelsewhere.h>

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>

class OffThreadReader
{
public:
    // Replies of at least this many rows are read away from the GUI thread;
    // smaller ones cost less than the hand-over and are read where they arrive.
    static constexpr int kLargeRows = 1000;
    static bool isLarge(int rows) { return rows >= kLargeRows; }

    explicit OffThreadReader(QObject *owner);
    ~OffThreadReader();
    OffThreadReader(const OffThreadReader &) = delete;
    OffThreadReader &operator=(const OffThreadReader &) = delete;

    template <typename Records>
    void read(qint64 key, std::function<Records()> readRecords, std::function<void(Records &)> take);
    // An answer of `key` was read where it arrived: a read of the key still
    // under way is older, and dropped.
    void supersede(qint64 key);
    // Every read under way is dropped.
    void dropAll();
    // Reads started whose records have not been taken or dropped yet.
    int pending() const { return m_state->pending; }

private:
    struct State
    {
        QHash<qint64, quint64> latest; // the ticket of each key's newest answer
        quint64 next = 0;
        int pending = 0;
    };

    QObject *m_owner;
    std::shared_ptr<State> m_state;
    QThreadPool m_pool;
};

template <typename Records>
void OffThreadReader::read(
    qint64 key, std::function<Records()> readRecords, std::function<void(Records &)> take)
{
    const quint64 ticket = ++m_state->next;
    m_state->latest.insert(key, ticket);
    ++m_state->pending;
    std::shared_ptr<State> state = m_state;
    QObject *owner = m_owner;
    m_pool.start([owner, state, key, ticket, readRecords = std::move(readRecords), take = std::move(take)]() {
        Records records = readRecords();
        QMetaObject::invokeMethod(
            owner,
            [state, key, ticket, take, records = std::move(records)]() mutable {
                --state->pending;
                // Dropped, or a newer answer of the key came: tickets only grow.
                if (state->latest.value(key) == ticket) {
                    state->latest.remove(key);
                    take(records);
                }
                // What the taker left, or a stale read whole, goes on a worker.
                releaseElsewhere(std::move(records));
            },
            Qt::QueuedConnection);
    });
}
