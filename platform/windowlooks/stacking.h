// Keeps a top-level window above another window of the program. X11 window
// managers keep a window above another only when it is transient for it
// (WM_TRANSIENT_FOR), which Qt writes when it maps the window.
//
// The native window is not made for it before the window is first shown: a
// native window made early and then placed (moved to a corner, centred) is
// moved by a configure request before it is mapped, and the configure
// notification of that move reaches Qt while the window manager already
// reparents the window into a frame it has not placed yet. Qt asks the X
// server where the window lies at that moment and believes the frame's
// origin, so it thinks the window at 0,0 while the screen shows it where it
// was placed: clicks, pop-ups and tool tips then go astray. A window made
// when it is first shown is created where it was placed, and no configure
// notification follows. GUI thread only.
#pragma once

class QWidget;

namespace stacking {

// Makes the top-level `window` transient for the window of `over` once it is
// shown, and at once if its native window exists already; a later call names
// another window. Nothing changes when `over` is null or `window` itself,
// or when `over`'s window has no native window when `window` is shown (a
// window never shown is no window to stay above).
void keepAbove(QWidget *window, QWidget *over);

// As keepAbove, and a `window` shown already stands above `over` at the
// window manager at once (it reads a changed owner of a mapped window), not
// only from its next mapping: for a window that follows whichever window is
// in front. The owner it was mapped with may be gone by then, so it is
// written again even when Qt's transient parent is `over` already.
void moveAbove(QWidget *window, QWidget *over);

} // namespace stacking
