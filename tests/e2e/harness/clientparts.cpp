#include "clientparts.h"

#include <app/mainwindow/cmainwindow.h>

#include <QPushButton>

namespace e2etest {

QPushButton *mainMenuButton(CMainWindow *main)
{
    for (QPushButton *button : main->findChildren<QPushButton *>(QStringLiteral("btnSetting"))) {
        // The project page's header has a (hidden) settings button of that name too.
        if (button->parentWidget()->objectName() != QLatin1String("widget_control")
            && button->isVisibleTo(main))
            return button;
    }
    return nullptr;
}

} // namespace e2etest
