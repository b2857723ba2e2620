/*
 * Opens the main window, through a test's opener when one is set, announces the result by signal
 * and returns the same pointer to the caller. A null result is announced too.
 */
#include "loginhandover.h"

#include <app/mainwindow/cmainwindow.h>
#include <core/processobjects.h>
#include <widgets/showwidgetbyname.h>

#include <QWidget>

CLoginHandOver *CLoginHandOver::instance()
{
    static processobjects::Owned<CLoginHandOver> handOver(
        "CLoginHandOver", [] { return new CLoginHandOver; });
    return handOver.get();
}

namespace {
std::function<QWidget *()> &testOpener()
{
    static std::function<QWidget *()> opener;
    return opener;
}
} // namespace

void setMainWindowOpenerForTesting(std::function<QWidget *()> opener)
{
    testOpener() = std::move(opener);
}

QWidget *showMainWindowAfterLogin()
{
    QWidget *mainWindow
        = testOpener() ? testOpener()() : ShowWidgetByName<CMainWindow>(QStringLiteral("CMainWindow"));
    // Listeners connected directly have run before the caller gets the window back.
    emit CLoginHandOver::instance()->signal_handedOver(mainWindow);
    return mainWindow;
}
