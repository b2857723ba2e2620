/*
 * Passes a close request on as a signal; it keeps no list of windows, so only connected receivers
 * react.
 */
#include "cflowwindowmanager.h"
#include <core/processobjects.h>

CFlowWindowManager *CFlowWindowManager::instance()
{
    static processobjects::Owned<CFlowWindowManager> manager(
        "CFlowWindowManager", [] { return new CFlowWindowManager; });
    return manager.get();
}

void CFlowWindowManager::closeFlowWindow()
{
    emit signal_closeflowwindow();
}
