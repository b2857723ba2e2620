// ChangeOrder: which of a cached list's records changed after a page of that
// list was asked.
//
// Requests sent at once travel on several connections and are answered in
// any order. A page asked before a change (a rename, a colour tag, a removal)
// was confirmed may be answered after it and still hold the record as it was
// before: stored over the cache, it would undo the change on screen until
// the next page. So each page request carries, in its call tag, the moment
// it was asked (stamp), each confirmed change notes the moment of its record
// (changed), and a page's record that changed after the page was asked stays
// as the cache holds it (changedSince); one removed since is not brought
// back. Moments are a count, not a clock: the order in which this process
// asked and heard.
//
//     datarequest::post(kind, m_changes.stamp(tag), url, headers);   // asking
//     m_changes.changed(record.id);                                  // a confirmed change
//     if (m_changes.changedSince(listed.id, ChangeOrder::askedAt(tag)))
//         ... keep the cached record (or leave out one that is gone) ...
//
// A manager whose cache holds records of several kinds (task groups and
// their tasks) keeps their changes apart by `kind`.
//
// Threads: any; the count is atomic and the changes are guarded by a
// standard mutex (a manager on a thread of its own stamps on the thread that
// asks and reads on its own).
#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <mutex>

class ChangeOrder
{
public:
    // The call-tag key of the moment a page was asked.
    static const QString kAskedAtKey;

    // The next moment, for a page being asked.
    quint64 ask();
    // The last moment given to a page: one asked after it stamps a later one.
    quint64 lastAsked() const { return m_moment.load(std::memory_order_relaxed); }
    // `tag` with the moment of a page being asked.
    QVariantMap stamp(const QVariantMap &tag);
    // The moment a tag was stamped with; for a tag without one, a moment
    // after every change (nothing of the cache is kept over it).
    static quint64 askedAt(const QVariant &tag);

    // A change of the record was confirmed (its answer stored): pages asked
    // until now keep the record as the cache holds it.
    void changed(qint64 id, int kind = 0);
    bool changedSince(qint64 id, quint64 askedAt, int kind = 0) const;
    // Whether any record of `kind` changed after `askedAt`: a long page is
    // looked at record by record only then.
    bool anyChangedSince(quint64 askedAt, int kind = 0) const;

    // A page's records (answered for a request asked at `askedAt`) as they
    // are to replace what the cache held of the same list: a record changed
    // since the page was asked is the cached one, or left out when the cache
    // holds it no more (removed since); one the cache gained since (made, or
    // moved into this list) that the page lacks is kept, at the end.
    template <class T, class IdOf>
    void keepChanges(QList<T> &listed, const QList<T> &cached, quint64 askedAt, IdOf idOf, int kind = 0) const
    {
        if (!anyChangedSince(askedAt, kind))
            return;
        QHash<qint64, int> cachedAt;
        for (int i = 0; i < cached.size(); ++i)
            cachedAt.insert(idOf(cached.at(i)), i);
        QSet<qint64> seen;
        for (auto it = listed.begin(); it != listed.end();) {
            const qint64 id = idOf(*it);
            seen.insert(id);
            if (!changedSince(id, askedAt, kind)) {
                ++it;
                continue;
            }
            const auto at = cachedAt.constFind(id);
            if (at == cachedAt.constEnd()) {
                it = listed.erase(it);
                continue;
            }
            *it = cached.at(*at);
            ++it;
        }
        for (const T &record : cached) {
            const qint64 id = idOf(record);
            if (!seen.contains(id) && changedSince(id, askedAt, kind))
                listed.append(record);
        }
    }
    // The same for a list kept by id.
    template <class T>
    void keepChanges(
        QMap<qint64, T> &listed, const QMap<qint64, T> &cached, quint64 askedAt, int kind = 0) const
    {
        if (!anyChangedSince(askedAt, kind))
            return;
        for (auto it = listed.begin(); it != listed.end();) {
            if (!changedSince(it.key(), askedAt, kind)) {
                ++it;
                continue;
            }
            const auto held = cached.constFind(it.key());
            if (held == cached.constEnd()) {
                it = listed.erase(it);
                continue;
            }
            it.value() = held.value();
            ++it;
        }
        for (auto it = cached.constBegin(); it != cached.constEnd(); ++it) {
            if (!listed.contains(it.key()) && changedSince(it.key(), askedAt, kind))
                listed.insert(it.key(), it.value());
        }
    }

    // Forgets the changes (a new login, a test's start). The count goes on,
    // so that a page asked before stays older than every change to come.
    void clear();

private:
    using Key = QPair<int, qint64>;

    std::atomic<quint64> m_moment {0};
    mutable std::mutex m_lock;
    QHash<Key, quint64> m_changedAt; // guarded by m_lock
    QHash<int, quint64> m_latest; // guarded by m_lock: the last change of each kind
};
