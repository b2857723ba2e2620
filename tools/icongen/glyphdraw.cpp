/*
 * Maps a 100 x 100 design square onto an icon's rectangle, and builds and paints shapes in those
 * coordinates. fillPath and strokePath apply the mapping on top of the painter's own transform and
 * restore its state afterwards, so one call does not affect the next.
 */
#include "glyphdraw.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QVector>

namespace glyphdraw {

QTransform designTransform(const QRectF &icon)
{
    const qreal side = qMin(icon.width(), icon.height());
    QTransform t;
    // A 40 x 20 icon has side 20 and centre (20, 10): the origin moves to (10, 0) and a design
    // unit becomes 0.2.
    t.translate(icon.center().x() - side / 2, icon.center().y() - side / 2);
    t.scale(side / 100.0, side / 100.0);
    return t;
}

void fillPath(QPainter &p, const QRectF &icon, const QColor &c, const QPainterPath &path)
{
    p.save();
    p.setTransform(designTransform(icon), true);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
    p.restore();
}

void strokePath(QPainter &p, const QRectF &icon, const QColor &c, const QPainterPath &path, qreal width)
{
    p.save();
    p.setTransform(designTransform(icon), true);
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QVector<QPointF>(points)));
    return path;
}

QPainterPath outline(const QPainterPath &path, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path).united(QPainterPath());
}

QPainterPath person(qreal cx, qreal scale)
{
    QPainterPath path;
    // At scale 1 the head spans y 15 to 49 and the shoulders start at 54; the cut ends them flat
    // at 92.
    path.addEllipse(QPointF(cx, 50 - 18 * scale), 17 * scale, 17 * scale);
    QPainterPath body;
    body.addEllipse(QRectF(cx - 33 * scale, 50 + 4 * scale, 66 * scale, 76 * scale));
    QPainterPath cut;
    cut.addRect(QRectF(0, 0, 100, 50 + 42 * scale));
    return path.united(body.intersected(cut));
}

} // namespace glyphdraw
