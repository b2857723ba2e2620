// Helpers shared by the widget tests: resetting the window registry between
// cases and writing screenshots into the build folder.
#pragma once

#include <support/screenshots.h>
#include <widgets/cwidgetmanager.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace widgetstest {

// Puts the process-wide registry back to its first state: no shade, no
// main window, no users, nothing pending deletion.
inline void resetRegistry()
{
    CWidgetManager *manager = CWidgetManager::instance();
    manager->dismissShade(false);
    while (manager->shadeUsers() > 0)
        manager->releaseShade(true);
    if (QWidget *main = manager->mainWindow()) {
        main->setAttribute(Qt::WA_DeleteOnClose, false);
        delete main;
    }
    manager->setMainWindow(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// build/screenshots/<name>.png beside the test binaries' bin folder.
inline QString screenshotPath(const QString &name)
{
    return orvtest::screenshotPath(name);
}

} // namespace widgetstest
