// The document lists that fill themselves after a paint (their
// signal_filled tells when): the list benchmarks' loop, timed from the
// request to fill to the rows shown, and the row widgets made by the end.
#pragma once

#include "benchsupport.h"

#include <QSignalSpy>

namespace orvbench {

template <class List, class Fill>
void documentsBeside(const QString &name, List &list, const QStringList &texts, Fill fill)
{
    list.setFillDelay(0);
    list.resize(1100, 700);
    list.show();
    settle();
    QSignalSpy filled(&list, &List::signal_filled);
    showBeside(name, texts, QSize(1100, 700), [&] {
        fill();
        while (filled.isEmpty())
            QCoreApplication::processEvents();
        return list.listWidget();
    });
    std::printf("%s: %d row widgets at the end\n", qPrintable(name), list.madeRowCount());
}

} // namespace orvbench
