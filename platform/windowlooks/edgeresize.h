// Resizing a frameless top-level window by its edges and corners, as a
// person resizes any window of the desktop. A frameless window has no frame
// for the window manager to grab, so the window itself watches a thin band
// along its border: there the pointer shows the resize cursor, and a left
// press hands the resize to the window manager (QWindow::startSystemResize,
// _NET_WM_MOVERESIZE on X11), which keeps the window's minimum size and ends
// the resize with the button. Where the window manager cannot take it over,
// the window follows the pointer itself, within its least and largest size,
// until the button is let go.
//
// The band is watched on the window's QWindow (and those of its native
// children), ahead of its widgets, so a page laid out up to the border (a
// list, a scroll bar, a web page) does not hide it.
// GUI thread only.
#pragma once

#include <Qt>

#include <functional>

class QPoint;
class QSize;
class QWidget;

namespace edgeresize {

// Lets `window` (a top-level widget) be resized at its border while
// `allowed` holds (say, not while it fills the screen). `band` is the width
// of the border band in the window's own pixels. The watcher lives as long
// as the window; a second call replaces the first.
void install(QWidget *window, std::function<bool()> allowed, int band = 6);

// The edges of a window of `size` whose border band of width `band` holds
// the point `local` (window coordinates): none inside the band's inner edge
// or outside the window; two at a corner, where the band of one edge meets
// the other's (a corner is as long as two bands, so that it is easy to hit).
Qt::Edges edgesAt(const QSize &size, const QPoint &local, int band);

} // namespace edgeresize
