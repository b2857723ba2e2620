/*
 * Hands the data library its save dialog, video player and picture viewer by filling three entries
 * of the hook set. The parent window is looked up when a save asks for the dialog, not at
 * installation, so it suits whatever is open by then.
 */
#include "documentdialogs.h"

#include "cimageviewmanager.h"

#include <data/documents/documenthelpers.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/datawidgets/media/cvideoplayer.h>
#include <widgets/dialogs/filedialogs.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QWidget>

namespace documentdialogs {

QWidget *openerWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return CWidgetManager::instance()->mainWindow();
}

QString askSavePath(const QString &title, const QString &proposed, const QString &filter)
{
    // With no existing download folder the home folder stands in. The proposed name is joined to
    // it: "a.txt" and /home/u/Downloads give /home/u/Downloads/a.txt.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // Over the window the user works in, modal to it alone.
    return filedialogs::askSavePath(openerWindow(), title, QDir(folder).filePath(proposed), filter);
}

void install()
{
    // Starts from the set already installed, so hooks other than these three keep their values.
    DocumentHelperHooks hooks = DocumentHelperHooks::installed();
    hooks.saveFileDialog = askSavePath;
    hooks.playVideo = [](qint64 id, const QString &name) { CVideoPlayer::instance()->playFile(id, name); };
    hooks.viewLocalPicture = [](const QString &path) { CImageViewManager::viewLocalPicture(path); };
    DocumentHelperHooks::install(hooks);
}

} // namespace documentdialogs
