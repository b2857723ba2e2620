// The hand-over from a successful login to the main window.
//
// The login window calls showMainWindowAfterLogin once the user information
// of the new login has arrived. It opens CMainWindow and returns it; the
// login window then closes. When no main window could be opened (null) the
// login window stays as it is. Every call is announced by CLoginHandOver::signal_handedOver,
// which the end-to-end walk waits on.
//
// GUI thread only.
#pragma once

#include <QObject>

#include <functional>

class QWidget;

QWidget *showMainWindowAfterLogin();

// Tests of the login window replace what opens the main window; an empty
// function restores CMainWindow.
void setMainWindowOpenerForTesting(std::function<QWidget *()> opener);

class CLoginHandOver : public QObject
{
    Q_OBJECT
public:
    static CLoginHandOver *instance();

signals:
    // The main window that was opened (null when none could be).
    void signal_handedOver(QWidget *mainWindow);

private:
    CLoginHandOver() = default;
};
