// Process-wide notifier that tells the floating chat windows to close
// (signal_closeflowwindow). Made on first use, never deleted; GUI thread.
#pragma once

#include <QObject>

class CFlowWindowManager : public QObject
{
    Q_OBJECT
public:
    static CFlowWindowManager *instance();

    void closeFlowWindow();

signals:
    void signal_closeflowwindow();

private:
    CFlowWindowManager() = default;
};
