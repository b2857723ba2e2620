/*
 * Hands an address to the desktop and, when that fails, puts up a dialog that names what could not
 * be opened. open() turns down empty or invalid addresses without a notice, then asks the
 * installed opener or else QDesktopServices. Only a false answer leads to showOpenFailure(), whose
 * OK signal copies the address.
 */
#include "desktopopen.h"

#include <widgets/ctools.h>
#include <widgets/dialogs/ctipwidget.h>
#include <widgets/logcategories.h>
#include <widgets/showwidgetbyname.h>

#include <QClipboard>
#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

namespace {

// Returned by reference so that setOpenerForTesting() can replace the one stored function that
// open() consults.
std::function<bool(const QUrl &)> &opener()
{
    static std::function<bool(const QUrl &)> function;
    return function;
}

void showOpenFailure(const QUrl &url)
{
    const bool local = url.isLocalFile();
    const QString address = local ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    // Shown readable (a query's Chinese as itself, not as %E5...); the copy
    // is the address as a browser takes it.
    const QString shown = local ? address : url.toDisplayString();
    // A local path that does not exist is no directory either, so it gets the file wording.
    QString what;
    if (!local)
        what = QStringLiteral("无法打开网页：当前桌面没有可用的浏览器。");
    else if (QFileInfo(address).isDir())
        what = QStringLiteral("无法打开文件夹：当前桌面没有可用的文件管理器。");
    else
        what = QStringLiteral("无法打开文件：当前桌面没有可以打开它的程序。");
    auto *tip = qobject_cast<CTipWidget *>(
        ShowWidgetByName<CTipWidget>(QStringLiteral("CTipWidget"), QStringLiteral("提示")));
    if (!tip)
        return;
    tip->setMessage(what);
    tip->setButtonText(
        QStringLiteral("关闭"), local ? QStringLiteral("复制路径") : QStringLiteral("复制地址"));
    tip->setDetailText(shown);
    // The lambda holds its own copy of the address, because it runs on a button press after this
    // function has returned.
    QObject::connect(tip, &CTipWidget::signal_okclicked, [address] {
        QGuiApplication::clipboard()->setText(address);
        CTools::showTip(QStringLiteral("已复制"));
    });
}

} // namespace

namespace desktopopen {

bool open(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    const bool opened = opener() ? opener()(url) : QDesktopServices::openUrl(url);
    if (opened)
        return true;
    // The address may carry the user's token: it is shown to the user, not logged.
    qCWarning(lcWidgets) << "the desktop could not open a"
                         << (url.isLocalFile() ? "file or folder" : "web page");
    showOpenFailure(url);
    return false;
}

void setOpenerForTesting(std::function<bool(const QUrl &)> function)
{
    opener() = std::move(function);
}

} // namespace desktopopen
