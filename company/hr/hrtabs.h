// A row of checkable tab buttons over a stack, as the HR analysis pages and
// dialogs have them: the button map (index -> button, the index also being
// the stack's page) and one mapper that turns each click into the index.
//
// GUI thread only.
#pragma once

#include <QMap>
#include <QObject>

#include <QAbstractButton>

class QStackedWidget;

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

// A tab chosen on a workbench page: its page (an ITeamPage) refreshes while
// the stack still shows the previous tab, its button is checked; when the
// stack showed another tab it switches, and the pages of the tabs left are
// told so. False for an index without a button.
bool switchTab(const QMap<int, QAbstractButton *> &buttons, QStackedWidget *stack, int index);

} // namespace hrtabs
