// The first-use tutorial after a user's first log-in: it shows above the
// main window in the X server's stacking order and over its whole area, so
// a new user sees it; its next hotspot moves to the next picture and its
// leave hotspot ends the tour, and the main window is free for the steps
// after. The walk runs it before it judges the main window's border, which
// the tutorial covers while it shows.
#include "deskwalk.h"

#include <app/guide/cguidewidget.h>
#include <app/mainwindow/cmainwindow.h>

#include <QLabel>
#include <QPointer>
#include <QtTest>

namespace e2etest {

void walkFirstUseTutorial(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    QVERIFY2(d.waitFor([] { return CGuideWidget::current() && CGuideWidget::current()->isVisible(); }),
        "the first-use tutorial did not show after the first log-in");
    QPointer<CGuideWidget> tutorial = CGuideWidget::current();
    QVERIFY(d.waitForShown(tutorial));
    DESK_VERIFY(desk::isShown(d, tutorial));
    DESK_VERIFY(desk::isAbove(d, tutorial, main));
    QCOMPARE(tutorial->geometry(), main->geometry());
    QCOMPARE(tutorial->step(), 0);
    QVERIFY(desk::shoot(d, QStringLiteral("tutorial_first")));

    // 下一步: the next picture, and the tutorial stays in front.
    QVERIFY2(d.click(tutorial->hotspot(QStringLiteral("labelXyb"))), d.why());
    QVERIFY2(d.waitFor([&] { return tutorial && tutorial->step() == 1; }), "下一步 did not move on");
    DESK_VERIFY(desk::isAbove(d, tutorial, main));
    QVERIFY(desk::shoot(d, QStringLiteral("tutorial_second")));

    // 跳过: the tour ends and its window goes.
    QVERIFY2(d.click(tutorial->hotspot(QStringLiteral("labelTcjc"))), d.why());
    QVERIFY2(d.waitFor([&] { return !CGuideWidget::current() && (!tutorial || !tutorial->isVisible()); }),
        "跳过 did not end the tour");
    QVERIFY(desk::shoot(d, QStringLiteral("tutorial_ended")));
}

} // namespace e2etest
