// Pictures from outside are measured by their header before a pixel is
// decoded: beyond the limits they are refused, within them decoded no larger
// than asked (upright, keeping their shape).
#include <data/boundedpicture.h>
#include <support/hostilepicture.h>
#include <support/testregistry.h>

#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Fills the image blue and paints the top left quarter red, then writes it in the given format
// into memory. Only orientation 6 has an effect: the writer is asked for a quarter turn to the
// right, so a 60 x 40 source is expected to measure 40 x 60 and to have its red quarter at the top
// right.
QByteArray encoded(const QSize &size, const char *format, int orientation = 0)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x40, 0x9c, 0xf2));
    // The top left quarter red, to see the turn.
    for (int y = 0; y < size.height() / 2; ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixelColor(x, y, Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (orientation == 6)
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
    writer.write(image);
    return bytes;
}

// A small JPEG whose frame header then claims w x h: all a probe reads.
QByteArray jpegClaiming(int w, int h, bool progressive)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    // The frame marker is FF C2 for a progressive JPEG and FF C0 for a baseline one, so the search
    // has to follow the mode the writer was given.
    const int frame = bytes.indexOf(progressive ? "\xFF\xC2" : "\xFF\xC0");
    // Without a marker there is no place to patch; the empty array keeps the writes below from
    // landing at a meaningless offset.
    if (frame < 0)
        return QByteArray();
    // Two marker bytes, two length bytes and one precision byte come first, so the height sits at
    // +5 and the width at +7, each with its high byte first. A height of 10000 is 0x2710 and is
    // stored as 27 10. The pixel data still belongs to a 16 x 16 image.
    bytes[frame + 5] = char(h >> 8);
    bytes[frame + 6] = char(h & 0xFF);
    bytes[frame + 7] = char(w >> 8);
    bytes[frame + 8] = char(w & 0xFF);
    return bytes;
}

// A GIF's header only: its logical screen of w x h and one empty frame.
QByteArray gifHeader(int w, int h)
{
    QByteArray gif("GIF89a");
    // GIF stores its numbers low byte first, the reverse of the JPEG patch above: 7000 is 0x1B58
    // and goes out as 58 1B.
    auto word = [&gif](int v) { gif.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    word(w);
    word(h);
    // 0x80 announces a global colour table of the smallest size, two entries of three bytes; the
    // six zero bytes that follow are that table and must stay in step with this flag.
    gif.append(char(0x80)).append(char(0)).append(char(0));
    gif.append(QByteArray(6, '\0'));
    gif.append(',');
    word(0);
    word(0);
    word(w);
    word(h);
    // Ends the frame: no local colour table, a minimum code size of 2 bits, one data block of a
    // single byte, the block terminator and the trailer.
    gif.append(char(0)).append(char(2)).append(char(1)).append(char(0x44)).append(char(0)).append(';');
    return gif;
}

} // namespace

// Each data function feeds the test of the same name without its _data suffix. The class lives in
// a .cpp file with Q_OBJECT, so the .moc include at the end is needed for it to link.
class TestBoundedPicture : public QObject
{
    Q_OBJECT

private slots:
    void headerDecidesBeforeAnyPixel_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QSize>("size");
        using boundedpicture::Verdict;
        QTest::newRow("small PNG") << encoded(QSize(40, 30), "png") << int(Verdict::Readable)
                                   << QSize(40, 30);
        QTest::newRow("PNG of 30000 x 30000")
            << orvtest::hugePng(QSize(30000, 30000), false) << int(Verdict::TooLarge) << QSize(30000, 30000);
        // A grey PNG is decoded whole before it is scaled, as is a GIF.
        QTest::newRow("PNG of 100 megapixels")
            << orvtest::hugePng(QSize(10000, 10000), false) << int(Verdict::TooLarge) << QSize(10000, 10000);
        // 8001 x 4000 is 32,004,000 pixels and is refused, while the next row's 8000 x 4000 is
        // exactly 32,000,000 and passes: the limit itself is still allowed.
        QTest::newRow("PNG just past 32 megapixels")
            << orvtest::hugePng(QSize(8001, 4000), false) << int(Verdict::TooLarge) << QSize(8001, 4000);
        QTest::newRow("PNG of 32 megapixels")
            << orvtest::hugePng(QSize(8000, 4000), false) << int(Verdict::Readable) << QSize(8000, 4000);
        QTest::newRow("GIF of 7000 x 6000")
            << gifHeader(7000, 6000) << int(Verdict::TooLarge) << QSize(7000, 6000);
        QTest::newRow("GIF of 5000 x 4000")
            << gifHeader(5000, 4000) << int(Verdict::Readable) << QSize(5000, 4000);
        // A baseline JPEG is scaled while decoded: a phone's 100 megapixels pass.
        QTest::newRow("baseline JPEG of 100 megapixels")
            << jpegClaiming(10000, 10000, false) << int(Verdict::Readable) << QSize(10000, 10000);
        // One column more than the row before gives 100,010,000 pixels, which pins the baseline
        // limit from above.
        QTest::newRow("baseline JPEG past 100 megapixels")
            << jpegClaiming(10001, 10000, false) << int(Verdict::TooLarge) << QSize(10001, 10000);
        // A progressive one keeps all its coefficients while it is decoded.
        QTest::newRow("progressive JPEG of 40 megapixels")
            << jpegClaiming(8000, 5000, true) << int(Verdict::TooLarge) << QSize(8000, 5000);
        QTest::newRow("progressive JPEG of 30 megapixels")
            << jpegClaiming(6000, 5000, true) << int(Verdict::Readable) << QSize(6000, 5000);
        QTest::newRow("turned JPEG measured upright")
            << encoded(QSize(60, 40), "jpeg", 6) << int(Verdict::Readable) << QSize(40, 60);
        // The invalid size is only a filler for the column; the test does not compare sizes for
        // unreadable rows.
        QTest::newRow("no picture") << QByteArray("<html>not a picture</html>") << int(Verdict::Unreadable)
                                    << QSize();
        QTest::newRow("PNG claiming no pixels")
            << orvtest::hugePng(QSize(0, 5), false) << int(Verdict::Unreadable) << QSize();
    }
    // Asks for the verdict twice, once by probing and once through a real read, and expects the
    // same answer. A readable row's image is not checked, because several rows carry a forged
    // header without the pixels to match.
    void headerDecidesBeforeAnyPixel()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, verdict);
        const boundedpicture::Probe probe = boundedpicture::probeData(bytes);
        QCOMPARE(int(probe.verdict), verdict);
        if (probe.verdict != boundedpicture::Verdict::Unreadable)
            QTEST(probe.size, "size");
        boundedpicture::Probe seen;
        const QImage image = boundedpicture::readData(bytes, QSize(64, 64), &seen);
        QCOMPARE(int(seen.verdict), verdict);
        if (probe.verdict != boundedpicture::Verdict::Readable)
            QVERIFY(image.isNull());
    }

    // Decoded at the size it is shown at, with its shape and upright.
    void decodedNoLargerThanTheBox_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("decoded");
        QTest::addColumn<QString>("corner"); // the top left pixel's main colour
        // The tighter side sets the scale: 180 / 3000 is 0.06, so 4000 becomes 240. In the next
        // row the width is tighter: 270 / 3000 is 0.09, so 500 becomes 45.
        QTest::newRow("photo into a thumbnail")
            << encoded(QSize(4000, 3000), "jpeg") << QSize(270, 180) << QSize(240, 180) << "red";
        QTest::newRow("wide PNG into a thumbnail")
            << encoded(QSize(3000, 500), "png") << QSize(270, 180) << QSize(270, 45) << "red";
        QTest::newRow("small stays its size")
            << encoded(QSize(100, 50), "png") << QSize(270, 180) << QSize(100, 50) << "red";
        QTest::newRow("no box: its own size")
            << encoded(QSize(100, 50), "png") << QSize() << QSize(100, 50) << "red";
        // Turned a quarter to the right, the red quarter is top right.
        QTest::newRow("turned photo fits upright")
            << encoded(QSize(600, 400), "jpeg", 6) << QSize(100, 100) << QSize(66, 100) << "blue";
        // 4000 x 1000 / 3000 is 1333.3 and is expected as 1333. The turned photo above likewise
        // comes to 66, from 66.7, so fractions are cut off and not rounded up.
        QTest::newRow("12 megapixels of black into a screen")
            << orvtest::hugePng(QSize(4000, 3000)) << QSize(1600, 1000) << QSize(1333, 1000) << "black";
    }
    void decodedNoLargerThanTheBox()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, box);
        const QImage image = boundedpicture::readData(bytes, box);
        QTEST(image.size(), "decoded");
        QFETCH(QString, corner);
        const QColor pixel = image.pixelColor(1, 1);
        // Darkness is tested first because red and blue are nearly equal in a black pixel.
        // Comparing the two channels, instead of matching exact colours, lets the small changes of
        // JPEG coding pass.
        const QString main = pixel.value() < 40 ? QStringLiteral("black")
            : pixel.red() > pixel.blue()        ? QStringLiteral("red")
                                                : QStringLiteral("blue");
        QCOMPARE(main, corner);
    }

    void filesAreReadAsBytesAre()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.png");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(encoded(QSize(800, 600), "png"));
        // Closing flushes the buffered bytes; the reader opens the path on its own and could
        // otherwise see a shortened file.
        file.close();
        boundedpicture::Probe probe;
        // The returned image has the scaled size, 600 x 80 / 800 = 60 high, while the probe keeps
        // the size from the header.
        QCOMPARE(boundedpicture::read(path, QSize(80, 80), &probe).size(), QSize(80, 60));
        QCOMPARE(probe.size, QSize(800, 600));
        QCOMPARE(probe.format, QByteArray("png"));
        QCOMPARE(int(boundedpicture::probe(dir.filePath("missing.png")).verdict),
            int(boundedpicture::Verdict::Unreadable));
    }
};

ORV_TEST_CLASS(TestBoundedPicture);
#include "tst_boundedpicture.moc"
