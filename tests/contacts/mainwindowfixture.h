// A shown main window for the contacts tests: the IM side's calls kept
// away from the IM stand-in (the tests that need it drive it themselves),
// its IM login put off, the tutorial seen already; and the windows closed
// again after a case.
#pragma once

#include <app/imhost/imcalls.h>
#include <app/mainwindow/cmainwindow.h>
#include <core/cconfigmanager.h>
#include <core/cuserdata.h>
#include <widgets/cwidgetmanager.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace mainwindowtest {

// A shown main window over the test service; the tutorial was seen already.
inline std::unique_ptr<CMainWindow> shownMainWindow()
{
    static QTemporaryDir folder;
    CUserData::setDataFolder(folder.path());
    UserData data;
    CUserData::read(data);
    data.lastVersion = g_versionNumber;
    CUserData::write(data);
    imcalls::Handlers handlers;
    handlers.loginIm = [](const QString &, const QString &) {};
    handlers.showSessionWindow = [](bool) {};
    handlers.setPromptTone = [](bool) {};
    handlers.quitIm = [](bool) {};
    handlers.endRun = [](bool) {};
    handlers.previewImage = [](const QString &) {};
    imcalls::setHandlers(handlers);
    CMainWindow::Timing timing;
    timing.imLoginMs = 24 * 3600 * 1000;
    CMainWindow::setTiming(timing);
    auto window = std::make_unique<CMainWindow>();
    CWidgetManager::instance()->setMainWindow(window.get());
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

inline void closeWindows()
{
    CWidgetManager *manager = CWidgetManager::instance();
    manager->dismissShade(false);
    while (manager->shadeUsers() > 0)
        manager->releaseShade(true);
    manager->setMainWindow(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace mainwindowtest
