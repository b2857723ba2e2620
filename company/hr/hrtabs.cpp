#include <company/hr/hrtabs.h>

#include <QAbstractButton>

namespace hrtabs {

void checkOnly(const QMap<int, QAbstractButton *> &buttons, int index)
{
    for (auto it = buttons.cbegin(); it != buttons.cend(); ++it)
        it.value()->setChecked(it.key() == index);
}

} // namespace hrtabs
