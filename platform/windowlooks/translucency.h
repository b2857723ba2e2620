// Whether translucent top-level windows can be shown as such, and the
// fallback where they cannot. The one place that makes a window translucent:
// scripts/check.sh refuses Qt::WA_TranslucentBackground anywhere else.
//
// A frameless window that paints a soft shadow in a transparent margin, and
// the shade laid over the main window, need a compositing manager: on a
// plain X server (or a desktop with compositing off) their transparent
// pixels come out black. There such windows stay opaque and leave the soft
// shadow out (its margin too), and the shade is drawn inside the main window
// instead of as a window of its own.
//
// On X11 a compositing manager owns the selection "_NET_WM_CM_S<screen>";
// every other platform (Wayland, the offscreen one of the tests) composes
// windows itself. The X server is asked again when the last answer is more
// than a second old (one round trip on a connection kept for it), so windows
// made after a compositor started or stopped follow it; a window keeps what
// was decided when it was made, and its painting asks isTranslucent(), not
// available(). GUI thread only.
#pragma once

#include <QColor>

#include <optional>

class QWidget;

namespace translucency {

bool available();

// Tests pin the answer; std::nullopt finds it again.
void overrideForTesting(std::optional<bool> available);

// Makes the top-level `window` translucent where that shows; elsewhere it
// stays opaque, its background filled with `fallback`, and the
// `shadowMargin` pixels its top layout keeps around the body for the soft
// shadow are taken off that layout's margins when it is first shown, so no
// empty band is left around the body. Returns whether it was made
// translucent.
bool makeTranslucent(QWidget *window, const QColor &fallback = Qt::white, int shadowMargin = 0);

// Whether the window of `widget` was made translucent: what its painting of
// a soft shadow follows.
bool isTranslucent(const QWidget *widget);

} // namespace translucency
