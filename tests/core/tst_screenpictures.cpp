// The pictures of the resources at twice the scale: every icon painted with
// its twin of twice the pixels, drawn the same (not a blank or another
// icon), and found by the twin's name. That the client draws the twins on a
// screen at twice the scale is held by the desktop run at that scale.
#include <core/screenpictures.h>
#include <support/testregistry.h>

#include <QDirIterator>
#include <QImage>
#include <QtTest>

namespace {

// The picture brought down to `size`, as one colour value per pixel, to
// compare two paintings of one icon.
QImage shrunk(const QImage &image, const QSize &size)
{
    return image.convertToFormat(QImage::Format_ARGB32)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The mean difference of a channel between two pictures of one size (0 to
// 255): the edges of a small glyph differ where the larger painting is
// smoothed differently, a glyph out of place differs over its whole area.
qreal meanDifference(const QImage &a, const QImage &b)
{
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // Weighed by their cover: a clear pixel's colour is never seen.
            const QRgb p = qPremultiply(a.pixel(x, y));
            const QRgb q = qPremultiply(b.pixel(x, y));
            for (const int channel : {qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                     qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q))})
                sum += channel;
        }
    }
    return qreal(sum) / (4.0 * a.width() * a.height());
}

// The fine gaps of a 16-pixel glyph blur at 1x (by under 20 here); a
// blank twin, or a glyph of another size or place, differs by far more.
constexpr qreal kAlike = 40;

} // namespace

class TestScreenPictures : public QObject
{
    Q_OBJECT
private slots:
    void twinNames_data();
    void twinNames();
    void everyIconHasATwinOfTwiceItsPixelsDrawnAlike();
    void aScreenAtItsOwnScaleGetsThePictureItself();
};

void TestScreenPictures::twinNames_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QString>("twin");
    QTest::newRow("icon") << ":/style/blue/index/index_header_close.png"
                          << ":/style/blue/index/index_header_close@2x.png";
    QTest::newRow("dot in a folder name") << ":/style/blue/a.b/c"
                                          << ":/style/blue/a.b/c@2x";
    QTest::newRow("two dots") << ":/x/name.v2.png"
                              << ":/x/name.v2@2x.png";
}

void TestScreenPictures::twinNames()
{
    QFETCH(QString, resource);
    QFETCH(QString, twin);
    QCOMPARE(screenpictures::twinAtTwiceTheScale(resource), twin);
}

void TestScreenPictures::everyIconHasATwinOfTwiceItsPixelsDrawnAlike()
{
    int icons = 0;
    qreal worst = 0;
    QStringList problems;
    QDirIterator it(
        QStringLiteral(":/style/blue"), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String("@2x.png")))
            continue;
        ++icons;
        const QImage icon(path);
        const QImage twin(screenpictures::twinAtTwiceTheScale(path));
        if (twin.isNull()) {
            problems << path + QStringLiteral(": no twin");
            continue;
        }
        if (twin.size() != icon.size() * 2) {
            problems
                << QStringLiteral("%1: twin of %2x%3 pixels").arg(path).arg(twin.width()).arg(twin.height());
            continue;
        }
        // Brought down to the icon's size the twin is the same picture; a
        // glyph drawn at the wrong place or scale differs by far more.
        const qreal difference = meanDifference(shrunk(icon, icon.size()), shrunk(twin, icon.size()));
        worst = qMax(worst, difference);
        if (difference > kAlike)
            problems << QStringLiteral("%1: the twin differs by %2").arg(path).arg(difference);
    }
    qInfo("%d icons; their twins differ by %.1f at most", icons, worst);
    QVERIFY2(icons > 400, qPrintable(QStringLiteral("only %1 icons found").arg(icons)));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 10).join(QLatin1Char('\n'))));
}

void TestScreenPictures::aScreenAtItsOwnScaleGetsThePictureItself()
{
    QCOMPARE(qGuiApp->devicePixelRatio(), 1.0);
    const QString path = QStringLiteral(":/style/blue/index/index_header_close.png");
    const QPixmap picture = screenpictures::load(path);
    QCOMPARE(picture.devicePixelRatio(), 1.0);
    QCOMPARE(picture.size(), QImage(path).size());
    QVERIFY(screenpictures::load(QStringLiteral(":/style/blue/no/such.png")).isNull());
}

ORV_TEST_CLASS(TestScreenPictures, "gui");

#include "tst_screenpictures.moc"
