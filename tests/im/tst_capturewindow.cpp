// The capture window over a known desktop picture, driven by synthetic mouse
// events on the offscreen window: phases, hit tests, toolbar placement, the
// size tip and handles, the palette, the surface's history and caches, the
// text box, finishing (file, clipboard, scale), saving and the launcher.
#include "windowprobe.h"

#include <app/imhost/imframe/msgbox/msgbox.h>
#include <im/capture/capture_edit.h>
#include <im/capture/capture_launcher.h>
#include <im/capture/capture_window.h>
#include <im/capture/color_palette.h>
#include <platform/ui/box.h>
#include <platform/ui/globalmanager.h>
#include <platform/ui/label.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

using namespace dvz_comp;
using imtest::closeBoxes;
using imtest::openBoxes;

namespace {
// A desktop-like picture: a light page, a dark side bar, coloured cards and text.
QImage knownDesktop(const QSize &size, qreal ratio)
{
    // The picture is sized in device pixels: 800x600 at ratio 1.5 gives 1200x900. Its own device
    // pixel ratio is left at 1, so pixel() on it takes device coordinates, which the crop
    // comparisons rely on.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xf5, 0xf7, 0xfa));
    QPainter p(&image);
    // From here on drawing is in logical coordinates; the scale turns them into device pixels, so
    // the same numbers fit every ratio.
    p.scale(ratio, ratio);
    // The order matters where the two bars cross: the blue strip is painted second and covers the
    // top 36 rows of the dark bar. The crop tests that start at (10, 10) therefore see blue there.
    p.fillRect(0, 0, 160, size.height(), QColor(0x2b, 0x2f, 0x3a));
    p.fillRect(0, 0, size.width(), 36, QColor(0x40, 0x9c, 0xf2));
    const QColor cards[] = {QColor(0xff, 0xff, 0xff), QColor(0xfd, 0xf6, 0xec), QColor(0xf0, 0xf9, 0xeb)};
    // Three columns and two rows: i = 4 gives column 1, row 1, so the card starts at (390, 240).
    // The colour follows the column.
    for (int i = 0; i < 6; ++i)
        p.fillRect(190 + (i % 3) * 200, 70 + (i / 3) * 170, 180, 150, cards[i % 3]);
    p.setPen(QColor(0x30, 0x31, 0x33));
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(15);
    p.setFont(font);
    const QString titles[]
        = {QStringLiteral("项目周报"), QStringLiteral("客户跟进"), QStringLiteral("本月报销"),
            QStringLiteral("设计评审"), QStringLiteral("发布计划"), QStringLiteral("团队公告")};
    // Same grid as the cards, moved 15 right and 30 down; y is the text's baseline.
    for (int i = 0; i < 6; ++i)
        p.drawText(205 + (i % 3) * 200, 100 + (i / 3) * 170, titles[i]);
    p.setPen(Qt::white);
    p.drawText(20, 24, QStringLiteral("工作台"));
    return image;
}

// Runs one capture for one test. The constructor installs the known desktop, starts the launcher
// and looks up the window it made; the helpers feed it mouse events; the callback records the
// result; the destructor closes what is still open. The callback holds this, so a Harness must
// stay where it was built until the capture has ended.
struct Harness
{
    // Declared first, so it is destroyed last among the members; the folder and the files in it go
    // with it. A test that wants to keep a picture has to copy it while the Harness lives.
    QTemporaryDir dir;
    QString folder;
    bool doneCalled = false;
    bool ok = false;
    QString path;
    // Stays null when no open capture window is found. After doneCalled is set the destructor no
    // longer follows it.
    CaptureWindow *window = nullptr;

    explicit Harness(qreal ratio = 1.0, bool withPicture = true, const std::u16string &sendInfo = {})
    {
        // The closing slash is required: tmpFiles() appends "tmp" directly. The name is not ASCII,
        // so the path conversions are exercised too. The folder is not created here.
        folder = dir.path() + QStringLiteral("/用户数据/");
        // Captures by value, so the grabber does not depend on the constructor's parameters still
        // being there when it is called. Without a picture the geometry and ratio are still set
        // and just the image stays null.
        CaptureWindow::SetDesktopGrabber([ratio, withPicture] {
            DesktopPicture desktop;
            desktop.geometry = QRect(0, 0, 800, 600);
            desktop.ratio = ratio;
            if (withPicture)
                desktop.image = knownDesktop(QSize(800, 600), ratio);
            return desktop;
        });
        // started is declared further down, but its initialiser has run before this body, so the
        // value assigned here stands.
        started = CaptureLauncher::GetInstance()->StartCapture(
            folder.toStdU16String(), sendInfo, [this](bool success, const std::u16string &result) {
                doneCalled = true;
                ok = success;
                path = QString::fromStdU16String(result);
            });
        // StartCapture returns no window, so it is searched among the top-level widgets.
        // IsWindow() keeps out a capture window that has already closed; with several matches the
        // last one wins.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *capture = dynamic_cast<CaptureWindow *>(ui::Window::FromWidget(w));
                capture && capture->IsWindow())
                window = capture;
    }
    ~Harness()
    {
        // doneCalled is tested before the pointer is followed, so a window whose capture has
        // reported its result is left alone. For the rest, DestroyWindow() ends the capture and
        // frees the launcher for the next test.
        if (window && !doneCalled && window->IsWindow())
            window->DestroyWindow();
        // Carries out pending deleteLater() calls now, without waiting for an event loop, so that
        // widgets of this capture do not turn up in the next Harness's search.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The grabber outlives the Harness unless it is cleared.
        // desktopGrabShowsWhatTheScreenShows needs the real screen and would otherwise get the
        // known picture.
        CaptureWindow::SetDesktopGrabber({});
    }
    bool started = false;

    QWidget *host() const { return window->GetHWND(); }
    // Sends straight to the window's widget and returns after it was handled, so a test can check
    // the state on the next line. No control under the pointer is looked up; click() or the window
    // system route of pointerInputFindsTheToolbarAndTheMarks does that part.
    void send(QEvent::Type type, const QPoint &p, Qt::MouseButton button = Qt::LeftButton)
    {
        // Qt's convention: a release no longer lists its own button as held, a press and a move
        // do. move() thus reports the left button as down even when no press came before it.
        const Qt::MouseButtons held
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        // A move is not caused by a button, so button() is NoButton there and the held one shows
        // in buttons() alone.
        QMouseEvent event(type, p, host()->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : button,
            held, Qt::NoModifier);
        QApplication::sendEvent(host(), &event);
    }
    void press(const QPoint &p) { send(QEvent::MouseButtonPress, p); }
    void move(const QPoint &p) { send(QEvent::MouseMove, p); }
    void release(const QPoint &p) { send(QEvent::MouseButtonRelease, p); }
    // Goes through the midpoint first, so the window sees movement in steps and not just one jump
    // to the end.
    void drag(const QPoint &from, const QPoint &to)
    {
        press(from);
        move((from + to) / 2);
        move(to);
        release(to);
    }
    void rightClick(const QPoint &p)
    {
        send(QEvent::MouseButtonPress, p, Qt::RightButton);
        send(QEvent::MouseButtonRelease, p, Qt::RightButton);
    }
    // QRect built from two points returns exactly these points, so the selection's right and
    // bottom are the last pixels in it: (100, 100) to (300, 200) gives a crop of 201x101.
    void select(const QRect &r) { drag(r.topLeft(), r.bottomRight()); }
    ui::Control *control(const char16_t *name) const { return window->FindControl(name); }
    // Unlike send(), this delivers the click to the control itself, in its own coordinates. When
    // the control is missing, QVERIFY marks the test as failed but leaves just this helper; the
    // test's next lines still run.
    void click(const char16_t *name)
    {
        ui::Control *c = control(name);
        QVERIFY(c);
        QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, c->rect().center());
    }
    void chooseTool(const char16_t *option) { click(option); }
    // Runs the event loop until the callback has come, for at most 5 seconds. Returns at once if
    // it has come already.
    bool waitDone()
    {
        return QTest::qWaitFor([this] { return doneCalled; }, 5000);
    }
};

// Returns null while no dialog is visible, so callers can poll it.
QFileDialog *openFileDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// A folder that does not exist lists as empty, so an empty result covers both "no files" and "tmp
// was not made".
QStringList tmpFiles(const QString &folder)
{
    return QDir(folder + QStringLiteral("tmp")).entryList(QDir::Files);
}
} // namespace

// Tests that need a running capture build their own Harness as a local. It is gone before
// cleanup() runs, which is why cleanup() can demand that the launcher is idle.
class TestCaptureWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void hitTest_data();
    void hitTest();
    void toolbarPlacement_data();
    void toolbarPlacement();
    void phasesFollowTheMouse();
    void pointerInputFindsTheToolbarAndTheMarks();
    void sizeTipAndHandles();
    void paletteDefaultsAndChoices();
    void paletteColourEntryDropsItsAlpha();
    void shapesWithoutAPaletteKeepTheShapeDefaults_data();
    void shapesWithoutAPaletteKeepTheShapeDefaults();
    void historyUndoRedoClearWithBothCaches();
    void textBoxOnlyForDragsOver5x5();
    void finishingWritesTheCropAndFillsTheClipboard_data();
    void finishingWritesTheCropAndFillsTheClipboard();
    void finishingWithAnOpenTextBoxKeepsTheText();
    void doubleClickInsideFinishesOnAHandleNot();
    void savingGivesNoResultAndLeavesTheClipboard();
    void saveButtonAsksForAFileAndSavesTheCrop();
    void saveThatCannotBeWrittenKeepsTheCaptureOpen();
    void defaultSaveNameHasNoLeadingZeros();
    void sendInfoIsCutToItsRoom_data();
    void sendInfoIsCutToItsRoom();
    void withoutADesktopPictureTheCaptureEndsWithNoResult();
    void secondCaptureIsRefusedWhileOneRuns();
    void desktopGrabShowsWhatTheScreenShows();
    void screenshotWithMarks();
};

// Runs once before the tests. The guard leaves a manager alone that was already started in this
// process.
void TestCaptureWindow::initTestCase()
{
    if (!ui::GlobalManager::IsStarted())
        ui::GlobalManager::Startup();
}

// Runs after each test and each data row. Closes message boxes that a test left open on purpose,
// such as the one for a failed save, so that openBoxes() counts from zero next time. A capture
// still running is reported against the test that left it.
void TestCaptureWindow::cleanup()
{
    closeBoxes();
    QCOMPARE(CaptureLauncher::GetInstance()->IsCapturing(), false);
}

void TestCaptureWindow::hitTest_data()
{
    // The codes are single bits: 8 inside, 16 left, 32 right, 64 top, 128 bottom, 256 top-right,
    // 512 top-left, 1024 bottom-right, 2048 bottom-left, and 0 for no hit. GetState() adds 1 to
    // them while the button is down.
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("code");
    // Selection (100, 100) - (300, 200).
    QTest::newRow("top-left, 3 outside") << QPoint(97, 97) << 512;
    // The grip reaches 3 pixels outwards: 97 is 3 left of 100 and hits, 96 does not. The edge rows
    // at 103 and 197 show that it reaches 3 pixels inwards as well.
    QTest::newRow("4 outside the top-left") << QPoint(96, 96) << 0;
    QTest::newRow("top-right") << QPoint(303, 97) << 256;
    QTest::newRow("bottom-left") << QPoint(97, 203) << 2048;
    QTest::newRow("bottom-right") << QPoint(303, 203) << 1024;
    QTest::newRow("left edge") << QPoint(98, 150) << 16;
    QTest::newRow("top edge") << QPoint(200, 103) << 64;
    QTest::newRow("right edge") << QPoint(302, 150) << 32;
    QTest::newRow("bottom edge") << QPoint(200, 197) << 128;
    QTest::newRow("inside") << QPoint(200, 150) << 8;
    QTest::newRow("beside") << QPoint(350, 150) << 0;
    QTest::newRow("below") << QPoint(200, 204) << 0;
}

void TestCaptureWindow::hitTest()
{
    QFETCH(QPoint, point);
    QFETCH(int, code);
    Harness h;
    QVERIFY(h.window);
    // The rectangle is passed in, so no selection has to be made first. The toolbar is still
    // hidden and masks nothing.
    QCOMPARE(h.window->HitTest(CaptureRect(100, 100, 300, 200), point.x(), point.y()), code);
    // Inverted rectangles test as their normal form.
    QCOMPARE(h.window->HitTest(CaptureRect(300, 200, 100, 100), point.x(), point.y()), code);
}

void TestCaptureWindow::toolbarPlacement_data()
{
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    // The toolbar is 40 high and keeps a gap of 8. Below: 300 + 8 = 308.
    QTest::newRow("below") << QRect(QPoint(100, 100), QPoint(700, 300)) << 100 << 308;
    // Below would end at 580 + 8 + 40 = 628, past the screen's 600, so it goes above: 400 - 8 - 40
    // = 352.
    QTest::newRow("above") << QRect(QPoint(100, 400), QPoint(700, 580)) << 100 << 352;
    // Neither side has room, since 20 - 48 is negative. It goes inside, 8 above the lower edge:
    // 580 - 8 - 40 = 532.
    QTest::newRow("inside") << QRect(QPoint(100, 20), QPoint(700, 580)) << 100 << 532;
    QTest::newRow("right-aligned, never off the left")
        << QRect(QPoint(300, 100), QPoint(340, 150)) << 0 << 158;
}

void TestCaptureWindow::toolbarPlacement()
{
    QFETCH(QRect, selection);
    QFETCH(int, left);
    QFETCH(int, top);
    Harness h;
    // Selecting has to come first: the toolbar is shown and placed once the drag has ended in the
    // selected phase.
    h.select(selection);
    QCOMPARE(h.window->GetPhase(), int(CaptureWindow::kPhaseSelected));
    ui::Control *toolbar = h.control(u"toolbar");
    QVERIFY(toolbar->IsVisible());
    const QRect placed = toolbar->GetPosInWindow();
    QCOMPARE(placed.topLeft(), QPoint(left, top));
    QCOMPARE(placed.height(), 40);
    // The toolbar is at least 596 wide and grows with the selection. With right = 700 it spans 100
    // to 700; with right = 340, aligning to the right would start at 340 - 596 = -256, so it
    // starts at 0 and ends at 596.
    QCOMPARE(placed.right() + 1, std::max(selection.right(), left + 596));
    // Over the toolbar nothing of the selection is hit.
    QCOMPARE(h.window->HitTest(
                 h.window->ClipSelection(h.window->GetSelection()), placed.center().x(), placed.center().y()),
        0);
    // True for the "inside" row alone: 532 is below 20 and 572 is above 580. In the "below" row
    // 308 + 40 is already past the selection's bottom of 300.
    if (top > selection.top() && top + 40 < selection.bottom()) {
        // Inside the selection it gives way while a shape is drawn.
        h.chooseTool(u"rectangle_option");
        h.press(selection.center());
        QVERIFY(!toolbar->IsVisible());
        h.release(selection.center() + QPoint(20, 20));
        QVERIFY(toolbar->IsVisible());
    }
}

// Walks one window through its life in a fixed order; later steps use the selection the earlier
// ones left. Phase 0 means nothing is selected, phase 3 is kPhaseSelected.
void TestCaptureWindow::phasesFollowTheMouse()
{
    Harness h;
    QVERIFY(h.started);
    QCOMPARE(h.window->GetPhase(), 0);
    // A click without movement selects nothing.
    h.press(QPoint(50, 50));
    // 1025 is 1024 | 1: a new selection is pulled by its bottom-right corner, with the button
    // down.
    QCOMPARE(h.window->GetState(), 1025);
    h.release(QPoint(50, 50));
    QCOMPARE(h.window->GetPhase(), 0);
    QVERIFY(!h.control(u"toolbar")->IsVisible());
    // A vertical drag is a selection.
    h.drag(QPoint(50, 50), QPoint(50, 150));
    QCOMPARE(h.window->GetPhase(), 3);
    QVERIFY(h.control(u"toolbar")->IsVisible());
    h.rightClick(QPoint(10, 10));
    QCOMPARE(h.window->GetPhase(), 0);

    h.select(QRect(QPoint(100, 100), QPoint(300, 200)));
    // A press outside changes nothing.
    h.drag(QPoint(500, 400), QPoint(520, 420));
    QCOMPARE(h.window->GetSelection(), CaptureRect(100, 100, 300, 200));
    // Moving from inside.
    h.drag(QPoint(150, 150), QPoint(160, 170));
    QCOMPARE(h.window->GetSelection(), CaptureRect(110, 120, 310, 220));
    // The left edge dragged past the right inverts while dragging, then is normalised.
    h.press(QPoint(110, 170));
    QCOMPARE(h.window->GetState(), 16 | 1);
    h.move(QPoint(400, 170));
    // While dragging the raw values are kept, so left (400) is greater than right (310). The line
    // on screen is drawn from the normal form and sits at 310, the smaller x.
    QCOMPARE(h.window->GetSelection().left, 400);
    QCOMPARE(h.control(u"track_left_line")->GetPosInWindow().left(), 310);
    h.release(QPoint(400, 170));
    QCOMPARE(h.window->GetSelection(), CaptureRect(310, 120, 400, 220));
    // Partly off the screen: display and size use the clipped part.
    h.drag(QPoint(350, 170), QPoint(800, 170));
    QCOMPARE(h.window->GetSelection(), CaptureRect(760, 120, 850, 220));
    QCOMPARE(h.window->SizeTipText(), QStringLiteral("(40*101)"));
    QVERIFY(!h.control(u"right_panel")->IsVisible());

    // Right click in phase 3 resets, removing the shapes; in phase 0 it closes.
    h.chooseTool(u"rectangle_option");
    // Stays within the visible part, x 760 to 799, because drawing is limited to the clipped
    // selection.
    h.drag(QPoint(770, 130), QPoint(790, 150));
    QCOMPARE(h.window->Surface()->UndoCount(), 1);
    h.rightClick(QPoint(770, 200));
    QCOMPARE(h.window->GetPhase(), 0);
    QCOMPARE(h.window->Surface()->UndoCount(), 0);
    QCOMPARE(h.window->GetTool(), 0);
    QVERIFY(!dynamic_cast<ui::Option *>(h.control(u"rectangle_option"))->IsSelected());
    // The same click as before, now in phase 0, ends the capture: the callback comes with false
    // and an empty path.
    h.rightClick(QPoint(770, 200));
    QVERIFY(h.waitDone());
    QVERIFY(!h.ok);
    QVERIFY(h.path.isEmpty());
}

void TestCaptureWindow::pointerInputFindsTheToolbarAndTheMarks()
{
    Harness h;
    QVERIFY(h.started);
    // Input as the window system delivers it: to the window, which finds
    // the control under the pointer.
    QWindow *screen = h.host()->windowHandle();
    QVERIFY(screen);
    // Worked out at each call and not stored, since the toolbar moves and changes its height with
    // the selection and the palette.
    const auto at = [&h](const char16_t *name) {
        ui::Control *c = h.control(name);
        return c->mapTo(h.host(), c->rect().center());
    };
    const auto drag = [screen](const QPoint &from, const QPoint &to) {
        QTest::mousePress(screen, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(screen, (from + to) / 2);
        QTest::mouseMove(screen, to);
        QTest::mouseRelease(screen, Qt::LeftButton, Qt::NoModifier, to);
    };
    drag(QPoint(100, 100), QPoint(300, 250));
    QCOMPARE(h.window->GetSelection(), CaptureRect(100, 100, 300, 250));
    QVERIFY(h.control(u"toolbar")->IsVisible());
    // A tool is chosen and shows it.
    QTest::mouseClick(screen, Qt::LeftButton, Qt::NoModifier, at(u"rectangle_option"));
    auto *option = dynamic_cast<ui::Option *>(h.control(u"rectangle_option"));
    QVERIFY(option && option->IsSelected());
    QCOMPARE(h.window->GetTool(), 1);
    // A drag inside the area draws, the area stays.
    drag(QPoint(150, 150), QPoint(250, 200));
    QCOMPARE(h.window->GetSelection(), CaptureRect(100, 100, 300, 250));
    QCOMPARE(h.window->Surface()->UndoCount(), 1);
    // 完成 finishes.
    QTest::mouseClick(screen, Qt::LeftButton, Qt::NoModifier, at(u"send_btn"));
    QVERIFY(h.waitDone());
    QVERIFY(h.ok);
    // Both edges count: 300 - 100 + 1 = 201 and 250 - 100 + 1 = 151.
    QCOMPARE(QImage(h.path).size(), QSize(201, 151));
}

void TestCaptureWindow::sizeTipAndHandles()
{
    Harness h;
    h.press(QPoint(10, 10));
    // No release yet: the tip is visible during the drag alone. 10 to 19 counts 10 pixels and 10
    // to 29 counts 20.
    h.move(QPoint(19, 29));
    QVERIFY(h.control(u"size_tip")->IsVisible());
    QCOMPARE(h.control(u"tip_size")->GetText(), u"(10*20)");
    QCOMPARE(h.control(u"tip_head")->GetText(), u"拖动鼠标选择截图区域");
    h.release(QPoint(19, 29));
    QVERIFY(!h.control(u"size_tip")->IsVisible());
    // Edge handles need more than 18 pixels; corners always show.
    QVERIFY(!h.control(u"track_top")->IsVisible());
    QVERIFY(h.control(u"track_left")->IsVisible());
    QVERIFY(h.control(u"track_topleft")->IsVisible());
    // A handle's top-left lies 4 before the point it marks: (19 - 4, 29 - 4).
    QCOMPARE(h.control(u"track_bottomright")->GetPosInWindow().topLeft(), QPoint(15, 25));
    h.rightClick(QPoint(5, 5));
    // 28 - 10 is exactly 18, which is not more than 18, so both edge handles stay hidden. One
    // pixel more, as in the next selection, shows them.
    h.select(QRect(QPoint(10, 10), QPoint(28, 28)));
    QVERIFY(!h.control(u"track_top")->IsVisible());
    QVERIFY(!h.control(u"track_left")->IsVisible());
    h.rightClick(QPoint(5, 5));
    h.select(QRect(QPoint(10, 10), QPoint(29, 29)));
    QVERIFY(h.control(u"track_top")->IsVisible());
    // The middle is found by whole-number division: 19 / 2 = 9, so x is 10 + 9 - 4 = 15, and y is
    // 10 - 4 = 6.
    QCOMPARE(h.control(u"track_top")->GetPosInWindow().topLeft(), QPoint(10 + 19 / 2 - 4, 6));
}

void TestCaptureWindow::paletteDefaultsAndChoices()
{
    Harness h;
    h.select(QRect(QPoint(100, 100), QPoint(500, 300)));
    CColorPalette *palette = h.window->Palette();
    QVERIFY(palette);
    QCOMPARE(palette->GetPenWidth(), 1);
    QCOMPARE(palette->GetEffectWidth(), 10);
    QCOMPARE(palette->GetEffectStrength(), 5);
    // ColorRef keeps red in the lowest byte: 0x1300E6 is red E6, green 00, blue 13, the same
    // colour the finishing test finds as QColor(0xE6, 0x00, 0x13).
    QCOMPARE(palette->GetColor(), ColorRef(0x1300E6));
    QVERIFY(!palette->IsVisible());

    h.chooseTool(u"rectangle_option");
    QCOMPARE(h.window->GetTool(), 1);
    QVERIFY(h.window->IsPaletteShown());
    QVERIFY(palette->IsVisible());
    // The palette unfolds inside the toolbar, whose own row keeps its 40 pixels.
    QCOMPARE(h.control(u"toolbar")->GetPosInWindow().height(), 40 + palette->GetLayoutHeight());
    QVERIFY(h.control(u"color_block")->IsVisible());
    QVERIFY(!h.control(u"range_box")->IsVisible());
    // The chosen tool again: palette folds, tool stays.
    h.chooseTool(u"rectangle_option");
    QCOMPARE(h.window->GetTool(), 1);
    QVERIFY(!h.window->IsPaletteShown());
    // The palette was folded just before; choosing a different tool opens it again. Effect tools
    // show the strength slider, drawing tools the colours.
    h.chooseTool(u"mosaic_option");
    QVERIFY(h.control(u"range_box")->IsVisible());
    QVERIFY(!h.control(u"color_block")->IsVisible());
    h.chooseTool(u"arrow_option");
    QVERIFY(h.control(u"color_block")->IsVisible());

    auto *slider = dynamic_cast<ui::Slider *>(h.control(u"range"));
    // The strength is a whole number and the fraction is cut, not rounded: 7.9 gives 7.
    slider->SetValue(7.9);
    QCOMPARE(palette->GetEffectStrength(), 7);
    h.click(u"color5");
    QCOMPARE(palette->GetColor(), ColorRef(0xFFA000));
    // One brush button sets two widths: the pen width for lines and shapes, and the effect width
    // for mosaic and blur.
    h.click(u"brush3");
    QCOMPARE(palette->GetPenWidth(), 6);
    QCOMPARE(palette->GetEffectWidth(), 30);
    // Shapes take the palette's choices when they start.
    h.drag(QPoint(150, 150), QPoint(250, 200));
    // A plain pointer into the surface's list; the surface keeps owning the shape, so it is read
    // at once and not kept past a change of the history.
    const DrawUnit *arrow = h.window->Surface()->Units().back().get();
    QCOMPARE(arrow->width_, 6);
    QCOMPARE(arrow->color_, ColorRef(0xFFA000));
    h.chooseTool(u"gauss_option");
    h.drag(QPoint(150, 250), QPoint(250, 260));
    const DrawUnit *blur = h.window->Surface()->Units().back().get();
    QCOMPARE(blur->effect_, int(DrawUnit::kEffectBlur));
    QCOMPARE(blur->effect_strength_, 7);
    // width_ holds the effect width here, while the arrow above, drawn with the same brush button,
    // got the pen width of 6.
    QCOMPARE(blur->width_, 30);
    // The round cursor follows the effect width.
    h.move(QPoint(200, 200));
    QCOMPARE(h.host()->cursor().shape(), Qt::BitmapCursor);
    // The cursor picture is 6 wider than the stroke: 30 + 6 = 36, and below 20 + 6 = 26 and 10 + 6
    // = 16.
    QCOMPARE(h.host()->cursor().pixmap().width(), 36);
    h.click(u"brush2");
    h.move(QPoint(201, 200));
    QCOMPARE(h.host()->cursor().pixmap().width(), 26);
    h.click(u"brush1");
    h.move(QPoint(202, 200));
    QCOMPARE(h.host()->cursor().pixmap().width(), 16);
    h.chooseTool(u"line_option");
    h.move(QPoint(203, 200));
    QCOMPARE(h.host()->cursor().shape(), Qt::CrossCursor);
}

void TestCaptureWindow::paletteColourEntryDropsItsAlpha()
{
    CColorBlock block;
    // Leading blanks are skipped and the first pair, the alpha, is dropped. The rest, 00A0FF in
    // red, green, blue order, is stored with the bytes turned round as 0xFFA000.
    block.SetAttribute(QStringLiteral("color"), QStringLiteral("  #FF00A0FF"));
    QCOMPARE(block.GetColor(), ColorRef(0xFFA000));
    CBrushBlock brush;
    brush.SetAttribute(QStringLiteral("brush_width"), QStringLiteral("2"));
    brush.SetAttribute(QStringLiteral("brush_width2"), QStringLiteral("5"));
    QCOMPARE(brush.GetEffectWidth(), 5);
    // A stored 5 still draws effect strokes 10 wide.
    CColorPalette palette;
    QCOMPARE(palette.GetEffectWidth(), 10);
    QCOMPARE(palette.GetEffectStrength(), 1);
}

void TestCaptureWindow::shapesWithoutAPaletteKeepTheShapeDefaults_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("strength");
    // The strength applies to the effect tools alone: mosaic and blur start at 1, the others carry
    // 0.
    QTest::newRow("rectangle") << int(CCaptureEdit::kToolRectangle) << 0;
    QTest::newRow("arrow") << int(CCaptureEdit::kToolArrow) << 0;
    QTest::newRow("brush") << int(CCaptureEdit::kToolBrush) << 0;
    QTest::newRow("mosaic") << int(CCaptureEdit::kToolMosaic) << 1;
    QTest::newRow("blur") << int(CCaptureEdit::kToolBlur) << 1;
}

void TestCaptureWindow::shapesWithoutAPaletteKeepTheShapeDefaults()
{
    QFETCH(int, tool);
    QFETCH(int, strength);
    // A bare surface without a window, so there is no palette to take width, strength or colour
    // from. The clip has to be set so that the press at (50, 50) falls inside it.
    CCaptureEdit surface;
    surface.SetClip(CaptureRect(0, 0, 400, 300));
    surface.SetTool(tool);
    QVERIFY(surface.BeginDrawing(50, 50, CaptureRect()));
    const DrawUnit *unit = surface.CurrentUnit();
    QVERIFY(unit);
    QCOMPARE(unit->width_, 1);
    QCOMPARE(unit->effect_strength_, strength);
    QCOMPARE(unit->color_, ColorRef(0x1300E6));
}

void TestCaptureWindow::historyUndoRedoClearWithBothCaches()
{
    Harness h;
    h.select(QRect(QPoint(100, 100), QPoint(500, 400)));
    CCaptureEdit *surface = h.window->Surface();
    h.chooseTool(u"rectangle_option");
    h.drag(QPoint(120, 120), QPoint(200, 200));
    h.chooseTool(u"mosaic_option");
    h.drag(QPoint(220, 220), QPoint(300, 230));
    QCOMPARE(surface->UndoCount(), 2);
    // The caches are filled by painting. grab() forces a paint at this point; its picture is not
    // needed.
    surface->grab();
    QVERIFY(surface->HasCompositeCache());
    QVERIFY(surface->HasEffectSnapshot());

    h.click(u"undo_btn");
    QCOMPARE(surface->UndoCount(), 1);
    QCOMPARE(surface->RedoCount(), 1);
    QVERIFY(!surface->HasCompositeCache());
    QVERIFY(!surface->HasEffectSnapshot());
    // Undo has just dropped the caches. They are filled again here, as otherwise the check after
    // redo would pass without redo having dropped anything.
    surface->grab();
    h.click(u"redo_btn");
    QCOMPARE(surface->UndoCount(), 2);
    QCOMPARE(surface->RedoCount(), 0);
    QVERIFY(!surface->HasCompositeCache());
    h.click(u"undo_btn");
    // A new shape ends redo.
    h.chooseTool(u"line_option");
    h.drag(QPoint(120, 300), QPoint(200, 320));
    QCOMPARE(surface->RedoCount(), 0);
    QCOMPARE(surface->UndoCount(), 2);

    // A press on the clip's right or bottom edge starts nothing; a drag
    // beyond it ends on the edge.
    QVERIFY(!surface->BeginDrawing(500, 200, CaptureRect()));
    QVERIFY(!surface->BeginDrawing(200, 400, CaptureRect()));
    // The clip is 100 to 500 by 100 to 400. Its right and bottom edge are refused as a start but
    // allowed as an end, so the end point (700, 550) is pulled back to (500, 400).
    h.drag(QPoint(450, 350), QPoint(700, 550));
    QCOMPARE(surface->Units().back()->end_x_, 500);
    QCOMPARE(surface->Units().back()->end_y_, 400);

    // Clear takes the shape in progress along.
    h.press(QPoint(150, 150));
    QVERIFY(surface->CurrentUnit());
    surface->grab();
    surface->Clear();
    QVERIFY(!surface->CurrentUnit());
    QVERIFY(!surface->IsDrawing());
    QCOMPARE(surface->UndoCount(), 0);
    QCOMPARE(surface->RedoCount(), 0);
    QVERIFY(!surface->HasCompositeCache());
    QVERIFY(!surface->HasEffectSnapshot());
}

void TestCaptureWindow::textBoxOnlyForDragsOver5x5()
{
    Harness h;
    h.select(QRect(QPoint(100, 100), QPoint(500, 400)));
    CCaptureEdit *surface = h.window->Surface();
    h.chooseTool(u"text_option");
    // Exactly 5 in both directions, which is not over 5: no box opens and no half-made shape is
    // left behind.
    h.drag(QPoint(150, 150), QPoint(155, 155));
    QVERIFY(!surface->TextBox());
    QVERIFY(!surface->CurrentUnit());
    QCOMPARE(surface->UndoCount(), 0);
    // Bottom-right to top-left opens the same box as the opposite drag.
    h.drag(QPoint(300, 250), QPoint(150, 150));
    QVERIFY(surface->TextBox());
    QCOMPARE(surface->TextBox()->GetBoxRect(), CaptureRect(150, 150, 300, 250));
    QVERIFY(surface->TextBox()->isVisible());
    // While it is open nothing else starts.
    QVERIFY(!surface->BeginDrawing(400, 300, CaptureRect()));
    // An empty box still commits a shape, which undo removes.
    surface->CommitText();
    QVERIFY(!surface->TextBox());
    // CommitText() closes the box and puts its shape in the history, even with no text typed.
    QCOMPARE(surface->UndoCount(), 1);
    h.click(u"undo_btn");
    QCOMPARE(surface->UndoCount(), 0);
}

void TestCaptureWindow::finishingWritesTheCropAndFillsTheClipboard_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("size");
    // The selection covers 10x20 logical pixels; at 1.5 the file has 15x30, so the crop keeps the
    // screen's full resolution.
    QTest::newRow("scale 100") << 1.0 << QSize(10, 20);
    QTest::newRow("scale 150") << 1.5 << QSize(15, 30);
}

void TestCaptureWindow::finishingWritesTheCropAndFillsTheClipboard()
{
    QFETCH(qreal, ratio);
    QFETCH(QSize, size);
    Harness h(ratio);
    QCOMPARE(h.window->GetScale(), qRound(ratio * 100));
    QCOMPARE(h.window->Screenshot().size(), QSize(800, 600) * ratio);
    h.select(QRect(QPoint(10, 10), QPoint(19, 29)));
    // A rectangle whose left edge is at x = 12.
    h.chooseTool(u"rectangle_option");
    h.drag(QPoint(12, 14), QPoint(17, 25));
    h.click(u"send_btn");
    QVERIFY(h.waitDone());
    QVERIFY(h.ok);
    QVERIFY(h.path.startsWith(h.folder + QStringLiteral("tmp/")));
    // The file name is 32 lower-case hex digits, the length that CreateGuidString() returns.
    QVERIFY(QRegularExpression(QStringLiteral("/[0-9a-f]{32}\\.png$")).match(h.path).hasMatch());
    QImage result(h.path);
    QCOMPARE(result.size(), size);
    // The crop is taken from (15, 15) at 1.5: the desktop's colour there.
    const QImage desktop = knownDesktop(QSize(800, 600), ratio);
    QCOMPARE(result.pixel(0, 0), desktop.pixel(int(10 * ratio), int(10 * ratio)));
    // The mark lines up with the crop: red on its left edge, desktop left of it.
    const int edge = int((12 - 10) * ratio);
    QCOMPARE(QColor(result.pixel(edge, size.height() / 2)), QColor(0xE6, 0x00, 0x13));
    QCOMPARE(result.pixel(0, size.height() / 2), desktop.pixel(int(10 * ratio), int(20 * ratio)));
    // Clipboard: the picture and the file.
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime && mime->hasImage());
    QCOMPARE(qvariant_cast<QImage>(mime->imageData()).size(), size);
    // value(0) gives an empty URL when the list is empty, so a missing file fails the comparison
    // and does not crash.
    QCOMPARE(mime->urls().value(0).toLocalFile(), h.path);
    // The desktop picture itself is never written.
    QCOMPARE(tmpFiles(h.folder), QStringList {QFileInfo(h.path).fileName()});
}

void TestCaptureWindow::finishingWithAnOpenTextBoxKeepsTheText()
{
    QImage withText;
    // First pass: the text tool is still chosen on finishing and the open box goes into the
    // picture. Second pass: another tool is chosen before that, and no text is expected. Each pass
    // has its own Harness, ended before the next one starts.
    for (bool textTool : {true, false}) {
        Harness h;
        h.select(QRect(QPoint(200, 300), QPoint(500, 400)));
        h.chooseTool(u"text_option");
        h.drag(QPoint(210, 310), QPoint(480, 380));
        QVERIFY(h.window->Surface()->TextBox());
        h.window->Surface()->TextBox()->SetText(QStringLiteral("发布前确认"));
        if (!textTool)
            h.chooseTool(u"line_option");
        h.click(u"send_btn");
        QVERIFY(h.waitDone());
        QImage result(h.path);
        QVERIFY(!result.isNull());
        // Counts pixels near the default colour E6 00 13. The page and the cards in this part have
        // a high green value and do not count. The limit of 30 leaves room for smoothed glyph
        // edges.
        int red = 0;
        for (int y = 0; y < result.height(); ++y)
            for (int x = 0; x < result.width(); ++x)
                red += QColor(result.pixel(x, y)).red() > 180 && QColor(result.pixel(x, y)).green() < 80;
        if (textTool)
            QVERIFY2(red > 30, qPrintable(QString::number(red)));
        else
            QCOMPARE(red, 0);
    }
}

void TestCaptureWindow::doubleClickInsideFinishesOnAHandleNot()
{
    {
        Harness h;
        h.select(QRect(QPoint(100, 100), QPoint(300, 200)));
        QTest::mouseDClick(h.host(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        // Gives a finish that was merely posted the chance to arrive; without this the next check
        // could pass too early.
        QCoreApplication::processEvents();
        QVERIFY(!h.doneCalled);
        QVERIFY(h.window->IsWindow());
        h.rightClick(QPoint(5, 5));
    }
    // The block above has ended the first capture. The launcher runs one at a time, so this one
    // could not start before.
    Harness h;
    h.select(QRect(QPoint(100, 100), QPoint(300, 200)));
    // A real double click begins with a plain press and release. That click must leave the
    // selection as it is, or the second one would have nothing to finish.
    h.press(QPoint(200, 150));
    h.release(QPoint(200, 150));
    QMouseEvent dbl(
        QEvent::MouseButtonDblClick, QPoint(200, 150), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.host(), &dbl);
    QVERIFY(h.waitDone());
    QVERIFY(h.ok);
    QCOMPARE(QImage(h.path).size(), QSize(201, 101));
}

void TestCaptureWindow::savingGivesNoResultAndLeavesTheClipboard()
{
    Harness h;
    QGuiApplication::clipboard()->setText(QStringLiteral("之前的内容"));
    h.select(QRect(QPoint(100, 100), QPoint(199, 149)));
    const QString target = h.dir.path() + QStringLiteral("/保存的截图.png");
    // Calls the dialog's answer directly: 1 stands for accepted, 0 for cancelled. A saved picture
    // is not a result for the caller, so the callback reports false although the file is there.
    h.window->OnSaveDialogDone(1, target.toStdU16String());
    QVERIFY(h.waitDone());
    QVERIFY(!h.ok);
    QCOMPARE(QImage(target).size(), QSize(100, 50));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("之前的内容"));
    QVERIFY(tmpFiles(h.folder).isEmpty());
}

void TestCaptureWindow::saveButtonAsksForAFileAndSavesTheCrop()
{
    Harness h;
    h.select(QRect(QPoint(100, 100), QPoint(179, 139)));
    h.click(u"save_btn");
    QFileDialog *dialog = nullptr;
    // Polled, since the dialog need not be open yet when the click returns.
    QTRY_VERIFY((dialog = openFileDialog()) != nullptr);
    QCOMPARE(dialog->nameFilters(), QStringList {QStringLiteral("图片格式 (*.png)")});
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("png"));
    // fileNameEdit is the object name inside Qt's own file dialog. A native dialog has no such
    // child, so the test depends on Qt's being used.
    auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(nameEdit);
    QVERIFY(nameEdit->text().startsWith(QStringLiteral("截图")));
    // The capture waits while the dialog is open.
    QVERIFY(!h.doneCalled);
    const QString target = h.dir.path() + QStringLiteral("/选中的区域.png");
    nameEdit->setText(target);
    // QFileDialog::accept() is protected; calling it by name as a slot gets round that and does
    // what the dialog's save button does.
    QMetaObject::invokeMethod(dialog, "accept");
    QVERIFY(h.waitDone());
    QVERIFY(!h.ok);
    QCOMPARE(QImage(target).size(), QSize(80, 40));
}

void TestCaptureWindow::saveThatCannotBeWrittenKeepsTheCaptureOpen()
{
    Harness h;
    h.select(QRect(QPoint(100, 100), QPoint(199, 149)));
    // A cancelled dialog changes nothing.
    h.window->OnSaveDialogDone(0, std::u16string());
    QCOMPARE(h.window->GetPhase(), 3);
    // The parent folder does not exist, which makes the write fail.
    const QString target = h.dir.path() + QStringLiteral("/没有这个文件夹/截图.png");
    h.window->OnSaveDialogDone(1, target.toStdU16String());
    QTRY_COMPARE(openBoxes(), 1);
    QVERIFY(!QFile::exists(target));
    // Lets a late finish or close come through before checking that the capture is still open. The
    // message box is left for cleanup().
    QCoreApplication::processEvents();
    QVERIFY(!h.doneCalled);
    QVERIFY(h.window->IsWindow());
    QCOMPARE(h.window->GetPhase(), 3);
}

void TestCaptureWindow::defaultSaveNameHasNoLeadingZeros()
{
    // The digits are 2024, 3, 5, 9, 7, 3 without padding. The given time is 01:07:03 UTC and the
    // name shows 9 as the hour, eight hours ahead.
    QCOMPARE(CaptureWindow::DefaultSaveName(QDateTime(QDate(2024, 3, 5), QTime(1, 7, 3), Qt::UTC)),
        QStringLiteral("截图202435973"));
    QCOMPARE(CaptureWindow::CreateGuidString().size(), 32);
    QVERIFY(CaptureWindow::CreateGuidString() != CaptureWindow::CreateGuidString());
}

void TestCaptureWindow::sendInfoIsCutToItsRoom_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("short") << QStringLiteral("张伟") << QStringLiteral("截图将发送给：张伟");
    // No receiver means no text at all, not the prefix alone.
    QTest::newRow("empty") << QString() << QString();
    // 7 + 60 units and 201 bytes: cut to 64, then to 32 (32 + 96 bytes fit 128).
    const QString group = QString(60, QChar(0x7FA4));
    QTest::newRow("long Chinese") << group
                                  << QStringLiteral("截图将发送给：") + group.left(25)
            + QStringLiteral("...");
    // The same room of 128, counted as units plus UTF-8 bytes. The prefix takes 7 + 21 = 28, and
    // each Latin letter 1 + 1, so 50 letters use up the remaining 100. The dots are added after
    // the cut.
    const QString latin = QString(200, QLatin1Char('a'));
    QTest::newRow("long Latin") << latin
                                << QStringLiteral("截图将发送给：") + latin.left(50) + QStringLiteral("...");
}

void TestCaptureWindow::sendInfoIsCutToItsRoom()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    // No launcher and no desktop are involved; the window is built just to hold the text.
    CaptureWindow window(u"/tmp/");
    window.SetSendInfo(name.toStdU16String());
    QCOMPARE(window.GetSendInfoText(), shown);
}

void TestCaptureWindow::withoutADesktopPictureTheCaptureEndsWithNoResult()
{
    Harness h(1.0, false);
    QVERIFY(h.started);
    // Checked before waitDone(): starting succeeds, but the window is not shown, and the failure
    // arrives once events run. It leaves one message box, which cleanup() closes.
    QVERIFY(!h.host()->isVisible());
    QVERIFY(h.waitDone());
    QVERIFY(!h.ok);
    QCOMPARE(openBoxes(), 1);
}

void TestCaptureWindow::secondCaptureIsRefusedWhileOneRuns()
{
    Harness h;
    QVERIFY(h.started);
    bool secondCalled = false;
    // A refused start returns false and drops its callback, which the check after the first
    // capture's end confirms.
    QVERIFY(!CaptureLauncher::GetInstance()->StartCapture(
        u"/tmp/", u"", [&](bool, const std::u16string &) { secondCalled = true; }));
    QTest::keyClick(h.host(), Qt::Key_Escape);
    QVERIFY(h.waitDone());
    QVERIFY(!h.ok);
    QVERIFY(!secondCalled);
    // Free again.
    Harness again;
    QVERIFY(again.started);
    // The first Harness is still alive here. The launcher is free once the result has been
    // delivered, not when the Harness goes.
    again.click(u"cancel_btn");
    QVERIFY(again.waitDone());
}

void TestCaptureWindow::desktopGrabShowsWhatTheScreenShows()
{
    QWidget shown;
    shown.setStyleSheet(QStringLiteral("background: #409CF2"));
    // Covers x 40 to 239 and y 30 to 129, so the point (140, 80) read below is in its middle, away
    // from the borders.
    shown.setGeometry(40, 30, 200, 100);
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    const DesktopPicture desktop = CaptureWindow::GrabDesktop();
    QScreen *screen = QGuiApplication::primaryScreen();
    // The grab covers the whole virtual desktop, all screens together, and its image is in device
    // pixels.
    QCOMPARE(desktop.geometry, screen->virtualGeometry());
    QCOMPARE(desktop.ratio, screen->devicePixelRatio());
    QCOMPARE(desktop.image.size(), screen->virtualGeometry().size() * desktop.ratio);
    // What the screens show is in it, window included.
    QCOMPARE(QColor(desktop.image.pixel(QPoint(140, 80) * desktop.ratio)), QColor(0x40, 0x9c, 0xf2));
}

void TestCaptureWindow::screenshotWithMarks()
{
    Harness h(1.0, true, u"张伟");
    h.select(QRect(QPoint(180, 60), QPoint(620, 400)));
    h.chooseTool(u"rectangle_option");
    h.click(u"brush2");
    h.drag(QPoint(195, 75), QPoint(365, 210));
    h.chooseTool(u"arrow_option");
    h.drag(QPoint(520, 300), QPoint(420, 140));
    h.chooseTool(u"mosaic_option");
    h.click(u"brush3");
    h.press(QPoint(610, 98));
    // Draws a slight zigzag: x = 610 gives 96 + 10 / 4 = 98, x = 600 gives 96, and so on, so the
    // stroke has many points and not one straight line.
    for (int x = 610; x >= 410; x -= 10)
        h.move(QPoint(x, 96 + (x % 20) / 4));
    h.release(QPoint(410, 96));
    h.chooseTool(u"text_option");
    h.drag(QPoint(200, 300), QPoint(400, 380));
    QVERIFY(h.window->Surface()->TextBox());
    h.window->Surface()->TextBox()->SetText(QStringLiteral("这里需要修改"));
    h.move(QPoint(300, 330));
    // Rectangle, arrow and mosaic. The text box is still open and counts once it is committed.
    QCOMPARE(h.window->Surface()->UndoCount(), 3);
    QVERIFY(h.control(u"toolbar2")->IsVisible());
    QCOMPARE(h.window->GetSendInfoText(), QStringLiteral("截图将发送给：张伟"));
    QVERIFY(orvtest::saveWindowShot(h.host(), QStringLiteral("capture_window_marks")));
    // The text tool is still chosen, so finishing takes the open box into the picture.
    h.click(u"send_btn");
    QVERIFY(h.waitDone());
    // Copied out now, because the temporary folder is removed together with the Harness.
    QImage(h.path).save(orvtest::screenshotPath(QStringLiteral("capture_result")));
}

ORV_TEST_CLASS(TestCaptureWindow);
#include "tst_capturewindow.moc"
