/*
 * Builds the common pieces of small dialogs from plain Qt widgets and style sheet strings.
 * makeFormBody is the usual start: it puts a makeHeader band on top and returns the empty body
 * layout, which the caller fills with makeLineEdit, makeButton and makeButtonRow. The functions
 * keep no state; the widgets belong to the parent they are given, and the returned pointers do not
 * pass ownership.
 */
#include "dialogframe.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialogframe {

Header makeHeader(QDialog *dialog, const QString &title, int height, const QString &closeIcon,
    const QString &closeHoverIcon)
{
    Header header;
    header.band = new QWidget(dialog);
    // The style sheet below selects by this name, which keeps the background and the rule off the
    // title and the button inside the band. Rename both together.
    header.band->setObjectName(QStringLiteral("headerWidget"));
    header.band->setFixedHeight(height);
    header.band->setAttribute(Qt::WA_StyledBackground);
    header.band->setStyleSheet(
        QStringLiteral("QWidget#headerWidget{background: #ffffff; border-bottom: 1px solid #dbdbdb;}"));
    header.title = new QLabel(title, header.band);
    header.title->setObjectName(QStringLiteral("titleLabel"));
    header.title->setStyleSheet(QStringLiteral("color: #666666; font: 14px \"微软雅黑\";"));
    header.close = new QPushButton(header.band);
    header.close->setObjectName(QStringLiteral("btnClose"));
    header.close->setFixedSize(24, 24);
    header.close->setCursor(Qt::PointingHandCursor);
    // Enter in a field of the form never closes it (what was typed would be
    // lost): a dialog otherwise makes its first push button, this one, the
    // button Enter presses.
    header.close->setAutoDefault(false);
    header.close->setStyleSheet(pictureButtonStyle(closeIcon, closeHoverIcon, 24));
    auto *layout = new QHBoxLayout(header.band);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->addWidget(header.title);
    // The stretch takes the spare width and so pushes the close button to the right edge.
    layout->addStretch();
    layout->addWidget(header.close);
    QObject::connect(header.close, &QPushButton::clicked, dialog, &QDialog::close);
    return header;
}

// In a box larger than the picture the style draws the "@2x" picture to
// fill the box, larger than at 1x: the picture's box is its own size.
QString pictureButtonStyle(const QString &picture, const QString &hover, int box)
{
    // Asks only for the picture's dimensions. In a box of 24 a 14 px picture gets 5 px of padding
    // on each side and a 15 px one gets 4, the odd pixel being dropped. An unreadable picture or
    // one larger than the box gets none.
    const QSize size = QImageReader(picture).size();
    const int padX = size.isValid() ? qMax(0, (box - size.width()) / 2) : 0;
    const int padY = size.isValid() ? qMax(0, (box - size.height()) / 2) : 0;
    // The two-string arg fills %1 and %2 in one go; the next calls fill %3 and then %4, so the
    // vertical padding has to come first, as the padding property expects.
    return QStringLiteral("QPushButton{border: none; padding: %3px %4px; image: url(%1);} "
                          "QPushButton:hover{image: url(%2);}")
        .arg(picture, hover)
        .arg(padY)
        .arg(padX);
}

void makeModalFrameless(QDialog *dialog)
{
    // Changing the flags hides a window that is already visible, and a new modality takes effect
    // only at the next show, so call this before showing the dialog.
    dialog->setWindowFlags(dialog->windowFlags() | Qt::FramelessWindowHint | Qt::Dialog);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setModal(true);
}

QString primaryButtonStyle()
{
    // The disabled rule stands last on purpose of order: rules of equal weight are settled by the
    // later one, so a disabled button stays grey under the pointer too.
    return QStringLiteral(
        "QPushButton{background: #409cf2; color: white; font: 14px \"微软雅黑\"; border: none;"
        " border-radius: 3px;} QPushButton:hover{background: #73bbff;}"
        " QPushButton:disabled{background: rgb(199, 199, 199);}");
}

QString secondaryButtonStyle()
{
    return QStringLiteral("QPushButton{background: white; color: #409cf2; font: 14px \"微软雅黑\";"
                          " border: 1px solid #409cf2; border-radius: 3px;}"
                          " QPushButton:hover{color: #73bbff; border-color: #73bbff;}");
}

QString lineEditStyle()
{
    return QStringLiteral(
        "QLineEdit{border: 1px solid #dbdbdb; border-radius: 3px; color: rgb(102, 102, 102);"
        " font: 14px \"微软雅黑\"; padding: 0 10px;}");
}

QVBoxLayout *makeFormBody(QDialog *dialog, const QString &title)
{
    const Header header
        = makeHeader(dialog, title, 42, QStringLiteral(":/style/blue/index/index_header_close.png"),
            QStringLiteral(":/style/blue/index/index_header_close_hover.png"));
    // Installs the dialog's top layout, so the dialog must not have one yet; Qt refuses a second.
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header.band);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(30, 24, 30, 30);
    body->setSpacing(16);
    // The stretch of 1 gives the body all the height beyond the header's fixed 42 px.
    layout->addLayout(body, 1);
    return body;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &text, bool primary)
{
    // Unlike the header's close button, this one keeps QPushButton's autoDefault, so inside a
    // dialog Enter can press it.
    auto *push = new QPushButton(text, parent);
    push->setObjectName(name);
    push->setMinimumSize(90, 34);
    push->setCursor(Qt::PointingHandCursor);
    push->setStyleSheet(primary ? primaryButtonStyle() : secondaryButtonStyle());
    return push;
}

QLineEdit *makeLineEdit(QWidget *parent, const QString &name, const QString &placeholder)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    edit->setMinimumHeight(38);
    edit->setStyleSheet(lineEditStyle());
    return edit;
}

QHBoxLayout *makeButtonRow(QPushButton *cancel, QPushButton *ok)
{
    // The row has no parent yet: the caller must add it to a layout, such as the body from
    // makeFormBody. Equal stretches at both ends keep the pair centred.
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel);
    row->addWidget(ok);
    row->addStretch();
    return row;
}

} // namespace dialogframe
