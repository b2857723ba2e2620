/*
 * Asks for one path through a widget-based file dialog. Both public questions go through ask,
 * which sets modality, mode and size before it blocks in exec.
 */
#include "filedialogs.h"

#include "filedialoglooks.h"

#include <QFileDialog>

namespace filedialogs {

namespace {
    QString ask(QWidget *opener, const QString &title, const QString &start, const QString &filter, bool save)
    {
        QFileDialog dialog(nullptr, title, start, filter);
        makeModalTo(&dialog, opener);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        filedialoglooks::fit(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        // value(0) gives an empty string rather than failing on an empty list.
        return dialog.selectedFiles().value(0);
    }
} // namespace

QString askOpenPath(QWidget *opener, const QString &title, const QString &folder, const QString &filter)
{
    return ask(opener, title, folder, filter, false);
}

QString askSavePath(QWidget *opener, const QString &title, const QString &proposedPath, const QString &filter)
{
    return ask(opener, title, proposedPath, filter, true);
}

// Call it before the dialog is shown, since setParent hides a widget. The dialog's own flags are
// passed along because setParent without them would turn it into an embedded child.
void makeModalTo(QFileDialog *dialog, QWidget *opener)
{
    if (!opener)
        return;
    // A child dialog of the window: transient for it, and the window manager
    // keeps it above that window.
    dialog->setParent(opener->window(), dialog->windowFlags());
    dialog->setWindowModality(Qt::WindowModal);
}

} // namespace filedialogs
