// The log categories of the application frame, one per area, so that one area's
// debug lines can be turned on alone (QT_LOGGING_RULES="orv.app.login.debug=true").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStartup) // orv.app.startup: start-up and quit
Q_DECLARE_LOGGING_CATEGORY(lcLogin) // orv.app.login: the login window
Q_DECLARE_LOGGING_CATEGORY(lcMainWindow) // orv.app.mainwindow: the main window and its pages
Q_DECLARE_LOGGING_CATEGORY(lcHome) // orv.app.home: the home page
Q_DECLARE_LOGGING_CATEGORY(lcDialogs) // orv.app.dialogs: quick create and the main menu's dialogs
Q_DECLARE_LOGGING_CATEGORY(lcImSdk) // orv.app.imsdk: the messaging kit's windows
Q_DECLARE_LOGGING_CATEGORY(lcTray) // orv.app.tray: the tray icon and its navigator
