// The end-to-end walk. The local service runs as a process; the client's
// frame runs in this test process exactly as main runs it (beginProcess,
// MainThread's Init, the Qt start-up, and after the walk the quit path,
// MainThread's Cleanup and endProcess). The seeded account is typed into the
// real login window and the login button clicked; the walk then goes on from
// the hand-over to the main window.
//
// Extending the walk: each page that is added to the main window adds a step
// in the walk file of its area (walk*.cpp, registered with ORV_WALK_STEP
// under an order key; see walk.h): open the page, wait until it shows its
// data, write its screenshot. At the end no request may have met "no handler".
//
// The service's start arguments are a parameter of the walk, so that the same
// walk can run against the service with other switches as a class of its own:
//     class TestEndToEndX : public TestEndToEnd { ... TestEndToEndX() : TestEndToEnd({"--x"}) {} };
//     ORV_TEST_CLASS(TestEndToEndX);
#include "harness/clientparts.h"
#include "harness/walkenvironment.h"
#include "walk.h"

#include <app/login/cloginwidget.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/startup/appentry.h>
#include <app/startup/loginhandover.h>
#include <app/startup/mainthread.h>
#include <app/startup/qtclient.h>
#include <data/organisation/cusermanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

class TestEndToEnd : public QObject
{
    Q_OBJECT
public:
    explicit TestEndToEnd(QStringList serviceArguments = {})
        : m_environment(std::move(serviceArguments))
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();

    void logsInWithSeededAccountAndQuitsCleanly();
    void programShowsLoginWindowAndQuitsOnRequest();
    void noRequestMetNoHandler();

private:
    void walkMainWindow(QWidget *mainWindow);

    e2etest::WalkEnvironment m_environment;
};

void TestEndToEnd::initTestCase()
{
    m_environment.setUp();
}

void TestEndToEnd::cleanupTestCase()
{
    m_environment.tearDown();
}

void TestEndToEnd::logsInWithSeededAccountAndQuitsCleanly()
{
    e2etest::beginClientFrame();
    MainThread &mainThread = MainThread::instance();

    QSignalSpy handOver(CLoginHandOver::instance(), &CLoginHandOver::signal_handedOver);
    {
        CQtClientSession session;
        auto *login = qobject_cast<CLoginWidget *>(session.loginWindow());
        QVERIFY(login);
        QVERIFY(QTest::qWaitForWindowExposed(login));
        QPushButton *button = e2etest::typeSeededLogin(login);
        QVERIFY(button);
        QVERIFY(orvtest::saveWindowShot(login, QStringLiteral("e2e_01_login_typed")));
        QTest::mouseClick(button, Qt::LeftButton);

        QVERIFY2(handOver.wait(30000), qPrintable(m_environment.service().log()));
        QVERIFY(CUserManager::instance()->currentUserId() != 0);
        auto *mainWindow = handOver.first().first().value<QWidget *>();
        if (mainWindow) {
            QVERIFY(QTest::qWaitForWindowExposed(mainWindow));
            QTRY_VERIFY(!session.loginWindow());
            walkMainWindow(mainWindow);
        } else {
            // No main window yet: the login window stays as it is.
            QVERIFY(orvtest::saveWindowShot(login, QStringLiteral("e2e_02_handed_over")));
        }

        // The quit path of the main window: exit the loop with 0, then end the messaging side.
        QCoreApplication::exit(0);
        QuitIM(false);
        QVERIFY(mainThread.isQuitting());
        // The process would end here; the test process goes on without the window.
        delete mainWindow;
    }
    mainThread.DetachCurrentThread();
    QVERIFY(endProcess().isEmpty()); // a plain quit starts nothing again
    mainThread.setRunsQtClient(true);
}

void TestEndToEnd::walkMainWindow(QWidget *mainWindow)
{
    auto *main = qobject_cast<CMainWindow *>(mainWindow);
    QVERIFY(main);
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kHome);
    QVERIFY(orvtest::saveWindowShot(mainWindow, QStringLiteral("e2e_02_main_window")));
    e2etest::OffscreenWalk walk;
    walk.main = main;
    walk.workFolder = m_environment.workFolder();
    e2etest::Steps<e2etest::OffscreenWalk>::run(walk, false);
}

void TestEndToEnd::programShowsLoginWindowAndQuitsOnRequest()
{
    QProcess client;
    client.setWorkingDirectory(m_environment.workFolder());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("orv.app.startup.info=true"));
    env.insert(QStringLiteral("DVZ_SEED_FILE"), m_environment.service().seedFile());
    // The program keeps its files in the test's folder, not the user's.
    for (const char *variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(variable), m_environment.workFile(QString::fromLatin1(variable)));
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(QCoreApplication::applicationDirPath() + QStringLiteral("/OrvClient"), QStringList());
    QVERIFY(client.waitForStarted());
    QByteArray output;
    while (!output.contains("login window shown")) {
        QVERIFY2(client.waitForReadyRead(30000), output.constData());
        output += client.readAll();
    }
    client.terminate();
    QVERIFY(client.waitForFinished(30000));
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);
}

void TestEndToEnd::noRequestMetNoHandler()
{
    static const QRegularExpression unhandled(QStringLiteral("(?:GET|POST) (\\S+) .*no handler"));
    QStringList paths;
    QRegularExpressionMatchIterator it = unhandled.globalMatch(m_environment.service().log());
    while (it.hasNext())
        paths << it.next().captured(1);
    QVERIFY2(paths.isEmpty(), qPrintable(QStringLiteral("no handler: ") + paths.join(QLatin1Char(' '))));
}

ORV_TEST_CLASS(TestEndToEnd);

#include "tst_endtoend.moc"
