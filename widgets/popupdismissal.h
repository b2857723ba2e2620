// The small pop-up windows (menus, choosers) that put themselves away when
// they lose the activation, a click outside them, go on Escape as well, as a
// person expects of a menu. GUI thread only.
#pragma once

#include <QEvent>
#include <QKeyEvent>

// True for an event on which such a pop-up hides itself.
inline bool dismissesPopup(const QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate)
        return true;
    return event->type() == QEvent::KeyPress
        && static_cast<const QKeyEvent *>(event)->key() == Qt::Key_Escape;
}
