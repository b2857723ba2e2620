#include "loginhandover.h"

#include <QWidget>

CLoginHandOver *CLoginHandOver::instance()
{
    static CLoginHandOver *handOver = new CLoginHandOver;
    return handOver;
}

QWidget *showMainWindowAfterLogin()
{
    // The main window joins here: ShowWidgetByName<CMainWindow>("CMainWindow").
    QWidget *mainWindow = nullptr;
    emit CLoginHandOver::instance()->signal_handedOver(mainWindow);
    return mainWindow;
}
