// Whether translucent top-level windows can be shown as such, and the
// fallback where they cannot.
//
// A frameless window that paints a soft shadow in a transparent margin, and
// the shade laid over the main window, need a compositing manager: on a
// plain X server (or a desktop with compositing off) their transparent
// pixels come out black. There such windows stay opaque and leave the soft
// shadow out, and the shade is drawn inside the main window instead of as a
// window of its own.
//
// The answer is found once, at the first question: on X11 a compositing
// manager owns the selection "_NET_WM_CM_S<screen>"; every other platform
// (Wayland, the offscreen one of the tests) composes windows itself.
// GUI thread only.
#pragma once

#include <QColor>

#include <optional>

class QWidget;

namespace translucency {

bool available();

// Tests pin the answer; std::nullopt finds it again.
void overrideForTesting(std::optional<bool> available);

// Makes the top-level `window` translucent where that shows; elsewhere it
// stays opaque, its background filled with `fallback`. Returns available().
bool makeTranslucent(QWidget *window, const QColor &fallback = Qt::white);

} // namespace translucency
