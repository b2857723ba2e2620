// Where Tab goes in a form: to the next field in the order a person reads the
// form, whatever order its widgets were made in.
//
// Qt's own chain follows the order of creation, so a row a form adds once an
// answer arrives (the people of a picker, a company's radio button, a
// contact's fields) comes after the form's last button, and a field made
// again stands at the end: Tab skipped it and what was typed next went to a
// button. Here the stops are taken from the form's layouts, depth first (a
// column of fields before the column beside it), every time Tab is pressed.
// GUI thread only.
#pragma once

#include <QList>

class QWidget;

namespace tabchain {

// The widgets of `form` that Tab stops at, in reading order: shown, enabled
// widgets that take the keyboard by Tab. A scroll area's content counts, the
// area does not; a widget that hands its keyboard on (a focus proxy) counts
// as the widget it hands it to; of a set of radio buttons that exclude each
// other only the checked one (or the one with the keyboard, or else the
// first) is a stop, and the arrow keys move between them. Widgets outside
// every layout follow their layout's, from the top left.
QList<QWidget *> stops(QWidget *form);

// Gives the keyboard to the stop after (or before) the one that holds it,
// from the last back to the first. False when the form has no stop.
bool move(QWidget *form, bool next);

} // namespace tabchain
