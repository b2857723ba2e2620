// The parts the shell's small dialogs share: the header band (title on the
// left, close button on the right, a 1 px rule below), the frameless
// application-modal window and the two button looks. GUI thread only.
#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace dialogframe {

struct Header
{
    QWidget *band = nullptr;
    QLabel *title = nullptr;
    QPushButton *close = nullptr;
};

// A header of `height` px whose close button closes the dialog.
Header makeHeader(QDialog *dialog, const QString &title, int height = 42,
    const QString &closeIcon = QStringLiteral(":/style/blue/yunpan/yunpan_icon_close_n.png"),
    const QString &closeHoverIcon = QStringLiteral(":/style/blue/yunpan/yunpan_icon_close_h.png"));

// A push button of `box` x `box` px showing `picture` (`hover` under the
// pointer) at the picture's own size, at any scale.
QString pictureButtonStyle(const QString &picture, const QString &hover, int box);

// Frameless, application-modal and modal.
void makeModalFrameless(QDialog *dialog);

// #409cf2 filled with white text; white with #409cf2 text and border.
QString primaryButtonStyle();
QString secondaryButtonStyle();
// Line edits of the forms: 1 px #dbdbdb border, radius 3.
QString lineEditStyle();

// The dialog's whole layout: the header band (the close icon of the small
// forms) over a body with 30/24 px margins, which is returned.
QVBoxLayout *makeFormBody(QDialog *dialog, const QString &title);
// A 90 x 34 (at least) button in one of the two looks.
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &text, bool primary);
// A 38 px line edit of the forms.
QLineEdit *makeLineEdit(QWidget *parent, const QString &name, const QString &placeholder);
// Cancel and OK side by side, centred.
QHBoxLayout *makeButtonRow(QPushButton *cancel, QPushButton *ok);

} // namespace dialogframe
