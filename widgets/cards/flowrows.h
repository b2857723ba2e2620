// The row rule shared by the two flow layouts: items go left to right and
// wrap into a new row when the next one would pass the available width.
//
// A row is as tall as its tallest item, and the next row starts below it, so
// items of different heights never overlap. An item wider than the available
// width is narrowed to it, in the row where it stands.
#pragma once

#include <QList>
#include <QRectF>

class QGraphicsLayout;
class QGraphicsLayoutItem;

namespace flowrows {

// Lays the items out in `rect` (applying their geometry when `apply`) inside
// the layout's contents margins; returns the height used, margins included.
qreal layOut(const QGraphicsLayout &layout, const QList<QGraphicsLayoutItem *> &items, const QRectF &rect,
    qreal horizontalSpacing, qreal verticalSpacing, bool apply);

} // namespace flowrows
