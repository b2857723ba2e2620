/*
 * The m_cleared flag makes the switch happen once, so coming back to the field keeps what was
 * typed.
 */
#include "cpwdlineedit.h"

CPwdLineEdit::CPwdLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void CPwdLineEdit::focusInEvent(QFocusEvent *event)
{
    if (!m_cleared) {
        m_cleared = true;
        clear();
        setEchoMode(QLineEdit::Password);
    }
    QWidget::focusInEvent(event);
}
