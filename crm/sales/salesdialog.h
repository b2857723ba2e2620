// The common frame of the sales dialogs: a frameless, application-modal
// CUserDialog of a fixed size a 50 px title bar
// (title and close button) and a white body; the footer's "取消" and OK
// buttons in the shared look.
//
// GUI thread only.
#pragma once

#include <QSize>
#include <QString>

class CUserDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace salesdialog {

struct Frame
{
    QVBoxLayout *body = nullptr; // the body's layout, empty
    QLabel *title = nullptr;
    QPushButton *close = nullptr; // "btnClose"
};

// Builds the frame into an empty dialog; size is the whole dialog's.
// `extraStyle` joins the common sheet: the dialog's sheet is set once, before
// any child exists, since a sheet set again on a dialog not yet shown is not
// read again by the children it already styled (their rules stay cached).
Frame build(
    CUserDialog *dialog, const QString &title, const QSize &size, const QString &extraStyle = QString());

// The footer row, centred, 15 px apart, 40 px above and below.
QHBoxLayout *footer(QPushButton *cancel, QPushButton *ok);
// "取消"-style (white, blue border) and OK-style (blue) buttons of 90 x 34.
QPushButton *cancelButton(QWidget *parent, const QString &objectName, const QString &text);
QPushButton *okButton(QWidget *parent, const QString &objectName, const QString &text);
// A caption of 14 px "#666666".
QLabel *caption(QWidget *parent, const QString &text);

} // namespace salesdialog
