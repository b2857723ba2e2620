/*
 * Paints one-colour pictograms and hands out a map from glyph name to the function that paints it
 * into a given rectangle. Small helpers build path pieces (rounded boxes, circles, lines, marks),
 * and the entries of table() combine them and pass the result to the fill and stroke routines of
 * glyphdraw, or draw on the painter directly. Shapes are mostly written on a grid of 100 by 100
 * with y growing downwards, while the switches and the logo are measured from the rectangle
 * itself. Within a glyph the order of calls counts, since later shapes land on earlier ones and
 * cuts are made before the path is filled.
 */
#include "pictograms.h"
#include "glyphdraw.h"

#include <QPainter>
#include <QtMath>

namespace {

using glyphdraw::fillPath;
using glyphdraw::outline;
using glyphdraw::person;
using glyphdraw::polyline;
using glyphdraw::strokePath;

// One radius serves both axes. Half the shorter side gives fully round ends, as in the microphone
// (28 wide, radius 14), and 0 gives square corners, as in the strip cut from the briefcase.
QPainterPath rounded(qreal x, qreal y, qreal w, qreal h, qreal r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

QPainterPath circle(qreal cx, qreal cy, qreal r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

// An open path without any area: it has to be stroked, or turned into an area by outline() before
// it can be filled, united or subtracted.
QPainterPath line(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QPainterPath path;
    path.moveTo(x1, y1);
    path.lineTo(x2, y2);
    return path;
}

// A filled round badge with a mark cut out of it.
void badge(QPainter &p, const QRectF &r, const QColor &c, const QPainterPath &mark)
{
    // Subtracting makes the mark a real hole, so what lies behind the icon shows through it. The
    // mark must be an area for that, and it should stay within 47 units of the centre or it breaks
    // the rim.
    fillPath(p, r, c, circle(50, 50, 47).subtracted(mark));
}

// The hook is one open curve that ends at y 62, and the dot spans y 71 to 83, so the two stay
// apart. The hook goes through outline() because badge() needs an area to cut.
QPainterPath questionMark()
{
    QPainterPath hook;
    hook.moveTo(36, 38);
    hook.cubicTo(36, 18, 64, 18, 64, 37);
    hook.cubicTo(64, 50, 50, 50, 50, 62);
    return outline(hook, 10).united(circle(50, 77, 6));
}

QPainterPath exclamationMark()
{
    return outline(line(50, 22, 50, 60), 12).united(circle(50, 77, 7));
}

// The head is a separate subpath, so the result is meant for stroking, not filling.
QPainterPath arrow(qreal fromY, qreal toY)
{
    // A vertical arrow from fromY to toY with its head at toY.
    const qreal dir = toY < fromY ? 1 : -1;
    // dir points from the tip back towards the tail. arrow(70, 10) gives 1, so the head's arms end
    // at y 32, below the tip; arrow(10, 70) gives -1 and they end at y 48, above it.
    QPainterPath path = line(50, fromY, 50, toY);
    path.addPath(polyline({{28, toY + 22 * dir}, {50, toY}, {72, toY + 22 * dir}}));
    return path;
}

// Draws straight into r instead of on the grid of 100, so the pill takes the full width of a wide
// icon. The painter is left with no pen and a white brush, so code that paints after it must set
// its own.
void paintSwitch(QPainter &p, const QRectF &r, const QColor &c, bool on)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Half the height as corner radius makes both ends semicircles, and the knob is centred on one
    // of them.
    const qreal radius = r.height() / 2;
    p.drawRoundedRect(r, radius, radius);
    // The gap around the knob is a tenth of the height but at least 1.5, which takes over below a
    // height of 15. Height 20 gives radius 10 and knob 8; height 10 gives radius 5 and knob 3.5.
    const qreal knob = radius - qMax(1.5, r.height() * 0.1);
    // QRectF::right() is the true edge, left plus width, unlike QRect::right(), so no correction
    // by one is needed. In a 40 by 20 rectangle at the origin the knob sits at x 30 when on and at
    // x 10 when off.
    const QPointF centre(on ? r.right() - radius : r.left() + radius, r.center().y());
    p.setBrush(Qt::white);
    p.drawEllipse(centre, knob, knob);
}

// Four bars of a list (left) or three columns of a board (right), each in a
// square at one end of the icon, so a switch's knob covers one of them.
void paintListBoard(QPainter &p, const QRectF &r, const QColor &c)
{
    // The height sets the size of both squares, so the icon has to be at least twice as wide as
    // high to keep them apart. At 60 by 20 the list takes x 0 to 20 and the board x 40 to 60.
    const qreal side = r.height();
    const QRectF left(r.left(), r.top(), side, side);
    const QRectF right(r.right() - side, r.top(), side, side);
    QPainterPath list;
    for (const qreal y : {22.0, 42.0, 62.0, 82.0})
        list.addPath(line(18, y, 82, y));
    // Rows are 20 apart and 10 thick, so bars and gaps come out equal.
    strokePath(p, left, c, list, 10);
    QPainterPath board;
    board.addPath(rounded(10, 14, 22, 72, 5));
    board.addPath(rounded(39, 14, 22, 52, 5));
    board.addPath(rounded(68, 14, 22, 62, 5));
    fillPath(p, right, c, board);
}

// Returns one merged area rather than lines, so that "mic-off" can cut a band out of it.
QPainterPath microphone()
{
    QPainterPath mic = rounded(36, 6, 28, 50, 14);
    QPainterPath stand;
    stand.moveTo(22, 44);
    // The curve is lowest at y 74, a quarter of 44 plus three quarters of 84. The post starts at y
    // 72, within the 7 units of stroke, so the two join without a gap.
    stand.cubicTo(22, 84, 78, 84, 78, 44);
    stand.moveTo(50, 72);
    stand.lineTo(50, 92);
    stand.moveTo(34, 92);
    stand.lineTo(66, 92);
    return mic.united(outline(stand, 7));
}

// The body ends at x 68 and the lens begins at x 70; the slit of 2 units keeps them readable as
// two parts.
QPainterPath camera()
{
    QPainterPath body = rounded(6, 26, 62, 48, 8);
    body.addPolygon(QPolygonF({{70, 44}, {94, 28}, {94, 72}, {70, 56}}));
    body.setFillRule(Qt::WindingFill);
    return body.simplified();
}

// A single closed outline drawn upright. "handset" fills it as it is and "hangup" turns it, so a
// change here shows in both.
QPainterPath handset()
{
    QPainterPath phone;
    phone.moveTo(24, 10);
    phone.lineTo(38, 10);
    phone.lineTo(44, 30);
    phone.lineTo(34, 38);
    phone.cubicTo(40, 52, 48, 60, 62, 66);
    phone.lineTo(70, 56);
    phone.lineTo(90, 62);
    phone.lineTo(90, 76);
    phone.cubicTo(90, 86, 80, 92, 70, 90);
    phone.cubicTo(40, 84, 16, 60, 10, 30);
    phone.cubicTo(8, 20, 14, 10, 24, 10);
    phone.closeSubpath();
    return phone;
}

// Callers first cut a band 17 wide along the same diagonal and then add this bar 9 wide, which
// leaves 4 units clear on either side. Keep the end points here and in those cuts the same.
QPainterPath slash()
{
    return outline(line(14, 14, 86, 86), 9);
}

// The keyhole is a disc with a slot that starts at the disc's centre, so the two overlap and read
// as one hole. The body's top edge at y 44 is what both shackles are fitted to.
QPainterPath lockBody()
{
    return rounded(18, 44, 64, 48, 8).subtracted(circle(50, 64, 7).united(rounded(47, 64, 6, 16, 2)));
}

// The keys are the glyph names, and each must be unique, because a map keeps one value per key.
// Painters capture nothing and work from their three arguments alone; a plain function with the
// same signature, such as paintListBoard, fits as well.
const QMap<QString, PictogramPaintFn> &table()
{
    // Built on the first call and kept until the program ends, so references to it stay valid;
    // C++11 makes this first initialisation thread-safe.
    static const QMap<QString, PictogramPaintFn> glyphs {
        {QStringLiteral("eye"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                QPainterPath almond;
                almond.moveTo(6, 50);
                // A quadratic curve reaches only halfway to its control point: the upper lid peaks
                // at y 27, not 4. With a stroke of 8 its inner edge is at y 31, which leaves 4
                // units above the pupil's top at y 35.
                almond.quadTo(50, 4, 94, 50);
                almond.quadTo(50, 96, 6, 50);
                strokePath(p, r, c, almond, 8);
                fillPath(p, r, c, circle(50, 50, 15));
            }},
        {QStringLiteral("pencil"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                // Filling closes the outline by itself. The lower left edge of this body and the
                // facing edge of the tip both run at 45 degrees, about 7 units apart, which makes
                // the gap between wood and point.
                fillPath(p, r, c, polyline({{66, 10}, {90, 34}, {40, 84}, {16, 60}}));
                fillPath(p, r, c, polyline({{12, 66}, {34, 88}, {6, 94}}));
            }},
        {QStringLiteral("copy"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                strokePath(p, r, c, rounded(34, 8, 56, 62, 8), 8);
                // The solid front sheet covers the lower left part of the outlined one in the same
                // colour, so just the upper right of the back sheet stays visible.
                fillPath(p, r, c, rounded(10, 30, 56, 62, 8));
            }},
        {QStringLiteral("calendar"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                strokePath(p, r, c, rounded(10, 18, 80, 74, 8), 8);
                fillPath(p, r, c, rounded(10, 18, 80, 20, 6));
                // The rings run down into the solid header bar, where they merge with it; what
                // shows is the part that stands out above the frame.
                QPainterPath rings = line(30, 6, 30, 26);
                rings.addPath(line(70, 6, 70, 26));
                strokePath(p, r, c, rings, 9);
                QPainterPath days;
                for (const qreal x : {24.0, 44.0, 64.0})
                    for (const qreal y : {50.0, 68.0})
                        days.addRect(QRectF(x, y, 12, 10));
                fillPath(p, r, c, days);
            }},
        {QStringLiteral("book"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                fillPath(p, r, c, polyline({{6, 20}, {46, 28}, {46, 88}, {6, 80}}));
                fillPath(p, r, c, polyline({{54, 28}, {94, 20}, {94, 80}, {54, 88}}));
            }},
        {QStringLiteral("help"),
            [](QPainter &p, const QRectF &r, const QColor &c) { badge(p, r, c, questionMark()); }},
        {QStringLiteral("info"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                badge(p, r, c, circle(50, 26, 7).united(outline(line(50, 44, 50, 76), 12)));
            }},
        {QStringLiteral("warning"),
            [](QPainter &p, const QRectF &r, const QColor &c) { badge(p, r, c, exclamationMark()); }},
        {QStringLiteral("success"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                badge(p, r, c, outline(polyline({{26, 52}, {43, 69}, {74, 36}}), 11));
            }},
        {QStringLiteral("empty"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                // An empty tray.
                QPainterPath tray = polyline({{8, 56}, {26, 22}, {74, 22}, {92, 56}, {92, 84}, {8, 84}});
                // Stroking draws no edge that is not in the path, so the left side from (8, 84) up
                // to (8, 56) appears only because the subpath is closed.
                tray.closeSubpath();
                strokePath(p, r, c, tray, 6);
                // The rim starts and ends on the tray's corners at y 56 and dips to y 66 in
                // between; move both paths together.
                strokePath(p, r, c, polyline({{8, 56}, {34, 56}, {40, 66}, {60, 66}, {66, 56}, {92, 56}}), 6);
            }},
        {QStringLiteral("ledger"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                strokePath(p, r, c, rounded(18, 8, 66, 84, 8), 7);
                QPainterPath lines = line(32, 8, 32, 92);
                lines.addPath(line(44, 30, 72, 30));
                lines.addPath(line(44, 48, 72, 48));
                lines.addPath(line(44, 66, 62, 66));
                strokePath(p, r, c, lines, 7);
            }},
        {QStringLiteral("switch-on"),
            [](QPainter &p, const QRectF &r, const QColor &c) { paintSwitch(p, r, c, true); }},
        {QStringLiteral("switch-off"),
            [](QPainter &p, const QRectF &r, const QColor &c) { paintSwitch(p, r, c, false); }},
        {QStringLiteral("list-board"), paintListBoard},
        {QStringLiteral("project"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                // A checklist cut out of a rounded square.
                QPainterPath marks;
                for (const qreal y : {30.0, 50.0, 70.0}) {
                    // The box is 10 high and starts at y - 5, which centres it on its line: for y
                    // 30 it spans 25 to 35.
                    marks.addPath(rounded(22, y - 5, 10, 10, 2));
                    marks.addPath(outline(line(42, y, 78, y), 8));
                }
                fillPath(p, r, c, rounded(4, 4, 92, 92, 18).subtracted(marks));
            }},
        {QStringLiteral("subproject"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                // A small tree cut out of a rounded square.
                QPainterPath tree = rounded(20, 18, 26, 16, 3);
                // The trunk leaves the root box at its lower edge (18 + 16 = 34). Its bend at y 74
                // and the branch at y 52 are the middles of the two child boxes, 66 to 82 and 44
                // to 60, so moving a box means moving its line.
                tree.addPath(outline(polyline({{32, 34}, {32, 74}, {52, 74}}), 7));
                tree.addPath(outline(line(32, 52, 52, 52), 7));
                tree.addPath(rounded(52, 44, 28, 16, 3));
                tree.addPath(rounded(52, 66, 28, 16, 3));
                fillPath(p, r, c, rounded(4, 4, 92, 92, 18).subtracted(tree));
            }},
        {QStringLiteral("company"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                QPainterPath windows;
                for (const qreal x : {34.0, 54.0})
                    for (const qreal y : {20.0, 36.0, 52.0})
                        windows.addRect(QRectF(x, y, 10, 9));
                // The door ends at y 96, the common ground line of the tower and both wings, so
                // the cut is open at the bottom. Door and window columns are centred on x 49, the
                // middle of the tower.
                windows.addRect(QRectF(42, 72, 14, 24));
                QPainterPath building = rounded(26, 6, 46, 90, 4);
                building.addPath(rounded(74, 40, 20, 56, 3));
                building.addPath(rounded(6, 52, 18, 44, 3));
                building.setFillRule(Qt::WindingFill);
                fillPath(p, r, c, building.simplified().subtracted(windows));
            }},
        {QStringLiteral("shop"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                fillPath(p, r, c, polyline({{12, 34}, {88, 34}, {80, 92}, {20, 92}}));
                QPainterPath handle;
                handle.moveTo(34, 40);
                // The handle peaks at y 14.5, and its ends at y 40 lie inside the bag, whose top
                // is at y 34, so the stroke ends are hidden.
                handle.cubicTo(34, 6, 66, 6, 66, 40);
                strokePath(p, r, c, handle, 8);
            }},
        {QStringLiteral("console"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                // Three sliders.
                QPainterPath rails = line(24, 10, 24, 90);
                rails.addPath(line(50, 10, 50, 90));
                rails.addPath(line(76, 10, 76, 90));
                strokePath(p, r, c, rails, 7);
                QPainterPath knobs = circle(24, 64, 12);
                knobs.addPath(circle(50, 32, 12));
                knobs.addPath(circle(76, 56, 12));
                fillPath(p, r, c, knobs);
            }},
        {QStringLiteral("refresh"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                QPainterPath arc;
                // Qt counts arc angles counter-clockwise from three o'clock. Without this move
                // arcTo() would first draw a line from the path's current position to the start of
                // the arc.
                arc.arcMoveTo(QRectF(14, 14, 72, 72), 60);
                // The arc begins at about (68, 19), under the arrowhead, and runs
                // counter-clockwise to 340 degrees, which leaves an opening of 80 degrees at the
                // right. Seen from its far end it leads clockwise into the head.
                arc.arcTo(QRectF(14, 14, 72, 72), 60, 280);
                strokePath(p, r, c, arc, 9);
                fillPath(p, r, c, polyline({{60, 4}, {84, 20}, {58, 34}}));
            }},
        {QStringLiteral("undo"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                QPainterPath back;
                back.moveTo(24, 40);
                back.lineTo(62, 40);
                back.cubicTo(96, 40, 96, 86, 62, 86);
                back.lineTo(36, 86);
                strokePath(p, r, c, back, 9);
                // The head's tip at (20, 40) lies just beyond the start of the line at x 24, so
                // the line runs into the tip.
                strokePath(p, r, c, polyline({{40, 20}, {20, 40}, {40, 60}}), 9);
            }},
        {QStringLiteral("lock"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                QPainterPath shackle;
                shackle.moveTo(30, 46);
                shackle.lineTo(30, 32);
                shackle.cubicTo(30, 4, 70, 4, 70, 32);
                // Both legs go down to y 46, 2 units into the body that starts at y 44, so no seam
                // shows between them.
                shackle.lineTo(70, 46);
                strokePath(p, r, c, shackle, 9);
                fillPath(p, r, c, lockBody());
            }},
        {QStringLiteral("unlock"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                QPainterPath shackle;
                shackle.moveTo(30, 46);
                shackle.lineTo(30, 30);
                // The right side ends at y 24, 20 units above the body, while the left leg still
                // reaches into it; that difference is what makes the lock look open.
                shackle.cubicTo(30, 2, 70, 2, 70, 24);
                strokePath(p, r, c, shackle, 9);
                fillPath(p, r, c, lockBody());
            }},
        {QStringLiteral("key"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                // The ring's right edge is at 30 + 16 = 46, exactly where the shaft begins.
                strokePath(p, r, c, circle(30, 50, 16), 9);
                strokePath(p, r, c, polyline({{46, 50}, {92, 50}, {92, 66}}), 9);
                strokePath(p, r, c, line(74, 50, 74, 64), 9);
            }},
        {QStringLiteral("link"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                // QTransform applies the last call to the points first: the centre moves to the
                // origin, the turn happens there, and the first call moves it back. In another
                // order the shape would swing out of the icon.
                QTransform turn;
                turn.translate(50, 50);
                turn.rotate(-45);
                turn.translate(-50, -50);
                // The rings span x 8 to 58 and 42 to 92, so they overlap by 16 units. They are
                // stroked, so the overlap shows as crossing lines and not as a hole.
                QPainterPath rings = rounded(8, 36, 50, 28, 14);
                rings.addPath(rounded(42, 36, 50, 28, 14));
                strokePath(p, r, c, turn.map(rings), 8);
            }},
        {QStringLiteral("upload"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                strokePath(p, r, c, arrow(70, 10), 9);
                strokePath(p, r, c, polyline({{12, 66}, {12, 90}, {88, 90}, {88, 66}}), 9);
            }},
        {QStringLiteral("download"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                strokePath(p, r, c, arrow(10, 70), 9);
                strokePath(p, r, c, polyline({{12, 66}, {12, 90}, {88, 90}, {88, 66}}), 9);
            }},
        {QStringLiteral("share"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                // The box is left open between (44, 20) and (80, 56), and the arrow passes out
                // through that corner.
                strokePath(p, r, c, polyline({{44, 20}, {12, 20}, {12, 88}, {80, 88}, {80, 56}}), 8);
                strokePath(p, r, c, line(42, 58, 88, 12), 8);
                strokePath(p, r, c, polyline({{58, 12}, {88, 12}, {88, 42}}), 8);
            }},
        {QStringLiteral("cloud"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                QPainterPath cloud = circle(34, 58, 20);
                cloud.addPath(circle(56, 44, 26));
                cloud.addPath(circle(76, 62, 16));
                cloud.addPath(rounded(14, 58, 78, 20, 10));
                // With the default odd-even rule the places where two puffs overlap would become
                // holes. The winding rule has to be set before simplified(), which uses it to
                // merge the pieces into one area.
                cloud.setFillRule(Qt::WindingFill);
                fillPath(p, r, c, cloud.simplified());
            }},
        {QStringLiteral("clock"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                strokePath(p, r, c, circle(50, 50, 40), 8);
                strokePath(p, r, c, polyline({{50, 26}, {50, 52}, {68, 62}}), 8);
            }},
        {QStringLiteral("male"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                strokePath(p, r, c, circle(40, 60, 26), 9);
                // The shaft starts on the circle: 45 degrees up from (40, 60) at radius 26 is
                // about (58.4, 41.6).
                strokePath(p, r, c, line(59, 41, 88, 12), 9);
                strokePath(p, r, c, polyline({{62, 12}, {88, 12}, {88, 38}}), 9);
            }},
        {QStringLiteral("female"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                strokePath(p, r, c, circle(50, 36, 26), 9);
                // The cross begins at y 62, the lowest point of the circle (36 + 26).
                QPainterPath cross = line(50, 62, 50, 94);
                cross.addPath(line(34, 80, 66, 80));
                strokePath(p, r, c, cross, 9);
            }},
        {QStringLiteral("briefcase"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                strokePath(p, r, c, rounded(34, 12, 32, 20, 5), 8);
                // The strip is as wide as the case and has square corners, so it cuts right
                // through and leaves two separate halves.
                fillPath(p, r, c, rounded(8, 28, 84, 62, 9).subtracted(rounded(8, 52, 84, 5, 0)));
            }},
        {QStringLiteral("device"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                strokePath(p, r, c, rounded(8, 12, 84, 56, 6), 8);
                // The post begins on the screen's lower edge (12 + 56 = 68) and ends at y 86,
                // inside the foot, whose stroke covers y 84 to 92.
                QPainterPath stand = line(50, 68, 50, 86);
                stand.addPath(line(28, 88, 72, 88));
                strokePath(p, r, c, stand, 8);
            }},
        {QStringLiteral("crown"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                fillPath(
                    p, r, c, polyline({{8, 28}, {30, 52}, {50, 16}, {70, 52}, {92, 28}, {84, 78}, {16, 78}}));
                // The band starts 4 units below the points' lower edge at y 78, which leaves a
                // clear line between them.
                fillPath(p, r, c, rounded(16, 82, 68, 10, 3));
            }},
        {QStringLiteral("shield"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                QPainterPath shield;
                shield.moveTo(50, 6);
                shield.lineTo(88, 20);
                shield.lineTo(88, 48);
                shield.cubicTo(88, 72, 70, 88, 50, 96);
                shield.cubicTo(30, 88, 12, 72, 12, 48);
                shield.lineTo(12, 20);
                shield.closeSubpath();
                fillPath(p, r, c, shield.subtracted(outline(polyline({{32, 50}, {46, 64}, {70, 38}}), 9)));
            }},
        {QStringLiteral("flag"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                strokePath(p, r, c, line(20, 8, 20, 94), 8);
                // The cloth starts at x 24, the right edge of the pole (20 plus half of its stroke
                // of 8).
                fillPath(p, r, c, polyline({{24, 10}, {86, 10}, {72, 32}, {86, 54}, {24, 54}}));
            }},
        {QStringLiteral("coins"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                QPainterPath stack;
                for (const qreal y : {22.0, 42.0, 62.0})
                    stack.addEllipse(QRectF(12, y, 76, 24));
                strokePath(p, r, c, stack, 7);
            }},
        {QStringLiteral("car"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                QPainterPath body = rounded(6, 44, 88, 30, 8);
                // The cabin reaches 2 units into the body. Its points run clockwise like those of
                // the rounded rectangle; in the opposite direction the windings would cancel and
                // open a slit where the two overlap.
                body.addPath(polyline({{22, 46}, {32, 22}, {68, 22}, {78, 46}}));
                body.setFillRule(Qt::WindingFill);
                const QPainterPath wheels = circle(28, 76, 11).united(circle(72, 76, 11));
                fillPath(p, r, c, body.simplified().subtracted(wheels.united(rounded(36, 28, 28, 14, 3))));
                // Discs of radius 7 go into the cuts of radius 11, which leaves a clear ring of 4
                // units around each wheel.
                fillPath(p, r, c, circle(28, 76, 7).united(circle(72, 76, 7)));
            }},
        {QStringLiteral("bed"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                fillPath(p, r, c, rounded(6, 16, 10, 74, 3));
                fillPath(p, r, c, rounded(6, 58, 88, 16, 3));
                fillPath(p, r, c, rounded(84, 58, 10, 32, 3));
                fillPath(p, r, c, circle(32, 46, 10));
                // Pillow and blanket both end at y 56, 2 units above the bed's frame at y 58.
                fillPath(p, r, c, rounded(46, 38, 48, 18, 8));
            }},
        {QStringLiteral("music"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                strokePath(p, r, c, polyline({{36, 76}, {36, 14}, {84, 6}, {84, 66}}), 8);
                fillPath(p, r, c, circle(24, 78, 14).united(circle(72, 68, 14)));
            }},
        {QStringLiteral("cup"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                fillPath(p, r, c, rounded(10, 34, 62, 50, 12));
                // The left part of this loop lies under the cup's wall, which ends at x 72, so it
                // reads as a handle.
                strokePath(p, r, c, rounded(64, 44, 24, 24, 12), 8);
                QPainterPath steam;
                for (const qreal x : {28.0, 46.0}) {
                    steam.moveTo(x, 24);
                    // Control points on opposite sides of x give each wisp its S-shape.
                    steam.cubicTo(x - 6, 16, x + 6, 12, x, 4);
                }
                strokePath(p, r, c, steam, 6);
            }},
        {QStringLiteral("grid"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                QPainterPath tiles;
                for (const qreal x : {8.0, 54.0})
                    for (const qreal y : {8.0, 54.0})
                        tiles.addPath(rounded(x, y, 38, 38, 8));
                // Tiles of 38 at 8 and 54 leave 8 units between them and 8 at each edge.
                fillPath(p, r, c, tiles);
            }},
        {QStringLiteral("image-broken"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                strokePath(p, r, c, rounded(8, 16, 84, 68, 6), 6);
                fillPath(p, r, c, polyline({{14, 78}, {40, 48}, {56, 66}, {68, 54}, {86, 78}}));
                fillPath(p, r, c, circle(70, 34, 7));
                strokePath(p, r, c, line(12, 88, 88, 12), 6);
            }},
        {QStringLiteral("tri-up"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                fillPath(p, r, c, polyline({{12, 74}, {50, 26}, {88, 74}}));
            }},
        {QStringLiteral("tri-down"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                fillPath(p, r, c, polyline({{12, 26}, {50, 74}, {88, 26}}));
            }},
        {QStringLiteral("tri-right"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                // The triangle spans x 30 to 78, so it sits 4 units right of the centre, while the
                // up and down triangles are centred.
                fillPath(p, r, c, polyline({{30, 12}, {78, 50}, {30, 88}}));
            }},
        {QStringLiteral("user-plus"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                fillPath(p, r, c, person(38, 0.9));
                QPainterPath plus = line(80, 18, 80, 50);
                plus.addPath(line(64, 34, 96, 34));
                strokePath(p, r, c, plus, 8);
            }},
        {QStringLiteral("pulse"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                badge(p, r, c,
                    outline(polyline({{14, 52}, {32, 52}, {42, 30}, {56, 72}, {66, 48}, {86, 48}}), 8));
            }},
        {QStringLiteral("mic"),
            [](QPainter &p, const QRectF &r, const QColor &c) { fillPath(p, r, c, microphone()); }},
        {QStringLiteral("mic-off"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                // The order matters: the wide band is cut first and the bar is added afterwards.
                // The other way round, the cut would remove the bar as well.
                fillPath(p, r, c, microphone().subtracted(outline(line(14, 14, 86, 86), 17)).united(slash()));
            }},
        {QStringLiteral("camera"),
            [](QPainter &p, const QRectF &r, const QColor &c) { fillPath(p, r, c, camera()); }},
        {QStringLiteral("camera-off"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                fillPath(p, r, c, camera().subtracted(outline(line(14, 14, 86, 86), 17)).united(slash()));
            }},
        {QStringLiteral("handset"),
            [](QPainter &p, const QRectF &r, const QColor &c) { fillPath(p, r, c, handset()); }},
        {QStringLiteral("hangup"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                // The handset laid down, as when a call ends.
                QTransform turn;
                turn.translate(50, 50);
                // Positive angles turn clockwise, since y grows downwards. The two moves around it
                // keep the turn about the centre of the grid.
                turn.rotate(135);
                turn.translate(-50, -50);
                fillPath(p, r, c, turn.map(handset()));
            }},
        {QStringLiteral("gear"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                QPainterPath teeth;
                for (int i = 0; i < 8; ++i) {
                    QTransform turn;
                    turn.translate(50, 50);
                    // Eight teeth at steps of 45 degrees close the full circle; each is the top
                    // tooth turned about the centre.
                    turn.rotate(45 * i);
                    turn.translate(-50, -50);
                    teeth.addPath(turn.map(rounded(42, 4, 16, 20, 3)));
                }
                teeth.addPath(circle(50, 50, 32));
                // The teeth reach down to y 24 and the disc starts at y 18, so they overlap by 6
                // units, which the odd-even rule would leave empty. The hole is subtracted after
                // the merge, because a further circle added under the winding rule would just be
                // filled.
                teeth.setFillRule(Qt::WindingFill);
                fillPath(p, r, c, teeth.simplified().subtracted(circle(50, 50, 13)));
            }},
        {QStringLiteral("rotate"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                QPainterPath arc;
                arc.arcMoveTo(QRectF(16, 16, 68, 68), 90);
                // A negative sweep runs clockwise: from the top at (50, 16) through right and
                // bottom to the left at (16, 50). The upper left quarter stays open.
                arc.arcTo(QRectF(16, 16, 68, 68), 90, -270);
                strokePath(p, r, c, arc, 9);
                fillPath(p, r, c, polyline({{50, 2}, {72, 16}, {50, 32}}));
            }},
        {QStringLiteral("record"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                strokePath(p, r, c, circle(50, 50, 40), 8);
                fillPath(p, r, c, circle(50, 50, 22));
            }},
        {QStringLiteral("stop-square"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                fillPath(p, r, c, rounded(18, 18, 64, 64, 8));
            }},
        {QStringLiteral("swap"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                QPainterPath arrows = polyline({{14, 34}, {86, 34}});
                arrows.addPath(polyline({{66, 14}, {86, 34}, {66, 54}}));
                // The lower arrow is the upper one turned by 180 degrees, each point (x, y)
                // becoming (100 - x, 100 - y); change both together to keep the symmetry.
                arrows.addPath(polyline({{86, 66}, {14, 66}}));
                arrows.addPath(polyline({{34, 46}, {14, 66}, {34, 86}}));
                strokePath(p, r, c, arrows, 8);
            }},
        {QStringLiteral("checkbox-off"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                // Half the stroke lies outside the path, so the box covers 4 to 96, the same
                // bounds as the filled "checkbox-on", and swapping the two does not change the
                // size.
                strokePath(p, r, c, rounded(8, 8, 84, 84, 14), 8);
            }},
        {QStringLiteral("checkbox-on"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                fillPath(p, r, c,
                    rounded(4, 4, 92, 92, 16)
                        .subtracted(outline(polyline({{26, 52}, {43, 69}, {74, 34}}), 12)));
            }},
        {QStringLiteral("ring"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                strokePath(p, r, c, circle(50, 50, 42), 9);
            }},
        {QStringLiteral("radio-on"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                // The same circle and stroke as in "ring", so the two glyphs line up. The ring's
                // inner edge is at 37.5, which leaves 15.5 units clear around the dot.
                strokePath(p, r, c, circle(50, 50, 42), 9);
                fillPath(p, r, c, circle(50, 50, 22));
            }},
        {QStringLiteral("archive"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                fillPath(p, r, c, rounded(6, 14, 88, 20, 4));
                // The box starts 4 units below the lid, which ends at y 34, so the two read as
                // separate parts.
                fillPath(p, r, c, rounded(12, 38, 76, 50, 4).subtracted(outline(line(38, 54, 62, 54), 8)));
            }},
        {QStringLiteral("phone"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                fillPath(p, r, c, rounded(24, 4, 52, 92, 10).subtracted(rounded(31, 14, 38, 62, 3)));
                fillPath(p, r, c, rounded(24, 4, 52, 92, 10).intersected(circle(50, 86, 5)));
            }},
        {QStringLiteral("play-circle"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                // The triangle reaches further right than left of the centre on purpose of
                // balance: the mean of its corners, (38 + 38 + 74) / 3, is 50.
                badge(p, r, c, polyline({{38, 26}, {74, 50}, {38, 74}}));
            }},
        {QStringLiteral("logo"),
            [](QPainter &p, const QRectF &r, const QColor &c) {
                // The product's mark: a rounded square with an open corner.
                const qreal radius = qMin(r.width(), r.height()) * 0.25;
                QPainterPath square;
                // The square is built from r itself, so it fills the whole rectangle even when
                // that is not square.
                square.addRoundedRect(r, radius, radius);
                const qreal u = qMin(r.width(), r.height()) / 100.0;
                // One unit is a hundredth of the shorter side and o is the corner of a centred
                // square of 100 units, so the mark keeps its proportions. For 200 by 100 at the
                // origin, u is 1, o is (50, 0) and the mark's first corner lands at (80, 22).
                const QPointF o = r.center() - QPointF(50 * u, 50 * u);
                QPainterPath mark;
                mark.addPolygon(QPolygonF({o + QPointF(30 * u, 22 * u), o + QPointF(44 * u, 22 * u),
                    o + QPointF(44 * u, 64 * u), o + QPointF(72 * u, 64 * u), o + QPointF(72 * u, 78 * u),
                    o + QPointF(30 * u, 78 * u)}));
                mark.addEllipse(o + QPointF(66 * u, 32 * u), 8 * u, 8 * u);
                p.setPen(Qt::NoPen);
                p.setBrush(c);
                // The mark is cut out, not painted, so the background shows through it as in the
                // badges.
                p.drawPath(square.subtracted(mark));
            }},
    };
    return glyphs;
}

} // namespace

// The map is handed out by const reference: callers share the one instance and cannot add or
// replace glyphs through it.
const QMap<QString, PictogramPaintFn> &pictogramGlyphs()
{
    return table();
}
