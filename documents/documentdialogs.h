// The dialogs the data library reaches through DocumentHelperHooks, as the
// program shows them: "另存为" over the window the user is working in (a
// dialog opened from a dialog stands above it, never behind), the video
// player and the picture viewer. The program installs them at start-up
// (documents_registration.cpp); until then a save finds no dialog and saves
// nothing. GUI thread only.
#pragma once

#include <QString>

class QWidget;

namespace documentdialogs {

// Installs the save dialog, the video player and the picture viewer.
void install();

// The window a dialog opened now belongs over: the active modal dialog, else
// the active window, else the main window; null when there is none.
QWidget *openerWindow();

// The save dialog of the hooks: starts in the download folder with the
// proposed name; the chosen path, or empty when cancelled.
QString askSavePath(const QString &title, const QString &proposed, const QString &filter);

} // namespace documentdialogs
