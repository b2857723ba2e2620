#include "loginhandover.h"

#include <app/mainwindow/cmainwindow.h>
#include <widgets/showwidgetbyname.h>

#include <QWidget>

CLoginHandOver *CLoginHandOver::instance()
{
    static CLoginHandOver *handOver = new CLoginHandOver;
    return handOver;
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
    emit CLoginHandOver::instance()->signal_handedOver(mainWindow);
    return mainWindow;
}
