// Where a window that no other window opens first appears.
//
// Without a position of the program's own, a window manager places a new
// window by its own rules: openbox, for one, puts it in the largest free
// area, which is the top-left corner once another window (a first copy of the
// program, the main window of a run that is ending) covers the middle. A
// window placed here carries its position, so the manager keeps it.
//
// GUI thread only.
#pragma once

class QWidget;

namespace windowplacement {

// Moves the window to the middle of the available area of the screen under
// the pointer (the primary screen when the pointer is on none), inside it.
void centreOnScreen(QWidget *window);

} // namespace windowplacement
