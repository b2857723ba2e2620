#include "cflowwindowmanager.h"

CFlowWindowManager *CFlowWindowManager::instance()
{
    static CFlowWindowManager *manager = new CFlowWindowManager;
    return manager;
}

void CFlowWindowManager::closeFlowWindow()
{
    emit signal_closeflowwindow();
}
