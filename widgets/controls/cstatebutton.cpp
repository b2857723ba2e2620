/*
 * Turns a state number into one of three style sheets. A left release works out the next state,
 * applies it through setState() and then emits the signal; calls from code stay silent.
 * m_lastState keeps the last Off or On, so a button reset to Default can resume it.
 */
#include "cstatebutton.h"

#include <QMouseEvent>

CStateButton::CStateButton(QWidget *parent)
    : QPushButton(parent)
    , m_defaultStyle(QStringLiteral(
          "QPushButton{border:0px;background-image:url(:/style/blue/yunpan/menu_icon_yunpan_a_1.png);"
          "background-position:right; background-repeat:no-repeat;}"))
{
    // Lets ButtonState travel through queued signal connections.
    qRegisterMetaType<ButtonState>("ButtonState");
}

void CStateButton::setStateStyle(int state, const QString &part1, const QString &part2)
{
    if (state != ButtonState_Off && state != ButtonState_On)
        return;
    m_styles[state][0] = part1;
    m_styles[state][1] = part2;
}

void CStateButton::setState(int state)
{
    if (state != ButtonState_Default && state != ButtonState_Off && state != ButtonState_On)
        return;
    m_state = state;
    // -1 must not reach the m_styles index below.
    if (state == ButtonState_Default) {
        setStyleSheet(m_defaultStyle);
        return;
    }
    m_lastState = state;
    setStyleSheet(QStringLiteral("%1%2").arg(m_styles[state][0], m_styles[state][1]));
}

int CStateButton::nextState() const
{
    // After On and then Default the next state is On again; a fresh button, with nothing to
    // resume, goes to Off.
    if (m_state == ButtonState_Default && m_lastState != ButtonState_Default)
        return m_lastState;
    return m_state == ButtonState_Off ? ButtonState_On : ButtonState_Off;
}

void CStateButton::toggleState()
{
    setState(nextState());
}

void CStateButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Done before the base handler, so clicked() listeners already see the new state.
        toggleState();
        emit signal_statechanged(ButtonState(m_state));
    }
    QPushButton::mouseReleaseEvent(event);
}
