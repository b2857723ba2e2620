// The capture's drawing as pure code on pictures in memory: the arrow head
// and its edge cases, brush strokes and their clip, text size and wrapping,
// the recursive blur (constant pictures, tiny pictures, sigma floor, vector
// and element paths alike) and the mosaic's grid, sampling and jitter.
#include <im/capture/capture_filters.h>
#include <im/capture/draw_unit.h>
#include <support/testregistry.h>

#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

using namespace dvz_comp;

namespace {
// Each test draws on an empty canvas, so a pixel with any alpha must have come from the drawing
// under test. The default 120 x 120 matches the clip CaptureRect(0, 0, 119, 119) that the arrow
// tests pass.
QImage blank(int w = 120, int h = 120)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // QImage allocates its pixels without setting them, so without this fill the counts in
    // paintedPixels would start from garbage.
    image.fill(Qt::transparent);
    return image;
}

// Renders a shape as the surface does: a solid pen of its width and colour.
QImage render(DrawUnit &unit, const QImage *effect = nullptr, QImage canvas = blank())
{
    QPainter painter(&canvas);
    // The pen is read from the shape here, so a test must set width_ on the unit before it calls
    // render.
    painter.setPen(QPen(ToQColor(unit.color_), unit.width_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    unit.Render(painter, effect, false);
    return canvas;
}

// Counts by alpha alone, so a faint smoothed edge pixel weighs as much as a solid one. A null
// rectangle means the whole picture; one that sticks out is cut to it, so pixel() is never asked
// for a point outside.
int paintedPixels(const QImage &image, const QRect &within = QRect())
{
    int n = 0;
    const QRect area = within.isNull() ? image.rect() : within & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qAlpha(image.pixel(x, y)) != 0;
    return n;
}

// The seed fixes the picture: two calls with the same size and seed give equal pixels, so a
// failure can be repeated. The alpha byte is forced to 255 and only the colours are random.
QImage randomPicture(int w, int h, quint32 seed)
{
    QImage image(w, h, QImage::Format_ARGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, rng.generate() | 0xff000000u);
    return image;
}

// Works on the picture in place, so callers that compare must take their copy first. `vector` asks
// for the vector path, false for the element by element one.
bool blur(QImage &image, float sigma, bool vector)
{
    return GaussianBlurImage(image, sigma, vector);
}

// An effect stroke at pen width 10 from (x1, 25) to (x2, 25), drawn through
// a painter scaled by 2 onto a 200 x 100 picture.
QImage renderEffectScaled(int effect, int x1, int x2, const QImage &picture)
{
    // The clip is in the painter's units: 0 to 99 by 0 to 49, doubled by the scale, covers the 200
    // x 100 canvas. Likewise y 25 lands on device row 50, the row the caller samples.
    DrawUnitBrush brush(x1, 25, CaptureRect(0, 0, 99, 49));
    brush.effect_ = effect;
    brush.width_ = 10;
    brush.SetEndPoint(x2, 25);
    QImage canvas = blank(200, 100);
    QPainter painter(&canvas);
    painter.scale(2, 2);
    brush.Render(painter, &picture, false);
    return canvas;
}

// The area goes in by its last column and row, since QRect's right() and bottom() lie inside the
// rectangle, not one past it. One `block` serves as both the width and the height of a block.
void mosaic(QImage &image, const QRect &r, int block, bool jitter)
{
    Mosaic(image.width(), image.height(), r.left(), r.top(), r.right(), r.bottom(), image.bits(), block,
        block, jitter);
}
} // namespace

// The cases share no members: each builds its own shapes and pictures, so they pass in any order.
// A slot ending in _data fills the table for its namesake, which Qt Test then runs once per row.
class TestCaptureDrawing : public QObject
{
    Q_OBJECT
private slots:
    void arrowHeadGrowsWithThePen_data();
    void arrowHeadGrowsWithThePen();
    void arrowWithin3PixelsDrawsNothing_data();
    void arrowWithin3PixelsDrawsNothing();
    void arrowPointsAtItsEnd_data();
    void arrowPointsAtItsEnd();
    void brushStrokes_data();
    void brushStrokes();
    void effectStrokeShowsTheFilteredPictureAtEveryScale();
    void textIs24PixelsHighAndWrapsInItsBox();
    void constantPictureKeepsItsValue_data();
    void constantPictureKeepsItsValue();
    void tinyPicturesAreLeftAlone_data();
    void tinyPicturesAreLeftAlone();
    void sigmaBelowHalfCountsAsHalf();
    void vectorAndElementPathsGiveTheSamePixels_data();
    void vectorAndElementPathsGiveTheSamePixels();
    void blurKeepsAlphaAndHardEdges();
    void mosaicGridStartsAtThePicturesOrigin();
    void mosaicSamplesEverySecondPixelOfLargeBlocks_data();
    void mosaicSamplesEverySecondPixelOfLargeBlocks();
    void jitterGivesTheSameColoursTwice();
};

void TestCaptureDrawing::arrowHeadGrowsWithThePen_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("head");
    // The head is not a fixed multiple of the pen: 10 times at width 1, 6 times at 2, slightly
    // over 5 at 3 to 5, and exactly 5 at 6 and 9. A single factor in HeadSize would break the thin
    // pens.
    QTest::newRow("1") << 1 << 10;
    QTest::newRow("2") << 2 << 12;
    QTest::newRow("3") << 3 << 16;
    QTest::newRow("4") << 4 << 21;
    QTest::newRow("5") << 5 << 26;
    QTest::newRow("6") << 6 << 30;
    QTest::newRow("9") << 9 << 45;
}

void TestCaptureDrawing::arrowHeadGrowsWithThePen()
{
    QFETCH(int, width);
    QFETCH(int, head);
    QCOMPARE(DrawUnitArrow::HeadSize(width), head);
    DrawUnitArrow arrow(10, 60, CaptureRect(0, 0, 119, 119));
    arrow.width_ = width;
    // The arrow is level, so the head's base stands upright: the base can be read from y alone and
    // the height from x alone.
    arrow.SetEndPoint(110, 60);
    const QPolygon poly = arrow.HeadPolygon();
    QCOMPARE(poly.size(), 3);
    // The order of the points matters to the checks below: the tip comes first, then the two
    // corners of the base.
    QCOMPARE(poly.at(0), QPoint(110, 60));
    // Base as wide as the head size; apex angle 0.65 rad: height ~1.48 x base.
    QVERIFY(std::abs(std::abs(poly.at(2).y() - poly.at(1).y()) - head) <= 1);
    const double height = 110 - poly.at(1).x();
    // Half the base over the tangent of half the apex angle. At width 4 the head is 21, so 10.5 /
    // tan(0.325) is about 31 and the base stands near x = 79. The polygon holds whole pixels,
    // hence the tolerance of one.
    QVERIFY2(std::abs(height - head / 2.0 / std::tan(0.325)) <= 1.0, qPrintable(QString::number(height)));
}

void TestCaptureDrawing::arrowWithin3PixelsDrawsNothing_data()
{
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("same point") << QPoint(50, 50) << false;
    // The limit applies to each axis, not to the distance: (3, 3) is about 4.2 pixels away and
    // still draws nothing, while 4 pixels along one axis is enough.
    QTest::newRow("3,3") << QPoint(53, 53) << false;
    QTest::newRow("-3,2") << QPoint(47, 52) << false;
    QTest::newRow("4 right") << QPoint(54, 50) << true;
    QTest::newRow("4 up") << QPoint(50, 46) << true;
}

void TestCaptureDrawing::arrowWithin3PixelsDrawsNothing()
{
    QFETCH(QPoint, end);
    QFETCH(bool, drawn);
    DrawUnitArrow arrow(50, 50, CaptureRect(0, 0, 119, 119));
    arrow.SetEndPoint(end.x(), end.y());
    QCOMPARE(paintedPixels(render(arrow)) > 0, drawn);
}

void TestCaptureDrawing::arrowPointsAtItsEnd_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("end");
    // Both signs of each direction are covered, and the upright rows have no x difference at all,
    // where a slope worked out as dy / dx would divide by zero.
    QTest::newRow("left to right") << QPoint(10, 60) << QPoint(100, 60);
    QTest::newRow("right to left") << QPoint(100, 60) << QPoint(10, 60);
    QTest::newRow("straight down") << QPoint(60, 10) << QPoint(60, 100);
    QTest::newRow("straight up") << QPoint(60, 100) << QPoint(60, 10);
    QTest::newRow("diagonal") << QPoint(10, 10) << QPoint(90, 70);
}

void TestCaptureDrawing::arrowPointsAtItsEnd()
{
    QFETCH(QPoint, start);
    QFETCH(QPoint, end);
    DrawUnitArrow arrow(start.x(), start.y(), CaptureRect(0, 0, 119, 119));
    arrow.width_ = 2;
    arrow.SetEndPoint(end.x(), end.y());
    const QPolygon head = arrow.HeadPolygon();
    QCOMPARE(head.size(), 3);
    QVERIFY((head.at(0) - end).manhattanLength() <= 1);
    // The base lies behind the tip, toward the start.
    const QPointF base = (QPointF(head.at(1)) + QPointF(head.at(2))) / 2;
    // A vector of length 1 from start to end; the diagonal row gives (80, 60) / 100 = (0.8, 0.6).
    // It needs two different points, which every row has.
    const QPointF dir = QPointF(end - start) / std::hypot(end.x() - start.x(), end.y() - start.y());
    // How far the base's middle lies behind the tip, measured along the arrow. A head turned the
    // wrong way gives a negative number. At pen width 2 the head is 12 wide and about 18 long, so
    // 10 leaves room for rounding.
    const double along = QPointF::dotProduct(QPointF(end) - base, dir);
    QVERIFY2(along > 10, qPrintable(QString::number(along)));
    const QImage image = render(arrow);
    // Looks 4 pixels back from the tip, where the head has some breadth, because the tip itself is
    // too narrow to rely on. On the diagonal row this is (90, 70) - (3, 2) = (87, 68).
    QVERIFY(qAlpha(image.pixel(end - (dir * 4).toPoint())) != 0);
}

void TestCaptureDrawing::brushStrokes_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<QVector<QPoint>>("points");
    QTest::addColumn<bool>("drawn");
    // A plain stroke needs two points to make a line, while an effect stroke puts a dot on each
    // point, so a single click already shows.
    QTest::newRow("plain, one point") << 0 << QVector<QPoint> {{40, 40}} << false;
    QTest::newRow("mosaic, one point") << 1 << QVector<QPoint> {{40, 40}} << true;
    // The last two points leave the clip on the right and then above it, so both edges can be
    // checked in one row.
    QTest::newRow("plain, out of the clip") << 0 << QVector<QPoint> {{40, 40}, {110, 40}, {110, 5}} << true;
    QTest::newRow("blur, out of the clip") << 2 << QVector<QPoint> {{40, 40}, {110, 40}} << true;
}

void TestCaptureDrawing::brushStrokes()
{
    QFETCH(int, effect);
    QFETCH(QVector<QPoint>, points);
    QFETCH(bool, drawn);
    const CaptureRect clip(20, 20, 80, 80);
    DrawUnitBrush brush(points.first().x(), points.first().y(), clip);
    brush.effect_ = effect;
    brush.width_ = effect ? 10 : 1;
    // Each point is given twice, and the first one also went to the constructor. Points() must
    // still hold each once, so a pointer resting in place does not lengthen the stroke.
    for (const QPoint &p : points) {
        brush.SetEndPoint(p.x(), p.y());
        brush.SetEndPoint(p.x(), p.y());
    }
    QCOMPARE(int(brush.Points().size()), points.size());
    QImage effectPicture(120, 120, QImage::Format_ARGB32);
    // One flat colour, so a pixel taken from the filtered picture is recognised wherever it was
    // read.
    effectPicture.fill(QColor(0, 200, 0));
    const QImage image = render(brush, &effectPicture);
    QCOMPARE(brush.drawn_, drawn);
    QCOMPARE(paintedPixels(image) > 0, drawn);
    if (effect && points.size() == 1) {
        // One dot of the stroke's width, in the filtered picture's colour.
        const int dot = paintedPixels(image);
        // A dot 10 wide has radius 5 and an area of about 78.5 pixels; the margin of 20 allows for
        // how its edge is rasterised.
        QVERIFY2(std::abs(dot - M_PI * 25) < 20, qPrintable(QString::number(dot)));
        QCOMPARE(QColor(image.pixel(40, 40)), QColor(0, 200, 0));
    }
    if (!effect && drawn) {
        // Plain strokes end on the clip's edge.
        QCOMPARE(paintedPixels(image, QRect(82, 0, 38, 120)), 0);
        // The clip starts at row 20, but only rows 0 to 17 must be empty: the gap leaves room for
        // the pen's own thickness on the edge.
        QCOMPARE(paintedPixels(image, QRect(0, 0, 120, 18)), 0);
        QVERIFY(paintedPixels(image, QRect(78, 20, 3, 61)) > 0);
    } else if (points.size() > 1) {
        // Their dots are clamped into the clip; the connecting line is not.
        QVERIFY(qAlpha(image.pixel(80, 40)) != 0);
        // The last dot is clamped to x = 80 and reaches about 85, so only the connecting line
        // towards x = 110 can have painted this pixel.
        QVERIFY(qAlpha(image.pixel(100, 40)) != 0);
    }
}

void TestCaptureDrawing::effectStrokeShowsTheFilteredPictureAtEveryScale()
{
    // Left half red, right half blue in device pixels; a painter scaled by 2
    // draws the stroke, which must show the device pixel under it.
    QImage effect(200, 100, QImage::Format_ARGB32);
    effect.fill(QColor(255, 0, 0));
    QPainter(&effect).fillRect(100, 0, 100, 100, QColor(0, 0, 255));
    const QImage canvas = renderEffectScaled(DrawUnit::kEffectBlur, 10, 90, effect);
    QCOMPARE(QColor(canvas.pixel(40, 50)), QColor(255, 0, 0));
    // This sample tells the two mappings apart: device column 160 is 80 in painter units, so a
    // picture read in those units would still show red here.
    QCOMPARE(QColor(canvas.pixel(160, 50)), QColor(0, 0, 255));

    // A filtered picture of part of the desktop says where it lies.
    QImage part = effect.copy(100, 0, 100, 100);
    // The part's own column 0 is device column 100. Without this offset, device column 121 would
    // be looked up past the part's 100 columns instead of at its column 21.
    part.setOffset(QPoint(100, 0));
    const QImage again = renderEffectScaled(DrawUnit::kEffectMosaic, 60, 90, part);
    QCOMPARE(QColor(again.pixel(121, 50)), QColor(0, 0, 255));
    QCOMPARE(QColor(again.pixel(178, 50)), QColor(0, 0, 255));
}

void TestCaptureDrawing::textIs24PixelsHighAndWrapsInItsBox()
{
    DrawUnitText text(10, 10, CaptureRect(0, 0, 199, 199), 0x000000, true);
    QCOMPARE(text.MakeFont().pixelSize(), 24);
    text.SetEndPoint(90, 190);
    text.SetText(QStringLiteral("截图 标注 文字 会在 框内 换行"));
    const QImage image = render(text, nullptr, blank(200, 200));
    // The box ends at column 90; ink from column 92 on would mean the text ran on instead of
    // wrapping.
    QCOMPARE(paintedPixels(image, QRect(92, 0, 108, 200)), 0);
    QVERIFY(paintedPixels(image, QRect(10, 10, 80, 30)) > 0);
    QVERIFY2(paintedPixels(image, QRect(10, 45, 80, 30)) > 0, "the second line");
    // An unfinished one is only its dotted frame.
    DrawUnitText frame(10, 10, CaptureRect(0, 0, 199, 199), 0x000000, false);
    frame.SetEndPoint(90, 60);
    frame.SetText(QStringLiteral("不画"));
    const QImage framed = render(frame, nullptr, blank(200, 200));
    QCOMPARE(paintedPixels(framed, QRect(20, 20, 60, 30)), 0);
    // The frame's top edge spans the 81 columns from 10 to 90, but it is dotted, so only part of
    // them can be painted.
    QVERIFY(paintedPixels(framed, QRect(10, 10, 81, 1)) > 20);
}

void TestCaptureDrawing::constantPictureKeepsItsValue_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("value");
    QTest::addColumn<float>("sigma");
    QTest::addColumn<bool>("vector");
    for (bool vector : {false, true}) {
        const char *path = vector ? "vector" : "elements";
        // The smallest size that is blurred at all, where every pixel is close to an edge and an
        // error in edge handling shows first.
        QTest::addRow("4x4 white sigma 2 %s", path) << QSize(4, 4) << 255 << 2.0f << vector;
        QTest::addRow("64x48 grey sigma 0.3 %s", path) << QSize(64, 48) << 128 << 0.3f << vector;
        QTest::addRow("64x48 white sigma 30 %s", path) << QSize(64, 48) << 255 << 30.0f << vector;
        QTest::addRow("200x3 dark sigma 7 %s", path) << QSize(200, 3) << 17 << 7.0f << vector;
    }
}

void TestCaptureDrawing::constantPictureKeepsItsValue()
{
    QFETCH(QSize, size);
    QFETCH(int, value);
    QFETCH(float, sigma);
    QFETCH(bool, vector);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(qRgba(value, value, value, 255));
    QVERIFY(blur(image, sigma, vector));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Rounding may cost a channel one step but must never add one: 128 may come out as
            // 127, not 129. White that overflowed its byte would wrap to near 0 and fail the lower
            // bound.
            for (int c : {qRed(p), qGreen(p), qBlue(p)})
                QVERIFY2(c <= value && c >= value - 1,
                    qPrintable(QStringLiteral("%1 at %2,%3").arg(c).arg(x).arg(y)));
        }
}

void TestCaptureDrawing::tinyPicturesAreLeftAlone_data()
{
    QTest::addColumn<QSize>("size");
    // One short side is enough to skip the blur: here only the width is below 4.
    QTest::newRow("3x5") << QSize(3, 5);
    QTest::newRow("1x40") << QSize(1, 40);
    QTest::newRow("40x1") << QSize(40, 1);
}

void TestCaptureDrawing::tinyPicturesAreLeftAlone()
{
    QFETCH(QSize, size);
    QImage image = randomPicture(size.width(), size.height(), 7);
    const QImage before = image.copy();
    // Skipping a tiny picture still counts as success. The pixels are random because a blur of a
    // flat picture would hardly show.
    QVERIFY(blur(image, 5, true));
    QCOMPARE(image, before);
    // 4 x 4 is the smallest picture blurred.
    QImage four = randomPicture(4, 4, 7);
    const QImage fourBefore = four.copy();
    QVERIFY(blur(four, 5, true));
    QVERIFY(four != fourBefore);
}

void TestCaptureDrawing::sigmaBelowHalfCountsAsHalf()
{
    QImage a = randomPicture(30, 20, 3);
    QImage b = a.copy();
    QImage c = a.copy();
    QVERIFY(blur(a, 0.1f, false));
    QVERIFY(blur(b, 0.5f, false));
    // The counterpart: a sigma above the floor must give other pixels, or the equality of the
    // first two would prove nothing.
    QVERIFY(blur(c, 0.9f, false));
    QCOMPARE(a, b);
    QVERIFY(a != c);
}

void TestCaptureDrawing::vectorAndElementPathsGiveTheSamePixels_data()
{
    QTest::addColumn<float>("sigma");
    QTest::newRow("2") << 2.0f;
    QTest::newRow("30") << 30.0f;
}

void TestCaptureDrawing::vectorAndElementPathsGiveTheSamePixels()
{
    QFETCH(float, sigma);
#if defined(__x86_64__)
    // SSE2 is part of x86_64, so the surface always takes the vector path here.
    QVERIFY(GetSimdLevel() >= 2);
#endif
    // Both sides are odd, so a path that takes columns or rows in even groups has some left over
    // and must treat them exactly as the element path does.
    QImage a = randomPicture(97, 61, 11);
    QImage b = a.copy();
    QVERIFY(blur(a, sigma, true));
    QVERIFY(blur(b, sigma, false));
    // No tolerance: the two paths must round alike, or the same capture would look different
    // depending on which path ran.
    QCOMPARE(a, b);
}

void TestCaptureDrawing::blurKeepsAlphaAndHardEdges()
{
    // Bars of white and black, 8 pixels each: the middle of each bar keeps
    // its side, and the alpha byte is never touched.
    QImage image(64, 64, QImage::Format_ARGB32);
    // The format is not premultiplied, so full white can be stored beside an alpha of 77 and read
    // back unchanged.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, (x / 8) % 2 ? qRgba(255, 255, 255, 77) : qRgba(0, 0, 0, 77));
    QVERIFY(blur(image, 0.5f, true));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const QRgb p = image.pixel(x, y);
            QCOMPARE(qAlpha(p), 77);
            // Only the middle four columns of a bar are held to its colour, x = 10 to 13 for the
            // bar from 8 to 15; the two at each side may mix with the neighbour.
            if ((x / 8) % 2 && x % 8 > 1 && x % 8 < 6)
                QVERIFY2(qRed(p) > 200, qPrintable(QStringLiteral("%1 at %2").arg(qRed(p)).arg(x)));
            if (!((x / 8) % 2) && x % 8 > 1 && x % 8 < 6)
                QVERIFY2(qRed(p) < 55, qPrintable(QStringLiteral("%1 at %2").arg(qRed(p)).arg(x)));
        }
}

void TestCaptureDrawing::mosaicGridStartsAtThePicturesOrigin()
{
    // Blue grows with x: every block shows its columns' average.
    QImage image(60, 20, QImage::Format_ARGB32);
    // The largest value is 59 * 4 = 236, so the ramp never wraps within the byte.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            image.setPixel(x, y, qRgb(0, 0, x * 4));
    // The area starts at column 10, inside the block from 9 to 17, so its first block is cut to
    // eight columns. A grid counted from the area's own edge would end that block at 18 instead.
    mosaic(image, QRect(QPoint(10, 0), QPoint(59, 19)), 9, false);
    // Blocks end on multiples of 9: 10-17, 18-26, 27-35, ...
    QCOMPARE(qBlue(image.pixel(10, 5)), qBlue(image.pixel(17, 5)));
    QVERIFY(qBlue(image.pixel(17, 5)) != qBlue(image.pixel(18, 5)));
    QCOMPARE(qBlue(image.pixel(18, 5)), qBlue(image.pixel(26, 5)));
    QCOMPARE(qBlue(image.pixel(18, 5)), (18 + 26) / 2 * 4);
    // Column 9 belongs to the same grid block but lies outside the area, so it keeps its own 9 *
    // 4.
    QCOMPARE(qBlue(image.pixel(9, 5)), 36);
    QCOMPARE(qAlpha(image.pixel(20, 5)), 255);
}

void TestCaptureDrawing::mosaicSamplesEverySecondPixelOfLargeBlocks_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("blue");
    // Odd columns are 200, even ones 0; the block starts on an odd column.
    QTest::newRow("strength 3: 9-pixel blocks, every pixel") << 9 << (5 * 200) / 9;
    // Columns 15, 17, ... 29 are all odd, so every sample is 200. Reading every pixel would find 8
    // odd columns of 15 and give about 106. In the row above, 5 of the 9 columns are odd: 1000 / 9
    // = 111.
    QTest::newRow("strength 5: 15-pixel blocks, every second") << 15 << 200;
}

void TestCaptureDrawing::mosaicSamplesEverySecondPixelOfLargeBlocks()
{
    QFETCH(int, block);
    QFETCH(int, blue);
    QImage image(block * 3, block * 2, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(0, 0, x % 2 ? 200 : 0));
    // The area is exactly the second block of the top row. Both block sizes are odd, so it starts
    // on an odd column, as the expected values require.
    mosaic(image, QRect(QPoint(block, 0), QPoint(2 * block - 1, block - 1)), block, false);
    QCOMPARE(qBlue(image.pixel(block + 1, 1)), blue);
}

void TestCaptureDrawing::jitterGivesTheSameColoursTwice()
{
    const QImage source = randomPicture(200, 120, 5);
    QImage a = source.copy();
    QImage b = source.copy();
    const QRect area(QPoint(10, 10), QPoint(189, 109));
    mosaic(a, area, 30, true);
    mosaic(b, area, 30, true);
    // The jitter must depend on its input alone; a fresh random source would change the colours
    // each time the same area is drawn.
    QCOMPARE(a, b);
    // Every block near the whole area's average, the blocks not all alike.
    QSet<QRgb> colours;
    // Steps from block centre to block centre on the grid of 30 counted from the picture's origin:
    // 6 columns by 4 rows, 24 samples, all within the area.
    for (int y = 15; y < 110; y += 30)
        for (int x = 15; x < 190; x += 30)
            colours.insert(a.pixel(x, y));
    QVERIFY(colours.size() > 3);
    // A pixel outside the area stays as it was, although the block it falls in, 0 to 29, is partly
    // covered.
    QCOMPARE(a.pixel(5, 5), source.pixel(5, 5));
}

ORV_TEST_CLASS(TestCaptureDrawing);
#include "tst_capturedrawing.moc"
