/*
 * Turns a table entry into an image: the glyph name selects a paint function, which draws in the
 * entry's colour, and a label, if there is one, goes on top. The name table is built once, on
 * first use, from the flat glyphs here with the pictograms and pictures merged in, and it serves
 * both the painting and the list of known names. Paint functions receive the icon's rectangle in
 * the entry's own units; most flat glyphs here go through the design square, while box and round
 * use the rectangle directly.
 */
#include "iconpainter.h"
#include "glyphdraw.h"
#include "icontable.h"
#include "pictograms.h"
#include "picturepainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

using PaintFn = void (*)(QPainter &, const QRectF &icon, const QColor &);

// How to paint one glyph name and where its label goes. The paint member is a plain function
// pointer, so the lambdas in the table cannot capture anything; whatever they need has to come in
// through their three arguments.
struct Glyph
{
    PaintFn paint;
    bool filled; // the label goes on the fill in a contrasting colour
    QRectF labelBox; // in design units; empty: the whole icon
};

using glyphdraw::designTransform;
using glyphdraw::fillPath;
using glyphdraw::person;
using glyphdraw::polyline;
using glyphdraw::strokePath;

QPainterPath chevronLeft()
{
    return polyline({{62, 18}, {30, 50}, {62, 82}});
}

// Turns the left chevron about the centre of the design square. QTransform applies the last call
// first, so a point is moved to the origin, turned, then moved back. With y pointing down,
// positive angles turn clockwise: at 90 degrees the tip goes from (30, 50) to (50, 30), which
// points up.
void paintArrow(QPainter &p, const QRectF &icon, const QColor &c, qreal degrees)
{
    QTransform turn;
    turn.translate(50, 50);
    turn.rotate(degrees);
    turn.translate(-50, -50);
    strokePath(p, icon, c, turn.map(chevronLeft()), 11);
}

// Outline of the speaker body, left open on its left edge; filling closes it with a straight line.
// Both speaker and mute draw it and keep their own marks to the right of its edge at x 46.
QPainterPath speaker()
{
    return polyline({{10, 38}, {26, 38}, {46, 18}, {46, 82}, {26, 62}, {10, 62}});
}

// The flat glyphs, the pictograms of pictograms.cpp and the pictures of
// picturepainter.cpp, which take no label.
QMap<QString, Glyph> withPictures(QMap<QString, Glyph> table)
{
    // insert replaces an existing key, so a pictogram wins over a flat glyph of the same name, and
    // a picture wins over both.
    const QMap<QString, PictogramPaintFn> &pictograms = pictogramGlyphs();
    for (auto it = pictograms.cbegin(); it != pictograms.cend(); ++it)
        table.insert(it.key(), {it.value(), false, {}});
    const QMap<QString, PicturePaintFn> &pictures = pictureGlyphs();
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        table.insert(it.key(), {it.value(), false, {}});
    return table;
}

// The static table is filled on the first call and shared from then on, so references to it stay
// valid. QMap keeps its keys sorted, which gives knownGlyphs its order.
const QMap<QString, Glyph> &glyphs()
{
    static const QMap<QString, Glyph> table = withPictures({
        {QStringLiteral("box"),
            {[](QPainter &p, const QRectF &r, const QColor &c) { p.fillRect(r, c); }, true, {}}},
        {QStringLiteral("round"),
            {[](QPainter &p, const QRectF &r, const QColor &c) {
                 // Drawn in icon units so that it fills a wide badge: at 40 x 20 the radius is a
                 // quarter of the shorter side, 5.
                 const qreal radius = qMin(r.width(), r.height()) * 0.25;
                 p.setPen(Qt::NoPen);
                 p.setBrush(c);
                 p.drawRoundedRect(r, radius, radius);
             },
                true, {}}},
        {QStringLiteral("circle"),
            {[](QPainter &p, const QRectF &r, const QColor &c) {
                 QPainterPath path;
                 // Inset by one unit on each side, giving a radius of 49. The label box of side 66
                 // has its corners about 46.7 from the centre, so it lies inside the circle.
                 path.addEllipse(QRectF(1, 1, 98, 98));
                 fillPath(p, r, c, path);
             },
                true, {17, 17, 66, 66}}},
        {QStringLiteral("dot"),
            {[](QPainter &p, const QRectF &r, const QColor &c) {
                 QPainterPath path;
                 path.addEllipse(QPointF(50, 50), 25, 25);
                 fillPath(p, r, c, path);
             },
                true, {}}},
        {QStringLiteral("file"),
            {[](QPainter &p, const QRectF &r, const QColor &c) {
                 // The page has its top right corner cut off, and the lighter triangle fills part
                 // of it as the fold. The fold ends at y 27 and the label box starts at 34, so
                 // text stays clear of it.
                 fillPath(p, r, c, polyline({{16, 3}, {62, 3}, {86, 27}, {86, 97}, {16, 97}}));
                 fillPath(p, r, c.lighter(150), polyline({{62, 3}, {62, 27}, {86, 27}}));
             },
                true, {18, 34, 66, 56}}},
        {QStringLiteral("folder"),
            {[](QPainter &p, const QRectF &r, const QColor &c) {
                 QPainterPath tab;
                 tab.addRoundedRect(QRectF(6, 14, 40, 20), 5, 5);
                 // The tab has to come first: it spans y 14 to 34 and the body, from 24 down,
                 // covers its lower half.
                 fillPath(p, r, c.darker(115), tab);
                 QPainterPath body;
                 body.addRoundedRect(QRectF(6, 24, 88, 64), 7, 7);
                 fillPath(p, r, c, body);
             },
                true, {6, 30, 88, 54}}},
        {QStringLiteral("user"),
            {[](QPainter &p, const QRectF &r, const QColor &c) { fillPath(p, r, c, person(50, 1.0)); }, false,
                {}}},
        {QStringLiteral("team"),
            {[](QPainter &p, const QRectF &r, const QColor &c) {
                 // The lighter figure is painted first so that the front one covers it where they
                 // overlap. Raised by 4, its shoulders end near y 79, against 88 for the front
                 // figure.
                 fillPath(p, r, c.lighter(140), person(66, 0.78).translated(0, -4));
                 fillPath(p, r, c, person(40, 0.9));
             },
                false, {}}},
        {QStringLiteral("search"),
            {[](QPainter &p, const QRectF &r, const QColor &c) {
                 QPainterPath path;
                 path.addEllipse(QPointF(42, 42), 26, 26);
                 // moveTo starts a new subpath, so no line joins the lens to the handle. The
                 // ring's centre line crosses the diagonal near (60.4, 60.4), and the round cap of
                 // the handle at (62, 62) overlaps it.
                 path.moveTo(62, 62);
                 path.lineTo(86, 86);
                 strokePath(p, r, c, path, 11);
             },
                false, {}}},
        {QStringLiteral("close"),
            {[](QPainter &p, const QRectF &r, const QColor &c) {
                 QPainterPath path = polyline({{24, 24}, {76, 76}});
                 path.addPath(polyline({{76, 24}, {24, 76}}));
                 strokePath(p, r, c, path);
             },
                false, {}}},
        {QStringLiteral("check"),
            {[](QPainter &p, const QRectF &r, const QColor &c) {
                 strokePath(p, r, c, polyline({{18, 52}, {41, 75}, {84, 28}}), 11);
             },
                false, {}}},
        {QStringLiteral("plus"),
            {[](QPainter &p, const QRectF &r, const QColor &c) {
                 QPainterPath path = polyline({{50, 18}, {50, 82}});
                 path.addPath(polyline({{18, 50}, {82, 50}}));
                 strokePath(p, r, c, path);
             },
                false, {}}},
        {QStringLiteral("minus"),
            {[](QPainter &p, const QRectF &r, const QColor &c) {
                 strokePath(p, r, c, polyline({{18, 50}, {82, 50}}));
             },
                false, {}}},
        {QStringLiteral("arrow-left"),
            {[](QPainter &p, const QRectF &r, const QColor &c) { paintArrow(p, r, c, 0); }, false, {}}},
        {QStringLiteral("arrow-up"),
            {[](QPainter &p, const QRectF &r, const QColor &c) { paintArrow(p, r, c, 90); }, false, {}}},
        {QStringLiteral("arrow-right"),
            {[](QPainter &p, const QRectF &r, const QColor &c) { paintArrow(p, r, c, 180); }, false, {}}},
        {QStringLiteral("arrow-down"),
            {[](QPainter &p, const QRectF &r, const QColor &c) { paintArrow(p, r, c, 270); }, false, {}}},
        {QStringLiteral("more"),
            {[](QPainter &p, const QRectF &r, const QColor &c) {
                 QPainterPath path;
                 for (const qreal x : {20.0, 50.0, 80.0})
                     path.addEllipse(QPointF(x, 50), 9, 9);
                 fillPath(p, r, c, path);
             },
                false, {}}},
        {QStringLiteral("bell"),
            {[](QPainter &p, const QRectF &r, const QColor &c) {
                 QPainterPath path;
                 path.moveTo(50, 10);
                 path.cubicTo(32, 10, 26, 28, 26, 44);
                 path.lineTo(26, 62);
                 path.lineTo(14, 76);
                 path.lineTo(86, 76);
                 path.lineTo(74, 62);
                 path.lineTo(74, 44);
                 path.cubicTo(74, 28, 68, 10, 50, 10);
                 // The clapper's top, at 85 - 9 = 76, just touches the base line. Moved higher it
                 // would overlap the body, and the path's default odd-even rule would leave the
                 // overlap unfilled.
                 path.addEllipse(QPointF(50, 85), 9, 9);
                 fillPath(p, r, c, path);
             },
                true, {26, 26, 48, 44}}},
        {QStringLiteral("chat"),
            {[](QPainter &p, const QRectF &r, const QColor &c) {
                 QPainterPath path;
                 path.addRoundedRect(QRectF(6, 12, 88, 60), 16, 16);
                 path.addPolygon(QPolygonF({{22, 66}, {20, 92}, {46, 70}}));
                 // The tail overlaps the bubble, whose lower edge is at y 72. simplified merges
                 // the two; without it the odd-even fill would leave a hole where they overlap.
                 fillPath(p, r, c, path.simplified());
             },
                true, {6, 12, 88, 60}}},
        {QStringLiteral("star"),
            {[](QPainter &p, const QRectF &r, const QColor &c) {
                 QPolygonF star;
                 // Ten points 36 degrees apart alternate between the outer radius 48 and the inner
                 // 20, starting straight up at (50, 6). The two lowest tips reach about y 92.8, so
                 // the centre at y 54 leaves similar margins above and below.
                 for (int i = 0; i < 10; ++i) {
                     const qreal radius = i % 2 ? 20 : 48;
                     const qreal angle = qDegreesToRadians(-90 + 36.0 * i);
                     star << QPointF(50 + radius * qCos(angle), 54 + radius * qSin(angle));
                 }
                 QPainterPath path;
                 path.addPolygon(star);
                 fillPath(p, r, c, path);
             },
                true, {30, 36, 40, 34}}},
        {QStringLiteral("play"),
            {[](QPainter &p, const QRectF &r, const QColor &c) {
                 fillPath(p, r, c, polyline({{28, 16}, {82, 50}, {28, 84}}));
             },
                false, {}}},
        {QStringLiteral("pause"),
            {[](QPainter &p, const QRectF &r, const QColor &c) {
                 QPainterPath path;
                 path.addRoundedRect(QRectF(24, 18, 18, 64), 4, 4);
                 path.addRoundedRect(QRectF(58, 18, 18, 64), 4, 4);
                 fillPath(p, r, c, path);
             },
                false, {}}},
        {QStringLiteral("speaker"),
            {[](QPainter &p, const QRectF &r, const QColor &c) {
                 fillPath(p, r, c, speaker());
                 QPainterPath waves;
                 // arcMoveTo jumps to the start of each arc; arcTo alone would first draw a line
                 // from the previous position. Angles count anticlockwise from the right, so 50
                 // with a sweep of -100 runs down to -50 and bulges to the right.
                 waves.arcMoveTo(QRectF(40, 30, 28, 40), 50);
                 waves.arcTo(QRectF(40, 30, 28, 40), 50, -100);
                 waves.arcMoveTo(QRectF(36, 16, 50, 68), 50);
                 waves.arcTo(QRectF(36, 16, 50, 68), 50, -100);
                 strokePath(p, r, c, waves, 8);
             },
                false, {}}},
        {QStringLiteral("mute"),
            {[](QPainter &p, const QRectF &r, const QColor &c) {
                 fillPath(p, r, c, speaker());
                 QPainterPath cross = polyline({{64, 36}, {88, 64}});
                 cross.addPath(polyline({{88, 36}, {64, 64}}));
                 strokePath(p, r, c, cross, 8);
             },
                false, {}}},
        {QStringLiteral("expand"),
            {[](QPainter &p, const QRectF &r, const QColor &c) {
                 QPainterPath path = polyline({{14, 38}, {14, 14}, {38, 14}});
                 path.addPath(polyline({{62, 14}, {86, 14}, {86, 38}}));
                 path.addPath(polyline({{86, 62}, {86, 86}, {62, 86}}));
                 path.addPath(polyline({{38, 86}, {14, 86}, {14, 62}}));
                 strokePath(p, r, c, path);
             },
                false, {}}},
        {QStringLiteral("shrink"),
            {[](QPainter &p, const QRectF &r, const QColor &c) {
                 // The brackets end at the same points as those of expand; only the bends move,
                 // the first from (14, 14) to (38, 38), so the corners point at the centre.
                 QPainterPath path = polyline({{14, 38}, {38, 38}, {38, 14}});
                 path.addPath(polyline({{62, 14}, {62, 38}, {86, 38}}));
                 path.addPath(polyline({{86, 62}, {62, 62}, {62, 86}}));
                 path.addPath(polyline({{38, 86}, {38, 62}, {14, 62}}));
                 strokePath(p, r, c, path);
             },
                false, {}}},
        {QStringLiteral("text"), {[](QPainter &, const QRectF &, const QColor &) {}, false, {}}},
    });
    return table;
}

QColor contrastOn(const QColor &fill)
{
    // The weights add up to 1, so luma runs from 0 to 255. Yellow #ffff00 gives about 226 and gets
    // dark text; orange #ffa500 gives about 173 and gets white.
    const qreal luma = 0.299 * fill.red() + 0.587 * fill.green() + 0.114 * fill.blue();
    return luma > 205 ? QColor(QStringLiteral("#303133")) : QColor(Qt::white);
}

void paintLabel(QPainter &p, const QRectF &box, const QString &label, const QColor &colour)
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setBold(true);
    // The largest size at which the label fits the box, down to a legible floor.
    int pixels = qMax(6, int(box.height() * 0.75));
    // A box 32 high starts at 24 pixels and goes down one at a time. The loop ends at 6 without
    // measuring, so a label that is still too wide is drawn at 6 anyway.
    for (; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetricsF metrics(font);
        if (metrics.horizontalAdvance(label) <= box.width() * 0.9 && metrics.height() <= box.height() * 1.1)
            break;
    }
    // Needed when the loop runs out or never starts: the font then still has size 7, or no pixel
    // size set.
    font.setPixelSize(pixels);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, label);
}

} // namespace

QStringList knownGlyphs()
{
    return glyphs().keys();
}

QImage paintIcon(const IconEntry &entry, int scale)
{
    // The painter draws in the entry's own units; the ratio maps them onto
    // the larger image.
    QImage image(entry.size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // A new QImage has undefined pixels, and glyphs leave part of the area unpainted, so it has to
    // be cleared first.
    image.fill(Qt::transparent);
    // The name must be one of knownGlyphs, as readIconTable checks: for others value gives a Glyph
    // whose paint pointer is null.
    const Glyph glyph = glyphs().value(entry.glyph);
    const QRectF icon(QPointF(0, 0), QSizeF(entry.size));

    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The label is placed in icon units afterwards, so a paint function that changes the transform
    // has to restore it, as fillPath and strokePath do.
    glyph.paint(p, icon, entry.colour);
    if (!entry.label.isEmpty()) {
        // Without a label box the text gets the icon less 6 percent of its width on each side, 44
        // of 50. Otherwise the design box is mapped: for circle at 32 x 32, 17 becomes 5.44 and 66
        // becomes 21.12.
        const QRectF box = glyph.labelBox.isEmpty()
            ? icon.adjusted(icon.width() * 0.06, 0, -icon.width() * 0.06, 0)
            : designTransform(icon).mapRect(glyph.labelBox);
        paintLabel(p, box, entry.label, glyph.filled ? contrastOn(entry.colour) : entry.colour);
    }
    // The painter must let go of the image before it is returned, since p would otherwise still be
    // active on it at that point.
    p.end();
    return image;
}
