/*
 * Begins the client's process frame for a test and finds buttons in its login and main windows by
 * object name. The two finders press nothing: each hands back a button or nullptr, and the click
 * is left to the caller.
 */
#include "clientparts.h"

#include <app/mainwindow/cmainwindow.h>
#include <app/startup/appentry.h>
#include <app/startup/mainthread.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace e2etest {

void beginClientFrame()
{
    ProcessOptions options;
    options.installCrashHandler = false;
    beginProcess({}, options);
    MainThread &mainThread = MainThread::instance();
    mainThread.setRunsQtClient(false);
    mainThread.AttachCurrentThreadWithLoop(kitbase::FrameworkThread::LoopType::UI);
}

const QString kSeededAccount = QStringLiteral("13800000001");
const QString kSeededPassword = QStringLiteral("orv12345");

QPushButton *typeSeededLogin(QWidget *loginWindow)
{
    if (!loginWindow)
        return nullptr;
    auto *account = loginWindow->findChild<QLineEdit *>(QStringLiteral("lineAccount"));
    auto *password = loginWindow->findChild<QLineEdit *>(QStringLiteral("linePwd"));
    auto *button = loginWindow->findChild<QPushButton *>(QStringLiteral("btnLogin"));
    // All three lookups are checked before a key is typed, so a nullptr result leaves the fields
    // as they were.
    if (!account || !password || !button)
        return nullptr;
    QTest::keyClicks(account, kSeededAccount);
    QTest::keyClicks(password, kSeededPassword);
    return button;
}

// `main` must not be null. Visibility is asked relative to `main`, so the button is found even
// while the main window itself is not shown.
QPushButton *mainMenuButton(CMainWindow *main)
{
    for (QPushButton *button : main->findChildren<QPushButton *>(QStringLiteral("btnSetting"))) {
        // The project page's header has a (hidden) settings button of that name too.
        if (button->parentWidget()->objectName() != QLatin1String("widget_control")
            && button->isVisibleTo(main))
            return button;
    }
    return nullptr;
}

} // namespace e2etest
