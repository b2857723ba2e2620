// A row of checkable tab buttons over a stack, as the HR analysis pages and
// dialogs have them: the button map (index -> button, the index also being
// the stack's page) and one mapper that turns each click into the index.
//
// GUI thread only.
#pragma once

#include <QMap>
#include <QObject>

#include <QAbstractButton>

namespace hrtabs {

// Connects every button's click to `slot(index)` of `receiver`.
template <class Receiver>
void connectTabs(const QMap<int, QAbstractButton *> &buttons, Receiver *receiver, void (Receiver::*slot)(int))
{
    for (auto it = buttons.cbegin(); it != buttons.cend(); ++it) {
        const int index = it.key();
        QObject::connect(it.value(), &QAbstractButton::clicked, receiver,
            [receiver, slot, index] { (receiver->*slot)(index); });
    }
}

// Checks the button of `index` and unchecks the others.
void checkOnly(const QMap<int, QAbstractButton *> &buttons, int index);

} // namespace hrtabs
