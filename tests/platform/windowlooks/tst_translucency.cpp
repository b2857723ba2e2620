// Windows where no compositing manager runs: the frameless windows that
// paint a soft shadow stay opaque and leave it out, and the shade is drawn
// inside the main window instead of as a translucent window (which would
// come out black). The same windows with a compositor keep their shadows.
#include "../../widgets/testwindows.h"
#include "../../widgets/widgetsfixture.h"

#include <platform/windowlooks/translucency.h>
#include <support/testregistry.h>
#include <widgets/calendar/ccalendar.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cloadingwidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QVBoxLayout>
#include <QtTest>

#include <memory>

class TestTranslucency : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void offscreenWindowsAreComposed();
    void shadowedWindows_data();
    void shadowedWindows();
    void shade_data();
    void shade();
    void aWindowKeepsWhatWasDecidedWhenItWasMade_data();
    void aWindowKeepsWhatWasDecidedWhenItWasMade();
    void anOpaqueWindowLosesItsShadowMargin_data();
    void anOpaqueWindowLosesItsShadowMargin();
};

void TestTranslucency::cleanup()
{
    CTools::closeLoading();
    widgetstest::resetRegistry();
    translucency::overrideForTesting(std::nullopt);
}

void TestTranslucency::offscreenWindowsAreComposed()
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("asks the platform the tests run on");
    QVERIFY(translucency::available());
}

void TestTranslucency::shadowedWindows_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("composited");
    for (const char *window : {"warning", "calendar", "loading"}) {
        QTest::addRow("%s, compositor", window) << window << true;
        QTest::addRow("%s, plain X server", window) << window << false;
    }
}

void TestTranslucency::shadowedWindows()
{
    QFETCH(QString, window);
    QFETCH(bool, composited);
    translucency::overrideForTesting(composited);

    std::unique_ptr<QWidget> owner;
    QWidget *shown = nullptr;
    if (window == QLatin1String("warning")) {
        owner.reset(new CWarnWidget(nullptr, QStringLiteral("确定要删除这个文件吗？")));
        shown = owner.get();
    } else if (window == QLatin1String("calendar")) {
        owner.reset(new CCalendar);
        shown = owner.get();
    } else {
        CTools::showLoading(nullptr);
        shown = CTools::currentLoading();
    }
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QCOMPARE(shown->testAttribute(Qt::WA_TranslucentBackground), composited);

    // Two pixels in from the corner lies the soft shadow (or, for the
    // loading dialog, nothing): see-through with a compositor, the opaque
    // white body without one.
    const QImage picture = shown->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor nearCorner = picture.pixelColor(2, 2);
    if (composited)
        QVERIFY2(nearCorner.alpha() < 255, qPrintable(nearCorner.name(QColor::HexArgb)));
    else
        QCOMPARE(nearCorner, QColor(Qt::white));
    QVERIFY(orvtest::saveWindowShot(
        shown, QStringLiteral("translucency_%1_%2").arg(window, composited ? "composited" : "opaque")));
}

void TestTranslucency::shade_data()
{
    QTest::addColumn<bool>("composited");
    QTest::newRow("compositor") << true;
    QTest::newRow("plain X server") << false;
}

void TestTranslucency::shade()
{
    QFETCH(bool, composited);
    translucency::overrideForTesting(composited);
    CWidgetManager *manager = CWidgetManager::instance();
    QWidget *main = ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    QPalette white = main->palette();
    white.setColor(QPalette::Window, Qt::white);
    main->setPalette(white);
    main->setAutoFillBackground(true);
    main->move(40, 30);
    QVERIFY(QTest::qWaitForWindowExposed(main));
    // Beside the dialog, which is drawn in the middle.
    const QPoint aside(20, 20);
    const QColor unshaded = main->grab().toImage().pixelColor(aside);

    QPointer<QWidget> dialog = ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"));
    QPointer<QWidget> shade = manager->shadeWidget();
    QVERIFY(shade);
    QCOMPARE(dialog->parentWidget(), shade.data());
    QCOMPARE(shade->isWindow(), composited);
    if (composited) {
        QVERIFY(shade->testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(shade->geometry(), main->geometry());
    } else {
        // Inside the main window, over all of it: the main window's own
        // picture shows the shade.
        QCOMPARE(shade->parentWidget(), main);
        QCOMPARE(shade->geometry(), main->rect());
        const QColor shaded = main->grab().toImage().pixelColor(aside);
        QVERIFY2(shaded.lightness() < unshaded.lightness() - 40,
            qPrintable(shaded.name() + QStringLiteral(" over ") + unshaded.name()));
        QVERIFY(orvtest::saveWindowShot(main, QStringLiteral("translucency_shade_opaque")));
    }

    // Pressing the shade closes it and its dialog either way.
    QTest::mouseClick(shade, Qt::LeftButton, {}, QPoint(2, 2));
    QTRY_VERIFY(shade.isNull());
    QTRY_VERIFY(dialog.isNull() || !dialog->isVisible());
}

void TestTranslucency::aWindowKeepsWhatWasDecidedWhenItWasMade_data()
{
    QTest::addColumn<bool>("atCreation");
    QTest::newRow("made opaque, compositor started later") << false;
    QTest::newRow("made translucent, compositor stopped later") << true;
}

void TestTranslucency::aWindowKeepsWhatWasDecidedWhenItWasMade()
{
    QFETCH(bool, atCreation);
    translucency::overrideForTesting(atCreation);
    CWarnWidget warning(nullptr, QStringLiteral("提示"));
    translucency::overrideForTesting(!atCreation);
    warning.show();
    QVERIFY(QTest::qWaitForWindowExposed(&warning));
    QCOMPARE(translucency::isTranslucent(&warning), atCreation);
    QCOMPARE(translucency::isTranslucent(warning.findChild<QWidget *>()), atCreation);
    // Its painting follows its own state: no ring over the opaque body, the
    // see-through shadow margin on the translucent one.
    const QImage picture = warning.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor nearCorner = picture.pixelColor(2, 2);
    if (atCreation)
        QVERIFY2(nearCorner.alpha() < 255, qPrintable(nearCorner.name(QColor::HexArgb)));
    else
        QCOMPARE(nearCorner, QColor(Qt::white));
}

void TestTranslucency::anOpaqueWindowLosesItsShadowMargin_data()
{
    QTest::addColumn<bool>("composited");
    QTest::addColumn<int>("margin");
    QTest::newRow("compositor: the shadow keeps its margin") << true << 6;
    QTest::newRow("plain X server: the body fills the window") << false << 0;
}

void TestTranslucency::anOpaqueWindowLosesItsShadowMargin()
{
    QFETCH(bool, composited);
    QFETCH(int, margin);
    const QMargins margins(margin, margin, margin, margin);
    translucency::overrideForTesting(composited);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    // Made translucent before its layout, as the forms do.
    translucency::makeTranslucent(&window, Qt::white, 6);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(6, 6, 6, 6);
    auto *body = new QWidget(&window);
    layout->addWidget(body);
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(layout->contentsMargins(), margins);
    QCOMPARE(body->geometry(), window.rect().marginsRemoved(margins));
    // Shown again, it loses nothing more.
    window.hide();
    window.show();
    QCOMPARE(layout->contentsMargins(), margins);
}

ORV_TEST_CLASS(TestTranslucency, "gui");
#include "tst_translucency.moc"
