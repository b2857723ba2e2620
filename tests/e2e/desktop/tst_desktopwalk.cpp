// The desktop walk. The client's frame runs in this test process on the xcb
// platform, on an X server of the walk's own with the openbox window manager
// and no compositing manager (desktophooks.cpp); the local service runs as a
// process, as in the offscreen walk. Everything the walk does goes through
// the X server as a person's clicks and keys would (driver.h), and what it
// asserts is what the X server shows (deskchecks.h): a window an action
// opens is mapped, above its opener, on the screen, sized to its content,
// titled in the product's words and without a black band, and the click
// that should act acts. One screenshot of the whole screen per step under
// build/screenshots/desktop/.
//
// The seeded account is typed into the login window; the steps (desk*.cpp,
// ORV_DESK_STEP) then walk every main-window page and every messaging window.
#include "deskwalk.h"

#include <app/guide/cbubguidmanager.h>
#include <app/login/cloginwidget.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/startup/appentry.h>
#include <app/startup/loginhandover.h>
#include <app/startup/mainthread.h>
#include <app/startup/qtclient.h>
#include <data/organisation/cusermanager.h>
#include <e2e/harness/walkenvironment.h>
#include <support/testregistry.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kSeededAccount = QStringLiteral("13800000001");
const QString kSeededPassword = QStringLiteral("orv12345");
} // namespace

class TestDesktopWalk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void logsInAndWalksEveryWindowThroughTheDesktop();

private:
    void logInAndWalk(CQtClientSession &session, QSignalSpy &handOver, QPointer<QWidget> *main);
    void secondCopyStandsInTheMiddle(QWidget *login);
    void loginPagesWarnAndFreeTheirButtons(QWidget *login);
    void walk(CMainWindow *main);

    e2etest::WalkEnvironment m_environment;
    desk::Driver m_driver;
};

void TestDesktopWalk::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(m_driver.x().isOpen(), "no connection to the walk's X server");
    // The window manager owns the screen and no compositing manager runs.
    QVERIFY(m_driver.x().selectionOwner("WM_S0") != 0);
    QCOMPARE(m_driver.x().selectionOwner("_NET_WM_CM_S0"), 0UL);
    QDir shots(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/desktop"));
    shots.removeRecursively();
    m_environment.setUp();
}

void TestDesktopWalk::cleanupTestCase()
{
    m_environment.tearDown();
}

void TestDesktopWalk::logsInAndWalksEveryWindowThroughTheDesktop()
{
    ProcessOptions options;
    options.installCrashHandler = false; // QtTest reports crashes itself
    beginProcess({}, options);
    MainThread &mainThread = MainThread::instance();
    mainThread.setRunsQtClient(false);
    mainThread.AttachCurrentThreadWithLoop(kitbase::FrameworkThread::LoopType::UI);

    // A user's first start: every first-use guide is due.
    QFile::remove(CBubGuidManager::filePath());
    QSignalSpy handOver(CLoginHandOver::instance(), &CLoginHandOver::signal_handedOver);
    {
        CQtClientSession session;
        QPointer<QWidget> main;
        logInAndWalk(session, handOver, &main);

        // The quit path of the main window, also after a failed step.
        QCoreApplication::exit(0);
        QuitIM(false);
        QVERIFY(mainThread.isQuitting());
        // The process would end here; the test process goes on without the window.
        delete main.data();
    }
    mainThread.DetachCurrentThread();
    QVERIFY(endProcess().isEmpty());
    mainThread.setRunsQtClient(true);
}

// The login window as the desktop shows it; the seeded account typed and the
// login button clicked through the X server; then the walk from the main
// window the login hands over to.
void TestDesktopWalk::logInAndWalk(CQtClientSession &session, QSignalSpy &handOver, QPointer<QWidget> *main)
{
    desk::Driver &d = m_driver;
    QWidget *login = session.loginWindow();
    QVERIFY(login);
    DESK_VERIFY(desk::isShown(d, login));
    DESK_VERIFY(desk::isInsideScreen(d, login));
    DESK_VERIFY(desk::isSizedToContent(login));
    DESK_VERIFY(desk::hasOwnTitle(d, login));
    DESK_VERIFY(desk::hasNoBlackFrame(d, login));
    secondCopyStandsInTheMiddle(login);
    if (QTest::currentTestFailed())
        return;
    loginPagesWarnAndFreeTheirButtons(login);
    if (QTest::currentTestFailed())
        return;
    auto *account = login->findChild<QLineEdit *>(QStringLiteral("lineAccount"));
    auto *password = login->findChild<QLineEdit *>(QStringLiteral("linePwd"));
    auto *button = login->findChild<QPushButton *>(QStringLiteral("btnLogin"));
    QVERIFY(account && password && button);
    QVERIFY2(d.click(account), d.why());
    QVERIFY(d.waitFor([account] { return account->hasFocus(); }));
    d.typeText(kSeededAccount);
    QVERIFY(d.waitFor([&] { return account->text() == kSeededAccount; }));
    QVERIFY2(d.click(password), d.why());
    QVERIFY(d.waitFor([password] { return password->hasFocus(); }));
    d.typeText(kSeededPassword);
    QVERIFY(d.waitFor([&] { return password->text() == kSeededPassword; }));
    QVERIFY(desk::shoot(d, QStringLiteral("login_typed")));
    QVERIFY2(d.click(button), d.why());

    QVERIFY2(handOver.wait(30000), qPrintable(m_environment.service().log()));
    *main = handOver.first().first().value<QWidget *>();
    QVERIFY(qobject_cast<CMainWindow *>(main->data()));
    QTRY_VERIFY(!session.loginWindow());
    walk(qobject_cast<CMainWindow *>(main->data()));
}

// The registration page: a password too short brings its red warning, one
// more character typed takes it away. The reset page: a code asked for a
// number the service does not know makes 获取验证码 usable again at once
// (not after the minute's countdown). Back on the login page then.
void TestDesktopWalk::loginPagesWarnAndFreeTheirButtons(QWidget *login)
{
    desk::Driver &d = m_driver;
    const auto widget
        = [login](const char *name) { return login->findChild<QWidget *>(QLatin1String(name)); };
    const auto type = [&](const char *name, const QString &text) {
        auto *edit = login->findChild<QLineEdit *>(QLatin1String(name));
        QVERIFY(edit);
        QVERIFY2(d.click(edit), d.why());
        QVERIFY(d.waitFor([edit] { return edit->hasFocus(); }));
        d.typeText(text);
        QVERIFY(d.waitFor([&] { return edit->text().endsWith(text); }));
    };
    QVERIFY2(d.click(widget("btnRegPage")), d.why());
    QVERIFY(d.waitFor([&] { return widget("linePwd_3")->isVisible(); }));
    type("lineAccount_3", QStringLiteral("13700000000"));
    type("linePwd_3", QStringLiteral("abc"));
    QWidget *warning = widget("labelWarnPwd1Reg");
    QVERIFY(warning && !warning->isVisible());
    QVERIFY2(d.click(widget("btnRegister")), d.why());
    QVERIFY2(d.waitFor([warning] { return warning->isVisible(); }),
        "a password of three characters brought no warning");
    QVERIFY(desk::shoot(d, QStringLiteral("login_register_warning")));
    type("linePwd_3", QStringLiteral("d"));
    QVERIFY2(
        d.waitFor([warning] { return !warning->isVisible(); }), "the corrected password kept its warning");

    QVERIFY2(d.click(widget("btnLogPage")), d.why());
    QVERIFY(d.waitFor([&] { return widget("btnForgotPwd")->isVisible(); }));
    QVERIFY2(d.click(widget("btnForgotPwd")), d.why());
    QVERIFY(d.waitFor([&] { return widget("lineAccount_2")->isVisible(); }));
    type("lineAccount_2", QStringLiteral("13700000000"));
    auto *code = login->findChild<QPushButton *>(QStringLiteral("btnGetUpdateVerifCode"));
    QVERIFY(code && code->isEnabled());
    const QString idle = code->text();
    QVERIFY2(d.click(code), d.why());
    QVERIFY(d.waitFor([code] { return !code->isEnabled(); }, 3000));
    // Refused within moments; the countdown would hold it for a minute.
    QVERIFY2(d.waitFor([&] { return code->isEnabled() && code->text() == idle; }, 10000),
        "获取验证码 stayed unusable after the service refused the number");
    QVERIFY(desk::shoot(d, QStringLiteral("login_reset_code_refused")));
    // The service's reason shows in a modal tip for two seconds: it is read
    // before the next click (a click meanwhile would not act).
    QVERIFY(d.waitFor([] { return !QApplication::activeModalWidget(); }));
    QVERIFY2(d.click(widget("btnLogPage")), d.why());
    QVERIFY(d.waitFor([&] { return widget("lineAccount")->isVisible(); }));
}

// A second copy of the program started while this login window shows: the
// window manager would put its login window in a corner (the middle is
// taken); it stands in the middle of the screen, as the first one does.
void TestDesktopWalk::secondCopyStandsInTheMiddle(QWidget *login)
{
    desk::Driver &d = m_driver;
    const QRect screen = d.x().screen();
    const auto offMiddle = [&](unsigned long window) {
        const QRect frame = d.x().geometry(d.x().frameOf(window));
        return frame.center() - screen.center();
    };
    const QPoint first = offMiddle(desk::XConnection::windowOf(login));
    QVERIFY2(qAbs(first.x()) <= 2 && qAbs(first.y()) <= 2,
        qPrintable(
            QStringLiteral("the login window stands %1,%2 off the middle").arg(first.x()).arg(first.y())));

    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char *variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(variable), home.filePath(QString::fromLatin1(variable)));
    QProcess second;
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(home.path());
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QCoreApplication::applicationDirPath() + QStringLiteral("/OrvClient"), QStringList());
    QVERIFY(second.waitForStarted());
    const unsigned long ours = desk::XConnection::windowOf(login);
    unsigned long theirs = 0;
    QVERIFY2(d.waitFor(
                 [&] {
                     for (unsigned long window : d.x().clientStacking()) {
                         if (window != ours && d.x().isViewable(window)
                             && d.x().title(window) == d.x().title(ours))
                             theirs = window;
                     }
                     return theirs != 0;
                 },
                 60000),
        second.readAll().right(2000).constData());
    QVERIFY(desk::shoot(d, QStringLiteral("login_second_copy")));
    const QPoint off = offMiddle(theirs);
    second.terminate();
    QVERIFY(d.waitFor([&] { return second.state() == QProcess::NotRunning; }, 30000));
    QVERIFY2(qAbs(off.x()) <= 2 && qAbs(off.y()) <= 2,
        qPrintable(QStringLiteral("the second copy's login window stands %1,%2 off the middle")
                       .arg(off.x())
                       .arg(off.y())));
}

void TestDesktopWalk::walk(CMainWindow *main)
{
    desk::Driver &d = m_driver;
    DESK_VERIFY(desk::isShown(d, main));
    DESK_VERIFY(desk::isInsideScreen(d, main));
    DESK_VERIFY(desk::hasOwnTitle(d, main));
    e2etest::DeskWalk walk;
    walk.main = main;
    walk.driver = &d;
    walk.workFolder = m_environment.workFolder();
    // A first log-in shows the tutorial over the whole main window.
    e2etest::walkFirstUseTutorial(walk);
    if (QTest::currentTestFailed()) {
        desk::shoot(d, QStringLiteral("failed"));
        return;
    }
    // Right after the login the login window and the first page's shade may
    // still lie over the main window on a loaded machine: its border is
    // judged once a person could see it.
    d.waitFor([&] { return desk::hasNoBlackFrame(d, main).ok; }, 20000);
    DESK_VERIFY(desk::hasNoBlackFrame(d, main));
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kHome);
    QVERIFY(desk::shoot(d, QStringLiteral("main_window")));
    e2etest::Steps<e2etest::DeskWalk>::run(walk, true);
    // The screen as the failed step left it.
    if (QTest::currentTestFailed())
        desk::shoot(d, QStringLiteral("failed"));
}

ORV_TEST_CLASS(TestDesktopWalk);

#include "tst_desktopwalk.moc"
