#include "cselvane.h"

#include <selvane/cselvanedialog.h>
#include <selvane/selvanehook.h>
#include <selvane/selvanetesting.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <cwchar>

namespace {

std::function<void(QFileDialog *)> &dialogHook()
{
    static std::function<void(QFileDialog *)> hook;
    return hook;
}

// Only one of the library's dialogs is open at a time (GUI thread only).
bool g_dialogOpen = false;

// The dialog needs a QApplication whose thread is the caller's.
bool canShowDialog()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    return app && app->thread() == QThread::currentThread();
}

// Shows the dialog; false on cancel (or when it cannot be shown). On OK the
// collected paths, or the dialog's own single result when none were
// collected.
bool pickPaths(QStringList &paths)
{
    if (!canShowDialog() || g_dialogOpen)
        return false;
    g_dialogOpen = true;
    CSelvaneDialog dialog;
    // Remembering no folder, the dialog starts in the program's run folder,
    // which holds the client's own files: the user's home instead. A folder
    // it remembers (the last one picked in) is kept.
    if (QDir(dialog.directory()) == QDir::current())
        dialog.setDirectory(QDir::homePath());
    // Over the window the user picks for: a dialog of its own, if one is up.
    QWidget *opener = QApplication::activeModalWidget();
    if (!opener)
        opener = QApplication::activeWindow();
    dialog.placeOver(opener);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    g_dialogOpen = false;
    if (!accepted)
        return false;
    paths = dialog.selectedPaths();
    if (paths.isEmpty())
        paths << dialog.selectedFiles().value(0);
    return true;
}

// A symbolic link gives its absolute target; a dangling one its own path.
QString resolvedPath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? path : target;
}

} // namespace

void SelvaneSetDialogHook(std::function<void(QFileDialog *)> hook)
{
    dialogHook() = std::move(hook);
}

void runDialogHook(QFileDialog *dialog)
{
    if (dialogHook())
        dialogHook()(dialog);
}

CSelvane::CSelvane()
{
    if (!canShowDialog()) {
        std::fputs("错误:  没有运行中的 QApplication，无法显示选择对话框\n", stdout);
        std::fflush(stdout);
    }
}

CSelvane::~CSelvane() = default;

CSelvane &CSelvane::operator=(const CSelvane &other)
{
    Q_UNUSED(other)
    return *this;
}

void CSelvane::GetSelectFiles(std::list<std::string> &files)
{
    QStringList paths;
    if (!pickPaths(paths))
        return;
    for (const QString &path : qAsConst(paths))
        files.push_back(QFile::encodeName(path).toStdString());
}

void CSelvane::GetSelectFilesW(std::list<std::wstring> &files)
{
    QStringList paths;
    if (!pickPaths(paths))
        return;
    for (const QString &path : qAsConst(paths))
        files.push_back(path.toStdWString());
}

void CSelvane::GetSelectFilesBufW(wchar_t **const bufs, int n, int &copied, int &total)
{
    if (n <= 0) {
        copied = 0;
        total = 0;
        return;
    }
    QStringList paths;
    if (!pickPaths(paths))
        return;
    total = paths.size();
    copied = qMin(n, total);
    for (int i = 0; i < copied; ++i) {
        const std::wstring path = resolvedPath(paths.at(i)).toStdWString();
        wchar_t *buffer = bufs[i];
        // A cut path would name another file: too long leaves it empty.
        if (path.size() >= size_t(kBufferChars)) {
            buffer[0] = L'\0';
            continue;
        }
        std::wmemcpy(buffer, path.c_str(), path.size());
        buffer[path.size()] = L'\0';
    }
}
