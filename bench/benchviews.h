// Scrolling shared by the list benchmarks, so that every list and its plain
// QListView are measured over the same steps.
#pragma once

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QScrollBar>

namespace orvbench {

// Moves the view from top to bottom in about 50 jumps, letting it lay out
// and paint after each.
inline void scrollThrough(QAbstractScrollArea *view)
{
    QScrollBar *bar = view->verticalScrollBar();
    for (int value = 0; value <= bar->maximum(); value += qMax(1, bar->maximum() / 50)) {
        bar->setValue(value);
        QCoreApplication::processEvents();
    }
}

} // namespace orvbench
