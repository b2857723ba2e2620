/*
 * Swaps the button's icon between two stored pixmaps as the mouse and the check state change. Both
 * pixmaps stay loaded, and showPicture() draws whichever one an event handler picks. Hover changes
 * are skipped while checked, so a checked button keeps its picture.
 */
#include "cpushbutton.h"

#include <core/screenpictures.h>
#include <platform/windowlooks/picturesizes.h>

#include <QMouseEvent>

CPushButton::CPushButton(QWidget *parent)
    : QPushButton(parent)
{
    setMouseTracking(true);
}

CPushButton::CPushButton(const QIcon &icon, const QString &text, QWidget *parent)
    : QPushButton(icon, text, parent)
{
}

void CPushButton::showPicture(const QPixmap &picture)
{
    // A null pixmap clears the icon instead of going through iconOf().
    setIcon(picture.isNull() ? QIcon() : picturesizes::iconOf(picture));
}

void CPushButton::setNormalIcon(const QString &path)
{
    m_normalPixmap = screenpictures::load(path);
    showPicture(m_normalPixmap);
}

void CPushButton::setHoverIcon(const QString &path)
{
    // Only stored: it appears on the next enter, press or checked state.
    m_hoverPixmap = screenpictures::load(path);
}

void CPushButton::setCheckedState(bool checked)
{
    setChecked(checked);
    showPicture(checked ? m_hoverPixmap : m_normalPixmap);
}

void CPushButton::mousePressEvent(QMouseEvent *event)
{
    QPushButton::mousePressEvent(event);
    // The look of the state the button is about to take on release.
    if (event->button() == Qt::LeftButton)
        showPicture(isChecked() ? m_normalPixmap : m_hoverPixmap);
}

void CPushButton::enterEvent(QEvent *event)
{
    if (!isChecked())
        showPicture(m_hoverPixmap);
    QPushButton::enterEvent(event);
}

void CPushButton::leaveEvent(QEvent *event)
{
    if (!isChecked())
        showPicture(m_normalPixmap);
    QPushButton::leaveEvent(event);
}
