// The desktop walk's steps. Each area file registers its steps with an order
// key (ORV_DESK_STEP); the walk runs them by that key once the main window
// shows and ends at the first step that fails (its windows would stand in the
// next steps' way). Keys leave gaps of 100.
//
// A step acts only through the driver (XTest through the X server), waits on
// what appears, asserts what a person sees with the checks of deskchecks.h
// and takes one screenshot of the screen. A step that meets a defect known to
// be in hand writes the correct expectation behind
// QEXPECT_FAIL("", "<the defect>", Continue), so that mending it means
// deleting that one line.
#pragma once

#include "deskchecks.h"
#include "driver.h"

#include <e2e/harness/clientparts.h>
#include <e2e/harness/walksteps.h>

#include <QString>
#include <QWidget>

#include <functional>
#include <string>

class CMainWindow;
class QTreeWidget;
class QTreeWidgetItem;

namespace dvz_comp {
class SessionForm;
}

namespace e2etest {

struct DeskWalk
{
    CMainWindow *main = nullptr;
    desk::Driver *driver = nullptr;
    // The walk's own folder: the client's working folder.
    QString workFolder;
};

// Closes a window as a person does: its close button (a shown button whose
// name says close), else Escape. True once it is gone from the screen.
bool closeWindow(desk::Driver &driver, QWidget *window);

// Brings a window to the front as the taskbar does (_NET_ACTIVE_WINDOW),
// for a window the client left behind another.
bool bringToFront(desk::Driver &driver, QWidget *window);

// Clicks through the first-use guide that lies over `window` (or the shade
// over it), bubble by bubble, as a person does. True once no bubble shows.
bool clickThroughGuide(desk::Driver &driver, QWidget *window);

// Whether a first-use guide lies over `window` (or the shade over it) now.
bool guideShown(QWidget *window);

// No guide's overlay is left over `window` (or the shade over it) to take
// the next click.
desk::Verdict guideGone(QWidget *window);

// Turns the wheel over a list or tree until `item` stands wholly in its
// view, as a person scrolls to a row. False when it does not come.
bool scrollIntoView(desk::Driver &driver, QTreeWidget *tree, QTreeWidgetItem *item);

// The first item of `tree` (at any depth) for which `match` holds.
QTreeWidgetItem *findItem(QTreeWidget *tree, const std::function<bool(QTreeWidgetItem *)> &match);

// A shown widget of class T that the X server shows in a window (the window
// itself or a widget inside it), within the bound; nullptr otherwise.
template <typename T>
T *waitForShown(desk::Driver &driver, int timeoutMs = 10000)
{
    T *found = nullptr;
    driver.waitForWindow(
        [&found](QWidget *window) {
            found = qobject_cast<T *>(window);
            if (!found)
                found = window->findChild<T *>();
            return found && found->isVisible();
        },
        timeoutMs);
    return found && found->isVisible() ? found : nullptr;
}

// The chat window of a session while it exists.
dvz_comp::SessionForm *chatOf(const std::string &sessionId);

// A chat opened from the address book as a person opens it: the group row
// `group` (its title's start) unfolded, then the row whose widget `isTarget`
// picks, scrolled into view and clicked, again when the chat did not show
// (at most three clicks, counted in `clicks`). The chat window of
// `sessionId` once the X server shows it; nullptr when it did not.
dvz_comp::SessionForm *openChatFromAddressBook(DeskWalk &walk, const QString &group,
    const std::function<bool(QWidget *)> &isTarget, const std::string &sessionId, int *clicks);

// The first-use tutorial that the first log-in shows over the main window:
// above it, its next and leave hotspots acting; gone at the end.
void walkFirstUseTutorial(DeskWalk &walk);

// Whether a chat opened at the first click (see openChatFromAddressBook).
desk::Verdict openedAtFirstClick(int clicks);

} // namespace e2etest

#define ORV_DESK_STEP(order, name, ...) ORV_STEP(e2etest::DeskWalk, order, name, __VA_ARGS__)
