// releaseElsewhere: lets go of a large value on a worker thread. Freeing a
// decoded reply of 100,000 records (a map of maps of strings) costs the GUI
// thread nearly as long as reading it, and more than in proportion as the
// heap grows, since every node it frees is cold in the cache. The value
// must be the last holder of what it shares, or the other holder frees it
// where it lets go.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

template <typename T>
void releaseElsewhere(T &&value)
{
    QThreadPool::globalInstance()->start([held = std::forward<T>(value)]() mutable { held = {}; });
}

// releaseInSlices: lets go of a large container on a worker a slice at a
// time (about 2 ms of freeing), the next slice only once the GUI thread has
// come back to its event loop. The blocks were allocated by the GUI thread,
// so a worker freeing them takes the lock of the GUI thread's heap for each
// one, and every allocation of the GUI thread waits on it meanwhile: freed
// at once, the chart shown and scrolled while 100,000 records went cost the
// GUI thread several times a step. In slices, a step overlaps one slice at
// most. `rest` (the small remainder of what held the container) goes with
// the last slice, on the worker. The container must be the last holder of
// its elements (a shared one would be copied by the first removal).
namespace releasedetail {

template <typename T>
void dropOne(QList<T> &list)
{
    list.removeLast();
}

template <typename K, typename V>
void dropOne(QMap<K, V> &map)
{
    map.erase(map.begin());
}

template <typename Container, typename Rest>
struct Sliced
{
    Container container;
    Rest rest;
};

template <typename Container, typename Rest>
void nextSlice(std::shared_ptr<Sliced<Container, Rest>> held)
{
    QThreadPool::globalInstance()->start([held]() mutable {
        QElapsedTimer slice;
        slice.start();
        while (!held->container.isEmpty() && slice.nsecsElapsed() < 2000000)
            dropOne(held->container);
        if (!held->container.isEmpty()) {
            // Back through the GUI thread's event loop: whatever it was
            // doing is done before the next slice starts.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [held] { nextSlice(held); }, Qt::QueuedConnection);
            return;
        }
        held->rest = {};
    });
}

} // namespace releasedetail

template <typename Container, typename Rest = int>
void releaseInSlices(Container &&container, Rest &&rest = {})
{
    using Held = releasedetail::Sliced<std::decay_t<Container>, std::decay_t<Rest>>;
    releasedetail::nextSlice(
        std::make_shared<Held>(Held {std::forward<Container>(container), std::forward<Rest>(rest)}));
}
