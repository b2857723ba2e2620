// The client's open and save dialogs: modal to the window that asked only.
// The window manager keeps such a dialog above its window, which it blocks
// meanwhile; the program's other windows (a chat, a ringing call) stay
// usable, and the dialog keeps working after them. GUI thread only.
#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace filedialogs {

// A file to open, chosen in a dialog over `opener`'s window that starts in
// `folder`; empty when cancelled.
QString askOpenPath(QWidget *opener, const QString &title, const QString &folder, const QString &filter);

// A path to save to, chosen in a dialog over `opener`'s window that starts
// with `proposedPath`; empty when cancelled.
QString askSavePath(
    QWidget *opener, const QString &title, const QString &proposedPath, const QString &filter);

// Makes `dialog` modal to `opener`'s window only, as the two above are; for
// a dialog shown by other means. Without an opener it stays modal to all.
void makeModalTo(QFileDialog *dialog, QWidget *opener);

} // namespace filedialogs
