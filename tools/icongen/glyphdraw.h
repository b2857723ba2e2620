// Drawing helpers of the flat glyphs: shapes are made in a 100 x 100 design
// square that is scaled to the centred square of the icon, so the same glyph
// looks the same at every size.
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <initializer_list>

class QPainter;

namespace glyphdraw {

// The centred square of the icon, in units of the design square.
QTransform designTransform(const QRectF &icon);
void fillPath(QPainter &p, const QRectF &icon, const QColor &c, const QPainterPath &path);
void strokePath(QPainter &p, const QRectF &icon, const QColor &c, const QPainterPath &path, qreal width = 10);
QPainterPath polyline(std::initializer_list<QPointF> points);
// The area a line of `width` along `path` covers (round caps and joins), for
// cutting it out of a filled shape.
QPainterPath outline(const QPainterPath &path, qreal width);
// A head and shoulders centred at `cx`, `scale` 1 filling the height.
QPainterPath person(qreal cx, qreal scale);

} // namespace glyphdraw
