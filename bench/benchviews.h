// Scrolling shared by the list benchmarks, so that every list and its plain
// QListView are measured over the same steps.
#pragma once

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>

namespace orvbench {

// Moves the view from top to bottom in about 50 jumps, letting it lay out
// and paint after each, and deleting what was released.
inline void scrollThrough(QAbstractScrollArea *view)
{
    QScrollBar *bar = view->verticalScrollBar();
    for (int value = 0; value <= bar->maximum(); value += qMax(1, bar->maximum() / 50)) {
        bar->setValue(value);
        QCoreApplication::processEvents();
        // What the program's event loop does between two wheel turns: row
        // widgets given back are deleted (no loop runs in a bench).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The plain list every list benchmark compares with: a QListView over the
// names, its time to shown and to one scroll through.
struct PlainTiming
{
    qint64 shownMs = 0;
    qint64 scrolledMs = 0;
};

inline PlainTiming plainListTiming(const QStringList &names, const QSize &size)
{
    PlainTiming timing;
    QElapsedTimer timer;
    timer.start();
    QStringListModel model(names);
    QListView plain;
    plain.setModel(&model);
    plain.resize(size);
    plain.show();
    QCoreApplication::processEvents();
    timing.shownMs = timer.elapsed();
    timer.restart();
    scrollThrough(&plain);
    timing.scrolledMs = timer.elapsed();
    return timing;
}

} // namespace orvbench
