// The restored main window at the desktop: a person drags its edges and
// corners and the window follows, as every window of the desktop does,
// never smaller than its least size; maximised again, it fills the screen,
// and restored once more it comes back at the size it was given.
#include "deskwalk.h"

#include <app/mainwindow/cmainwindow.h>

#include <QPushButton>
#include <QtTest>

namespace {

using namespace e2etest;

// Presses at a point of the main window's border (local), moves the pointer
// by `by` in steps and lets go. Between the steps it waits until the
// window's frame follows the pointer (the window manager takes the resize
// over only once it has seen the press), so the drag keeps the pace of the
// window manager rather than a fixed one. The window's frame in root
// coordinates once it settled.
QRect dragBorder(desk::Driver &d, CMainWindow *main, const QPoint &local, const QPoint &by)
{
    const unsigned long window = desk::XConnection::windowOf(main);
    const QPoint start = desk::Driver::onScreen(main, main->mapToGlobal(local));
    d.pressAt(start);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
        const QRect before = d.x().geometry(window);
        d.moveTo(start + by * i / kSteps);
        // The first step may come before the window manager has taken the
        // resize: it then shows no change, and the next step moves on.
        d.waitFor([&] { return d.x().geometry(window) != before; }, 1500);
    }
    d.release();
    QRect settled;
    d.waitFor(
        [&] {
            const QRect now = d.x().geometry(window);
            const bool same = now == settled && main->size() == now.size();
            settled = now;
            return same;
        },
        3000);
    return settled;
}

void walkRestoredWindowResizesByItsBorder(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    const unsigned long window = desk::XConnection::windowOf(main);
    auto *maximise = main->findChild<QPushButton *>(QStringLiteral("btnMax"));
    QVERIFY(maximise);
    if (main->isMaximised()) {
        QVERIFY2(d.click(maximise), d.why());
        QVERIFY(d.waitFor([&] { return !main->isMaximised() && main->size() == QSize(1200, 800); }));
    }
    QVERIFY(d.waitFor([&] { return d.x().geometry(window).size() == main->size(); }));
    const QRect restored = d.x().geometry(window);
    QVERIFY(desk::shoot(d, QStringLiteral("restored_window")));

    // Its right edge, then its bottom-left corner.
    QRect now = dragBorder(d, main, QPoint(main->width() - 2, main->height() / 2), QPoint(80, 0));
    QVERIFY2(qAbs(now.width() - (restored.width() + 80)) <= 4 && now.height() == restored.height(),
        qPrintable(QStringLiteral("the right edge: %1x%2").arg(now.width()).arg(now.height())));
    QCOMPARE(now.left(), restored.left());
    const QRect wider = now;
    now = dragBorder(d, main, QPoint(2, main->height() - 2), QPoint(-40, 40));
    QVERIFY2(qAbs(now.width() - (wider.width() + 40)) <= 4 && qAbs(now.height() - (wider.height() + 40)) <= 4,
        qPrintable(QStringLiteral("the bottom-left corner: %1x%2").arg(now.width()).arg(now.height())));
    QVERIFY(qAbs(now.left() - (wider.left() - 40)) <= 4);
    QCOMPARE(now.top(), wider.top());
    QVERIFY(desk::shoot(d, QStringLiteral("restored_window_resized")));

    // Far past its least size by the top edge and the left edge: it stops at 1200 x 500.
    dragBorder(d, main, QPoint(main->width() / 2, 2), QPoint(0, main->height()));
    now = dragBorder(d, main, QPoint(2, main->height() / 2), QPoint(main->width(), 0));
    QCOMPARE(now.size(), QSize(1200, 500));
    QCOMPARE(main->size(), QSize(1200, 500));
    QVERIFY(desk::shoot(d, QStringLiteral("restored_window_smallest")));

    // Maximised it fills the screen; restored again it keeps the size given.
    QVERIFY2(d.click(maximise), d.why());
    QVERIFY(d.waitFor([&] { return main->isMaximised() && d.x().geometry(window).size() == main->size(); }));
    QVERIFY2(d.click(maximise), d.why());
    QVERIFY(d.waitFor([&] { return !main->isMaximised(); }));
    QTRY_COMPARE(main->size(), QSize(1200, 500));
    // The walk goes on with the window as it began: maximised.
    QVERIFY2(d.click(maximise), d.why());
    QVERIFY(d.waitFor([&] { return main->isMaximised() && d.x().geometry(window).size() == main->size(); }));
}

} // namespace

ORV_DESK_STEP(
    8800, "the restored main window resizes by its edges and corners", walkRestoredWindowResizesByItsBorder);
