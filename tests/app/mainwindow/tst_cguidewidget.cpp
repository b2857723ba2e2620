// The beginner tutorial: the picture size chosen by the window's height,
// its hotspots page by page, the jumps of the first picture, the last
// picture, ending and reopening the tour, and what a hidden tour keeps.
#include <app/guide/cguidewidget.h>
#include <core/screenpictures.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QBackingStore>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QtTest>

namespace {

// Counts the update requests that reach a widget after its native window
// has gone.
class LateUpdates : public QObject
{
public:
    int count = 0;
    // Returns false throughout, so the events it counts still reach the widget and are handled as
    // usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The cast is unchecked, so this filter may be installed on widgets only; the test puts it
        // on the tour window.
        auto *widget = static_cast<QWidget *>(watched);
        // Qt clears this attribute when a widget's native window is destroyed. An update request
        // that finds it cleared was posted earlier and has arrived too late.
        if (event->type() == QEvent::UpdateRequest && !widget->testAttribute(Qt::WA_WState_Created))
            ++count;
        return false;
    }
};

QRect box(int x, int y, int w, int h)
{
    return QRect(x, y, w, h);
}

// Delivered to the label directly, so it tests what the hotspot does, not whether something covers
// it. The point (2, 2) fits even the smallest hotspot checked here, which is 24 x 20.
void click(QLabel *label)
{
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
}

} // namespace

class TestGuideWidget : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void windowHeightPicksThePictureSize_data();
    void windowHeightPicksThePictureSize();
    void hotspotsFollowThePictures_data();
    void hotspotsFollowThePictures();
    void firstPictureJumpsAhead_data();
    void firstPictureJumpsAhead();
    void lastPictureKeepsOnlyTheLeaveHotspot();
    void endingTheTourForgetsTheWindowClosingItKeepsIt();
    void keysEndTheTourOrTakeThePicturesButton_data();
    void keysEndTheTourOrTakeThePicturesButton();
    void hiddenTourHoldsNoPictureNorBackingStore();
    void aPaintPendingAtTheHideFindsNoWindow();
};

// The tour window is shared through CGuideWidget, so a leftover one would carry its step and size
// into the next test. Deleting null does nothing. A tour that has ended is no longer found by
// current(), so the tests that end one delete it themselves.
void TestGuideWidget::cleanup()
{
    delete CGuideWidget::current();
    QVERIFY(!CGuideWidget::current());
}

// The two heights stand on either side of the limit: 799 takes the small pictures, 800 already the
// large ones.
void TestGuideWidget::windowHeightPicksThePictureSize_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("small");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QString>("picture");

    QTest::newRow("799 high") << 799 << true << QSize(873, 546) << ":/style/blue/guide/873_546/xsjc_1.png";
    QTest::newRow("800 high") << 800 << false << QSize(1200, 800) << ":/style/blue/guide/1200_800/xsjc_1.png";
}

void TestGuideWidget::windowHeightPicksThePictureSize()
{
    QFETCH(int, height);
    QFETCH(bool, small);
    QFETCH(QSize, frame);
    QFETCH(QString, picture);

    CGuideWidget *guide = CGuideWidget::instance();
    // Set before the start, because the height at that moment picks the picture size.
    guide->setFixedSize(1280, height);
    guide->startGuide();
    QVERIFY(QTest::qWaitForWindowExposed(guide));
    QCOMPARE(guide->smallMode(), small);
    QCOMPARE(guide->findChild<QWidget *>(QStringLiteral("bkWidget"))->size(), frame);
    QCOMPARE(guide->picture(), picture);
    QVERIFY(!QPixmap(picture).isNull());
    // The picture matches its frame pixel for pixel, so the hotspots' fixed rectangles fall on the
    // drawn buttons without scaling.
    QCOMPARE(QPixmap(picture).size(), frame);
    orvtest::saveWindowShot(guide,
        small ? QStringLiteral("mainwindow_tutorial_small") : QStringLiteral("mainwindow_tutorial_large"));
    // The mode stays when the window changes size.
    guide->setFixedSize(1280, small ? 900 : 700);
    // The new height lies across the limit, 900 for the small mode and 700 for the large, so a
    // mode worked out again on resize would flip here.
    QCOMPARE(guide->smallMode(), small);
}

void TestGuideWidget::hotspotsFollowThePictures_data()
{
    QTest::addColumn<int>("height");
    // Counted from 0, so the second picture is step 1.
    QTest::addColumn<int>("step");
    QTest::addColumn<QRect>("next");
    QTest::addColumn<QRect>("leave"); // empty: hidden

    QTest::newRow("large, first") << 800 << 0 << box(492, 649, 217, 50) << QRect();
    QTest::newRow("large, second") << 800 << 1 << box(545, 437, 251, 50) << box(917, 567, 217, 50);
    QTest::newRow("large, wide row") << 800 << 5 << box(350, 180, 826, 70) << box(827, 440, 217, 50);
    QTest::newRow("small, first") << 700 << 0 << box(358, 442, 159, 37) << QRect();
    QTest::newRow("small, fourth") << 700 << 3 << box(770, 48, 85, 22) << box(595, 354, 159, 38);
    QTest::newRow("small, tenth") << 700 << 9 << box(607, 475, 55, 22) << box(699, 469, 159, 38);
}

void TestGuideWidget::hotspotsFollowThePictures()
{
    QFETCH(int, height);
    QFETCH(int, step);
    QFETCH(QRect, next);
    QFETCH(QRect, leave);

    CGuideWidget *guide = CGuideWidget::instance();
    guide->setFixedSize(1200, height);
    guide->startGuide();
    // Walks there by the picture's own button, so the geometry is checked after real page changes.
    // For step 5 the hotspot has moved and been clicked five times.
    for (int i = 0; i < step; ++i)
        click(guide->hotspot(QStringLiteral("labelXyb")));
    QCOMPARE(guide->step(), step);
    QCOMPARE(guide->hotspot(QStringLiteral("labelXyb"))->geometry(), next);
    QLabel *leaveSpot = guide->hotspot(QStringLiteral("labelTcjc"));
    // The welcome picture offers the close mark instead of the leave hotspot; from the second
    // picture on it is the other way round, as the loop below checks.
    QCOMPARE(leaveSpot->isVisible(), !leave.isEmpty());
    if (!leave.isEmpty())
        QCOMPARE(leaveSpot->geometry(), leave);
    const bool first = step == 0;
    for (const char *name : {"labelClose", "labelStep1", "labelStep2", "labelStep3"})
        QCOMPARE(guide->hotspot(QLatin1String(name))->isVisible(), first);
    // These two rectangles belong to the large picture, so they are compared at that size alone.
    if (first && height == 800) {
        QCOMPARE(guide->hotspot(QStringLiteral("labelClose"))->geometry(), box(1067, 113, 24, 20));
        QCOMPARE(guide->hotspot(QStringLiteral("labelStep2"))->geometry(), box(442, 346, 85, 85));
    }
    if (step == 5)
        orvtest::saveWindowShot(guide, QStringLiteral("mainwindow_tutorial_gantt_page"));
}

void TestGuideWidget::firstPictureJumpsAhead_data()
{
    QTest::addColumn<QString>("hotspot");
    QTest::addColumn<int>("step");
    QTest::newRow("first shortcut") << "labelStep1" << 1;
    QTest::newRow("second shortcut") << "labelStep2" << 3;
    QTest::newRow("third shortcut") << "labelStep3" << 6;
}

void TestGuideWidget::firstPictureJumpsAhead()
{
    QFETCH(QString, hotspot);
    QFETCH(int, step);

    CGuideWidget *guide = CGuideWidget::instance();
    guide->setFixedSize(1200, 800);
    guide->startGuide();
    click(guide->hotspot(hotspot));
    QCOMPARE(guide->step(), step);
    QVERIFY(!guide->hotspot(QStringLiteral("labelClose"))->isVisible());
    QVERIFY(guide->hotspot(QStringLiteral("labelTcjc"))->isVisible());
    click(guide->hotspot(QStringLiteral("labelXyb")));
    QCOMPARE(guide->step(), step + 1);
    // Picture files count from 1 and steps from 0, and one more click has been made. The second
    // shortcut lands on step 3, the click leads to step 4, and the picture is xsjc_5.png, which is
    // 3 + 2.
    QCOMPARE(guide->picture(), QStringLiteral(":/style/blue/guide/1200_800/xsjc_%1.png").arg(step + 2));
}

void TestGuideWidget::lastPictureKeepsOnlyTheLeaveHotspot()
{
    CGuideWidget *guide = CGuideWidget::instance();
    guide->setFixedSize(1200, 800);
    guide->startGuide();
    // The third shortcut lands on step 6 and four clicks lead to step 10, the eleventh and last
    // picture.
    click(guide->hotspot(QStringLiteral("labelStep3")));
    for (int i = 0; i < 4; ++i)
        click(guide->hotspot(QStringLiteral("labelXyb")));
    QCOMPARE(guide->step(), 10);
    QCOMPARE(guide->picture(), QStringLiteral(":/style/blue/guide/1200_800/xsjc_11.png"));
    QVERIFY(!guide->hotspot(QStringLiteral("labelXyb"))->isVisible());
    QVERIFY(guide->hotspot(QStringLiteral("labelTcjc"))->isVisible());
    QCOMPARE(guide->hotspot(QStringLiteral("labelTcjc"))->geometry(), box(957, 640, 217, 50));
    // Called directly because the hotspot is hidden by now. The step must hold at 10 and not run
    // past the last picture.
    guide->onBtnNextClicked();
    QCOMPARE(guide->step(), 10);
    orvtest::saveWindowShot(guide, QStringLiteral("mainwindow_tutorial_last_page"));
}

void TestGuideWidget::keysEndTheTourOrTakeThePicturesButton_data()
{
    QTest::addColumn<int>("startStep"); // reached with the picture's own button
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("step"); // after the key; -1: the tour ended
    QTest::newRow("Escape on the welcome picture") << 0 << int(Qt::Key_Escape) << -1;
    QTest::newRow("Escape half-way") << 4 << int(Qt::Key_Escape) << -1;
    QTest::newRow("Return on the welcome picture: 开始体验") << 0 << int(Qt::Key_Return) << 1;
    // Qt reports the main Return key and the keypad's Enter as two different keys, so both need a
    // row.
    QTest::newRow("Enter half-way: the next picture") << 4 << int(Qt::Key_Enter) << 5;
    QTest::newRow("Return on the last picture ends it") << 10 << int(Qt::Key_Return) << -1;
    QTest::newRow("another key does nothing") << 4 << int(Qt::Key_A) << 4;
}

void TestGuideWidget::keysEndTheTourOrTakeThePicturesButton()
{
    QFETCH(int, startStep);
    QFETCH(int, key);
    QFETCH(int, step);
    QPointer<CGuideWidget> guide = CGuideWidget::instance();
    guide->setFixedSize(1200, 800);
    guide->startGuide();
    // Relies on each click moving one step on, which holds up to step 10, the highest start in the
    // table.
    while (guide->step() < startStep)
        click(guide->hotspot(QStringLiteral("labelXyb")));
    QCOMPARE(guide->step(), startStep);
    QTest::keyClick(guide.data(), Qt::Key(key));
    if (step < 0) {
        QVERIFY(!guide->isVisible());
        QVERIFY(!CGuideWidget::current());
        // An ended tour is unknown to current(), so cleanup() would not find it. The QPointer
        // makes this harmless if the window has already gone.
        delete guide;
        return;
    }
    QVERIFY(guide->isVisible());
    QCOMPARE(guide->step(), step);
}

// Sets two ways of leaving apart. close() from outside hides the window but keeps it as the
// current one; the tour's own close and leave hotspots end it, so that instance() has to build
// another.
void TestGuideWidget::endingTheTourForgetsTheWindowClosingItKeepsIt()
{
    QPointer<CGuideWidget> guide = CGuideWidget::instance();
    guide->setFixedSize(1200, 800);
    guide->startGuide();
    click(guide->hotspot(QStringLiteral("labelXyb")));
    // Closed from outside (the main window navigates): the same window
    // comes back, from the first picture.
    guide->close();
    QCOMPARE(CGuideWidget::current(), guide.data());
    CGuideWidget::instance()->startGuide();
    // The tour stood on step 1 when it was closed, so the 0 comes from startGuide() and not from a
    // step left unchanged.
    QCOMPARE(guide->step(), 0);

    // The close mark ends the tour: the next request makes a new window.
    click(guide->hotspot(QStringLiteral("labelClose")));
    QVERIFY(!guide->isVisible());
    QVERIFY(!CGuideWidget::current());
    CGuideWidget *fresh = CGuideWidget::instance();
    // The old window is still alive at this point, so the new one cannot have been given the same
    // address. That is why it is deleted only afterwards.
    QVERIFY(fresh != guide.data());
    fresh->setFixedSize(1200, 800);
    fresh->startGuide();
    QCOMPARE(fresh->step(), 0);
    delete guide;

    // The leave hotspot ends it too.
    click(fresh->hotspot(QStringLiteral("labelXyb")));
    click(fresh->hotspot(QStringLiteral("labelTcjc")));
    QVERIFY(!CGuideWidget::current());
    delete fresh;
}

ORV_TEST_CLASS(TestGuideWidget);

// Follows what the tour holds through four states: shown, closed, resized while hidden, and shown
// again. At the end it closes and reopens within one turn of the event loop, where the release
// asked for by the close comes too late to be wanted.
void TestGuideWidget::hiddenTourHoldsNoPictureNorBackingStore()
{
    CGuideWidget *guide = CGuideWidget::instance();
    guide->setFixedSize(1200, 800);
    guide->startGuide();
    QVERIFY(QTest::qWaitForWindowExposed(guide));
    auto *frame = guide->findChild<QWidget *>(QStringLiteral("bkWidget"));
    // The picture shown is the step's, drawn over the whole frame.
    const auto drawnIsThePicture = [guide, frame] {
        // Both images are brought to the same format, since pixel values can be compared only when
        // their layout and alpha agree.
        const QImage picture
            = screenpictures::loadImage(guide->picture()).convertToFormat(QImage::Format_RGB32);
        const QImage drawn = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Equal size plus the centre and two opposite corners of the 1200 x 800 frame: a picture
        // that was shifted, scaled or only partly drawn would differ in one of them.
        return drawn.size() == picture.size() && drawn.pixel(600, 400) == picture.pixel(600, 400)
            && drawn.pixel(5, 5) == picture.pixel(5, 5) && drawn.pixel(1190, 790) == picture.pixel(1190, 790);
    };
    QVERIFY(drawnIsThePicture());
    QVERIFY(!guide->shownPicture().isNull());
    QVERIFY(guide->backingStore());

    // Closed from outside: the picture goes at once, the window and its
    // backing store once the hide has run.
    guide->close();
    QVERIFY(guide->shownPicture().isNull());
    // The window is let go from the event loop after the hide, so this is waited for, whereas the
    // picture above has to be gone as soon as close() returns.
    QTRY_VERIFY(!guide->backingStore());
    QVERIFY(!guide->windowHandle());
    // The main window's size followed while hidden: nothing is read.
    guide->setFixedSize(1200, 820);
    // A resize of the hidden window must not load a picture again, or the memory given up by the
    // close would come back unseen.
    QVERIFY(guide->shownPicture().isNull());

    // The next tour makes both again, and each step draws its picture.
    guide->startGuide();
    QVERIFY(QTest::qWaitForWindowExposed(guide));
    QVERIFY(guide->backingStore());
    QCOMPARE(guide->picture(), QStringLiteral(":/style/blue/guide/1200_800/xsjc_1.png"));
    QVERIFY(drawnIsThePicture());
    click(guide->hotspot(QStringLiteral("labelXyb")));
    QCOMPARE(guide->picture(), QStringLiteral(":/style/blue/guide/1200_800/xsjc_2.png"));
    QVERIFY(drawnIsThePicture());

    // Closed and shown again before the event loop turns: the release that
    // the close asked for leaves the shown window as it is.
    guide->close();
    guide->startGuide();
    QEventLoop loop;
    // A zero timer fires once the events already waiting have been handled, so the loop runs for
    // one turn and a release queued by close() gets its chance before the checks.
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    QVERIFY(guide->isVisible());
    // Had the late release not looked at whether the tour was showing again, the handle, the
    // backing store and the picture would be missing here.
    QVERIFY(guide->windowHandle());
    QVERIFY(guide->backingStore());
    QVERIFY(!guide->shownPicture().isNull());
}

// Hidden with a paint still posted (a step's picture asked for just before
// the close): the window is let go before the posted paint arrives, and
// that paint must find nothing to draw into, round after round; the next
// tour draws again.
void TestGuideWidget::aPaintPendingAtTheHideFindsNoWindow()
{
    CGuideWidget *guide = CGuideWidget::instance();
    guide->setFixedSize(1200, 800);
    LateUpdates late;
    // The filter sits on the top-level window, to which Qt sends the update requests for its child
    // widgets too. It is removed by itself when the counter goes out of scope, before cleanup()
    // deletes the tour.
    guide->installEventFilter(&late);
    auto *frame = guide->findChild<QWidget *>(QStringLiteral("bkWidget"));
    for (int round = 0; round < 3; ++round) {
        guide->startGuide();
        QVERIFY(QTest::qWaitForWindowExposed(guide));
        click(guide->hotspot(QStringLiteral("labelXyb")));
        // Asks for a repaint that Qt posts for later. The close follows with no event loop in
        // between, so the request is still waiting when the window is hidden.
        frame->update();
        guide->close();
        // Taken after the close, so that just the requests arriving from here on count for this
        // round.
        const int before = late.count;
        // Waits for both the release and a late request. Without the second condition a round
        // could pass with no paint having been pending at all, and the test would show nothing.
        QVERIFY(QTest::qWaitFor([&] { return !guide->backingStore() && late.count > before; }));
        QVERIFY(!guide->windowHandle());
    }
    // After three rounds the tour must still get a new window and draw the first picture into it;
    // the centre pixel is enough to tell it from an empty frame.
    guide->startGuide();
    QVERIFY(QTest::qWaitForWindowExposed(guide));
    const QImage drawn = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = screenpictures::loadImage(guide->picture()).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.pixel(600, 400), picture.pixel(600, 400));
}

#include "tst_cguidewidget.moc"
