#include "pickerfixture.h"

#include <support/testregistry.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QPainter>
#include <QPainterPath>
#include <QtTest>

class TestAvatarLabel : public QObject
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_service.start()); }

    void fetchesOncePerIdWhenVisible();
    void idZeroNeverFetches();
    void clickAndRoundClip();
    void theRoundPictureLooksAsClippedAtItsPaint_data();
    void theRoundPictureLooksAsClippedAtItsPaint();

private:
    servicetest::ServiceFixture m_service;
};

void TestAvatarLabel::fetchesOncePerIdWhenVisible()
{
    CLabel label;
    label.resize(30, 30);
    label.setUserId(2001);
    QVERIFY(!label.isAvatarFetched()); // hidden: nothing asked yet
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QTRY_VERIFY(label.isAvatarFetched());
    QVERIFY(!label.pixmap(Qt::ReturnByValue).isNull()); // the default head meanwhile
    QVERIFY(label.hasScaledContents());

    label.setUserId(2001); // the same id: not asked again
    QVERIFY(label.isAvatarFetched());
    label.setUserId(2002); // another id: asked at the next paint
    QVERIFY(!label.isAvatarFetched());
    label.update();
    QTRY_VERIFY(label.isAvatarFetched());
}

void TestAvatarLabel::idZeroNeverFetches()
{
    CLabel label;
    label.resize(30, 30);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    label.repaint();
    QVERIFY(!label.isAvatarFetched());
    QVERIFY(label.pixmap(Qt::ReturnByValue).isNull());
    label.onUpdateBitMap(0); // ignored
    QVERIFY(label.pixmap(Qt::ReturnByValue).isNull());
}

void TestAvatarLabel::clickAndRoundClip()
{
    CLabel label;
    QSignalSpy clicked(&label, &CLabel::clicked);
    label.show();
    QTest::mouseClick(&label, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(label.isRoundClip());
    label.disableRoundClip();
    QVERIFY(!label.isRoundClip());
}

void TestAvatarLabel::theRoundPictureLooksAsClippedAtItsPaint_data()
{
    // The round picture is made once per picture and size and kept: it
    // must look as the picture scaled over the label and clipped to its
    // circle at the paint, for labels of other sizes and pictures too.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("a row's avatar") << QSize(30, 30) << QColor(0x40, 0x9c, 0xf2);
    QTest::newRow("wider than tall") << QSize(48, 36) << QColor(0xf9, 0xab, 0x52);
    QTest::newRow("another picture of the same size") << QSize(30, 30) << QColor(0x52, 0xc4, 0x1a);
}

void TestAvatarLabel::theRoundPictureLooksAsClippedAtItsPaint()
{
    QFETCH(QSize, size);
    QFETCH(QColor, colour);
    // A picture with a light edge and a dark middle shows a wrong scale or
    // place as well as a wrong clip.
    QImage face(64, 64, QImage::Format_ARGB32_Premultiplied);
    face.fill(colour.lighter(160));
    {
        QPainter painter(&face);
        painter.fillRect(QRect(16, 16, 32, 32), colour.darker(200));
    }
    QWidget window;
    window.resize(100, 100);
    CLabel label(&window);
    label.setGeometry(QRect(QPoint(10, 10), size));
    label.setPixmap(QPixmap::fromImage(face));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage first = label.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // What lies behind the label in its picture: its corner is outside the circle.
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(first.pixelColor(0, 0));
    {
        QPainter painter(&drawn);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        const int side = qMin(size.width(), size.height());
        circle.addEllipse(QRectF(0, 0, side, side));
        painter.setClipPath(circle);
        painter.drawPixmap(QRect(-2, -2, size.width() + 4, size.height() + 4), QPixmap::fromImage(face));
    }
    // Made at the first paint, then kept. The circle's edge pixels, half
    // picture and half what lies behind, are blended twice (into the kept
    // picture, then onto the label) and may round one step apart.
    const auto alike = [&drawn](const QImage &shown) {
        if (shown.size() != drawn.size())
            return false;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = shown.pixel(x, y);
                const QRgb b = drawn.pixel(x, y);
                if (qAbs(qRed(a) - qRed(b)) > 2 || qAbs(qGreen(a) - qGreen(b)) > 2
                    || qAbs(qBlue(a) - qBlue(b)) > 2 || qAbs(qAlpha(a) - qAlpha(b)) > 2)
                    return false;
            }
        }
        return true;
    };
    QVERIFY(alike(first));
    QVERIFY(alike(label.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied)));
}

ORV_TEST_CLASS(TestAvatarLabel, "net");
#include "tst_clabel.moc"
