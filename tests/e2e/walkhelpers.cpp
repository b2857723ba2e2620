#include "walk.h"

#include <app/mainwindow/cmainwindow.h>
#include <platform/ui/control.h>
#include <platform/ui/window.h>
#include <support/screenshots.h>

#include <QDir>
#include <QPushButton>
#include <QtTest>

namespace e2etest {

QString OffscreenWalk::workFile(const QString &name) const
{
    return QDir(workFolder).filePath(name);
}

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

void click(ui::Window *window, const char16_t *name)
{
    ui::Control *button = window->FindControl(name);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

} // namespace e2etest
