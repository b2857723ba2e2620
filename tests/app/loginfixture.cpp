/*
 * Builds and removes the surroundings of a login window test. start() brings up the loopback
 * server, points the service URLs at it, clears stored login state and installs two callbacks, a
 * clock and a main window opener. The test then makes windows, finds their controls through
 * LoginControls and reads what the server recorded. finish() deletes the windows and takes the
 * callbacks back. Both callbacks hold a pointer to the fixture, so finish() has to run before the
 * fixture is destroyed.
 */
#include "loginfixture.h"

#include <app/login/cloginwidget.h>
#include <app/startup/loginhandover.h>
#include <core/cconfigmanager.h>
#include <core/cuserdata.h>
#include <core/serviceurls.h>
#include <data/organisation/cusermanager.h>
#include <platform/os/singleinstance.h>
#include <widgets/cwidgetmanager.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QUrl>

namespace apptest {

bool LoginFixture::start()
{
    // Test mode moves the standard writable locations to separate test folders, so it is switched
    // on before anything else asks for a path.
    QStandardPaths::setTestModeEnabled(true);
    if (!folder.isValid())
        return false;
    // The single-instance marker of this process only: other test programs
    // (and copies of the client) may run at the same time.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
    // Closing and clearing first lets start() be called again for each test, without routes or
    // recorded requests from the one before.
    server.close();
    server.clearRoutes();
    server.clearRequests();
    const QString base = server.listen();
    if (base.isEmpty())
        return false;
    // Built only now, because the base address is known only once the server is listening.
    ServiceUrls::build(base);
    g_versionNumber = QStringLiteral("2.3.1");
    CUserData::setDataFolder(folder.path());
    CUserData::setKeyFilePath(folder.filePath(QStringLiteral("userdata.key")));
    // The folder lives as long as the fixture, so a second start() would otherwise find the login
    // data an earlier test wrote.
    QFile::remove(CUserData::dataFilePath());
    CUserManager::instance()->resetForTesting();
    os::releaseInstanceLocks();
    // The lambda reads now at each call, so a test moves the clock by assigning to that member.
    CLoginWidget::setClockForTesting([this] { return now; });
    // A plain titled widget stands in for the main window. It is recorded in mainWindows, which
    // finish() deletes, so a test must not delete one and leave it in the list.
    setMainWindowOpenerForTesting([this] {
        auto *window = new QWidget;
        window->setWindowTitle(QStringLiteral("主窗口"));
        window->show();
        mainWindows << window;
        return window;
    });
    return true;
}

void LoginFixture::finish()
{
    // Deleting a window deletes its top-level children too: hold guarded pointers.
    QList<QPointer<CLoginWidget>> windows;
    // The windows are collected first and deleted afterwards, so the deletions cannot disturb the
    // search.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *login = qobject_cast<CLoginWidget *>(window))
            windows << login;
    }
    // A window that went down with another one reads as null here, and deleting null does nothing.
    for (const QPointer<CLoginWidget> &window : windows)
        delete window.data();
    // Carries out outstanding deleteLater() calls now, since the event loop may not run again
    // before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qDeleteAll(mainWindows);
    mainWindows.clear();
    setMainWindowOpenerForTesting(nullptr);
    CLoginWidget::setClockForTesting(nullptr);
    os::releaseInstanceLocks();
}

CLoginWidget *LoginFixture::makeWindow()
{
    // Made without a parent, so it is a top-level widget, which is where finish() looks for it.
    auto *window = new CLoginWidget;
    window->show();
    return window;
}

void LoginFixture::writeUserData(const UserData &data)
{
    CUserData::write(data);
}

QString LoginFixture::header(const orvtest::RecordedRequest &request, const char *name)
{
    // Undoes percent encoding as UTF-8, so a header value of %E6%9E%97 comes back as 林.
    return QUrl::fromPercentEncoding(request.header(name));
}

// Each control is searched for through the whole widget tree by type and object name. A name that
// is missing, or belongs to another type, gives a null pointer, which is not checked here. The
// pointers are valid only while the window lives.
LoginControls::LoginControls(CLoginWidget *window)
    : stackedWidget(window->findChild<QStackedWidget *>(QStringLiteral("stackedWidget")))
    , btnLogPage(window->findChild<QPushButton *>(QStringLiteral("btnLogPage")))
    , btnRegPage(window->findChild<QPushButton *>(QStringLiteral("btnRegPage")))
    , btnLogin(window->findChild<QPushButton *>(QStringLiteral("btnLogin")))
    , btnForgotPwd(window->findChild<QPushButton *>(QStringLiteral("btnForgotPwd")))
    , pushButton_3(window->findChild<QPushButton *>(QStringLiteral("pushButton_3")))
    , lineAccount(window->findChild<QLineEdit *>(QStringLiteral("lineAccount")))
    , linePwd(window->findChild<QLineEdit *>(QStringLiteral("linePwd")))
    , btnSavePwdIcon(window->findChild<QCheckBox *>(QStringLiteral("btnSavePwdIcon")))
    , btnAutoLoginIcon(window->findChild<QCheckBox *>(QStringLiteral("btnAutoLoginIcon")))
    , lineAccount_2(window->findChild<QLineEdit *>(QStringLiteral("lineAccount_2")))
    , lineVerifCode(window->findChild<QLineEdit *>(QStringLiteral("lineVerifCode")))
    , linePwd_2(window->findChild<QLineEdit *>(QStringLiteral("linePwd_2")))
    , btnGetUpdateVerifCode(window->findChild<QPushButton *>(QStringLiteral("btnGetUpdateVerifCode")))
    , btnUpdate(window->findChild<QPushButton *>(QStringLiteral("btnUpdate")))
    , labelWarnPhoneUpdate(window->findChild<QLabel *>(QStringLiteral("labelWarnPhoneUpdate")))
    , labelWarnPwdUpdate(window->findChild<QLabel *>(QStringLiteral("labelWarnPwdUpdate")))
    , lineAccount_3(window->findChild<QLineEdit *>(QStringLiteral("lineAccount_3")))
    , lineVerifCode_2(window->findChild<QLineEdit *>(QStringLiteral("lineVerifCode_2")))
    , linePwd_3(window->findChild<QLineEdit *>(QStringLiteral("linePwd_3")))
    , btnGetRegVerifCode(window->findChild<QPushButton *>(QStringLiteral("btnGetRegVerifCode")))
    , btnRegister(window->findChild<QPushButton *>(QStringLiteral("btnRegister")))
    , checkBox_3(window->findChild<QCheckBox *>(QStringLiteral("checkBox_3")))
    , labelWarnPhoneReg(window->findChild<QLabel *>(QStringLiteral("labelWarnPhoneReg")))
    , labelWarnPwd1Reg(window->findChild<QLabel *>(QStringLiteral("labelWarnPwd1Reg")))
{
}

QMessageBox *openMessageBox(CLoginWidget *window)
{
    const QList<QMessageBox *> boxes = window->findChildren<QMessageBox *>();
    // Hidden boxes are passed over, because a box that has been closed can still be a child of the
    // window. With several visible, the first one found is returned.
    for (QMessageBox *box : boxes) {
        if (box->isVisible())
            return box;
    }
    return nullptr;
}

} // namespace apptest
