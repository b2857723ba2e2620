// The parts the bookkeeping dialogs share: their 50 px title bar (the
// application's dialog header with the larger title and the header close
// icon), the look of their page buttons and the calendar mark of their date
// boxes. GUI thread only.
#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace financeframe {

// The title bar of the dialog, added to `layoutOwner`'s layout.
QWidget *addTitleBar(QDialog *dialog, QWidget *layoutOwner, const QString &title);
// Checkable page buttons: #666666 text, #4caff0 with a 2 px underline when
// checked or under the mouse.
QString tabButtonStyle();
// The drop-down of a date box drawn as a calendar, `width` pixels wide: every
// date box of the finance pages opens a calendar, and shows so.
QString calendarDropDownStyle(int width);

} // namespace financeframe
