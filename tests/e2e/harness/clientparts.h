// Parts of the client's windows that both walks reach by name.
#pragma once

#include <QString>

class CMainWindow;
class QPushButton;
class QWidget;

namespace e2etest {

// How long a walk waits for the local service's answer to a request: the
// client's own request time-out and a margin. The local service answers one
// request at a time, so on a loaded machine an answer may wait behind a
// page's burst of requests for seconds.
constexpr int kReplyWaitMs = 35000;

// The seeded account of the local service and its password.
extern const QString kSeededAccount;
extern const QString kSeededPassword;

// The client's frame in this process as main begins it (no crash handler:
// QtTest reports crashes itself), the main thread's UI loop attached and its
// Qt client left to the test; endProcess() ends it.
void beginClientFrame();

// Types the seeded account and password into the login window's fields, as
// keys, and returns its 登录 button to click; nullptr when a field or the
// button is missing.
QPushButton *typeSeededLogin(QWidget *loginWindow);

// The main window's menu button (member rows of the organisation chart have
// a button of that name too).
QPushButton *mainMenuButton(CMainWindow *main);

} // namespace e2etest
