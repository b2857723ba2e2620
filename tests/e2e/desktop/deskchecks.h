// What a person sees of a window, asked of the X server: each check gives a
// verdict with the reason, and a step asserts it with DESK_VERIFY (one QVERIFY
// each, so that a known defect's QEXPECT_FAIL covers exactly its check).
// DESK_VERIFY_OPENED asserts all of them for a window an action opened.
//
// A dialog may also be drawn inside another window (over the shade of the
// main window, where no compositing manager lets the shade be a window of
// its own): the checks then take the widget for the window, and "above"
// means that no other window covers it.
#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace desk {

class Driver;

struct Verdict
{
    bool ok = true;
    QByteArray why;
};

// Mapped and viewable.
Verdict isShown(Driver &driver, QWidget *window);
// Above the window it was opened from, in the X server's stacking order
// (the managed windows' list, or the root's children for override-redirect
// popups and menus, each window taken with its frame).
Verdict isAbove(Driver &driver, QWidget *window, QWidget *opener);
// Its frame lies wholly on the screen.
Verdict isInsideScreen(Driver &driver, QWidget *window);
// Not far larger than its content: the area its shown controls (the widgets
// that hold no shown widget) cover.
Verdict isSizedToContent(QWidget *window);
// A title of the product's own (what the X server holds): a window the
// taskbar lists has one (not the program's name that Qt puts in its stead),
// and no window is titled with a class name ("CWarnWidget", "SessionForm").
Verdict hasOwnTitle(Driver &driver, QWidget *window);
// No band of pure black around the content (where no compositing manager
// runs, a translucent margin comes out black), judged on the screen's pixels
// once the window has painted.
Verdict hasNoBlackFrame(Driver &driver, QWidget *window);

// The screen as the X server shows it, saved as
// build/screenshots/desktop/<nn>_<name>.png (numbered in the walk's order).
bool shoot(Driver &driver, const QString &name);

} // namespace desk

#define DESK_VERIFY(verdict)                                                                                 \
    do {                                                                                                     \
        const desk::Verdict deskVerdict = (verdict);                                                         \
        QVERIFY2(deskVerdict.ok, deskVerdict.why.constData());                                               \
    } while (false)

// A check that meets a defect known to be in hand on some runs only (it
// hangs on the order of the client's own timers): an expected failure when
// it fails, a pass when it holds. Mending the defect turns it into DESK_VERIFY.
#define DESK_VERIFY_KNOWN(verdict, defect)                                                                   \
    do {                                                                                                     \
        const desk::Verdict deskKnown = (verdict);                                                           \
        if (!deskKnown.ok)                                                                                   \
            QEXPECT_FAIL("", defect, Continue);                                                              \
        QVERIFY2(deskKnown.ok, deskKnown.why.constData());                                                   \
    } while (false)

// Everything a person expects of a window that an action opened from `opener`.
#define DESK_VERIFY_OPENED(driver, window, opener)                                                           \
    do {                                                                                                     \
        DESK_VERIFY(desk::isShown(driver, window));                                                          \
        DESK_VERIFY(desk::isAbove(driver, window, opener));                                                  \
        DESK_VERIFY(desk::isInsideScreen(driver, window));                                                   \
        DESK_VERIFY(desk::isSizedToContent(window));                                                         \
        DESK_VERIFY(desk::hasOwnTitle(driver, window));                                                      \
        DESK_VERIFY(desk::hasNoBlackFrame(driver, window));                                                  \
    } while (false)
