// Parts of the client's windows that both walks reach by name.
#pragma once

class CMainWindow;
class QPushButton;

namespace e2etest {

// The main window's menu button (member rows of the organisation chart have
// a button of that name too).
QPushButton *mainMenuButton(CMainWindow *main);

} // namespace e2etest
