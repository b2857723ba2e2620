/*
 * Turns the stored geometry of each shape into painter calls. A shape begins with both points on
 * one spot, SetEndPoint moves the second one, and Render draws from whatever the fields hold at
 * that moment, so it can be called again after each move. The brush is the exception with memory:
 * it collects every new position and notes how many points it has already rendered, which lets an
 * incremental call add just the new segments. Pen changes, hints and clips stay between a save and
 * a restore, so the caller's painter state survives each shape.
 */
#include <im/capture/draw_unit.h>

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace dvz_comp {

DrawUnit::DrawUnit(int x, int y, const CaptureRect &clip)
    : start_x_(x)
    , start_y_(y)
    , end_x_(x)
    , end_y_(y)
    , clip_(clip)
{
}

void DrawUnit::SetEndPoint(int x, int y)
{
    end_x_ = x;
    end_y_ = y;
}

namespace {
    // Orders the corners so that width and height never come out negative, whichever way the user
    // drags: from (50,40) to (10,20) gives the box (10,20)-(50,40).
    QRectF BoxOf(int x1, int y1, int x2, int y2)
    {
        return QRectF(
            QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
    }
} // namespace

namespace {
    // A hollow outline in the box of the two points, with the selected pen.
    template <class Draw>
    void DrawOutline(QPainter &painter, const DrawUnit &unit, bool antialias, Draw draw)
    {
        // The pen is left as the caller set it; the brush is cleared because a brush still set on
        // the painter would fill the shape.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, antialias);
        painter.setBrush(Qt::NoBrush);
        draw(BoxOf(unit.start_x_, unit.start_y_, unit.end_x_, unit.end_y_));
        painter.restore();
    }
} // namespace

int DrawUnitRectangle::Render(QPainter &painter, const QImage *, bool)
{
    DrawOutline(painter, *this, false, [&](const QRectF &box) { painter.drawRect(box); });
    return 0;
}

int DrawUnitEllipse::Render(QPainter &painter, const QImage *, bool)
{
    DrawOutline(painter, *this, true, [&](const QRectF &box) { painter.drawEllipse(box); });
    return 0;
}

int DrawUnitLine::Render(QPainter &painter, const QImage *, bool)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawLine(start_x_, start_y_, end_x_, end_y_);
    painter.restore();
    return 0;
}

int DrawUnitArrow::HeadSize(int width)
{
    // Integer division makes the first term fade out: width 2 gives 2 + 10 = 12, width 6 gives 0 +
    // 30 = 30. The test for a positive width also keeps zero out of the division.
    return width > 0 ? 5 / width + 5 * width : 10;
}

QPoint DrawUnitArrow::RotatePoint(float x, float y, float angle) const
{
    // Turns the point about the shape's start, not the origin, and rounds only at the end. With y
    // growing downwards a positive angle turns clockwise on screen.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float dx = x - start_x_;
    const float dy = y - start_y_;
    return QPoint(static_cast<int>(std::lround(start_x_ + dx * c - dy * s)),
        static_cast<int>(std::lround(start_y_ + dx * s + dy * c)));
}

QPolygon DrawUnitArrow::HeadPolygon() const
{
    if (std::abs(start_x_ - end_x_) <= 3 && std::abs(start_y_ - end_y_) <= 3)
        return QPolygon();
    // The head is laid out as if the shaft ran level from the start point, then its three corners
    // are rotated into place. For a shaft from (0,0) to (100,0) at width 1, L is 10 and half is 5,
    // back is about -14.8, so the tip is (100,0) and the base corners are (85,-5) and (85,5).
    const float L = static_cast<float>(HeadSize(width_));
    float dx = static_cast<float>(end_x_ - start_x_);
    const float dy = static_cast<float>(end_y_ - start_y_);
    // atan covers only -90 to 90 degrees, so a leftward arrow gets the angle of its mirror
    // direction; the negative len and positive back below put its head on the correct side. A
    // vertical shaft is handled apart to avoid dividing by zero.
    const float angle = dx == 0 ? (dy >= 0 ? float(M_PI / 2) : float(-M_PI / 2)) : std::atan(dy / dx);
    if (dx == 0)
        dx = 0.00001f;
    const float half = L * 0.5f;
    float len = std::sqrt(dx * dx + dy * dy);
    if (dx < 0)
        len = -len;
    // Distance from tip to base along the shaft, from half the base and half the opening angle
    // (head_angle_ is in radians).
    float back = half / std::tan(head_angle_ * 0.5f);
    if (dx >= 0)
        back = -back;
    const float tipX = std::round(start_x_ + len);
    const float tipY = static_cast<float>(start_y_);
    const float baseX = std::round(tipX + back);
    QPolygon head;
    head << RotatePoint(tipX, tipY, angle) << RotatePoint(baseX, std::round(start_y_ - half), angle)
         << RotatePoint(baseX, std::round(start_y_ + half), angle);
    return head;
}

int DrawUnitArrow::Render(QPainter &painter, const QImage *, bool)
{
    head_size_ = HeadSize(width_);
    const QPolygon head = HeadPolygon();
    // Too short for a head means no shaft either; leaving before save() keeps the painter's save
    // and restore calls paired.
    if (head.isEmpty())
        return 0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawLine(start_x_, start_y_, end_x_, end_y_);
    painter.setBrush(ToQColor(color_));
    painter.drawPolygon(head);
    painter.restore();
    return 0;
}

DrawUnitBrush::DrawUnitBrush(int x, int y, const CaptureRect &clip)
    : DrawUnit(x, y, clip)
{
    // Points are stored as given and the start counts as the first, so an effect stroke shows a
    // dot even before the pointer moves.
    points_.emplace_back(x, y);
}

void DrawUnitBrush::SetEndPoint(int x, int y)
{
    DrawUnit::SetEndPoint(x, y);
    if (points_.empty() || points_.back() != QPoint(x, y))
        points_.emplace_back(x, y);
}

QRect DrawUnitBrush::GetDotRect(const QPoint &p) const
{
    const QPoint c = ClampPoint(p.x(), p.y());
    return QRect(c.x() - width_ / 2, c.y() - width_ / 2, width_, width_);
}

int DrawUnitBrush::Render(QPainter &painter, const QImage *effect, bool incremental)
{
    int first = incremental ? rendered_count_ : 0;
    const int count = static_cast<int>(points_.size());
    drawn_ = false;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (effect_ == kEffectNone) {
        // Each segment joins a point to the one before it, so an incremental call starts from the
        // last point already drawn: with 3 of 5 points rendered it draws 2-3 and 3-4. A single
        // point draws nothing here.
        for (int j = std::max(first, 1); j < count; ++j) {
            painter.drawLine(ClampPoint(points_[j - 1].x(), points_[j - 1].y()),
                ClampPoint(points_[j].x(), points_[j].y()));
            drawn_ = true;
        }
    } else if (effect && !effect->isNull() && first < count) {
        // The texture is anchored to device pixels whatever the painter's
        // scale, so every stroke pixel shows the filtered pixel at the same
        // place.
        // The effect picture's offset says which device pixel its first one covers.
        QBrush texture(*effect);
        // Qt applies the left factor first: the brush transform followed by the painter's own must
        // equal the plain offset in device pixels. At scale 2 with offset (20,10), the first
        // texture pixel lands at logical (10,5), which is device (20,10).
        texture.setTransform(QTransform::fromTranslate(effect->offset().x(), effect->offset().y())
            * painter.worldTransform().inverted());
        // The pen takes a copy of the brush, so it has to be made after the transform is set.
        QPen pen(texture, width_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(Qt::NoPen);
        painter.setBrush(texture);
        if (first == 0) {
            painter.drawEllipse(GetDotRect(points_[0]));
            drawn_ = true;
            first = 1;
        }
        for (int i = first; i < count; ++i) {
            painter.setPen(pen);
            painter.drawLine(points_[i - 1], points_[i]);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(GetDotRect(points_[i]));
            drawn_ = true;
        }
    }
    painter.restore();
    rendered_count_ = count;
    return count;
}

DrawUnitText::DrawUnitText(int x, int y, const CaptureRect &clip, ColorRef textColor, bool finished)
    : DrawUnit(x, y, clip)
    , finished_(finished)
    , text_color_(textColor)
{
}

QFont DrawUnitText::TextFont(int points, bool bold, bool italic, bool underline)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    // Sized in pixels, so the screen's dpi does not change it: 18 points give 23.99994, rounded to
    // 24.
    font.setPixelSize(static_cast<int>(std::lround(points * 1.33333)));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

QFont DrawUnitText::MakeFont() const
{
    return TextFont(font_size_, bold_ != 0, italic_ != 0, underline_ != 0);
}

int DrawUnitText::Render(QPainter &painter, const QImage *, bool)
{
    if (finished_)
        DrawString(painter);
    else
        DrawFrame(painter);
    return 0;
}

void DrawUnitText::DrawFrame(QPainter &painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(ToQColor(text_color_), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(BoxOf(start_x_, start_y_, end_x_, end_y_));
    painter.restore();
}

void DrawUnitText::DrawString(QPainter &painter) const
{
    if (text_.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(ToQColor(text_color_));
    painter.setFont(MakeFont());
    const QRectF box = BoxOf(start_x_, start_y_, end_x_, end_y_);
    // Intersecting keeps a clip the caller has set; wrapped lines that run below the box are cut
    // off.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_);
    painter.restore();
}

} // namespace dvz_comp
