// The hand-over from a successful login to the main window.
//
// The login window calls showMainWindowAfterLogin once the user information
// of the new login has arrived. It opens the main window and returns it; the
// login window then closes. While it returns null the login window stays
// as it is. Every call is announced by CLoginHandOver::signal_handedOver,
// which the end-to-end walk waits on.
//
// GUI thread only.
#pragma once

#include <QObject>

class QWidget;

QWidget *showMainWindowAfterLogin();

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
