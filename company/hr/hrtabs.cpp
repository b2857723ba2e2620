/*
 * Keeps the checked button and the shown page in step, and tells pages when they are entered or
 * left.
 */
#include <company/hr/hrtabs.h>

#include <company/teampages/iteampage.h>

#include <QAbstractButton>
#include <QStackedWidget>

namespace hrtabs {

void checkOnly(const QMap<int, QAbstractButton *> &buttons, int index)
{
    for (auto it = buttons.cbegin(); it != buttons.cend(); ++it)
        it.value()->setChecked(it.key() == index);
}

bool switchTab(const QMap<int, QAbstractButton *> &buttons, QStackedWidget *stack, int index)
{
    QAbstractButton *button = buttons.value(index);
    // An unknown index leaves here before the stack or a button is touched.
    if (!button)
        return false;
    if (auto *page = dynamic_cast<ITeamPage *>(stack->widget(index)))
        page->activate();
    button->setChecked(true);
    // Clicking the current tab unchecks its checkable button, so the check above is restored
    // before this early return.
    if (index == stack->currentIndex())
        return true;
    stack->setCurrentIndex(index);
    for (auto it = buttons.cbegin(); it != buttons.cend(); ++it) {
        if (it.key() == index)
            continue;
        it.value()->setChecked(false);
        if (auto *page = dynamic_cast<ITeamPage *>(stack->widget(it.key())))
            page->deactivate();
    }
    return true;
}

} // namespace hrtabs
