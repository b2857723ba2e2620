// The round figure: how the setters keep the range and the value in order,
// the centre text with its decimals and placeholders, and what the painted
// ring looks like at a few pixels of the 64 px figure the work overview uses.
#include <projects/members/croundprogressbar.h>

#include <support/testregistry.h>

#include <QImage>
#include <QtTest>

#include <cmath>

namespace {

// Paints the widget without showing it, so the pixel checks need no exposed window. The image is
// filled first because a new QImage holds uninitialised pixels.
QImage render(CRoundProgressBar &bar)
{
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    bar.render(&image);
    return image;
}

// The limit on red is what rejects white and the ring's grey, whose blue can also be high.
bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > 230 && qRed(pixel) < 150;
}

// Red must lie in 201 to 234, which shuts out white at 255, and blue within 5 of it. Green is not
// looked at.
bool isGrey(QRgb pixel)
{
    return qRed(pixel) > 200 && qRed(pixel) < 235 && qAbs(qRed(pixel) - qBlue(pixel)) < 6;
}

// A pixel on the ring at `degrees` clockwise from 12 o'clock.
QRgb ringPixel(const QImage &image, double degrees)
{
    // Both figures are half sizes: 54.4 / 2 = 27.2 and 62 / 2 = 31. The centre (32, 32) is fixed
    // too, so the image must be 64 by 64.
    const double radius = 29; // between the inner disc (27.2) and the edge (31)
    const double a = degrees * M_PI / 180.0;
    // Image y grows downwards, hence sine for x and minus cosine for y: 0 degrees gives (32, 3),
    // 90 degrees gives (61, 32).
    return image.pixel(
        int(std::lround(32 + radius * std::sin(a))), int(std::lround(32 - radius * std::cos(a))));
}

} // namespace

// Each data row builds its own bar, so no row depends on the state another one left.
class TestRoundProgressBar : public QObject
{
    Q_OBJECT
private slots:
    void settersKeepRangeAndValueInOrder_data();
    void settersKeepRangeAndValueInOrder();
    void labelText_data();
    void labelText();
    void labelSizeFollowsDecimals_data();
    void labelSizeFollowsDecimals();
    void paintedRingShowsTheShare_data();
    void paintedRingShowsTheShare();
};

void TestRoundProgressBar::settersKeepRangeAndValueInOrder_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("value");

    // The bar starts at 25 in 0..100.
    QTest::newRow("value above the range") << "value" << 150.0 << 0.0 << 0.0 << 100.0 << 100.0;
    QTest::newRow("value below the range") << "value" << -3.0 << 0.0 << 0.0 << 100.0 << 0.0;
    // The bounds 10 and 0 become 0..10, and the starting value 25 comes down to 10.
    QTest::newRow("reversed range swapped, value clamped") << "range" << 10.0 << 0.0 << 0.0 << 10.0 << 10.0;
    // 120 passes the old maximum 100, so the two trade places as 100..120 and the value 25 rises
    // to 100.
    QTest::newRow("minimum above the maximum") << "min" << 120.0 << 0.0 << 100.0 << 120.0 << 100.0;
    QTest::newRow("maximum below the minimum") << "max" << -20.0 << 0.0 << -20.0 << 0.0 << 0.0;
    QTest::newRow("plain minimum") << "min" << 30.0 << 0.0 << 30.0 << 100.0 << 30.0;
}

// Column b is read by the "range" call alone. Any unknown call name falls through to setMaximum,
// so a misspelt row would test that setter.
void TestRoundProgressBar::settersKeepRangeAndValueInOrder()
{
    QFETCH(QString, call);
    QFETCH(double, a);
    QFETCH(double, b);
    CRoundProgressBar bar;
    if (call == "value")
        bar.setValue(a);
    else if (call == "range")
        bar.setRange(a, b);
    else if (call == "min")
        bar.setMinimum(a);
    else
        bar.setMaximum(a);
    QTEST(bar.minimum(), "min");
    QTEST(bar.maximum(), "max");
    QTEST(bar.value(), "value");
}

void TestRoundProgressBar::labelText_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    // An empty format and -1 decimals leave the setters uncalled, so this row pins the defaults: a
    // percentage with one decimal.
    QTest::newRow("a fresh bar") << QString() << -1 << 25.0 << "25.0%";
    QTest::newRow("one of three, no decimals") << "%p%" << 0 << 100.0 / 3 << "33%";
    QTest::newRow("two of three rounds up") << "%p%" << 0 << 200.0 / 3 << "67%";
    QTest::newRow("at the minimum") << "%p%" << 0 << 0.0 << "0%";
    // In the default range 0..100, %m gives 101, one more than the span, and it takes the same
    // decimals as %v.
    QTest::newRow("value and steps") << "%v of %m" << 2 << 40.0 << "40.00 of 101.00";
    QTest::newRow("negative decimals ignored") << "%v" << -4 << 12.5 << "12.5";
}

void TestRoundProgressBar::labelText()
{
    QFETCH(QString, format);
    QFETCH(int, decimals);
    QFETCH(double, value);
    CRoundProgressBar bar;
    if (!format.isEmpty())
        bar.setTextFormat(format);
    // Only -1 means "do not call"; the -4 row does reach the setter and must leave the default
    // single decimal, giving 12.5.
    if (decimals != -1)
        bar.setTextDecimals(decimals);
    bar.setValue(value);
    QTEST(bar.labelForValue(bar.value()), "text");
}

void TestRoundProgressBar::labelSizeFollowsDecimals_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("pixels");

    // The work overview's 64 px figure: inner size 54.4.
    QTest::newRow("no decimals") << 0 << 16;
    QTest::newRow("three decimals") << 3 << 3;
    QTest::newRow("four decimals at the floor") << 4 << 2;
    QTest::newRow("many decimals at the floor") << 9 << 2;
}

void TestRoundProgressBar::labelSizeFollowsDecimals()
{
    QFETCH(int, decimals);
    CRoundProgressBar bar;
    bar.setTextDecimals(decimals);
    QRectF inner;
    double innerSize = 0;
    // The last two arguments are filled in by the call. The inner square is centred in the 64 px
    // figure: (64 - 54.4) / 2 = 4.8 from the left and top.
    bar.innerGeometry(QRectF(1, 1, 62, 62), 64, inner, innerSize);
    QCOMPARE(innerSize, 54.4);
    QCOMPARE(inner.topLeft(), QPointF(4.8, 4.8));
    QTEST(bar.labelPixelSize(innerSize), "pixels");
}

void TestRoundProgressBar::paintedRingShowsTheShare_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QList<double>>("blueAt");
    QTest::addColumn<QList<double>>("greyAt");

    QTest::newRow("nothing done") << 0.0 << QList<double>() << QList<double> {10, 90, 180, 350};
    // A third of 360 degrees ends at 120; the samples at 110 and 130 stay 10 degrees clear of that
    // edge, so rounding to a pixel cannot change the colour found.
    QTest::newRow("a third: 120 degrees clockwise from the top")
        << 100.0 / 3 << QList<double> {10, 60, 110} << QList<double> {130, 240, 350};
    QTest::newRow("everything done") << 100.0 << QList<double> {10, 90, 180, 270, 350} << QList<double>();
}

void TestRoundProgressBar::paintedRingShowsTheShare()
{
    QFETCH(double, value);
    QFETCH(QList<double>, blueAt);
    QFETCH(QList<double>, greyAt);
    CRoundProgressBar bar;
    // ringPixel counts on exactly this size.
    bar.resize(64, 64);
    bar.setTextDecimals(0);
    bar.setValue(value);
    const QImage image = render(bar);
    // The angle is the failure message, as one row checks several points.
    for (double d : blueAt)
        QVERIFY2(isBlue(ringPixel(image, d)), qPrintable(QString::number(d)));
    for (double d : greyAt)
        QVERIFY2(isGrey(ringPixel(image, d)), qPrintable(QString::number(d)));
    // The centre is the white inner disc (the text is small and centred lower).
    QCOMPARE(QColor(image.pixel(32, 12)), QColor(Qt::white));
}

ORV_TEST_CLASS(TestRoundProgressBar, "gui");

#include "tst_croundprogressbar.moc"
