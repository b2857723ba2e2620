/*
 * Checks the shared AnimationHelper on real widgets: slides of a row, flights of a file icon over
 * the main window, and the path type of Animation. A helper test sends a request, reads the state
 * it leaves at once, then may wait for the finished signal or jump to the last frame. The helper
 * and the widget manager outlive each test, so cleanup stops what still runs and takes the main
 * window away; otherwise a running animation would make the next test's request be dropped.
 */
#include <support/testregistry.h>
#include <widgets/animation.h>
#include <widgets/animationhelper.h>
#include <widgets/cwidgetmanager.h>

#include <QLabel>
#include <QtTest>

#include <memory>

namespace {

// Ends the running animation at once, as its last frame would.
void runToEnd(Animation *animation)
{
    // Setting the time to the full duration applies the end value and stops a forward, single-loop
    // animation, which Qt then reports as finished, with no event loop needed.
    animation->setCurrentTime(animation->duration());
}

} // namespace

class TestAnimationHelper : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void slideMovesAndEases();
    void requestDuringAnimationDropped();
    void slideAndFlyKeepTheirDurations();
    void flyWithoutMainWindowDoesNothing();
    void flyWithoutPositionDoesNothing();
    void flyHidesAndReusesLabel();
    void pathType();

private:
    std::unique_ptr<QWidget> m_main;
};

void TestAnimationHelper::cleanup()
{
    // slideAndFlyKeepTheirDurations returns with its last slide still running, so this stop is
    // what frees the helper for the next test.
    if (Animation *animation = AnimationHelper::instance()->animation())
        animation->stop();
    // Cleared before the reset below, so the manager is not left with a pointer to a deleted
    // window.
    CWidgetManager::instance()->setMainWindow(nullptr);
    m_main.reset();
}

void TestAnimationHelper::slideMovesAndEases()
{
    QWidget parent;
    parent.resize(200, 100);
    parent.show();
    auto *row = new QWidget(&parent);
    row->resize(50, 20);
    row->hide();
    AnimationHelper *helper = AnimationHelper::instance();
    helper->startAnimation(row, QPoint(0, 0), QPoint(28, 0), 250);
    // The start position and visibility are set inside the call, since no event has been processed
    // yet.
    QCOMPARE(row->pos(), QPoint(0, 0));
    QVERIFY(row->isVisible());
    Animation *animation = helper->animation();
    QCOMPARE(animation->easingCurve().type(), QEasingCurve::OutQuad);
    QCOMPARE(animation->duration(), 250);
    QSignalSpy finished(animation, &QAbstractAnimation::finished);
    QVERIFY(finished.wait(5000));
    QCOMPARE(row->pos(), QPoint(28, 0));
}

void TestAnimationHelper::requestDuringAnimationDropped()
{
    QWidget parent;
    parent.show();
    auto *first = new QWidget(&parent);
    auto *second = new QWidget(&parent);
    second->move(5, 5);
    AnimationHelper *helper = AnimationHelper::instance();
    helper->startAnimation(first, QPoint(0, 0), QPoint(28, 0), 60);
    helper->startAnimation(second, QPoint(0, 40), QPoint(28, 40), 60);
    QCOMPARE(second->pos(), QPoint(5, 5)); // dropped without any effect
    // This one spy serves both waits, so the test also needs the helper to run the two requests on
    // the same Animation object.
    QSignalSpy finished(helper->animation(), &QAbstractAnimation::finished);
    QVERIFY(finished.wait(5000));
    QCOMPARE(first->pos(), QPoint(28, 0));
    // Once the first has finished, the next request runs.
    helper->startAnimation(second, QPoint(0, 40), QPoint(28, 40), 60);
    QVERIFY(finished.wait(5000));
    QCOMPARE(second->pos(), QPoint(28, 40));
}

void TestAnimationHelper::slideAndFlyKeepTheirDurations()
{
    m_main = std::make_unique<QWidget>();
    m_main->resize(1000, 700);
    CWidgetManager::instance()->setMainWindow(m_main.get());
    QWidget row(m_main.get());
    AnimationHelper *helper = AnimationHelper::instance();
    helper->startAnimation(&row, QPoint(0, 0), QPoint(28, 0), 250);
    runToEnd(helper->animation());
    helper->flyFileIcon(QPoint(100, 400), 2);
    // The flight time is given in seconds, the slide's in milliseconds: 2 becomes 2000.
    QCOMPARE(helper->animation()->duration(), 2000);
    // The end x follows the window's width: 1000 - 310 = 690 here, 900 - 310 = 590 in
    // flyHidesAndReusesLabel.
    QCOMPARE(helper->animation()->endValue().toPoint(), QPoint(690, 20));
    runToEnd(helper->animation());
    helper->startAnimation(&row, QPoint(0, 0), QPoint(28, 0), 250);
    QCOMPARE(helper->animation()->duration(), 250);
}

void TestAnimationHelper::flyWithoutMainWindowDoesNothing()
{
    AnimationHelper *helper = AnimationHelper::instance();
    QVERIFY(!CWidgetManager::instance()->mainWindow());
    helper->flyFileIcon(QPoint(100, 400), 2);
    // Either form will do, as the helper may or may not have an animation left from an earlier
    // test.
    QVERIFY(!helper->animation() || helper->animation()->state() == QAbstractAnimation::Stopped);
    QVERIFY(!helper->flyingLabel() || !helper->flyingLabel()->isVisible());
}

void TestAnimationHelper::flyWithoutPositionDoesNothing()
{
    m_main = std::make_unique<QWidget>();
    CWidgetManager::instance()->setMainWindow(m_main.get());
    m_main->show();
    AnimationHelper *helper = AnimationHelper::instance();
    // (-1, -1) counts as no position, so nothing flies even with a main window shown.
    helper->flyFileIcon(QPoint(-1, -1), 2);
    QVERIFY(!helper->flyingLabel() || !helper->flyingLabel()->isVisible());
    QVERIFY(!helper->animation() || helper->animation()->state() == QAbstractAnimation::Stopped);
}

void TestAnimationHelper::flyHidesAndReusesLabel()
{
    m_main = std::make_unique<QWidget>();
    m_main->resize(900, 600);
    CWidgetManager::instance()->setMainWindow(m_main.get());
    m_main->show();
    AnimationHelper *helper = AnimationHelper::instance();
    helper->flyFileIcon(QPoint(120, 300), 2);
    QLabel *label = helper->flyingLabel();
    QVERIFY(label);
    QCOMPARE(label->objectName(), QStringLiteral("label_header"));
    QCOMPARE(label->parentWidget(), m_main.get());
    QCOMPARE(label->size(), QSize(32, 32));
    QVERIFY(label->isVisible());
    QCOMPARE(label->pos(), QPoint(120, 300));
    QVERIFY(!label->pixmap(Qt::ReturnByValue).isNull());
    // A second fly while one runs is dropped.
    helper->flyFileIcon(QPoint(10, 10), 3);
    QCOMPARE(helper->animation()->startValue().toPoint(), QPoint(120, 300));
    runToEnd(helper->animation());
    QVERIFY(!label->isVisible());
    QCOMPARE(label->pos(), QPoint(590, 20));

    helper->flyFileIcon(QPoint(50, 60), 3);
    QCOMPARE(helper->flyingLabel(), label);
    QVERIFY(label->isVisible());
    runToEnd(helper->animation());
}

void TestAnimationHelper::pathType()
{
    Animation animation(nullptr, "pos");
    QCOMPARE(animation.pathType(), 1);
    animation.setPathType(0);
    QCOMPARE(animation.pathType(), 0);
    // Must come before the call; the test also fails if this warning never appears.
    QTest::ignoreMessage(QtWarningMsg, "Unknown pathType 2");
    animation.setPathType(2);
    // An unknown type is warned about yet still stored, and the path stays empty.
    QCOMPARE(animation.pathType(), 2);
    QVERIFY(animation.path().isEmpty());
}

ORV_TEST_CLASS(TestAnimationHelper);
#include "tst_animationhelper.moc"
