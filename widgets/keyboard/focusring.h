// The mark of the control that has the keyboard.
//
// The client's buttons, check boxes and radio buttons are drawn by style
// sheets, which leave their focus to the platform's style; that one paints it
// as a faint tint a person cannot see on a blue button (Space on an unmarked
// 提交 sent a whole claim). Once a window has been walked with the keyboard
// (Tab, Backtab, a shortcut), the control with the keyboard wears a 2 px ring
// in the client's darker blue, inside its edge; clicks with the mouse alone
// show no ring, as on every desktop. A combo box, which a style sheet draws
// without any focus, wears it round its edge (follow()). GUI thread only.
#pragma once

#include <QColor>

class QWidget;

namespace focusring {

// The ring's colour.
QColor colour();

// Puts the style that draws the ring under the application's style sheet,
// keeping the style the application had, and lets every combo box follow
// the keyboard; once (a second call changes nothing). Call it before the
// style sheet is set.
void install();

// For a widget that draws no focus of its own (a label that acts as a link,
// a row of a menu): it wears the same ring while it has the keyboard.
void follow(QWidget *widget);

} // namespace focusring
