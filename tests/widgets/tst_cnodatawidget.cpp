/*
 * Puts the empty-state panel and the picture widget CWidget through their states without a server.
 * pictureArrives hands CBitMapManager a reply made in memory, the manager passes it on to the
 * widgets, and windowColor reads back the texture a widget has put into its palette. The manager
 * is one shared instance, so every case resets it before and after itself; the ids are chosen per
 * case.
 */
#include <core/constants.h>
#include <data/cbitmapmanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/datawidgets/avatars/cwidget.h>
#include <widgets/lists/cnodatawidget.h>

#include <QBuffer>
#include <QLabel>
#include <QtTest>

namespace {

// A picture of one colour keeps that colour when it is scaled, and PNG loses nothing, so the cases
// may compare sampled pixels exactly.
QByteArray pngOf(const QColor &color)
{
    QImage image(188, 146, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The picture of the id arrives at the manager, as its reply would bring it.
void pictureArrives(qint64 id, const QColor &color)
{
    CBitMapManager::instance()->onResponseGetBitMap(id, QVariantMap {{kDataKey, pngOf(color)}});
}

// An invalid colour means that the widget has no picture yet, which a case can compare with
// QColor(). The sampled point needs a texture of more than 10 pixels each way.
QColor windowColor(const QWidget &widget)
{
    const QBrush brush = widget.palette().brush(QPalette::Window);
    if (brush.texture().isNull())
        return QColor();
    return brush.texture().toImage().pixelColor(10, 10);
}

} // namespace

class TestNoDataWidget : public QObject
{
    Q_OBJECT
private slots:
    void init() { CBitMapManager::instance()->resetForTesting(); }
    void cleanup() { CBitMapManager::instance()->resetForTesting(); }

    void emptyStatePanel();
    void pictureIdChanges();
    void noticesForOtherIdsIgnored();
    void noticeForOwnIdRepaints();
    void paintsCachedPictureScaled();
    void pressEmitsClicked();
};

void TestNoDataWidget::emptyStatePanel()
{
    CNoDataWidget panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto *picture = panel.findChild<QLabel *>(QStringLiteral("label"));
    auto *text = panel.findChild<QLabel *>(QStringLiteral("label_2"));
    // The text shows whole, below the picture.
    QCOMPARE(text->text(), QStringLiteral("暂无数据噢"));
    QVERIFY(text->isVisible());
    QVERIFY(text->width() >= text->fontMetrics().horizontalAdvance(text->text()));
    QVERIFY(text->geometry().top() >= picture->geometry().bottom());
    // The picture is drawn: its part of the panel is not blank.
    const QImage shown = picture->grab().toImage();
    // The top left pixel is taken as background. More than a tenth of the pixels must differ from
    // it, and the number found is printed on failure.
    int drawn = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            drawn += shown.pixel(x, y) != shown.pixel(0, 0) ? 1 : 0;
    }
    QVERIFY2(drawn > shown.width() * shown.height() / 10, qPrintable(QString::number(drawn)));
    QVERIFY(orvtest::saveWindowShot(&panel, QStringLiteral("empty_state_panel")));
}

void TestNoDataWidget::pictureIdChanges()
{
    CWidget widget;
    QVERIFY(!widget.isPictureChanged());
    // Setting 0 on a widget that has no id yet is no change.
    widget.setBitMapId(0);
    QVERIFY(!widget.isPictureChanged());
    widget.setBitMapId(31);
    QVERIFY(widget.isPictureChanged());
    pictureArrives(31, Qt::green);
    widget.resize(94, 73);
    widget.show();
    // grab() renders at once, so the flag can be checked without waiting for a paint event.
    widget.grab(); // painted: the change is taken
    QVERIFY(!widget.isPictureChanged());
    widget.setBitMapId(31); // the same id again
    QVERIFY(!widget.isPictureChanged());
    widget.setBitMapId(32);
    QVERIFY(widget.isPictureChanged());
}

void TestNoDataWidget::noticesForOtherIdsIgnored()
{
    CWidget idless;
    CWidget other;
    other.setBitMapId(77);
    const QPalette before = idless.palette();
    // A widget without an id must not take id 0 for its own.
    pictureArrives(0, Qt::red);
    pictureArrives(78, Qt::red);
    QCOMPARE(idless.palette(), before);
    QCOMPARE(windowColor(other), QColor());
}

void TestNoDataWidget::noticeForOwnIdRepaints()
{
    CWidget widget;
    widget.setBitMapId(42);
    // The id is set first here, so the picture can only come through the manager's notice. The
    // palette is read directly, without showing the widget.
    pictureArrives(42, Qt::blue);
    QCOMPARE(windowColor(widget), QColor(Qt::blue));
}

void TestNoDataWidget::paintsCachedPictureScaled()
{
    // The other order: the picture is with the manager before the widget asks for it.
    pictureArrives(55, Qt::magenta);
    CWidget widget;
    widget.setBitMapId(55);
    widget.resize(60, 40);
    widget.show();
    const QImage image = widget.grab().toImage();
    // One pixel inside two opposite corners of the 60 x 40 widget, so the picture must reach
    // across all of it.
    QCOMPARE(image.pixelColor(1, 1), QColor(Qt::magenta));
    QCOMPARE(image.pixelColor(58, 38), QColor(Qt::magenta));
}

void TestNoDataWidget::pressEmitsClicked()
{
    CWidget widget;
    QSignalSpy clicked(&widget, &CWidget::signal_clicked);
    // The press alone counts; no release is sent.
    QTest::mousePress(&widget, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

ORV_TEST_CLASS(TestNoDataWidget);
#include "tst_cnodatawidget.moc"
