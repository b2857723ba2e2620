// imart: paints the messaging pictures of the client (see CMakeLists.txt).
//   imart <source root>
// writes resources/res/{emoji,stickers,faces/default,icons}/ and the
// pictures of resources/skins/session/, and resources/res/emoji.xml.
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <functional>

namespace {

// Set once by main before the first picture is saved; out() puts it in front of each path.
QString g_root;

// Returns the full path and creates its missing folders on the way, so callers can write to a new
// tree. A folder that already exists is no error.
QString out(const QString &relative)
{
    const QString path = g_root + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).path());
    return path;
}

using Paint = std::function<void(QPainter &, const QRectF &)>;

// Gives the painter function a transparent canvas whose rectangle starts at (0, 0). Each picture
// has its own QPainter, so pens, brushes and transforms do not carry over from one picture to the
// next.
void save(const QString &relative, const QSize &size, const Paint &paint)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill they would show around the shapes.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    paint(p, QRectF(QPointF(0, 0), QSizeF(size)));
    // Painting has to be finished before the image is written.
    p.end();
    image.save(out(relative), "PNG");
}

// The size is cut to whole pixels: 18 * 0.62 = 11.16 gives 11.
QFont font(qreal pixels, bool bold = true)
{
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPixelSize(int(pixels));
    f.setBold(bold);
    return f;
}

// ---- faces: 64 x 64, a yellow round face and its features ----

void faceBase(QPainter &p, const QRectF &r, const QColor &top = QColor(0xff, 0xdd, 0x55),
    const QColor &bottom = QColor(0xf5, 0xb3, 0x00))
{
    // Goes before the features of a face, since the filled disc would cover them. In a 64 x 64
    // picture the disc spans 3 to 61, and its 2-pixel outline reaches from 2 to 62.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(QColor(0xc9, 0x8a, 0x00), 2));
    p.setBrush(g);
    p.drawEllipse(r.adjusted(3, 3, -3, -3));
}

// The eyes sit 9 pixels either side of the face's middle at x = 32. The size is the full width,
// and the height is 1.3 times that: 6 gives eyes 6 wide and 7.8 high. The pen is left off and the
// brush brown for whatever is drawn next.
void dotEyes(QPainter &p, qreal y = 25, qreal size = 6)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5a, 0x3a, 0x10));
    p.drawEllipse(QPointF(23, y), size / 2, size * 0.65);
    p.drawEllipse(QPointF(41, y), size / 2, size * 0.65);
}

// Draws the line of a path without its inside. It leaves its own pen and an empty brush on the
// painter, so a filled shape drawn afterwards must set both again.
void stroke(
    QPainter &p, const QPainterPath &path, qreal width = 3, const QColor &c = QColor(0x5a, 0x3a, 0x10))
{
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // With a brush set, drawPath would fill an open curve as if its ends were joined.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// Angles are in whole degrees, counter-clockwise from three o'clock. Starting at 200 for 140
// degrees passes through the bottom and gives a smile; starting at 20 for 140 passes through the
// top and gives a frown or an arched eye.
QPainterPath arc(qreal x, qreal y, qreal w, qreal h, qreal start, qreal span)
{
    QPainterPath path;
    // Moves to the start of the curve first; otherwise arcTo would draw a line to it from (0, 0).
    path.arcMoveTo(x, y, w, h, start);
    path.arcTo(x, y, w, h, start, span);
    return path;
}

// The curve belongs to an ellipse centred on (32, 36), so the mouth is lowest at y = 46.
void smile(QPainter &p)
{
    stroke(p, arc(20, 26, 24, 20, 200, 140));
}

void cheeks(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 120, 120, 150));
    p.drawEllipse(QPointF(16, 38), 5, 3.5);
    p.drawEllipse(QPointF(48, 38), 5, 3.5);
}

// The point is the middle of the drop's height, not its tip: at (18, 36) with size 5 it runs from
// y = 31 down to 41. The control points only pull the curve, so it reaches about 0.64 of the size
// to each side.
void drop(QPainter &p, const QPointF &at, qreal size, const QColor &c = QColor(0x4f, 0xa8, 0xf5))
{
    QPainterPath path;
    path.moveTo(at.x(), at.y() - size);
    path.cubicTo(at.x() + size, at.y(), at.x() + size * 0.7, at.y() + size, at.x(), at.y() + size);
    path.cubicTo(at.x() - size * 0.7, at.y() + size, at.x() - size, at.y(), at.x(), at.y() - size);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
}

void badge(QPainter &p, const QRectF &r, const QColor &c, const QString &text)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // In a 64 x 64 picture the plate is 56 x 44, leaving 4 pixels at the sides and 10 above and
    // below.
    p.drawRoundedRect(r.adjusted(4, 10, -4, -10), 10, 10);
    p.setPen(Qt::white);
    // A single character gets the large font; two have to share the width and get 17 pixels.
    p.setFont(font(text.size() > 1 ? 17 : 26));
    p.drawText(r.adjusted(4, 10, -4, -10), Qt::AlignCenter, text);
}

// Goes from the bottom point up the left lobe to the notch and back down the mirrored right one.
// In the rectangle (6, 8, 52, 50) the point is at y = 55.5 and the notch at y = 22. The outer
// control points lie a tenth of the width outside the rectangle, yet the curve stays inside it.
QPainterPath heart(const QRectF &r)
{
    QPainterPath path;
    const qreal x = r.x();
    const qreal y = r.y();
    const qreal w = r.width();
    const qreal h = r.height();
    path.moveTo(x + w / 2, y + h * 0.95);
    path.cubicTo(x - w * 0.1, y + h * 0.55, x + w * 0.05, y + h * 0.02, x + w / 2, y + h * 0.28);
    path.cubicTo(x + w * 0.95, y + h * 0.02, x + w * 1.1, y + h * 0.55, x + w / 2, y + h * 0.95);
    return path;
}

// One entry serves both outputs: main paints the picture from it and writeCatalogue lists it,
// which keeps pictures and catalogue in step.
struct Face
{
    // Written into the XML attribute without escaping, so it must not contain quotes, ampersands
    // or angle brackets.
    QString tag;
    // A bare file name: main puts the emoji folder in front, while the catalogue lists it as it
    // is.
    QString file;
    Paint paint;
};

// The order here is the order of the items in the catalogue. Coordinates are fixed for a 64 x 64
// canvas, the size main passes to save; another size there would not scale the drawings.
QList<Face> faces()
{
    return {
        {"[微笑]", "smile.png",
            [](QPainter &p, const QRectF &r) {
                faceBase(p, r);
                dotEyes(p);
                smile(p);
            }},
        {"[大笑]", "laugh.png",
            [](QPainter &p, const QRectF &r) {
                faceBase(p, r);
                // Both arcs are centred on x = 23 and x = 41, the places dotEyes uses, so the eyes
                // of different faces line up.
                stroke(p, arc(17, 21, 12, 10, 20, 140));
                stroke(p, arc(35, 21, 12, 10, 20, 140));
                QPainterPath mouth;
                mouth.moveTo(18, 35);
                mouth.lineTo(46, 35);
                // The negative span runs clockwise from the right end through the bottom, so the
                // mouth hangs below its straight upper edge, down to y = 49.
                mouth.arcTo(18, 23, 28, 26, 0, -180);
                p.setPen(QPen(QColor(0x5a, 0x3a, 0x10), 2));
                p.setBrush(QColor(0xb2, 0x32, 0x2a));
                p.drawPath(mouth);
            }},
        {"[哭]", "cry.png",
            [](QPainter &p, const QRectF &r) {
                faceBase(p, r);
                stroke(p, arc(17, 22, 12, 8, 200, 140));
                stroke(p, arc(35, 22, 12, 8, 200, 140));
                // The same angles as an arched eye: the curve bends upwards in the middle, which
                // turns the mouth down.
                stroke(p, arc(22, 40, 20, 14, 20, 140));
                drop(p, QPointF(18, 36), 5);
                drop(p, QPointF(46, 36), 5);
            }},
        {"[生气]", "angry.png",
            [](QPainter &p, const QRectF &r) {
                faceBase(p, r, QColor(0xff, 0x9a, 0x6a), QColor(0xe8, 0x4a, 0x2a));
                QPainterPath brows;
                brows.moveTo(16, 18);
                brows.lineTo(28, 23);
                // A second moveTo starts a separate line, so one stroke call draws both brows
                // without joining them. Their inner ends are 5 pixels lower than the outer ones.
                brows.moveTo(48, 18);
                brows.lineTo(36, 23);
                stroke(p, brows);
                // Moved down from the default 25 to leave room under the brows.
                dotEyes(p, 28, 5);
                stroke(p, arc(22, 40, 20, 14, 20, 140));
            }},
        {"[惊讶]", "surprised.png",
            [](QPainter &p, const QRectF &r) {
                faceBase(p, r);
                p.setPen(QPen(QColor(0x5a, 0x3a, 0x10), 2));
                p.setBrush(Qt::white);
                p.drawEllipse(QPointF(23, 25), 6, 7);
                p.drawEllipse(QPointF(41, 25), 6, 7);
                // Comes after the white of the eyes, which would cover the pupils. It also turns
                // the pen off, so the mouth below has no outline.
                dotEyes(p, 26, 4);
                p.setBrush(QColor(0x8a, 0x2a, 0x20));
                p.drawEllipse(QPointF(32, 44), 5, 7);
            }},
        {"[害羞]", "shy.png",
            [](QPainter &p, const QRectF &r) {
                faceBase(p, r);
                stroke(p, arc(17, 22, 12, 8, 200, 140));
                stroke(p, arc(35, 22, 12, 8, 200, 140));
                cheeks(p);
                stroke(p, arc(26, 36, 12, 8, 200, 140));
            }},
        {"[眨眼]", "wink.png",
            [](QPainter &p, const QRectF &r) {
                faceBase(p, r);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0x5a, 0x3a, 0x10));
                // Drawn by hand because dotEyes paints both eyes, and the right one is the closed
                // arc below.
                p.drawEllipse(QPointF(23, 25), 3, 4);
                stroke(p, arc(35, 20, 12, 10, 200, 140));
                smile(p);
            }},
        {"[酷]", "cool.png",
            [](QPainter &p, const QRectF &r) {
                faceBase(p, r);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0x22, 0x22, 0x2a));
                p.drawRoundedRect(QRectF(12, 19, 18, 12), 4, 4);
                p.drawRoundedRect(QRectF(34, 19, 18, 12), 4, 4);
                // The lenses end at x = 30 and start again at 34. The bridge runs from 28 to 36
                // and overlaps both, so no gap shows.
                p.drawRect(QRectF(28, 21, 8, 3));
                stroke(p, arc(22, 32, 22, 14, 210, 120));
            }},
        {"[流汗]", "sweat.png",
            [](QPainter &p, const QRectF &r) {
                faceBase(p, r);
                dotEyes(p);
                stroke(p, arc(24, 38, 16, 6, 0, 180));
                drop(p, QPointF(50, 16), 6);
            }},
        {"[睡觉]", "sleep.png",
            [](QPainter &p, const QRectF &r) {
                faceBase(p, r);
                QPainterPath eyes;
                eyes.moveTo(17, 27);
                eyes.lineTo(29, 27);
                eyes.moveTo(35, 27);
                eyes.lineTo(47, 27);
                stroke(p, eyes);
                p.setPen(QPen(QColor(0x5a, 0x3a, 0x10), 2));
                p.setBrush(QColor(0x8a, 0x2a, 0x20));
                p.drawEllipse(QPointF(32, 43), 4, 3);
                p.setPen(QColor(0x40, 0x9c, 0xf2));
                p.setFont(font(16));
                // Drawn last, because the letter's box overlaps the edge of the face.
                p.drawText(QRectF(40, 0, 24, 20), Qt::AlignCenter, QStringLiteral("Z"));
            }},
        {"[疑问]", "question.png",
            [](QPainter &p, const QRectF &r) {
                faceBase(p, r);
                dotEyes(p);
                QPainterPath mouth;
                mouth.moveTo(24, 43);
                mouth.lineTo(40, 41);
                stroke(p, mouth);
                p.setPen(QColor(0x40, 0x9c, 0xf2));
                p.setFont(font(22));
                p.drawText(QRectF(42, 0, 22, 26), Qt::AlignCenter, QStringLiteral("?"));
            }},
        {"[再见]", "bye.png",
            [](QPainter &p, const QRectF &r) {
                faceBase(p, r);
                dotEyes(p);
                smile(p);
                // From -60 over 120 degrees is the right-hand side of an ellipse, so the two arcs
                // look like movement beside the face. addPath keeps the second as a line of its
                // own.
                QPainterPath waves = arc(46, 36, 14, 18, -60, 120);
                waves.addPath(arc(50, 32, 14, 26, -60, 120));
                stroke(p, waves, 2, QColor(0x40, 0x9c, 0xf2));
            }},
        {"[爱心]", "heart.png",
            [](QPainter &p, const QRectF &) {
                p.setPen(QPen(QColor(0xb0, 0x1c, 0x2e), 2));
                p.setBrush(QColor(0xf0, 0x3a, 0x4f));
                p.drawPath(heart(QRectF(6, 8, 52, 50)));
            }},
        {"[赞]", "good.png",
            [](QPainter &p, const QRectF &r) { badge(p, r, QColor(0x40, 0x9c, 0xf2), "赞"); }},
        {"[OK]", "ok.png", [](QPainter &p, const QRectF &r) { badge(p, r, QColor(0x67, 0xc2, 0x3a), "OK"); }},
        {"[鼓掌]", "clap.png",
            [](QPainter &p, const QRectF &r) { badge(p, r, QColor(0xe6, 0xa2, 0x3c), "鼓掌"); }},
        {"[加油]", "cheer.png",
            [](QPainter &p, const QRectF &r) { badge(p, r, QColor(0xf5, 0x6c, 0x6c), "加油"); }},
        {"[握手]", "handshake.png",
            [](QPainter &p, const QRectF &r) { badge(p, r, QColor(0x90, 0x6c, 0xd8), "握手"); }},
        {"[玫瑰]", "rose.png",
            [](QPainter &p, const QRectF &) {
                QPainterPath stem;
                stem.moveTo(32, 34);
                stem.cubicTo(30, 44, 34, 52, 32, 62);
                stroke(p, stem, 3, QColor(0x3c, 0x9a, 0x3a));
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0x4c, 0xb0, 0x48));
                p.drawEllipse(QRectF(34, 42, 12, 6));
                p.setBrush(QColor(0xd8, 0x23, 0x3a));
                // The bloom reaches down to y = 36 and so covers the top of the stem, which starts
                // at 34. Painting it earlier would lay the stem over it.
                p.drawEllipse(QRectF(18, 6, 28, 30));
                p.setPen(QPen(QColor(0x9a, 0x10, 0x22), 2));
                p.setBrush(Qt::NoBrush);
                // QPainter::drawArc counts in sixteenths of a degree, unlike arc() above; this is
                // three quarters of a turn.
                p.drawArc(QRectF(24, 12, 16, 16), 0, 270 * 16);
            }},
        {"[蛋糕]", "cake.png",
            [](QPainter &p, const QRectF &) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0xf7, 0xc5, 0x9f));
                p.drawRoundedRect(QRectF(8, 34, 48, 24), 4, 4);
                p.setBrush(QColor(0xff, 0xf3, 0xf6));
                // Overlaps the cake's body from y = 34 to 40, so it has to be painted after it.
                p.drawRoundedRect(QRectF(8, 30, 48, 10), 4, 4);
                p.setBrush(QColor(0xf0, 0x3a, 0x6f));
                p.drawRect(QRectF(30, 14, 4, 16));
                p.setBrush(QColor(0xff, 0xb3, 0x00));
                // The flame spans y = 5 to 13 and so ends just above the candle, which begins at
                // 14.
                drop(p, QPointF(32, 9), 4, QColor(0xff, 0xb3, 0x00));
            }},
        {"[咖啡]", "coffee.png",
            [](QPainter &p, const QRectF &) {
                p.setPen(QPen(QColor(0x6b, 0x3e, 0x26), 3));
                p.setBrush(Qt::white);
                p.drawRoundedRect(QRectF(10, 24, 36, 30), 6, 6);
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(QRectF(42, 30, 14, 14));
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0x8b, 0x5a, 0x3c));
                // Starts 3 pixels inside the cup's rectangle, so the cup's border, which reaches
                // 1.5 pixels inwards, stays visible.
                p.drawRect(QRectF(13, 27, 30, 7));
                QPainterPath steam = arc(18, 6, 8, 14, 90, 180);
                steam.addPath(arc(30, 6, 8, 14, 90, 180));
                stroke(p, steam, 2, QColor(0xa0, 0xa0, 0xa0));
            }},
        {"[太阳]", "sun.png",
            [](QPainter &p, const QRectF &) {
                p.setPen(QPen(QColor(0xff, 0x9f, 0x00), 3, Qt::SolidLine, Qt::RoundCap));
                for (int i = 0; i < 8; ++i) {
                    const qreal a = i * M_PI / 4;
                    // The eight rays are 45 degrees apart and run from radius 20 to 28, clear of
                    // the disc of radius 15. For i = 1 the ray starts near (46.1, 46.1).
                    p.drawLine(QPointF(32 + 20 * std::cos(a), 32 + 20 * std::sin(a)),
                        QPointF(32 + 28 * std::cos(a), 32 + 28 * std::sin(a)));
                }
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0xff, 0xc1, 0x07));
                p.drawEllipse(QPointF(32, 32), 15, 15);
            }},
        {"[月亮]", "moon.png",
            [](QPainter &p, const QRectF &) {
                QPainterPath moon;
                moon.addEllipse(QPointF(30, 32), 24, 24);
                QPainterPath cut;
                cut.addEllipse(QPointF(42, 24), 20, 20);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0xf5, 0xd0, 0x42));
                // Subtracting the second circle leaves real transparency there; painting over it
                // would need to know the background. The crescent opens to the upper right.
                p.drawPath(moon.subtracted(cut));
            }},
        {"[礼物]", "gift.png",
            [](QPainter &p, const QRectF &) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0xe8, 0x40, 0x5a));
                p.drawRect(QRectF(10, 26, 44, 30));
                p.setBrush(QColor(0xf0, 0x5a, 0x70));
                p.drawRect(QRectF(7, 18, 50, 10));
                p.setBrush(QColor(0xff, 0xd5, 0x4a));
                // The ribbon runs from the lid's top at 18 to the box's bottom at 56, so it
                // follows both rectangles.
                p.drawRect(QRectF(29, 18, 6, 38));
                p.setPen(QPen(QColor(0xff, 0xd5, 0x4a), 4));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(QRectF(18, 8, 14, 10));
                // The two loops touch at x = 32, the middle of the ribbon.
                p.drawEllipse(QRectF(32, 8, 14, 10));
            }},
    };
}

// ---- stickers: 120 x 120, a round animal head and a word ----

void sticker(const QString &relative, bool cat, const QColor &body, const QString &word, int mood)
{
    // The lambda refers to the function's arguments, which works because save runs it before
    // returning. Mood 1 draws closed eyes and mood 2 a mouth turned down; other values give open
    // eyes and a smile.
    save(relative, QSize(120, 120), [&](QPainter &p, const QRectF &) {
        p.setPen(QPen(body.darker(140), 3));
        p.setBrush(body);
        if (cat) {
            // Ears of either kind go before the head, which then hides their lower ends.
            QPolygonF left({QPointF(22, 40), QPointF(30, 8), QPointF(50, 30)});
            QPolygonF right({QPointF(98, 40), QPointF(90, 8), QPointF(70, 30)});
            p.drawPolygon(left);
            p.drawPolygon(right);
        } else {
            p.drawEllipse(QRectF(30, 2, 20, 46));
            p.drawEllipse(QRectF(70, 2, 20, 46));
        }
        p.drawEllipse(QRectF(16, 24, 88, 72));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x33, 0x33, 0x3a));
        if (mood == 1) {
            stroke(p, arc(36, 48, 14, 10, 20, 140), 3, QColor(0x33, 0x33, 0x3a));
            stroke(p, arc(70, 48, 14, 10, 20, 140), 3, QColor(0x33, 0x33, 0x3a));
        } else {
            p.drawEllipse(QPointF(44, 56), 5, 6);
            p.drawEllipse(QPointF(76, 56), 5, 6);
        }
        p.setBrush(QColor(255, 130, 150, 170));
        p.drawEllipse(QPointF(34, 70), 7, 4);
        p.drawEllipse(QPointF(86, 70), 7, 4);
        stroke(p, mood == 2 ? arc(52, 68, 16, 12, 20, 140) : arc(50, 62, 20, 14, 200, 140), 3,
            QColor(0x33, 0x33, 0x3a));
        p.setFont(font(22));
        QPainterPath text;
        const QFontMetricsF metrics(p.font());
        // The text becomes a path so that it can be outlined, with its baseline at y = 114. It is
        // centred by its measured width: a word 44 pixels wide starts at x = 38.
        text.addText(QPointF((120 - metrics.horizontalAdvance(word)) / 2, 114), p.font(), word);
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // The first pass is a white outline 5 pixels wide. The second fills the letters over its
        // inner half, leaving a white rim of 2.5 pixels that sets the word off from the head.
        p.drawPath(text);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe6, 0x5a, 0x2a));
        p.drawPath(text);
    });
}

// ---- finger-guess moves, 80 x 80 ----

void finger(const QString &relative, const QString &word, const QColor &color, int fingers)
{
    save(relative, QSize(80, 80), [&](QPainter &p, const QRectF &) {
        p.setPen(QPen(QColor(0xc8, 0x8a, 0x5a), 2));
        p.setBrush(QColor(0xff, 0xd8, 0xb0));
        for (int i = 0; i < fingers; ++i) {
            // Spreads the fingers evenly from -30 to 30 degrees: two stand at -30 and 30, five at
            // -30, -15, 0, 15 and 30. A single finger is handled apart because fingers - 1 would
            // be a division by zero.
            const qreal angle = fingers == 1 ? 0 : -30 + 60.0 * i / (fingers - 1);
            p.save();
            // Moves the origin to the hand so that each finger turns about (40, 42). The save and
            // restore around it keep one finger's rotation from adding to the next.
            p.translate(40, 42);
            p.rotate(angle);
            p.drawRoundedRect(QRectF(-5, -34, 10, 30), 5, 5);
            p.restore();
        }
        // Painted after the fingers to hide where they begin. With no fingers it is the whole
        // hand, a closed fist.
        p.drawRoundedRect(QRectF(20, 34, 40, 30), 12, 12);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(16, 60, 48, 18), 9, 9);
        p.setPen(Qt::white);
        p.setFont(font(12));
        p.drawText(QRectF(16, 60, 48, 18), Qt::AlignCenter, word);
    });
}

// ---- small round marks and icons ----

void roundMark(const QString &relative, int size, const QColor &color, const QString &text)
{
    save(relative, QSize(size, size), [&](QPainter &p, const QRectF &r) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        p.setPen(Qt::white);
        // The font follows the mark's size, so the sign keeps its proportion in the circle.
        p.setFont(font(size * 0.62));
        p.drawText(r, Qt::AlignCenter, text);
    });
}

void spinner(const QString &relative, int size, const QColor &color)
{
    save(relative, QSize(size, size), [&](QPainter &p, const QRectF &r) {
        for (int i = 0; i < 8; ++i) {
            QColor c = color;
            // Opacity grows from 60 for the spoke at three o'clock to 228 for the last, going
            // clockwise, which suggests turning in a single still picture.
            c.setAlpha(60 + i * 24);
            p.setPen(QPen(c, size / 8.0, Qt::SolidLine, Qt::RoundCap));
            const qreal a = i * M_PI / 4;
            const QPointF centre = r.center();
            // Spokes run from 0.22 to 0.42 of the size from the centre. At 16 pixels that is 3.5
            // to 6.7, and the round end of the 2-pixel pen adds 1, so they stay within the
            // picture's half width of 8.
            p.drawLine(centre + QPointF(size * 0.22 * std::cos(a), size * 0.22 * std::sin(a)),
                centre + QPointF(size * 0.42 * std::cos(a), size * 0.42 * std::sin(a)));
        }
    });
}

void fileIcon(const QString &relative, const QColor &color, const QString &label)
{
    save(relative, QSize(48, 48), [&](QPainter &p, const QRectF &) {
        // A page whose top right corner is cut off from (30, 2) to (42, 14).
        QPainterPath page;
        page.moveTo(8, 2);
        page.lineTo(30, 2);
        page.lineTo(42, 14);
        page.lineTo(42, 46);
        page.lineTo(8, 46);
        page.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(page);
        p.setBrush(color.lighter(140));
        // The lighter triangle lies along that cut, inside the page, and looks like the folded
        // corner.
        p.drawPolygon(QPolygonF({QPointF(30, 2), QPointF(42, 14), QPointF(30, 14)}));
        p.setPen(Qt::white);
        // Labels of four letters, such as HTML and FILE, get a smaller font to fit the page's
        // width of 34 pixels.
        p.setFont(font(label.size() > 3 ? 9 : 11));
        p.drawText(QRectF(8, 22, 34, 20), Qt::AlignCenter, label);
    });
}

void speaker(const QString &relative, const QColor &color, bool mirrored, int waves)
{
    save(relative, QSize(20, 20), [&](QPainter &p, const QRectF &) {
        if (mirrored) {
            // Together with the scale below this maps x to 20 - x, so the dot at x = 4 appears at
            // 16 and the waves open to the left. Without the shift the drawing would fall outside
            // the canvas.
            p.translate(20, 0);
            p.scale(-1, 1);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(4, 10), 2.5, 2.5);
        p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Ring i has a radius of 4.5 * i around the dot, and its arc covers 50 degrees above and
        // below the horizontal. The third reaches x = 17.5, or 18.5 with the pen, inside the 20
        // pixels.
        for (int i = 1; i <= waves; ++i)
            p.drawArc(QRectF(4 - 4.5 * i, 10 - 4.5 * i, 9 * i, 9 * i), -50 * 16, 100 * 16);
    });
}

void writeCatalogue(const QList<Face> &list)
{
    QFile file(out(QStringLiteral("resources/res/emoji.xml")));
    // Truncating drops the old content, so a shorter catalogue leaves no remains of a longer one.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream s(&file);
    // Must come before the first write. The tags hold Chinese text, and without this the stream
    // would use the system's encoding instead of the UTF-8 that the XML header declares.
    s.setCodec("UTF-8");
    s << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- The faces of the chat: the first group is what "
         "the picker "
         "shows; later groups add tags that texts may use. -->\n<Emoji>\n    <Group name=\"default\">\n";
    // These items come from the same list as the pictures, so a face added to faces() appears here
    // without a change.
    for (const Face &face : list)
        s << "        <Item Tag=\"" << face.tag << "\" File=\"" << face.file << "\"/>\n";
    // These extra tags point at pictures that faces() already provides, so renaming one of those
    // files means changing it here too. The conversion is needed because the stream would read a
    // plain char string as Latin-1.
    s << QString::fromUtf8("    </Group>\n    <Group name=\"alias\">\n"
                           "        <Item Tag=\"[呲牙]\" File=\"laugh.png\"/>\n"
                           "        <Item Tag=\"[难过]\" File=\"cry.png\"/>\n"
                           "        <Item Tag=\"[强]\" File=\"good.png\"/>\n"
                           "    </Group>\n</Emoji>\n");
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before the application object, which loads its platform plugin when it is
    // created. The offscreen plugin lets the tool run on a build machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Drawing text needs a QGuiApplication, even though no window is opened and no event loop
    // runs.
    QGuiApplication app(argc, argv);
    // Without an argument the pictures go below the current directory.
    g_root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    const QList<Face> list = faces();
    // The canvas size has to match the fixed coordinates of the painters in faces().
    for (const Face &face : list)
        save("resources/res/emoji/" + face.file, QSize(64, 64), face.paint);
    writeCatalogue(list);

    const QStringList words = {"你好", "谢谢", "加油", "晚安", "好的", "哈哈", "辛苦了", "收到"};
    for (int i = 0; i < words.size(); ++i) {
        // Numbers have three digits and start at 1, so the files run from cat001.png to
        // cat008.png, and the rabbits likewise.
        const QString index = QString::asprintf("%03d", i + 1);
        sticker("resources/res/stickers/cat/cat" + index + ".png", true, QColor(0xff, 0xc8, 0x7a),
            words.at(i), i % 3);
        // The rabbits take the words from the end of the list and the next mood, so a pair with
        // the same number differs: for i = 0 the cat has the first word and mood 0, the rabbit the
        // last word and mood 1.
        sticker("resources/res/stickers/rabbit/rabbit" + index + ".png", false, QColor(0xf4, 0xf4, 0xf8),
            words.at(words.size() - 1 - i), (i + 1) % 3);
    }

    finger("resources/skins/session/jsb_s.png", "石头", QColor(0x90, 0x6c, 0xd8), 0);
    finger("resources/skins/session/jsb_j.png", "剪刀", QColor(0x40, 0x9c, 0xf2), 2);
    finger("resources/skins/session/jsb_b.png", "布", QColor(0x67, 0xc2, 0x3a), 5);
    save("resources/skins/session/jsb.png", QSize(80, 80), [](QPainter &p, const QRectF &r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xc0, 0xc4, 0xcc));
        p.drawRoundedRect(r.adjusted(6, 6, -6, -6), 14, 14);
        p.setPen(Qt::white);
        p.setFont(font(20));
        p.drawText(r, Qt::AlignCenter, QStringLiteral("猜拳"));
    });

    // Heads of the conversation with one's own devices, and the default head.
    save("resources/res/faces/default/computer.png", QSize(72, 72), [](QPainter &p, const QRectF &) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x40, 0x9c, 0xf2));
        p.drawEllipse(QRectF(0, 0, 72, 72));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(16, 18, 40, 28), 3, 3);
        // The same blue as the disc, so the screen looks cut out of the white case; change both
        // colours together.
        p.setBrush(QColor(0x40, 0x9c, 0xf2));
        p.drawRect(QRectF(20, 22, 32, 20));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(32, 46, 8, 6));
        p.drawRoundedRect(QRectF(24, 52, 24, 4), 2, 2);
    });
    save("resources/res/faces/default/device.png", QSize(72, 72), [](QPainter &p, const QRectF &) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x67, 0xc2, 0x3a));
        p.drawEllipse(QRectF(0, 0, 72, 72));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(24, 14, 24, 44), 4, 4);
        // Repeats the green of the disc for the same cut-out effect.
        p.setBrush(QColor(0x67, 0xc2, 0x3a));
        p.drawRect(QRectF(27, 19, 18, 30));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(36, 53), 2, 2);
    });
    save("resources/skins/session/head_default.png", QSize(72, 72), [](QPainter &p, const QRectF &) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xa0, 0xcf, 0xff));
        p.drawEllipse(QRectF(0, 0, 72, 72));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(24, 14, 24, 24));
        QPainterPath body;
        body.moveTo(12, 66);
        // The path is left open; filling it closes the shape with a straight line along y = 66.
        body.cubicTo(14, 40, 58, 40, 60, 66);
        p.drawPath(body);
    });

    // Burn-after-reading placeholders.
    for (const bool send : {true, false}) {
        save(QStringLiteral("resources/skins/session/ephemeral_%1.png").arg(send ? "send" : "receive"),
            QSize(120, 90), [send](QPainter &p, const QRectF &r) {
                p.setPen(Qt::NoPen);
                // The two pictures differ in this colour alone.
                p.setBrush(send ? QColor(0x5a, 0xa9, 0xf5) : QColor(0xf5, 0x9a, 0x4a));
                p.drawRoundedRect(r, 8, 8);
                // The drop spans y = 22 to 58 and so stays clear of the caption's box, which
                // starts at 62.
                drop(p, QPointF(60, 40), 18, QColor(255, 255, 255, 230));
                p.setPen(Qt::white);
                p.setFont(font(13));
                p.drawText(QRectF(0, 62, 120, 24), Qt::AlignCenter, QStringLiteral("阅后即焚"));
            });
    }

    // The thin frame drawn over pictures in bubbles (a nine-patch of 4-pixel corners).
    save("resources/skins/session/image_frame.png", QSize(12, 12), [](QPainter &p, const QRectF &r) {
        // The half-pixel inset below puts the 1-pixel line on the middle of the pixels, so it
        // stays sharp. The corners take 4 of the 12 pixels on each side, which leaves 4 in the
        // middle to stretch.
        p.setPen(QPen(QColor(0, 0, 0, 40), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    });

    // Status marks of the bubbles.
    spinner("resources/skins/session/status_sending.png", 16, QColor(0x90, 0x93, 0x99));
    spinner("resources/skins/session/status_loading.png", 16, QColor(0x40, 0x9c, 0xf2));
    roundMark("resources/skins/session/status_resend.png", 18, QColor(0xf5, 0x6c, 0x6c), "!");
    roundMark("resources/skins/session/status_failed.png", 18, QColor(0xf5, 0x6c, 0x6c), "×");
    roundMark("resources/skins/session/status_reload.png", 18, QColor(0xe6, 0xa2, 0x3c), "↻");

    // Voice: still icons and the playing look, both sides.
    speaker("resources/skins/session/audio_left.png", QColor(0x60, 0x62, 0x66), false, 3);
    speaker("resources/skins/session/audio_right.png", QColor(0x1a, 0x5f, 0xa8), true, 3);
    // The playing look has two waves instead of three, and the same blue on both sides.
    speaker("resources/skins/session/audio_play_left.png", QColor(0x40, 0x9c, 0xf2), false, 2);
    speaker("resources/skins/session/audio_play_right.png", QColor(0x40, 0x9c, 0xf2), true, 2);

    // Video cover and location map.
    save("resources/skins/session/video_cover.png", QSize(200, 120), [](QPainter &p, const QRectF &r) {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(0x2c, 0x3e, 0x50));
        g.setColorAt(1, QColor(0x4a, 0x69, 0x8c));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(r, 6, 6);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawEllipse(r.center(), 22, 22);
        p.setBrush(QColor(0x2c, 0x3e, 0x50));
        // The triangle reaches 12 to the right but 7 to the left, because its weight lies near the
        // upright edge. This puts its centre of mass about 0.7 pixels from the circle's centre, so
        // it looks centred.
        p.drawPolygon(QPolygonF(
            {r.center() + QPointF(-7, -11), r.center() + QPointF(-7, 11), r.center() + QPointF(12, 0)}));
    });
    save("resources/skins/session/location_map.png", QSize(220, 90), [](QPainter &p, const QRectF &r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe8, 0xf0, 0xe0));
        p.drawRect(r);
        p.setBrush(QColor(0xb8, 0xd8, 0xf0));
        // Runs past the right and bottom edges, to 240 and 110 against 220 and 90, and is cut off
        // there, so just part of the ellipse shows in the corner.
        p.drawEllipse(QRectF(150, 40, 90, 70));
        p.setPen(QPen(Qt::white, 8));
        p.drawLine(QPointF(0, 60), QPointF(220, 30));
        p.drawLine(QPointF(80, 0), QPointF(110, 90));
        p.setPen(QPen(QColor(0xf7, 0xd2, 0x7a), 4));
        // Drawn after the white lines so that it passes over them where they cross.
        p.drawLine(QPointF(0, 20), QPointF(220, 80));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf0, 0x3a, 0x4f));
        QPainterPath pin;
        pin.addEllipse(QPointF(100, 34), 10, 10);
        // The triangle's base lies inside the circle, at y = 39 against the circle's bottom at 44,
        // so the two parts leave no gap. The tip at (100, 56) is the marked place.
        pin.moveTo(92, 39);
        pin.lineTo(100, 56);
        pin.lineTo(108, 39);
        p.drawPath(pin.simplified());
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(100, 34), 4, 4);
    });

    // File types of the input box's file objects.
    fileIcon("resources/res/icons/file_doc.png", QColor(0x2b, 0x57, 0x9a), "DOC");
    fileIcon("resources/res/icons/file_ppt.png", QColor(0xd2, 0x47, 0x26), "PPT");
    fileIcon("resources/res/icons/file_excel.png", QColor(0x21, 0x73, 0x46), "XLS");
    fileIcon("resources/res/icons/jpg.png", QColor(0x8e, 0x44, 0xad), "IMG");
    fileIcon("resources/res/icons/file_mp3.png", QColor(0xe6, 0x7e, 0x22), "MP3");
    fileIcon("resources/res/icons/down_list_shipin.png", QColor(0xc0, 0x39, 0x2b), "MP4");
    fileIcon("resources/res/icons/file_html.png", QColor(0xe4, 0x4d, 0x26), "HTML");
    fileIcon("resources/res/icons/file_txt.png", QColor(0x7f, 0x8c, 0x8d), "TXT");
    fileIcon("resources/res/icons/file_pdf.png", QColor(0xc0, 0x20, 0x20), "PDF");
    fileIcon("resources/res/icons/file_zip.png", QColor(0x8d, 0x6e, 0x63), "ZIP");
    fileIcon("resources/res/icons/file_default.png", QColor(0x90, 0x93, 0x99), "FILE");
    save("resources/res/icons/file_folder.png", QSize(48, 48), [](QPainter &p, const QRectF &) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf5, 0xb8, 0x2e));
        p.drawRoundedRect(QRectF(4, 8, 18, 10), 3, 3);
        p.setBrush(QColor(0xff, 0xca, 0x4a));
        // The front starts at y = 13 and covers the lower part of the tab, which reaches down to
        // 18, so the tab must come first.
        p.drawRoundedRect(QRectF(4, 13, 40, 29), 3, 3);
    });
    // At 32 pixels the spokes are 4 wide and end, with their round tips, 15.4 from the centre,
    // still inside the picture.
    spinner("resources/res/icons/loading.png", 32, QColor(0x40, 0x9c, 0xf2));
    return 0;
}
