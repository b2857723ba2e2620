// A push button whose look is chosen by a state value: every left click moves
// it to the other state and reports the new state. Switches of several pages
// use it, with their own style sheets for the two states.
#pragma once

#include <QMetaType>
#include <QPushButton>
#include <QString>

// The state of a CStateButton.
enum ButtonState {
    ButtonState_Default = -1, // no state chosen: the default style sheet
    ButtonState_Off = 0,
    ButtonState_On = 1,
};
Q_DECLARE_METATYPE(ButtonState)

class CStateButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CStateButton(QWidget *parent = nullptr);

    // Two style-sheet parts of state 0 or 1, joined in order when applied.
    void setStateStyle(int state, const QString &part1, const QString &part2);
    // Applies the look of -1, 0 or 1; emits nothing.
    void setState(int state);
    int state() const { return m_state; }
    // Moves to the next state as a left click does, without the signal.
    void toggleState();

signals:
    void signal_statechanged(ButtonState state);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int nextState() const;

    int m_state = ButtonState_Default;
    int m_lastState = ButtonState_Default;
    QString m_styles[2][2];
    QString m_defaultStyle;
};
