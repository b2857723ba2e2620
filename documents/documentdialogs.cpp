#include "documentdialogs.h"

#include "cimageviewmanager.h"

#include <data/documents/documenthelpers.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/datawidgets/media/cvideoplayer.h>
#include <widgets/dialogs/filedialoglooks.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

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
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // Parented to the window the user works in: the window manager keeps it
    // above that window, and it is modal to it.
    QFileDialog dialog(openerWindow(), title, QDir(folder).filePath(proposed), filter);
    dialog.setObjectName(QStringLiteral("saveFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    filedialoglooks::fit(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

void install()
{
    DocumentHelperHooks hooks = DocumentHelperHooks::installed();
    hooks.saveFileDialog = askSavePath;
    hooks.playVideo = [](qint64 id, const QString &name) { CVideoPlayer::instance()->playFile(id, name); };
    hooks.viewLocalPicture = [](const QString &path) { CImageViewManager::viewLocalPicture(path); };
    DocumentHelperHooks::install(hooks);
}

} // namespace documentdialogs
