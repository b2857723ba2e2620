/*
 * Defines the logging categories that the header declares, each with the name that logging rules
 * match on.
 */
#include <app/mainpages/logcategories.h>

Q_LOGGING_CATEGORY(lcStartup, "orv.app.startup")
Q_LOGGING_CATEGORY(lcLogin, "orv.app.login")
Q_LOGGING_CATEGORY(lcMainWindow, "orv.app.mainwindow")
Q_LOGGING_CATEGORY(lcHome, "orv.app.home")
Q_LOGGING_CATEGORY(lcDialogs, "orv.app.dialogs")
Q_LOGGING_CATEGORY(lcImSdk, "orv.app.imsdk")
Q_LOGGING_CATEGORY(lcTray, "orv.app.tray")
