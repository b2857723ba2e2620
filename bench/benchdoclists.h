// Measuring the document lists that fill themselves after a paint (their
// signal_filled tells when): time from the request to fill to the rows
// shown, one scroll through, and the row widgets that exist at the end.
#pragma once

#include "benchviews.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <cstdio>

namespace orvbench {

struct ListTiming
{
    qint64 shownMs = 0;
    qint64 scrolledMs = 0;
    int rowWidgets = 0;
};

// Shows the list, fills it through `fill` and waits for its fill; then
// scrolls through it.
template <class List, class Fill>
ListTiming measure(List &list, Fill fill)
{
    ListTiming timing;
    list.setFillDelay(0);
    list.resize(1100, 700);
    list.show();
    QSignalSpy filled(&list, &List::signal_filled);
    QElapsedTimer timer;
    timer.start();
    fill();
    while (filled.isEmpty())
        QCoreApplication::processEvents();
    timing.shownMs = timer.elapsed();
    timer.restart();
    scrollThrough(list.listWidget());
    timing.scrolledMs = timer.elapsed();
    timing.rowWidgets = list.madeRowCount();
    return timing;
}

inline void reportList(int rows, const char *what, const ListTiming &list, const PlainTiming &plain)
{
    std::printf("%d %s: list shown %lld ms, scrolled %lld ms, %d row widgets; "
                "QListView shown %lld ms, scrolled %lld ms\n",
        rows, what, static_cast<long long>(list.shownMs), static_cast<long long>(list.scrolledMs),
        list.rowWidgets, static_cast<long long>(plain.shownMs), static_cast<long long>(plain.scrolledMs));
}

} // namespace orvbench
