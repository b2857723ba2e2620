// releaseElsewhere: lets go of a large value on a worker thread. Freeing a
// decoded reply of 100,000 records (a map of maps of strings) costs the GUI
// thread nearly as long as reading it, and more than in proportion as the
// heap grows, since every node it frees is cold in the cache. The value
// must be the last holder of what it shares, or the other holder frees it
// where it lets go.
#pragma once

#include <QThreadPool>

#include <utility>

template <typename T>
void releaseElsewhere(T &&value)
{
    QThreadPool::globalInstance()->start([held = std::forward<T>(value)]() mutable { held = {}; });
}
