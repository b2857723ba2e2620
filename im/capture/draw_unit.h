// The shapes a user draws on a capture: rectangle, ellipse, line, arrow,
// free-hand stroke (also the mosaic and blur strokes, which uncover a filtered
// copy of the picture) and text. Each remembers its geometry, pen width and
// colour and draws itself with a QPainter; the annotation surface creates
// them, feeds them pointer positions and sets the painter's pen (solid, the
// shape's width and colour) before Render.
//
// Coordinates are the capture window's own (logical) ones. The painter may be
// scaled onto a picture of more pixels (a screen with a device pixel ratio
// above 1): the effect strokes take their pixels from the effect picture at
// the same device pixel, whatever the scale.
//
// Colours are kept as the capture code passes them around, 0x00BBGGRR.
//
// Threads: GUI thread (plain values otherwise).
#pragma once

#include <im/capture/capture_geometry.h>

#include <QColor>
#include <QFont>
#include <QPolygon>
#include <QString>

#include <cstdint>
#include <vector>

class QImage;
class QPainter;

namespace dvz_comp {

using ColorRef = uint32_t;
constexpr ColorRef kDefaultShapeColor = 0x1300E6; // red 230, green 0, blue 19

inline QColor ToQColor(ColorRef c)
{
    return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
}

class DrawUnit
{
public:
    enum Effect { kEffectNone = 0, kEffectMosaic = 1, kEffectBlur = 2 };

    DrawUnit(int x, int y, const CaptureRect &clip);
    virtual ~DrawUnit() = default;
    DrawUnit(const DrawUnit &) = delete;
    DrawUnit &operator=(const DrawUnit &) = delete;

    virtual void SetEndPoint(int x, int y);
    // Draws; a brush stroke returns its point count. incremental is honoured
    // by the brush only: it then draws the segments added since its last render.
    virtual int Render(QPainter &painter, const QImage *effect, bool incremental) = 0;

    QPoint ClampPoint(int x, int y) const { return clip_.Clamp(x, y); }

    int start_x_, start_y_;
    int end_x_, end_y_;
    int width_ = 1;
    ColorRef color_ = kDefaultShapeColor;
    CaptureRect clip_;
    int effect_strength_ = 0;
    int effect_ = kEffectNone;
    bool drawn_ = false;
};

class DrawUnitRectangle : public DrawUnit
{
public:
    using DrawUnit::DrawUnit;
    int Render(QPainter &painter, const QImage *effect, bool incremental) override;
};

class DrawUnitEllipse : public DrawUnit
{
public:
    using DrawUnit::DrawUnit;
    int Render(QPainter &painter, const QImage *effect, bool incremental) override;
};

class DrawUnitLine : public DrawUnit
{
public:
    using DrawUnit::DrawUnit;
    int Render(QPainter &painter, const QImage *effect, bool incremental) override;
};

class DrawUnitArrow : public DrawUnit
{
public:
    using DrawUnit::DrawUnit;
    int Render(QPainter &painter, const QImage *effect, bool incremental) override;

    // The head's base width for a pen width: 10, 12, 16, 21, 26, then 5 x width.
    static int HeadSize(int width);
    // The head triangle (tip on the end point, then the two base corners);
    // empty when the end lies within 3 pixels of the start in both directions.
    QPolygon HeadPolygon() const;

    int head_size_ = 10;
    float head_angle_ = 0.65f;

private:
    QPoint RotatePoint(float x, float y, float angle) const;
};

class DrawUnitBrush : public DrawUnit
{
public:
    DrawUnitBrush(int x, int y, const CaptureRect &clip);
    // Appends the point unless it repeats the last one.
    void SetEndPoint(int x, int y) override;
    int Render(QPainter &painter, const QImage *effect, bool incremental) override;

    const std::vector<QPoint> &Points() const { return points_; }
    // The dot of an effect stroke around a point, clamped into the clip.
    QRect GetDotRect(const QPoint &p) const;

private:
    std::vector<QPoint> points_;
    int rendered_count_ = 0;
};

class DrawUnitText : public DrawUnit
{
public:
    DrawUnitText(int x, int y, const CaptureRect &clip, ColorRef textColor, bool finished);
    int Render(QPainter &painter, const QImage *effect, bool incremental) override;
    void SetText(const QString &text) { text_ = text; }
    QString Text() const { return text_; }
    bool IsFinished() const { return finished_; }
    // The face of finished text: a sans family, font_size_ points at 96 dpi.
    QFont MakeFont() const;
    static QFont TextFont(int points, bool bold = false, bool italic = false, bool underline = false);

    bool finished_;
    QString text_;
    ColorRef text_color_;
    int italic_ = 0;
    int underline_ = 0;
    int font_size_ = 18;
    int bold_ = 0;

private:
    void DrawFrame(QPainter &painter) const;
    void DrawString(QPainter &painter) const;
};

} // namespace dvz_comp
