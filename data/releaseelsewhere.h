// releaseElsewhere: lets go of a large value on a worker thread. Freeing a
// decoded reply of 100,000 records (a map of maps of strings) costs the GUI
// thread nearly as long as reading it, and more than in proportion as the
// heap grows, since every node it frees is cold in the cache.
//
// A list, vector, map or hash (Qt's or the standard library's) goes a slice
// at a time (about 2 ms of freeing), the next slice only once the GUI thread
// has come back to its event loop. The blocks were allocated by the GUI
// thread, so a worker freeing them takes the lock of the GUI thread's heap
// for each one, and every allocation of the GUI thread waits on it
// meanwhile: freed at once, a chart shown and scrolled while 100,000 records
// went cost the GUI thread several times a step. In slices, a step overlaps
// one slice at most. Any other value goes at once, on the worker.
//
// `rest` (small values that went with the container, such as what held it)
// go with the last slice, on the worker. The value should be the last holder
// of what it shares: a Qt container still shared with another holder is only
// let go of (the other holder frees it where it lets go), never copied to be
// taken apart.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QThreadPool>
#include <QVector>

#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace releasedetail {

// How long a worker frees before it hands back to the GUI thread.
constexpr qint64 kSliceNs = 2000000;

// A container taken apart from its end, one element at a time.
template <typename T>
struct FromTheBack : std::false_type
{
};
template <typename T>
struct FromTheBack<QList<T>> : std::true_type
{
};
template <typename T>
struct FromTheBack<QVector<T>> : std::true_type
{
};
template <typename T, typename A>
struct FromTheBack<std::vector<T, A>> : std::true_type
{
};

// A container taken apart node by node from a kept position: a hash's
// begin() walks its empty buckets from the first, so erasing at begin()
// each time would cost the whole table per element.
template <typename T>
struct ByPosition : std::false_type
{
};
template <typename K, typename V>
struct ByPosition<QMap<K, V>> : std::true_type
{
};
template <typename K, typename V>
struct ByPosition<QHash<K, V>> : std::true_type
{
};
template <typename K, typename V, typename C, typename A>
struct ByPosition<std::map<K, V, C, A>> : std::true_type
{
};
template <typename K, typename V, typename H, typename E, typename A>
struct ByPosition<std::unordered_map<K, V, H, E, A>> : std::true_type
{
};

// A Qt container still shared with another holder: taking it apart would
// first copy it whole.
template <typename T>
bool sharedElsewhere(const T &)
{
    return false;
}
template <typename T>
bool sharedElsewhere(const QList<T> &list)
{
    return !list.isDetached();
}
template <typename T>
bool sharedElsewhere(const QVector<T> &vector)
{
    return !vector.isDetached();
}
template <typename K, typename V>
bool sharedElsewhere(const QMap<K, V> &map)
{
    return !map.isDetached();
}
template <typename K, typename V>
bool sharedElsewhere(const QHash<K, V> &hash)
{
    return !hash.isDetached();
}

template <typename T, typename... Rest>
struct Held
{
    std::optional<std::tuple<T, Rest...>> payload;
    // Where the taking apart of a map or hash stands; set at its first slice.
    std::optional<typename std::conditional_t<ByPosition<T>::value, T, std::vector<int>>::iterator> at;
};

// Frees elements of the container until it is empty (true) or the slice is
// spent (false).
template <typename T, typename H>
bool freeSome(T &container, H &held, const QElapsedTimer &slice)
{
    if constexpr (FromTheBack<T>::value) {
        while (!container.empty()) {
            container.pop_back();
            if (slice.nsecsElapsed() >= kSliceNs)
                return container.empty();
        }
    } else if constexpr (ByPosition<T>::value) {
        if (!held.at)
            held.at = container.begin();
        auto &at = *held.at;
        while (at != container.end()) {
            at = container.erase(at);
            if (slice.nsecsElapsed() >= kSliceNs)
                return at == container.end();
        }
    }
    return true;
}

template <typename T, typename... Rest>
void nextSlice(std::shared_ptr<Held<T, Rest...>> held)
{
    QThreadPool::globalInstance()->start([held]() mutable {
        QElapsedTimer slice;
        slice.start();
        T &value = std::get<0>(*held->payload);
        if (!sharedElsewhere(value) && !freeSome(value, *held, slice)) {
            // Back through the GUI thread's event loop: whatever it was
            // doing is done before the next slice starts.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [held] { nextSlice(held); }, Qt::QueuedConnection);
            return;
        }
        // Here, not where the last reference to the holder goes: the GUI
        // thread's hand-over may be the last to let go of it.
        held->at.reset();
        held->payload.reset();
    });
}

} // namespace releasedetail

template <typename T, typename... Rest>
void releaseElsewhere(T &&value, Rest &&...rest)
{
    using Held = releasedetail::Held<std::decay_t<T>, std::decay_t<Rest>...>;
    auto held = std::make_shared<Held>();
    held->payload.emplace(std::forward<T>(value), std::forward<Rest>(rest)...);
    releasedetail::nextSlice(std::move(held));
}
